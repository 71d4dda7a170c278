#!/usr/bin/env python3
"""Frame rates of the real game in its window, for one or more builds run in turns with the same script.

Two runs, both from the first launch of the real game (a fresh preference store each time):

- "defence": the lobby's defence start at a high step, so that each wave brings thousands of zombies
  (difficulty 24: one zombie per spawn point every 0.02 s); the car stays parked at its start, its chase
  camera looking over the gate at the crowd that builds up and walks in from the spawn points beyond.
  After the build-up (14 s of game time: about 2,950 zombies, the gate still holding; the first of them
  reach it and the defence is lost at about 16 to 17 s) the frames are timed with the crowd walking.
- "delivery": a normal run of area 1 zone 1, timed while the car drives down the course holding W.

Graphics level and quality level are both set to the level asked for (0 Low, 1 Medium, 2 High), as the
settings screen's buttons leave them. The frames run at a fixed frame time as fast as they can be drawn
(the game's --dt); each timed stretch lies between two screenshots, whose own cost (measured by a third
screenshot right after the second) is taken off. The screenshots are kept for looking at.

    xvfb-run -a -s "-screen 0 1280x720x24" python3 bench/window_bench.py --mode defence --level 1 \\
        --rounds 3 --arena-from . --compare --out /tmp/wb build/play/courier /work/h-render-base/build/play/courier

Builds of different times may have different arenas: with --assets-from TREE every build reads TREE's
assets; with --arena-from TREE every build reads the last build's own assets with TREE's defence arena
(scenes/Defence.json) in place of its own, for an old build that cannot read the newer lobby scene. Then
all of them draw the same arena and crowd from the same camera. --compare tells how far each build's
screenshots lie from the last build's.

Each build's line gives the frames per second of the timed stretch and, for the defence run, the live
zombies at its end (the HUD's count after the last wave's spawning); with two builds, the ratio of each to
the last one given.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools"))
from make_loading_pictures import read_png  # noqa: E402  (pure Python PNG reading)

DEFENCE_DT = 0.0201  # just over the spawn delay: each spawn point brings one zombie a frame
DELIVERY_DT = 1 / 60


def defence_script(level, step, build_up, frames, shots):
    return f"""set pref GraphicsSetting {level}
set pref QualityLevel {level}
set pref defenceStep {step}
set pref ZombieDifficultyLevel 24
frames 2
click UI/Intro/Next
click UI/Lobby/TabDefence
click UI/Lobby/StartButton
wait 4
click Play/HUD/DefenceUI/DefencePopup/Body/StartBtn
wait {build_up}
screenshot {shots[0]}
frames {frames}
screenshot {shots[1]}
screenshot {shots[2]}
# Fails on purpose and so prints the live zombies the HUD counted last.
expect text Play/HUD/DefenceUI/ZombieBox/ZombieNumTxt "count"
"""


def delivery_script(level, build_up, frames, shots):
    return f"""set pref GraphicsSetting {level}
set pref QualityLevel {level}
frames 2
click UI/Intro/Next
click UI/Lobby/StartButton
wait 4
click Play/HUD/GuideRacingPanel/Body/Close
click Play/HUD/NextPanel/Body/Start
key W down
wait {build_up}
screenshot {shots[0]}
frames {frames}
screenshot {shots[1]}
screenshot {shots[2]}
"""


def tree_of(game):
    return os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(game))))  # <tree>/build/play/courier


def shared_assets(args, work):
    """The assets every build reads, or None for each build's own."""
    if args.assets_from:
        tree = os.path.abspath(args.assets_from)
        return tree if os.path.isfile(os.path.join(tree, "scenes", "Main.json")) else os.path.join(tree, "assets")
    if not args.arena_from:
        return None
    mixed = os.path.join(work, "assets")
    shutil.copytree(os.path.join(tree_of(args.games[-1]), "assets"), mixed)
    shutil.copy(os.path.join(os.path.abspath(args.arena_from), "assets", "scenes", "Defence.json"),
                os.path.join(mixed, "scenes", "Defence.json"))
    return mixed


def run_once(game, args, tag, assets):
    work = tempfile.mkdtemp(prefix="window_bench_")
    os.makedirs(args.out, exist_ok=True)
    shots = [os.path.join(args.out, f"{tag}_{k}.png") for k in ("start", "end", "again")]
    if args.mode == "defence":
        text = defence_script(args.level, args.step, args.build_up, args.frames, shots)
        dt = DEFENCE_DT
    else:
        text = delivery_script(args.level, args.build_up, args.frames, shots)
        dt = DELIVERY_DT
    script = os.path.join(work, "bench.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write(text)
    game = os.path.abspath(game)
    root = tree_of(game)
    cmd = [game, "--script", script, "--dt", str(dt), "--prefs", os.path.join(work, "prefs.db"),
           "--seed", str(args.seed), "--assets", assets or os.path.join(root, "assets")]
    if "--verbose" in subprocess.run([game, "--help"], capture_output=True, text=True).stdout:
        cmd.append("--verbose")  # newer builds keep info lines (the screenshots') off the terminal otherwise
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, cwd=root)
    stamps, zombies = {}, None
    log = os.path.join(args.out, f"{tag}.log")
    with open(log, "w", encoding="utf-8") as kept:
        for line in proc.stdout:
            now = time.monotonic()
            kept.write(line)
            for k, shot in enumerate(shots):
                if line.startswith("[info] Screenshot written to " + shot):
                    stamps[k] = now
            m = re.search(r"found \"(\d+)zombies\"", line)
            if m:
                zombies = int(m.group(1))
    proc.wait()
    if len(stamps) < 3:
        sys.exit(f"{tag}: the run did not reach its timed frames (exit {proc.returncode}); its log: {log}")
    shot_cost = stamps[2] - stamps[1]
    seconds = max(stamps[1] - stamps[0] - shot_cost, 1e-6)
    return args.frames / seconds, zombies


def compare_pictures(a_path, b_path, step=24):
    """The largest difference of a channel over the bottom half and the share of pixels differing by more
    than `step` over the whole picture."""
    _, height, a = read_png(a_path)
    _, _, b = read_png(b_path)
    over = count = bottom = 0
    for y, (row_a, row_b) in enumerate(zip(a, b)):
        for pa, pb in zip(row_a, row_b):
            d = max(abs(pa[0] - pb[0]), abs(pa[1] - pb[1]), abs(pa[2] - pb[2]))
            count += 1
            over += d > step
            if y >= height // 2:
                bottom = max(bottom, d)
    return f"{100.0 * over / max(count, 1):.2f} % of the pixels differ by more than {step}, the bottom half by at most {bottom}"


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("games", nargs="+", help="courier executables (of build/play trees), the base last")
    p.add_argument("--mode", choices=["defence", "delivery"], default="defence")
    p.add_argument("--level", type=int, default=1, help="graphics and quality level: 0 Low, 1 Medium, 2 High")
    p.add_argument("--frames", type=int, default=60, help="frames timed")
    p.add_argument("--build-up", type=float, default=None,
                   help="seconds of game time before the timed frames (defence 14, delivery 3)")
    p.add_argument("--step", type=int, default=150, help="defence step: 33 x step zombies a wave")
    p.add_argument("--rounds", type=int, default=1, help="runs of each build, in turns")
    p.add_argument("--seed", type=int, default=12345)
    p.add_argument("--out", default="/tmp/window_bench", help="where the screenshots (and each run's log) go")
    p.add_argument("--assets-from", metavar="TREE", help="every build reads this tree's assets (or this assets folder)")
    p.add_argument("--arena-from", metavar="TREE",
                   help="every build reads the last build's assets with this tree's defence arena")
    p.add_argument("--compare", action="store_true",
                   help="how far each build's end screenshot lies from the last build's, over the whole and the bottom half")
    args = p.parse_args()
    if args.build_up is None:
        args.build_up = 14 if args.mode == "defence" else 3
    work = tempfile.mkdtemp(prefix="window_bench_assets_")
    assets = shared_assets(args, work)
    if assets:
        print(f"every build reads {assets}", flush=True)
    results = {g: [] for g in args.games}
    for r in range(args.rounds):
        for i, g in enumerate(args.games):
            fps, zombies = run_once(g, args, f"{args.mode}_L{args.level}_b{i}_r{r}", assets)
            results[g].append(fps)
            extra = f", {zombies} zombies" if zombies is not None else ""
            print(f"round {r + 1}, {g}: {fps:.2f} frames per second{extra}", flush=True)
    base = args.games[-1]
    base_fps = sum(results[base]) / len(results[base])
    for g in args.games:
        mean = sum(results[g]) / len(results[g])
        ratio = f", {mean / base_fps:.2f} x the last" if len(args.games) > 1 else ""
        print(f"{args.mode} at level {args.level}, {g}: {mean:.2f} frames per second{ratio}")
    shutil.rmtree(work, ignore_errors=True)
    if args.compare:
        last = len(args.games) - 1
        for i, g in enumerate(args.games[:-1]):
            for r in range(args.rounds):
                shot = lambda b: os.path.join(args.out, f"{args.mode}_L{args.level}_b{b}_r{r}_end.png")
                print(f"round {r + 1}, {g} against the last: {compare_pictures(shot(i), shot(last))}")


if __name__ == "__main__":
    main()
