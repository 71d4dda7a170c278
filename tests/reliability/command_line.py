#!/usr/bin/env python3
"""Bad command lines stop the game before it starts: one clear line (with the
usage line for a bad option) and a non-zero exit; --help lists every option.

    command_line.py COURIER ASSETS
"""
import os
import subprocess

from gamerun import Failures, arguments, fresh_dir


def main():
    o = arguments()
    work = fresh_dir("cmdline")
    folder = os.path.join(work, "a folder")
    os.makedirs(os.path.join(folder, "inside"))
    prefs = os.path.join(work, "prefs.db")
    base = [o.courier, "--headless", "--assets", o.assets]
    usage = "usage: courier"
    cases = [
        (["--dt", "0.5abc"], "--dt needs a number of seconds, not '0.5abc'", True),
        (["--dt", "1e-300"], "--dt must be between 0.0001 and 1 second", True),
        (["--dt", "2"], "--dt must be between 0.0001 and 1 second", True),
        (["--frames", "-5"], "--frames must be 0 or more", True),
        (["--prefs", folder], "it is a folder", False),
        (["--prefs", prefs, "--script", folder], "is a folder, not a file", False),
    ]
    f = Failures()
    for args, message, with_usage in cases:
        r = subprocess.run(base + args, capture_output=True, text=True, timeout=60)
        lines = r.stderr.splitlines()
        name = " ".join(args)
        f.check(r.returncode == 2, f"{name}: exit {r.returncode}")
        f.check(bool(lines) and message in lines[0], f"{name}: the error is {lines[:1]}")
        f.check((len(lines) > 1 and lines[1].startswith(usage)) == with_usage and
                (with_usage or len(lines) == 1), f"{name}: {len(lines)} lines: {lines}")
        print(f"{name}: exit {r.returncode}: {lines[0] if lines else ''}")
    f.check(sorted(os.listdir(work)) == ["a folder"], f"the folders were changed: {os.listdir(work)}")
    f.check(os.listdir(folder) == ["inside"], f"the folder's contents were changed: {os.listdir(folder)}")
    r = subprocess.run([o.courier, "--help"], capture_output=True, text=True, timeout=60)
    f.check(r.returncode == 0 and "--fresh-prefs" in r.stdout and "default" in r.stdout, "--help")
    f.exit()


if __name__ == "__main__":
    main()
