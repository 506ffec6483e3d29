#!/usr/bin/env bash
# Character formatting under Xvfb, driven with xdotool as a person would: in a new document three words are typed
# and saved; the middle word is selected with a double click where the previewer's PDF puts it and made bold with
# Control-B; Format > Character... opens the character palette, where a family (DejaVu Serif), a size (18) and a
# colour (red, typed into the colour dialog) are chosen for it; the page shows the word red and taller; saved,
# main.xml holds the bold face, the family, the size and the colour; then Control-Z in the document window takes the
# colour away again (the word is no longer red) and the next undo the size. Format > Paragraph... then opens the
# paragraph palette, whose Center button centres the paragraph (saved into main.xml). Screenshots of each step, the
# palettes' among them, are kept in OUT.
#   format_scenario.sh TAVREN PREVIEWER OUT
set -euo pipefail
tavren=$1 previewer=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Format.tavren"
save() {
  xdotool key --clearmodifiers ctrl+s
  sleep 1.5
}
# red_in PPM X Y W H: whether the rectangle of the screenshot holds red text.
red_in() {
  local box
  box=$(probe colour "$1" 255 0 0 60) || return 1
  read -r rx ry rw rh <<<"$box"
  [ "$rx" -lt $(($2 + $4)) ] && [ $((rx + rw)) -gt "$2" ] && [ "$ry" -lt $(($3 + $5)) ] && [ $((ry + rh)) -gt "$3" ]
}

start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
keep_undo_when_saving

# 1. A new document with three words, saved under a name.
new_document_window
xdotool type --delay 60 "Plain words here"
save_as "$doc" Format
ppm=$(screenshot typed)
not_blank "$ppm" "$win"

# 2. The middle word selected with a double click and made bold with Control-B.
read -r x y _ _ < <(word_at words) || fail "the previewer's PDF has no word \"words\""
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
sleep 0.5
xdotool key --clearmodifiers ctrl+b
screenshot bold >/dev/null
save
main_xml | grep -q 'Bold' || fail "Control-B left no bold face in main.xml"

# 3. Format > Character... shows the palette (Alt+O opens the Format menu, its first item is Character...).
xdotool key --clearmodifiers alt+o
sleep 0.5
xdotool key Return
palette=$(find_window '^Character$' 20) || fail "Format > Character... showed no palette"
ppm=$(screenshot palette)
not_blank "$ppm" "$palette"

# 4. In the palette (the family popup has the keyboard first): the family, Tab twice to the size, Tab three times to
# the fill colour well, whose dialog takes the colour in its HTML field (Alt+H).
activate "$palette"
sleep 0.5
xdotool key space
sleep 0.5
xdotool type --delay 40 "DejaVu Serif"
xdotool key Return
sleep 0.7
xdotool key Tab Tab space
sleep 0.5
xdotool type --delay 40 "18"
xdotool key Return
sleep 0.7
xdotool key Tab Tab Tab space
dialog=$(find_window 'Fill Colour' 20) || fail "the fill colour well opened no colour dialog"
sleep 0.5
xdotool key --clearmodifiers alt+h ctrl+a
xdotool type --delay 40 "#ff0000"
xdotool key Return
sleep 1
ppm=$(screenshot formatted)
not_blank "$ppm" "$palette"
# The selection taken off the word (End in the document window), the page shows it red.
activate "$win"
xdotool key End
ppm=$(screenshot deselected)
read -r wx wy ww wh < <(window_rect "$win")
red_in "$ppm" "$wx" "$wy" "$ww" "$wh" || fail "the word is not drawn red in the document window"

# 5. Saved: the word's bold face, family, size and colour are in main.xml.
save
main_xml | python3 -c '
import sys
xml = sys.stdin.read()
for wanted in ("DejaVu Serif", "Bold", "18", "calibrated-rgb"):
    assert wanted in xml, wanted
' || fail "main.xml lacks what the palette set"

# 6. Control-Z takes the colour away (no red left), the next one the size (the typing's caret moves were no steps).
xdotool key --clearmodifiers ctrl+z
sleep 1
ppm=$(screenshot colour-undone)
! red_in "$ppm" "$wx" "$wy" "$ww" "$wh" || fail "after one undo the word is still red"
xdotool key --clearmodifiers ctrl+z
sleep 1
screenshot size-undone >/dev/null
save
main_xml | grep -q 'calibrated-rgb' && fail "the undone colour was saved"
main_xml | grep -q 'DejaVu Serif' || fail "two undos took the family away too"

# 7. Format > Paragraph... (the Format menu's second item) shows the paragraph palette; its Center button (two Tabs
# after the direction button, which has the keyboard first) centres the caret's paragraph: saved, main.xml has it.
activate "$win"
xdotool key --clearmodifiers alt+o
sleep 0.5
xdotool key Down Return
paragraph=$(find_window '^Paragraph$' 20) || fail "Format > Paragraph... showed no palette"
ppm=$(screenshot paragraph-palette)
not_blank "$ppm" "$paragraph"
main_xml | grep -q "<alignment value='center'" && fail "the paragraph was centred before the palette centred it"
activate "$paragraph"
sleep 0.5
xdotool key Tab Tab space
sleep 1
screenshot centred >/dev/null
activate "$win"
save
main_xml | grep -q "<alignment value='center'" || fail "the palette's Center left no centred paragraph in main.xml"
echo "format scenario passed"
