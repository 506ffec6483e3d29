#!/usr/bin/env bash
# Palette groups under Xvfb, driven with xdotool as a person would: at first launch one group of two heaps stands at
# the top right (the character and paragraph tabs above, the table and statistics tabs below); the paragraph tab is
# dragged between the lower heap's two tabs, then torn out of it onto the document window, where it becomes a group of its own under the mouse;
# tavren quits and starts again, and both groups stand exactly where they were, with the same tabs. Each step is
# checked on the screen (the tabs' pixels, the windows' places) and kept as a screenshot in OUT.
#   palette_scenario.sh TAVREN OUT
set -euo pipefail
tavren=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup
start_x_server

# The colour of a screen pixel of a screenshot, as "r,g,b".
pixel() { probe pixel "$@"; }
selected_tab=250,250,250 unselected_tab=200,200,204 no_tab=160,162,168
expect_pixel() {  # expect_pixel PPM X Y COLOUR WHAT
  local got
  got=$(pixel "$1" "$2" "$3")
  [ "$got" = "$4" ] || fail "$5: the pixel at $2,$3 is $got, not $4"
}
# drag X0 Y0 X1 Y1: the left button pressed, the mouse moved in steps, released.
# (The moves are paced as a hand's.)
drag() {
  xdotool mousemove "$1" "$2"
  xdotool mousedown 1
  local i
  for i in $(seq 1 12); do
    xdotool mousemove $(($1 + ($3 - $1) * i / 12)) $(($2 + ($4 - $2) * i / 12))
    sleep 0.08
  done
  xdotool mouseup 1
}
# shows "X Y COLOUR"... PPM: whether each pixel has its colour (for wait_shot; expect_pixel then names the first
# that does not).
shows() {
  local ppm=${!#} spec x y colour
  for spec in "${@:1:$#-1}"; do
    read -r x y colour <<<"$spec"
    [ "$(pixel "$ppm" "$x" "$y")" = "$colour" ] || return 1
  done
}

# 1. First launch: the default group at the top right of the 1280 by 1024 screen, 318 by 752 (two heaps of 376).
new_document_window
group=$(find_window '^Character$' 30) || fail "no palette group at launch"
read -r gx gy gw gh < <(window_rect "$group")
strip_x=$((gx + 235 + 20))
[ "$gx $gy $gw $gh" = "962 0 318 752" ] || fail "the default group stands at $gx $gy $gw $gh"
ppm=$(shot_until default-layout 20 shows "$strip_x 30 $selected_tab" "$strip_x 90 $unselected_tab" \
  "$strip_x $((376 + 30)) $selected_tab" "$strip_x $((376 + 90)) $unselected_tab" "$strip_x $((376 + 150)) $no_tab") || true
# The tab strips: 83 points wide at the right; tabs 58 high from 16 points below each heap's top.
expect_pixel "$ppm" "$strip_x" 30 "$selected_tab" "the character tab"
expect_pixel "$ppm" "$strip_x" 90 "$unselected_tab" "the paragraph tab"
expect_pixel "$ppm" "$strip_x" $((376 + 30)) "$selected_tab" "the table tab"
expect_pixel "$ppm" "$strip_x" $((376 + 90)) "$unselected_tab" "the statistics tab"
expect_pixel "$ppm" "$strip_x" $((376 + 150)) "$no_tab" "the slot below the statistics tab"

# 2. The paragraph tab dragged below the table tab: the upper heap keeps one tab, the lower one has three.
drag "$strip_x" 103 "$strip_x" $((376 + 16 + 58 + 20))
ppm=$(shot_until tab-moved 20 shows "$strip_x 90 $no_tab" "$strip_x $((376 + 90)) $unselected_tab" \
  "$strip_x $((376 + 150)) $unselected_tab") || true
expect_pixel "$ppm" "$strip_x" 90 "$no_tab" "the paragraph tab's old slot"
expect_pixel "$ppm" "$strip_x" $((376 + 90)) "$unselected_tab" "the paragraph tab in the lower heap"
expect_pixel "$ppm" "$strip_x" $((376 + 150)) "$unselected_tab" "the statistics tab moved down"

# 3. Torn out onto the document window: a group of its own whose tab is under the mouse.
drag "$strip_x" $((376 + 16 + 58 + 20)) 420 520
torn=$(find_window '^Paragraph$' 20) || fail "the torn-out paragraph palette has no window"
read -r tx ty tw th < <(window_rect "$torn")
[ "$tw $th" = "318 376" ] || fail "the torn-out group is $tw by $th"
[ "$tx" -le 420 ] && [ $((tx + tw)) -gt 420 ] && [ "$ty" -le 520 ] && [ $((ty + th)) -gt 520 ] ||
  fail "the torn-out group at $tx $ty is not under the mouse"
ppm=$(shot_until torn-out 20 shows "$((tx + 235 + 20)) $((ty + 16 + 29)) $selected_tab" "$strip_x $((376 + 150)) $no_tab") || true
expect_pixel "$ppm" $((tx + 235 + 20)) $((ty + 16 + 29)) "$selected_tab" "the torn-out tab"
expect_pixel "$ppm" "$strip_x" $((376 + 150)) "$no_tab" "the lower heap after the tear-out"
read -r gx2 gy2 gw2 gh2 < <(window_rect "$group")

# 4. Quit and start again: both groups stand where they were, with the same tabs.
activate "$win"
xdotool key --clearmodifiers ctrl+q
wait_quit
app_pid=
start_tavren Untitled 120 --no-splash
group=$(find_window '^Character$' 30) || fail "the character group did not come back"
torn=$(find_window '^Paragraph$' 30) || fail "the paragraph group did not come back"
read -r rx ry rw rh < <(window_rect "$group")
[ "$rx $ry $rw $rh" = "$gx2 $gy2 $gw2 $gh2" ] || fail "the character group came back at $rx $ry $rw $rh, not $gx2 $gy2 $gw2 $gh2"
read -r px py pw ph < <(window_rect "$torn")
[ "$px $py $pw $ph" = "$tx $ty $tw $th" ] || fail "the paragraph group came back at $px $py $pw $ph, not $tx $ty $tw $th"
ppm=$(shot_until restored 20 shows "$strip_x 30 $selected_tab" "$strip_x 90 $no_tab" "$strip_x $((376 + 30)) $selected_tab" \
  "$strip_x $((376 + 90)) $unselected_tab" "$strip_x $((376 + 150)) $no_tab" "$((px + 235 + 20)) $((py + 16 + 29)) $selected_tab") || true
expect_pixel "$ppm" "$strip_x" 30 "$selected_tab" "the restored character tab"
expect_pixel "$ppm" "$strip_x" 90 "$no_tab" "the restored upper heap's empty slot"
expect_pixel "$ppm" "$strip_x" $((376 + 30)) "$selected_tab" "the restored table tab"
expect_pixel "$ppm" "$strip_x" $((376 + 90)) "$unselected_tab" "the restored statistics tab"
expect_pixel "$ppm" "$strip_x" $((376 + 150)) "$no_tab" "the restored lower heap's empty slot"
expect_pixel "$ppm" $((px + 235 + 20)) $((py + 16 + 29)) "$selected_tab" "the restored paragraph tab"
echo "palette scenario passed"
