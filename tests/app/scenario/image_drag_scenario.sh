#!/usr/bin/env bash
# Dragging an inline image under Xvfb, driven with xdotool as a person would: open a copy of the sample whose text
# starts with a red inline image, click the image (its knobs show), press on it and move the pointer down into the
# text and let go: the image is drawn there and saved there, once, no longer at the start of the text; a click on
# it without motion leaves it where it is; Ctrl+Z puts it back at the start. Screenshots of each step in OUT.
#   image_drag_scenario.sh TAVREN SAMPLE OUT
set -euo pipefail
tavren=$1 sample=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Dragged.tavren"
cp -r "$sample" "$doc"
add_red_image "$doc"

# What the saved text says of the red image: how many the text holds and whether it still opens the first span.
image_place() {
  main_xml >"$work/saved.xml"
  python3 - "$work/saved.xml" <<'PY'
import re, sys
s = open(sys.argv[1], encoding='utf-8').read()
text = s.index('<document-text>')
span = s.index('>', s.index('<c ', text)) + 1
body = re.sub(r'<floating-elements>.*?</floating-elements>', '', s[text:], flags=re.S)
print(body.count("frame-width value='60'"), 'start' if s.startswith('<image>', span) else 'elsewhere')
PY
}
save() { save_doc; }

start_x_server
# Saving keeps the undo steps, so the drag can be undone after the save.
keep_undo_when_saving

# 1. Open the document: the red image stands at the start of the text. A click selects it.
start_tavren Dragged 120 --no-splash "$doc"
xdotool windowmove --sync "$win" 0 0
ppm=$(wait_shot opened 30 "no red image on the screen" red)
read -r ix iy iw ih < <(red "$ppm") || fail "no red image on the screen"
cx=$((ix + iw / 2)) cy=$((iy + ih / 2))
xdotool mousemove "$cx" "$cy" click 1
ppm=$(wait_shot selected 20 "no knobs around the clicked image" knobs)

# 2. A second click on it, without motion, later than a double click: nothing moves.
double_click_pause
xdotool mousemove "$cx" "$cy" click 1
ppm=$(wait_shot clicked-again 20 "no knobs after the second click" knobs)
read -r kx ky _ _ < <(red "$ppm") || fail "the image is gone after a click"
near "$ix" "$iy" "$kx" "$ky" || fail "a click moved the image: ($ix, $iy) -> ($kx, $ky)"

# 3. Press on it and move down into the text, a few pixels at a time (the motion a hand makes), then let go once the
# drag shows at the target. (The press, too, comes later than a double click would.)
double_click_pause
tx=$((cx + 120)) ty=$((iy + ih + 40))
before_drag=$ppm
xdotool mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((cx + (tx - cx) * step / 10)) $((cy + (ty - cy) * step / 10))
  sleep 0.08
done
wait_change drag-over "$before_drag" $((tx - 30)) $((ty - 20)) 60 40 >/dev/null
xdotool mouseup 1
ppm=$(wait_shot dragged 20 "the dragged image did not move: ($ix, $iy)" red_away "$ix" "$iy")
read -r dx dy _ _ < <(red "$ppm") || fail "the image is gone after the drag"
near "$ix" "$iy" "$dx" "$dy" && fail "the dragged image did not move: ($ix, $iy)"
save
[ "$(image_place)" = "1 elsewhere" ] || fail "the saved text does not hold the image once, moved: $(image_place)"

# 4. Undo: the image is back at the start of the text.
activate "$win"
xdotool key --clearmodifiers ctrl+z
ppm=$(wait_shot undone 20 "the image is not back where it started: ($ix, $iy)" red_at "$ix" "$iy")
read -r ux uy _ _ < <(red "$ppm") || fail "no red image after the undo"
near "$ix" "$iy" "$ux" "$uy" || fail "the image is not back where it started: ($ix, $iy) -> ($ux, $uy)"
save
[ "$(image_place)" = "1 start" ] || fail "undo did not put the image back at the start: $(image_place)"
echo "image drag scenario passed; screenshots in $out"
