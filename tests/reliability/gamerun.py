"""Helpers for the tests that run the real game as a process: start it with a
store and a script, make stores of every shape, read a store back."""
import argparse
import os
import shutil
import sqlite3
import subprocess
import tempfile

TABLE = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)"
INT, FLOAT, STRING = 0, 1, 2

# The lobby, then a run of area 1: the start shows the loading screen and enters play.
LOBBY_AND_RUN = """frames 2
click UI/Intro/Next
expect active UI/Lobby true
click UI/Lobby/StartButton
expect active Play true
expect active UI/Lobby false
wait 4
expect active Play true
"""


class Game:
    def __init__(self, courier, assets, work):
        self.courier = courier
        self.assets = assets
        self.work = work
        os.makedirs(work, exist_ok=True)

    def path(self, name):
        return os.path.join(self.work, name)

    def script(self, name, text):
        p = self.path(name)
        with open(p, "w") as f:
            f.write(text)
        return p

    def args(self, prefs, *extra, headless=True):
        a = [self.courier]
        if headless:
            a.append("--headless")
        return a + ["--assets", self.assets, "--prefs", prefs] + list(extra)

    def run(self, prefs, *extra, timeout=120, env=None):
        return subprocess.run(self.args(prefs, *extra), capture_output=True, text=True, timeout=timeout,
                              env=env)

    def start(self, prefs, *extra, headless=True, env=None, stdout=subprocess.PIPE):
        return subprocess.Popen(self.args(prefs, *extra, headless=headless), stdout=stdout,
                                stderr=subprocess.PIPE, text=True, env=env)


def arguments(*options):
    """COURIER ASSETS and the test's own options, each (name, keyword arguments of add_argument)."""
    p = argparse.ArgumentParser()
    p.add_argument("courier")
    p.add_argument("assets")
    for name, kw in options:
        p.add_argument(name, **kw)
    return p.parse_args()


def fresh_dir(name):
    d = os.path.join(tempfile.gettempdir(), f"courier-{name}-{os.getpid()}")
    shutil.rmtree(d, ignore_errors=True)
    os.makedirs(d)
    return d


def make_store(path, rows, raw_sql=""):
    """rows: (key, type, value) written as given, even when they do not fit."""
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute(TABLE)
    db.executemany("INSERT INTO prefs VALUES (?, ?, ?)", rows)
    if raw_sql:
        db.executescript(raw_sql)
    db.commit()
    db.close()


def read_store(path):
    """(integrity verdict, {key: value}) of a store file, opened as the game opens it: read-write,
    so that SQLite rolls back a save that was cut short (its hot journal)."""
    db = sqlite3.connect(path)
    try:
        verdict = db.execute("PRAGMA integrity_check").fetchone()[0]
        rows = {k: v for k, _, v in db.execute("SELECT key, type, value FROM prefs")}
    finally:
        db.close()
    return verdict, rows


class Failures:
    def __init__(self):
        self.items = []

    def check(self, ok, what):
        if not ok:
            self.items.append(what)
            print("FAILED:", what, flush=True)
        return ok

    def exit(self):
        if self.items:
            print(f"{len(self.items)} checks failed")
            raise SystemExit(1)
        print("all checks passed")
