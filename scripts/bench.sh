#!/bin/bash
# Builds everything and runs every benchmark in one run on this machine,
# printing each one's figures and, last, a summary of the main ones:
#   rebuild end to end (bridge + viewer) beside the bare DDE poke floor for
#   100, 1,000 and 10,000 headings; the viewer's memory with 50 files of
#   2,000 headings; jump and current-heading selection on 10,000 headings;
#   the heading scan of 50 MB beside grep -c; the rebuild by what the tree
#   shows beside the same rebuild collapsed; "/jm" and "/rj" on a
#   20,000-line manuscript beside "/rj /nj", and "/rj /nj" of 10,000
#   headings beside a bare client's one short DDE conversation, and of a
#   1,000-line manuscript beside that conversation plus one text read; plus the
#   tree, link and TeraPad-access benchmarks; the heading rules' scan of
#   50 MB beside the marker scan, and "/rj /nj" of a novel without markers
#   beside the same novel marked; moving the first chapter of a
#   300,000-character novel to the end beside "/rj /nj" of it.
set -uo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${SK_BUILD_DIR:-$ROOT/build}"
JOBS="${SK_JOBS:-$(nproc)}"

"$ROOT/scripts/setup.sh" || exit 1
set -e
# Same configuration as the tests' native build, so neither rebuilds the
# other's objects; the scan benchmark builds itself optimised.
cmake -S "$ROOT" -B "$BUILD/native" -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$BUILD/native" -j "$JOBS" --target bench_scan bench_section_lengths bench_rules
SK_WIN_BUILD="$BUILD/win"
. "$ROOT/scripts/wine-env.sh"
sk_configure_win
cmake --build "$BUILD/win" -j "$JOBS"
set +e
sk_start_private_wine
BIN="$BUILD/win/bin"
LOG="$BUILD/bench.log"
: > "$LOG"

run() {  # run TITLE COMMAND...: prints and keeps the output
  echo "=== $1 ===" | tee -a "$LOG"
  shift
  (cd "$BIN" && "$@") 2>&1 | tr -d '\r' | tee -a "$LOG"
}

for n in 100 1000 10000; do
  rounds=3; [ "$n" = 10000 ] && rounds=1
  run "rebuild end to end, $n headings" wine e2e_bench.exe "$rounds" "$n"
done
run "what a writer waits for: manuscript, 10,000 headings, TeraPad 0.72" wine speed_bench.exe 5
run "a short manuscript beside a bare conversation and one text read" wine small_run_bench.exe 9
run "viewer memory; jump and current-heading selection" wine suite_bench.exe 50 2000
run "heading scan, 50 MB" "$BUILD/native/bench/native/bench_scan" 50
run "section lengths, 50 MB" "$BUILD/native/bench/native/bench_section_lengths" 50
run "heading rules scan, 50 MB" "$BUILD/native/bench/native/bench_rules" 50
run "heading rules: novel without markers beside the marked one" wine rules_bench.exe 5
run "tree insertion and actions" wine tree_bench.exe
run "rebuild beside the bare tree-view control" wine rebuild_bench.exe 100000
run "writer's tools, 10,000 headings" wine tools_bench.exe 10000
run "outline transfer beside a trivial DDE server" wine link_bench.exe 3 10000
run "TeraPad access, 4 MB" wine bench_bridge_terapad.exe
run "live bridge, 4 MB" wine live_bench.exe 30 10
run "section move, 300,000-character novel" wine move_bench.exe 5

echo
echo "=== summary ==="
grep -a -E '^rebuild of|^ *[0-9]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9.]+ +[0-9.]+$|^memory per heading|^a file of|^  the bare control|^a rebuild of|^median:|^program start|^viewer memory|^current-heading|^  parts|^jump to|^heading scan|^[0-9]+ MB: marker scan|^[0-9]+ MB: bare walk|^rules median|^section lengths|^tools on|^ratio of the cost|^worst rebuild by what|^SearchUp|^the same search|^GetText|^in bulk|^manuscript median|^median of [0-9]+ rounds, 1000 lines|^10,000 headings median|^TeraPad 0.72|^live bridge idle|^edit to new outline|^move first chapter|^floor: "/rj|^ratio [0-9]' "$LOG"
