#!/usr/bin/env bash
# The page style editor under Xvfb, driven with xdotool as a person would: in a new document a line is typed and
# saved; Format > Page Style... opens the editor, whose page miniature's top margin border is dragged down by its
# handle; a click on its header area opens the header and footer editor, where a running head is typed and the page
# number, the date (through the date sheet) and a table inserted from "Insert element", the line between the table's
# columns dragged (guides and the ruler's band shown); Save closes both and the page shows the text lower; saved,
# main.xml holds the larger top margin and the running head with its page number, date and the dragged widths;
# Control-Z in the document window puts the text back where it was. Screenshots of each step (the editor's among
# them) are kept in OUT.
#   page_style_scenario.sh TAVREN OUT
set -euo pipefail
tavren=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Pages.tavren"
# text_top PPM X Y W H: the first row of the rectangle (from its top) with dark pixels, or nothing.
text_top() {
  python3 - "$@" <<'PY'
import sys
sys.path.insert(0, sys.argv[0] and __import__('os').path.dirname(sys.argv[0]))
path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
data = open(path, 'rb').read()
parts = data.split(maxsplit=4)
width = int(parts[1]); pixels = parts[4]
for row in range(y, y + h):
    line = pixels[(row * width + x) * 3:(row * width + x + w) * 3]
    if any(sum(line[i:i + 3]) < 200 for i in range(0, len(line), 3)):
        print(row - y)
        break
PY
}
# line_width PPM X Y W H: how far right the first line of dark pixels of the rectangle reaches (from its left), or
# nothing.
line_width() {
  python3 - "$@" <<'PY'
import sys
path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
data = open(path, 'rb').read()
parts = data.split(maxsplit=4)
width = int(parts[1]); pixels = parts[4]
def darks(row):
    line = pixels[(row * width + x) * 3:(row * width + x + w) * 3]
    return [i // 3 for i in range(0, len(line), 3) if sum(line[i:i + 3]) < 200]
for row in range(y, y + h):
    if darks(row):
        print(max(max(darks(r) or [0]) for r in range(row, min(y + h, row + 12))))
        break
PY
}
# top_handle PPM X Y W H: the middle of the longest row of the text-area frame's colour in the rectangle (the top
# border line of the page miniature), as "x y" on the screen.
top_handle() {
  python3 - "$@" <<'PY'
import sys
path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
data = open(path, 'rb').read()
parts = data.split(maxsplit=4)
width = int(parts[1]); pixels = parts[4]
def frame(px):
    return abs(px[0] - 101) < 12 and abs(px[1] - 97) < 12 and abs(px[2] - 148) < 12
for row in range(y, y + h):
    xs = [c for c in range(x, x + w) if frame(pixels[(row * width + c) * 3:(row * width + c) * 3 + 3])]
    if len(xs) < 60:
        continue
    # The longest stretch with gaps no wider than the handle.
    best, start = (0, 0, 0), xs[0]
    for a, b in zip(xs, xs[1:] + [10 ** 9]):
        if b - a > 16:
            if a - start > best[0]:
                best = (a - start, start, a)
            start = b
    print((best[1] + best[2]) // 2, row)
    break
PY
}

start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
keep_undo_when_saving

# 1. A new document with a line, saved under a name.
new_document_window
xdotool type --delay 60 "Margins move the words"
save_as "$doc" Pages
ppm=$(wait_shot typed 20 "no text on the page" page_text 50)
not_blank "$ppm" "$win"
read -r px py pw ph < <(largest_page "$ppm") || fail "no page drawn"
before=$(text_top "$ppm" "$px" "$py" "$pw" "$ph")
[ -n "$before" ] || fail "no text on the page"

# 2. Format > Page Style... (the Format menu's fifth item) opens the editor.
activate "$win"
open_menu alt+o
xdotool key Down Down Down Down Return
editor=$(find_window '^Page style:' 20) || fail "Format > Page Style... opened no editor"
ppm=$(shot_drawn editor "$editor")
not_blank "$ppm" "$editor"
read -r ex ey ew eh < <(window_rect "$editor")

# 3. The top border's handle dragged 30 pixels down.
read -r hx hy < <(top_handle "$ppm" "$ex" "$ey" "$ew" "$eh") || fail "no text-area frame in the editor"
[ -n "${hx:-}" ] || fail "no text-area frame in the editor"
xdotool mousemove "$hx" "$hy" mousedown 1
for step in 5 10 15 20 25 30; do xdotool mousemove "$hx" $((hy + step)); sleep 0.05; done
xdotool mouseup 1
moved() { read -r _ y2 < <(top_handle "$1" "$ex" "$ey" "$ew" "$eh"); [ -n "${y2:-}" ] && [ "$y2" -gt $((hy + 20)) ]; }
ppm=$(shot_until dragged 10 moved) || fail "the dragged border did not move on the miniature"

# 3b. A click on the miniature's header area (just below the text area's top border, where a header would stand)
# opens the header and footer editor with the field focused: a running head is typed, "Insert element" > "Page
# number" puts the page number after it (shown as "#"), and its Save closes it.
read -r _ ty < <(top_handle "$ppm" "$ex" "$ey" "$ew" "$eh")
xdotool mousemove "$hx" $((ty + 12)) click 1
hooter=$(find_window ': Header$' 20) || fail "a click on the header area opened no header editor"
read -r dx dy dw dh < <(window_rect "$hooter")
ppm=$(shot_drawn header-editor "$hooter")
not_blank "$ppm" "$hooter"
# pull_down X Y: a click on a pull-down of the header editor, waited for until its menu (a window of its own) shows.
pull_down() {
  local menus
  menus=$(popups)
  xdotool mousemove "$1" "$2" click 1
  wait_popup "$menus"
}
# ink PPM: the dark pixels of the editor's page strip (below its pull-downs, above its buttons).
ink() { probe dark "$1" "$dx" $((dy + 50)) "$dw" $((dh - 100)); }
# drawn_and TEST... PPM: TEST holds on PPM and the strip looks as in the shot before (all that was typed or
# inserted is drawn), so that a step's count of ink is not taken halfway through its drawing.
drawn_and() {
  local ppm=${!#} still=0
  [ -n "${last_strip:-}" ] && [ "$(probe differ "$last_strip" "$ppm" "$dx" $((dy + 50)) "$dw" $((dh - 100)))" -le 3 ] &&
    still=1
  last_strip=$ppm
  [ "$still" = 1 ] && "$@"
}
empty_ink=$(ink "$ppm")
xdotool type --delay 60 "Running head "
typed() { [ "$(ink "$1")" -gt $((empty_ink + 40)) ]; }
ppm=$(wait_shot header-typed 30 "the typed running head does not show in the header editor" drawn_and typed)
typed_ink=$(ink "$ppm")
pull_down $((dx + 55)) $((dy + 23))
xdotool key Down Return
numbered() { [ "$(ink "$1")" -gt $((typed_ink + 5)) ]; }
ppm=$(wait_shot header-numbered 30 "the page number does not show in the header editor" drawn_and numbered)
numbered_ink=$(ink "$ppm")
# "Insert element" > "Date..." asks in the window's date sheet; its Insert puts the document's creation date (a
# date element) after the page number.
xdotool type --delay 60 " "
pull_down $((dx + 55)) $((dy + 23))
xdotool key Down Down Down Down Return
sheet=$(find_window '^Insert Date$' 20) || fail "Date... opened no date sheet"
ppm=$(shot_drawn date-sheet "$sheet")
not_blank "$ppm" "$sheet"
xdotool key Return
wait_window_gone '^Insert Date$' 20
dated() { [ "$(ink "$1")" -gt $((numbered_ink + 40)) ]; }
ppm=$(wait_shot header-dated 30 "the inserted date does not show in the header editor" drawn_and dated)
# On a line of its own, "Insert element" > "Table..." with 1 row and 2 columns: the line between the two columns
# (the darkest column of pixels around the strip's middle) dragged 40 pixels to the right shows the guides over the
# field and the ruler's blue band while the button is down.
dated_ink=$(ink "$ppm")
xdotool key Return
pull_down $((dx + 55)) $((dy + 23))
xdotool key Down Down Down Return
fill_table_sheet 1 2
tabled() { [ "$(ink "$1")" -gt $((dated_ink + 40)) ]; }
ppm=$(wait_shot header-table 30 "the inserted table does not show in the header editor" drawn_and tabled)
# column_run PPM X Y W H: the darkest column of the rectangle and the middle of its longest dark run, as "x y".
column_run() {
  python3 - "$@" <<'PY'
import sys
path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
data = open(path, 'rb').read()
parts = data.split(maxsplit=4)
width = int(parts[1]); pixels = parts[4]
def dark(c, r):
    i = (r * width + c) * 3
    return sum(pixels[i:i + 3]) < 330
best = None
for c in range(x, x + w):
    run = start = 0
    for r in range(y, y + h + 1):
        if r < y + h and dark(c, r):
            run += 1
            continue
        if run > (best[0] if best else 0):
            best = (run, c, r - run // 2 - 1)
        run = 0
if best and best[0] >= 8:
    print(best[1], best[2])
PY
}
read -r lx ly < <(column_run "$ppm" $((dx + dw / 2 - 40)) $((dy + 60)) 80 $((dh - 120))) || true
[ -n "${lx:-}" ] || fail "no line between the table's columns in the header editor"
xdotool mousemove "$lx" "$ly" mousedown 1
for i in 1 2 3 4 5 6 7 8; do xdotool mousemove $((lx + 5 * i)) "$ly"; sleep 0.05; done
guided() {
  [ "$(probe shade "$1" 127 127 255 40 "$dx" $((dy + 60)) "$dw" $((dh - 120)))" -gt 30 ] &&
    [ "$(probe shade "$1" 118 118 245 40 "$dx" $((dy + 30)) "$dw" 60)" -gt 10 ]
}
shot_until header-table-dragging 10 guided >/dev/null || fail "no guides or ruler band while the table line is dragged"
xdotool mouseup 1
screenshot header-table-dragged >/dev/null
xdotool mousemove $((dx + dw - 52)) $((dy + dh - 24)) click 1
wait_until 20 "Save left the header editor open" no_window ': Header$'
ppm=$(screenshot header-saved)

# 4. Save (the window's bottom right button): the editor closes and the page shows the text lower.
xdotool mousemove $((ex + ew - 52)) $((ey + eh - 24)) click 1
wait_until 20 "Save left the editor open" no_window '^Page style:'
lower() { local t; t=$(text_top "$1" "$px" "$py" "$pw" "$ph"); [ -n "$t" ] && [ "$t" -gt $((before + 20)) ]; }
activate "$win"
ppm=$(shot_until saved-style 10 lower) || fail "the page does not show the text lower after Save"
# The page's header line: the running head, its page number and the date after them (wider than the running head
# and its number alone, some 90 pixels).
headed=$(line_width "$ppm" $((px + 20)) "$py" $((pw - 40)) "$ph")
[ -n "$headed" ] && [ "$headed" -gt 180 ] || fail "the page's header shows no date after the running head ($headed)"
save_doc
main_xml | python3 -c '
import re, sys
xml = sys.stdin.read()
tops = [float(v) for v in re.findall(r"<top-margin value=.([0-9.]+).", xml)]
assert tops and max(tops) > 100, tops
' || fail "main.xml does not hold the larger top margin"
main_xml | python3 -c '
import re, sys
xml = sys.stdin.read()
heads = re.findall(r"<header-text>(.*?)</header-text>", xml, re.S)
assert any("Running head" in h and "<page-number/>" in h and re.search(r"<date\b", h) for h in heads), heads
widths = [float(v) for h in heads for v in re.findall(r"<column-width value=.([0-9.]+).", h)]
assert len(widths) >= 2 and widths[0] - widths[1] > 50, widths
assert re.search(r"<header-visible value=.yes./>", xml)
' || fail "main.xml does not hold the running head with its page number, date and dragged table"

# 5. Control-Z: the text back where it was.
xdotool key --clearmodifiers ctrl+z
back() { local t; t=$(text_top "$1" "$px" "$py" "$pw" "$ph"); [ -n "$t" ] && [ "$t" -le $((before + 2)) ]; }
shot_until undone 10 back >/dev/null || fail "undo did not put the text back"
echo "page style scenario: the margin dragged on the miniature moved the text; undo moved it back"
