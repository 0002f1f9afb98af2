#!/usr/bin/env bash
# The heavy paths of lodrin-tracks on big generated logs, as whole processes, against the
# machine's limits (cat and grep over the same log) and against GPSBabel doing the same
# conversion. Every command runs RUNS times, the commands taken in turn, and the median time
# and the largest peak memory are reported, and written between the benchmark markers of DOC
# when it is given (the Makefile gives docs/PERFORMANCE.md). Usage: run_bench.sh BUILD_DIR [DOC]
set -euo pipefail
build=${1:?usage: run_bench.sh BUILD_DIR [DOC]}
doc=${2:-}
runs=${RUNS:-5}
tracks=$build/lodrin-tracks
data=$build/bench-data
mkdir -p "$data"

# The logs: 5 million fixes for our limits and memory, 1 million for GPSBabel's pace, 10
# million for the figures' pace.
for size in 1000000 5000000; do
  if [[ ! -s $data/log-$size.txt ]]; then
    echo "generating a log of $size fixes ..." >&2
    "$build/bench/make-bench-log" "$size" 200 "$data/log-$size.txt" "$data/log-$size.gpx"
  fi
done
# Ten million fixes in 200 tracks: list --stats against the pace of reading the log.
bigLog=$data/log-10000000.txt
[[ -s $bigLog ]] || "$build/bench/make-bench-log" 10000000 200 "$bigLog"
# A million tracks of one fix: the track list converts each start stamp to UTC.
manyTracks=$data/tracks-1000000.txt
[[ -s $manyTracks ]] || "$build/bench/make-bench-log" 1000000 1000000 "$manyTracks"

# measure NAME SETUP COMMAND: appends "NAME seconds kilobytes" for one run to $data/times.
# Each command writes a new file (the setup removes the last run's) on a settled disk (the
# setup ends with a sync): no command pays for freeing an older output, by its size, nor for
# the disk work that the commands before it left behind, which the first to sync would pay.
# The time is taken by the shell to the microsecond (time's own is to 10 ms, too coarse for
# grep); time gives the peak memory.
measure() {
  local name=$1 setup=$2 command=$3 start end
  eval "$setup"
  sync
  start=$EPOCHREALTIME
  /usr/bin/time -f "%M" -o "$data/one" bash -c "$command" >/dev/null 2>&1
  end=$EPOCHREALTIME
  awk -v n="$name" -v s="$start" -v e="$end" -v m="$(cat "$data/one")" \
    'BEGIN { printf "%s %.4f %d\n", n, e - s, m }' >>"$data/times"
}

: >"$data/times"
for ((run = 1; run <= runs; run++)); do
  for size in 1000000 5000000; do
    log=$data/log-$size.txt
    gpx=$data/log-$size.gpx
    measure "cat-$size" "rm -f $data/copy" "cat $log > $data/copy"
    measure "grep-$size" ":" "grep -c 'Start of Log' $log > $data/out"
    measure "list-$size" ":" "$tracks list --log $log > $data/out"
    measure "kml-$size" "rm -f $data/out.kml" "$tracks export --format kml --log $log $data/out.kml"
    measure "gpx-$size" "rm -f $data/out.gpx" "$tracks export --format gpx --log $log $data/out.gpx"
    # A removal rewrites its log: each run gets a fresh copy (not timed).
    measure "remove-$size" "cp $log $data/removal.txt" \
      "$tracks remove --tracks 0-19 --log $data/removal.txt"
  done
  measure "read-10000000" ":" "cat $bigLog > /dev/null"
  measure "stats-10000000" ":" "$tracks list --stats --log $bigLog > $data/out"
  # The zone as most users leave it, TZ unset, against a zone that is named.
  measure "tracks-list" ":" "$tracks list --log $manyTracks > $data/out"
  measure "tracks-stats" ":" "env -u TZ $tracks list --stats --log $manyTracks > $data/out"
  measure "tracks-stats-utc" ":" "TZ=UTC $tracks list --stats --log $manyTracks > $data/out"
  measure "babel-kml-1000000" "rm -f $data/babel.kml" \
    "gpsbabel -i gpx -f $data/log-1000000.gpx -o kml,points=0 -F $data/babel.kml"
  measure "babel-gpx-1000000" "rm -f $data/babel.gpx" \
    "gpsbabel -i gpx -f $data/log-1000000.gpx -o gpx,gpxver=1.0 -F $data/babel.gpx"
done

# The median seconds and the largest peak memory (KiB) of each name.
summary=$(sort -k1,1 -k2,2n "$data/times" | awk '
  { t[$1, ++n[$1]] = $2; if ($3 > m[$1]) m[$1] = $3 }
  END { for (k in n) printf "%s %.4f %d\n", k, t[k, int((n[k] + 1) / 2)], m[k] }')
value() { awk -v k="$1" -v f="$2" '$1 == k { print $f }' <<<"$summary"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf (b > 0 ? "%.2f" : "-"), a / b }'; }
mib() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

# The export dialog on 100,000 tracks.
headless=$("$build/bench/dialog-open-bench" 100000 | awk '{ print $6 }' | sort -n | sed -n 3p)
qtview="-"
if [[ -x $build/bench/dialog-open-qt-bench ]]; then
  qtview=$(QT_QPA_PLATFORM=offscreen "$build/bench/dialog-open-qt-bench" 100000 2>/dev/null |
    awk '{ print $5 }' | sort -n | sed -n 3p)
fi

# The export page on a log of ten million tracks of one fix (about 760 MB): its peak memory,
# which the rows fetched as they are drawn keep to the offsets of the tracks.
tenMillion=$data/tracks-10000000.txt
[[ -s $tenMillion ]] || "$build/bench/make-bench-log" 10000000 10000000 "$tenMillion"
pageMemory="-"
if [[ -x $build/bench/dialog-open-qt-bench ]]; then
  QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$data/one" \
    "$build/bench/dialog-open-qt-bench" --log "$tenMillion" >/dev/null 2>&1
  pageMemory=$(mib "$(awk -F: '/Maximum resident set size/ { print $2 }' "$data/one")")
fi

# The track page on one track of a million fixes: the median of the five openings' times
# to the filled page, and the process's peak memory headless.
field() { awk -v k="$1" '{ for (i = 1; i < NF; ++i) if ($i == k) print $(i + 1) }'; }
median() { sort -n | sed -n 3p; }
oneTrack=$data/one-track-1000000.txt
[[ -s $oneTrack ]] || "$build/bench/make-bench-log" 1000000 1 "$oneTrack"
trackHeadless="-"
trackQt="-"
trackMemory="-"
# And on one track of ten million fixes, in the Qt view, beside `list --stats` of that track:
# how soon the page is up, how soon filled and drawn, and the longest time between two turns
# of the window's event loop while the track is read (a zero timer counts them).
bigTrack=$data/one-track-10000000.txt
[[ -s $bigTrack ]] || "$build/bench/make-bench-log" 10000000 1 "$bigTrack"
bigStats="-"
bigOpened="-"
bigDrawn="-"
bigWait="-"
if [[ -x $build/bench/track-view-bench ]]; then
  trackHeadless=$(QT_QPA_PLATFORM=offscreen "$build/bench/track-view-bench" "$oneTrack" headless \
    2>/dev/null | field filled | median)
  trackQt=$(QT_QPA_PLATFORM=offscreen "$build/bench/track-view-bench" "$oneTrack" qt 2>/dev/null |
    field drawn | median)
  QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%M" -o "$data/one" \
    "$build/bench/track-view-bench" "$oneTrack" headless >/dev/null 2>&1
  trackMemory=$(mib "$(cat "$data/one")")
  QT_QPA_PLATFORM=offscreen "$build/bench/track-view-bench" "$bigTrack" qt >"$data/big" 2>/dev/null
  bigOpened=$(field opened <"$data/big" | median)
  bigDrawn=$(field drawn <"$data/big" | median)
  bigWait=$(field wait-ms <"$data/big" | sort -n | tail -1)
  : >"$data/stats-times"
  for ((run = 1; run <= runs; run++)); do
    start=$EPOCHREALTIME
    "$tracks" list --stats --log "$bigTrack" >/dev/null
    awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.4f\n", e - s }' >>"$data/stats-times"
  done
  bigStats=$(sort -n "$data/stats-times" | sed -n "$(((runs + 1) / 2))p")
fi

table=$(
  echo "| Path (5M fixes, 200 tracks) | Median | vs limit | vs GPSBabel (1M fixes) | Peak memory 1M / 5M |"
  echo "|---|---|---|---|---|"
  row() {  # row LABEL NAME LIMIT BABEL
    local t5 t1 limit babel="-"
    t5=$(value "$2-5000000" 2)
    t1=$(value "$2-1000000" 2)
    limit="$(ratio "$t5" "$(value "$3-5000000" 2)")x \`$3\`"
    if [[ -n $4 ]]; then babel="$(ratio "$(value "$4" 2)" "$t1")x faster"; fi
    echo "| $1 | ${t5} s | $limit | $babel | $(mib "$(value "$2-1000000" 3)") / $(mib "$(value "$2-5000000" 3)") MiB |"
  }
  row "list" list grep ""
  row "export KML" kml cat babel-kml-1000000
  row "export GPX (UTC times)" gpx cat babel-gpx-1000000
  row "remove 10% (20 tracks), synced" remove cat ""
  echo
  echo "Limits on the same machine: \`cat LOG > COPY\` $(value cat-5000000 2) s," \
       "\`grep -c\` $(value grep-5000000 2) s; GPSBabel on 1M fixes: KML $(value babel-kml-1000000 2) s," \
       "GPX $(value babel-gpx-1000000 2) s. Median of $runs runs; $(nproc) cores, $(date -u +%Y-%m-%d)."
  echo
  echo "\`list --stats\` on 10,000,000 fixes in 200 tracks: $(value stats-10000000 2) s," \
       "$(ratio "$(value stats-10000000 2)" "$(value read-10000000 2)")x \`cat LOG > /dev/null\`" \
       "($(value read-10000000 2) s); peak memory $(mib "$(value stats-10000000 3)") MiB."
  echo
  echo "\`list --stats\` on 1,000,000 tracks of one fix: $(value tracks-stats 2) s with TZ unset" \
       "($(ratio "$(value tracks-stats 2)" "$(value tracks-list 2)")x \`list\`)," \
       "$(value tracks-stats-utc 2) s with TZ=UTC; \`list\` $(value tracks-list 2) s."
  echo
  echo "Opening the export dialog on a log of 100,000 tracks: ${headless} s headless, ${qtview} s in" \
       "the Qt view (offscreen, drawn once)."
  echo
  echo "The export page on a log of 10,000,000 tracks of one fix: peak memory ${pageMemory} MiB" \
       "(Qt view, offscreen)."
  echo
  echo "The track page on one track of 1,000,000 fixes (figures from every fix, pictures" \
       "from a few thousand points), filled: ${trackHeadless} s headless, ${trackQt} s in the Qt view" \
       "(offscreen, drawn once); peak memory ${trackMemory} MiB headless, Qt included."
  echo
  echo "The track page on one track of 10,000,000 fixes in the Qt view (offscreen): up with" \
       "\"Reading the track...\" in ${bigOpened} s, filled and drawn in ${bigDrawn} s," \
       "$(ratio "$bigDrawn" "$bigStats")x \`list --stats\` of the same track (${bigStats} s);" \
       "meanwhile the window's event loop never waited more than ${bigWait} ms between two turns."
)
echo "$table"

# Into the document, between its benchmark markers.
source "$(dirname "$0")/bench_common.sh"
write_table bench "$table" "$doc"

# BENCH_HEAVY_ONLY=1 stops here: the runs below take about 25 minutes of real time.
[[ ${BENCH_HEAVY_ONLY:-0} == 1 ]] && exit 0

# What a waiting run costs, into its own table.
bash "$(dirname "$0")/idle_bench.sh" "$build" "$doc"

# What a logging run writes to the storage per fix, into its own table.
bash "$(dirname "$0")/sync_bench.sh" "$build" "$doc"

# How soon a run logs its first fix, and how many it logs at 1 s, into its own table.
bash "$(dirname "$0")/pace_bench.sh" "$build" "$doc"

# What a logging run costs beside gpxlogger, with its window not seen, into its own table.
bash "$(dirname "$0")/logging_run_bench.sh" "$build" "$doc"
