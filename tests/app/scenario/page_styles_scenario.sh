#!/usr/bin/env bash
# Page styles from the Styles menu under Xvfb, driven with xdotool as a person would: in a new document a line is
# typed and saved; Styles > Page Style > Create new page style... asks for the new style's name in the name panel;
# "Wide" typed and confirmed, the document saved: main.xml holds the page style "Wide" beside the template's own and
# the text's page range takes it. Quit and opened again, the submenu lists "Wide" (its screenshot is kept). Format >
# Page Style... opens the editor of "Wide", where the name field is renamed "Broad" and saved: main.xml holds "Broad"
# and no "Wide", and the text's range uses it. The screenshots of each step are kept in OUT.
#   page_styles_scenario.sh TAVREN OUT
set -euo pipefail
tavren=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Wide.tavren"
wait_for() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}
# The page styles main.xml defines, by name, one a line; and the name of the page style the text's range uses.
page_style_names() {
  main_xml | python3 -c '
import re, sys
xml = sys.stdin.read()
for ref, body in re.findall(r"<page-style ref=.([a-z]+-[0-9]+).>(.*?)</page-style>", xml, re.S):
    print(ref, re.search(r"<name>(.*?)</name>", body).group(1))
'
}
used_page_style() {
  main_xml | python3 -c '
import re, sys
xml = sys.stdin.read()
names = dict((ref, re.search(r"<name>(.*?)</name>", body).group(1))
             for ref, body in re.findall(r"<page-style ref=.([a-z]+-[0-9]+).>(.*?)</page-style>", xml, re.S))
uses = re.findall(r"<page-range style=.([a-z]+-[0-9]+).", xml)
print(" ".join(sorted(set(names.get(u, u) for u in uses))))
'
}
# open_page_style_menu: Styles (Alt+S, its first item chosen) > Page Style, the third item, opened with its first
# item chosen.
open_page_style_menu() {
  open_menu alt+s
  xdotool key Down Down Right
  wait_popup $((menus_before + 1))
}

start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
keep_undo_when_saving

# 1. A new document with a line, saved under a name.
new_document_window
xdotool type --delay 60 "Pages take styles"
save_as "$doc" Wide
ppm=$(shot_drawn typed "$win")
not_blank "$ppm" "$win"
[ "$(page_style_names | wc -l)" -eq 1 ] || fail "the new document does not have one page style"

# 2. Styles > Page Style > Create new page style... (after the set's style; the save item is disabled): the panel.
open_page_style_menu
screenshot page-style-menu >/dev/null
xdotool key Down Return
panel=$(find_window '^New Page Style$' 20) || fail "Create new page style... asked no name"
activate "$panel"
ppm=$(shot_drawn name-panel "$panel")
not_blank "$ppm" "$panel"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 "Wide"
xdotool key Return
wait_for 20 bash -c '! xdotool search --onlyvisible --name "^New Page Style$" >/dev/null 2>&1' ||
  fail "Return left the name panel open"

# 3. Saved: the new style is in the file and the text's page range uses it.
activate "$win"
xdotool key --clearmodifiers ctrl+s
has_wide() { page_style_names | grep -q " Wide$"; }
wait_for 20 has_wide || fail "main.xml holds no page style Wide"
[ "$(used_page_style)" = "Wide" ] || fail "the text's page range uses '$(used_page_style)', not Wide"
screenshot saved >/dev/null

# 4. Quit and opened again: the submenu lists Wide.
xdotool key --clearmodifiers ctrl+q
wait_for 30 bash -c "! kill -0 $app_pid 2>/dev/null" || fail "Control-Q did not quit"
app_pid=
start_tavren Wide 120 --no-splash "$doc"
xdotool windowmove --sync "$win" 0 0
open_page_style_menu
ppm=$(shot_drawn reopened-menu "$win")
not_blank "$ppm" "$win"
xdotool key Escape Escape
# Both menus gone before the next one is counted: a menu still closing counted as one open made the next look
# unopened.
menu_closed

# 5. Renamed in its editor: Format > Page Style... (the Format menu's fifth item), the name field typed over, Save.
open_menu alt+o
xdotool key Down Down Down Down Return
editor=$(find_window '^Page style: Wide' 20) || fail "Format > Page Style... opened no editor of Wide"
read -r ex ey ew eh < <(window_rect "$editor")
activate "$editor"
xdotool mousemove $((ex + ew / 2)) $((ey + 22)) click 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 "Broad"
find_window '^Page style: Broad' 10 >/dev/null || fail "the editor's title does not follow the typed name"
screenshot renamed-editor >/dev/null
xdotool mousemove $((ex + ew - 52)) $((ey + eh - 24)) click 1
wait_for 20 bash -c '! xdotool search --onlyvisible --name "^Page style:" >/dev/null 2>&1' ||
  fail "Save left the page style editor open"
activate "$win"
xdotool key --clearmodifiers ctrl+s
has_broad() { page_style_names | grep -q " Broad$"; }
wait_for 20 has_broad || fail "main.xml holds no page style Broad after the rename"
page_style_names | grep -q " Wide$" && fail "main.xml still holds a page style Wide"
[ "$(used_page_style)" = "Broad" ] || fail "the text's page range uses '$(used_page_style)', not Broad"
screenshot renamed >/dev/null
echo "page styles scenario: a page style made from the Styles menu was named, saved, used by the text, listed" \
  "again and renamed in its editor"
