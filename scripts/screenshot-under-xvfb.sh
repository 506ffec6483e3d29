#!/usr/bin/env bash
# Starts tavren on a document in a private X server (Xvfb) with a private account, waits for its window, and writes
# a screenshot of the screen as a PNG.
#   screenshot-under-xvfb.sh TAVREN DOCUMENT OUT.png
set -euo pipefail
tavren=$1 document=$2 out=$3
work=$(mktemp -d)
xvfb_pid= app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
"$tavren" "$document" >"$work/tavren.log" 2>&1 &
app_pid=$!
name=$(basename "$document")
if ! timeout 60 xdotool search --sync --onlyvisible --name "${name%.*}" >/dev/null; then
  cat "$work/tavren.log" >&2
  echo "screenshot-under-xvfb.sh: no window for $document" >&2
  exit 1
fi
sleep 2
import -window root "$out"
