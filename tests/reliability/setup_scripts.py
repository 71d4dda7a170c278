#!/usr/bin/env python3
"""The set-up scripts on a fresh machine, with stand-ins for apt, dpkg, sudo and
cmake: ./scripts/play --help needs no build when the game is built and builds
quietly when it is not; a build takes COURIER_JOBS jobs; each command installs
only what it needs (play, test, fuzz/run.sh); a failed build shows its output.

    setup_scripts.py
"""
import os
import shutil
import stat
import subprocess

from gamerun import Failures, fresh_dir

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# Records its arguments in $RECORD; "cmake --build" prints a build's progress, makes the game
# (a stand-in that prints the usage line) and fails when $FAIL_BUILD is set.
CMAKE = r'''#!/usr/bin/env bash
echo "cmake $*" >> "$RECORD"
if [ "$1" = "--build" ]; then
  for i in $(seq 1 131); do echo "[$i/131] Building CXX object engine/part$i.cpp.o"; done
  if [ -n "${FAIL_BUILD:-}" ]; then echo "engine/part7.cpp:3: error: boom"; exit 1; fi
  mkdir -p build/play
  printf '#!/bin/sh\necho "usage: courier [--help]"\n' > build/play/courier
  chmod +x build/play/courier
fi
'''
TOOLS = {
    "cmake": CMAKE,
    "dpkg-query": "#!/bin/sh\nexit 1\n",  # nothing is installed
    "apt-get": '#!/bin/sh\necho "apt-get $*" >> "$RECORD"\n',
    "sudo": '#!/bin/sh\nexec "$@"\n',
    "python3": '#!/bin/sh\necho "python3 $*" >> "$RECORD"\nexit 1\n',
}


def machine(name):
    """A copy of the scripts in a folder of its own, and a PATH with the stand-ins first."""
    root = fresh_dir(f"setup-{name}")
    for part in ("scripts", "fuzz"):
        shutil.copytree(os.path.join(ROOT, part), os.path.join(root, part))
    tools = os.path.join(root, "tools-bin")
    os.makedirs(tools)
    for tool, text in TOOLS.items():
        path = os.path.join(tools, tool)
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, os.stat(path).st_mode | stat.S_IEXEC)
    record = os.path.join(root, "record.txt")
    open(record, "w").close()
    env = dict(os.environ, PATH=tools + os.pathsep + os.environ["PATH"], RECORD=record)
    env.pop("COURIER_JOBS", None)
    return root, env, record


def run(root, env, *command, **extra):
    return subprocess.run([os.path.join(root, command[0])] + list(command[1:]), capture_output=True, text=True,
                          timeout=60, env=dict(env, **extra), cwd=root)


def installed(record):
    lines = [line for line in open(record).read().splitlines() if line.startswith("apt-get install")]
    return set(lines[0].split()[5:]) if lines else set()


def main():
    f = Failures()

    root, env, record = machine("help")
    r = run(root, env, "scripts/play", "--help", COURIER_JOBS="3")
    lines = (r.stdout + r.stderr).splitlines()
    f.check(r.returncode == 0, f"play --help before the build: exit {r.returncode}: {r.stderr}")
    f.check("Building CXX object" not in r.stdout + r.stderr, f"play --help shows the build: {lines[:5]}")
    f.check(sum(1 for line in lines if "usage: courier" in line) == 1 and len(lines) <= 4,
            f"play --help before the build prints {len(lines)} lines: {lines}")
    f.check("cmake --build --preset play -j 3" in open(record).read(), f"COURIER_JOBS=3: {open(record).read()}")
    play = installed(record)
    f.check("libsdl2-dev" in play and "fonts-noto-cjk" in play, f"play installs {sorted(play)}")
    f.check(not play & {"clang-14", "libclang-rt-14-dev", "libgtest-dev", "libgmock-dev", "libbenchmark-dev", "xvfb"},
            f"play installs test or fuzz tools: {sorted(play)}")
    print(f"play --help before the build: {len(lines)} lines: {lines}")

    # Built: the usage at once, without a build.
    open(record, "w").close()
    r = run(root, env, "scripts/play", "--help")
    f.check(r.stdout.strip() == "usage: courier [--help]" and r.stderr == "", f"play --help when built: {r}")
    f.check(open(record).read() == "", f"play --help when built ran: {open(record).read()}")

    r = run(root, env, "scripts/play", "--headless", COURIER_JOBS="two")
    f.check(r.returncode == 2 and "COURIER_JOBS must be a whole number" in r.stderr, f"COURIER_JOBS=two: {r}")

    root, env, record = machine("fail")
    r = run(root, env, "scripts/play", FAIL_BUILD="1")
    f.check(r.returncode == 1 and "error: boom" in r.stderr and "The build failed" in r.stderr,
            f"a failed build: exit {r.returncode}: {r.stderr[-400:]}")

    root, env, record = machine("test")
    run(root, env, "scripts/test", COURIER_JOBS="2")
    tests = installed(record)
    f.check({"libgtest-dev", "libgmock-dev", "xvfb", "python3"} <= tests, f"test installs {sorted(tests)}")
    f.check(not tests & {"clang-14", "libclang-rt-14-dev", "libbenchmark-dev"}, f"test installs {sorted(tests)}")
    f.check("cmake --build --preset test -j 2" in open(record).read(), f"test jobs: {open(record).read()}")

    root, env, record = machine("fuzz")
    run(root, env, "fuzz/run.sh", "FuzzScript", COURIER_JOBS="2")
    fuzz = installed(record)
    f.check({"clang-14", "libclang-rt-14-dev", "g++", "cmake"} <= fuzz, f"fuzz/run.sh installs {sorted(fuzz)}")
    f.check(not fuzz & {"libgtest-dev", "xvfb"}, f"fuzz/run.sh installs {sorted(fuzz)}")
    f.check("cmake --build --preset fuzz -j 2" in open(record).read(), f"fuzz jobs: {open(record).read()}")
    f.exit()


if __name__ == "__main__":
    main()
