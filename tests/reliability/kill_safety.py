#!/usr/bin/env python3
"""Kill safety of the preference store: the headless game runs a script that
saves a group of keys every frame, and is killed with SIGKILL at a random
moment. After each kill the store must open, pass PRAGMA integrity_check,
hold every value of its last completed save (the game prints a line once a
save is written) and never hold half of a save.

    kill_safety.py COURIER ASSETS [--kills N] [--seed S]
"""
import os
import random
import signal
import threading
import time

from gamerun import Failures, arguments, Game, fresh_dir, read_store

SLOTS = 8      # keys written in turn, one per save, besides the pair written every save
SAVES = 600    # saves per script; a run is killed long before its end
RUN = 100000   # value = run * RUN + save number


def script(run):
    lines = ["frames 1"]
    for i in range(1, SAVES + 1):
        v = run * RUN + i
        lines += [f"set pref KillA {v}", f"set pref KillB {v}", f"set pref KillName save-{v}",
                  f"set pref KillSlot{i % SLOTS} {v}", "save prefs", "frames 1"]
    return "\n".join(lines) + "\n"


def saved_line_numbers(text):
    """Script line of each 'save prefs' -> the save's number."""
    out, n = {}, 0
    for number, line in enumerate(text.splitlines(), 1):
        if line == "save prefs":
            n += 1
            out[number] = n
    return out


def check_store(f, prefs, run, reported):
    verdict, rows = read_store(prefs)
    f.check(verdict == "ok", f"run {run}: integrity_check says {verdict}")
    a, b = rows.get("KillA"), rows.get("KillB")
    if not f.check(a is not None and a == b and rows.get("KillName") == f"save-{a}",
                   f"run {run}: the pair is torn: KillA {a}, KillB {b}, KillName {rows.get('KillName')}"):
        return None
    last = a - run * RUN
    f.check(reported <= last <= reported + 1,
            f"run {run}: the store holds save {last}, the game had reported save {reported} as written")
    for i in range(max(1, last - SLOTS + 1), last + 1):
        f.check(rows.get(f"KillSlot{i % SLOTS}") == run * RUN + i,
                f"run {run}: save {i} is not all there (KillSlot{i % SLOTS} = {rows.get(f'KillSlot{i % SLOTS}')})")
    for key in ("Stage", "Oil", "totalMoney"):
        f.check(key in rows, f"run {run}: the game's key {key} is gone")
    return last


def main():
    o = arguments(("--kills", {"type": int, "default": 30}), ("--seed", {"type": int, "default": int(time.time())}))
    rng = random.Random(o.seed)
    print(f"seed {o.seed}, {o.kills} kills", flush=True)
    work = fresh_dir("kill")
    game = Game(o.courier, o.assets, work)
    prefs = game.path("prefs.db")
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    f = Failures()
    started = time.monotonic()
    total_saves = 0
    for run in range(1, o.kills + 1):
        text = script(run)
        saves = saved_line_numbers(text)
        path = game.script(f"kill-{run % 2}.txt", text)
        proc = game.start(prefs, "--script", path, env=env)
        reported = 0
        wanted = rng.randint(1, 80)
        enough = threading.Event()

        def read(proc=proc):
            nonlocal reported
            for line in proc.stdout:
                if line.endswith(": prefs saved\n"):
                    reported = saves[int(line.rsplit(":", 2)[-2])]
                    if reported >= wanted:
                        enough.set()
            enough.set()

        reader = threading.Thread(target=read, daemon=True)
        reader.start()
        enough.wait(60)
        time.sleep(rng.uniform(0, 0.012))  # somewhere inside a frame or a save
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        reader.join(5)
        proc.stderr.close()
        f.check(proc.returncode == -signal.SIGKILL, f"run {run}: the game ended on its own ({proc.returncode})")
        last = check_store(f, prefs, run, reported)
        total_saves += reported
        print(f"run {run}: killed after {reported} reported saves, the store holds save {last}", flush=True)
    print(f"{o.kills} kills, {total_saves} saves written, {time.monotonic() - started:.1f} s", flush=True)
    f.exit()


if __name__ == "__main__":
    main()
