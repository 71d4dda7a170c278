#!/usr/bin/env bash
# Shared set-up for ./scripts/play, ./scripts/test and fuzz/run.sh: installs the
# Debian packages that the chosen command needs (only the missing ones), then
# configures and builds the given CMake preset.
#
#   COURIER_JOBS=N   build (and test) with N jobs; default: every core
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# What each command needs, on top of what every build needs.
PACKAGES_BUILD=(
  g++ cmake ninja-build pkg-config
  nlohmann-json3-dev libfmt-dev libsqlite3-dev libbullet-dev
  libsdl2-dev libepoxy-dev libsdl2-ttf-dev libopenal-dev libstb-dev
  fonts-noto-cjk fonts-dejavu-core
)
PACKAGES_PLAY=(libgl1-mesa-dri)
PACKAGES_TEST=(libgtest-dev libgmock-dev xvfb xauth mesa-utils libgl1-mesa-dri python3)
PACKAGES_FUZZ=(clang-14 libclang-rt-14-dev python3)
PACKAGES_BENCH=(libbenchmark-dev python3)

if [ -n "${COURIER_JOBS:-}" ] && ! [[ "$COURIER_JOBS" =~ ^[1-9][0-9]*$ ]]; then
  echo "COURIER_JOBS must be a whole number of jobs, 1 or more, not '$COURIER_JOBS'" >&2
  exit 2
fi

# The number of build jobs: COURIER_JOBS, or every core.
build_jobs() {
  echo "${COURIER_JOBS:-$(nproc)}"
}

# The packages of these commands (play, test, fuzz, bench) that are not installed.
missing_packages() {
  local wanted=("${PACKAGES_BUILD[@]}") what p
  for what in "$@"; do
    case "$what" in
      play) wanted+=("${PACKAGES_PLAY[@]}") ;;
      test) wanted+=("${PACKAGES_TEST[@]}") ;;
      fuzz) wanted+=("${PACKAGES_FUZZ[@]}") ;;
      bench) wanted+=("${PACKAGES_BENCH[@]}") ;;
      *) echo "unknown set of packages: $what" >&2; exit 2 ;;
    esac
  done
  for p in $(printf '%s\n' "${wanted[@]}" | awk '!seen[$0]++'); do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      echo "$p"
    fi
  done
}

# install_packages play|test|fuzz|bench...
install_packages() {
  local missing
  missing=$(missing_packages "$@")
  [ -z "$missing" ] && return 0
  echo "Installing missing packages:" $missing
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then SUDO="sudo"; else
      echo "These packages are missing and there is no sudo to install them: $missing" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  # shellcheck disable=SC2086
  $SUDO apt-get install -y -qq --no-install-recommends $missing
}

# configure_and_build PRESET [cmake --build arguments...]
configure_and_build() {
  local preset="$1"
  shift
  local jobs
  jobs=$(build_jobs)
  cd "$ROOT"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs" "$@"
}

# As configure_and_build, with the output kept in build/PRESET-build.log and shown
# only when the build fails.
configure_and_build_quietly() {
  local preset="$1"
  local log="$ROOT/build/$preset-build.log"
  mkdir -p "$ROOT/build"
  if ! (configure_and_build "$@") >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "The build failed; its whole output is in $log" >&2
    exit 1
  fi
}
