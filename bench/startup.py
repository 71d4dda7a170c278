#!/usr/bin/env python3
"""Start-up of the whole game process, headless: launch, load the main scene, run one frame, quit.

    python3 bench/startup.py build/play/courier [--runs 30] [--assets assets]

Each run starts from an empty preference store (as a first launch does) and runs the script
"frames 1 / quit"; the figure is the wall time of the process from its start to its exit.
Besides the wall time it gives the CPU time (user + system) of the process, which moves less
when the machine is busy with other work. The first two runs warm the file cache and are not
counted.
"""
import argparse
import os
import resource
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("game", help="the courier executable")
    ap.add_argument("--runs", type=int, default=30)
    ap.add_argument("--assets", default="assets")
    args = ap.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        script = os.path.join(tmp, "first-frame.txt")
        with open(script, "w") as f:
            f.write("frames 1\nquit\n")
        command = [args.game, "--headless", "--assets", args.assets, "--fresh-prefs",
                   "--prefs", os.path.join(tmp, "prefs.db"), "--script", script]
        wall, cpu = [], []
        for i in range(args.runs + 2):
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.perf_counter()
            done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            elapsed = (time.perf_counter() - start) * 1000.0
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            if done.returncode != 0:
                sys.exit(f"run {i + 1} failed with exit code {done.returncode}: {' '.join(command)}")
            if i >= 2:
                wall.append(elapsed)
                cpu.append((after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime) * 1000.0)
    for name, values in (("wall", wall), ("cpu", cpu)):
        values.sort()
        print(f"{name}: {len(values)} runs, ms: min {values[0]:.1f}  median {statistics.median(values):.1f}  "
              f"mean {statistics.mean(values):.1f}  max {values[-1]:.1f}")


if __name__ == "__main__":
    main()
