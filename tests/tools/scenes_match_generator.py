#!/usr/bin/env python3
"""The committed scenes and templates are what the scene generator writes today.

Runs tools/make_scenes.py into a scratch folder and compares every file it writes with the committed one, and
lists committed scenes and templates that the generator no longer writes (other than the few made by hand).
A difference means a generator was changed without running it, or a generated file was edited by hand:
run `python3 tools/make_scenes.py` and commit both."""

import filecmp
import os
import subprocess
import sys
import tempfile

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")
CHECKED = ["scenes", "prefabs"]
# Written by hand, not by the generator: the engine's example scenes and the hit splash template.
HAND_MADE = {"scenes/CarTest.json", "scenes/Example.json", "prefabs/blood.json"}


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return found


def main():
    with tempfile.TemporaryDirectory() as scratch:
        subprocess.run([sys.executable, os.path.join(ROOT, "tools", "make_scenes.py"), "--assets", scratch],
                       check=True, stdout=subprocess.DEVNULL)
        written = files_under(scratch)
        problems = []
        for rel in sorted(written):
            committed = os.path.join(ASSETS, rel)
            if not os.path.exists(committed):
                problems.append(f"not committed: assets/{rel}")
            elif not filecmp.cmp(os.path.join(scratch, rel), committed, shallow=False):
                problems.append(f"differs from the generator's output: assets/{rel}")
        for rel in sorted(files_under(ASSETS)):
            if rel.split("/")[0] in CHECKED and rel not in written and rel not in HAND_MADE:
                problems.append(f"no longer generated: assets/{rel}")
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} generated file(s) out of date: run python3 tools/make_scenes.py and commit the result")
        return 1
    print(f"all {len(written)} generated files match the committed ones")
    return 0


if __name__ == "__main__":
    sys.exit(main())
