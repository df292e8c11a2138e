#!/bin/bash
# Builds everything and runs every test: the native text-rule tests under the
# sanitizers, then the Windows programs' tests under Wine on a virtual display.
# Ends with CTest's summary and one "N passed, N failed" line.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${SK_BUILD_DIR:-$ROOT/build}"
JOBS="${SK_JOBS:-$(nproc)}"

"$ROOT/scripts/setup.sh" || exit 1

set -e
cmake -S "$ROOT" -B "$BUILD/native" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$BUILD/native" -j "$JOBS"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD/fuzz" -DSK_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$BUILD/fuzz" -j "$JOBS"
SK_WIN_BUILD="$BUILD/win"
. "$ROOT/scripts/wine-env.sh"
sk_configure_win
cmake --build "$BUILD/win" -j "$JOBS"
set +e
sk_start_private_wine

passed=0; failed=0
count() {  # reads CTest's "N tests failed out of M"
  local log="$1" line
  line="$(grep -E 'tests? failed out of [0-9]+' "$log" | tail -1)"
  if [ -n "$line" ]; then
    local f t
    f="$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/')"
    t="$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/')"
    passed=$((passed + t - f)); failed=$((failed + f))
  fi
}

echo "=== native tests (ASan, UBSan) ==="
(cd "$BUILD/native" && ctest --output-on-failure -j "$JOBS" ${SK_CTEST_ARGS:-}) | tee "$BUILD/native-ctest.log"
native_rc=${PIPESTATUS[0]}
count "$BUILD/native-ctest.log"

echo "=== fuzzing (libFuzzer, ASan, UBSan), bounded ==="
(cd "$BUILD/fuzz" && ctest --output-on-failure -j "$JOBS" -V ${SK_CTEST_ARGS:-}) > "$BUILD/fuzz-ctest.log" 2>&1
fuzz_rc=$?
grep -E '^[0-9]+: fuzz ' "$BUILD/fuzz-ctest.log" | sed -E 's/^[0-9]+: //'
grep -E 'tests? failed out of' "$BUILD/fuzz-ctest.log"
count "$BUILD/fuzz-ctest.log"

echo "=== Windows tests under Wine ==="
(cd "$BUILD/win" && ctest --output-on-failure --timeout 600 ${SK_CTEST_ARGS:-}) | tee "$BUILD/win-ctest.log"
win_rc=${PIPESTATUS[0]}
count "$BUILD/win-ctest.log"

echo "=== robustness figures ==="
grep -E '^[0-9]+: fuzz ' "$BUILD/fuzz-ctest.log" | sed -E 's/^[0-9]+: //' || true
grep -a -hE '^(dde storm|bridge ended)' "$BUILD/win/Testing/Temporary/LastTest.log" 2>/dev/null || true
echo "${passed} passed, ${failed} failed"
if [ "$native_rc" != 0 ] || [ "$fuzz_rc" != 0 ] || [ "$win_rc" != 0 ] || [ "$failed" != 0 ]; then exit 1; fi
exit 0
