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

# 8. Two more paragraphs, all three selected; Format > List... (the Format menu's third item) shows the list palette;
# its Increase button (two Tabs after Decrease, which has the keyboard first) makes the three a numbered list.
activate "$win"
xdotool key --clearmodifiers ctrl+End Return
xdotool type --delay 60 "Second"
xdotool key Return
xdotool type --delay 60 "Third"
xdotool key --clearmodifiers ctrl+a
xdotool key --clearmodifiers alt+o
sleep 0.5
xdotool key Down Down Return
list=$(find_window '^List$' 20) || fail "Format > List... showed no palette"
ppm=$(screenshot list-palette)
not_blank "$ppm" "$list"
activate "$list"
sleep 0.5
xdotool key Tab Tab space
sleep 1
activate "$win"
xdotool key --clearmodifiers ctrl+End
save
[ "$(main_xml | grep -o "list-level='1'" | wc -l)" -eq 3 ] || fail "the palette's Increase left no list of three in main.xml"
# The page shows the first item's number where the previewer's PDF puts it (the palettes' white fields taken off the
# screen first, so that only the page is paper).
for window in "$palette" "$paragraph" "$list"; do xdotool windowunmap "$window"; done
sleep 0.5
read -r nx ny _ _ < <(word_at 1) || fail "the previewer's PDF numbers no item 1"
numbered=$(screenshot numbered)
[ "$(probe dark "$numbered" $((nx - 8)) $((ny - 7)) 16 14)" -gt 3 ] || fail "no number drawn at ($nx $ny)"

# 9. Control-Z in the window takes the list away: saved without items, the number's place drawn otherwise.
xdotool key --clearmodifiers ctrl+z
sleep 1
unnumbered=$(screenshot list-undone)
save
main_xml | grep -q "list-level=" && fail "the undone list was saved"
[ "$(probe differ "$numbered" "$unnumbered" $((nx - 8)) $((ny - 7)) 16 14)" -gt 3 ] ||
  fail "after the undo the page still shows the number"

# 10. The margin ruler over the pages shows the caret's paragraph ("Third", centred like the others): its first-line
# indent marker, found on the ruler over the paragraph's start edge, dragged 54 pixels towards the end indents the
# first line (saved in main.xml, the centred word drawn further right); Control-Z takes the indent back.
indents() { main_xml | grep -Eo "<margins [^>]*indent='[1-9]" | wc -l; }
tab_stops() { main_xml | grep -o "<tab-stop" | wc -l; }
indents_before=$(indents) tabs_before=$(tab_stops)
activate "$win"
xdotool key --clearmodifiers ctrl+End
sleep 0.5
read -r _ ty _ tx0 < <(word_at Third) || fail "the previewer's PDF has no word \"Third\""
before=$(screenshot ruler)
read -r page_x page_y _ _ < <(largest_page "$before") || fail "no page drawn"
read -r bottom ix < <(probe ruler "$before" $((page_x + 10)) "$page_y" 60) || fail "no ruler with an indent marker"
indent_y=$((bottom - 23))
xdotool mousemove "$ix" "$indent_y" mousedown 1
for dx in 18 36 54; do
  xdotool mousemove $((ix + dx)) "$indent_y"
  sleep 0.2
done
xdotool mouseup 1
sleep 1
indented=$(screenshot indented)
save
[ "$(indents)" -gt "$indents_before" ] || fail "the ruler drag left no first-line indent in main.xml"
read -r _ _ _ moved_x0 < <(word_at Third) || fail "the previewer's PDF lost \"Third\""
[ "$moved_x0" -gt $((tx0 + 15)) ] || fail "the indented word was not drawn further right ($tx0 to $moved_x0)"
[ "$(probe differ "$before" "$indented" $((tx0 - 4)) $((ty - 7)) 90 14)" -gt 3 ] ||
  fail "the page did not change where the line moved"
xdotool key --clearmodifiers ctrl+z
sleep 1
screenshot indent-undone >/dev/null
save
[ "$(indents)" -eq "$indents_before" ] || { main_xml | grep -o "<margins[^>]*>" >&2; fail "one undo left the dragged indent"; }

# 11. A click on the ruler's free space, 120 pixels into the paragraph, sets a tab stop there (saved in main.xml);
# Control-Z takes it away.
xdotool mousemove $((ix + 120)) $((bottom - 19)) click 1
sleep 1
screenshot tab-added >/dev/null
save
[ "$(tab_stops)" -gt "$tabs_before" ] || fail "the click on the ruler left no tab stop in main.xml"
xdotool key --clearmodifiers Escape ctrl+z
sleep 1
save
[ "$(tab_stops)" -eq "$tabs_before" ] || fail "the undone tab stop was saved"
echo "format scenario passed"
