#!/usr/bin/env bash
# Character formatting under Xvfb, driven with xdotool as a person would: in a new document three words are typed
# and saved; the middle word is selected with a double click where the previewer's PDF puts it and made bold with
# Control-B; Format > Character... opens the character palette, where a family (DejaVu Serif), a size (18) and a
# colour (red, typed into the colour dialog) are chosen for it; the page shows the word red and taller; saved,
# main.xml holds the bold face, the family, the size and the colour; then Control-Z in the document window takes the
# colour away again (the word is no longer red) and the next undo the size. Format > Paragraph... then opens the
# paragraph palette, whose Center button centres the paragraph (saved into main.xml). Two more paragraphs typed, all
# three selected, Format > List... opens the list palette, whose Increase button makes them a numbered list: the page
# shows the first number where the previewer puts it, main.xml has three items, and Control-Z takes the list away.
# On the margin ruler the first-line indent is dragged (saved, drawn further right, undone) and a tab stop added by
# a click (saved, undone). Screenshots of each step, the palettes' among them, are kept in OUT.
#   format_scenario.sh TAVREN PREVIEWER OUT
set -euo pipefail
tavren=$1 previewer=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Format.tavren"
save() {
  save_doc
}
# red_in PPM X Y W H: whether the rectangle of the screenshot holds red text.
red_in() {
  local box
  box=$(probe colour "$1" 255 0 0 60) || return 1
  read -r rx ry rw rh <<<"$box"
  [ "$rx" -lt $(($2 + $4)) ] && [ $((rx + rw)) -gt "$2" ] && [ "$ry" -lt $(($3 + $5)) ] && [ $((ry + rh)) -gt "$3" ]
}
shown_red() { red_in "$5" "$1" "$2" "$3" "$4"; }
list_of_three() { [ "$(main_xml | grep -o "list-level='1'" | wc -l)" -eq 3 ]; }
not_red() { ! red_in "$5" "$1" "$2" "$3" "$4"; }

start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
keep_undo_when_saving

# 1. A new document with three words, saved under a name.
new_document_window
xdotool type --delay 60 "Plain words here"
save_as "$doc" Format
ppm=$(shot_drawn typed "$win")
not_blank "$ppm" "$win"

# 2. The middle word selected with a double click and made bold with Control-B.
read -r x y _ _ < <(word_at words) || fail "the previewer's PDF has no word \"words\""
xdotool mousemove "$x" "$y" click --repeat 2 --delay 80 1
xdotool key --clearmodifiers ctrl+b
screenshot bold >/dev/null
save
main_xml | grep -q 'Bold' || fail "Control-B left no bold face in main.xml"

# 3. Format > Character... shows the palette (Alt+O opens the Format menu, its first item is Character...).
open_menu alt+o
xdotool key Return
palette=$(find_window '^Character$' 20) || fail "Format > Character... showed no palette"
ppm=$(shot_drawn palette "$palette")
not_blank "$ppm" "$palette"

# 4. In the palette (the family popup has the keyboard first): the family, Tab twice to the size, Tab past the
# secondary font's script, family, face, scale slider and field and the fill popup to the fill colour well, whose
# dialog takes the colour in its HTML field (Alt+H).
activate "$palette"
shown=$(popups); with_popup space
xdotool type --delay 40 "DejaVu Serif"
xdotool key Return
wait_popups_closed "$shown"
with_popup Tab Tab space
xdotool type --delay 40 "18"
xdotool key Return
wait_popups_closed "$shown"
xdotool key Tab Tab Tab Tab Tab Tab Tab space
dialog=$(find_window 'Fill Colour' 20) || fail "the fill colour well opened no colour dialog"
activate "$dialog"
xdotool key --clearmodifiers alt+h ctrl+a
xdotool type --delay 40 "#ff0000"
xdotool key Return
wait_window_gone 'Fill Colour' 20
ppm=$(shot_drawn formatted "$palette")
not_blank "$ppm" "$palette"
# The selection taken off the word (End in the document window), the page shows it red.
activate "$win"
xdotool key End
read -r wx wy ww wh < <(window_rect "$win")
ppm=$(wait_shot deselected 20 "the word is not drawn red in the document window" shown_red "$wx" "$wy" "$ww" "$wh")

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
ppm=$(wait_shot colour-undone 20 "after one undo the word is still red" not_red "$wx" "$wy" "$ww" "$wh")
xdotool key --clearmodifiers ctrl+z
screenshot size-undone >/dev/null
save
main_xml | grep -q 'calibrated-rgb' && fail "the undone colour was saved"
main_xml | grep -q 'DejaVu Serif' || fail "two undos took the family away too"

# 7. Format > Paragraph... (the Format menu's second item) shows the paragraph palette; its Center button (two Tabs
# after the direction button, which has the keyboard first) centres the caret's paragraph: saved, main.xml has it.
open_menu alt+o
xdotool key Down Return
paragraph=$(find_window '^Paragraph$' 20) || fail "Format > Paragraph... showed no palette"
ppm=$(shot_drawn paragraph-palette "$paragraph")
not_blank "$ppm" "$paragraph"
# The style set's own centred styles (the caption) already hold the value: the palette adds one.
centred() { main_xml | grep -o "<alignment value='center'" | wc -l; }
centred_before=$(centred)
activate "$paragraph"
xdotool key Tab Tab space
screenshot centred >/dev/null
centred_more() { [ "$(centred)" -gt "$centred_before" ]; }
save_until 20 "the palette's Center left no centred paragraph in main.xml" centred_more

# 8. Two more paragraphs, all three selected; Format > List... (the Format menu's third item) shows the list palette;
# its Increase button (two Tabs after Decrease, which has the keyboard first) makes the three a numbered list.
activate "$win"
xdotool key --clearmodifiers ctrl+End Return
xdotool type --delay 60 "Second"
xdotool key Return
xdotool type --delay 60 "Third"
xdotool key --clearmodifiers ctrl+a
open_menu alt+o
xdotool key Down Down Return
list=$(find_window '^List$' 20) || fail "Format > List... showed no palette"
ppm=$(shot_drawn list-palette "$list")
not_blank "$ppm" "$list"
activate "$list"
xdotool key Tab Tab space
activate "$win"
xdotool key --clearmodifiers ctrl+End
save_until 20 "the palette's Increase left no list of three in main.xml" list_of_three
# The page shows the first item's number where the previewer's PDF puts it (the palettes' white fields taken off the
# screen first, so that only the page is paper).
for window in "$palette" "$paragraph" "$list"; do xdotool windowunmap --sync "$window"; done
read -r nx ny _ _ < <(word_at 1) || fail "the previewer's PDF numbers no item 1"
numbered=$(wait_shot numbered 20 "no number drawn at ($nx $ny)" dark_in $((nx - 8)) $((ny - 7)) 16 14 3)

# 9. Control-Z in the window takes the list away: saved without items, the number's place drawn otherwise.
xdotool key --clearmodifiers ctrl+z
unnumbered=$(wait_change list-undone "$numbered" $((nx - 8)) $((ny - 7)) 16 14)
save
main_xml | grep -q "list-level=" && fail "the undone list was saved"
[ "$(probe differ "$numbered" "$unnumbered" $((nx - 8)) $((ny - 7)) 16 14)" -gt 3 ] ||
  fail "after the undo the page still shows the number"

# 10. The margin ruler over the pages shows the caret's paragraph ("Third", centred like the others): its first-line
# indent marker, found on the ruler over the paragraph's start edge, dragged 54 pixels towards the end indents the
# first line (saved in main.xml, the centred word drawn further right); Control-Z takes the indent back.
indents() { main_xml | grep -Eo "<margins [^>]*indent='[1-9]" | wc -l; }
tab_stops() { main_xml | grep -o "<tab-stop" | wc -l; }
more_indents() { [ "$(indents)" -gt "$indents_before" ]; }
same_indents() { [ "$(indents)" -eq "$indents_before" ]; }
more_tab_stops() { [ "$(tab_stops)" -gt "$tabs_before" ]; }
same_tab_stops() { [ "$(tab_stops)" -eq "$tabs_before" ]; }
indents_before=$(indents) tabs_before=$(tab_stops)
activate "$win"
xdotool key --clearmodifiers ctrl+End
read -r _ ty _ tx0 < <(word_at Third) || fail "the previewer's PDF has no word \"Third\""
before=$(screenshot ruler)
read -r page_x page_y _ _ < <(largest_page "$before") || fail "no page drawn"
read -r bottom ix < <(probe ruler "$before" $((page_x + 10)) "$page_y" 60) || fail "no ruler with an indent marker"
indent_y=$((bottom - 23))
xdotool mousemove "$ix" "$indent_y" mousedown 1
for dx in 18 36 54; do
  xdotool mousemove $((ix + dx)) "$indent_y"
done
xdotool mouseup 1
indented=$(wait_change indented "$before" $((tx0 - 4)) $((ty - 7)) 90 14)
save_until 20 "the ruler drag left no first-line indent in main.xml" more_indents
read -r _ _ _ moved_x0 < <(word_at Third) || fail "the previewer's PDF lost \"Third\""
[ "$moved_x0" -gt $((tx0 + 15)) ] || fail "the indented word was not drawn further right ($tx0 to $moved_x0)"
[ "$(probe differ "$before" "$indented" $((tx0 - 4)) $((ty - 7)) 90 14)" -gt 3 ] ||
  fail "the page did not change where the line moved"
xdotool key --clearmodifiers ctrl+z
screenshot indent-undone >/dev/null
poll 20 saved_and same_indents || { main_xml | grep -o "<margins[^>]*>" >&2; fail "one undo left the dragged indent"; }

# 11. A click on the ruler's free space, 120 pixels into the paragraph, sets a tab stop there (saved in main.xml);
# Control-Z takes it away.
xdotool mousemove $((ix + 120)) $((bottom - 19)) click 1
screenshot tab-added >/dev/null
save_until 20 "the click on the ruler left no tab stop in main.xml" more_tab_stops
xdotool key --clearmodifiers Escape ctrl+z
save_until 20 "the undone tab stop was saved" same_tab_stops
echo "format scenario passed"
