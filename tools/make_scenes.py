#!/usr/bin/env python3
"""Writes the game's scene files into assets/scenes/ (and the look assets they use:
sky and object materials, pipeline settings, templates). Run from anywhere:
    python3 tools/make_scenes.py
The output is committed with the generator."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "scenes"))

import avatar_scene  # noqa: E402
import defence_scene  # noqa: E402
import main_scene  # noqa: E402
import main_settings  # noqa: E402
import stage_scenes  # noqa: E402
from scenelib import write_scene  # noqa: E402

OUT = os.path.join(HERE, "..", "assets", "scenes")


def main():
    os.makedirs(OUT, exist_ok=True)
    main_settings.write_look_assets(os.path.join(HERE, "..", "assets"))
    write_scene(os.path.join(OUT, "Main.json"), main_scene.build())
    print("wrote", os.path.normpath(os.path.join(OUT, "Main.json")))
    write_scene(os.path.join(OUT, "Avatar.json"), avatar_scene.build())
    print("wrote", os.path.normpath(os.path.join(OUT, "Avatar.json")))
    for path in stage_scenes.write_all(os.path.join(HERE, "..", "assets")):
        print("wrote", os.path.normpath(path))
    for path in defence_scene.write_all(os.path.join(HERE, "..", "assets")):
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
