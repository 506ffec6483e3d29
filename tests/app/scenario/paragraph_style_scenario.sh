#!/usr/bin/env bash
# The paragraph style editor under Xvfb, driven with xdotool as a person would: in a new document three paragraphs
# of one style are typed and saved; Format > Paragraph Style... opens the editor of the style at the caret; the
# name field is clicked and Tab moves to the space-before field, where 18 is typed; Save closes the editor and the
# page shows each paragraph after the first lower by the space; saved, main.xml holds the space; Control-Z in the
# document window puts the lines back. The editor opened again, its ruler's first-line indent is dragged 36 points
# in and saved: the first line of every paragraph starts further right and main.xml holds the indent; Control-Z
# takes it back. Format > Replace Styles... then gives the paragraphs' style a replacement
# with the direction right to left: the lines move to the right and main.xml holds the direction. Then the
# character, section and list style editors open from the Format menu as a person would: the character style
# editor's sample shows its sentence, and text typed into it shows there too; Escape closes each editor without a
# change. Screenshots of each step (the editors' and the sheet's among them) are kept in OUT.
#   paragraph_style_scenario.sh TAVREN OUT
set -euo pipefail
tavren=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Spacing.tavren"
# The Tab presses from the name field to the space-before field (ParagraphStyleEditorTest checks the count).
tabs_to_space_before=13
# line_tops PPM X Y W H: the first rows (from the rectangle's top) of the runs of rows with dark pixels, one a line.
# Dark pixels only in two neighbouring columns are no text: the caret reaches over its line's space before and
# would stand for the top of the line it is in.
line_tops() {
  python3 - "$@" <<'PY'
import sys
path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
data = open(path, 'rb').read()
parts = data.split(maxsplit=4)
width = int(parts[1]); pixels = parts[4]
tops, inside = [], False
for row in range(y, y + h):
    line = pixels[(row * width + x) * 3:(row * width + x + w) * 3]
    cols = [i // 3 for i in range(0, len(line), 3) if sum(line[i:i + 3]) < 200]
    dark = bool(cols) and cols[-1] - cols[0] > 1
    if dark and not inside:
        tops.append(row - y)
    inside = dark
print(' '.join(map(str, tops)))
PY
}
# line_lefts PPM X Y W H: the first dark column (from the rectangle's left) of each run of rows with dark pixels.
line_lefts() {
  python3 - "$@" <<'PY'
import sys
path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
data = open(path, 'rb').read()
parts = data.split(maxsplit=4)
width = int(parts[1]); pixels = parts[4]
lefts, left = [], None
for row in range(y, y + h):
    line = pixels[(row * width + x) * 3:(row * width + x + w) * 3]
    dark = [i // 3 for i in range(0, len(line), 3) if sum(line[i:i + 3]) < 200]
    if dark:
        left = dark[0] if left is None else min(left, dark[0])
    elif left is not None:
        lefts.append(left)
        left = None
print(' '.join(map(str, lefts)))
PY
}
# ruler_bottom PPM X Y W H: "x y" of the left end of the ruler's bottom edge (a long mid-grey line) in the
# rectangle, or nothing.
ruler_bottom() {
  python3 - "$@" <<'PY'
import sys
path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
data = open(path, 'rb').read()
parts = data.split(maxsplit=4)
width = int(parts[1]); pixels = parts[4]
def grey(p):
    r, g, b = p
    return 118 <= r <= 138 and abs(r - g) <= 3 and abs(r - b) <= 3
for row in range(y, y + h):
    run, start = 0, None
    for col in range(x, x + w):
        i = (row * width + col) * 3
        if grey(pixels[i:i + 3]):
            if run == 0: start = col
            run += 1
            if run >= w // 2:
                print(start, row); sys.exit(0)
        else:
            run = 0
sys.exit(1)
PY
}
# gaps PPM: the distances between the first three lines of the page, or nothing.
gaps() {
  local t
  read -r -a t < <(line_tops "$1" "$px" "$py" "$pw" "$ph")
  [ "${#t[@]}" -ge 3 ] && echo $((t[1] - t[0])) $((t[2] - t[1]))
}

start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
keep_undo_when_saving

# 1. Three paragraphs of the template's body style, saved under a name.
new_document_window
xdotool type --delay 60 "Alpha words"
xdotool key Return
xdotool type --delay 60 "Beta words"
xdotool key Return
xdotool type --delay 60 "Gamma words"
save_as "$doc" Spacing
ppm=$(wait_shot typed 20 "three lines are not on the page" page_text 50)
not_blank "$ppm" "$win"
read -r px py pw ph < <(largest_page "$ppm") || fail "no page drawn"
read -r gap1 gap2 < <(gaps "$ppm") || fail "three lines are not on the page"
[ -n "${gap2:-}" ] || fail "three lines are not on the page"

# 2. Format > Paragraph Style... (the Format menu's sixth item) opens the editor.
open_menu alt+o
xdotool key Down Down Down Down Down Return
editor=$(find_window '^Paragraph style:' 20) || fail "Format > Paragraph Style... opened no editor"
ppm=$(shot_drawn editor "$editor")
not_blank "$ppm" "$editor"
read -r ex ey ew eh < <(window_rect "$editor")

# 3. The name field clicked, Tab to the space before, 18 typed and Return.
xdotool mousemove $((ex + ew / 2)) $((ey + 22)) click 1
for _ in $(seq "$tabs_to_space_before"); do xdotool key Tab; done
xdotool type --delay 60 "18"
xdotool key Return
screenshot spaced-editor >/dev/null

# 4. Save (the window's bottom right button): the editor closes and every paragraph after the first is lower.
xdotool mousemove $((ex + ew - 52)) $((ey + eh - 24)) click 1
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Paragraph style:' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^Paragraph style:' >/dev/null 2>&1 && fail "Save left the editor open"
spaced() {
  local g1 g2
  read -r g1 g2 < <(gaps "$1") || return 1
  # 18 points before, over the 6 the style already leaves after each paragraph: 12 points more.
  [ -n "${g2:-}" ] && [ "$g1" -gt $((gap1 + 6)) ] && [ "$g2" -gt $((gap2 + 6)) ]
}
activate "$win"
ppm=$(shot_until saved-style 10 spaced) || fail "the paragraphs are not further apart after Save"
xdotool key --clearmodifiers ctrl+s
for _ in $(seq 50); do main_xml | grep -Eq "<space-above value=.18" && break; sleep 0.1; done
main_xml | grep -Eq "<space-above value=.18" || fail "main.xml does not hold the space before"

# 5. Control-Z: the lines back where they were.
xdotool key --clearmodifiers ctrl+z
back() {
  local g1 g2
  read -r g1 g2 < <(gaps "$1") || return 1
  [ -n "${g2:-}" ] && [ "$g1" -le $((gap1 + 2)) ] && [ "$g2" -le $((gap2 + 2)) ]
}
ppm=$(shot_until undone 10 back) || fail "undo did not put the lines back"
read -r -a lefts0 < <(line_lefts "$ppm" "$px" "$py" "$pw" "$ph")
[ "${#lefts0[@]}" -ge 3 ] || fail "three lines are not on the page before the ruler step"

# 5b. The paragraph style editor again: its ruler's first-line indent (the upper marker at the ruler's left end,
# over the sample's text) dragged 36 points in, then Save: the first line of every paragraph of the style starts
# further right, and main.xml holds the indent.
open_menu alt+o
xdotool key Down Down Down Down Down Return
editor=$(find_window '^Paragraph style:' 20) || fail "Format > Paragraph Style... opened no editor the second time"
read -r ex ey ew eh < <(window_rect "$editor")
# (The Format menu may still be drawn over the new editor: shots until the ruler shows.)
ruler_shown() { ruler_bottom "$1" "$ex" "$ey" "$ew" "$eh" >/dev/null; }
ppm=$(shot_until ruler-editor 20 ruler_shown) || fail "no ruler over the sample"
read -r rx rbottom < <(ruler_bottom "$ppm" "$ex" "$ey" "$ew" "$eh") || fail "no ruler over the sample"
# The indent marker's grip: 10 points in from the ruler's left end (the text area's start), 6 below its top.
ix=$((rx + 10)) iy=$((rbottom - 29 + 6))
xdotool mousemove "$ix" "$iy" mousedown 1
for dx in 6 12 18 24 30 36; do xdotool mousemove $((ix + dx)) "$iy"; sleep 0.05; done
xdotool mouseup 1
screenshot ruler-dragged >/dev/null
xdotool mousemove $((ex + ew - 52)) $((ey + eh - 24)) click 1
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Paragraph style:' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^Paragraph style:' >/dev/null 2>&1 && fail "Save left the editor open after the ruler drag"
indented() {
  local l
  read -r -a l < <(line_lefts "$1" "$px" "$py" "$pw" "$ph") || return 1
  [ "${#l[@]}" -ge 3 ] && [ "${l[0]}" -gt $((lefts0[0] + 20)) ] && [ "${l[1]}" -gt $((lefts0[1] + 20)) ] &&
    [ "${l[2]}" -gt $((lefts0[2] + 20)) ]
}
activate "$win"
shot_until indented 10 indented >/dev/null || fail "the paragraphs' first lines did not move with the ruler's indent"
xdotool key --clearmodifiers ctrl+s
for _ in $(seq 50); do main_xml | grep -Eq "<margins[^>]*indent=.36" && break; sleep 0.1; done
main_xml | grep -Eq "<margins[^>]*indent=.36" || fail "main.xml does not hold the first-line indent"
xdotool key --clearmodifiers ctrl+z
unindented() {
  local l
  read -r -a l < <(line_lefts "$1" "$px" "$py" "$pw" "$ph") || return 1
  [ "${#l[@]}" -ge 3 ] && [ "${l[0]}" -le $((lefts0[0] + 2)) ] && [ "${l[2]}" -le $((lefts0[2] + 2)) ]
}
shot_until unindented 10 unindented >/dev/null || fail "undo did not take the indent back"

# 6. Format > Replace Styles... (the third item from the menu's end): the sheet lists the paragraphs' style; its
# row is clicked, the last style of the set chosen as its replacement with the direction right to left, and OK
# replaces it in every paragraph: the lines move to the page's right side, and main.xml holds the direction.
# lines_in PPM X Y W H: whether the rectangle holds a line of text.
lines_in() { [ -n "$(line_tops "$@")" ]; }
open_menu alt+o
# (Up from no item wraps to the last.)
xdotool key Up Up Up Return
sheet=$(find_window '^Replace Styles' 20) || fail "Format > Replace Styles... opened no sheet"
read -r sx sy sw sh < <(window_rect "$sheet")
ppm=$(shot_drawn replace-sheet "$sheet")
not_blank "$ppm" "$sheet"
# The paragraph list's first row, then the style popup (End, Return: its last style) and the direction popup.
xdotool mousemove $((sx + sw * 6 / 10)) $((sy + 52)) click 1
menus=$(popups); xdotool mousemove $((sx + sw * 79 / 100)) $((sy + sh - 98)) click 1
wait_popup "$menus"
xdotool key End Return
wait_popups_closed "$menus"
xdotool mousemove $((sx + sw * 79 / 100)) $((sy + sh - 67)) click 1
wait_popup "$menus"
xdotool key Down Return
screenshot replacement-chosen >/dev/null
xdotool mousemove $((sx + sw - 48)) $((sy + sh - 24)) click 1
for _ in $(seq 50); do xdotool search --onlyvisible --name '^Replace Styles' >/dev/null 2>&1 || break; sleep 0.1; done
xdotool search --onlyvisible --name '^Replace Styles' >/dev/null 2>&1 && fail "OK left the sheet open"
right_aligned() {
  lines_in "$1" $((px + pw * 2 / 3)) "$py" $((pw / 3)) $((ph / 3)) && ! lines_in "$1" "$px" "$py" $((pw / 3)) $((ph / 3))
}
activate "$win"
shot_until replaced 10 right_aligned >/dev/null || fail "the replaced paragraphs are not set from the right"
xdotool key --clearmodifiers ctrl+s
for _ in $(seq 50); do [ "$(main_xml | grep -o "dir='rtl'" | wc -l)" -ge 3 ] && break; sleep 0.1; done
[ "$(main_xml | grep -o "dir='rtl'" | wc -l)" -ge 3 ] || fail "main.xml does not hold the replaced direction"
# open_format_item DOWNS TITLE: the Format menu's item after DOWNS presses of Down opens the window titled TITLE.
open_format_item() {
  open_menu alt+o
  for _ in $(seq "$1"); do xdotool key Down; done
  xdotool key Return
  find_window "$2" 20
}
# closed_by_escape WINDOW TITLE: Escape cancels the editor.
closed_by_escape() {
  activate "$1"
  xdotool key Escape
  for _ in $(seq 50); do xdotool search --onlyvisible --name "$2" >/dev/null 2>&1 || return 0; sleep 0.1; done
  return 1
}

# 7. Format > Character Style...: the sample under the controls shows the sentence; typed text joins it.
editor=$(open_format_item 6 '^Character style:') || fail "Format > Character Style... opened no editor"
read -r ex ey ew eh < <(window_rect "$editor")
sample() { probe dark "$1" $((ex + 20)) $((ey + eh - 100)) $((ew - 40)) 50; }
ppm=$(wait_shot character-editor 20 "the character style editor's sample shows no text" dark_in $((ex + 20)) $((ey + eh - 100)) $((ew - 40)) 50 30)
not_blank "$ppm" "$editor"
ink=$(sample "$ppm")
[ "$ink" -gt 30 ] || fail "the character style editor's sample shows no text ($ink)"
xdotool mousemove $((ex + ew - 40)) $((ey + eh - 90)) click 1
xdotool type --delay 60 " Zebra"
more_ink() { [ "$(sample "$1")" -gt $((ink + 20)) ]; }
shot_until typed-sample 10 more_ink >/dev/null || fail "the text typed into the sample is not shown"
closed_by_escape "$editor" '^Character style:' || fail "Escape left the character style editor open"

# 8. Format > Section Style... and 9. Format > List Style...: each editor opens and Escape closes it.
editor=$(open_format_item 7 '^Section style:') || fail "Format > Section Style... opened no editor"
ppm=$(shot_drawn section-editor "$editor")
not_blank "$ppm" "$editor"
closed_by_escape "$editor" '^Section style:' || fail "Escape left the section style editor open"
editor=$(open_format_item 8 '^List style:') || fail "Format > List Style... opened no editor"
read -r ex ey ew eh < <(window_rect "$editor")
ppm=$(wait_shot list-editor 20 "the list style editor shows no level samples" dark_in $((ex + 20)) $((ey + 40)) $((ew - 40)) 200 100)
not_blank "$ppm" "$editor"
levels=$(probe dark "$ppm" $((ex + 20)) $((ey + 40)) $((ew - 40)) 200)
[ "$levels" -gt 100 ] || fail "the list style editor shows no level samples ($levels)"
closed_by_escape "$editor" '^List style:' || fail "Escape left the list style editor open"
echo "paragraph style scenario: the space before moved every paragraph of the style; undo moved them back;" \
  "the style replacement set them from the right; the character, section and list style editors opened from the" \
  "Format menu"
