#!/usr/bin/env bash
# The include check on small trees of one file each: a table of an including file, the header
# it names, and whether the check lets it pass. A refusal must name the file and the line.
set -euo pipefail
checker="$(dirname "$0")/check_includes.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases=(
  # file                      include                         expected
  "core/worker.cpp            tracklog/log_lines.h            pass"
  "core/worker.cpp            core/bearing.h                  pass"
  "ui/dialog.cpp              resources/resource_ids.h        pass"
  "app/main.cpp               platform/qt/qt_view.h           pass"
  "platform/qt/view.cpp       platform/dialog/dialog.h        pass"
  "tools/tracks.cpp           export/kml.h                    pass"
  "tracklog/log_lines.cpp     core/truncate.h                 refuse"
  "core/process_state.h       ui/text.h                       refuse"
  "export/kml.cpp             ui/export_dialog.h              refuse"
  "base/text.cpp              tracklog/log_groups.h           refuse"
  "platform/qt/main.cpp       ui/startup.h                    refuse"
  "platform/dialog/shell.cpp  resources/menus.h               refuse"
  "platform/dialog/model.cpp  platform/qt/qt_view.h           refuse"
  "platform/gps/driver.cpp    platform/dialog/dialog.h        refuse"
  "platform/kernel.cpp        platform/gps/gps_api.h          refuse"
  "ui/main_dialog.cpp         resources/dialog_templates.h    refuse"
  "ui/main_dialog.cpp         platform/qt/qt_view.h           refuse"
  "tracklog/log_lines.cpp     platform/gps/gps_api.h          refuse"
  "tools/tracks.cpp           ui/export_dialog.h              refuse"
  "tracklog/track_list.cpp    platform/dialog/dialog.h        refuse"
  "tracklog/track_list.cpp    resources/resource_ids.h        refuse"
  "export/track_export.cpp    platform/dialog/dialog.h        refuse"
  "export/track_export.cpp    resources/resource_ids.h        refuse"
  "export/track_export.cpp    platform/files.h                pass"
  "tracklog/log_writer.cpp    platform/kernel.h               pass"
  "tools/tracks.cpp           platform/dialog/dialog.h        refuse"
  "platform/gps/geo.cpp       platform/dbus/bus_handles.h     pass"
  "platform/dbus/bus.cpp      platform/gps/gps_api.h          refuse"
  "tracklog/log_writer.cpp    platform/dbus/bus_handles.h     refuse"
)

failures=0
for row in "${cases[@]}"; do
  read -r file include expected <<<"$row"
  tree="$work/tree"
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '// fixture\n#include <vector>\n#include "%s"\n' "$include" >"$tree/$file"
  if output=$(bash "$checker" "$tree" 2>&1); then got=pass; else got=refuse; fi
  if [[ $got != "$expected" ]]; then
    echo "FAIL: $file including $include: expected $expected, got $got"
    echo "$output"
    failures=$((failures + 1))
  elif [[ $got == refuse && $output != *"$file:3: includes \"$include\""* ]]; then
    echo "FAIL: the refusal of $file including $include does not name the file and line:"
    echo "$output"
    failures=$((failures + 1))
  fi
done
[[ $failures -eq 0 ]] && echo "all ${#cases[@]} cases as expected"
exit $((failures > 0))
