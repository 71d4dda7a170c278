#!/usr/bin/env python3
"""Writes the game's scene files into assets/scenes/ (and the look assets they use:
sky and object materials, pipeline settings, templates). Run from anywhere:
    python3 tools/make_scenes.py [--assets DIR]
The output is committed with the generator; --assets writes it under another folder instead (the test that
checks the committed files against the generator uses a scratch folder)."""

import argparse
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



def main():
    parser = argparse.ArgumentParser(description="Writes the game's scenes, templates and look assets.")
    parser.add_argument("--assets", default=os.path.join(HERE, "..", "assets"), help="the assets folder to write")
    assets = parser.parse_args().assets
    out = os.path.join(assets, "scenes")
    os.makedirs(out, exist_ok=True)
    main_settings.write_look_assets(assets)
    write_scene(os.path.join(out, "Main.json"), main_scene.build())
    print("wrote", os.path.normpath(os.path.join(out, "Main.json")))
    write_scene(os.path.join(out, "Avatar.json"), avatar_scene.build())
    print("wrote", os.path.normpath(os.path.join(out, "Avatar.json")))
    for path in stage_scenes.write_all(assets):
        print("wrote", os.path.normpath(path))
    for path in defence_scene.write_all(assets):
        print("wrote", os.path.normpath(path))


if __name__ == "__main__":
    main()
