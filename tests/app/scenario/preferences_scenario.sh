#!/usr/bin/env bash
# The preferences window under Xvfb, driven with xdotool as a person would: Edit > Preferences… opens it on the
# General pane, where the document background becomes "Simply Black" (the document window's area around the page
# turns black at once); in Open & Save documents are saved as package folders; in Document setup the author's name
# is typed; in Typography typographer quotes are turned on with the German quotes, and quoted text typed into the
# document gets them, as do an em dash, a no-break space and today's date inserted from the Insert menu (the saved
# package folder's main.xml holds them); the Hyphenation pane's refresh button and the Language pane's default
# language are used. Every pane is screenshot. Then the program quits, starts again on the
# saved document, and the background is still black, the quotes are still German, and the window shows the same
# choices.
#   preferences_scenario.sh TAVREN OUT
set -euo pipefail
tavren=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup
start_x_server
command -v setxkbmap >/dev/null && setxkbmap us

doc="$work/Quoted.tavren"
plist="$XDG_CONFIG_HOME/tavren/com.brisko.tavren.plist"
# black_around PPM: whether the document window shows black between its left edge and its largest page.
black_around() {
  local px py wx w
  read -r px py _ _ < <(largest_page "$1") || return 1
  read -r wx _ _ _ < <(window_rect "$win")
  w=$((px - wx - 6))
  [ "$w" -gt 4 ] || return 1
  [ "$(probe shade "$1" 0 0 0 8 $((wx + 3)) $((py + 20)) "$w" 100)" -gt $((w * 100 * 9 / 10)) ]
}
# open_preferences: Edit > Preferences… (the Edit menu's last item); the window in prefs.
open_preferences() {
  activate "$win"
  local attempt
  for attempt in 1 2 3; do
    xdotool key --clearmodifiers alt+e
    sleep "$attempt"
    xdotool key Up Return
    prefs=$(find_window '^Preferences$' 10) && break
    [ "$attempt" -eq 3 ] && fail "Edit > Preferences… showed no window"
    xdotool key Escape
  done
  xdotool windowmove "$prefs" 640 0
  sleep 0.5
  activate "$prefs"
}
# from_insert_menu KEYS...: Insert in the document window's menu bar clicked, then the keys (Down moves from item to
# item, Right opens a submenu on its first item, Return chooses).
from_insert_menu() {
  local wx wy
  activate "$win"
  read -r wx wy _ _ < <(window_rect "$win")
  xdotool mousemove $((wx + 98)) $((wy + 10)) click 1
  sleep 1
  xdotool key "$@"
  sleep 0.7
}
# pane N: the toolbar's button N clicked (six equal slots across the 640-point window, the icons 29 points down).
pane() {
  local px py
  read -r px py _ _ < <(window_rect "$prefs")
  xdotool mousemove $((px + 58 + $1 * 628 / 6)) $((py + 29)) click 1
  sleep 0.7
}

# 1. A new document; the palettes put away (Toggle Palettes, Ctrl+*: their group stands where the preferences window
# goes); Edit > Preferences… shows the General pane.
new_document_window
activate "$win"
xdotool key ctrl+KP_Multiply
sleep 0.7
open_preferences
ppm=$(screenshot general)
not_blank "$ppm" "$prefs"

# 2. General: the document background popup (the sixth control; a pane shown gives its first control the keyboard)
# set to "Simply Black"; the page lies on black.
xdotool key Tab Tab Tab Tab Tab space
sleep 0.5
xdotool type --delay 40 "Simply"
xdotool key Return
sleep 0.7
ppm=$(screenshot black-background)
black_around "$ppm" || fail "the document background did not turn black"

# 3. Open & Save: documents saved as package folders (the pane's last control, Shift+Tab from the start).
pane 1
xdotool key shift+Tab space
screenshot open-and-save >/dev/null

# 4. Document setup: the author's name (the first control).
pane 2
xdotool key ctrl+a
xdotool type --delay 40 "Dana Levi"
xdotool key Return
screenshot document-setup >/dev/null

# 5. Typography: typographer quotes on, the German preset chosen.
pane 3
xdotool key space Tab space
sleep 0.5
xdotool type --delay 40 "German-S"
xdotool key Return
sleep 0.5
screenshot typography >/dev/null

# 6. Hyphenation: the documents hyphenated again; Language: the second language made the default.
pane 4
xdotool key space
screenshot hyphenation >/dev/null
pane 5
xdotool key Down Down Tab space
screenshot language >/dev/null

# 7. Quoted text typed into the document takes the German quotes; then from the Insert menu an em dash (Hyphens and
# Dashes, the eleventh item: its sixth), a no-break space (Spaces, the eighth: its first) and today's date as text
# (Date…, the fourth item from the end; the sheet's third kind). Saved, the package folder's main.xml has them all.
activate "$win"
xdotool type --delay 60 'He said "yes" there'
from_insert_menu Down Down Down Down Down Down Down Down Down Down Down Right Down Down Down Down Down Return
from_insert_menu Down Down Down Down Down Down Down Down Right Return
from_insert_menu Up Up Up Up Return
find_window '^Insert Date$' 20 >/dev/null || fail "Insert > Date… showed no sheet"
sleep 0.5
xdotool key Down Down Return
sleep 1
screenshot inserted >/dev/null
activate "$win"
save_as "$doc" Quoted
[ -d "$doc" ] || fail "the document was not saved as a package folder"
main_xml | grep -q '„yes“' || fail "the typed quotes are not the German ones in main.xml"
main_xml | python3 -c '
import html, re, sys
text = html.unescape(sys.stdin.read())
sys.exit(0 if re.search("there\u2014\u00a0[^<]*" + sys.argv[1], text) else 1)' "$(date +%Y)" ||
  fail "main.xml lacks the em dash, the no-break space and today's date after the text"
ppm=$(screenshot typed)
black_around "$ppm" || fail "the background is no longer black"

# 8. Quit; the settings are in the user defaults.
activate "$win"
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 300); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$app_pid" 2>/dev/null; then screenshot not-quit >/dev/null; fail "tavren did not quit"; fi
wait "$app_pid" || fail "tavren exited with status $?"
app_pid=
for wanted in "simply-black" "germanStandard_id" "Dana Levi" "LWSaveDocumentsAsPackages"; do
  grep -q "$wanted" "$plist" || fail "the user defaults lack $wanted"
done

# 9. Started again on the document: the background is still black, new quotes are still German, and Preferences
# shows the choices.
start_tavren Quoted 120 --no-splash "$doc"
xdotool windowmove "$win" 0 0
sleep 1
ppm=$(screenshot reopened)
black_around "$ppm" || fail "after a restart the document background is not black"
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 60 ' and "no"'
xdotool key --clearmodifiers ctrl+s
sleep 1.5
main_xml | grep -q '„no“' || fail "after a restart typed quotes are not German"
open_preferences
screenshot general-again >/dev/null
pane 3
screenshot typography-again >/dev/null
xdotool key --clearmodifiers ctrl+q
for _ in $(seq 100); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
app_pid=
echo "preferences scenario passed; screenshots in $out"
