#!/usr/bin/env bash
# The note style editor under Xvfb, driven with xdotool as a person would: in a new document a line and a footnote
# are typed and saved; Notes > Note Style... opens the editor, where the keyboard moves the position popup to "End
# of Document"; Save closes the editor and the note stands right after the text instead of at the foot of the page;
# saved, main.xml holds the new position; Control-Z puts the note back at the foot. Notes > Edit note attributes...
# opens the note streams window, where Add makes a stream named as it is typed; OK and saved, main.xml holds it.
# Screenshots of each step (the editor's and the window's among them) are kept in OUT.
#   note_style_scenario.sh TAVREN OUT
set -euo pipefail
tavren=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Notes.tavren"
# text_bottom PPM X Y W H: the last row of the rectangle (from its top) with dark pixels, or nothing.
text_bottom() {
  python3 - "$@" <<'PY'
import sys
path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
data = open(path, 'rb').read()
parts = data.split(maxsplit=4)
width = int(parts[1]); pixels = parts[4]
for row in range(y + h - 1, y - 1, -1):
    line = pixels[(row * width + x) * 3:(row * width + x + w) * 3]
    if any(sum(line[i:i + 3]) < 200 for i in range(0, len(line), 3)):
        print(row - y)
        break
PY
}

start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
keep_undo_when_saving

# 1. A new document with a line and a footnote (Insert > Footnote, the menu's first item), saved.
new_document_window
xdotool type --delay 60 "Words with a note"
open_menu alt+i
xdotool key Return
menu_closed
xdotool type --delay 60 "The note"
save_as "$doc" Notes
at_foot() {
  local px py pw ph b
  read -r px py pw ph < <(largest_page "$1") || return 1
  b=$(text_bottom "$1" "$px" "$py" "$pw" "$ph")
  [ -n "$b" ] && [ "$b" -gt $((ph / 2)) ]
}
ppm=$(wait_shot typed 20 "no note at the foot of the page" at_foot)
not_blank "$ppm" "$win"
read -r px py pw ph < <(largest_page "$ppm") || fail "no page drawn"
before=$(text_bottom "$ppm" "$px" "$py" "$pw" "$ph")
[ -n "$before" ] && [ "$before" -gt $((ph / 2)) ] || fail "no note at the foot of the page (lowest text row ${before:-none} of $ph)"

# 2. Notes > Note Style... (the Notes menu's last item) opens the editor.
open_menu alt+n
xdotool key Up Return
editor=$(find_window '^Note style:' 20) || fail "Notes > Note Style... opened no editor"
shot_drawn editor "$editor" >/dev/null
read -r ex ey ew eh < <(window_rect "$editor")

# 3. The position popup (after the name field) moved down twice: "End of Document".
xdotool key Tab Tab
xdotool key Down
xdotool key Down
ppm=$(shot_drawn position "$editor")
not_blank "$ppm" "$editor"

# 4. Save (the window's bottom right button): the editor closes and the note stands under the text.
xdotool mousemove $((ex + ew - 52)) $((ey + eh - 24)) click 1
wait_window_gone '^Note style:' 20
higher() { local b; b=$(text_bottom "$1" "$px" "$py" "$pw" "$ph"); [ -n "$b" ] && [ "$b" -lt $((ph / 3)) ]; }
activate "$win"
ppm=$(shot_until saved-style 10 higher) || fail "the note is not under the text after Save"
# The template's endnote style already stands at the end of the document: the footnote style makes one more.
ends() { main_xml | grep -o "end-of-document" | wc -l; }
ends_before=$(ends)
more_ends() { [ "$(ends)" -gt "$ends_before" ]; }
xdotool key --clearmodifiers ctrl+s
wait_until 20 "main.xml does not hold the note style's new position" more_ends

# 5. Control-Z: the note back at the foot of the page.
xdotool key --clearmodifiers ctrl+z
back() { local b; b=$(text_bottom "$1" "$px" "$py" "$pw" "$ph"); [ -n "$b" ] && [ "$b" -ge $((before - 2)) ]; }
shot_until undone 10 back >/dev/null || fail "undo did not put the note back at the foot of the page"

# 6. Notes > Edit note attributes... (five items above the last) opens the note streams window.
open_menu alt+n
xdotool key Up Up Up Up Up Return
streams=$(find_window '^Note Streams$' 20) || fail "Notes > Edit note attributes... opened no window"
read -r sx sy sw sh < <(window_rect "$streams")
ppm=$(shot_drawn streams "$streams")
not_blank "$ppm" "$streams"

# 7. Add (under the list of streams): a new stream whose name is typed at once; OK, saved: main.xml holds it.
# The new row's name is edited once the row shows.
xdotool mousemove $((sx + 70)) $((sy + sh - 112)) click 1
wait_settled stream-added "$ppm" "$sx" "$sy" "$sw" $((sh - 140)) >/dev/null
xdotool type --delay 60 "Sidenotes"
xdotool key Return
ppm=$(screenshot added-stream)
xdotool mousemove $((sx + sw - 52)) $((sy + sh - 24)) click 1
wait_window_gone '^Note Streams$' 20
activate "$win"
xdotool key --clearmodifiers ctrl+s
wait_until 20 "main.xml holds no stream Sidenotes" xml_has "Sidenotes"
echo "note style scenario: the note moved under the text with its style's position; undo moved it back;" \
  "a stream added in the note streams window was saved"
