#!/usr/bin/env bash
# A man page renders without a single warning from man and groff.
# Usage: check_man_page.sh PAGE
set -euo pipefail
page=${1:?usage: check_man_page.sh PAGE}
warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null)
if [[ -n $warnings ]]; then
  echo "$page:"
  echo "$warnings"
  exit 1
fi
# And it says something: the NAME section is there.
MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | grep -q '^NAME'
