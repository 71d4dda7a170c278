#!/usr/bin/env python3
"""Draws the HUD and lobby icons (flat shapes, antialiased by supersampling) into
assets/ui/icons/, and the language picker's flag pictures, each with its
language's own name under the flag, into assets/ui/flags/, as PNG files. Python
with the SDL_ttf library the game itself draws its text with (through ctypes) and
the game's fonts; run from anywhere:
    python3 tools/make_icons.py
The output is committed with the tool."""

import ctypes
import math
import os
import struct
import zlib

ASSETS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
OUT = os.path.join(ASSETS, "ui", "icons")
FLAGS_OUT = os.path.join(ASSETS, "ui", "flags")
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
    w, h = len(pixels[0]), len(pixels)
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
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



# ------------------------------------------------------------------ flags
#
# The language picker shows its options as pictures only, drawn square. Each is a FLAG_SIZE square: the 3:2
# flag at the top, and the language's own name in white on a dark band under it, so that a player reads the
# choice whatever language the game is in now. The codes are the locale codes of the picker's options.

FLAG_SIZE = 64
FLAG_BOX = (5, 2, 54, 36)       # x, y, width, height of the flag
NAME_BAND = (0, 40, 64, 24)     # x, y, width, height of the name's band
NAME_COLOUR = (255, 255, 255)
BAND_COLOUR = (30, 34, 44)
NAMES = {"en": "English", "ko": "한국어", "ja": "日本語", "ru": "Русский", "zh-Hans": "中文", "de": "Deutsch",
         "fr": "Français"}
NAME_SIZE, NAME_MIN_SIZE = 17, 9  # the name's pixel size, shrunk until it fits the band
NOTO_BOLD = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc"
# The face of the font collection per code: the Han forms follow the language (Japanese, Korean, Simplified).
FACES = {"ja": 0, "ko": 1, "zh-Hans": 2}


def _star(cx, cy, r, angle0=-90):
    """The five points and five inner corners of a star, as a polygon."""
    import math
    pts = []
    for i in range(10):
        rr = r if i % 2 == 0 else r * 0.382
        a = math.radians(angle0 + 36 * i)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    return pts


def _inside(poly, x, y):
    inside = False
    j = len(poly) - 1
    for i in range(len(poly)):
        xi, yi = poly[i]
        xj, yj = poly[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def _flag_colour(code, u, v):
    """The colour at (u, v) of a flag, u across 0..3 and v down 0..2."""
    red, white, blue = (205, 40, 45), (250, 250, 250), (0, 57, 166)
    if code == "fr":
        return [(0, 85, 164), white, (239, 65, 53)][min(2, int(u))]
    if code == "de":
        return [(20, 20, 20), (221, 0, 0), (255, 206, 0)][min(2, int(v * 1.5))]
    if code == "ru":
        return [white, (0, 57, 166), (213, 43, 30)][min(2, int(v * 1.5))]
    if code == "ja":
        return (188, 0, 45) if (u - 1.5) ** 2 + (v - 1) ** 2 < 0.6 ** 2 else white
    if code == "ko":
        d = (u - 1.5) ** 2 + (v - 1) ** 2
        if d < 0.5 ** 2:
            # the red upper and blue lower halves, swirled: small circles at either side swap them
            if (u - 1.25) ** 2 + (v - 1) ** 2 < 0.25 ** 2:
                return (205, 46, 58)
            if (u - 1.75) ** 2 + (v - 1) ** 2 < 0.25 ** 2:
                return (0, 71, 160)
            return (205, 46, 58) if v < 1 else (0, 71, 160)
        for cx, cy in ((0.55, 0.45), (2.45, 0.45), (0.55, 1.55), (2.45, 1.55)):
            if abs(u - cx) < 0.28 and abs(v - cy) < 0.2 and int((v - cy + 0.2) / 0.4 * 5) % 2 == 0:
                return (20, 20, 20)
        return white
    if code == "zh-Hans":
        if _inside(_star(0.5, 0.5, 0.3), u, v):
            return (255, 222, 0)
        for sx, sy in ((1.0, 0.2), (1.2, 0.4), (1.2, 0.7), (1.0, 0.9)):
            if _inside(_star(sx, sy, 0.1), u, v):
                return (255, 222, 0)
        return (222, 41, 16)
    # en: the union flag, drawn as its crosses and diagonals
    du, dv = abs(u - 1.5), abs(v - 1)
    if du < 0.1 or dv < 0.1:
        return red
    if du < 0.2 or dv < 0.2:
        return white
    diag = abs(dv * 1.5 - du) / 1.8
    if diag < 0.06 and ((u < 1.5) == (v < 1)):
        return red
    if diag < 0.13:
        return white
    return (1, 33, 105)



class _Colour(ctypes.Structure):
    _fields_ = [("r", ctypes.c_uint8), ("g", ctypes.c_uint8), ("b", ctypes.c_uint8), ("a", ctypes.c_uint8)]


class _Surface(ctypes.Structure):
    _fields_ = [("flags", ctypes.c_uint32), ("format", ctypes.c_void_p), ("w", ctypes.c_int), ("h", ctypes.c_int),
                ("pitch", ctypes.c_int), ("pixels", ctypes.c_void_p)]


class TextDrawer:
    """Text coverage from SDL_ttf, the library the game draws its text with."""

    def __init__(self):
        self.sdl = ctypes.CDLL("libSDL2-2.0.so.0")
        self.ttf = ctypes.CDLL("libSDL2_ttf-2.0.so.0")
        self.ttf.TTF_OpenFontIndex.restype = ctypes.c_void_p
        self.ttf.TTF_OpenFontIndex.argtypes = [ctypes.c_char_p, ctypes.c_int, ctypes.c_long]
        self.ttf.TTF_RenderUTF8_Blended.restype = ctypes.POINTER(_Surface)
        self.ttf.TTF_RenderUTF8_Blended.argtypes = [ctypes.c_void_p, ctypes.c_char_p, _Colour]
        self.ttf.TTF_CloseFont.argtypes = [ctypes.c_void_p]
        self.sdl.SDL_FreeSurface.argtypes = [ctypes.POINTER(_Surface)]
        if self.ttf.TTF_Init() != 0:
            raise RuntimeError("SDL_ttf could not start")

    def coverage(self, text, size, face):
        """The text's coverage (rows of 0..255), tightly cropped to its ink."""
        font = self.ttf.TTF_OpenFontIndex(NOTO_BOLD.encode(), size, face)
        if not font:
            raise RuntimeError(f"could not open {NOTO_BOLD}")
        surface = self.ttf.TTF_RenderUTF8_Blended(font, text.encode("utf-8"), _Colour(255, 255, 255, 255))
        self.ttf.TTF_CloseFont(font)
        s = surface.contents
        data = ctypes.string_at(s.pixels, s.pitch * s.h)
        rows = [[data[y * s.pitch + 4 * x + 3] for x in range(s.w)] for y in range(s.h)]  # ARGB8888: alpha last
        self.sdl.SDL_FreeSurface(surface)
        inked = [y for y, row in enumerate(rows) if any(row)]
        cols = [x for x in range(s.w) if any(row[x] for row in rows)]
        if not inked:
            return []
        return [row[cols[0]:cols[-1] + 1] for row in rows[inked[0]:inked[-1] + 1]]


def name_coverage(drawer, code):
    """The language's name at the largest size that fits the band, with a pixel of room round it."""
    _, _, bw, bh = NAME_BAND
    for size in range(NAME_SIZE, NAME_MIN_SIZE - 1, -1):
        ink = drawer.coverage(NAMES[code], size, FACES.get(code, 0))
        if ink and len(ink[0]) <= bw - 2 and len(ink) <= bh - 4:
            return ink
    raise RuntimeError(f"the name of {code} does not fit its band")


def flag_picture(code, drawer):
    """RGBA rows of the flag picture: the flag sampled four times a pixel, the band and the name."""
    fx, fy, fw, fh = FLAG_BOX
    bx, by, bw, bh = NAME_BAND
    ink = name_coverage(drawer, code)
    ix = bx + (bw - len(ink[0])) // 2
    iy = by + (bh - len(ink)) // 2
    rows = []
    for y in range(FLAG_SIZE):
        row = []
        for x in range(FLAG_SIZE):
            if fx <= x < fx + fw and fy <= y < fy + fh:
                acc = [0, 0, 0]
                for sx, sy in ((0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)):
                    c = _flag_colour(code, (x - fx + sx) / fw * 3, (y - fy + sy) / fh * 2)
                    acc = [a + b for a, b in zip(acc, c)]
                row.append(tuple(round(a / 4) for a in acc) + (255,))
            elif bx <= x < bx + bw and by <= y < by + bh:
                k = 0
                if iy <= y < iy + len(ink) and ix <= x < ix + len(ink[0]):
                    k = ink[y - iy][x - ix] / 255
                row.append(tuple(round(b + (n - b) * k) for b, n in zip(BAND_COLOUR, NAME_COLOUR)) + (255,))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, shade in (("oil", oil), ("money", money)):
        path = os.path.join(OUT, name + ".png")
        write_png(path, render(shade))
        print("wrote", os.path.normpath(path))
    os.makedirs(FLAGS_OUT, exist_ok=True)
    drawer = TextDrawer()
    for code in NAMES:
        path = os.path.join(FLAGS_OUT, code + ".png")
        write_png(path, flag_picture(code, drawer))
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
