#!/usr/bin/env bash
# Find and replace under Xvfb, driven with xdotool as a person would: open the sample document, open the find panel
# with Ctrl+F, type a word, find it twice with Return (the selection moves on the page), Tab to the replace field,
# type a replacement and press Replace All (Alt+A); undo with Ctrl+Z in the document window and save; Replace All
# again and save. Then a find action is saved from the panel, put into a find set in the find-set window, the set
# saved and run on the document; in the pattern fields an element is inserted from the menu, its inspector opened by
# a double click, the pattern copied into the replace field and the element dragged within the find field. The
# indexer reads the saved file each time: the sample's text after the undo, the
# word gone after each replacement.
# Screenshots of each step are kept in OUT.
#   find_scenario.sh TAVREN INDEXER SAMPLE OUT
set -euo pipefail
tavren=$1 indexer=$2 sample=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

text_of() {  # text_of FILE: the main text as the indexer reads it
  "$indexer" "$1" | python3 -c 'import json, sys; print(json.load(sys.stdin)["textContent"])'
}
count_of() {  # count_of FILE WORD: how often the word stands in the text, in any case
  text_of "$1" | python3 -c 'import sys; print(sys.stdin.read().lower().count(sys.argv[1]))' "$2"
}

doc="$work/Chapters.tavren"
cp -r "$sample" "$work/Chapters.tavren"
text_of "$work/Chapters.tavren" >"$work/before.txt"
before=$(count_of "$work/Chapters.tavren" chapter)
[ "$before" -gt 10 ] || fail "the sample holds the word only $before times"

# name_with_save TITLE NAME: Alt+S in the front window, NAME typed into the name dialog TITLE (not yet confirmed).
name_with_save() {
  xdotool key --clearmodifiers alt+s
  local dialog
  dialog=$(find_window "^$1\$" 20) || fail "Save… asked for no name ($1)"
  activate "$dialog"
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 60 "$2"
}

start_x_server

# 1. Open the sample and, with Ctrl+F, the find panel.
start_tavren Chapters 120 "$work/Chapters.tavren"
ppm=$(shot_drawn opened "$win")
not_blank "$ppm" "$win"
xdotool key --clearmodifiers ctrl+f
panel=$(find_window '^Find$' 20) || fail "Ctrl+F showed no find panel"
ppm=$(shot_drawn panel "$panel")
not_blank "$ppm" "$panel"
wait_focus "$panel"
read -r wx wy ww wh < <(window_rect "$win")
read -r px py pw ph < <(window_rect "$panel")
# Compared where the panel does not cover the window: the part of the window above the panel (the sample's first
# occurrences stand at the top of its first page), or the whole window when the panel lies elsewhere.
ch=$wh
[ "$py" -gt "$wy" ] && [ "$py" -lt $((wy + wh)) ] && ch=$((py - wy))
window_changed() { [ "$(probe differ "$1" "$2" "$wx" "$wy" "$ww" "$ch")" -gt 20 ]; }

# 2. Type the word and find it twice: each Return selects the next occurrence, and the page shows it.
xdotool type --delay 60 "chapter"
xdotool key Return
first=$(wait_settled found-first "$ppm" "$wx" "$wy" "$ww" "$ch" 20 20)
xdotool key Return
second=$(wait_shot found-second 20 "the second find changed nothing in the document window" window_changed "$first")
changed=$(probe differ "$first" "$second" "$wx" "$wy" "$ww" "$ch")
[ "$changed" -gt 20 ] || fail "the second find changed nothing in the document window ($changed pixels)"

# 3. Tab to the replace field, type the replacement, Replace All.
xdotool key Tab Tab
xdotool type --delay 60 "part"
screenshot replace-typed >/dev/null
xdotool key --clearmodifiers alt+a
wait_settled replaced "$second" "$wx" "$wy" "$ww" "$ch" 20 20 >/dev/null

# 4. One undo in the document window brings every occurrence back; saved, the text is the sample's. (Saving clears
# the undo history, so the undo comes first.)
activate "$win"
xdotool key --clearmodifiers ctrl+z
screenshot undone >/dev/null
as_before() { text_of "$work/Chapters.tavren" >"$work/undone.txt" && cmp -s "$work/before.txt" "$work/undone.txt"; }
poll 20 saved_and as_before || fail "after one undo the text is not the sample's"

# 5. Replace All again from the panel and save: the word is gone and the replacement stands in its place.
activate "$panel"
xdotool key --clearmodifiers alt+a
screenshot replaced-again >/dev/null
no_chapter() { [ "$(count_of "$work/Chapters.tavren" chapter)" -eq 0 ]; }
poll 20 saved_and no_chapter || true
screenshot saved >/dev/null
after=$(count_of "$work/Chapters.tavren" chapter)
[ "$after" -eq 0 ] || fail "after Replace All the word is still there $after times"
parts_before=$(count_of "$sample" part)
parts_after=$(count_of "$work/Chapters.tavren" part)
[ "$parts_after" -ge $((parts_before + before)) ] || fail "the replacement is missing ($parts_after of $((parts_before + before)))"

# 6. A find action made in the panel and saved under a name (Alt+S, the name typed into the dialog).
tuesdays=$(count_of "$work/Chapters.tavren" tuesday)
fridays=$(count_of "$work/Chapters.tavren" friday)
[ "$tuesdays" -gt 0 ] || fail "the sample holds no Tuesday"
activate "$win"
xdotool key --clearmodifiers ctrl+f
wait_focus "$panel"
xdotool type --delay 60 "Tuesday"
xdotool key Tab Tab
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 60 "Friday"
name_with_save "Save Find Action" "Weekdays"
screenshot action-named >/dev/null
xdotool key Return
wait_until 20 "the find action was not saved" test -f "$XDG_DATA_HOME/Tavren/Find Actions/Weekdays.findact"

# 7. The find-set window from the Edit menu (Alt+E, S): the saved action added to a new set (Down, Alt+A), the set
# saved (Alt+S and a name) and run on the document (Alt+R); saved, the document has Fridays in place of Tuesdays.
open_menu alt+e
screenshot edit-menu >/dev/null
xdotool key s
sets=$(find_window '^Find Sets$' 20) || fail "Find Sets… showed no window"
activate "$sets"
xdotool key Down
xdotool key --clearmodifiers alt+a
screenshot set-composed >/dev/null
name_with_save "Save FindSet" "Week"
xdotool key Return
set_file="$XDG_DATA_HOME/Tavren/FindSets/Week.findset"
names_action() { grep -qs "Weekdays" "$set_file"; }
wait_until 20 "the saved set does not name its action" names_action
activate "$sets"
xdotool key --clearmodifiers alt+r
ran=$(shot_drawn set-run "$sets")
not_blank "$ran" "$sets"
set_ran() { [ "$(count_of "$work/Chapters.tavren" tuesday)" -eq 0 ]; }
poll 20 saved_and set_ran || true
screenshot set-saved >/dev/null
[ "$(count_of "$work/Chapters.tavren" tuesday)" -eq 0 ] || fail "after running the set Tuesday is still there"
[ "$(count_of "$work/Chapters.tavren" friday)" -eq $((fridays + tuesdays)) ] || fail "the set's replacement is missing"

# 8. The pattern fields: "ab" typed and a Digit inserted from the element menu (its button at the find field's right
# end, the third item); a double click on the digit's badge opens its inspector, cancelled with Escape; the whole
# find pattern copied with Ctrl+C and pasted into the replace field with Ctrl+V (the digit has no place in a
# replacement); the digit dragged in front of "ab". Saved as a find action, the file holds the digit first in the
# find pattern and "ab" as the replacement.
activate "$win"
xdotool key --clearmodifiers ctrl+f
wait_focus "$panel"
xdotool type --delay 60 "ab"
read -r px py pw ph < <(window_rect "$panel")
menus=$(popups)
xdotool mousemove $((px + pw - 63)) $((py + 22)) click 1
wait_popup "$menus"
screenshot element-menu >/dev/null
xdotool key Down Down Down Return
badge_drawn() { probe colour "$1" 228 235 250 2 >/dev/null; }
badges=$(wait_shot digit-inserted 20 "no element picture drawn in the find field" badge_drawn)
# (The light fill of the digit's picture, exactly: the panel's grey lies within the default tolerance.)
read -r bx by bw bh < <(probe colour "$badges" 228 235 250 2) || fail "no element picture drawn in the find field"
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click --repeat 2 --delay 80 1
inspector=$(find_window '^Digit$' 20) || fail "a double click on the badge opened no inspector"
ppm=$(shot_drawn inspector "$inspector")
not_blank "$ppm" "$inspector"
xdotool key Escape
wait_window_gone '^Digit$' 20
activate "$panel"
xdotool key --clearmodifiers ctrl+a ctrl+c
xdotool key Tab Tab
xdotool key --clearmodifiers ctrl+a ctrl+v
screenshot pasted-into-replace >/dev/null
# The digit's badge selected in the find field (a click there, End, Shift+Left) and dragged in front of "ab".
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) click 1
xdotool key --clearmodifiers End shift+Left
double_click_pause
before_drag=$(screenshot badge-selected)
xdotool mousemove $((bx + bw / 2)) $((by + bh / 2)) mousedown 1
for step in $(seq 16); do
  xdotool mousemove $((bx + bw / 2 + (bx - 18 - bx - bw / 2) * step / 16)) $((by + bh / 2))
  sleep 0.1
done
# (A last move once the drag runs, so that the field under the pointer is told where it is.)
xdotool mousemove_relative -- -1 0
wait_change dragging-badge "$before_drag" $((bx - 30)) "$by" 30 "$bh" >/dev/null
xdotool mouseup 1
screenshot badge-dropped >/dev/null
name_with_save "Save Find Action" "Copied"
xdotool key Return
copied="$XDG_DATA_HOME/Tavren/Find Actions/Copied.findact"
wait_until 20 "the find action with the pasted replacement was not saved" test -f "$copied"
python3 - "$copied" <<'PY' || fail "the saved pattern fields are not what was typed, inserted and pasted: $(cat "$copied")"
import re, sys
xml = open(sys.argv[1], encoding='utf-8').read()
find = re.search(r'<find-expression>(.*?)</find-expression>', xml, re.S).group(1)
replace = re.search(r'<replace-expression>(.*?)</replace-expression>', xml, re.S).group(1)
assert 'ab' in find and '<digit' in find and find.index('<digit') < find.index('ab'), find
assert 'ab' in replace and '<digit' not in replace, replace
PY

activate "$win"
xdotool key --clearmodifiers ctrl+q
wait_quit
wait "$app_pid" || fail "tavren exited with status $?"
app_pid=
cp "$work/before.txt" "$work/undone.txt" "$out/"
echo "find scenario passed ($before replaced, undone, replaced again; a find set run, $tuesdays replaced); screenshots in $out"
