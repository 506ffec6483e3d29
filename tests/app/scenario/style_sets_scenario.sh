#!/usr/bin/env bash
# The style sets window under Xvfb, driven with xdotool as a person would: in a new document Control-Shift-A (Styles >
# Edit style sets...) opens the window with the document's own set selected; Duplicate Set makes a global copy whose
# name is typed in place ("Memo/Draft", which cannot name a file as it stands); Return takes the name and Return
# again saves: the window closes and "Memo-Draft.sset" is in the style-set folder. Opened again, a second duplicate
# is named and the window cancelled with Escape: no file is written and the first is byte for byte as it was.
# Screenshots of each step are kept in OUT.
#   style_sets_scenario.sh TAVREN OUT
set -euo pipefail
tavren=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
folder="$XDG_DATA_HOME/Tavren/Style Sets"
# wait_for SECONDS TEST...: runs TEST every tenth of a second until it succeeds or the time is up.
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# 1. A new document; Control-Shift-A opens the style sets window.
new_document_window
ppm=$(shot_drawn document "$win")
not_blank "$ppm" "$win"
xdotool key --clearmodifiers ctrl+shift+a
sets=$(find_window '^Style Sets$' 20) || fail "Control-Shift-A showed no style sets window"
activate "$sets"
ppm=$(shot_drawn window "$sets")
not_blank "$ppm" "$sets"

# 2. Duplicate Set (Alt+D); the copy's name is ready to be typed.
xdotool key --clearmodifiers alt+d
wait_settled copy-named "$ppm" $(window_rect "$sets") >/dev/null
xdotool key ctrl+a
xdotool type --delay 50 "Memo/Draft"
screenshot name-typed >/dev/null
xdotool key Return
screenshot name-taken >/dev/null
xdotool key Return
wait_for 20 gone '^Style Sets$' || fail "Return did not save and close the window"
wait_for 20 grep -q "StyleSet:4" "$folder/Memo-Draft.sset" || { ls -la "$folder" >&2 || true; fail "no Memo-Draft.sset after Save"; }
grep -q "Memo/Draft" "$folder/Memo-Draft.sset" && fail "the stored set kept the unsafe name"
cp "$folder/Memo-Draft.sset" "$work/saved.sset"
screenshot saved >/dev/null

# 3. Again: a second duplicate named, then Escape cancels: nothing is written.
activate "$win"
xdotool key --clearmodifiers ctrl+shift+a
sets=$(find_window '^Style Sets$' 20) || fail "the style sets window did not open again"
activate "$sets"; ppm=$(shot_drawn window-again "$sets")
xdotool key --clearmodifiers alt+d
wait_settled second-copy-named "$ppm" $(window_rect "$sets") >/dev/null
xdotool key ctrl+a
xdotool type --delay 50 "Never"
xdotool key Return
screenshot second-copy >/dev/null
xdotool key Escape
wait_for 20 gone '^Style Sets$' || fail "Escape did not close the window"
[ ! -e "$folder/Never.sset" ] || fail "Cancel wrote a set file"
cmp -s "$folder/Memo-Draft.sset" "$work/saved.sset" || fail "Cancel changed the saved set's file"
[ "$(ls "$folder" | wc -l)" -eq 1 ] || { ls -la "$folder" >&2; fail "Cancel left other files"; }
screenshot cancelled >/dev/null
echo "style sets scenario passed"
