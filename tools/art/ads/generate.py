#!/usr/bin/env python3
"""Draws the pictures of the simulated ads: the studio's own (invented) games and products.

    python3 tools/art/ads/generate.py

Writes content/ui/ads/<name>.png, one picture per ad (300 x 312 RGBA, drawn at twice that
and averaged down), from flat shapes in the game's palette. Pure Python and byte-for-byte
repeatable: the same script always writes the same files.
"""

import math
import os
import struct
import zlib

W, H = 300, 312
SS = 2  # samples per pixel along each axis


def hexc(s):
    return (int(s[0:2], 16), int(s[2:4], 16), int(s[4:6], 16))


class Canvas:
    """An RGB picture drawn in supersampled pixel units (0..W*SS, 0..H*SS), painter's order."""

    def __init__(self, top, bottom):
        self.w, self.h = W * SS, H * SS
        self.px = []
        for y in range(self.h):
            t = y / (self.h - 1)
            c = tuple(round(top[i] + (bottom[i] - top[i]) * t) for i in range(3))
            self.px.append([c] * self.w)

    def _span(self, x0, y0, x1, y1):
        return (max(0, int(math.floor(x0 * SS))), max(0, int(math.floor(y0 * SS))),
                min(self.w, int(math.ceil(x1 * SS))), min(self.h, int(math.ceil(y1 * SS))))

    def fill(self, inside, box, color):
        """Paints `color` wherever inside(x, y) holds, x and y in picture pixels, within `box`."""
        x0, y0, x1, y1 = self._span(*box)
        for sy in range(y0, y1):
            y = (sy + 0.5) / SS
            row = self.px[sy]
            for sx in range(x0, x1):
                if inside((sx + 0.5) / SS, y):
                    row[sx] = color

    def rect(self, x, y, w, h, color):
        self.fill(lambda px, py: True, (x, y, x + w, y + h), color)

    def ellipse(self, cx, cy, rx, ry, color):
        self.fill(lambda px, py: ((px - cx) / rx) ** 2 + ((py - cy) / ry) ** 2 <= 1,
                  (cx - rx, cy - ry, cx + rx, cy + ry), color)

    def circle(self, cx, cy, r, color):
        self.ellipse(cx, cy, r, r, color)

    def poly(self, points, color):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]

        def inside(px, py):
            hit = False
            j = len(points) - 1
            for i in range(len(points)):
                xi, yi = points[i]
                xj, yj = points[j]
                if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                    hit = not hit
                j = i
            return hit
        self.fill(inside, (min(xs), min(ys), max(xs), max(ys)), color)

    def ring(self, cx, cy, r0, r1, color, a0=0.0, a1=2 * math.pi):
        def inside(px, py):
            d = math.hypot(px - cx, py - cy)
            if not r0 <= d <= r1:
                return False
            a = math.atan2(py - cy, px - cx) % (2 * math.pi)
            return a0 <= a <= a1
        self.fill(inside, (cx - r1, cy - r1, cx + r1, cy + r1), color)

    def png(self):
        rows = []
        for y in range(H):
            row = bytearray([0])
            for x in range(W):
                r = g = b = 0
                for dy in range(SS):
                    src = self.px[y * SS + dy]
                    for dx in range(SS):
                        c = src[x * SS + dx]
                        r += c[0]
                        g += c[1]
                        b += c[2]
                n = SS * SS
                row += bytes((round(r / n), round(g / n), round(b / n), 255))
            rows.append(bytes(row))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        header = struct.pack(">IIBBBBB", W, H, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


CREAM = hexc("F5F2DE")
NAVY = hexc("2A2E45")
CORAL = hexc("E07A5F")
SAND = hexc("F2CC8F")
TEAL = hexc("468C9E")
GREEN = hexc("73A054")
WHITE = (255, 255, 255)


def castle_bakers():
    """A castle on a hill with a great layered cake in front of its gate."""
    c = Canvas(hexc("8FC8E8"), hexc("FCE6C8"))
    c.ellipse(150, 330, 230, 110, hexc("6E9E4A"))
    for x in (70, 200):
        c.rect(x, 70, 40, 150, hexc("D8C7A8"))
        c.poly([(x - 8, 72), (x + 20, 24), (x + 48, 72)], CORAL)
        c.rect(x + 14, 110, 12, 22, NAVY)
    c.rect(100, 110, 110, 110, hexc("E8DAC0"))
    for i in range(5):
        c.rect(100 + i * 24, 98, 14, 14, hexc("E8DAC0"))
    c.ellipse(155, 222, 26, 40, NAVY)
    # The cake: three tiers with icing and candles.
    c.rect(70, 240, 160, 48, hexc("C9855A"))
    c.rect(70, 236, 160, 10, CREAM)
    c.rect(95, 200, 110, 40, hexc("D9956A"))
    c.rect(95, 196, 110, 9, CREAM)
    c.rect(120, 168, 60, 32, hexc("E8A57A"))
    c.rect(120, 164, 60, 8, CREAM)
    for x in (132, 150, 168):
        c.rect(x - 2, 146, 4, 18, hexc("F4D35E"))
        c.ellipse(x, 141, 4, 7, hexc("FF9F1C"))
    for x in range(80, 226, 22):
        c.circle(x, 262, 5, hexc("E63946"))
    return c


def harbour_tugs():
    """A red tug with a smoking funnel on the swell, a lighthouse behind."""
    c = Canvas(hexc("FFB677"), hexc("F9E2B4"))
    c.circle(230, 110, 34, hexc("FFE8A3"))
    c.rect(0, 170, W, H - 170, hexc("2F7FA0"))
    for i in range(6):
        y = 186 + i * 22
        for k in range(-1, 8):
            c.ellipse(k * 48 + (i % 2) * 24, y, 26, 6, hexc("3D93B5") if i % 2 else hexc("2A6F8F"))
    c.rect(38, 70, 22, 104, CREAM)
    for y in (84, 112, 140):
        c.rect(38, y, 22, 12, CORAL)
    c.poly([(34, 72), (49, 50), (64, 72)], NAVY)
    c.circle(49, 62, 5, hexc("FFE066"))
    # The tug.
    c.poly([(70, 210), (250, 210), (232, 250), (92, 250)], hexc("C8413B"))
    c.rect(70, 204, 180, 8, CREAM)
    c.rect(120, 164, 80, 42, CREAM)
    for x in (130, 152, 174):
        c.rect(x, 174, 14, 14, TEAL)
    c.rect(170, 128, 20, 38, NAVY)
    c.rect(170, 134, 20, 8, CORAL)
    for i, (x, y, r) in enumerate(((186, 112, 11), (200, 94, 14), (218, 74, 17))):
        c.circle(x, y, r, hexc("EEEEF2") if i % 2 else WHITE)
    c.ring(246, 230, 10, 15, CREAM)
    return c


def sky_garden():
    """Flowers growing on a cloud high above the hills."""
    c = Canvas(hexc("5AA9E6"), hexc("C9E8FF"))
    c.ellipse(80, 330, 160, 70, hexc("8CC084"))
    c.ellipse(250, 340, 150, 80, hexc("6EA86A"))
    for cx, cy, r in ((70, 230, 48), (130, 210, 60), (200, 222, 52), (250, 240, 40), (150, 250, 70)):
        c.circle(cx, cy, r, WHITE)
    c.ellipse(150, 262, 130, 30, hexc("E8F1FA"))
    petals = (CORAL, hexc("F4D35E"), hexc("B388EB"), hexc("FF8FAB"))
    for i, (x, top) in enumerate(((78, 120), (124, 96), (170, 112), (218, 128))):
        c.rect(x - 3, top, 6, 210 - top, GREEN)
        c.ellipse(x + 14, top + 50, 14, 6, GREEN)
        for k in range(6):
            a = k * math.pi / 3
            c.circle(x + 13 * math.cos(a), top + 13 * math.sin(a), 10, petals[i])
        c.circle(x, top, 8, hexc("FFE066"))
    c.circle(250, 60, 22, hexc("FFE066"))
    return c


def sunny_squeeze():
    """A bottle of orange juice in the sun, oranges about it."""
    c = Canvas(hexc("FFD166"), hexc("FFB347"))
    for k in range(12):
        a0 = k * math.pi / 6
        c.ring(150, 150, 40, 220, hexc("FFDC85"), a0, a0 + math.pi / 12)
    c.circle(150, 150, 40, hexc("FFE9A8"))
    c.rect(112, 110, 76, 170, hexc("F77F00"))
    c.poly([(112, 112), (130, 78), (170, 78), (188, 112)], hexc("F77F00"))
    c.rect(132, 56, 36, 24, GREEN)
    c.rect(112, 160, 76, 70, CREAM)
    c.circle(150, 195, 26, hexc("F9A03F"))
    c.ring(150, 195, 18, 26, hexc("FFD7A0"))
    c.ellipse(150, 173, 14, 6, GREEN)
    for x, y, r in ((60, 260, 36), (244, 262, 34), (214, 290, 26)):
        c.circle(x, y, r, hexc("F77F00"))
        c.circle(x - r * 0.35, y - r * 0.35, r * 0.25, hexc("FFA94D"))
    c.ellipse(60, 226, 12, 5, GREEN)
    return c


def puddle_boots():
    """A pair of bright rain boots splashing in a puddle under the rain."""
    c = Canvas(hexc("7D8FB3"), hexc("B8C6DB"))
    c.ellipse(90, 50, 70, 30, hexc("E4E9F2"))
    c.ellipse(200, 40, 90, 34, hexc("EEF2F8"))
    for i in range(26):
        x = (i * 53) % 290 + 5
        y = (i * 37) % 200 + 70
        c.poly([(x, y), (x + 4, y + 12), (x - 4, y + 12)], hexc("DDE7F5"))
        c.circle(x, y + 13, 4, hexc("DDE7F5"))
    c.ellipse(150, 282, 140, 24, hexc("5873A6"))
    c.ellipse(150, 280, 110, 16, hexc("8FA6D1"))
    for x0, color in ((62, hexc("F4D35E")), (156, CORAL)):
        c.rect(x0, 150, 60, 110, color)
        c.poly([(x0, 250), (x0 + 96, 250), (x0 + 96, 278), (x0, 278)], color)
        c.ellipse(x0 + 90, 264, 12, 14, color)
        c.rect(x0 - 4, 144, 68, 14, NAVY)
        c.rect(x0, 262, 100, 16, NAVY)
    for x, y in ((40, 262), (262, 258), (120, 292), (200, 296)):
        c.circle(x, y, 6, hexc("C9D6EE"))
    return c


ADS = {
    "castle_bakers": castle_bakers,
    "harbour_tugs": harbour_tugs,
    "sky_garden": sky_garden,
    "sunny_squeeze": sunny_squeeze,
    "puddle_boots": puddle_boots,
}


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "content", "ui", "ads")
    os.makedirs(out, exist_ok=True)
    for name, draw in ADS.items():
        path = os.path.join(out, name + ".png")
        with open(path, "wb") as f:
            f.write(draw().png())
        print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
