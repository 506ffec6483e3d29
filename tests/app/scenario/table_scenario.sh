#!/usr/bin/env bash
# Table cells in the window under Xvfb, driven with xdotool as a person would: in a new document type a line, insert
# a 2 by 2 table from the Insert menu's sheet (the caret goes into its first cell), type there, press Tab and type in
# the second cell, save; undo twice with Ctrl+Z and see each typing go and the caret blink again in the cell where it
# was; then click into the second cell, type, save and read the cells back from the previewer's PDF. Then fill the
# second row, sort the rows by the first column from the menus, select two cells with Shift+Right and merge them from
# the Table menu, make the two cells bold with Control-B, drag the line between two columns, and copy the whole table into a new document's table as cells,
# each checked in the saved file and undone. Screenshots of each step are kept in OUT.
#   table_scenario.sh TAVREN PREVIEWER OUT
set -euo pipefail
tavren=$1 previewer=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Table.tavren"
# The saved document's identity and time (its main.xml's too, where it is a folder).
saved_stamp() { stat -c '%i %y' "$doc" "$doc/main.xml" 2>/dev/null || true; }
# Ctrl+S, then waits until the document has been written again (up to ten seconds).
save() {
  local before
  before=$(saved_stamp)
  xdotool key --clearmodifiers ctrl+s
  for _ in $(seq 100); do
    [ "$(saved_stamp)" != "$before" ] && return 0
    sleep 0.1
  done
  fail "saving did not write $doc"
}
dark_at() { probe dark "$1" $(($2 - 4)) $(($3 - 8)) 60 16; }

start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
# Saving keeps the undo steps, so that the typing can be undone after the save; a new document comes from the
# default template without the chooser.
mkdir -p "$XDG_CONFIG_HOME/tavren"
cat >"$XDG_CONFIG_HOME/tavren/com.brisko.tavren.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>LWTavrenDocumentControllerNewDocumentBehavior</key><integer>1</integer><key>LWClearsUndoWhenSaving</key><false/></dict></plist>
PLIST

# 1. A new document with a line; a 2 by 2 table from the Insert menu's sheet.
new_document_window
xdotool type --delay 40 "A line before the table."
xdotool key Return
insert_table "$win" 2 2
activate "$win"
screenshot table-inserted >/dev/null

# 2. The caret is in the first cell: type, Tab into the second cell, type; save under a name.
xdotool type --delay 60 "Alpha"
xdotool key Tab
xdotool type --delay 60 "Beta"
screenshot cells-typed >/dev/null
save_as "$doc" Table
activate "$win"
read -r _ ay _ ax < <(word_at Alpha) || fail "no Alpha in a cell of the saved document"
read -r _ by _ bx < <(word_at Beta) || fail "no Beta in a cell of the saved document"
[ "$bx" -gt "$ax" ] && [ "$((by - ay))" -lt 6 ] && [ "$((ay - by))" -lt 6 ] ||
  fail "Alpha ($ax $ay) and Beta ($bx $by) are not side by side in one row"
ppm=$(screenshot saved)
beta_typed=$(dark_at "$ppm" "$bx" "$by")
alpha_typed=$(dark_at "$ppm" "$ax" "$ay")

# 3. Undo: Beta goes and the caret blinks where it began, in the second cell; undo again: Alpha goes and the caret
# blinks in the first cell.
xdotool key --clearmodifiers ctrl+z
lighter() { [ "$(dark_at "$4" "$1" "$2")" -lt "$3" ]; }  # lighter X Y INK PPM: less ink there than INK
ppm=$(shot_until beta-undone 20 lighter $((bx + 6)) "$by" "$beta_typed") || true
beta_undone=$(dark_at "$ppm" $((bx + 6)) "$by")
[ "$beta_undone" -lt "$beta_typed" ] || fail "the typing in the second cell was not undone ($beta_typed -> $beta_undone)"
caret_blinks "$bx" "$by" 24 24 second-cell || fail "no caret in the second cell after undoing its typing"
xdotool key --clearmodifiers ctrl+z
ppm=$(shot_until alpha-undone 20 lighter $((ax + 6)) "$ay" "$alpha_typed") || true
alpha_undone=$(dark_at "$ppm" $((ax + 6)) "$ay")
[ "$alpha_undone" -lt "$alpha_typed" ] || fail "the typing in the first cell was not undone ($alpha_typed -> $alpha_undone)"
caret_blinks "$ax" "$ay" 24 24 first-cell || fail "no caret in the first cell after undoing its typing"

# 4. A click into the second cell puts the caret there; typed text goes into that cell.
xdotool mousemove $((bx + 2)) "$by" click 1
xdotool type --delay 60 "Gamma"
screenshot clicked-and-typed >/dev/null
save
"$previewer" --pdf "$doc" "$work/final.pdf" --limit 1 >/dev/null
pdftotext -f 1 -l 1 "$work/final.pdf" "$work/final.txt"
grep -q "Gamma" "$work/final.txt" || fail "the text typed after the click is not in the saved document"
if grep -q "Alpha\|Beta" "$work/final.txt"; then fail "the undone cell texts are still saved"; fi
grep -q "A line before the table." "$work/final.txt" || fail "the line before the table is gone"

# 5. The rest of the cells: Zeta in the first, Delta and Epsilon in the second row (Tab goes on through the rows).
xdotool mousemove $((ax + 2)) "$ay" click 1
xdotool type --delay 60 "Zeta"
xdotool key Tab Tab
xdotool type --delay 60 "Delta"
xdotool key Tab
xdotool type --delay 60 "Epsilon"
save
read -r zx zy zxe _ < <(word_at Zeta) || fail "no Zeta in the first cell"
read -r gx gy _ _ < <(word_at Gamma) || fail "no Gamma in the second cell"
read -r dx dy dxe _ < <(word_at Delta) || fail "no Delta in the second row"
read -r ex ey _ exs < <(word_at Epsilon) || fail "no Epsilon in the second row"
[ "$dy" -gt $((zy + 6)) ] && [ "$((ey - dy))" -lt 6 ] && [ "$ex" -gt "$dx" ] ||
  fail "Delta ($dx $dy) and Epsilon ($ex $ey) are not side by side below Zeta ($zx $zy)"

# 6. Sort by the first column: the column selected from the Table menu (Alt+B, C), Edit > Sort Ascending (Alt+E, A).
# Whole rows move: Delta's row goes first, Gamma goes down with Zeta. Undo puts them back.
xdotool mousemove $((zx + 2)) "$zy" click 1
open_menu alt+b
screenshot table-menu >/dev/null
xdotool key c
menu_closed
open_menu alt+e
xdotool key a
menu_closed
screenshot sorted >/dev/null
save
read -r _ sdy _ _ < <(word_at Delta) || fail "no Delta after sorting"
read -r _ szy _ _ < <(word_at Zeta) || fail "no Zeta after sorting"
read -r _ sgy _ _ < <(word_at Gamma) || fail "no Gamma after sorting"
[ "$sdy" -lt "$szy" ] || fail "the rows were not sorted by their first cells (Delta at $sdy, Zeta at $szy)"
[ "$((sgy - szy))" -lt 6 ] && [ "$((szy - sgy))" -lt 6 ] || fail "Gamma did not move with Zeta's row"
xdotool key --clearmodifiers ctrl+z
screenshot sort-undone >/dev/null
save
read -r _ uzy _ _ < <(word_at Zeta) || fail "no Zeta after undoing the sort"
[ "$((uzy - zy))" -lt 3 ] && [ "$((zy - uzy))" -lt 3 ] || fail "undo did not put Zeta's row back first ($zy -> $uzy)"

# 7. A click after Zeta and Shift+Right there (the end of the cell's text) selects the cell and the next one, veiled;
# Table > Merge Cells (Alt+B, M) makes them one cell over the row; undo makes two again.
xdotool mousemove $((zxe + 4)) "$zy" click 1
xdotool key shift+Right
veiled() { [ "$(probe shade "$1" 191 191 191 12 $((zx - 20)) $((zy - 6)) $((gx - zx + 60)) 12)" -gt 200 ]; }
ppm=$(shot_until two-cells-selected 20 veiled) || true
veil=$(probe shade "$ppm" 191 191 191 12 $((zx - 20)) $((zy - 6)) $((gx - zx + 60)) 12)
[ "$veil" -gt 200 ] || fail "Shift+Right did not veil the two cells ($veil pixels)"
open_menu alt+b
xdotool key m
menu_closed
screenshot merged >/dev/null
save
main_xml | grep -Eq '<grid-rect x=.0. y=.0. w=.2. h=.1.' || fail "the saved table has no cell over two columns"
xdotool key --clearmodifiers ctrl+z
screenshot merge-undone >/dev/null
save
if main_xml | grep -Eq '<grid-rect [^>]*w=.2.'; then fail "undo left the merged cell"; fi

# 7b. The same two cells selected again and made bold with Control-B: the character palette acts on both cells (the
# words draw darker), the saved file holds a bold face in each, and one Control-Z takes both back.
# The bold faces the saved file names (grep finds none in a plain document).
bold_count() { main_xml | grep -o 'Bold' | wc -l || true; }
bolds=$(bold_count)
plain_ink=$(probe dark "$(screenshot before-bold)" "$zx" $((zy - 8)) $((gx - zx + 60)) 16)
xdotool mousemove $((zxe + 4)) "$zy" click 1
xdotool key shift+Right
xdotool key --clearmodifiers ctrl+b
darker() { [ "$(probe dark "$1" "$zx" $((zy - 8)) $((gx - zx + 60)) 16)" -gt $((plain_ink + 20)) ]; }
bold_ink=$(probe dark "$(shot_until cells-bold 20 darker)" "$zx" $((zy - 8)) $((gx - zx + 60)) 16)
[ "$bold_ink" -gt $((plain_ink + 20)) ] || fail "Control-B over two cells did not draw them bold ($plain_ink -> $bold_ink)"
save
[ "$(bold_count)" -ge $((bolds + 2)) ] || fail "the saved cells hold no bold face in each"
xdotool key --clearmodifiers ctrl+z
screenshot bold-undone >/dev/null
save
[ "$(bold_count)" -eq "$bolds" ] || fail "one undo left a bold cell"

# 8. The line between Delta's and Epsilon's cells dragged 40 pixels to the right: guides while the button is down;
# at the release both columns change (Epsilon moves right); undo puts it back.
ppm=$(screenshot before-drag)
lx=$(probe column "$ppm" $((dxe + 2)) $((dy - 4)) $((exs - dxe - 4)) 8) || fail "no line between Delta and Epsilon"
xdotool mousemove "$lx" "$dy" mousedown 1
for i in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((lx + 5 * i)) "$dy"
  sleep 0.05
done
guides() { [ "$(probe shade "$1" 127 127 255 40 $((lx - 200)) $((dy - 60)) 400 120)" -gt 50 ]; }
ppm=$(shot_until dragging 20 guides) || true
[ "$(probe shade "$ppm" 127 127 255 40 $((lx - 200)) $((dy - 60)) 400 120)" -gt 50 ] ||
  fail "no guides drawn while the column line is dragged"
xdotool mouseup 1
screenshot dragged >/dev/null
save
read -r _ _ _ dexs < <(word_at Epsilon) || fail "no Epsilon after the drag"
[ "$((dexs - exs))" -gt 25 ] || fail "the drag did not move Epsilon's column ($exs -> $dexs)"
xdotool key --clearmodifiers ctrl+z
screenshot drag-undone >/dev/null
save
read -r _ _ _ uexs < <(word_at Epsilon) || fail "no Epsilon after undoing the drag"
[ "$((uexs - exs))" -lt 3 ] && [ "$((exs - uexs))" -lt 3 ] || fail "undo did not put the column back ($exs -> $uexs)"

# 9. The whole table (Table > Select Table, Alt+B, T) copied; in a new document a 2 by 2 table gets the cells pasted
# as cells from its first cell; undo empties them again.
xdotool mousemove $((zx + 2)) "$zy" click 1
open_menu alt+b
xdotool key t
menu_closed
xdotool key --clearmodifiers ctrl+c
first_win=$win
xdotool key --clearmodifiers ctrl+n
win=$(find_window Untitled 30) || fail "no new document window"
activate "$win"
xdotool windowmove --sync "$win" 0 0
insert_table "$win" 2 2
activate "$win"
xdotool key --clearmodifiers ctrl+v
screenshot pasted-cells >/dev/null
doc="$work/Pasted.tavren"
save_as "$doc" Pasted
activate "$win"
read -r pzx pzy _ _ < <(word_at Zeta) || fail "no Zeta pasted into the new table"
read -r pgx pgy _ _ < <(word_at Gamma) || fail "no Gamma pasted into the new table"
read -r pdx pdy _ _ < <(word_at Delta) || fail "no Delta pasted into the new table"
read -r pex pey _ _ < <(word_at Epsilon) || fail "no Epsilon pasted into the new table"
[ "$pgx" -gt "$pzx" ] && [ "$((pgy - pzy))" -lt 6 ] && [ "$pdy" -gt $((pzy + 6)) ] && [ "$pex" -gt "$pdx" ] ||
  fail "the pasted cells are not two by two as copied"
[ "$(main_xml | grep -Eo '<cell[ >]' | wc -l)" -eq 4 ] || fail "the pasted table does not have four cells"
xdotool key --clearmodifiers ctrl+z
screenshot paste-undone >/dev/null
save
"$previewer" --pdf "$doc" "$work/pasted.pdf" --limit 1 >/dev/null
pdftotext -f 1 -l 1 "$work/pasted.pdf" "$work/pasted.txt"
if grep -q "Zeta\|Epsilon" "$work/pasted.txt"; then fail "undo left the pasted cells"; fi
echo "table scenario: cells typed, undone back into each cell, clicked and typed, sorted, merged, a column dragged," \
  "cells copied into a new document, each undone"
