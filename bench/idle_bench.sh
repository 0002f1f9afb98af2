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

# A loopback port that nothing listens on, from the ephemeral range's far end.
free_port() {
  local port
  for ((port = 47000 + RANDOM % 2000; ; port++)); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
}

# gpsfake replays a fixture of a GGA and an RMC a second over and over (half a second between
# sentences), in a session of its own so that it and its gpsd end together.
work=$(mktemp -d)
port=$(free_port)
TMPDIR=$work XDG_RUNTIME_DIR=$work setsid timeout -k 5 $((seconds + 60)) \
  gpsfake -q -n -c 0.5 -P "$port" "$here/../tests/e2e/fixtures/steady.nmea" >"$work/gpsfake.log" 2>&1 &
fake=$!
stop_fake() {
  kill -TERM -- "-$fake" 2>/dev/null || true
  wait "$fake" 2>/dev/null || true
  rm -rf "$work"
}
trap stop_fake EXIT
for ((i = 0; i < 100; i++)); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

sim=$("$bench" sim "$seconds")
gpsd=$("$bench" "gpsd:127.0.0.1:$port" "$seconds")
endless=$("$bench" endless-line "$seconds")
field() { awk -v k="$2" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' <<<"$1"; }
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

if [[ -n $doc && -f $doc ]] && grep -q '<!-- idle-bench:start -->' "$doc"; then
  awk -v table="$table" '
    /<!-- idle-bench:start -->/ { print; print table; skip = 1; next }
    /<!-- idle-bench:end -->/ { skip = 0 }
    !skip { print }' "$doc" >"$doc.new" && mv "$doc.new" "$doc"
  echo "written into $doc" >&2
fi
