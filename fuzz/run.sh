#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz": clang 14, AddressSanitizer, UBSan,
# libFuzzer) and runs each on seeds from the real game files.
#   fuzz/run.sh                 about 20 s per target (the CI run)
#   fuzz/run.sh --time 600      600 s per target
#   fuzz/run.sh --runs 1000000  one million inputs per target
#   fuzz/run.sh ... FuzzScene   only the named targets
# New inputs that reach new code are kept in build/fuzz/corpus/<target>;
# a crash, hang, leak or sanitizer report stops the run with its input saved
# as build/fuzz/crash-*/timeout-*/leak-*, and the script fails.
# Installs the packages it needs when they are missing; COURIER_JOBS=N (or
# FUZZ_BUILD_JOBS=N) sets the number of build jobs.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/setup.sh"
limit=(-max_total_time=20)
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --time) limit=(-max_total_time="$2"); shift 2 ;;
    --runs) limit=(-runs="$2"); shift 2 ;;
    *) targets+=("$1"); shift ;;
  esac
done
[ ${#targets[@]} -eq 0 ] && targets=(FuzzScene FuzzScript FuzzPrefs FuzzAvatar)

install_packages fuzz
COURIER_JOBS="${FUZZ_BUILD_JOBS:-${COURIER_JOBS:-}}" configure_and_build fuzz
cd "$ROOT"
python3 fuzz/make_seeds.py build/fuzz/seeds >/dev/null

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
for target in "${targets[@]}"; do
  case "$target" in
    FuzzScene) seeds=scene ;;
    FuzzScript) seeds=script ;;
    FuzzPrefs) seeds=prefs ;;
    FuzzAvatar) seeds=avatar ;;
    *) echo "unknown fuzz target $target" >&2; exit 2 ;;
  esac
  corpus="build/fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target"
  log="build/fuzz/$target.log"
  status=0
  build/fuzz/fuzz/"$target" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix=build/fuzz/"$target"- "$corpus" "build/fuzz/seeds/$seeds" >"$log" 2>&1 || status=$?
  grep -v -E '^#[0-9]+[[:space:]]+(NEW|REDUCE|pulse)|^[[:space:]]+NEW_FUNC|^INFO: ' "$log" | tail -40
  if [ "$status" -ne 0 ]; then
    echo "$target found a fault (exit $status); its input is in build/fuzz/, the whole log in $log" >&2
    exit 1
  fi
done
