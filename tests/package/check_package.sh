#!/usr/bin/env bash
# The Debian package on this machine, as a user gets it: lintian finds no error; apt-get
# installs it with what it depends on; lodrin-tracks tells its version; as a normal user,
# lodrin-tracks names the log in that user's data folder, lodrin starts offscreen and ends on
# a termination request, and a run of the installed lodrin on an X server, driven by keys
# with the simulated receiver, logs its fixes there; apt-get then removes the package and
# none of its files is left.
# Usage, as root on a machine that may be changed (CI's): check_package.sh PACKAGE.deb
set -euo pipefail

deb=$(realpath "${1:?usage: check_package.sh PACKAGE.deb}")
readonly user=nobody
readonly timeout=60

fail() {
  echo "check_package.sh: $*" >&2
  exit 1
}
step() { echo "== $*"; }

[[ $(id -u) -eq 0 ]] || fail "needs root: it installs and removes the package"
if dpkg-query -W -f='${Status}' lodrin 2>/dev/null | grep -q "install ok installed"; then
  fail "lodrin is installed already; remove it first"
fi

work=$(mktemp -d /tmp/lodrin-package.XXXXXX)
chmod 0755 "$work"
xvfb=""
program=""
cleanup() {
  [[ -n $program ]] && kill "$program" 2>/dev/null
  [[ -n $xvfb ]] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# Waits until the command succeeds, for at most $timeout seconds.
wait_for() {
  local what=$1
  shift
  for ((i = 0; i < timeout * 5; i++)); do
    "$@" && return 0
    sleep 0.2
  done
  fail "timed out waiting for $what"
}

step "lintian"
lintian --fail-on error "$deb"

step "apt-get install $deb"
DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb"
mapfile -t packaged < <(dpkg -L lodrin)
dpkg-query -W -f='${Recommends}\n' lodrin | grep -qw gpsd || fail "gpsd is not recommended"

step "lodrin-tracks --version"
[[ $(command -v lodrin) == /usr/bin/lodrin ]] || fail "lodrin is not in /usr/bin"
version=$(lodrin-tracks --version)
[[ $version == "lodrin-tracks 1.2" ]] || fail "lodrin-tracks --version says: $version"

# The user's own home and runtime folder; no XDG_DATA_HOME, so the log goes under the home.
home=$work/home
mkdir -p "$home/run"
chown -R "$user:" "$home"
chmod 0700 "$home" "$home/run"
# The command as the user, with nothing of root's environment; setpriv runs it in its own
# place, so that a program started in the background is $! itself.
user_env=(setpriv --reuid="$user" --regid="$(id -gn "$user")" --init-groups
  env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8
  LODRIN_GPS=sim QT_LOGGING_RULES=lodrin.view.info=true)
as_user() { "${user_env[@]}" "$@"; }
data=$home/.local/share/lodrin
log=$data/gps_data.txt

step "lodrin-tracks where, as $user"
where=$(as_user lodrin-tracks where)
[[ $where == "$log" ]] || fail "the log would be $where, not $log"
[[ ! -e $data ]] || fail "lodrin-tracks where made $data"

step "lodrin offscreen, as $user: it starts and ends on a termination request"
"${user_env[@]}" QT_QPA_PLATFORM=offscreen lodrin >"$work/offscreen.out" 2>&1 &
program=$!
wait_for "the main page, offscreen" grep -q "page dialog-1001 opened" "$work/offscreen.out"
kill -TERM "$program"
status=0
wait "$program" || status=$?
program=""
[[ $status -eq 0 ]] || fail "lodrin ended with $status: $(cat "$work/offscreen.out")"

step "a logged run on an X server, as $user"
# Xvfb picks a free display and writes its number into the pipe; -ac lets the user in.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 720x1440x24 -nolisten tcp -ac 3>"$work/display" \
  >"$work/xvfb.out" 2>&1 &
xvfb=$!
read -r -t "$timeout" display <"$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.out")"
export DISPLAY=:$display
"${user_env[@]}" DISPLAY=":$display" QT_QPA_PLATFORM=xcb lodrin >"$work/x11.out" 2>&1 &
program=$!
wait_for "the main page on the X server" grep -q "page dialog-1001 opened" "$work/x11.out"
window=$(xdotool search --sync --name '^Lodrin$' | head -n 1)
xdotool windowfocus --sync "$window"
# The page opens with Start focused: Tab to "Log" (Stop is disabled), Space ticks it, back
# to Start, Space starts the run.
xdotool key --delay 100 Tab space shift+Tab space
fixes() { [[ -f $log && $(grep -c -v "Start of Log" "$log") -ge 2 ]]; }
if ! (wait_for "two logged fixes" fixes); then
  import -display ":$display" -window root /tmp/lodrin-package-failure.png || true
  fail "no fixes logged (a screenshot is in /tmp/lodrin-package-failure.png): $(cat "$work/x11.out")"
fi
# Quit asks first while the run logs; No has the focus, shift+Tab goes to Yes, which stops the
# run and closes its log.
xdotool key F1
wait_for "the question before the logging run ends" grep -q 'message box "Quit" opened' "$work/x11.out"
xdotool key shift+Tab Return
status=0
# Bounded: a program that does not end fails the check rather than holding up CI.
(sleep "$timeout" && kill "$program" 2>/dev/null) &
watchdog=$!
wait "$program" || status=$?
kill "$watchdog" 2>/dev/null || true
program=""
[[ $status -eq 0 ]] || fail "lodrin ended with $status: $(cat "$work/x11.out")"

step "the log in $user's data folder"
head -n 1 "$log" | grep -qE '^[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9]{2}\.[0-9]{2}\.[0-9]{2} Start of Log$' ||
  fail "the log does not begin with a run's start: $(head -n 1 "$log")"
tail -n +2 "$log" | grep -vqE '^[0-9]{2}/[0-9]{2}/[0-9]{4} [0-9.]{8} -?[0-9]+\.[0-9]{6} -?[0-9]+\.[0-9]{6} -?[0-9]+$' &&
  fail "a line of the log is not a fix: $(cat "$log")"
[[ $(stat -c %U "$log") == "$user" ]] || fail "the log belongs to $(stat -c %U "$log")"
[[ $(stat -c %a "$log") == 600 ]] || fail "the log's mode is $(stat -c %a "$log"), not 600"
[[ $(stat -c '%a %U' "$data") == "700 $user" ]] || fail "$data: $(stat -c '%a %U' "$data")"
as_user lodrin-tracks list | grep -qE '^0 [0-9/]{10} [0-9.]{8} [0-9]+$' || fail "lodrin-tracks lists no track"
[[ ! -e /usr/bin/gps_data.txt ]] || fail "a log was written beside the installed program"
echo "$log: $(wc -l <"$log") lines, the first: $(head -n 1 "$log")"

step "apt-get remove lodrin"
DEBIAN_FRONTEND=noninteractive apt-get purge -y lodrin
if dpkg-query -W -f='${Status}' lodrin 2>/dev/null | grep -q "installed"; then
  fail "lodrin is still installed"
fi
for file in "${packaged[@]}"; do
  [[ -d $file || ! -e $file ]] || fail "$file is left after the removal"
done
echo "The package installs, runs, logs and is removed cleanly."
