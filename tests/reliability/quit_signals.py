#!/usr/bin/env python3
"""SIGTERM and SIGINT end the game after its frame, with its closing save:
headless and (with --window, under a display) in the window, with a script
and without. Without a script the exit code is 0; a script stopped before its
end says so in one line and exits 4, so that its unchecked expectations never
count as passed.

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
expect pref QuitMarker 5
"""
STOPPED = 4


def wait_for(stream, needle, seconds=60):
    """Waits until a line holding needle is read from stream, and goes on reading it; returns
    the lines read, which fill in until the stream ends."""
    seen = threading.Event()
    lines = []

    def read():
        for line in stream:
            lines.append(line)
            if needle in line:
                seen.set()
        seen.set()

    threading.Thread(target=read, daemon=True).start()
    seen.wait(seconds)
    return lines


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
            # --verbose: the game's info lines on the terminal, where the run without a script shows it plays.
            extra = ["--fresh-prefs", "--verbose"] + (["--script", script] if scripted else ["--frames", "2000000000"])
            # The script's "prefs saved" line shows that frames run; the game's own log shows it without one.
            proc = game.start(prefs, *extra, headless=not o.window, env=env)
            err = wait_for(proc.stderr, "fog:", 0 if scripted else 60)
            if scripted:
                wait_for(proc.stdout, "prefs saved")
            time.sleep(0.3)
            started = time.monotonic()
            proc.send_signal(sig)
            try:
                code = proc.wait(20)
            except Exception:
                proc.kill()
                code = proc.wait()
            took = time.monotonic() - started
            f.check(code == (STOPPED if scripted else 0), f"{name}: exit {code}")
            time.sleep(0.2)  # the reader takes the last lines
            stopped = [line for line in err if "NOT FINISHED" in line]
            if scripted:
                f.check(len(stopped) == 1 and "quit.txt:4: NOT FINISHED" in stopped[0] and
                        "1 expectation unchecked" in stopped[0], f"{name}: {stopped}")
            else:
                f.check(not stopped, f"{name}: {stopped}")
            _, rows = read_store(prefs)
            f.check("Oil" in rows and "bgSound" in rows, f"{name}: the game's keys were not saved")
            if scripted:
                f.check(rows.get("QuitMarker") == 5, f"{name}: the closing save did not happen ({rows.get('QuitMarker')})")
            print(f"{name}: exit {code} {took:.2f} s after the signal", flush=True)
    f.exit()


if __name__ == "__main__":
    main()
