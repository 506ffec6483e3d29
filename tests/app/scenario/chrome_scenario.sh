#!/usr/bin/env bash
# The document window's chrome under Xvfb, driven with the keyboard as a person would: open a copy of the sample,
# hide the toolbar (the page moves up) and show it again (back where it was), the ruler likewise, show the outline
# pane beside the document area (the page moves over, the pane's white strip at the window's left edge) and type into
# the document beside it, number a typed line as a heading (its row shows in the pane), delete that chapter from the
# pane (it goes from the page) and undo (both come back), hide it again, go to full screen from the View menu (no
# toolbar and no bottom bar) and back, hide the toolbar once more and save: the saved file keeps the window's
# options, and the reopened window shows no toolbar.
# Each step waits until the screen shows its effect; screenshots of each step in OUT.
#   chrome_scenario.sh TAVREN SAMPLE OUT
set -euo pipefail
tavren=$1 sample=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Chrome.tavren"
cp -r "$sample" "$doc"

# page_when NAME TEST [LEFT]: screenshots (as OUT/NN-NAME.png) until the largest page "x y w h" (right of LEFT,
# where the white outline pane ends) passes TEST, a shell test over $x $y $w $h; prints the page; fails after twenty
# seconds.
page_when() {
  local ppm left=${3:-0} until=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$until" ]; do
    ppm=$(screenshot "$1")
    convert "$ppm" -crop "+$left+0" +repage "$work/right.ppm"
    if read -r x y w h < <(largest_page "$work/right.ppm") && x=$((x + left)) && eval "$2"; then
      echo "$x $y $w $h"
      return 0
    fi
  done
  fail "$1: the page never passed [$2] (last: ${x:-} ${y:-} ${w:-} ${h:-})"
}
# top_when NAME TEST: screenshots until the top of the document area (where its grey starts below the bars, $t)
# passes TEST; prints it; fails after twenty seconds.
top_when() {
  local ppm grey until=$((SECONDS + 20))
  while [ "$SECONDS" -lt "$until" ]; do
    ppm=$(screenshot "$1")
    grey=$(probe shade "$ppm" 128 128 134 6 $((wx + 5)) "$wy" 10 150)
    t=$((wy + 150 - grey / 10))
    if eval "$2"; then
      echo "$t"
      return 0
    fi
  done
  fail "$1: the document area's top never passed [$2] (last: $t)"
}
# window_when TEST: the window's "x y w h" once it passes TEST over $x $y $w $h (about ten seconds at most).
window_when() {
  local i
  for i in $(seq 1 40); do
    read -r x y w h < <(window_rect "$win")
    if eval "$1"; then
      echo "$x $y $w $h"
      return 0
    fi
    sleep 0.25
  done
  fail "the window never passed [$1] (last: $x $y $w $h)"
}
key() {
  activate "$win"
  xdotool key --clearmodifiers "$@"
}

start_x_server

# 1. The document opens with its toolbar, its bottom bar and no outline pane.
start_tavren Chrome 120 --no-splash "$doc"
xdotool windowmove "$win" 0 0
xdotool windowsize "$win" 1000 800
read -r wx wy ww wh < <(window_when '[ "$w" -eq 1000 ] && [ "$h" -eq 800 ]')
read -r px py pw ph < <(page_when opened '[ "$w" -gt 200 ] && [ $((2 * x + w - 2 * wx - ww + 16)) -le 20 ] && [ $((2 * x + w - 2 * wx - ww + 16)) -ge -20 ]')

# 2. Toolbar hidden (Ctrl+Alt+T): the document area starts higher; shown again: back where it was.
t0=$(top_when opened-top '[ "$t" -gt $((wy + 60)) ]')
key ctrl+alt+t
t1=$(top_when toolbar-hidden "[ \$t -lt $((t0 - 20)) ]")
key ctrl+alt+t
top_when toolbar-shown "[ \$t -eq $t0 ]" >/dev/null
# The ruler (Ctrl+R), a view option of its own: hidden, the document area starts higher again; shown: back.
key ctrl+r
top_when ruler-hidden "[ \$t -lt $((t0 - 10)) ]" >/dev/null
key ctrl+r
top_when ruler-shown "[ \$t -eq $t0 ]" >/dev/null

# 3. The outline pane (Ctrl+Alt+O): the document area narrows, the page moves right, the pane is white at the
# window's left edge; typing goes into the document beside it.
key ctrl+alt+o
read -r ox oy _ _ < <(page_when outline-shown "[ \$x -gt $((px + 20)) ]" $((wx + 120)))
white_pane() { [ "$(probe shade "$1" 255 255 255 8 $((wx + 4)) $((oy + 40)) 40 200)" -gt 7000 ]; }
ppm=$(wait_shot outline-pane 20 "no white outline pane at the window's left edge" white_pane)
before=$ppm
xdotool mousemove $((ox + 150)) $((oy + 120)) click 1
xdotool type --delay 40 "MMMMMMMMMM"
typed_shown() { [ "$(probe differ "$1" "$before" "$ox" "$oy" 500 300)" -gt 300 ]; }
ppm=$(wait_shot outline-typed 20 "the text typed beside the outline pane does not show" typed_shown)

# 3b. Both halves follow each other. In the document, a new line "Chapter Split" numbered with the first heading
# flow (Format › Auto-Title, its edit panel confirmed): the outline pane shows its row. In the pane, that row
# selected and Delete typed: the chapter goes from the page and its row from the pane. Undo: both come back.
# The pane below its title bar (112 pixels below the window's top with the toolbar shown), where its rows are drawn.
pane="$((wx + 4)) $((wy + 114)) 90 200"
# What the pane shows: its pixels that are not white (a row's text, or the band of the row selected because the
# caret stands in its chapter).
pane_ink() { echo $((90 * 200 - $(probe shade "$1" 255 255 255 8 $pane))); }
empty_pane=$(pane_ink "$ppm")
xdotool key Return
xdotool type --delay 40 "Chapter Split"
xdotool key shift+Home
open_menu alt+o
xdotool key u
xdotool key Return
panel=$(find_window '^Auto-Title$' 30) || fail "numbering the line opened no edit panel"
activate "$panel"
xdotool key Return
# pane_when NAME TEST: screenshots until the pane's shown pixels ($d) and the number of the page's pixels that differ
# from the picture $ref ($p, 0 without one) pass TEST; prints the PPM.
ref=
pane_when() {
  local ppm i
  for i in $(seq 1 20); do
    ppm=$(screenshot "$1")
    d=$(pane_ink "$ppm") p=0
    [ -n "$ref" ] && p=$(probe differ "$ppm" "$ref" "$ox" "$oy" 500 400)
    if eval "$2"; then echo "$ppm"; return 0; fi
  done
  fail "$1: the outline pane or the page never passed [$2] (pane's shown pixels $d, page's changed pixels $p)"
}
ref=$(pane_when heading-row "[ \$d -gt $((empty_pane + 40)) ]")
row_dark=$(pane_ink "$ref")
# The row: the pane's busiest line.
row_y=$(probe row "$ref" $pane) || fail "no row in the outline pane"
xdotool mousemove $((wx + 40)) "$row_y" click 1
xdotool key Delete
ref=$(pane_when chapter-deleted "[ \$d -lt $((empty_pane + 20)) ] && [ \$p -gt 2000 ]")
key ctrl+z
pane_when chapter-undone "[ \$d -gt $((row_dark - 20)) ] && [ \$p -gt 2000 ]" >/dev/null
key ctrl+alt+o
page_when outline-hidden "[ \$x -eq $px ]" >/dev/null

# 4. Full screen (the View menu's last item): the window shows its full-screen options, no toolbar and no bottom
# bar (without a window manager the window system leaves its size alone); again: the window as it was.
full_screen() {
  # The View menu by its mnemonic: the menu bar's titles move as menus are added.
  open_menu alt+v
  xdotool key Up Return
}
full_screen
top_when full-screen "[ \$t -lt $((t0 - 20)) ]" >/dev/null
full_screen
top_when full-screen-left "[ \$t -eq $t0 ]" >/dev/null
window_when "[ \$w -eq $ww ] && [ \$h -eq $wh ]" >/dev/null

# 5. The toolbar hidden and the document saved: the file keeps the window's options; reopened, it has no toolbar.
key ctrl+alt+t
top_when toolbar-hidden-again "[ \$t -eq $t1 ]" >/dev/null
key ctrl+s
# The window's options as the saved file has them.
window_options() {
  main_xml 2>/dev/null | python3 -c '
import re, sys
m = re.search(r"<normal-view-options>(.*?)</normal-view-options>", sys.stdin.read(), re.S)
print(re.sub(r"\s+", "", m.group(1)) if m else "")'
}
# The save runs off the event loop: until it has replaced the file, the file read is the one opened.
saved=
for _ in $(seq 1 80); do
  window_options >"$out/window-options.txt"
  grep -q "<toolbarvalue='no'/>" "$out/window-options.txt" && saved=yes && break
  sleep 0.25
done
[ -s "$out/window-options.txt" ] || fail "the saved file has no window options"
[ -n "$saved" ] || fail "the saved window options show the toolbar"
main_xml | grep -q MMMMMMMMMM || fail "the text typed beside the outline pane was not saved"
main_xml | grep -q 'Chapter Split' || fail "the heading numbered beside the outline pane was not saved"
key ctrl+q
wait_quit
start_tavren Chrome 120 --no-splash "$doc"
xdotool windowmove "$win" 0 0
xdotool windowsize "$win" 1000 800
window_when '[ "$w" -eq 1000 ] && [ "$h" -eq 800 ]' >/dev/null
top_when reopened "[ \$t -eq $t1 ]" >/dev/null
key ctrl+q
echo "chrome scenario passed"
