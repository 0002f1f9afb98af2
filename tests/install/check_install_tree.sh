#!/usr/bin/env bash
# What make install and the Debian package put in place, installed into an empty folder
# with the prefix /usr: exactly the files expected; the desktop entry and the AppStream
# metadata pass their validators; the man pages render; the icons have their sizes and a
# transparent background, and the scalable one looks as the drawn ones do; the bash
# completion loads.
# Usage: check_install_tree.sh BUILD_DIR TESTS_DIR
set -euo pipefail
build=${1:?usage: check_install_tree.sh BUILD_DIR TESTS_DIR}
tests=${2:?usage: check_install_tree.sh BUILD_DIR TESTS_DIR}

fail() {
  echo "check_install_tree.sh: $*" >&2
  exit 1
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
DESTDIR=$stage cmake --install "$build" --prefix /usr >/dev/null
usr=$stage/usr
sizes=(16 22 24 32 48 64 128 256)

expected=(
  /usr/bin/lodrin
  /usr/bin/lodrin-tracks
  /usr/share/applications/org.example.lodrin.desktop
  /usr/share/bash-completion/completions/lodrin-tracks
  /usr/share/doc/lodrin/changelog.gz
  /usr/share/doc/lodrin/copyright
  /usr/share/icons/hicolor/scalable/apps/lodrin.svg
  /usr/share/man/man1/lodrin-tracks.1.gz
  /usr/share/man/man1/lodrin.1.gz
  /usr/share/metainfo/org.example.lodrin.metainfo.xml
)
for side in "${sizes[@]}"; do
  expected+=("/usr/share/icons/hicolor/${side}x${side}/apps/lodrin.png")
done
installed=$(cd "$stage" && find . -type f | sed 's|^\.||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[[ $installed == "$wanted" ]] || fail "installed files differ: $(diff <(echo "$wanted") <(echo "$installed"))"

# Hints are advice, not faults: "Geography" would like "Education" or "Science" beside it.
# One id: the desktop entry is named after the AppStream id, which launches it, and the
# program (its Wayland window, its GeoClue client) goes by the same.
id=$(sed -n 's|^ *<id>\(.*\)</id>$|\1|p' "$usr/share/metainfo/org.example.lodrin.metainfo.xml")
entry=$usr/share/applications/$id.desktop
[[ -f $entry ]] || fail "no desktop entry named after the AppStream id $id"
grep -qx "  <launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$usr/share/metainfo/org.example.lodrin.metainfo.xml" || fail "the metainfo launches no $id.desktop"
grep -qx "inline constexpr char kDesktopId\[\] = \"$id\";" "$tests/../platform/desktop_id.h" ||
  fail "the program's desktop id is not $id"

report=$(desktop-file-validate "$entry" 2>&1) ||
  fail "desktop-file-validate: $report"
if grep -E 'error|warning' <<<"$report"; then fail "desktop-file-validate: $report"; fi
grep -qx 'X-Purism-FormFactor=Workstation;Mobile;' "$entry" ||
  fail "the desktop entry does not offer the phone's form factor"

report=$(appstreamcli validate --no-net --pedantic \
  "$usr/share/metainfo/org.example.lodrin.metainfo.xml" 2>&1) || fail "appstreamcli: $report"
report=$(appstreamcli validate-tree --no-net --pedantic "$usr" 2>&1) ||
  fail "appstreamcli validate-tree: $report"
if grep -E '^ *[EWIP]: ' <<<"$report"; then fail "appstreamcli validate-tree: $report"; fi

for page in "$usr"/share/man/man1/*.1.gz; do
  bash "$tests/docs/check_man_page.sh" "$page"
done
zcat "$usr/share/doc/lodrin/changelog.gz" | head -n 1 | grep -qx 'lodrin (1.2) unstable; urgency=medium' ||
  fail "the changelog's first entry is not 1.2"

for side in "${sizes[@]}"; do
  icon=$usr/share/icons/hicolor/${side}x${side}/apps/lodrin.png
  shape=$(identify -format '%w %h %A' "$icon")
  [[ $shape == "$side $side "[Bb]lend || $shape == "$side $side True" ]] ||
    fail "$icon: $shape, not $side x $side with alpha"
  corner=$(identify -format '%[fx:u.p{0,0}.a]' "$icon")
  [[ $corner == 0 ]] || fail "$icon: an opaque corner"
done
# The scalable icon, rendered, against the drawn 256 px one: the same shapes, drawn by two
# renderers, differ by a few per cent at most at the anti-aliased edges.
rsvg-convert -w 256 -h 256 "$usr/share/icons/hicolor/scalable/apps/lodrin.svg" -o "$stage/svg.png"
# compare's status is 1 when the images differ at all, as they do here by a little.
difference=$({ compare -metric RMSE "$usr/share/icons/hicolor/256x256/apps/lodrin.png" \
  "$stage/svg.png" null: 2>&1 || true; } | sed -E 's/.*\((.*)\).*/\1/')
awk -v d="$difference" 'BEGIN { exit !(d < 0.02) }' ||
  fail "the scalable icon differs from the drawn one by $difference"

completion=$usr/share/bash-completion/completions/lodrin-tracks
bash -c "source '$completion' && complete -p lodrin-tracks" >/dev/null ||
  fail "the bash completion does not load"
