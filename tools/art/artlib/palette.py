"""The shared colour palette (sRGB hex), converted to linear RGBA for vertex colours."""

HEX = {
    # skin tones
    "skin1": "F2C9A8", "skin2": "D9A07E", "skin3": "A8714F", "skin4": "6E4A33",
    # hair
    "hair_black": "2B2B2B", "hair_brown": "5A3A22", "hair_auburn": "A0652E", "hair_blond": "E0B25E",
    # clothes, strong
    "coral": "E07A5F", "blue": "3D5A80", "sage": "81B29A", "sand": "F2CC8F", "violet": "9B5DE5",
    # clothes, neutral
    "cream": "F4F1DE", "navy": "3D405B", "grey": "8D99AE",
    # home
    "wall": "F4EBD9", "wood": "B5835A", "roof": "C8553D", "floor": "D8B08C",
    # outdoors
    "grass": "7FB069", "path": "D6C9A8", "tree": "4F772D", "sky_top": "8EC5E8", "sky_horizon": "DDEFF7",
    # school
    "school_wall": "E9E4C9", "board": "2F4F3A", "locker": "5C8DBC",
}

# Face details reuse palette entries: dark eyes and brows, a cream highlight, a roof-red mouth.
HEX["eye"] = HEX["hair_black"]
HEX["highlight"] = "FFFFFF"
HEX["mouth"] = HEX["roof"]
HEX["dark"] = HEX["hair_black"]


def _lin(c):
    c = c / 255.0
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def rgba(name):
    h = HEX[name]
    return (_lin(int(h[0:2], 16)), _lin(int(h[2:4], 16)), _lin(int(h[4:6], 16)), 1.0)
