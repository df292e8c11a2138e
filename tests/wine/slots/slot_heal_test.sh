#!/bin/bash
# In the slot CTest gave this test: a Windows test passes, the slot's X
# server is ended, and the next Windows test in the slot passes too, on a
# new X server. Run by CTest (scripts/with-wine.sh, scripts/test.sh):
#   slot_heal_test.sh BUILD/win
set -uo pipefail
SK_WIN_BUILD="$(cd "$1" && pwd)"
. "$(dirname "$0")/../../../scripts/wine-env.sh"

slot="${CTEST_RESOURCE_GROUP_0_WINESLOT:-}"
slot="${slot#id:}"
slot="${slot%%,*}"
if [ -z "$slot" ]; then
  echo "no test slot given (run through scripts/with-wine.sh): skipped"
  exit 77
fi
dir="$SK_SLOTS_DIR/$slot"
test_program="$SK_WIN_BUILD/bin/test_support_smoke.exe"
# A case that opens the viewer's window, so that it needs the display.
filter=--gtest_filter=TestSupport.StartsTalksReadsAndStopsTheViewer

fail() { echo "FAILED: $*"; exit 1; }

"$SK_WIN_BUILD/wine-run.sh" "$test_program" "$filter" > "$dir/heal-first.log" 2>&1 ||
  { cat "$dir/heal-first.log"; fail "the first test failed on a healthy slot"; }

old_pid="$(cat "$dir/xvfb.pid")"
old_display="$(cat "$dir/display")"
sk_pid_alive "$dir/xvfb.pid" Xvfb || fail "slot $slot has no X server to end"
kill "$old_pid"
for _ in $(seq 1 200); do
  sk_pid_alive "$dir/xvfb.pid" Xvfb || break
  sleep 0.05
done
sk_pid_alive "$dir/xvfb.pid" Xvfb && fail "the X server $old_pid did not end"
echo "slot $slot: X server $old_pid on $old_display ended between two tests"

rm -f "$dir/reset.log"
# Bounded, so that a restart that never comes back is reported with its
# steps rather than cut off by CTest's limit.
timeout -k 10 200 "$SK_WIN_BUILD/wine-run.sh" "$test_program" "$filter" > "$dir/heal-second.log" 2>&1
rc=$?
cat "$dir/heal-second.log"
echo "--- the slot's restart:"
cat "$dir/reset.log" 2>/dev/null
[ "$rc" = 0 ] || fail "the test after the X server's end failed ($rc)"
grep -q "restarting them" "$dir/heal-second.log" || fail "the launcher did not notice the dead X server"
grep -q "left running" "$dir/heal-second.log" && fail "the restart left a program behind in the slot"
sk_pid_alive "$dir/xvfb.pid" Xvfb || fail "no X server runs in the slot after the test"
[ "$(cat "$dir/xvfb.pid")" != "$old_pid" ] || fail "the slot still names the old X server"
echo "slot $slot: the next test passed on a new X server ($(cat "$dir/display"), pid $(cat "$dir/xvfb.pid"))"
