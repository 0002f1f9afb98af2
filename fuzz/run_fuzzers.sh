#!/usr/bin/env bash
# Runs every fuzz target of a build for SECONDS each, JOBS at a time: all at once unless told,
# since each runs for its time whatever the cores, so that the run takes SECONDS. A target
# reads its committed corpus (fuzz/corpus/TARGET, never written) and a working one in
# BUILD/fuzz-corpus/TARGET, which keeps what the runs find. Fails when any target crashes,
# leaks, hangs or breaks one of its checks; the input that did it is left in
# BUILD/fuzz-artifacts/ and each target's output in BUILD/fuzz-logs/TARGET.log.
# Usage: run_fuzzers.sh BUILD SECONDS [JOBS]
set -euo pipefail
build=${1:?usage: run_fuzzers.sh BUILD SECONDS [JOBS]}
seconds=${2:?usage: run_fuzzers.sh BUILD SECONDS [JOBS]}
root=$(cd "$(dirname "$0")/.." && pwd)
artifacts=$build/fuzz-artifacts
logs=$build/fuzz-logs
mkdir -p "$artifacts" "$logs"

run_one() {
  local target=$1
  mkdir -p "$build/fuzz-corpus/$target"
  # A unit that takes 10 s is a hang: the inputs are at most a few KiB.
  "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$build/fuzz-corpus/$target" "$root/fuzz/corpus/$target" >"$logs/$target.log" 2>&1
}

# The targets are the folders of the committed corpus; each must have been built.
targets=()
for dir in "$root"/fuzz/corpus/*/; do
  target=$(basename "$dir")
  [[ -x $build/fuzz/$target ]] || { echo "run_fuzzers: $build/fuzz/$target is not built" >&2; exit 1; }
  targets+=("$target")
done

jobs=${3:-${#targets[@]}}
declare -A running=()
failed=()
# Waits for one target to end and records how it went.
reap() {
  local pid status=0
  wait -n -p pid "${!running[@]}" || status=$?
  local target=${running[$pid]}
  unset "running[$pid]"
  local done_line
  done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$logs/$target.log" | tail -n 1 || true)
  if [[ $status -eq 0 ]]; then
    echo "fuzz: $target passed: ${done_line:-no summary}"
  else
    echo "fuzz: $target FAILED (exit status $status); the end of $logs/$target.log:"
    tail -n 40 "$logs/$target.log"
    failed+=("$target")
  fi
}

echo "fuzz: ${#targets[@]} targets for $seconds s each, $jobs at a time"
for target in "${targets[@]}"; do
  while [[ ${#running[@]} -ge $jobs ]]; do reap; done
  run_one "$target" &
  running[$!]=$target
done
while [[ ${#running[@]} -gt 0 ]]; do reap; done

if [[ ${#failed[@]} -gt 0 ]]; then
  echo "fuzz: failed: ${failed[*]}; the inputs are in $artifacts/" >&2
  exit 1
fi
echo "fuzz: every target passed"
