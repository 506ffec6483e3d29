#!/usr/bin/env bash
# Templates under Xvfb, driven with xdotool as a person would, on a fresh account (File > New asks for a template):
# at launch the template chooser shows; Open makes a new document from the selected factory template, in which a
# line is typed; File > Save as Template… saves it as "Quarterly Memo" into the proposed new category "My
# Templates" (the package and its text are on disk); File > New from Template… (Control-Shift-N) shows the chooser
# again, where the new template is the one of the new category; opened, it makes an untitled
# document holding the line, saved under a name to check its text. Screenshots of each step are kept in OUT.
#   template_scenario.sh TAVREN OUT
set -euo pipefail
tavren=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
templates="$XDG_DATA_HOME/Tavren/Templates"

# 1. At launch, with nothing to open, the chooser asks for a template.
start_tavren '^Choose a Template$' 120 --no-splash
chooser=$win
ppm=$(shot_drawn chooser "$chooser")
not_blank "$ppm" "$chooser"

# 2. Open (Return) makes a new document from the selected template; a line typed into it.
xdotool key Return
win=$(find_window '^Untitled' 30) || fail "Open in the chooser made no document"
activate "$win"
xdotool type --delay 40 "Quarterly memo text"
ppm=$(shot_drawn typed "$win")
not_blank "$ppm" "$win"

# 3. File > Save as Template… (Alt+F, the ninth item): the name typed, saved into the proposed "My Templates".
# A loaded machine may show the sheet late: tried again.
for attempt in 1 2 3; do
  open_menu alt+f
  xdotool key Down Down Down Down Down Down Down Down
  screenshot "file-menu-$attempt" >/dev/null
  xdotool key Return
  sheet=$(find_window '^Save as Template$' 10) && break
  xdotool key Escape
  [ "$attempt" -eq 3 ] && { screenshot no-sheet >/dev/null; fail "File > Save as Template… showed no sheet"; }
done
activate "$sheet"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 "Quarterly Memo"
ppm=$(screenshot save-sheet)
not_blank "$ppm" "$sheet"
xdotool key Return
package="$templates/My Templates/Quarterly Memo.tavtem"
# Waited for until the written template's text holds the typed line.
wait_until 20 "no template holding the typed line at $package" grep -qs "Quarterly memo text" "$package/main.xml"

# 4. File > New from Template… shows the chooser again; the new template is in the last folder of the list, "My
# Templates" (Shift+Tab to the folder list, End, Tab back to its templates, the first selected).
activate "$win"
xdotool key --clearmodifiers ctrl+shift+n
chooser=$(find_window '^Choose a Template$' 20) || fail "File > New from Template… showed no chooser"
activate "$chooser"
read -r cx cy cw ch < <(window_rect "$chooser")
folders=$(shot_drawn chooser-again "$chooser")
xdotool key --clearmodifiers shift+Tab
xdotool key End
xdotool key Tab
# Return once the folder's templates are drawn (the chooser changed and settled).
ppm=$(wait_settled chooser-with-template "$folders" "$cx" "$cy" "$cw" "$ch" 3 20)
not_blank "$ppm" "$chooser"
xdotool key Return

# 5. The document made from it holds the line: saved under a name, its main.xml shows it.
for _ in $(seq 50); do
  [ "$(xdotool search --onlyvisible --name '^Untitled' 2>/dev/null | wc -l)" -ge 2 ] && break
  sleep 0.2
done
second=$(xdotool search --onlyvisible --name '^Untitled' | grep -v "^$win\$" | head -1) ||
  fail "the new template made no document"
activate "$second"
screenshot from-template >/dev/null
doc="$work/FromTemplate.tavren"
save_as "$doc" FromTemplate
main_xml | grep -q "Quarterly memo text" || fail "the document made from the template lacks its text"
echo "template scenario passed"
