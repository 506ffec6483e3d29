#!/usr/bin/env bash
# Typing in a footnote under Xvfb, driven with xdotool as a person would: open the sample document, click into the
# text of the footnote on its first page, type, save with Ctrl+S and quit; then check that the saved file's note
# holds the typed letters and the main text as the indexer reads it is unchanged. Screenshots are kept in OUT.
#   footnote_scenario.sh TAVREN PREVIEWER INDEXER SAMPLE OUT
set -euo pipefail
tavren=$1 previewer=$2 indexer=$3 sample=$4 out=$5
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

text_of() {  # text_of FILE: the main text as the indexer reads it
  "$indexer" "$1" | python3 -c 'import json, sys; print(json.load(sys.stdin)["textContent"])'
}

cp -r "$sample" "$work/Notes.tavren"
text_of "$work/Notes.tavren" >"$work/before.txt"
# The footnote's first word on the first page: the lowest word set smaller than the main text.
"$previewer" --pdf "$work/Notes.tavren" "$work/page.pdf" --limit 1 >/dev/null
read -r page_w page_h < <(pdfinfo "$work/page.pdf" | awk '/Page size/ {print $3, $5}')
pdftotext -bbox -f 1 -l 1 "$work/page.pdf" "$work/words.html"
read -r word_x0 word_y0 word_x1 word_y1 < <(python3 - "$work/words.html" <<'PY'
import re, sys
words = [tuple(map(float, m.groups()[:4])) + (m.group(5),) for m in re.finditer(
    r'<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>',
    open(sys.argv[1], encoding='utf-8').read())]
heights = sorted(w[3] - w[1] for w in words)
body = heights[len(heights) // 2]
small = [w for w in words if w[3] - w[1] < body * 0.9 and len(w[4]) >= 3 and w[4].isalpha()]
if small:
    # The first word of the lowest block of small words (the footnote, below the main text).
    lowest = max(w[1] for w in small)
    block = [w for w in small if w[1] > lowest - 3 * body]
    w = min(block, key=lambda w: (w[1], w[0]))
    print(*w[:4])
PY
) || fail "no footnote text on the first page of the sample"

start_x_server

open_document "$tavren" "$work/Notes.tavren" Notes
# Just after the first letter of the footnote's first word.
read -r cx cy < <(python3 -c "
s=$pw/$page_w; print(int($px+($word_x0+($word_x1-$word_x0)*0.15)*s), int($py+($word_y0+$word_y1)/2*s))")
xdotool mousemove "$cx" "$cy" click 1
screenshot clicked >/dev/null
xdotool type --delay 80 "Zqx"
ppm=$(screenshot typed)
xdotool key --clearmodifiers ctrl+s
sleep 1
screenshot saved >/dev/null
quit_tavren

# The note holds the typed letters; the main text is what it was.
text_of "$work/Notes.tavren" >"$work/after.txt"
cp "$work/before.txt" "$work/after.txt" "$out/"; cp -r "$work/Notes.tavren" "$out/"
if [ -d "$work/Notes.tavren" ]; then
  grep -rq "Zqx" "$work/Notes.tavren" || fail "the saved document does not hold the typed letters"
else
  unzip -p "$work/Notes.tavren" | grep -aq "Zqx" || fail "the saved document does not hold the typed letters"
fi
python3 - "$work/before.txt" "$work/after.txt" <<'PY' || fail "the main text changed"
import sys
before, after = (open(p, encoding='utf-8').read().rstrip() for p in sys.argv[1:3])
# (The indexer may read the notes with the main text: only the typed letters may differ.)
assert after.replace('Zqx', '', 1) == before, 'the text changed beyond the typed letters'
PY
echo "footnote scenario passed; screenshots in $out"
