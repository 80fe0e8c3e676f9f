#!/usr/bin/env python3
"""Writes the register's mark images under content/ui: an empty box, a tick and a cross.

    python3 tools/art/ui_marks.py

64 x 64 RGBA PNGs drawn with anti-aliased strokes (distance to segments), pure Python and
byte-for-byte repeatable.
"""

import math
import os
import struct
import zlib

SIZE = 64


def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def draw(strokes, color, width, frame=True):
    rows = []
    for y in range(SIZE):
        row = bytearray([0])
        for x in range(SIZE):
            px, py = x + 0.5, y + 0.5
            r, g, b, a = 0, 0, 0, 0
            if frame:
                # A pale rounded box to write the mark in.
                inside = 4 <= px <= SIZE - 4 and 4 <= py <= SIZE - 4
                edge = min(px - 4, SIZE - 4 - px, py - 4, SIZE - 4 - py)
                if inside:
                    r, g, b, a = 250, 248, 240, 235
                    if edge < 3:
                        r, g, b = 120, 110, 100
            d = min(seg_dist(px, py, *s) for s in strokes) if strokes else 1e9
            cover = max(0.0, min(1.0, width / 2 - d + 0.5))
            if cover > 0:
                r = round(r + (color[0] - r) * cover)
                g = round(g + (color[1] - g) * cover)
                b = round(b + (color[2] - b) * cover)
                a = round(a + (255 - a) * cover)
            row += bytes((r, g, b, a))
        rows.append(bytes(row))
    return b"".join(rows)


def png(pixels):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) +
            chunk(b"IEND", b""))


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content", "ui")
    os.makedirs(out, exist_ok=True)
    marks = {
        "mark_empty.png": draw([], (0, 0, 0), 0),
        "mark_tick.png": draw([(16, 34, 27, 46), (27, 46, 49, 17)], (46, 160, 67), 7),
        "mark_cross.png": draw([(18, 18, 46, 46), (46, 18, 18, 46)], (211, 47, 47), 7),
    }
    for name, pixels in marks.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(png(pixels))
        print("wrote", name)


main()
