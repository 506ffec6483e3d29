#!/usr/bin/env bash
# Typing in a document under Xvfb, driven with xdotool as a person would: open the sample document, click in a
# Hebrew paragraph, type Hebrew and English words, move with the arrow keys across the change of direction, select
# with Shift, delete, undo and redo from the Edit menu and the keyboard, save with Ctrl+S and quit; then read the
# saved file with the indexer and check its text. After each step the lines around the click are compared with the
# step before (the typed words, the selection and the deletion change them; an undo brings back what the deletion
# took and a redo takes it again). Screenshots of each step are kept in OUT.
#   typing_scenario.sh TAVREN PREVIEWER INDEXER SAMPLE OUT
set -euo pipefail
tavren=$1 previewer=$2 indexer=$3 sample=$4 out=$5
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup
if ! command -v setxkbmap >/dev/null; then
  echo "SKIP: setxkbmap is missing (scripts/debian-packages.txt lists x11-xkb-utils)"
  exit 77
fi

text_of() {  # text_of FILE: the main text as the indexer reads it
  "$indexer" "$1" | python3 -c 'import json, sys; print(json.load(sys.stdin)["textContent"])'
}

# The document, and where the previewer's PDF puts the first Hebrew word of its first page.
cp -r "$sample" "$work/Typing.tavren"
text_of "$work/Typing.tavren" >"$work/before.txt"
"$previewer" --pdf "$work/Typing.tavren" "$work/page.pdf" --limit 1 >/dev/null
read -r page_w page_h < <(pdfinfo "$work/page.pdf" | awk '/Page size/ {print $3, $5}')
pdftotext -bbox -f 1 -l 1 "$work/page.pdf" "$work/words.html"
read -r word_x0 word_y0 word_x1 word_y1 < <(python3 - "$work/words.html" <<'PY'
import re, sys
for m in re.finditer(r'<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>',
                     open(sys.argv[1], encoding='utf-8').read()):
    if sum('\u05d0' <= c <= '\u05ea' for c in m.group(5)) >= 4:
        print(*m.groups()[:4])
        break
PY
) || fail "no Hebrew word on the first page of the sample"

start_x_server

# 1. Open the sample; click in the middle of the Hebrew word.
start_tavren Typing 120 "$work/Typing.tavren"
ppm=$(wait_shot opened 60 "no page drawn after opening" has_page)
probe pages "$ppm" >"$work/pages.txt"
read -r px py pw ph < <(head -1 "$work/pages.txt") || fail "no page drawn after opening"
read -r cx cy < <(python3 -c "
s=$pw/$page_w; print(int($px+($word_x0+$word_x1)/2*s), int($py+($word_y0+$word_y1)/2*s))")
xdotool mousemove "$cx" "$cy" click 1
# The caret blinks at the click (half a second shown, half hidden): of a few shots a quarter of a second apart, some
# show more dark pixels there than others. Only the caret differs between them.
clicked=$(screenshot clicked)
caret_blinks "$cx" "$cy" 120 28 || fail "no caret blinking at the click"

# 2. Type a Hebrew word, a space and an English word; the text grows on the page.
# As a person would, the keyboard is switched to the Hebrew layout for the Hebrew word and back for the English one.
setxkbmap il
xdotool type --delay 80 " שלום "
setxkbmap us
xdotool type --delay 80 "world"
# The lines around the click: a caret's blink changes a few dozen of their pixels, a typed or selected character
# more than a hundred. A step's picture is the first that shows the change come and end (two shots alike but for
# the caret); one that should show the same text as before is waited for until it does.
band() { probe differ "$1" "$2" "$px" $((cy - 40)) "$pw" 80; }
settled() { wait_settled "$1" "$2" "$px" $((cy - 40)) "$pw" 80 100 80; }
same_lines() { [ "$(band "$1" "$2")" -le 80 ]; }
shot_same() { wait_shot "$1" 20 "$1: the lines do not show the text as it was" same_lines "$2"; }
typed=$(settled typed "$clicked")
changed() {  # changed A B WHAT: the step changed the lines
  local n
  n=$(band "$1" "$2")
  echo "$3: $n pixels changed"
  [ "$n" -gt 100 ] || fail "$3: the lines did not change ($n pixels)"
}
unchanged() {  # unchanged A B WHAT: the lines show the same text (the caret aside)
  local n
  n=$(band "$1" "$2")
  echo "$3: $n pixels changed"
  [ "$n" -le 80 ] || fail "$3: the lines differ ($n pixels)"
}
changed "$clicked" "$typed" "typed"

# 3. Two steps left with the arrow keys, from the end of the English word across the change of direction into the
# Hebrew text after it, then two more with Shift to select two characters, and delete them.
xdotool key --delay 60 Left Left
xdotool key --delay 60 shift+Left shift+Left
selected=$(settled selected "$typed")
changed "$typed" "$selected" "selected"
xdotool key BackSpace
deleted=$(settled deleted "$selected")
changed "$selected" "$deleted" "deleted"

# 4. Undo from the Edit menu, redo from the keyboard, undo and redo again from the keyboard: each undo shows the
# two characters selected again, each redo the lines as the deletion left them.
open_menu alt+e
screenshot edit-menu >/dev/null
xdotool key Return
undone=$(shot_same undone "$selected")
unchanged "$selected" "$undone" "undone from the menu"
xdotool key --clearmodifiers ctrl+shift+z
redone=$(shot_same redone "$deleted")
unchanged "$deleted" "$redone" "redone"
xdotool key --clearmodifiers ctrl+z
undone=$(shot_same undone-again "$selected")
unchanged "$selected" "$undone" "undone again"
xdotool key --clearmodifiers ctrl+shift+z
redone=$(shot_same redone-again "$deleted")
unchanged "$deleted" "$redone" "redone again"

# 5. Save and quit.
doc="$work/Typing.tavren"
save_doc
screenshot saved >/dev/null
xdotool key --clearmodifiers ctrl+q
wait_quit
wait "$app_pid" || fail "tavren exited with status $?"
app_pid=

# 6. The saved text: the Hebrew word typed, "world" less the two characters the selection took, the rest unchanged.
text_of "$work/Typing.tavren" >"$work/after.txt"
cp "$work/before.txt" "$work/after.txt" "$out/"; cp -r "$work/Typing.tavren" "$out/"
python3 - "$work/before.txt" "$work/after.txt" <<'PY' || fail "the saved text is not what was typed"
import sys
# (The indexer also reads the settings a saved document carries after its text, such as the "tab" show option, as
# text: only the text before them is compared.)
before, after = (open(p, encoding='utf-8').read().rstrip() for p in sys.argv[1:3])
added = len(after) - len(before)
print('characters added:', added)
assert 'שלום' in after and 'שלום' not in before, 'the Hebrew word is missing'
assert added == len(' שלום ') + len('world') - 2, 'typed %d characters less two deleted, got %d' % (11 - 2, added)
assert 'world' in after and 'world' not in before, 'the English word is missing'
PY
echo "typing scenario passed; screenshots in $out"
