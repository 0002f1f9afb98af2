#!/usr/bin/env bash
# The pace of real logging runs: how soon a run at the 5-minute interval logs its first fix
# with the simulated receiver (whose first fix comes 3 s after Start), and how many fixes a
# run at 1 s logs in PACE_SECONDS (600) with the simulated receiver and with gpsd fed by
# gpsfake at one epoch a second, the two long runs side by side. The table goes into DOC,
# when it is given, between its pace-bench markers. Usage: pace_bench.sh BUILD_DIR [DOC]
set -euo pipefail
build=${1:?usage: pace_bench.sh BUILD_DIR [DOC]}
doc=${2:-}
seconds=${PACE_SECONDS:-600}
here=$(cd "$(dirname "$0")" && pwd)
bench=$build/bench/fix-pace-bench

source "$here/bench_common.sh"
start_feed "$seconds"

first=$("$bench" sim 14 15 2>/dev/null)
"$bench" sim 0 "$seconds" >"$work/sim" 2>/dev/null &
simRun=$!
"$bench" "gpsd:127.0.0.1:$port" 0 "$seconds" >"$work/gpsd" 2>/dev/null &
gpsdRun=$!
wait "$simRun" "$gpsdRun"
sim=$(cat "$work/sim")
gpsd=$(cat "$work/gpsd")

table=$(
  echo "| A logging run | Interval | Real time | Fixes logged | First fix after Start | Longest step between fixes | Seconds without a fix, at 1 s |"
  echo "|---|---|---|---|---|---|---|"
  row() {  # row LABEL RESULT
    echo "| $1 | $(field "$2" interval-s) s | $(field "$2" seconds) s | $(field "$2" fixes) | $(field "$2" first-fix-s) s | $(field "$2" longest-step-s) s | $(field "$2" seconds-without-fix) |"
  }
  row "simulated receiver" "$first"
  row "simulated receiver" "$sim"
  row "gpsd, gpsfake at one epoch a second" "$gpsd"
  echo
  echo "Times from the log's stamps, to the second. $(nproc) cores, $(date -u +%Y-%m-%d)."
)
echo "$table"

write_table pace-bench "$table" "$doc"
