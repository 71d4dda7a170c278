#!/usr/bin/env python3
"""SIGTERM and SIGINT end the game after its frame, with its closing save and
exit code 0: headless and (with --window, under a display) in the window,
with a script and without.

    quit_signals.py COURIER ASSETS [--window]
"""
import os
import signal
import threading
import time

from gamerun import Failures, arguments, Game, fresh_dir, read_store

# The marker is set after the last explicit save: only the closing save writes it.
SCRIPT = """frames 1
save prefs
set pref QuitMarker 5
frames 2000000000
"""


def wait_for(stream, needle, seconds=60):
    """Waits until a line holding needle is read from stream, and goes on reading it."""
    seen = threading.Event()

    def read():
        for line in stream:
            if needle in line:
                seen.set()
        seen.set()

    threading.Thread(target=read, daemon=True).start()
    seen.wait(seconds)


def main():
    o = arguments(("--window", {"action": "store_true"}))
    work = fresh_dir("quit-window" if o.window else "quit")
    game = Game(o.courier, o.assets, work)
    script = game.script("quit.txt", SCRIPT)
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0", ALSOFT_DRIVERS="null")
    f = Failures()
    for sig in (signal.SIGTERM, signal.SIGINT):
        for scripted in (True, False):
            name = f"{'window' if o.window else 'headless'} {'script' if scripted else 'play'} {sig.name}"
            prefs = game.path(f"{sig.name}-{scripted}.db")
            extra = ["--fresh-prefs"] + (["--script", script] if scripted else ["--frames", "2000000000"])
            # The script's "prefs saved" line shows that frames run; the game's own log shows it without one.
            proc = game.start(prefs, *extra, headless=not o.window, env=env)
            wait_for(proc.stdout, "prefs saved") if scripted else wait_for(proc.stderr, "fog:")
            time.sleep(0.3)
            started = time.monotonic()
            proc.send_signal(sig)
            try:
                code = proc.wait(20)
            except Exception:
                proc.kill()
                code = proc.wait()
            took = time.monotonic() - started
            f.check(code == 0, f"{name}: exit {code}")
            _, rows = read_store(prefs)
            f.check("Oil" in rows and "bgSound" in rows, f"{name}: the game's keys were not saved")
            if scripted:
                f.check(rows.get("QuitMarker") == 5, f"{name}: the closing save did not happen ({rows.get('QuitMarker')})")
            print(f"{name}: exit {code} {took:.2f} s after the signal", flush=True)
    f.exit()


if __name__ == "__main__":
    main()
