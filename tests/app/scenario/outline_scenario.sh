#!/usr/bin/env bash
# Numbered headings, the outline and the table of contents under Xvfb, as a person works: three chapters typed into
# a new document; each heading numbered from the Auto-Title palette (its edit panel confirmed); the outline shown
# beside the document, its rows drawn; the third chapter dragged above the first in the outline; a table of contents
# added at the start from the Insert menu; the heading flow's numbering changed to Roman numerals in the setup sheet
# (every row of the outline follows) and undone (the rows as before); a tag flow shown in its group and combined
# with the headings; a heading inserted from the outline's menu, undone and redone, and retitled by a double click
# on its row. Each step waits until the screen shows its effect; the saved file is read after the steps that change
# the text. Screenshots of each step in OUT.
#   outline_scenario.sh TAVREN OUT
set -euo pipefail
tavren=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup
start_x_server

key() {
  activate "$win"
  xdotool key --clearmodifiers "$@"
}
# The titles of the saved file's autotitles, in text order, one line.
saved_titles() {
  main_xml | python3 -c '
import re, sys
print("|".join(re.sub(r"<[^>]*>", "", m).strip() for m in re.findall(r"<autotitle[^>]*>(.*?)</autotitle>", sys.stdin.read(), re.S)))'
}
saved_when() {  # saved_when TEST: Ctrl+S, then the saved titles ($t) until TEST passes
  key ctrl+s
  local i
  for i in $(seq 1 40); do
    t=$(saved_titles 2>/dev/null || true)
    if eval "$1"; then return 0; fi
    sleep 0.25
  done
  fail "the saved file never passed [$1] (titles: $t)"
}
# The outline pane's rows: dark pixels in the pane beside the page ($pane: "x y w h").
pane_dark() { probe dark "$1" $pane; }
pane_when() {  # pane_when NAME TEST: screenshots until the pane's dark count ($d) passes TEST; prints the PPM
  local ppm i
  for i in $(seq 1 60); do
    ppm=$(screenshot "$1")
    d=$(pane_dark "$ppm")
    if eval "$2"; then echo "$ppm"; return 0; fi
  done
  fail "$1: the outline pane never passed [$2] (dark: $d)"
}

# shown_when NAME BEFORE X Y W H: screenshots until the rectangle differs from the BEFORE shot (a menu, a submenu or
# a row drawn there); prints the PPM.
shown_when() {
  local ppm i
  for i in $(seq 1 20); do
    ppm=$(screenshot "$1")
    if [ "$(probe differ "$ppm" "$2" "${@:3}")" -gt 150 ]; then echo "$ppm"; return 0; fi
  done
  fail "$1: nothing showed in [${*:3}]"
}
# format_menu NAME KEY: the Format menu, then the submenu of KEY, each waited for where it drops.
format_menu() {
  local before
  before=$(screenshot "$1-closed")
  key alt+o
  before=$(shown_when "$1-format" "$before" "$wx" "$wy" "$ww" $((wh / 2)))
  xdotool key "$2"
  shown_when "$1-submenu" "$before" "$wx" "$wy" "$ww" $((wh / 2)) >/dev/null
}
# context_menu NAME ROW: the outline's menu on the row, waited for beside the pointer; prints the menu's PPM.
context_menu() {
  local before
  before=$(screenshot "$1-closed")
  xdotool mousemove $((wx + 40)) "$(row_y "$2")" click 3
  shown_when "$1" "$before" $((wx + 40)) "$(row_y "$2")" 150 120
}

# 1. A new document with three chapters, saved.
new_document_window
xdotool windowsize --sync "$win" 1000 800
doc="$work/Outline.tavren"
activate "$win"
for n in one two three; do
  xdotool type --delay 20 "Chapter $n"
  xdotool key Return
  xdotool type --delay 20 "The text of chapter $n."
  xdotool key Return
done
save_as "$doc" Outline
read -r wx wy ww wh < <(window_rect "$win")

# 2. The Auto-Title palette from the Format menu; each chapter's first line selected and numbered with the first
# flow from the palette (Insert), the edit panel offering the selected words as the title.
open_menu alt+o
xdotool key l
palette=$(find_window '^Auto-Title$' 30) || fail "no Auto-Title palette"
read -r gx gy gw gh < <(window_rect "$palette")
screenshot palette >/dev/null
# The heap's title bar, the setup popup, then the list (rows 13 pixels apart) and the Insert button under it.
first_row_y=$((gy + 60)) insert_x=$((gx + 70)) insert_y=$((gy + 203))
# shown_edit_panel: the autotitle edit panel (a window of that title other than the palette), waited for; prints
# its window.
shown_edit_panel() {
  local panel
  for _ in $(seq 1 40); do
    panel=$(xdotool search --onlyvisible --name '^Auto-Title$' | grep -v "^$palette\$" | head -1 || true)
    [ -n "$panel" ] && { echo "$panel"; return 0; }
    sleep 0.25
  done
  return 1
}
number_line() {  # number_line N: the Nth line of the document selected and numbered
  key ctrl+Home
  local i
  for i in $(seq 2 "$1"); do xdotool key Down; done
  xdotool key Home shift+End
  xdotool mousemove $((gx + 70)) "$first_row_y" click 1
  xdotool mousemove "$insert_x" "$insert_y" click 1
  # The edit panel: a second window of that title, modal over the document, the selected words as its title.
  local panel
  panel=$(shown_edit_panel) || fail "no edit panel for line $1"
  screenshot "edit-panel-$1" >/dev/null
  activate "$panel"
  xdotool key Return
  wait_until 20 "the edit panel for line $1 did not close" sh -c "! xdotool search --onlyvisible --name '^Auto-Title\$' | grep -qx $panel"
}
number_line 1
number_line 3
number_line 5
saved_when '[ "$t" = "Chapter one|Chapter two|Chapter three" ]'

# 3. The outline (Ctrl+Alt+O): three rows drawn in the white pane at the window's left.
key ctrl+alt+o
pane="$((wx + 4)) $((wy + 110)) 90 60"
pane_when outline-shown '[ "$d" -gt 150 ]' >/dev/null

# 4. The third chapter's row dragged above the first: the text moves, the saved titles follow.
# Rows 17 pixels apart under the pane's title bar.
row_y() { echo $((wy + 120 + ($1 - 1) * 17)); }
row1=$(row_y 1) row3=$(row_y 3)
xdotool mousemove $((wx + 40)) "$row3"
before_drag=$(screenshot before-drag)
xdotool mousedown 1
for i in $(seq 1 10); do
  xdotool mousemove $((wx + 40)) $((row3 - (row3 - row1 + 6) * i / 10))
  sleep 0.08
done
wait_change dragging "$before_drag" $((wx + 4)) $((row1 - 12)) 90 14 >/dev/null
xdotool mouseup 1
screenshot dragged >/dev/null
saved_when '[ "$t" = "Chapter three|Chapter one|Chapter two" ]'

# 5. A table of contents at the start (Insert › Table of Contents): the page shows more text, the saved file lists
# each title twice (the table and the headings).
# The keyboard back in the page (the drag left it in the outline), the caret at the start.
xdotool mousemove $((wx + 500)) $((wy + 600)) click 1
key ctrl+Home
page_before=$(screenshot before-toc)
open_menu alt+i
xdotool key c
for i in $(seq 1 60); do
  ppm=$(screenshot toc)
  # The page beside where the menu opened.
  [ "$(probe differ "$ppm" "$page_before" $((wx + 300)) $((wy + 200)) 400 300)" -gt 300 ] && break
  [ "$i" -eq 60 ] && fail "the table of contents does not show"
done
key ctrl+s
saved_when '[ "$(main_xml | grep -o "Chapter three" | wc -l)" -ge 2 ]'
[ "$(main_xml | grep -o 'Chapter three' | wc -l)" -ge 2 ] || fail "the saved table of contents does not list the headings"
# Back at the start: the table's lines at the top of the first page.
key ctrl+Home
for i in $(seq 1 60); do
  ppm=$(screenshot toc-top)
  [ "$(probe dark "$ppm" $((wx + 310)) $((wy + 95)) 300 200)" -gt 100 ] && break
  [ "$i" -eq 60 ] && fail "no table of contents at the top of the first page"
done

# 6. The setup sheet (Format › Auto-Title › Edit title flows...): the heading flow's numbering to Roman numerals
# (the popup after the name field), saved: every outline row changes; undone: the rows as before.
numbers_before=$(screenshot before-sheet)
open_menu alt+o
xdotool key u
wait_popup $((menus_before + 1))
xdotool key Up Return
sheet=$(find_window '^Auto-Title Setup$' 20) || fail "no setup sheet"
activate "$sheet"
# From the flow list past Add Flow and the name to the numbering popup.
xdotool key Tab Tab Tab
xdotool key Down
screenshot sheet >/dev/null
xdotool key Return
for i in $(seq 1 60); do
  ppm=$(screenshot renumbered)
  [ "$(probe differ "$ppm" "$numbers_before" $pane)" -gt 30 ] && break
  [ "$i" -eq 60 ] && fail "the outline's numbers did not follow the new numbering"
done
key ctrl+z
for i in $(seq 1 60); do
  ppm=$(screenshot undone)
  [ "$(probe differ "$ppm" "$numbers_before" $pane)" -le 5 ] && break
  [ "$i" -eq 60 ] && fail "undo did not bring the old numbers back"
done
# 7. A tag flow added in the setup sheet (Add Flow after the heading flow, saved), the last chapter's text numbered
# with it from Format › Auto-Title (its last flow): the outline shows it in a group of its own under the headings
# (five rows). The pane's mode button ("Toggle Combined/Separate view") shows it inside the headings' tree instead,
# under its chapter (four rows, the fifth empty); the outline's menu item "Show Tag Levels Separately" brings the
# group back.
format_menu sheet-menu u
xdotool key Up Return
sheet=$(find_window '^Auto-Title Setup$' 20) || fail "no setup sheet for the tag flow"
activate "$sheet"
sheet_before=$(screenshot sheet-flows)
xdotool key Tab space
read -r sx sy sw sh < <(window_rect "$sheet")
shown_when sheet-tag-flow "$sheet_before" "$sx" "$sy" "$sw" "$sh" >/dev/null
xdotool key shift+Tab Return
for i in $(seq 1 40); do
  [ -z "$(xdotool search --onlyvisible --name '^Auto-Title Setup$' 2>/dev/null || true)" ] && break
  [ "$i" -eq 40 ] && fail "the setup sheet did not close"
  sleep 0.25
done
# The last chapter's text: the document's last line.
key ctrl+End
xdotool key Home shift+End
format_menu tag-menu u
xdotool key Up Up Return
# A flow that asks for its title shows the edit panel: confirmed.
for _ in $(seq 1 12); do
  panel=$(xdotool search --onlyvisible --name '^Auto-Title$' | grep -v "^$palette\$" | head -1 || true)
  if [ -n "$panel" ]; then
    activate "$panel"
    xdotool key Return
    break
  fi
  sleep 0.25
done
saved_when '[ "${t##*|}" = "The text of chapter two." ]'
row_band() { echo "$((wx + 4)) $(($(row_y "$1") - 7)) 90 14"; }
rows_when() {  # rows_when NAME TEST: screenshots until the dark counts of rows 4 and 5 ($r4, $r5) pass TEST
  local ppm i
  for i in $(seq 1 60); do
    ppm=$(screenshot "$1")
    r4=$(probe dark "$ppm" $(row_band 4)) r5=$(probe dark "$ppm" $(row_band 5))
    if eval "$2"; then return 0; fi
  done
  fail "$1: the outline's rows never passed [$2] (row 4: $r4, row 5: $r5)"
}
rows_when tag-group '[ "$r4" -gt 20 ] && [ "$r5" -gt 20 ]'
# The mode button: in the pane's bottom bar, left of the divider's handle (28 pixels) and its 8-pixel segment.
ppm=$(screenshot before-mode)
pane_right=$(probe light_end "$ppm" $((wx + 4)) $((wy + wh - 60)) $((wx + 600)))
xdotool mousemove $((pane_right - 50)) $((wy + wh - 12)) click 1
rows_when outline-combined '[ "$r4" -gt 20 ] && [ "$r5" -le 5 ]'
# The outline's menu on the first row: its last item, "Show Tag Levels Separately", shows the groups again.
context_menu outline-menu 1 >/dev/null
xdotool key Up Return
rows_when outline-separate '[ "$r4" -gt 20 ] && [ "$r5" -gt 20 ]'

# 8. A heading inserted from the outline: the menu on the first row, Insert (above the last item) and its first
# flow; the edit panel titles it "Interlude": a sixth row. Undone, five rows; redone, six. A double click on the new
# row edits its title to "Prelude" in the panel: the row is drawn anew, and the saved file has the new heading
# after the first chapter.
row_dark() { probe dark "$1" $(row_band "$2"); }
rows_six_when() {  # rows_six_when NAME TEST: screenshots until the dark count of row 6 ($r6) passes TEST
  local ppm i
  for i in $(seq 1 20); do
    ppm=$(screenshot "$1")
    r6=$(row_dark "$ppm" 6)
    if eval "$2"; then return 0; fi
  done
  fail "$1: the outline's sixth row never passed [$2] (row 6: $r6)"
}
edit_panel() {  # edit_panel TITLE: the edit panel, waited for, given the title and confirmed
  local panel
  panel=$(shown_edit_panel) || fail "no edit panel for $1"
  activate "$panel"
  xdotool key ctrl+a
  xdotool type --delay 20 "$1"
  screenshot "edit-panel-$1" >/dev/null
  xdotool key Return
}
rows_six_when before-insert '[ "$r6" -le 5 ]'
menu=$(context_menu insert-menu 1)
xdotool key Up Up Right
shown_when insert-submenu "$menu" $((wx + 40)) "$(row_y 1)" 500 250 >/dev/null
xdotool key Return
edit_panel Interlude
rows_six_when inserted '[ "$r6" -gt 20 ]'
key ctrl+z
rows_six_when insert-undone '[ "$r6" -le 5 ]'
key ctrl+shift+z
rows_six_when insert-redone '[ "$r6" -gt 20 ]'
before_edit=$(screenshot before-edit)
xdotool mousemove $((wx + 40)) "$(row_y 2)" click --repeat 2 --delay 80 1
edit_panel Prelude
shown_when row-edited "$before_edit" $(row_band 2) >/dev/null
saved_when '[ "$t" = "Chapter three|Prelude|Chapter one|Chapter two|The text of chapter two." ]'
key ctrl+q
echo "outline scenario passed"
