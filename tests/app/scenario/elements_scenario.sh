#!/usr/bin/env bash
# Image placement under Xvfb, driven with xdotool as a person would: open a copy of the sample whose text starts
# with a red inline image, double-click the image and choose the floating placement in the image dialog (the image
# stays where it was shown, now a floating element: saved so); click it (its knobs show), double-click it and
# choose the inline placement (back in the text: saved so); then undo both steps with Ctrl+Z, saving after each.
# Then a picture the text wraps around: clicked (its knobs show where it stands beside the text), made floating
# where it stands, and undone back into the text. Screenshots of each step are kept in OUT.
#   elements_scenario.sh TAVREN SAMPLE OUT
set -euo pipefail
tavren=$1 sample=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Elements.tavren"
cp -r "$sample" "$doc"
add_red_image "$doc"

# How many floating elements the saved document holds, and whether its text still holds the red image.
floating_count() { main_xml | grep -o "<element type='image'" | wc -l; }
red_in_text() {  # red_in_text [WIDTH]: whether the text (not its floating elements) holds the image of that width
  main_xml >"$work/saved.xml"
  python3 - "$work/saved.xml" "${1:-60}" <<'PY'
import re, sys
s = open(sys.argv[1], encoding='utf-8').read()
text = re.sub(r'<floating-elements>.*?</floating-elements>', '', s[s.index('<document-text>'):], flags=re.S)
print('yes' if "frame-width value='%s'" % sys.argv[2] in text else 'no')
PY
}
save() { save_doc; }
# undo NAME: Ctrl+Z in the window, a save, then a screenshot once the image is drawn where it first stood (each undo
# here leaves it there), its path printed
undo() {
  activate "$win"
  xdotool key --clearmodifiers ctrl+z
  save
  wait_shot "$1" 20 "the image is not drawn where it stood ($ix, $iy) after the undo" red_at "$ix" "$iy"
}
selected_at() { knobs "$3" >/dev/null && red_at "$@"; }
# choose_placement WHICH: in the image dialog, the placement radio button (Inline or Floating) and OK. The buttons
# stand at these places of the dialog as it is laid out here (the place of each seen on its screenshot).
declare -A placement_at=([Inline]="118 364" [Floating]="309 364")
choose_placement() {
  local dialog dx dy px py
  dialog=$(find_window '^Image$' 20) || fail "no image dialog"
  shot_drawn "dialog-$1" "$dialog" >/dev/null
  read -r dx dy _ _ < <(window_rect "$dialog")
  read -r px py <<<"${placement_at[$1]}"
  [ "$px" != 0 ] || fail "the place of the $1 button is not known (dialog at $dx $dy)"
  xdotool mousemove $((dx + px)) $((dy + py)) click 1
  screenshot "dialog-$1-chosen" >/dev/null
  xdotool key Return
  wait_window_gone '^Image$' 20
}

start_x_server
keep_undo_when_saving

# 1. Open the document: the red image stands at the start of the text.
start_tavren Elements 120 --no-splash "$doc"
xdotool windowmove --sync "$win" 0 0
ppm=$(wait_shot opened 30 "no red image on the screen" red)
read -r ix iy iw ih < <(red "$ppm") || fail "no red image on the screen"
[ "$(floating_count)" = 1 ] || fail "the sample should hold one floating element"

# 2. Double-click the image, choose the floating placement: the image stays where it was, now floating.
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click --repeat 2 --delay 80 1
choose_placement Floating
ppm=$(wait_shot made-floating 20 "the floating image is not drawn selected where it stood ($ix, $iy)" selected_at "$ix" "$iy")
read -r fx fy fw fh < <(red "$ppm") || fail "the image is gone after making it floating"
near "$fx" "$fy" "$ix" "$iy" ||
  fail "the floating image moved: ($ix, $iy) -> ($fx, $fy)"
knobs "$ppm" >/dev/null || fail "the new floating element is not selected"
save
[ "$(floating_count)" = 2 ] || fail "no second floating element saved"
[ "$(red_in_text)" = no ] || fail "the red image is still in the text"

# 3. Click elsewhere, then click the floating image (its knobs show), double-click it and choose the inline
# placement: back in the text.
xdotool mousemove $((fx + fw / 2)) $((fy + fh + 200)) click 1
screenshot deselected >/dev/null
xdotool mousemove $((fx + fw / 2)) $((fy + fh / 2)) click 1
ppm=$(wait_shot floating-selected 20 "no knobs around the clicked floating element" knobs)
double_click_pause
xdotool click --repeat 2 --delay 80 1
choose_placement Inline
ppm=$(wait_shot made-inline 20 "the image is gone after putting it back into the text" red)
red "$ppm" >/dev/null || fail "the image is gone after putting it back into the text"
save
[ "$(floating_count)" = 1 ] || fail "the floating element was not taken out"
[ "$(red_in_text)" = yes ] || fail "the red image is not back in the text"

# 4. Undo: floating again, then inline where it started.
undo undone-inline >/dev/null
[ "$(floating_count)" = 2 ] || fail "undo did not make the image floating again"
ppm=$(undo undone-floating)
[ "$(floating_count)" = 1 ] && [ "$(red_in_text)" = yes ] || fail "undo did not put the image back into the text"
read -r ux uy _ _ < <(red "$ppm") || fail "no red image after the undo"
near "$ux" "$uy" "$ix" "$iy" ||
  fail "the image is not back where it started: ($ix, $iy) -> ($ux, $uy)"

# 5. A picture the text wraps around, anchored after the first word and standing at the column's right edge: a
# click selects it where it stands (its knobs show), a double click with the floating placement leaves it there,
# now floating; undo puts it back into the text, wrapped where it was.
kill "$app_pid" 2>/dev/null || true
wait_quit
doc="$work/Wrapped.tavren"
cp -r "$here/../../fixtures/pages/wrappable-image" "$doc"
convert -size 8x6 xc:red "$doc/Images/IMG-0.png"
start_tavren Wrapped 120 --no-splash "$doc"
xdotool windowmove --sync "$win" 0 0
ppm=$(wait_shot wrapped-opened 30 "no wrapped image on the screen" red)
read -r ix iy iw ih < <(red "$ppm") || fail "no wrapped image on the screen"
[ "$iw" -gt $((ih * 5 / 4)) ] || fail "the wrapped image is not drawn 80 by 60 ($iw x $ih)"
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click 1
ppm=$(wait_shot wrapped-selected 20 "no knobs around the clicked wrapped image" knobs)
double_click_pause
xdotool click --repeat 2 --delay 80 1
choose_placement Floating
ppm=$(wait_shot wrapped-made-floating 20 "the wrapped image moved when made floating" red_at "$ix" "$iy")
read -r fx fy _ _ < <(red "$ppm") || fail "the wrapped image is gone after making it floating"
near "$fx" "$fy" "$ix" "$iy" ||
  fail "the wrapped image moved when made floating: ($ix, $iy) -> ($fx, $fy)"
save
[ "$(floating_count)" = 1 ] && [ "$(red_in_text 80)" = no ] || fail "the wrapped image was not saved floating"
ppm=$(undo wrapped-undone)
[ "$(floating_count)" = 0 ] && [ "$(red_in_text 80)" = yes ] || fail "undo did not put the wrapped image back"
read -r ux uy _ _ < <(red "$ppm") || fail "no wrapped image after the undo"
near "$ux" "$uy" "$ix" "$iy" ||
  fail "the wrapped image is not back where it stood: ($ix, $iy) -> ($ux, $uy)"

kill "$app_pid" 2>/dev/null || true
echo "elements scenario passed; screenshots in $out"
