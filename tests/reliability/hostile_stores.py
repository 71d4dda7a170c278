#!/usr/bin/env python3
"""The hostile-store table: the real game starts on a prepared store (values out
of range or of the wrong type in every game key, an empty file, garbage, a
truncated file, a folder, a file another program holds locked), goes from the
lobby into a run, and keeps every valid value.

    hostile_stores.py COURIER ASSETS
"""
import os
import shutil
import sqlite3
import threading
import time

from gamerun import FLOAT, INT, LOBBY_AND_RUN, STRING, Failures, Game, arguments, fresh_dir, make_store, read_store

# Every key the game keeps (families by one member), with its type.
GAME_KEYS = {
    "Step": INT, "Stage": INT, "Level": INT, "racingStep": INT, "racingStage": INT, "racingLevel": INT,
    "defenceStep": INT, "defenceStage": INT, "isNormalAllClear": INT, "isRacingAllClear": INT,
    "isRearViewCamera": INT, "Oil": INT, "totalMoney": INT, "bgSound": INT, "efSound": INT, "lang": STRING,
    "GraphicsSetting": INT, "QualityLevel": INT, "cameraDistance_0": FLOAT, "cameraHeight_0": FLOAT,
    "cameraRotationAngleX_0": FLOAT, "Car0_SpeedLevel": INT, "Car1_BrakeLevel": INT, "CarPurchased_0": INT,
    "CarPurchased_1": INT, "SelectedAvatar": INT, "SelectedAvatar_0": INT, "buffSpeed": FLOAT,
    "buffBoost": FLOAT, "buffEngine": FLOAT, "buffBrake": FLOAT, "buffSteering": FLOAT, "CurrentBonusDay": INT,
    "BonusClaimed0": INT, "LastClaimDate": STRING, "AdRewardClaimedDate": STRING, "stage1_level0_step1": INT,
    "rewardClaimed_1_0_1": INT, "ZombieDifficultyLevel": INT,
}

# Values out of every range the game gives its keys. (The progress keys at the ends of the int range,
# 2147483647 in "Stage" for one, overflow the game's own sums: the game's range checks, not the store's.)
OUT_OF_RANGE = {INT: [-5, 99, 100000, -1], FLOAT: [-1e30, float("inf"), -7.5], STRING: ["", "\x00",
                "zz-invalid-" * 50, "2026-13-45"]}

# Rows that do not fit their type, or a type the game does not read the key as.
WRONG_TYPED = [
    (INT, "text"), (INT, 9999999999), (INT, 2.5), (INT, b"\x00\x01"), (FLOAT, "fast"), (FLOAT, b"\x02"),
    (STRING, 12), (STRING, b"\xff"), (7, 1), (STRING, "3"), (FLOAT, 3), (INT, None),
]

# The run goes on to the pre-run panel's start: the car takes its stats (and drives off).
LOBBY_AND_DRIVE = LOBBY_AND_RUN + """click Play/HUD/NextPanel/Body/Start
expect active Play/Cars/Car0 true
expect log "Buff Values - Speed:0, Boost:0, Engine:0, Brake:0, Steering:0"
press Play/HUD/DrivingControls/Forward
wait 1
release Play/HUD/DrivingControls/Forward
"""

# Valid values that the lobby and the start of a run leave alone: they must all survive.
VALID = [("CarPurchased_2", INT, 1), ("Car0_BoosterLevel", INT, 4), ("cameraDistance_1", FLOAT, 7.25),
         ("AdRewardClaimedDate", STRING, "2026. 12. 1. 오전 12:00:00"), ("stage2_level3_step1", INT, 4321),
         ("rewardClaimed_2_3_1", INT, 1), ("SelectedAvatar_3", INT, 1), ("buffBrake", FLOAT, 0.5)]


def out_of_range_rows():
    rows = []
    for n, (key, kind) in enumerate(GAME_KEYS.items()):
        choices = OUT_OF_RANGE[kind]
        rows.append((key, kind, choices[n % len(choices)]))
    return rows


def wrong_typed_rows():
    rows = []
    for n, key in enumerate(GAME_KEYS):
        kind, value = WRONG_TYPED[n % len(WRONG_TYPED)]
        rows.append((key, kind, value))
    return rows


def valid_rows():
    return [r for r in VALID if r[0] not in GAME_KEYS]


def good_store_bytes(work):
    p = os.path.join(work, "good.db")
    make_store(p, [(k, t, v) for k, t, v in VALID] + [("Stage", INT, 2), ("Oil", INT, 9)])
    data = open(p, "rb").read()
    os.remove(p)
    return data


class Finished:
    def __init__(self, returncode, stdout, stderr):
        self.returncode, self.stdout, self.stderr = returncode, stdout, stderr


def run_game(game, prefs, on_line=None, script=LOBBY_AND_RUN):
    """Runs the lobby-and-run script; on_line sees each log line as the game writes it."""
    started = time.monotonic()
    name = "lobby_run.txt" if script == LOBBY_AND_RUN else "drive_run.txt"
    # --verbose: the info lines too ("is free again"), as the game writes them.
    proc = game.start(prefs, "--verbose", "--script", game.script(name, script),
                      env=dict(os.environ, ASAN_OPTIONS="detect_leaks=1"))
    out = []
    reader = threading.Thread(target=lambda: out.append(proc.stdout.read()), daemon=True)
    reader.start()
    err = []
    for line in proc.stderr:
        err.append(line)
        if on_line:
            on_line(line)
    proc.wait(120)
    reader.join(10)
    return Finished(proc.returncode, "".join(out), "".join(err)), time.monotonic() - started


def main():
    o = arguments()
    work = fresh_dir("hostile")
    game = Game(o.courier, o.assets, work)
    f = Failures()
    good = good_store_bytes(work)

    def case(name, prepare, expect_moved=False, lock=False, write_lock_for=0.0, script=LOBBY_AND_RUN):
        """write_lock_for: another program writes, and commits that long after the game met its lock."""
        d = os.path.join(work, name)
        os.makedirs(d)
        prefs = os.path.join(d, "prefs.db")
        prepare(prefs)
        before = open(prefs, "rb").read() if os.path.isfile(prefs) else None
        holder = None
        if lock:
            holder = sqlite3.connect(prefs, isolation_level=None)
            holder.execute("BEGIN EXCLUSIVE")
        if write_lock_for:
            # Another program writing: the game reads, its saves meet the lock until it lets go.
            holder = sqlite3.connect(prefs, isolation_level=None, check_same_thread=False)
            holder.execute("BEGIN IMMEDIATE")
            holder.execute("INSERT INTO prefs VALUES ('theirs', 0, 1)")
        release = threading.Timer(write_lock_for, lambda: holder.execute("COMMIT"))

        def on_line(line):
            if write_lock_for and "is locked by another program" in line and not release.ident:
                release.start()

        r, took = run_game(game, prefs, on_line, script)
        if release.ident:
            release.join()
        elif write_lock_for:
            holder.execute("COMMIT")  # the game never met the lock: the checks below say so
        if holder and write_lock_for:
            holder.close()
            _, rows = read_store(prefs)
            f.check(rows.get("theirs") == 1, f"{name}: the other program's row is gone")
            # The keys the game creates at its start, saved at once: they land once the lock is gone.
            f.check(rows.get("Step") == 1 and rows.get("Level") == 0, f"{name}: the game's new keys were not saved")
            print(f"{name}: saved again on a later frame: {'is free again' in r.stderr}")
            f.check("is locked by another program" in r.stderr, f"{name}: no warning about the lock")
        elif holder:
            holder.execute("ROLLBACK")
            holder.close()
        tail = (r.stdout + r.stderr)[-1500:]
        f.check(r.returncode == 0, f"{name}: the game did not reach the lobby and a run (exit {r.returncode}):\n{tail}")
        moved = os.path.exists(prefs + ".corrupt")
        f.check(moved == expect_moved, f"{name}: moved aside: {moved}, expected {expect_moved}")
        if expect_moved:
            f.check(open(prefs + ".corrupt", "rb").read() == before, f"{name}: the file moved aside changed")
        if lock:
            f.check(open(prefs, "rb").read() == before, f"{name}: the locked file was changed")
            f.check("is locked by another program" in r.stderr, f"{name}: no warning about the lock")
        else:
            verdict, rows = read_store(prefs)
            f.check(verdict == "ok", f"{name}: the store after the run: {verdict}")
            for key in ("Stage", "Oil", "totalMoney"):
                f.check(key in rows, f"{name}: the game's key {key} was not saved")
        warnings = r.stderr.count("does not hold a value of its type")
        print(f"{name}: exit {r.returncode}, {took:.1f} s, moved aside: {moved}, rows skipped: {warnings}",
              flush=True)
        return prefs, r

    def keeps_valid(name, prefs):
        _, rows = read_store(prefs)
        for key, _, value in valid_rows():
            f.check(rows.get(key) == value, f"{name}: the valid key {key} holds {rows.get(key)!r}, not {value!r}")

    prefs, _ = case("out-of-range", lambda p: make_store(p, out_of_range_rows() + valid_rows()))
    keeps_valid("out-of-range", prefs)
    prefs, r = case("wrong-typed", lambda p: make_store(p, wrong_typed_rows() + valid_rows()))
    keeps_valid("wrong-typed", prefs)
    unfit = sum(1 for _, kind, v in wrong_typed_rows()
                if not (kind == INT and isinstance(v, int) and -2**31 <= v < 2**31)
                and not (kind == FLOAT and isinstance(v, (int, float)) and not isinstance(v, bool))
                and not (kind == STRING and isinstance(v, str)))
    f.check(r.stderr.count("does not hold a value of its type") == unfit,
            f"wrong-typed: {r.stderr.count('does not hold a value of its type')} rows skipped, expected {unfit}")
    # Values that each once broke play (a car that cannot move, a camera nowhere, a mark the wrong way
    # round, a stage the popup shows as 0): the game says which key it did not take, and stores the
    # progress keys right.
    breaking = [("buffSpeed", FLOAT, float("inf")), ("buffEngine", FLOAT, -1e30),
                ("cameraDistance_0", FLOAT, float("-inf")), ("isRearViewCamera", INT, 7),
                ("defenceStage", STRING, "3"), ("ZombieDifficultyLevel", INT, 2**31 - 1)]
    prefs, r = case("play-breaking", lambda p: make_store(p, breaking + valid_rows()), script=LOBBY_AND_DRIVE)
    keeps_valid("play-breaking", prefs)
    _, rows = read_store(prefs)
    for key, value in (("isRearViewCamera", 0), ("defenceStage", 1)):
        f.check(rows.get(key) == value, f"play-breaking: {key} holds {rows.get(key)!r}, not {value!r}")
    for key in ("buffSpeed", "buffEngine", "cameraDistance_0", "isRearViewCamera", "defenceStage"):
        f.check(f'saved "{key}"' in r.stderr, f"play-breaking: no warning names {key}")
    case("empty file", lambda p: open(p, "wb").close())
    case("garbage", lambda p: open(p, "wb").write(os.urandom(3000) + b"not a store" * 100), expect_moved=True)
    case("truncated", lambda p: open(p, "wb").write(good[: len(good) // 2 + 100]), expect_moved=True)
    case("locked", lambda p: open(p, "wb").write(good), lock=True)
    prefs, _ = case("write-locked", lambda p: open(p, "wb").write(good), write_lock_for=0.3)
    keeps_valid("write-locked", prefs)

    # A folder: one clear line and a non-zero exit; nothing moved or renamed.
    folder = os.path.join(work, "folder", "prefs.db")
    os.makedirs(os.path.join(folder, "inside"))
    r, _ = run_game(game, folder)
    lines = r.stderr.strip().splitlines()
    f.check(r.returncode != 0, f"folder: exit {r.returncode}")
    f.check(len(lines) == 1 and "it is a folder" in lines[0], f"folder: the error is {lines}")
    f.check(sorted(os.listdir(os.path.dirname(folder))) == ["prefs.db"] and os.path.isdir(folder + "/inside"),
            f"folder: its neighbourhood changed: {os.listdir(os.path.dirname(folder))}")
    print(f"folder: exit {r.returncode}: {lines[0] if lines else ''}")
    f.exit()
    shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
