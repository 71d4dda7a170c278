#!/usr/bin/env python3
"""Bad command lines stop the game before it starts: one clear line (with the
usage line for a bad option) and a non-zero exit; --help lists every option.
The terminal shows the log's warnings and errors, its info lines only with
--verbose; every line goes to the log file beside the store (or --log FILE).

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
        (["--prefs", prefs, "--log", prefs], "is the preference store", False),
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
    f.check("~/.local/share/courier/prefs.log" in r.stdout and "--verbose" in r.stdout, "--help: the log file")
    check_log_lines(f, base, work)
    f.exit()


def check_log_lines(f, base, work):
    # A headless run without a window: the screenshot it cannot take is a warning.
    game = base + ["--frames", "30", "--fresh-prefs", "--screenshot", os.path.join(work, "none.png")]
    store = os.path.join(work, "quiet", "prefs.db")
    r = subprocess.run(game + ["--prefs", store], capture_output=True, text=True, timeout=60)
    log = os.path.join(work, "quiet", "prefs.log")
    written = open(log).read() if os.path.exists(log) else ""
    f.check(r.returncode == 0, f"quiet: exit {r.returncode}")
    f.check("[info]" not in r.stderr, f"quiet: info lines on the terminal: {r.stderr[:300]}")
    f.check("[warning] Screenshots need the game window" in r.stderr, f"quiet: the warning is not shown: {r.stderr}")
    f.check("[info] fog:" in written and "[warning] Screenshots need the game window" in written,
            f"quiet: the log file {log} holds {written[:300]!r}")
    r = subprocess.run(game + ["--prefs", store, "--verbose"], capture_output=True, text=True, timeout=60)
    f.check("[info] fog:" in r.stderr, f"verbose: no info lines on the terminal: {r.stderr[:300]}")
    other = os.path.join(work, "quiet", "other.txt")
    os.remove(log)
    r = subprocess.run(game + ["--prefs", store, "--log", other], capture_output=True, text=True, timeout=60)
    f.check("[info]" not in r.stderr and not os.path.exists(log), f"--log: {r.stderr[:300]}, {os.path.exists(log)}")
    f.check(os.path.exists(other) and "[info] fog:" in open(other).read(), f"--log: the file {other}")
    print(f"log lines: {len(written.splitlines())} in the file, terminal quiet: {'[info]' not in r.stderr}")


if __name__ == "__main__":
    main()
