#!/usr/bin/env bash
# The tests (ctest over BUILD_DIR) under a shifted wall clock, at instants where a test that
# reads the clock or the local zone goes wrong: the first of a month before 10:00 UTC, a
# leap day's and a year's last seconds, and the clocks going back at the end of summer time.
# The clock is Debian's faketime as an offset from the real one, so it ticks on from the
# instant and every process of a run (ctest, the tests, the daemons they start) agrees on it;
# the monotonic clock is left alone, since every timeout counts on it. Five minutes at most in
# all; the first failing instant fails the whole.
# Usage: run_under_clocks.sh BUILD_DIR [JOBS]
set -euo pipefail
build=${1:?usage: run_under_clocks.sh BUILD_DIR [JOBS]}
jobs=${2:-8}

fail() {
  echo "run_under_clocks.sh: $*" >&2
  exit 1
}

# libfaketime itself, without the faketime wrapper: the wrapper shares its start time through
# a named semaphore, whose name a killed run leaves behind for a later pid to trip over, and an
# offset needs no sharing. libfaketime still makes a shared state of its own, named by its
# pid, and hands it down to the children in FAKETIME_SHARED; made by root it is root's alone,
# so a test's child run as nobody makes one of its own, which fails (and ends the child) where
# a killed process of that pid left one behind. So each instant's state is made once, by a
# holder process, and opened to every user; the processes of the run all share it.
lib=$(dpkg-query -L libfaketime 2>/dev/null | grep '/libfaketimeMT\.so\.1$' | head -n 1 || true)
[[ -n $lib && -f $lib ]] || fail "libfaketime is missing (make deps installs faketime)"
[[ -f $build/CTestTestfile.cmake ]] || fail "$build holds no tests (make build first)"

# The UTC instant a run starts at, the zone it runs in, and why the instant is awkward. A run
# takes several seconds: the changes come three seconds in, while tests run.
instants=(
  "2027-02-01 00:30:00|America/New_York|the first of a month before 10:00 UTC, still the 31st here"
  "2028-02-29 23:59:57|UTC|a leap day's last seconds"
  "2027-12-31 23:59:57|UTC|a year's last seconds"
  "2027-10-31 00:59:57|Europe/Rome|02:59:57 summer time: three seconds on, 02:00 to 02:59 repeat"
)

# Tests that cannot run under a shifted clock, each with its reason.
excluded=(
  # man runs its filters in a sandbox that libfaketime's calls break.
  "^docs\.man_page\.|^install\.tree$"
  # The AT-SPI check is python, whose sleeps fail under libfaketime (EINVAL).
  "^a11y_"
  # gpsfake, which feeds gpsd, is python too.
  "^(Fixtures/)?Gpsd(Fixture)?Test\."
)
exclude=$(IFS='|'; echo "${excluded[*]}")
# Every run together, however a test hangs.
deadline=$(($(date +%s) + 300))

for entry in "${instants[@]}"; do
  IFS='|' read -r instant zone why <<<"$entry"
  offset=$(($(date -u -d "$instant" +%s) - $(date -u +%s)))
  ((offset >= 0)) && offset="+$offset"
  fake=(env TZ="$zone" LD_PRELOAD="$lib" FAKETIME="$offset" DONT_FAKE_MONOTONIC=1)
  # A faketime that shifts nothing would pass while testing only the real clock.
  seen=$("${fake[@]}" date -u '+%Y-%m-%d %H:%M')
  [[ $seen == "${instant:0:16}" ]] || fail "faketime gives $seen, not $instant"
  "${fake[@]}" sleep infinity &
  holder=$!
  state=(/dev/shm/sem.faketime_sem_$holder /dev/shm/faketime_shm_$holder)
  # The holder is killed, so its state is removed here.
  trap 'kill "$holder" 2>/dev/null || true; rm -f "${state[@]}"' EXIT
  for ((i = 0; i < 100; i++)); do
    [[ -e ${state[0]} && -e ${state[1]} ]] && break
    sleep 0.05
  done
  [[ -e ${state[0]} && -e ${state[1]} ]] || fail "libfaketime made no shared state"
  chmod 0666 "${state[@]}"
  fake+=(FAKETIME_SHARED="/faketime_sem_$holder /faketime_shm_$holder")
  echo "== $instant UTC, TZ=$zone: $why"
  left=$((deadline - $(date +%s)))
  ((left > 0)) || fail "out of time before $instant"
  (cd "$build" && timeout -k 10 "$left" "${fake[@]}" \
    ctest -j "$jobs" --timeout 120 --no-tests=error -E "$exclude" --output-on-failure) ||
    fail "tests failed at $instant UTC, TZ=$zone ($why)"
  kill "$holder"
  wait "$holder" 2>/dev/null || true
  rm -f "${state[@]}"
  trap - EXIT
done
echo "run_under_clocks.sh: every test passed at ${#instants[@]} instants"
