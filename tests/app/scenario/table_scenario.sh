#!/usr/bin/env bash
# Table cells in the window under Xvfb, driven with xdotool as a person would: in a new document type a line, insert
# a 2 by 2 table from the Insert menu's sheet (the caret goes into its first cell), type there, press Tab and type in
# the second cell, save; undo twice with Ctrl+Z and see each typing go and the caret blink again in the cell where it
# was; then click into the second cell, type, save and read the cells back from the previewer's PDF. Screenshots of
# each step are kept in OUT.
#   table_scenario.sh TAVREN PREVIEWER OUT
set -euo pipefail
tavren=$1 previewer=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Table.tavren"
save() {
  xdotool key --clearmodifiers ctrl+s
  sleep 1.5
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
ppm=$(screenshot beta-undone)
beta_undone=$(dark_at "$ppm" $((bx + 6)) "$by")
[ "$beta_undone" -lt "$beta_typed" ] || fail "the typing in the second cell was not undone ($beta_typed -> $beta_undone)"
caret_blinks "$bx" "$by" 24 24 second-cell || fail "no caret in the second cell after undoing its typing"
xdotool key --clearmodifiers ctrl+z
ppm=$(screenshot alpha-undone)
alpha_undone=$(dark_at "$ppm" $((ax + 6)) "$ay")
[ "$alpha_undone" -lt "$alpha_typed" ] || fail "the typing in the first cell was not undone ($alpha_typed -> $alpha_undone)"
caret_blinks "$ax" "$ay" 24 24 first-cell || fail "no caret in the first cell after undoing its typing"

# 4. A click into the second cell puts the caret there; typed text goes into that cell.
xdotool mousemove $((bx + 2)) "$by" click 1
sleep 0.3
xdotool type --delay 60 "Gamma"
screenshot clicked-and-typed >/dev/null
save
"$previewer" --pdf "$doc" "$work/final.pdf" --limit 1 >/dev/null
pdftotext -f 1 -l 1 "$work/final.pdf" "$work/final.txt"
grep -q "Gamma" "$work/final.txt" || fail "the text typed after the click is not in the saved document"
if grep -q "Alpha\|Beta" "$work/final.txt"; then fail "the undone cell texts are still saved"; fi
grep -q "A line before the table." "$work/final.txt" || fail "the line before the table is gone"
echo "table scenario: cells typed, undone back into each cell, clicked and typed"
