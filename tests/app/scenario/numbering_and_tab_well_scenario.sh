#!/usr/bin/env bash
# Line numbering and the toolbar's tab well under Xvfb, driven with xdotool as a person would: in a new document six
# lines are typed and saved; Format > Section... shows the section palette, whose line-numbering popup (the last
# control) is switched to "Restart with page": the numbers are drawn in the margin beside the lines where the
# previewer's PDF puts them, and main.xml holds the section's line numbering; the popup's "Edit Attributes..." shows
# the line-numbering panel; Control-Z in the document window takes the numbering away again (saved, the numbers gone
# from the margin). Then the centre tab is dragged from the toolbar's tab well onto the margin ruler: main.xml holds
# a centre tab stop, and Control-Z takes it away. Screenshots of each step are kept in OUT.
#   numbering_and_tab_well_scenario.sh TAVREN PREVIEWER OUT
set -euo pipefail
tavren=$1 previewer=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Numbered.tavren"
save() { save_waited "$doc" 3 || true; }
# saved_until TEST...: saves the document until TEST succeeds (a busy machine applies a palette's change late); fails
# when it never does.
saved_until() {
  for _ in $(seq 20); do
    save
    if "$@"; then return 0; fi
  done
  return 1
}
numbered() { main_xml | grep -q "<line-numbering><attributes><restart-mode value='restart-with-page'"; }
centre_tabs() { main_xml | grep -o "<tab-stop type='center'" | wc -l; }
has_centre_tab() { [ "$(centre_tabs)" -gt 0 ]; }
no_centre_tab() { [ "$(centre_tabs)" -eq 0 ]; }

start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
keep_undo_when_saving

# 1. A new document with six lines, saved under a name.
new_document_window
for word in One Two Three Four Five; do
  xdotool type --delay 40 "Line $word"
  xdotool key Return
done
xdotool type --delay 40 "Line Six"
save_as "$doc" Numbered
plain=$(wait_shot typed 20 "the typed lines are not drawn" page_text 50)
not_blank "$plain" "$win"
numbered && fail "a new document is numbered before the palette numbers it"

# 2. Format > Section... (the Format menu's tenth item) shows the section palette; its line-numbering popup, the
# last control (Shift+Tab from the first), switched from None to "Restart with page".
open_menu alt+o
for _ in $(seq 9); do xdotool key Down; done
xdotool key Return
section=$(find_window '^Section$' 20) || fail "Format > Section... showed no palette"
ppm=$(shot_drawn section-palette "$section")
not_blank "$ppm" "$section"
activate "$section"
menus=$(popups)
with_popup shift+Tab space
screenshot numbering-popup >/dev/null
xdotool key Down Return
wait_popups_closed "$menus"
activate "$win"
saved_until numbered || fail "the palette's line numbering did not reach main.xml"

# 3. The numbers are drawn in the margin: at the previewer's place of "1" and "6" the page shows dark pixels it did
# not show before (the palette taken off the screen first).
xdotool windowunmap --sync "$section"
read -r one_x one_y _ _ < <(word_at 1) || fail "the previewer's PDF numbers no line 1"
read -r six_x six_y _ _ < <(word_at 6) || fail "the previewer's PDF numbers no line 6"
read -r _ line_y _ line_x0 < <(word_at One) || fail "the previewer's PDF has no word \"One\""
[ "$one_x" -lt "$line_x0" ] || fail "line 1's number is not in the margin ($one_x, the line starts at $line_x0)"
[ $((one_y - line_y)) -le 3 ] && [ $((line_y - one_y)) -le 3 ] || fail "line 1's number is not beside its line"
numbers_drawn() { dark_in $((one_x - 6)) $((one_y - 7)) 12 14 3 "$1" && dark_in $((six_x - 6)) $((six_y - 7)) 12 14 3 "$1"; }
drawn=$(wait_shot numbered 20 "no numbers drawn at ($one_x $one_y) and ($six_x $six_y)" numbers_drawn)
for at in "$one_x $one_y" "$six_x $six_y"; do
  read -r nx ny <<<"$at"
  [ "$(probe dark "$drawn" $((nx - 6)) $((ny - 7)) 12 14)" -gt 3 ] || fail "no number drawn at ($nx $ny)"
  [ "$(probe dark "$plain" $((nx - 6)) $((ny - 7)) 12 14)" -eq 0 ] || fail "the margin at ($nx $ny) was not empty before"
done

# 4. The popup (still the palette's focused control) opened again: its "Edit Attributes..." (three items below the
# chosen one, past the separator) shows the line-numbering panel with the section's settings.
xdotool windowmap --sync "$section"
activate "$section"
with_popup space
xdotool key Down Down Down Return
panel=$(find_window '^Line Numbering$' 20) || fail "Edit Attributes... showed no line-numbering panel"
ppm=$(shot_drawn numbering-panel "$panel")
not_blank "$ppm" "$panel"
activate "$panel"
xdotool key --clearmodifiers Escape
find_window '^Line Numbering$' 1 >/dev/null && xdotool windowunmap "$panel"
xdotool windowunmap "$section"

# 5. Control-Z in the document window takes the numbering away: saved without it, the margin empty again.
activate "$win"
xdotool key --clearmodifiers ctrl+z
saved_until eval '! numbered' || fail "after the undo main.xml still numbers the lines"
margin_empty() { [ "$(probe dark "$1" $((one_x - 6)) $((one_y - 7)) 12 14)" -eq 0 ]; }
undone=$(shot_until numbering-undone 10 margin_empty) || fail "after the undo the margin still shows line 1's number"

# 6. The toolbar's tab well (found by its frame in the toolbar band) and the margin ruler over the caret's paragraph;
# the well's fourth slot, the centre tab, dragged onto the ruler 150 pixels into the paragraph, sets a centre tab
# stop there (saved); Control-Z takes it away.
# The probes look at the document window alone (the palettes' group stands beside it).
read -r wx wy ww wh < <(window_rect "$win")
convert "$undone" -crop "${ww}x${wh}+${wx}+${wy}" +repage "$work/window.ppm"
read -r well_x0 well_x1 well_bottom < <(probe well "$work/window.ppm" 0 0 "$ww" 120) || fail "no tab well in the toolbar"
read -r page_x page_y _ _ < <(largest_page "$work/window.ppm") || fail "no page drawn"
read -r ruler_bottom ix < <(probe ruler "$work/window.ppm" $((page_x + 10)) "$page_y" 60) || fail "no margin ruler"
well_x0=$((well_x0 + wx)) well_x1=$((well_x1 + wx)) well_bottom=$((well_bottom + wy))
ruler_bottom=$((ruler_bottom + wy)) ix=$((ix + wx))
no_centre_tab || fail "the paragraph has a centre tab before the drag"
# The well's markers: six slots across its width less 7 points before and 8 after; the centre tab is the fourth.
slot_x=$(( well_x0 + 7 + (well_x1 - well_x0 + 1 - 15) * 35 / 60 + 2 ))
slot_y=$((well_bottom - 10))
xdotool mousemove "$slot_x" "$slot_y" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((slot_x + (ix + 150 - slot_x) * step / 8)) $((slot_y + (ruler_bottom - 19 - slot_y) * step / 8))
  sleep 0.2
done
# Let go once the tab being dragged shows over the ruler.
wait_change tab-over-ruler "$undone" $((ix + 130)) $((ruler_bottom - 30)) 40 30 >/dev/null
xdotool mouseup 1
screenshot tab-dropped >/dev/null
saved_until has_centre_tab || fail "the tab dragged from the well left no centre tab stop in main.xml"
xdotool key --clearmodifiers Escape ctrl+z
saved_until no_centre_tab || fail "the undone centre tab stop was saved"
echo "numbering and tab well scenario passed"
