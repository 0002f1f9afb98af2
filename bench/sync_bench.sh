#!/usr/bin/env bash
# What a logging run writes to the storage per fix: an hour of polls at 1 s, 5 s and 10 s, on
# virtual time, the log on the bench's disk (bench-data). The table goes into DOC, when it is
# given, between its sync-bench markers. Usage: sync_bench.sh BUILD_DIR [DOC]
set -euo pipefail
build=${1:?usage: sync_bench.sh BUILD_DIR [DOC]}
doc=${2:-}
data=$build/bench-data
mkdir -p "$data/sync-config"

source "$(dirname "$0")/bench_common.sh"
table=$(
  echo "| A logging run, an hour of fixes | Fixes | Syncs | Storage writes per fix | Bytes written per fix |"
  echo "|---|---|---|---|---|"
  for seconds in 1 5 10; do
    # The settings that the run's choices write go to a folder of the bench's own.
    result=$(XDG_CONFIG_HOME=$data/sync-config "$build/bench/log-sync-bench" \
      "$data/sync-log.txt" "$seconds" 2>/dev/null)
    echo "| at $seconds s | $(field "$result" fixes) | $(field "$result" syncs) |" \
         "$(field "$result" device-bytes-per-fix) B | $(field "$result" written-bytes-per-fix) B |"
  done
  echo
  echo "Storage writes are the kernel's count for the process (\`/proc/self/io\` write_bytes:" \
       "each page that a write dirties, again after every sync), on $(df -T "$data" | awk 'NR == 2 { print $2 }');" \
       "syncs and bytes written are counted at the program's file calls. Virtual time: the" \
       "storage sees what an hour's run gives it, in moments. $(date -u +%Y-%m-%d)."
)
rm -f "$data/sync-log.txt" "$data/sync-log.txt.lock"
echo "$table"

write_table sync-bench "$table" "$doc"
