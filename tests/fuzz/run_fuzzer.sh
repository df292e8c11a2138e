#!/bin/bash
# run_fuzzer.sh FUZZER SEEDS WORKDIR SECONDS: runs one fuzzer for a bounded
# time from its seeds (new inputs go to WORKDIR, never into the repository)
# and prints one line with its runs and crashes. Fails when it crashed.
set -u
fuzzer="$1"; seeds="$2"; work="$3"; seconds="$4"
name="$(basename "$fuzzer")"
rm -rf "$work/crashes"
mkdir -p "$work/corpus" "$work/crashes"
log="$work/log.txt"
"$fuzzer" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1 \
  -artifact_prefix="$work/crashes/" "$work/corpus" "$seeds" >"$log" 2>&1
rc=$?
runs="$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1)"
crashes="$(find "$work/crashes" -type f | wc -l)"
echo "fuzz $name: ${runs:-0} runs, $crashes crashes in ${seconds}s"
if [ "$rc" != 0 ] || [ "$crashes" != 0 ]; then
  tail -40 "$log"
  exit 1
fi
