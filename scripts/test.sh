#!/bin/bash
# Builds everything and runs every test: the native text-rule tests under the
# sanitizers, then the Windows programs' tests under Wine, side by side in
# test slots (own prefix, display and bin/ each; SK_TEST_SLOTS of them,
# default four per core up to 12). Ends with CTest's summary, the Windows
# tests' wall time beside the sum of their single times, and one
# "N passed, N failed" line.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${SK_BUILD_DIR:-$ROOT/build}"
JOBS="${SK_JOBS:-$(nproc)}"
started=$SECONDS

"$ROOT/scripts/setup.sh" || exit 1

SK_WIN_BUILD="$BUILD/win"
. "$ROOT/scripts/wine-env.sh"
slots="$(sk_slot_count)" || exit 1

# A new Wine prefix takes wineboot about 30 s: it is made while the programs
# build.
mkdir -p "$BUILD/win"
sk_make_prefix > "$BUILD/wineboot.log" 2>&1 &
prefix_job=$!

set -e
cmake -S "$ROOT" -B "$BUILD/native" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$BUILD/native" -j "$JOBS"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD/fuzz" -DSK_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$BUILD/fuzz" -j "$JOBS"
sk_configure_win
cmake --build "$BUILD/win" -j "$JOBS"
set +e
wait "$prefix_job"
built=$SECONDS

# The slots are made, and the test programs list their cases, while the
# native tests and the fuzzers run.
sk_start_private_wine
SK_SLOTS_STARTED=1
(
  sk_start_slots "$slots" || exit 1
  sk_list_tests "$slots"
) > "$BUILD/slots.log" 2>&1 &
slots_job=$!
# Slots still being made when the script ends are stopped once they are up.
trap 'wait "$slots_job" 2>/dev/null; sk_stop_all' EXIT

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

echo "=== Windows tests under Wine ($slots slots) ==="
if ! wait "$slots_job"; then
  cat "$BUILD/slots.log"
  exit 1
fi
load_before="$(cut -d' ' -f1 /proc/loadavg)"
mapfile -t slot_options < <(sk_slot_ctest_options)
(cd "$BUILD/win" &&
   ctest --output-on-failure --timeout 600 -j "$slots" "${slot_options[@]}" ${SK_CTEST_ARGS:-}) |
  tee "$BUILD/win-ctest.log"
win_rc=${PIPESTATUS[0]}
load_after="$(cut -d' ' -f1 /proc/loadavg)"
count "$BUILD/win-ctest.log"

echo "=== robustness figures ==="
grep -E '^[0-9]+: fuzz ' "$BUILD/fuzz-ctest.log" | sed -E 's/^[0-9]+: //' || true
grep -a -hE '^(dde storm|bridge ended)' "$BUILD/win/Testing/Temporary/LastTest.log" 2>/dev/null || true

echo "=== time ==="
# Not a test: the gain of the slots is the sum of the single tests' times
# over the wall time of them all.
wall="$(sed -nE 's/^Total Test time \(real\) = *([0-9.]+) sec.*/\1/p' "$BUILD/win-ctest.log" | tail -1)"
sum="$(sed -nE 's/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: .* ([0-9.]+) sec$/\1/p' "$BUILD/win-ctest.log" |
       awk '{ s += $1 } END { printf "%.1f", s }')"
if [ -n "$wall" ] && [ -n "$sum" ]; then
  awk -v w="$wall" -v s="$sum" -v n="$slots" -v c="$(nproc)" -v l1="$load_before" -v l2="$load_after" 'BEGIN {
    printf "Windows tests: wall %.1f s, sum of single times %.1f s, ratio %.2f (%d slots, %d cores, load average %s before, %s after)\n",
           w, s, (w > 0 ? s / w : 0), n, c, l1, l2 }'
fi
echo "test command: $((SECONDS - started)) s (building $((built - started)) s, tests $((SECONDS - built)) s)"
echo "${passed} passed, ${failed} failed"
if [ "$native_rc" != 0 ] || [ "$fuzz_rc" != 0 ] || [ "$win_rc" != 0 ] || [ "$failed" != 0 ]; then exit 1; fi
exit 0
