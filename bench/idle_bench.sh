#!/usr/bin/env bash
# What a waiting run costs: a run at the 5-minute interval, between its polls, with the
# simulated receiver, with gpsd fed by gpsfake at one epoch a second, and with a gpsd whose
# line never ends; each for IDLE_SECONDS (60) of real time. The table goes into DOC, when it
# is given, between its idle-bench markers. Usage: idle_bench.sh BUILD_DIR [DOC]
set -euo pipefail
build=${1:?usage: idle_bench.sh BUILD_DIR [DOC]}
doc=${2:-}
seconds=${IDLE_SECONDS:-60}
here=$(cd "$(dirname "$0")" && pwd)
bench=$build/bench/idle-run-bench

source "$here/bench_common.sh"
start_feed "$seconds"

sim=$("$bench" sim "$seconds")
gpsd=$("$bench" "gpsd:127.0.0.1:$port" "$seconds")
endless=$("$bench" endless-line "$seconds")
threads() { sed 's/.* threads //; s/=/ /g; s/ \([0-9.]*\)\( \|$\)/ \1, /g; s/, $//' <<<"$1"; }

table=$(
  echo "| A run at the 5-minute interval, between polls | Wake-ups per minute | By thread | Processor | Stop to the worker's end |"
  echo "|---|---|---|---|---|"
  row() {  # row LABEL RESULT
    echo "| $1 | $(field "$2" wakeups-per-minute) | $(threads "$2") | $(field "$2" cpu-percent)% of a core | $(field "$2" stop-ms) ms |"
  }
  row "simulated receiver" "$sim"
  row "gpsd, gpsfake at one epoch a second" "$gpsd"
  row "gpsd whose line never ends" "$endless"
  echo
  echo "Each for $seconds s of real time after the run has settled; wake-ups are the threads'" \
       "voluntary and involuntary context switches (\`/proc/PID/task/*/status\`), processor time" \
       "the scheduler's (\`schedstat\`). $(nproc) cores, $(date -u +%Y-%m-%d)."
)
echo "$table"

write_table idle-bench "$table" "$doc"
