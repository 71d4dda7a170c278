#!/usr/bin/env python3
"""Draws the HUD and lobby icons (flat shapes, antialiased by supersampling) into
assets/ui/icons/ as PNG files. Pure Python; run from anywhere:
    python3 tools/make_icons.py
The output is committed with the tool."""

import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "ui", "icons")
SIZE = 64
SUPER = 4  # samples per pixel along each axis

AMBER = (250, 190, 40)
AMBER_DARK = (200, 130, 20)
HIGHLIGHT = (255, 240, 200)
NOTE = (90, 180, 100)
NOTE_DARK = (50, 120, 65)
NOTE_LIGHT = (170, 225, 170)


def write_png(path, pixels):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    with open(path, "wb") as f:
        f.write(png)


def render(shade):
    """shade(x, y) -> (r, g, b) or None, x and y from 0 to 1 (y down); returns RGBA rows."""
    rows = []
    for py in range(SIZE):
        row = []
        for px in range(SIZE):
            acc, n = [0.0, 0.0, 0.0], 0
            for sy in range(SUPER):
                for sx in range(SUPER):
                    c = shade((px + (sx + 0.5) / SUPER) / SIZE, (py + (sy + 0.5) / SUPER) / SIZE)
                    if c:
                        n += 1
                        for k in range(3):
                            acc[k] += c[k]
            if n == 0:
                row.append((0, 0, 0, 0))
            else:
                row.append(tuple(round(a / n) for a in acc) + (round(255 * n / SUPER ** 2),))
        rows.append(row)
    return rows


def in_drop(x, y, scale=1.0):
    """A fuel drop: a round bottom and a point at the top."""
    cx, cy, r = 0.5, 0.62, 0.27 * scale
    if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
        return True
    top = cy - r * 2.2
    if top <= y <= cy:
        half = r * (y - top) / (cy - top) * 1.02
        return abs(x - cx) <= half
    return False


def oil(x, y):
    if not in_drop(x, y):
        return None
    if (x - 0.41) ** 2 + (y - 0.6) ** 2 <= 0.07 ** 2:
        return HIGHLIGHT
    return AMBER if in_drop(x, y, 0.82) or y < 0.5 else AMBER_DARK


def money(x, y):
    """A banknote with a coin in its middle."""
    left, right, top, bottom = 0.06, 0.94, 0.24, 0.76
    if not (left <= x <= right and top <= y <= bottom):
        return None
    border = 0.05
    if x < left + border or x > right - border or y < top + border or y > bottom - border:
        return NOTE_DARK
    d = math.hypot(x - 0.5, y - 0.5)
    if d <= 0.15:
        return AMBER if d <= 0.11 else AMBER_DARK
    if (abs(x - 0.2) <= 0.04 or abs(x - 0.8) <= 0.04) and abs(y - 0.5) <= 0.04:
        return NOTE_LIGHT
    return NOTE


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, shade in (("oil", oil), ("money", money)):
        path = os.path.join(OUT, name + ".png")
        write_png(path, render(shade))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
