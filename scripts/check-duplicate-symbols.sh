#!/bin/sh
# Fails when two objects of the project's static libraries define the same global function or variable: the linker
# would keep whichever it meets first (or stop), so one of the two copies is never the code that runs.
set -eu
build="${1:?usage: check-duplicate-symbols.sh BUILD_DIR}"
found=$(find "$build" -name 'lib*.a' -not -path '*/_deps/*' | sort | while read -r archive; do
  nm -g --defined-only "$archive" 2>/dev/null | awk -v lib="$(basename "$archive")" '$2 ~ /^[TDBR]$/ { print $3, lib }'
done | sort | awk '{ n[$1]++; libs[$1] = libs[$1] " " $2 } END { for (s in n) if (n[s] > 1) print s ":" libs[s] }')
if [ -n "$found" ]; then
  echo "symbols defined more than once:"
  echo "$found" | c++filt
  exit 1
fi
echo "no symbol is defined twice"
