#!/usr/bin/env python3
"""Every source of the project's own (engine/, Code/, tests/, bench/, fuzz/) is compiled with -Wall -Wextra
-Wshadow, and with -Werror when the build asks for it (COURIER_WERROR, on in the test build that CI runs);
every include folder outside the tree comes in as a system folder (-isystem), so that a library's header
(Bullet, SDL, gtest, fmt, ...) never turns the build red.

Usage: own_code_warnings.py BUILD_DIR SOURCE_DIR [--werror]
Reads BUILD_DIR/compile_commands.json."""

import json
import os
import shlex
import sys

OWN_FOLDERS = ("engine", "Code", "tests", "bench", "fuzz")
WANTED = ["-Wall", "-Wextra", "-Wshadow"]


def include_dirs(args, build_dir):
    """The folders given with -I (not -isystem), as absolute paths."""
    found = []
    for i, arg in enumerate(args):
        path = None
        if arg == "-I" and i + 1 < len(args):
            path = args[i + 1]
        elif arg.startswith("-I") and len(arg) > 2:
            path = arg[2:]
        if path is not None:
            found.append(os.path.normpath(os.path.join(build_dir, path)))
    return found


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    build_dir, source_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    wanted = WANTED + (["-Werror"] if "--werror" in sys.argv[3:] else [])
    with open(os.path.join(build_dir, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    problems, checked = [], 0
    for entry in entries:
        source = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        rel = os.path.relpath(source, source_dir)
        if rel.split(os.sep)[0] not in OWN_FOLDERS:
            continue
        checked += 1
        args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
        missing = [flag for flag in wanted if flag not in args]
        if missing:
            problems.append(f"{rel}: compiled without {' '.join(missing)}")
        for folder in include_dirs(args, entry["directory"]):
            if os.path.relpath(folder, source_dir).startswith(".."):
                problems.append(f"{rel}: {folder} is included with -I, not as a system folder")
    if checked == 0:
        problems.append("compile_commands.json names none of the project's own sources")
    for line in sorted(set(problems)):
        print(line)
    print(f"{checked} sources checked, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
