#!/usr/bin/env bash
# Editing a header and a footnote in place under Xvfb, driven with xdotool as a person would: open a copy of the
# sample whose pages carry a running head and whose text starts with a red image, double-click the head and type
# before it, click into the first footnote and type there, select the image and drag its top-right knob, undo all
# three (the image gets its size back and stays selected, the caret goes back into the footnote, then into the
# header: it blinks there), redo the header edit, save with Ctrl+S while the caret is still in the header and quit;
# then reopen the saved file and look at it; click into the running head and drag the border of its editing overlay
# down (the text moves below the taller head), undo; insert the page number from the overlay's menu, leave it with
# its accept button (the head shows the number), undo, redo, save (the file and the previewer's page have it); zoom
# out, drag the sample's floating picture from the first page onto the second, undo; quit and check with the
# previewer that the header edit was kept. Screenshots of each step are kept in OUT.
#   parts_scenario.sh TAVREN PREVIEWER SAMPLE OUT
set -euo pipefail
tavren=$1 previewer=$2 sample=$3 out=$4
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

# The document: the sample with a visible running head on odd pages (every page: odd and even pages alike).
cp -r "$sample" "$work/Parts.tavren"
python3 - "$work/Parts.tavren/main.xml" <<'PY'
import sys
path = sys.argv[1]
s = open(path, encoding='utf-8').read()
odd = s.index('<odd-attributes')
head = s.index("<header-visible value='no'/>", odd)
s = s[:head] + "<header-visible value='yes'/>" + s[head + len("<header-visible value='no'/>"):]
text = s.index("<header-text><p style='ps-0' dir='ltr'><c style='cs-0'/></p></header-text>", odd)
old = "<header-text><p style='ps-0' dir='ltr'><c style='cs-0'/></p></header-text>"
s = s[:text] + "<header-text><p style='ps-0' dir='ltr'><c style='cs-0'>Running head</c></p></header-text>" + s[text + len(old):]
open(path, 'w', encoding='utf-8').write(s)
PY
add_red_image "$work/Parts.tavren"

# Where the previewer's PDF puts the running head and the first footnote's last word on the first page.
words() {  # words PDF: "xMin yMin xMax yMax word" of the first page, one a line
  pdftotext -bbox -f 1 -l 1 "$1" "$work/words.html"
  python3 - "$work/words.html" <<'PY'
import re, sys
for m in re.finditer(r'<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>',
                     open(sys.argv[1], encoding='utf-8').read()):
    print(*m.groups())
PY
}
"$previewer" --pdf "$work/Parts.tavren" "$work/page.pdf" --limit 1 >/dev/null
read -r page_w page_h < <(pdfinfo "$work/page.pdf" | awk '/Page size/ {print $3, $5}')
words "$work/page.pdf" >"$work/words.txt"
read -r hx0 hy0 hx1 hy1 _ < <(grep ' Running$' "$work/words.txt") || fail "no running head on the first page"
# The first footnote: its first line ends (on the left) in the Arabic word "يوم" (the PDF's words run right to left).
read -r _ ny0 _ ny1 _ < <(awk '$5 == "موي" && $1 < 80' "$work/words.txt" | sort -k2 -g -r | head -1) ||
  fail "no footnote on the first page"
# That line is clicked in its middle, clear of the word at its end.
nx0=300 nx1=400

start_x_server

# 1. Open the document.
doc="$work/Parts.tavren"
drawn_with_image() { has_page "$1" && red "$1" >/dev/null; }
start_tavren Parts 120 "$work/Parts.tavren"
ppm=$(wait_shot opened 60 "no page with the red image drawn after opening" drawn_with_image)
read -r px py pw ph < <(largest_page "$ppm") || fail "no page drawn after opening"
at() {  # at X Y: the screen point of a PDF point of the first page
  python3 -c "s=$pw/$page_w; print(int($px+$1*s), int($py+$2*s))"
}
read -r head_x head_y < <(at "$hx0+1" "($hy0+$hy1)/2")
read -r note_x note_y < <(at "($nx0+$nx1)/2" "($ny0+$ny1)/2")
# The ink of a line's band around a point (16 pixels high: within the head, clear of the tab of its overlay).
dark_at() { probe dark "$1" $(($2 - 80)) $(($3 - 8)) 160 16; }
head_before=$(dark_at "$ppm" "$head_x" "$head_y")

# 2. Double-click the running head, go to its start and type there.
xdotool mousemove "$head_x" "$head_y" click --repeat 2 --delay 120 1
xdotool key Home
xdotool type --delay 80 "Edited "
head_grew() { [ "$(dark_at "$1" "$head_x" "$head_y")" -gt "$head_before" ]; }
ppm=$(shot_until header-typed 20 head_grew) || true
head_typed=$(dark_at "$ppm" "$head_x" "$head_y")
[ "$head_typed" -gt "$head_before" ] || fail "the header shows no typing ($head_before -> $head_typed dark pixels)"

# 3. Click into the footnote and type there.
xdotool mousemove "$note_x" "$note_y" click 1
xdotool type --delay 80 "XY"
ppm=$(wait_shot note-typed 20 "no red image on the screen" red)

# 4. Click on the red image: it is selected (blue knobs). Drag its top-right knob up and right.
read -r ix iy iw ih < <(red "$ppm") || fail "no red image on the screen"
xdotool mousemove $((ix + iw / 2)) $((iy + ih / 2)) click 1
ppm=$(shot_until image-selected 20 knobs) || true
knobs "$ppm" >/dev/null || fail "no knobs around the selected image"
xdotool mousemove $((ix + iw - 2)) $((iy + 2)) mousedown 1
for i in $(seq 1 25); do xdotool mousemove $((ix + iw - 2 + i)) $((iy + 2 - i)); sleep 0.02; done
xdotool mouseup 1
resized() { local w; read -r _ _ w _ < <(red "$1") && [ "$w" -gt $((iw + 10)) ]; }
ppm=$(shot_until image-resized 20 resized) || true
read -r _ _ rw rh < <(red "$ppm") || fail "the image is gone after the resize"
[ "$rw" -gt $((iw + 10)) ] || fail "the image was not resized by its knob ($iw -> $rw pixels wide)"

# 5. Undo the resize: the image has its size again and is still selected. Undo the footnote typing: the caret is
# back in the footnote. Undo the header typing: back in the header.
xdotool key --clearmodifiers ctrl+z
resize_undone() { local w; read -r _ _ w _ < <(red "$1") && [ "$w" -le $((iw + 1)) ] && knobs "$1" >/dev/null; }
ppm=$(shot_until image-undone 20 resize_undone) || true
read -r _ _ uw uh < <(red "$ppm") || fail "the image is gone after undoing the resize"
[ "$uw" -le $((iw + 1)) ] || fail "undo did not take the resize back ($uw pixels wide, was $iw)"
knobs "$ppm" >/dev/null || fail "the image is not selected after undoing its resize"
xdotool key --clearmodifiers ctrl+z
ppm=$(screenshot note-undone)
caret_blinks "$note_x" "$note_y" 160 30 || fail "no caret in the footnote after undoing its typing"
# Leaving the header wrote its copy back; one undo takes the typing with its write-back and brings the caret back
# into the header.
xdotool key --clearmodifiers ctrl+z
undone() { [ "$(dark_at "$1" "$head_x" "$head_y")" -lt "$head_typed" ]; }
ppm=$(shot_until header-undone 10 undone) || fail "the header typing was not undone"
head_undone=$(dark_at "$ppm" "$head_x" "$head_y")
caret_blinks "$head_x" "$head_y" 160 30 || fail "no caret in the header after undoing its typing"

# 6. Redo the header typing, save (the caret still in the header) and quit.
xdotool key --clearmodifiers ctrl+shift+z
# The typed word is back; the caret may be in either phase of its blink in either picture, so the ink is compared
# with the middle between the undone and the typed header.
redone() { [ "$(dark_at "$1" "$head_x" "$head_y")" -gt $(((head_undone + head_typed) / 2)) ]; }
ppm=$(shot_until header-redone 10 redone) || fail "the header typing was not redone"
# Save while the caret is still in the header.
caret_blinks "$head_x" "$head_y" 160 30 || fail "no caret in the header after redoing its typing"
save_waited "$doc" || fail "Control-S did not save the document"
screenshot saved >/dev/null
xdotool key --clearmodifiers ctrl+q
wait_quit
wait "$app_pid" || fail "tavren exited with status $?"
app_pid=

# 7. Reopen the saved file: the head carries the edit; so does the previewer's first page, and the footnote does
# not carry the undone typing.
start_tavren Parts 120 "$work/Parts.tavren"
ppm=$(wait_shot reopened 60 "no page with the red image drawn after reopening" drawn_with_image)
read -r px py pw ph < <(largest_page "$ppm") || fail "no page drawn after reopening"
read -r head_x head_y < <(at "$hx0+1" "($hy0+$hy1)/2")

# 8. Click into the running head: its overlay shows a dashed border below it. Drag the border 30 points down: the
# page lays its text out below the taller head. Undo: the text is back where it was.
xdotool mousemove "$head_x" "$head_y" click 1
# The border: the rule below the head, right of the overlay's tab (the head took the height of its one line when it
# was typed in). The red image opens the text just below it: its lower edge tells where the text starts.
step=$(python3 -c "print(max(1, round($pw/$page_w)))")
read -r bx0 _ < <(at 380 0)
read -r bx1 _ < <(at 520 0)
border_shown() { probe row "$1" "$bx0" $((head_y + 3)) $((bx1 - bx0)) $((20 * step)) >/dev/null && red "$1" >/dev/null; }
ppm=$(shot_until header-entered 20 border_shown) || true
by=$(probe row "$ppm" "$bx0" $((head_y + 3)) $((bx1 - bx0)) $((20 * step))) || fail "no border below the running head"
bx=$(((bx0 + bx1) / 2))
read -r _ ry _ rh < <(red "$ppm") || fail "no red image below the running head"
text_before=$((ry + rh))
xdotool mousemove "$bx" "$by" mousedown 1
for i in $(seq 1 30); do xdotool mousemove "$bx" $((by + i * step)); sleep 0.02; done
xdotool mouseup 1
lowered() { local y h; read -r _ y _ h < <(red "$1") && [ $((y + h - text_before)) -ge $((25 * step)) ]; }
ppm=$(shot_until header-height-dragged 20 lowered) || true
read -r _ ry _ rh < <(red "$ppm") || fail "the red image is gone after the border drag"
moved=$((ry + rh - text_before))
[ "$moved" -ge $((25 * step)) ] && [ "$moved" -le $((35 * step)) ] ||
  fail "the text did not move 30 points down below the taller head (moved $moved pixels)"
xdotool key --clearmodifiers ctrl+z
# A loaded machine may show the undone height a few screenshots later.
back_up() { local y h; read -r _ y _ h < <(red "$1") && [ $((y + h - text_before)) -le 2 ] && [ $((text_before - y - h)) -le 2 ]; }
ppm=$(shot_until header-height-undone 20 back_up) || true
read -r _ ry _ rh < <(red "$ppm") || fail "the red image is gone after undoing the border drag"
[ $((ry + rh - text_before)) -le 2 ] && [ $((text_before - ry - rh)) -le 2 ] ||
  fail "undo did not bring the text back under the head (its top $((ry + rh)), was $text_before)"

# 8b. A page number from the overlay's own menu: a click into the head and End put the caret after it; the overlay's
# "Insert element" pull-down (right of its reject and accept buttons below the head) › "Page number"; its accept
# button leaves the header: the head's ink reaches further right, by the number. Undo: the head ends where it did;
# redo. Saved (which clears the undo steps): main.xml's head holds the page number, and the previewer's first page
# has "1" on the head's line.
scale=$(python3 -c "print($pw/$page_w)")
read -r head_left _ < <(at "$hx0-2" 0)
band="$head_left $((head_y - 8)) $(python3 -c "print(int(250 * $scale))") 16"
# ink_end PPM: the x of the rightmost dark pixel of the head's line, its first 250 points (0 when there is none).
ink_end() { probe rightmost "$1" $band; }
head_end=$(ink_end "$ppm")
xdotool mousemove "$head_x" "$head_y" click 1
xdotool key End
# The overlay's two round buttons, blue, in the strip below the head.
buttons() {
  convert "$1" -crop "${pw}x$((40 * step))+$px+$head_y" +repage "$work/strip.ppm"
  probe colour "$work/strip.ppm" 72 123 225 40
}
shown() { buttons "$1" >/dev/null; }
ppm=$(shot_until overlay-buttons 10 shown) || fail "no accept and reject buttons below the head"
read -r kx ky kw kh < <(buttons "$ppm")
# The accept button is the right one of the two (13 points wide each). The pull-down, 120 points wide, starts 39
# points after the overlay's left edge, 4 points before the buttons.
accept_x=$((px + kx + kw - 7 * step)) accept_y=$((head_y + ky + kh / 2))
element_x=$(python3 -c "print(int($px + $kx + 95 * $scale))")
before_menu=$(xdotool search --onlyvisible --class tavren 2>/dev/null | wc -l)
xdotool mousemove "$element_x" "$accept_y" click 1
opened=
for _ in $(seq 50); do
  [ "$(xdotool search --onlyvisible --class tavren 2>/dev/null | wc -l)" -gt "$before_menu" ] && opened=yes && break
  sleep 0.1
done
[ -n "$opened" ] || fail "the overlay's Insert element pull-down did not open"
screenshot element-menu >/dev/null
xdotool key Down Return
numbered() { [ "$(ink_end "$1")" -gt $((head_end + 3)) ]; }
ppm=$(shot_until header-numbered 10 numbered) || fail "the page number does not show after the head"
xdotool mousemove "$accept_x" "$accept_y" click 1
left() { numbered "$1" && ! shown "$1"; }
ppm=$(shot_until header-left 10 left) || fail "the overlay's accept button did not leave the header with its number"
numbered_end=$(ink_end "$ppm")
xdotool key --clearmodifiers ctrl+z
unnumbered() { [ "$(ink_end "$1")" -le $((head_end + 2)) ]; }
shot_until header-unnumbered 10 unnumbered >/dev/null ||
  fail "undo did not take the page number out of the head (its ink ends at $numbered_end, was $head_end)"
xdotool key --clearmodifiers ctrl+shift+z
shot_until header-renumbered 10 numbered >/dev/null || fail "redo did not bring the page number back"
# The document was saved as one file (a zipped package) in step 6.
doc="$work/Parts.tavren"
save_waited "$doc" || fail "the document with the numbered head was not saved"
main_xml | python3 -c "$(cat <<'PY2'
import re, sys
xml = sys.stdin.read()
# The head edited on the page is the page range's override of its style's head.
heads = [h for _, h in re.findall(r"<((?:odd-|even-|first-)?header-text)\b[^>]*>(.*?)</\1>", xml, re.S)]
assert any("Edited Running head<page-number/>" in h for h in heads), heads
PY2
)" || { cp "$doc" "$out/numbered.tavren"; fail "the saved header holds no page number"; }
"$previewer" --pdf "$work/Parts.tavren" "$work/numbered.pdf" --limit 1 >/dev/null
words "$work/numbered.pdf" >"$work/numbered-words.txt"
cp "$work/numbered-words.txt" "$out/"
read -r _ ey0 _ ey1 _ < <(grep ' Edited$' "$work/numbered-words.txt") || fail "no edited head in the previewer's page"
awk -v y0="$ey0" -v y1="$ey1" '$5 ~ /1$/ && $2 < y1 && $4 > y0' "$work/numbered-words.txt" | grep -q . ||
  fail "the previewer's page shows no page number on the head's line"

# 9. Zoom out until two pages show and drag the sample's picture (top right of the first page) onto the second
# page: it is drawn there. Undo: it is back on the first page.
xdotool key --clearmodifiers ctrl+minus ctrl+minus
picture() { probe colour "$1" 43 74 122; }  # "x y w h" of the picture's navy
# Zoomed out once two pages show, the same in two shots running (the second key's zoom drawn too).
last_pages=
two_pages() {
  local pages
  pages=$(probe pages "$1" | sort -k2 -n | head -2)
  picture "$1" >/dev/null && [ "$(wc -l <<<"$pages")" -ge 2 ] && [ "$pages" = "$last_pages" ] && return 0
  last_pages=$pages
  return 1
}
ppm=$(shot_until zoomed-out 20 two_pages) || true
probe pages "$ppm" | sort -k2 -n >"$work/pages-by-row.txt"
read -r p1x p1y p1w p1h < <(sed -n 1p "$work/pages-by-row.txt") || fail "no first page when zoomed out"
read -r p2x p2y p2w p2h < <(sed -n 2p "$work/pages-by-row.txt") || fail "no second page when zoomed out"
read -r fx fy fw fh < <(picture "$ppm") || fail "no picture on the first page"
[ "$fy" -lt $((p1y + p1h)) ] || fail "the picture is not on the first page"
from_x=$((fx + fw / 2)) from_y=$((fy + fh / 2))
to_x=$((p2x + p2w / 2)) to_y=$((p2y + p2h / 3))
xdotool mousemove "$from_x" "$from_y" mousedown 1
for i in $(seq 1 20); do
  xdotool mousemove $((from_x + (to_x - from_x) * i / 20)) $((from_y + (to_y - from_y) * i / 20))
  sleep 0.03
done
xdotool mouseup 1
on_second() { local y h; read -r _ y _ h < <(picture "$1") && [ $((y + h / 2)) -gt "$p2y" ]; }
ppm=$(shot_until picture-dragged 20 on_second) || true
read -r gx gy gw gh < <(picture "$ppm") || fail "the picture is gone after the drag"
[ $((gy + gh / 2)) -gt "$p2y" ] || fail "the picture was not dragged onto the second page (centre at y $((gy + gh / 2)))"
xdotool key --clearmodifiers ctrl+z
on_first() { local y h; read -r _ y _ h < <(picture "$1") && [ $((y + h / 2)) -lt $((p1y + p1h)) ]; }
ppm=$(shot_until picture-undone 20 on_first) || true
read -r ux uy uw uh < <(picture "$ppm") || fail "the picture is gone after undoing its drag"
[ $((uy + uh / 2)) -lt $((p1y + p1h)) ] || fail "undo did not put the picture back on the first page"
# Step 8b saved the document and the drag is undone: nothing is left to save, so Control-Q quits without asking.
xdotool key --clearmodifiers ctrl+q
wait_quit
app_pid=
"$previewer" --pdf "$work/Parts.tavren" "$work/saved.pdf" --limit 1 >/dev/null
words "$work/saved.pdf" >"$work/saved-words.txt"
cp "$work/words.txt" "$work/saved-words.txt" "$out/"; cp -r "$work/Parts.tavren" "$out/"
grep -q ' Edited$' "$work/saved-words.txt" || fail "the saved header lost its edit"
if grep -q 'XY' "$work/saved-words.txt"; then fail "the undone footnote typing was saved"; fi
echo "parts scenario passed; screenshots in $out"
