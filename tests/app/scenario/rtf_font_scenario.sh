#!/usr/bin/env bash
# Opening an RTF file whose font is not installed, under Xvfb as a person would: start tavren with the file, the
# font-matching panel comes up with the font in red; click its row, pick "DejaVu Serif" in the family popup, tick
# "Always use this font for this RTF font" and press Return; the document opens in its window with its text drawn,
# and the choice is remembered in the account's font mappings. Screenshots of each step are kept in OUT.
#   rtf_font_scenario.sh TAVREN OUT
set -euo pipefail
tavren=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

printf '%s\n' '{\rtf1\ansi{\fonttbl{\f0\froman Nowhere Antiqua;}}' \
  '\f0\fs48 A letter written in a lost typeface.\par' \
  'It opens in a face of this system.\par}' >"$work/Lost Typeface.rtf"

start_x_server

# 1. Open the file; the panel asks for its font.
"$tavren" "$work/Lost Typeface.rtf" >"$out/tavren.log" 2>&1 &
app_pid=$!
panel=$(find_window "Font Matching" 120) || fail "no font-matching panel"
activate "$panel"
read -r x y w h < <(window_rect "$panel")
# Red text: the unmatched font's row.
red_row() {
  python3 - "$1" "$x" "$y" "$w" "$h" <<'PY'
import sys
sys.path.insert(0, sys.argv[0] and __import__('os').path.dirname(sys.argv[0]))
data = open(sys.argv[1], 'rb').read()
parts = data.split(maxsplit=4)
W, H = int(parts[1]), int(parts[2]); pix = parts[4]
x, y, w, h = map(int, sys.argv[2:6])
red = sum(1 for yy in range(y, y + h) for xx in range(x, x + w)
          if pix[3 * (yy * W + xx)] > 180 and pix[3 * (yy * W + xx) + 1] < 90 and pix[3 * (yy * W + xx) + 2] < 90)
print('red pixels:', red)
assert red > 20
PY
}
ppm=$(wait_shot panel 20 "the unmatched font is not shown in red" red_row)
not_blank "$ppm" "$panel"

# 2. Click the font's row (the first row, under the header of the table below the explanation).
xdotool mousemove $((x + 60)) $((y + 69)) click 1
screenshot row-selected >/dev/null
# 3. Open the family popup (under the table), type the family's name and press Return; tick the checkbox under the
# popups and press Return for OK.
menus=$(popups)
xdotool mousemove $((x + w / 2)) $((y + h - 114)) click 1
wait_popup "$menus"
screenshot family-popup >/dev/null
xdotool type --delay 40 "DejaVu Serif"
xdotool key Return
wait_popups_closed "$menus"
xdotool mousemove $((x + 18)) $((y + h - 53)) click 1
ppm=$(screenshot chosen)
xdotool key Return

# 4. The document's window, its text drawn on the page.
win=$(find_window "Lost Typeface" 120) || fail "no window for the document"
top_text() {
  local px py pw ph
  read -r px py pw ph < <(largest_page "$1") || return 1
  [ "$(probe dark "$1" "$px" "$py" "$pw" $((ph / 3)))" -gt 300 ]
}
activate "$win"
ppm=$(wait_shot document 30 "no text at the top of the page" top_text)
not_blank "$ppm" "$win"
read -r px py pw ph < <(largest_page "$ppm") || fail "no page drawn"
ink=$(probe dark "$ppm" "$px" "$py" "$pw" $((ph / 3)))
echo "dark pixels at the top of the page: $ink"
[ "$ink" -gt 300 ] || fail "no text at the top of the page"

# 5. The choice is remembered for the next file.
mappings="$XDG_DATA_HOME/Tavren/Font Mappings/RTF Font Mappings.plist"
maps() { grep -aqs "Nowhere Antiqua" "$mappings" && grep -aqs "DejaVu Serif" "$mappings"; }
wait_until 20 "the mapping Nowhere Antiqua → DejaVu Serif is not remembered" maps
cp "$mappings" "$out/"

xdotool key --clearmodifiers ctrl+q
wait_quit
echo "rtf font scenario passed; screenshots in $out"
