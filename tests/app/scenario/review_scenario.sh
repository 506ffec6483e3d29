#!/usr/bin/env bash
# Track changes, export, printing and import under Xvfb, driven with the keyboard as a person would. In a new
# document: type a sentence, turn track changes on (Ctrl+Shift+E), delete its first word and type an insertion at
# its end — both drawn in the author's blue, the review strip shown; Previous Change (Ctrl+Alt+Up) selects the
# insertion and the strip's Accept (Alt+A) takes it in — its blue goes, the deletion's stays. Ctrl+Shift+E again: the
# alert asks what to do with the changes left and Reject All Changes (Alt+R) brings the deleted word back. Saved, the
# indexer reads the sentence with the accepted insertion. File > Export PDF (Alt+F, D) with a path typed: the PDF
# holds the text. File > Print (Ctrl+P, Return) on the private PDF printer: its file holds the text. File > Import RTF
# (Alt+F, F) with a path typed: a new window with the file's text, saved and read back. Screenshots of each step are
# kept in OUT.
#   review_scenario.sh TAVREN INDEXER PRIVATE_CUPS OUT
set -euo pipefail
tavren=$1 indexer=$2 private_cups=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup
for tool in pdftotext cupsd; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is missing (scripts/debian-packages.txt)"; exit 77; }
done

text_of() {  # text_of FILE: the main text as the indexer reads it
  "$indexer" "$1" | python3 -c 'import json, sys; print(json.load(sys.stdin)["textContent"])'
}
# wait_for_file PATH SECONDS: until the file is there and not empty
wait_for_file() {
  for _ in $(seq $(($2 * 10))); do [ -s "$1" ] && return 0; sleep 0.1; done
  return 1
}
# blue PPM X Y W H: the number of pixels of the first author's colour (72 123 225, within 40) in the rectangle
blue() {
  python3 - "$@" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(maxsplit=4)
W = int(parts[1]); pix = parts[4]
x, y, w, h = map(int, sys.argv[2:6])
def near(p):
    return abs(p[0] - 72) <= 40 and abs(p[1] - 123) <= 40 and abs(p[2] - 225) <= 40 and p[2] > p[0] + 80
print(sum(1 for yy in range(y, y + h) for xx in range(x, x + w) if near(pix[3 * (yy * W + xx):3 * (yy * W + xx) + 3])))
PY
}

# The private print server and its PDF printer, stopped at the end with the rest.
# (A folder of its own in /tmp: the printer's filters run as another user, who must reach it, and the socket's path
# must be short.)
cups_folder=$(mktemp -d /tmp/tavren-cups-XXXXXX)
export CUPS_SERVER
CUPS_SERVER=$("$private_cups" start "$cups_folder") || fail "the private print server did not start"
trap '"$private_cups" stop "$cups_folder"; rm -rf "$cups_folder"; cleanup' EXIT

start_x_server

# 1. A new document; a sentence typed before tracking.
new_document_window
xdotool type --delay 30 "Plain words stand here."
# blue_above MIN PPM / blue_below MAX PPM: whether the author's colour covers more than MIN (fewer than MAX) pixels
# of the top of the largest page.
blue_above() { local x y w h; read -r x y w h < <(largest_page "$2") && [ "$(blue "$2" "$x" "$y" "$w" "$top")" -gt "$1" ]; }
blue_below() { local x y w h; read -r x y w h < <(largest_page "$2") && [ "$(blue "$2" "$x" "$y" "$w" "$top")" -lt "$1" ]; }
ppm=$(wait_shot typed 20 "the typed sentence is not drawn" page_text 50)
not_blank "$ppm" "$win"
read -r px py pw ph < <(largest_page "$ppm") || fail "no page drawn"
top=$((ph / 4))
[ "$(blue "$ppm" "$px" "$py" "$pw" "$top")" -lt 10 ] || fail "blue text before any change"

# 2. Track changes on; the first word deleted and an insertion typed at the end, both drawn in the author's colour.
xdotool key --clearmodifiers ctrl+shift+e
xdotool key --clearmodifiers Home ctrl+shift+Right Delete
xdotool key --clearmodifiers End
xdotool type --delay 30 " Kept insertion."
ppm=$(shot_until tracked 20 blue_above 60) || true
read -r px py pw ph < <(largest_page "$ppm") || fail "no page drawn"
marked=$(blue "$ppm" "$px" "$py" "$pw" "$top")
echo "blue pixels of the deletion and the insertion: $marked"
[ "$marked" -gt 60 ] || fail "the tracked changes are not drawn in the author's colour ($marked pixels)"

# 3. Previous Change selects the insertion; the strip's Accept takes it in: the insertion's colour goes, the
# deletion's stays.
xdotool key --clearmodifiers ctrl+alt+Up
screenshot change-selected >/dev/null
xdotool key --clearmodifiers alt+a
ppm=$(shot_until accepted 20 blue_below $((marked * 2 / 3))) || true
read -r px py pw ph < <(largest_page "$ppm") || fail "no page drawn"
left=$(blue "$ppm" "$px" "$py" "$pw" "$top")
echo "blue pixels after accepting the insertion: $left"
[ "$left" -lt $((marked * 2 / 3)) ] || fail "the accepted insertion is still marked ($left of $marked pixels)"
[ "$left" -gt 10 ] || fail "the deletion lost its mark when the insertion was accepted ($left pixels)"

# 4. Turning tracking off asks about the changes left; Reject All Changes brings the deleted word back.
alerts=$(popups)
xdotool key --clearmodifiers ctrl+shift+e
wait_popup "$alerts"
screenshot exit-alert >/dev/null
xdotool key --clearmodifiers alt+r
# (Without a window manager nothing gives the window the keyboard back when the alert goes.)
activate "$win"
ppm=$(shot_until rejected 20 blue_below 10) || true
read -r px py pw ph < <(largest_page "$ppm") || fail "no page drawn"
[ "$(blue "$ppm" "$px" "$py" "$pw" "$top")" -lt 10 ] || fail "changes are still marked after rejecting them all"
save_as "$work/review.tavren" review
text=$(text_of "$work/review.tavren")
echo "saved text: $text"
case "$text" in
  *"Plain words stand here. Kept insertion."*) ;;
  *) fail "the saved text is not the sentence with the accepted insertion: $text" ;;
esac

# 5. File > Export PDF: the path typed into its save panel.
open_menu alt+f
screenshot file-menu >/dev/null
xdotool key d
panel=$(find_window '^Export PDF$' 20) || fail "Export PDF… showed no save panel"
screenshot export-panel >/dev/null
fill_panel '^Export PDF$' "$work/review.pdf" || fail "the Export PDF panel did not take the path"
wait_for_file "$work/review.pdf" 60 || fail "the PDF was not written"
# (Read until it is whole.)
poll 30 sh -c 'pdftotext "$1" - 2>/dev/null | grep -q "Kept insertion"' _ "$work/review.pdf" || true
screenshot exported >/dev/null
pdftotext "$work/review.pdf" - | grep -q "Kept insertion" || fail "the PDF lacks the text: $(pdftotext "$work/review.pdf" -)"

# 6. File > Print on the private PDF printer (the server's default).
activate "$win"
xdotool key --clearmodifiers ctrl+p
dialog=$(find_window '^Print$' 30) || fail "Ctrl+P showed no print panel"
screenshot print-panel >/dev/null
activate "$dialog"
xdotool key Return
printed=
for _ in $(seq 600); do
  printed=$(find "$cups_folder/out" -name '*.pdf' -size +0 2>/dev/null | head -1)
  [ -n "$printed" ] && break
  sleep 0.1
done
[ -n "$printed" ] || fail "nothing was printed"
# The printer writes its file in place: read until it is whole.
for _ in $(seq 300); do
  pdftotext "$printed" - 2>/dev/null | grep -q "Kept insertion" && break
  sleep 0.2
done
screenshot printed >/dev/null
cp "$printed" "$out/printed.pdf"
cp "$cups_folder/log/error_log" "$out/cups-error_log" 2>/dev/null || true
pdftotext "$printed" - | grep -q "Kept insertion" || fail "the printed file lacks the text: $(pdftotext "$printed" - 2>&1)"

# 7. File > Import RTF: a new untitled document named after the file, in a window of its own, with its text.
printf '%s\n' '{\rtf1\ansi{\fonttbl{\f0\froman DejaVu Serif;}}' \
  '\f0\fs28 An imported letter arrives.\par}' >"$work/letter.rtf"
open_menu alt+f
xdotool key f
panel=$(find_window '^Import RTF$' 20) || fail "Import RTF… showed no open panel"
screenshot import-panel >/dev/null
fill_panel '^Import RTF$' "$work/letter.rtf" || fail "the Import RTF panel did not take the path"
imported=$(find_window "^letter" 60) || {
  screenshot no-import >/dev/null
  xdotool search --onlyvisible --name . getwindowname %@ >"$out/windows.txt" 2>&1 || true
  fail "the import opened no window named after the file"
}
activate "$imported"
xdotool windowmove "$imported" 40 40
ppm=$(screenshot imported)
not_blank "$ppm" "$imported"
win=$imported
save_as "$work/letter.tavren" letter
text=$(text_of "$work/letter.tavren")
case "$text" in *"An imported letter arrives."*) ;; *) fail "the imported text is not in its document: $text" ;; esac

activate "$win"
xdotool key --clearmodifiers ctrl+q
wait_quit
wait "$app_pid" || fail "tavren exited with status $?"
app_pid=
echo "review scenario passed; screenshots in $out"
