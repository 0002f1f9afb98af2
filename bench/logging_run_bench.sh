#!/usr/bin/env bash
# What a logging run at 1 s costs beside gpxlogger on the same gpsd feed: gpsfake replays a
# GGA and an RMC a second, and three clients of that gpsd run side by side for
# LOGGING_SECONDS (600) of real time after they have settled: lodrin with its window not
# exposed (unmapped on its X server, as a phone's screen off stops a compositor's frames),
# lodrin with its window shown, and gpxlogger. For each: processor time (the scheduler's,
# every thread's /proc/PID/task/*/schedstat), wake-ups (every thread's voluntary and
# involuntary context switches, /proc/PID/task/*/status) per report that gpsd sent (TPV
# reports, counted by gpspipe on the same feed), and the fixes logged. The table goes into
# DOC, when it is given, between its logging-bench markers.
# Usage: logging_run_bench.sh BUILD_DIR [DOC]
set -euo pipefail
build=${1:?usage: logging_run_bench.sh BUILD_DIR [DOC]}
doc=${2:-}
seconds=${LOGGING_SECONDS:-600}
here=$(cd "$(dirname "$0")" && pwd)
settle=5   # the receivers' start and the first fixes
timeout=30 # for anything the bench waits for
# free_port and write_table; its own feed, since three clients share it here.
source "$here/bench_common.sh"

fail() {
  echo "logging_run_bench.sh: $*" >&2
  exit 1
}
for tool in gpsfake gpxlogger gpspipe Xvfb xdotool; do
  command -v "$tool" >/dev/null || fail "$tool is missing (make bench installs it)"
done

work=$(mktemp -d)
pids=()
groups=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill -TERM "${pids[i]}" 2>/dev/null || true; done
  for group in "${groups[@]}"; do kill -TERM -- "-$group" 2>/dev/null || true; done
  wait 2>/dev/null || true
  [[ -n ${KEEP_BENCH_WORK:-} ]] && echo "kept $work" >&2 || rm -rf "$work"
}
trap cleanup EXIT

# Waits until the command succeeds, for at most $timeout seconds.
wait_for() {
  local what=$1
  shift
  for ((i = 0; i < timeout * 10; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  fail "timed out waiting for $what"
}

listening() { (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; }

# gpsfake in a session of its own, so that it and its gpsd end together.
port=$(free_port)
TMPDIR=$work XDG_RUNTIME_DIR=$work setsid gpsfake -q -n -c 0.5 -P "$port" \
  "$here/../tests/e2e/fixtures/steady.nmea" >"$work/gpsfake.log" 2>&1 &
groups+=($!)
wait_for "gpsd on port $port" listening "$port"

# An X server of its own for each copy of lodrin, so that the keys go to its one window; its
# display goes into the copy's folder.
start_xvfb() {
  local fifo=$work/display-$1 number
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 360x720x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  pids+=($!)
  read -r -t "$timeout" number <"$fifo" || fail "Xvfb did not start"
  echo ":$number" >"$work/$1/display"
}

# start_lodrin NAME: a copy in a folder of its own (its log lies beside it), its run started
# by keys as a user starts it: Tab to "Log", Space ticks it, back to Start, Space. The
# interval is the first launch's 1 s. Its process id goes into its folder.
start_lodrin() {
  local dir=$work/$1
  mkdir -p "$dir/run" && chmod 0700 "$dir/run"
  cp "$build/lodrin" "$dir/lodrin"
  start_xvfb "$1"
  env -u QT_QPA_PLATFORM DISPLAY="$(cat "$dir/display")" QT_QPA_PLATFORM=xcb HOME="$dir" \
    XDG_CONFIG_HOME="$dir/config" XDG_DATA_HOME="$dir/data" XDG_RUNTIME_DIR="$dir/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-bus" \
    DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/no-bus" \
    LODRIN_GPS="gpsd:127.0.0.1:$port" QT_LOGGING_RULES="lodrin.view.info=true" \
    "$dir/lodrin" >"$dir/out.log" 2>&1 &
  pids+=($!)
  echo $! >"$dir/pid"
}
fixes_in() { if [[ -f $1 ]]; then grep -c -v "Start of Log" "$1" || true; else echo 0; fi; }
has_fixes() { [[ $(fixes_in "$1") -ge 2 ]]; }
window_of() {
  DISPLAY=$(cat "$work/$1/display") xdotool search --sync --name '^Lodrin$' | head -n 1
}
start_run() {
  local dir=$work/$1 window
  wait_for "$1's main page" grep -q "page dialog-1001 opened" "$dir/out.log"
  window=$(window_of "$1")
  DISPLAY=$(cat "$dir/display") xdotool windowfocus --sync "$window"
  DISPLAY=$(cat "$dir/display") xdotool key --delay 100 Tab space shift+Tab space
  wait_for "$1's first fixes" has_fixes "$dir/gps_data.txt"
  echo "$window"
}

start_lodrin unexposed
start_lodrin shown
unexposedWindow=$(start_run unexposed)
start_run shown >/dev/null
# Unmapped, the window is not exposed: Qt says so, and the view logs that it draws nothing.
DISPLAY=$(cat "$work/unexposed/display") xdotool windowunmap --sync "$unexposedWindow"
wait_for "Qt to see the window unexposed" grep -q "window not seen" "$work/unexposed/out.log"

gpxlogger -f "$work/gpxlogger.gpx" "127.0.0.1:$port" >/dev/null 2>&1 &
pids+=($!)
gpxlogger=$!
gpspipe -w "127.0.0.1:$port" >"$work/reports.json" 2>/dev/null &
pids+=($!)
sleep "$settle"

# sample PID: "CPU_NANOSECONDS SWITCHES" summed over the process's threads; with FILE, each
# thread's "TID NAME SWITCHES" lines go there too.
sample() {
  local task cpu=0 switches=0 ns v n
  for task in /proc/"$1"/task/*; do
    read -r ns _ <"$task/schedstat" || continue
    v=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")
    n=$(awk '/^nonvoluntary_ctxt_switches/ { print $2 }' "$task/status")
    cpu=$((cpu + ns))
    switches=$((switches + v + n))
    [[ -z ${2:-} ]] || echo "${task##*/} $(tr ' ' _ <"$task/comm") $((v + n))" >>"$2"
  done
  echo "$cpu $switches"
}
# by_thread WHO: the wake-ups per report of each thread that woke, the main one first (lodrin's
# UI thread); lodrin's worker is the one other thread that keeps the program's name.
by_thread() {
  awk -v r="$reportCount" -v main="${!1}" '
    FNR == NR { was[$1] = $3; next }
    {
      k = $1 == main ? "main" : $2 == "lodrin" ? "worker" : $2
      if (!(k in w)) order[++n] = k
      w[k] += $3 - was[$1]
    }
    END {
      printf "main %.2f", w["main"] / r
      for (i = 1; i <= n; i++) {
        k = order[i]
        if (k != "main" && w[k] > 0) printf ", %s %.2f", k, w[k] / r
      }
    }' "$work/$1.before" "$work/$1.after"
}
reports() { grep -c '"class":"TPV"' "$work/reports.json" || true; }

lodrinUnexposed=$(cat "$work/unexposed/pid")
lodrinShown=$(cat "$work/shown/pid")
declare -A before after logged
for who in lodrinUnexposed lodrinShown gpxlogger; do
  before[$who]=$(sample "${!who}" "$work/$who.before")
done
reportsBefore=$(reports)
logged[unexposed]=$(fixes_in "$work/unexposed/gps_data.txt")
logged[shown]=$(fixes_in "$work/shown/gps_data.txt")
points=$(grep -c "<trkpt" "$work/gpxlogger.gpx" || true)
start=$EPOCHREALTIME
sleep "$seconds"
for who in lodrinUnexposed lodrinShown gpxlogger; do
  after[$who]=$(sample "${!who}" "$work/$who.after")
done
wall=$(awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.1f", e - s }')
reportCount=$(($(reports) - reportsBefore))
logged[unexposed]=$(($(fixes_in "$work/unexposed/gps_data.txt") - logged[unexposed]))
logged[shown]=$(($(fixes_in "$work/shown/gps_data.txt") - logged[shown]))
points=$(($(grep -c "<trkpt" "$work/gpxlogger.gpx" || true) - points))
grep -q "window seen" <(sed -n '/window not seen/,$p' "$work/unexposed/out.log") &&
  fail "the unexposed window was exposed again during the run"

cpu() {
  awk -v a="${before[$1]% *}" -v b="${after[$1]% *}" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'
}
wakes() { echo $((${after[$1]#* } - ${before[$1]#* })); }
per() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }
gpxCpu=$(cpu gpxlogger)

table=$(
  echo "| A run at 1 s on gpsd, side by side | Processor | vs gpxlogger | Wake-ups | Per report | By thread, per report | Fixes logged |"
  echo "|---|---|---|---|---|---|---|"
  row() {  # row LABEL WHO FIXES
    local c
    c=$(cpu "$2")
    echo "| $1 | $c s | $(per "$c" "$gpxCpu")x | $(wakes "$2") | $(per "$(wakes "$2")" "$reportCount") | $(by_thread "$2") | $3 |"
  }
  row "lodrin, window not exposed (unmapped)" lodrinUnexposed "${logged[unexposed]}"
  row "lodrin, window shown" lodrinShown "${logged[shown]}"
  row "gpxlogger" gpxlogger "$points"
  echo
  echo "$wall s of real time on gpsfake's feed of a GGA and an RMC a second, after $settle s to" \
       "settle; gpsd sent $reportCount reports meanwhile. Each lodrin on an Xvfb of its own" \
       "(xcb), the run started by keys; the first one's window unmapped (\`xdotool windowunmap\`)," \
       "which Qt takes as not exposed. Processor time is the scheduler's over every thread" \
       "(\`/proc/PID/task/*/schedstat\`), wake-ups every thread's voluntary and involuntary" \
       "context switches (\`/proc/PID/task/*/status\`); threads that end meanwhile are not" \
       "counted. $(nproc) cores, $(date -u +%Y-%m-%d)."
)
echo "$table"

write_table logging-bench "$table" "$doc"
