#!/usr/bin/env python3
"""Writes the on-screen control sprites to content/ui/ (white shapes with soft,
anti-aliased edges; the scene tints them from the palette). Deterministic: the
same PNG bytes on every run. Plain Python, no packages needed."""

import math
import os
import struct
import zlib

SIZE = 256
OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "ui")


def png(path, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in pixels)
    data = b"\x89PNG\r\n\x1a\n"
    data += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9))
    data += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def coverage(distance_inside):
    """Anti-aliased coverage of a pixel whose centre is `distance_inside` pixels inside an edge."""
    return max(0.0, min(1.0, distance_inside + 0.5))


def draw(shade):
    """shade(r) -> (grey 0..1, alpha 0..1) for a pixel r pixels from the centre."""
    rows = []
    c = (SIZE - 1) / 2
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            r = math.hypot(x - c, y - c)
            g, a = shade(r)
            row += [round(255 * g), round(255 * g), round(255 * g), round(255 * a)]
        rows.append(row)
    return rows


R = SIZE / 2 - 2


def ring(r):
    # The stick's base: a light disc with a thick rim, so the travel area reads at a glance.
    outer = coverage(R - r)
    rim = coverage(r - (R - 22))
    alpha = outer * (0.35 + 0.65 * rim)
    return 1.0, alpha


def knob(r):
    # The knob: a solid disc with a soft darker edge band and a highlight toward the top.
    inner = R * 0.92
    body = coverage(R - r)
    edge = coverage(r - inner)
    return 1.0 - 0.18 * edge, body


def button(r):
    # A round button: a solid disc with a slightly darker bevel band.
    body = coverage(R - r)
    bevel = coverage(r - (R - 14))
    return 1.0 - 0.15 * bevel, body


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, shade in (("stick_base", ring), ("stick_knob", knob), ("round_button", button)):
        png(os.path.join(OUT, name + ".png"), draw(shade))


if __name__ == "__main__":
    main()
