#!/usr/bin/env python3
"""Writes the hired drivers' assets from tools/scenes/drivers_data.py:
    assets/texts/avatars/avatar_<lang>.csv   one text asset per language (header, one row per driver)
    assets/ui/drivers/driverNN.png           one flat portrait per driver (128 x 128)
Run from anywhere (plain python3, no extra packages):
    python3 tools/make_drivers.py
The output is committed with the tool."""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "scenes"))

import drivers_data  # noqa: E402
import main_lobby  # noqa: E402  (the lobby's driver pictures use the same colours)

ASSETS = os.path.join(HERE, "..", "assets")
TEXT_DIR = os.path.join(ASSETS, "texts", "avatars")
PORTRAIT_DIR = os.path.join(ASSETS, "ui", "drivers")
SIZE = 128
SUPER = 2  # drawn at twice the size, then averaged down for smooth edges


def text_asset_path(lang):
    return f"texts/avatars/avatar_{lang}.csv"


def portrait_path(index):
    return f"ui/drivers/driver{index:02d}.png"


# --- a tiny flat painter ---

class Canvas:
    def __init__(self, size, color):
        self.size = size
        self.px = bytearray(bytes(color) * (size * size))

    def span(self, y, x0, x1, color):
        if 0 <= y < self.size:
            x0, x1 = max(0, int(x0)), min(self.size, int(x1))
            if x1 > x0:
                row = y * self.size
                self.px[(row + x0) * 4:(row + x1) * 4] = bytes(color) * (x1 - x0)

    def rect(self, x, y, w, h, color):
        for yy in range(int(y), int(y + h)):
            self.span(yy, x, x + w, color)

    def ellipse(self, cx, cy, rx, ry, color, top_only=False):
        for yy in range(int(cy - ry), int(cy + ry) + 1):
            d = (yy + 0.5 - cy) / ry
            if abs(d) > 1 or (top_only and yy > cy):
                continue
            half = rx * (1 - d * d) ** 0.5
            self.span(yy, cx - half, cx + half, color)

    def downsampled(self, factor):
        n = self.size // factor
        out = bytearray(n * n * 4)
        for y in range(n):
            for x in range(n):
                acc = [0, 0, 0, 0]
                for dy in range(factor):
                    base = ((y * factor + dy) * self.size + x * factor) * 4
                    for dx in range(factor):
                        for c in range(4):
                            acc[c] += self.px[base + dx * 4 + c]
                o = (y * n + x) * 4
                out[o:o + 4] = bytes(v // (factor * factor) for v in acc)
        return n, out


def write_png(path, size, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * size * 4:(y + 1) * size * 4]) for y in range(size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


def shade(color, f):
    return tuple(max(0, min(255, round(c * f))) for c in color[:3]) + (255,)


def opaque(color):
    return tuple(color[:3]) + (255,)


def portrait(i):
    """A head-and-shoulders picture in the lobby's colours for driver i: backdrop, a soft halo,
    shirt, neck, head, hair (short, long, bun or a cap), eyes, brows and mouth; some wear glasses."""
    s = SIZE * SUPER
    u = s / 128  # one unit of the 128 grid
    skin = opaque(main_lobby.SKIN[i % 4])
    hair = opaque(main_lobby.HAIR[(i * 5 + 1) % 6])
    shirt = opaque(main_lobby.SHIRT[(i * 3) % 7])
    back = (70 + (i * 37) % 60, 80 + (i * 23) % 50, 100 + (i * 53) % 60, 255)
    style = "cap" if i % 3 == 0 else ("long", "short", "bun", "short")[i % 4]
    ghost = drivers_data.DRIVERS[i][0] == "all"
    c = Canvas(s, back)
    c.ellipse(64 * u, 58 * u, 50 * u, 50 * u, shade(back, 1.18))
    if ghost:
        hair = (40, 42, 52, 255)
        shirt = (30, 32, 40, 255)
    if style == "long" or ghost:
        c.rect(34 * u, 40 * u, 60 * u, 62 * u, shade(hair, 0.9))
    # shoulders and collar
    c.ellipse(64 * u, 128 * u, 52 * u, 30 * u, shirt)
    c.rect(12 * u, 112 * u, 104 * u, 16 * u, shirt)
    c.rect(56 * u, 92 * u, 16 * u, 16 * u, shade(skin, 0.85))
    c.ellipse(64 * u, 103 * u, 12 * u, 6 * u, shade(shirt, 0.75))
    # head
    c.ellipse(64 * u, 62 * u, 26 * u, 30 * u, skin)
    c.ellipse(38 * u, 64 * u, 5 * u, 7 * u, shade(skin, 0.9))
    c.ellipse(90 * u, 64 * u, 5 * u, 7 * u, shade(skin, 0.9))
    # hair or cap
    if ghost:
        c.ellipse(64 * u, 52 * u, 32 * u, 26 * u, hair, top_only=True)
        c.rect(32 * u, 52 * u, 8 * u, 40 * u, hair)
        c.rect(88 * u, 52 * u, 8 * u, 40 * u, hair)
        c.rect(40 * u, 58 * u, 48 * u, 12 * u, (20, 22, 28, 255))  # the mask
    elif style == "cap":
        c.ellipse(64 * u, 46 * u, 28 * u, 18 * u, shirt, top_only=True)
        c.rect(36 * u, 44 * u, 56 * u, 5 * u, shirt)
        c.rect(62 * u, 44 * u, 38 * u, 6 * u, shade(shirt, 0.7))
    else:
        c.ellipse(64 * u, 50 * u, 28 * u, 20 * u, hair, top_only=True)
        c.rect(36 * u, 48 * u, 10 * u, 10 * u, hair)
        c.rect(82 * u, 48 * u, 10 * u, 10 * u, hair)
        if style == "bun":
            c.ellipse(64 * u, 26 * u, 11 * u, 10 * u, hair)
    # face
    eye = (30, 30, 35, 255)
    if not ghost:
        c.rect(48 * u, 56 * u, 11 * u, 3 * u, shade(hair, 0.8))
        c.rect(69 * u, 56 * u, 11 * u, 3 * u, shade(hair, 0.8))
    c.ellipse(54 * u, 64 * u, 3.5 * u, 3.5 * u, (235, 235, 230, 255) if ghost else eye)
    c.ellipse(74 * u, 64 * u, 3.5 * u, 3.5 * u, (235, 235, 230, 255) if ghost else eye)
    if i % 5 == 2 and not ghost:
        for x in (46, 66):
            c.rect(x * u, 58 * u, 16 * u, 2.5 * u, eye)
            c.rect(x * u, 69 * u, 16 * u, 2.5 * u, eye)
            c.rect(x * u, 58 * u, 2.5 * u, 13 * u, eye)
            c.rect((x + 13.5) * u, 58 * u, 2.5 * u, 13 * u, eye)
        c.rect(62 * u, 62 * u, 4 * u, 2 * u, eye)
    c.rect(58 * u, 79 * u, 12 * u, 3 * u, (150, 70, 60, 255))
    return c.downsampled(SUPER)


def main():
    os.makedirs(TEXT_DIR, exist_ok=True)
    os.makedirs(PORTRAIT_DIR, exist_ok=True)
    for lang in drivers_data.LANGS:
        path = os.path.join(ASSETS, text_asset_path(lang))
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write("\n".join(drivers_data.rows(lang)) + "\n")
        print("wrote", os.path.normpath(path))
    for i in range(drivers_data.COUNT):
        size, rgba = portrait(i)
        path = os.path.join(ASSETS, portrait_path(i))
        write_png(path, size, rgba)
    print("wrote", drivers_data.COUNT, "portraits in", os.path.normpath(PORTRAIT_DIR))


if __name__ == "__main__":
    main()
