#!/usr/bin/env bash
# The application as a screen reader reads it, under Xvfb on a private session bus with its own accessibility bus:
# the sample document opened, its window, the find panel and the about panel read through the accessibility tree
# (accessibility_client.py), the caret moved, text typed, selected, deleted and undone as a person would, and each
# event checked with its offsets. A screenshot of the window is kept in OUT.
#   accessibility_scenario.sh TAVREN SAMPLE OUT
set -euo pipefail
tavren=$1 sample=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)

# A bus of its own: the accessibility bus is started on it when the application asks for it.
if [ -z "${TAVREN_PRIVATE_BUS:-}" ]; then
  exec env TAVREN_PRIVATE_BUS=1 dbus-run-session -- "$0" "$@"
fi

source "$here/scenario_support.sh"
scenario_setup
[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
  fail "the system's python3 cannot import pyatspi (scripts/debian-packages.txt lists python3-pyatspi)"
start_x_server
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0

cp -r "$sample" "$work/Reading.tavren"
start_tavren Reading 120 --no-splash "$work/Reading.tavren"
ppm=$(shot_drawn opened "$win")
not_blank "$ppm" "$win"
/usr/bin/python3 "$here/accessibility_client.py" "$win"
screenshot read >/dev/null
