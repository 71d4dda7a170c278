#!/usr/bin/env python3
"""Makes the loading screen's mode pictures (assets/ui/loading/<mode>.png) from the
game itself: for each mode it runs the window build under a virtual X server
with a short script that drives to the view, takes the last frame and cuts the
picture out of the middle of the screen, clear of the play HUD.

    python3 tools/make_loading_pictures.py                      # every picture
    python3 tools/make_loading_pictures.py --only racing        # one of them
    python3 tools/make_loading_pictures.py --only defence --defence arena

The defence picture is taken in the arena with the play HUD out of the way (the
computer control layout hides the driving buttons, and the picture is cut from
below the defence boxes); --defence placeholder takes the older dusk course in
the defence colours. Needs xvfb-run and a built game (--game, default
build/test/courier). Pure Python (zlib) for the pictures. The output is
committed with the tool.

The pictures show the courses and their shadows, so a run that makes all of them
also writes assets/ui/loading/stamp.txt: a hash of each file the pictures depend
on (the course generators, the shadow renderer and this tool). A test compares
the stamp with those files; when one of them changes, make the pictures again:

    python3 tools/make_loading_pictures.py --check   # exit 1 when the pictures are stale
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
OUT = os.path.join(ROOT, "assets", "ui", "loading")
SCREEN = (1280, 720)
# The part of the play screen that the HUD leaves free (x, y from the top left, width, height);
# the loading screen shows the pictures at this size.
CROP = (280, 112, 720, 360)
DEFENCE_TINT = ((120, 200, 90), 0.28)  # the defence accent, and how much of it goes into the picture

# One view per mode: saved progress to start from, the script from the first frame to the view, and an
# optional tint (colour, share). The script ends where the picture is taken.
INTO_PLAY = ["frames 2", "click UI/Intro/Next"]
CLOSE_GUIDE = ["click Play/HUD/GuideRacingPanel/Body/Close"]  # the driving guide of the first run
DRIVE_OFF = ["click Play/HUD/NextPanel/Body/Start", "key W down", "wait 0.6", "key W up", "wait 0.4"]
VIEWS = {
    # The first delivery: the car just off the start of area 1, the street with its pickups and zombies ahead.
    "normal": {"prefs": {}, "steps": INTO_PLAY + ["click UI/Lobby/StartButton", "wait 4"] + CLOSE_GUIDE + DRIVE_OFF},
    # A race just after the start: the car between the two rivals.
    "racing": {"prefs": {}, "steps": INTO_PLAY + [
        "click UI/Lobby/TabRacing", "click UI/Lobby/StartButton", "wait 4"] + CLOSE_GUIDE + [
        "click Play/HUD/RacePanel/Body/Start", "wait 3.6", "key W down", "wait 1.6"]},
    # Until the arena exists: a zombie street at dusk (area 8, zone 8), in the defence colours.
    "defence": {"prefs": {"Stage": 8, "Level": 7}, "tint": DEFENCE_TINT,
                "steps": INTO_PLAY + ["click UI/Lobby/StartButton", "wait 4"] + DRIVE_OFF},
}
# The defence arena once the "Defence" scene is in the game: the defence tab's start, then the arena a
# moment after the loading screen.
# The car at its start before the gate, as the first wave's crowd comes in, with the computer control layout (no
# driving buttons on the screen).
DEFENCE_ARENA = {"prefs": {"ZombieDifficultyLevel": 23},
                 "steps": INTO_PLAY + ["call Services/ControlSwitcher ControlSwitcher SetComputerActive",
                                       "click UI/Lobby/TabDefence", "click UI/Lobby/StartButton", "wait 4",
                                       "click Play/HUD/GuideDefencePanel/Body/Close",
                                       "click Play/HUD/DefenceUI/DefencePopup/Body/StartBtn", "wait 17"],
                 # Right of the raid box (it ends at x 320), below the boxes along the top (they end at y 172),
                 # above the keys hint.
                 "crop": (321, 173, 720, 360)}

# What the pictures depend on: the course generators and the shadows (and this tool).
STAMP = os.path.join(OUT, "stamp.txt")
STAMP_INPUTS = ["tools/scenes/stage_scenes.py", "tools/scenes/stage_racers.py", "tools/scenes/defence_scene.py",
                "engine/render/gl/GlRendererShadows.cpp", "tools/make_loading_pictures.py"]


# --- PNG in and out ---

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def _chunks(data):
    at = 8
    while at < len(data):
        size = struct.unpack(">I", data[at:at + 4])[0]
        yield data[at + 4:at + 8], data[at + 8:at + 8 + size]
        at += 12 + size


def read_png(path):
    """8-bit RGB or RGBA PNG -> (width, height, rows of (r, g, b) tuples)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != PNG_SIGNATURE:
        raise ValueError(f"{path} is not a PNG file")
    idat = b""
    for kind, body in _chunks(data):
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6) or body[12] != 0:
                raise ValueError(f"{path}: only 8-bit RGB(A) PNG without interlacing is read")
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    bpp = 3 if colour == 2 else 4
    stride = width * bpp
    prev = bytearray(stride)
    rows = []
    at = 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        _unfilter(kind, line, prev, bpp)
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, bpp)])
        prev = line
    return width, height, rows


def _unfilter(kind, line, prev, bpp):
    for x in range(len(line)):
        left = line[x - bpp] if x >= bpp else 0
        up = prev[x]
        corner = prev[x - bpp] if x >= bpp else 0
        if kind == 1:
            line[x] = (line[x] + left) & 255
        elif kind == 2:
            line[x] = (line[x] + up) & 255
        elif kind == 3:
            line[x] = (line[x] + (left + up) // 2) & 255
        elif kind == 4:
            p = left + up - corner
            pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
            line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255


def write_png(path, rows):
    """Rows of (r, g, b) tuples -> an 8-bit RGB PNG."""
    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in rows)
    parts = [(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)), (b"IDAT", zlib.compress(raw, 9)),
             (b"IEND", b"")]
    with open(path, "wb") as f:
        f.write(PNG_SIGNATURE)
        for kind, body in parts:
            f.write(struct.pack(">I", len(body)) + kind + body)
            f.write(struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


# --- the picture ---

def picture(rows, crop=CROP, tint=None):
    """The crop of a screenshot, mixed with the tint colour when there is one."""
    x, y, w, h = crop
    cut = [row[x:x + w] for row in rows[y:y + h]]
    if tint:
        colour, share = tint
        cut = [[tuple(round(c * (1 - share) + t * share) for c, t in zip(px, colour)) for px in row] for row in cut]
    return cut


def script(view):
    lines = [f"set pref {key} {value}" for key, value in view["prefs"].items()]
    return "\n".join(lines + view["steps"]) + "\n"


def shoot(game, view, work):
    """Runs the game in a virtual window through the view's script; the rows of its last frame."""
    script_path, shot = os.path.join(work, "view.txt"), os.path.join(work, "view.png")
    with open(script_path, "w", encoding="utf-8") as f:
        f.write(script(view))
    if os.path.exists(shot):
        os.remove(shot)
    command = ["xvfb-run", "-a", "-s", f"-screen 0 {SCREEN[0]}x{SCREEN[1]}x24", game, "--assets",
               os.path.join(ROOT, "assets"), "--fresh-prefs", "--prefs", os.path.join(work, "prefs.db"),
               "--locale", "en", "--script", script_path, "--screenshot", shot]
    env = dict(os.environ, ALSOFT_DRIVERS="null", ASAN_OPTIONS="detect_leaks=0")
    run = subprocess.run(command, capture_output=True, text=True, env=env)
    failed = [line for line in run.stdout.splitlines() + run.stderr.splitlines() if "FAILED:" in line]
    if failed:
        sys.exit("the view's script did not get through:\n" + "\n".join(failed))
    if not os.path.exists(shot):
        sys.exit(f"the game wrote no screenshot (exit {run.returncode}):\n{run.stdout[-2000:]}{run.stderr[-2000:]}")
    width, height, rows = read_png(shot)
    if (width, height) != SCREEN:
        sys.exit(f"the screenshot is {width}x{height}, not {SCREEN[0]}x{SCREEN[1]}")
    return rows


# --- the stamp ---

def fnv1a64(path):
    """The 64-bit FNV-1a hash of a file's bytes (tests/Code/defence/LoadingPicturesStampTest.cpp computes it too)."""
    h = 0xCBF29CE484222325
    with open(path, "rb") as f:
        for byte in f.read():
            h = ((h ^ byte) * 0x100000001B3) & 0xFFFFFFFFFFFFFFFF
    return f"{h:016x}"


def stamp_lines():
    return [f"{fnv1a64(os.path.join(ROOT, p))} {p}" for p in STAMP_INPUTS]


def check_stamp():
    try:
        with open(STAMP, encoding="utf-8") as f:
            stored = f.read().split("\n")
    except OSError:
        stored = []
    stale = [line.split(" ", 1)[1] for line in stamp_lines() if line not in stored]
    if stale:
        print("the loading pictures are older than " + ", ".join(stale) +
              ": run python3 tools/make_loading_pictures.py")
        return 1
    print("the loading pictures are up to date")
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build", "test", "courier"), help="the game to run")
    parser.add_argument("--only", default=",".join(VIEWS), help="modes to make, comma-separated")
    parser.add_argument("--defence", choices=("placeholder", "arena"), default="arena",
                        help="the defence picture: the arena itself, or a course in the defence colours")
    parser.add_argument("--check", action="store_true", help="only check the stamp against the inputs")
    args = parser.parse_args()
    if args.check:
        sys.exit(check_stamp())
    views = dict(VIEWS, defence=DEFENCE_ARENA if args.defence == "arena" else VIEWS["defence"])
    os.makedirs(OUT, exist_ok=True)
    with tempfile.TemporaryDirectory() as work:
        for mode in args.only.split(","):
            if mode not in views:
                sys.exit(f"no view for '{mode}' (known: {', '.join(views)})")
            view = views[mode]
            path = os.path.join(OUT, mode + ".png")
            write_png(path, picture(shoot(args.game, view, work), crop=view.get("crop", CROP), tint=view.get("tint")))
            print("wrote", os.path.relpath(path, ROOT))
    if set(args.only.split(",")) == set(VIEWS) and args.defence == "arena":
        with open(STAMP, "w", encoding="utf-8") as f:
            f.write("\n".join(stamp_lines()) + "\n")
        print("wrote", os.path.relpath(STAMP, ROOT))
    else:
        print("some pictures were not made: the stamp is left as it was")


if __name__ == "__main__":
    main()
