#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh
vx_install_deps

BUILD=${VX_BUILD_DIR:-build/test}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVX_SANITIZE=ON -DVX_TESTS=ON
cmake --build "$BUILD" -j "$(nproc)"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# The tests that drive DOSBox or a real X window can miss their moment when
# the machine is very busy; a failed test gets up to two more tries.
set +e
ctest --test-dir "$BUILD" --output-on-failure -j "$(nproc)" --repeat until-pass:3 "$@" |
  tee "$BUILD/ctest.log"
status=${PIPESTATUS[0]}
set -e
summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$BUILD/ctest.log" | tail -1)
# Every fuzz target for a few seconds (VX_FUZZ_SECONDS, 0 skips); the
# committed fuzz inputs are replayed by ctest above.
if command -v clang++ >/dev/null && [ "${VX_FUZZ_SECONDS:-5}" != 0 ]; then
  VX_FUZZ_PARALLEL=1 ./fuzz.sh "${VX_FUZZ_SECONDS:-5}"
fi
if [ -n "$summary" ]; then
  total=${summary##* out of }
  failed=$(echo "$summary" | sed -E 's/.* ([0-9]+) tests failed.*/\1/')
  echo "tests: $((total - failed)) passed, $failed failed"
fi
exit "$status"
