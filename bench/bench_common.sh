# Sourced by the run benchmarks: a gpsd fed by gpsfake on a free loopback port, the fields
# of a benchmark's line, and the writing of a table into the performance page.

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

# start_feed SECONDS: gpsfake replays a fixture of a GGA and an RMC a second over and over
# (half a second between sentences) for about that long, in a session of its own so that it
# and its gpsd end together, and with the script. Sets work (a folder removed at the end)
# and port, and returns once gpsd answers there.
start_feed() {
  local here
  here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
  work=$(mktemp -d)
  port=$(free_port)
  TMPDIR=$work XDG_RUNTIME_DIR=$work setsid timeout -k 5 $(($1 + 60)) \
    gpsfake -q -n -c 0.5 -P "$port" "$here/../tests/e2e/fixtures/steady.nmea" >"$work/gpsfake.log" 2>&1 &
  fake=$!
  trap stop_feed EXIT
  for ((i = 0; i < 100; i++)); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
    sleep 0.1
  done
}
stop_feed() {
  kill -TERM -- "-$fake" 2>/dev/null || true
  wait "$fake" 2>/dev/null || true
  rm -rf "$work"
}

# field RESULT KEY: the word after KEY in a benchmark's line of "key value" pairs.
field() { awk -v k="$2" '{ for (i = 1; i < NF; i++) if ($i == k) print $(i + 1) }' <<<"$1"; }

# write_table MARKER TABLE DOC: the table between DOC's <!-- MARKER:start --> and
# <!-- MARKER:end -->, when DOC is given and has them.
write_table() {
  local marker=$1 table=$2 doc=$3
  if [[ -n $doc && -f $doc ]] && grep -q "<!-- $marker:start -->" "$doc"; then
    awk -v table="$table" -v start="<!-- $marker:start -->" -v end="<!-- $marker:end -->" '
      $0 == start { print; print table; skip = 1; next }
      $0 == end { skip = 0 }
      !skip { print }' "$doc" >"$doc.new" && mv "$doc.new" "$doc"
    echo "written into $doc" >&2
  fi
}
