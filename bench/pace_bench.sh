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

free_port() {
  local port
  for ((port = 49000 + RANDOM % 2000; ; port++)); do
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return
    fi
  done
}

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

first=$("$bench" sim 14 15 2>/dev/null)
"$bench" sim 0 "$seconds" >"$work/sim" 2>/dev/null &
simRun=$!
"$bench" "gpsd:127.0.0.1:$port" 0 "$seconds" >"$work/gpsd" 2>/dev/null &
gpsdRun=$!
wait "$simRun" "$gpsdRun"
sim=$(cat "$work/sim")
gpsd=$(cat "$work/gpsd")
field() { awk -v k="$2" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' <<<"$1"; }

table=$(
  echo "| A logging run | Interval | Real time | Fixes logged | First fix after Start | Longest step between fixes |"
  echo "|---|---|---|---|---|---|"
  row() {  # row LABEL RESULT
    echo "| $1 | $(field "$2" interval-s) s | $(field "$2" seconds) s | $(field "$2" fixes) | $(field "$2" first-fix-s) s | $(field "$2" longest-step-s) s |"
  }
  row "simulated receiver" "$first"
  row "simulated receiver" "$sim"
  row "gpsd, gpsfake at one epoch a second" "$gpsd"
  echo
  echo "Times from the log's stamps, to the second. $(nproc) cores, $(date -u +%Y-%m-%d)."
)
echo "$table"

if [[ -n $doc && -f $doc ]] && grep -q '<!-- pace-bench:start -->' "$doc"; then
  awk -v table="$table" '
    /<!-- pace-bench:start -->/ { print; print table; skip = 1; next }
    /<!-- pace-bench:end -->/ { skip = 0 }
    !skip { print }' "$doc" >"$doc.new" && mv "$doc.new" "$doc"
  echo "written into $doc" >&2
fi
