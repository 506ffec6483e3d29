#!/usr/bin/env bash
# The desktop scenario under Xvfb, driven with xdotool as a person would: start tavren with the long generated
# document, page down to the last page, zoom in and out, open a second document from the File menu, quit. Each
# step's screenshot is checked by pixel probes (pages drawn, text pixels where the previewer's PDF of the same
# document puts the first word, no window blank) and kept in OUT.
#   desktop_scenario.sh TAVREN GENERATOR PREVIEWER OUT [PARAGRAPHS]
set -euo pipefail
tavren=$1 generator=$2 previewer=$3 out=$4 paragraphs=${5:-4000}
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

# The documents: the long one, a short second one, and the long one's first page as the previewer draws it.
"$generator" "$work/Long.tavren" "$paragraphs" --zipped >/dev/null
"$generator" "$work/Second.tavren" 12 7 --zipped >/dev/null
"$previewer" --pdf "$work/Long.tavren" "$work/long.pdf" --limit 1 >/dev/null
read -r page_w page_h < <(pdfinfo "$work/long.pdf" | awk '/Page size/ {print $3, $5}')
pdftotext -bbox -f 1 -l 1 "$work/long.pdf" "$work/long-words.html"
first_word=$(grep -m1 '<word ' "$work/long-words.html" | sed -E 's/.*xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)".*/\1 \2 \3 \4/')
read -r word_x0 word_y0 word_x1 word_y1 <<<"$first_word"

start_x_server

# 1. Start with the long document.
start_tavren Long 180 "$work/Long.tavren"
long_win=$win
ppm=$(wait_shot opened 60 "the first page shows no text" page_text 500)
not_blank "$ppm" "$long_win"
read -r px py pw ph < <(largest_page "$ppm") || fail "no page drawn after opening"
[ "$pw" -ge 200 ] || fail "page too small ($pw px) after opening"
scale=$(python3 -c "print($pw / $page_w)")
# The first word of page 1, where the previewer's PDF puts it (the page's top edge is on screen at the start).
read -r wx wy ww wh < <(python3 -c "
s=$scale; print(int($px+$word_x0*s)-2, int($py+$word_y0*s)-2, int(($word_x1-$word_x0)*s)+4, int(($word_y1-$word_y0)*s)+4)")
[ "$(probe dark "$ppm" "$wx" "$wy" "$ww" "$wh")" -gt 3 ] || fail "no text pixels at the first word ($wx $wy $ww $wh)"
[ "$(probe dark "$ppm" "$px" "$py" "$pw" "$ph")" -gt 500 ] || fail "the first page shows no text"

# 2. Page down, then to the last page (Control-End: the caret to the end of the text). The document is laid out a few
# pages at a time after its first pages, so the key is pressed again until the view stays put for a second.
xdotool key --delay 40 --repeat 20 Next
previous=
for _ in $(seq 180); do
  xdotool key --clearmodifiers ctrl+End
  sleep 1
  import -window root "$work/end.png"
  current=$(md5sum <"$work/end.png")
  [ "$current" = "$previous" ] && break
  previous=$current
done
[ "$current" = "$previous" ] || fail "the view never settled at the end of the document"
xdotool key --delay 40 --repeat 3 Next
ppm=$(wait_shot last-page 20 "the last page shows no text" page_text 50)
not_blank "$ppm" "$long_win"
read -r lx ly lw lh < <(largest_page "$ppm") || fail "no page drawn at the end"
[ "$(probe dark "$ppm" "$lx" "$ly" "$lw" "$lh")" -gt 50 ] || fail "the last page shows no text"
# The text area: the window without its menu bar and bottom bar.
read -r wx0 wy0 ww0 wh0 < <(window_rect "$long_win")
wy0=$((wy0 + 40)) wh0=$((wh0 - 80))

# 3. Zoom in, then out: the text's line pitch grows and shrinks with the zoom.
# A loaded machine may take a while to repaint at the new scale: the screen is read again until the pitch changes.
ppm=$(screenshot before-zoom)
pitch_before=$(probe pitch "$ppm" "$wx0" "$wy0" "$ww0" "$wh0")
# Keys sent while the window does not have the keyboard are lost: they are sent again when nothing changed.
for _ in 1 2 3; do
  activate "$long_win"
  xdotool key --clearmodifiers ctrl+plus ctrl+plus
  for _ in $(seq 30); do
    ppm=$(screenshot zoomed-in)
    pitch_in=$(probe pitch "$ppm" "$wx0" "$wy0" "$ww0" "$wh0")
    [ "$pitch_in" -gt "$pitch_before" ] && break 2
  done
done
not_blank "$ppm" "$long_win"
[ "$(probe dark "$ppm" "$wx0" "$wy0" "$ww0" "$wh0")" -gt 500 ] || fail "no text drawn zoomed in"
for _ in 1 2 3; do
  activate "$long_win"
  xdotool key --clearmodifiers ctrl+minus ctrl+minus
  for _ in $(seq 30); do
    ppm=$(screenshot zoomed-out)
    pitch_out=$(probe pitch "$ppm" "$wx0" "$wy0" "$ww0" "$wh0")
    [ "$pitch_out" -gt 0 ] && [ "$pitch_out" -lt "$pitch_in" ] && break 2
  done
done
not_blank "$ppm" "$long_win"
[ "$pitch_out" -gt 0 ] && [ "$pitch_out" -lt "$pitch_in" ] ||
  fail "zooming did not scale the text (line pitch $pitch_in px zoomed in, $pitch_out px zoomed out)"

# 4. Open the second document from the File menu, as a person would: File, Open…, type the path, Return.
open_menu alt+f
screenshot file-menu >/dev/null
xdotool key --clearmodifiers o
find_window '^Open$' 20 >/dev/null || fail "no Open dialog"
# The file name field takes the keys once the dialog has settled; a name typed too early is typed again.
fill_panel '^Open$' "$work/Second.tavren" || fail "the Open dialog did not take the path"
second_win=$(find_window Second 30) || fail "no window for Second.tavren"
ppm=$(wait_shot second-document 30 "the second document's page shows no text" page_text 200)
not_blank "$ppm" "$second_win"
read -r sx sy sw sh < <(largest_page "$ppm") || fail "no page drawn in the second document"
[ "$(probe dark "$ppm" "$sx" "$sy" "$sw" "$sh")" -gt 200 ] || fail "the second document's page shows no text"

# 5. Quit.
xdotool windowfocus --sync "$second_win" 2>/dev/null || true
xdotool key --clearmodifiers ctrl+q
wait_quit
wait "$app_pid" || fail "tavren exited with status $?"
app_pid=
grep -q "Second.tavren" "$XDG_CONFIG_HOME/tavren/"*.plist || fail "the documents to reopen were not stored at quit"
echo "scenario passed; screenshots in $out"
