#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UndefinedBehavior-
# Sanitizer) in build/fuzz and runs each for SECONDS (default 60).
#   ./fuzz.sh [SECONDS] [TARGET...]
# New inputs go to build/fuzz/corpus/<target>/ (seeded from fuzz/corpus/);
# a crashing input is left in build/fuzz/findings/<target>/. Keep it as a
# regression in fuzz/regressions/<target>/ once the fault is fixed. Exits
# non-zero when any target found a fault.
set -uo pipefail
cd "$(dirname "$0")"
SECONDS_EACH=${1:-60}
shift || true
BUILD=${VX_FUZZ_BUILD_DIR:-build/fuzz}
JOBS=${VX_FUZZ_JOBS:-$(nproc)}

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is needed (apt-get install clang)" >&2
  exit 1
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DVX_FUZZ=ON -DVX_TESTS=OFF >"$BUILD.configure.log" 2>&1 ||
  { cat "$BUILD.configure.log"; exit 1; }
cmake --build "$BUILD" -j "$JOBS" --target fuzz_all || exit 1

if [ $# -gt 0 ]; then
  TARGETS=("$@")
else
  TARGETS=(definition pcx rl4 config events drivemap dospath vxdef dialogs shelldata mutate differential)
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export VX_VIDEO=headless
unset VX_EVENTS VX_DRIVES
run_one() {
  local t=$1
  local corpus="$BUILD/corpus/$t" findings="$BUILD/findings/$t" log="$BUILD/$t.log"
  mkdir -p "$corpus" "$findings"
  "$BUILD/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 \
    -max_len=70000 -print_final_stats=1 -artifact_prefix="$findings/" \
    "$corpus" "fuzz/corpus/$t" >"$log" 2>&1
  echo $? >"$BUILD/$t.rc"
}

# VX_FUZZ_PARALLEL=1 runs all targets at once (one core each).
for t in "${TARGETS[@]}"; do
  echo "== fuzz_$t: ${SECONDS_EACH}s"
  if [ "${VX_FUZZ_PARALLEL:-0}" = 1 ]; then run_one "$t" & else run_one "$t"; fi
done
wait

failed=()
summary=()
for t in "${TARGETS[@]}"; do
  log="$BUILD/$t.log"
  rc=$(cat "$BUILD/$t.rc")
  execs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || true)
  if [ "$rc" -eq 0 ]; then
    summary+=("$t: ${execs:-?} executions in ${SECONDS_EACH}s, no finding")
  else
    summary+=("$t: ${execs:-?} executions, stopped at a finding (exit $rc)")
  fi
  if [ "$rc" -ne 0 ]; then
    failed+=("$t")
    grep -m1 -A20 'ERROR:\|==ERROR\|runtime error\|deadly signal\|timeout' "$log" | head -30
    ls "$BUILD/findings/$t"
  fi
done
printf '%s\n' "${summary[@]}"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]} (inputs in $BUILD/findings/)" >&2
  exit 1
fi
echo "fuzz.sh: no findings"
