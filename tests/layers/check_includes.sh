#!/usr/bin/env bash
# Checks that every #include "..." of the program's source folders points down the layers:
#   app, tools > ui > core > export > tracklog > base, resources > platform
# and inside platform: qt > dialog, gps > dbus > the platform's own files. A layer may include its own
# headers and those of the layers below it, with four narrowings: outside resources/ and
# app/ only resources/resource_ids.h may be named; tracklog, export and tools, which know no
# dialogs, reach neither resources/ nor platform/dialog; only core, ui and app reach
# platform/gps and platform/dbus (which platform/gps uses too); only
# app reaches platform/qt. Prints each include that breaks the order, with its file and
# line, and fails when there is one.
# Usage: check_includes.sh ROOT
set -euo pipefail
root=${1:?usage: check_includes.sh ROOT}
cd "$root"

folders=(app tools ui core export tracklog base resources platform)
present=()
for f in "${folders[@]}"; do [[ -d $f ]] && present+=("$f"); done
[[ ${#present[@]} -gt 0 ]] || { echo "check_includes: no source folders under $root" >&2; exit 1; }

find "${present[@]}" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z |
  xargs -0 awk '
    # The layer of a path: the platform subfolder for platform/qt, dialog and gps files.
    function layer(path,   parts, n) {
      n = split(path, parts, "/")
      if (parts[1] == "platform" && n > 2) return "platform/" parts[2]
      return parts[1]
    }
    BEGIN {
      allowed["app"]             = " app ui core export tracklog base resources platform/qt platform/dialog platform/gps platform/dbus platform "
      allowed["tools"]           = " tools core export tracklog base platform "
      allowed["ui"]              = " ui core export tracklog base resources platform/dialog platform/gps platform/dbus platform "
      allowed["core"]            = " core export tracklog base resources platform/dialog platform/gps platform/dbus platform "
      allowed["export"]          = " export tracklog base platform "
      allowed["tracklog"]        = " tracklog base platform "
      allowed["base"]            = " base platform/dialog platform "
      allowed["resources"]       = " resources platform/dialog platform "
      allowed["platform/qt"]     = " platform/qt platform/dialog platform "
      allowed["platform/dialog"] = " platform/dialog platform "
      allowed["platform/gps"]    = " platform/gps platform/dbus platform "
      allowed["platform/dbus"]   = " platform/dbus platform "
      allowed["platform"]        = " platform "
      bad = 0
    }
    /^[ \t]*#[ \t]*include[ \t]*"/ {
      target = $0
      sub(/^[^"]*"/, "", target)
      sub(/".*$/, "", target)
      if (index(target, "/") == 0) next  # a generated file beside the source (moc)
      from = layer(FILENAME)
      to = layer(target)
      if (!(from in allowed)) next
      ok = index(allowed[from], " " to " ") > 0
      if (ok && to == "resources" && from != "resources" && from != "app" &&
          target != "resources/resource_ids.h") ok = 0
      if (!ok) {
        printf "%s:%d: includes \"%s\": %s may not include %s\n", FILENAME, FNR, target, from, to
        bad = 1
      }
    }
    END { exit bad }
  '
