#!/usr/bin/env bash
# The preferences window under Xvfb, driven with xdotool as a person would: Edit > Preferences… opens it on the
# General pane, where the document background becomes "Simply Black" (the document window's area around the page
# turns black at once); in Open & Save documents are saved as package folders; in Document setup the author's name
# is typed; in Typography typographer quotes are turned on with the German quotes, and quoted text typed into the
# document gets them, as do an em dash, a no-break space and today's date inserted from the Insert menu (the saved
# package folder's main.xml holds them); the Hyphenation pane is shown and its refresh button clicked (only its
# screenshot shows it) and the Language pane's default language is set. Every pane is screenshot. Then the program quits, starts again on the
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
  open_menu alt+e
  xdotool key Up Return
  prefs=$(find_window '^Preferences$' 20) || fail "Edit > Preferences… showed no window"
  xdotool windowmove --sync "$prefs" 640 0
  activate "$prefs"
}
# from_insert_menu [--sheet] KEYS...: Insert in the document window's menu bar clicked, then the keys (Down moves
# from item to item, Right opens a submenu on its first item, Return chooses); waited for until the menu has closed
# (with --sheet the item chosen opens a sheet, one window more than before).
from_insert_menu() {
  local wx wy menus more=0
  [ "$1" = --sheet ] && more=1 && shift
  activate "$win"
  read -r wx wy _ _ < <(window_rect "$win")
  menus=$(popups)
  xdotool mousemove $((wx + 98)) $((wy + 10)) click 1
  wait_popup "$menus"
  xdotool key "$@"
  wait_popups_closed $((menus + more))
}
# pane N: the toolbar's button N clicked (six equal slots across the 640-point window, the icons 29 points down).
# The keys that follow go to the pane once it is drawn: the window below its toolbar changed and settled.
pane() {
  local px py pw ph before
  read -r px py pw ph < <(window_rect "$prefs")
  before=$(screenshot "pane-$1-before")
  xdotool mousemove $((px + 58 + $1 * 628 / 6)) $((py + 29)) click 1
  wait_settled "pane-$1" "$before" "$px" $((py + 60)) "$pw" $((ph - 60)) >/dev/null
}

# 1. A new document; the palettes put away (Toggle Palettes, Ctrl+*: their group stands where the preferences window
# goes); Edit > Preferences… shows the General pane.
new_document_window
find_window '^Character$' 30 >/dev/null || fail "the palettes never showed"
activate "$win"
xdotool key ctrl+KP_Multiply
wait_window_gone '^Character$' 20
open_preferences
ppm=$(shot_drawn general "$prefs")
not_blank "$ppm" "$prefs"

# 2. General: the document background popup (the sixth control; a pane shown gives its first control the keyboard)
# set to "Simply Black"; the page lies on black.
menus=$(popups)
with_popup Tab Tab Tab Tab Tab space
xdotool type --delay 40 "Simply"
xdotool key Return
wait_popups_closed "$menus"
ppm=$(wait_shot black-background 20 "the document background did not turn black" black_around)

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
xdotool key space Tab
with_popup space
xdotool type --delay 40 "German-S"
xdotool key Return
wait_popups_closed "$menus"
screenshot typography >/dev/null

# 6. Hyphenation: the button under the exceptions' Add and Delete clicked (nothing here checks what it does). Language: a
# language chosen in the list (the pane's first control), Down twice; once its controls are enabled ("Default
# language for new text" drawn in black), that check box clicked and waited for until it shows its tick.
pane 4
read -r px py _ _ < <(window_rect "$prefs")
xdotool mousemove $((px + 320)) $((py + 283)) click 1
screenshot hyphenation >/dev/null
pane 5
xdotool key Down Down
default_enabled() { dark_in $((px + 127)) $((py + 405)) 170 20 50 "$1"; }
default_ticked() { dark_in $((px + 109)) $((py + 409)) 12 12 5 "$1"; }
wait_shot language-chosen 20 "choosing a language did not enable its default check box" default_enabled >/dev/null
xdotool mousemove $((px + 200)) $((py + 415)) click 1
wait_shot language 20 "the default language check box shows no tick" default_ticked >/dev/null
at_most_popups "$menus" || fail "a popup of the preferences window stays open"

# 7. Quoted text typed into the document takes the German quotes; then from the Insert menu an em dash (Hyphens and
# Dashes, the eleventh item: its sixth), a no-break space (Spaces, the eighth: its first) and today's date as text
# (Date…, the fourth item from the end; the sheet's third kind). Saved, the package folder's main.xml has them all.
activate "$win"
xdotool type --delay 60 'He said "yes" there'
from_insert_menu Down Down Down Down Down Down Down Down Down Down Down Right Down Down Down Down Down Return
from_insert_menu Down Down Down Down Down Down Down Down Right Return
from_insert_menu --sheet Up Up Up Up Return
sheet=$(find_window '^Insert Date$' 20) || fail "Insert > Date… showed no sheet"
activate "$sheet"
xdotool key Down Down Return
wait_window_gone '^Insert Date$' 20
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
ppm=$(wait_shot typed 20 "the background is no longer black" black_around)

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
xdotool windowmove --sync "$win" 0 0
ppm=$(wait_shot reopened 30 "after a restart the document background is not black" black_around)
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 60 ' and "no"'
save_until 20 "after a restart typed quotes are not German" xml_has '„no“'

open_preferences
screenshot general-again >/dev/null
pane 3
screenshot typography-again >/dev/null
# The language pane shows the language chosen before, still the default.
pane 5
read -r px py _ _ < <(window_rect "$prefs")
wait_shot language-again 20 "after a restart the chosen language is not the default" default_ticked >/dev/null
activate "$win"
xdotool key --clearmodifiers ctrl+q
wait_quit
app_pid=
echo "preferences scenario passed; screenshots in $out"
