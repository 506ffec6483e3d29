#!/usr/bin/env bash
# The text editor in the window under Xvfb, driven with xdotool as a person would: in a new document type three
# lines (one word misspelt, which is marked), save it under a name; right-click the misspelt word and pick the first
# guess; insert a footnote from the Insert menu and type in it; insert a 3 by 3 table from the Insert menu's sheet;
# select the first paragraph, copy it with Ctrl+C and paste it twice before the third line with Ctrl+V;
# double-click a word of the second line and drag it to the end of the first line; drag a PNG file from a small
# file window onto the page; save and read the text back; then undo it all step by step with Ctrl+Z until the typed
# text is back. Screenshots of each step are kept in OUT.
#   clipboard_scenario.sh TAVREN INDEXER PREVIEWER DRAG_SOURCE OUT
set -euo pipefail
tavren=$1 indexer=$2 previewer=$3 drag_source=$4 out=$5
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Clipboard.tavren"
text_of() {  # the main text as the indexer reads it
  "$indexer" "$doc" | python3 -c 'import json, sys; print(json.load(sys.stdin)["textContent"])'
}
save() { save_doc; }

python3 - "$work/red.png" <<'PY'
import struct, sys, zlib
w, h = 48, 32
raw = b''.join(b'\x00' + b'\xd0\x20\x20' * w for _ in range(h))
def chunk(t, d): return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
open(sys.argv[1], 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0)) +
                              chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))
PY

# A person whose system speaks English: new text is in English, and checked with the English dictionary.
export LANG=en_US.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
start_x_server
# The US keyboard, with Alt as the menus' modifier.
command -v setxkbmap >/dev/null && setxkbmap us

# The settings of this person: spelling checked as words are typed, and saving keeps the undo steps (so that the
# text can be checked after each step and everything still undone); new documents from the default template.
mkdir -p "$XDG_CONFIG_HOME/tavren"
cat >"$XDG_CONFIG_HOME/tavren/com.brisko.tavren.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>LWTavrenDocumentControllerNewDocumentBehavior</key><integer>1</integer><key>LWClearsUndoWhenSaving</key><false/><key>lwSpellAsYouTypeMode</key><integer>1</integer></dict></plist>
PLIST

# 1. A new document: three lines typed, the last with a misspelt word; saved under a name from the Save dialog.
# The words the pointer is aimed at are found in the previewer's PDF; their lines have no f-ligature, whose run the
# PDF gives as one span of actual text, which pdftotext reads as one word.
new_document_window
xdotool type --delay 40 "Copy this opening paragraph."
xdotool key Return
xdotool type --delay 40 "Move the word here."
xdotool key Return
xdotool type --delay 40 "The last line has a speling mistake "
screenshot typed >/dev/null
save_as "$doc" Clipboard
text_of >"$work/typed.txt"
grep -q "Move the word here." "$work/typed.txt" || fail "the typed text is not in the saved document"

# 2. The misspelt word is marked; a right click on it offers its guesses, and the first one replaces it.
read -r sx sy _ < <(word_at speling) || fail "no misspelt word on the page"
# marked PPM: whether the word is drawn with the spelling mark (more than three pixels tinted red about it)
marked() {
  local marks
  marks=$(python3 - "$1" "$sx" "$sy" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
w, h = map(int, parts[1].split()); px = parts[3]
x0, y0 = int(sys.argv[2]), int(sys.argv[3])
# Pixels tinted red around the word's middle: the spelling mark, a translucent red behind the word.
def tinted(x, y):
    r, g, b = px[3 * (y * w + x):3 * (y * w + x) + 3]
    return r > 200 and r - g > 25 and abs(g - b) < 20
print(sum(1 for y in range(y0 - 6, y0 + 7) for x in range(x0 - 30, x0 + 30)
          if 0 <= x < w and 0 <= y < h and tinted(x, y)))
PY
)
  echo "red pixels under the misspelt word: $marks"
  [ "$marks" -gt 3 ]
}
wait_shot marked 30 "the misspelt word is not marked" marked >/dev/null
menus=$(popups)
xdotool mousemove "$sx" "$sy" click 3
wait_popup "$menus"
screenshot context-menu >/dev/null
xdotool key Down Return
wait_popups_closed "$menus"
screenshot guess-picked >/dev/null
guessed() {
  text_of >"$work/guessed.txt" 2>"$work/indexer.log" && [ -s "$work/guessed.txt" ] &&
    grep -q "The last line has a [a-z]* mistake" "$work/guessed.txt" && ! grep -q "speling" "$work/guessed.txt"
}
poll 20 saved_and guessed ||
  fail "the first guess did not replace the word: $(cat "$work/guessed.txt" "$work/indexer.log")"

# 3. A footnote at the end of the third line, typed in; Escape goes back to the main text. A 3 by 3 table there.
# The Insert menu is opened with a click on its title in the menu bar; its first item is Footnote.
insert_menu() {
  read -r wx0 wy0 _ _ < <(window_rect "$win")
  menus=$(popups)
  xdotool mousemove $((wx0 + 98)) $((wy0 + 10)) click 1
  wait_popup "$menus"
}
xdotool key --clearmodifiers End
insert_menu
screenshot insert-menu >/dev/null
xdotool key Down Return
wait_popups_closed "$menus"
xdotool type --delay 40 "A note typed in."
screenshot footnote-typed >/dev/null
xdotool key Escape
insert_table "$win" 3 3
screenshot table-inserted >/dev/null

# 4. The first paragraph selected from its start to the start of the next line, copied, and pasted twice before
# the third line.
read -r cx cy _ < <(word_at Copy) || fail "no first line on the page"
xdotool mousemove "$cx" "$cy" click 1
xdotool key --clearmodifiers Home shift+Down
screenshot paragraph-selected >/dev/null
xdotool key --clearmodifiers ctrl+c
read -r lx ly _ < <(word_at last) || fail "no third line on the page"
xdotool mousemove "$lx" "$ly" click 1
xdotool key --clearmodifiers Home
xdotool key --clearmodifiers ctrl+v
xdotool key --clearmodifiers ctrl+v
screenshot pasted-twice >/dev/null
pasted_twice() { text_of >"$work/pasted.txt" && [ "$(grep -o "Copy this opening paragraph." "$work/pasted.txt" | wc -l)" -eq 3 ]; }
poll 20 saved_and pasted_twice ||
  fail "the paragraph is not there three times after two pastes: $(cat "$work/pasted.txt")"

# 5. The word "word" of the second line double-clicked and dragged to the end of the first line.
read -r wx wy _ < <(word_at word) || fail "no word to drag"
read -r _ ey ex _ < <(word_at paragraph 1) || fail "no end of the first line"
xdotool mousemove "$wx" "$wy" click --repeat 2 --delay 80 1
# The press that drags comes later than a double click would; the moves are a hand's; the button is let go once
# the drag shows at the end of the first line.
double_click_pause
before_drag=$(screenshot word-selected)
xdotool mousemove "$wx" "$wy" mousedown 1
for step in 1 2 3 4 5 6 7 8; do
  xdotool mousemove $((wx + (ex + 4 - wx) * step / 8)) $((wy + (ey - wy) * step / 8))
  sleep 0.1
done
wait_change dragging-word "$before_drag" $((ex - 10)) $((ey - 10)) 30 20 >/dev/null
xdotool mouseup 1
screenshot word-dropped >/dev/null
word_moved() { text_of >"$work/dragged.txt" && grep -q "Move the here." "$work/dragged.txt"; }
poll 20 saved_and word_moved || fail "the word did not leave its line: $(head -3 "$work/dragged.txt")"
grep -q "paragraph\. *word\|paragraph\.word" "$work/dragged.txt" ||
  fail "the word did not land at the end of the first line: $(head -3 "$work/dragged.txt")"

# 6. A PNG file dragged from a file window onto the end of the second line.
"$drag_source" "$work/red.png" >"$out/drag_source.log" 2>&1 &
source_pid=$!
trap 'kill $source_pid 2>/dev/null || true; cleanup' EXIT
files=$(find_window '^Files$' 30) || fail "no file window"
xdotool windowmove --sync "$files" 900 700
read -r fx fy fw fh < <(window_rect "$files")
read -r _ my mx _ < <(word_at here) || fail "no end of the second line"
before_drag=$(screenshot files-window)
xdotool mousemove $((fx + fw / 2)) $((fy + fh / 2)) mousedown 1
for step in 1 2 3 4 5 6 7 8 9 10; do
  xdotool mousemove $((fx + fw / 2 + (mx + 3 - fx - fw / 2) * step / 10)) $((fy + fh / 2 + (my - fy - fh / 2) * step / 10))
  sleep 0.1
done
wait_change dragging-file "$before_drag" $((mx - 10)) $((my - 10)) 30 20 >/dev/null
xdotool mouseup 1
screenshot file-dropped >/dev/null
activate "$win"
dropped() { main_xml >"$work/dropped.xml" && grep -qi "image" "$work/dropped.xml"; }
poll 20 saved_and dropped || fail "no image in the saved document after the drop"

grep -q "A note typed in." "$work/dropped.xml" || fail "the footnote's text is not in the saved document"
[ "$(grep -o '<cell[ >]' "$work/dropped.xml" | wc -l)" -ge 9 ] || fail "no 3 by 3 table in the saved document"
text_of >"$work/edited.txt"
! grep -q "speling" "$work/edited.txt" || fail "the misspelt word was not replaced by its guess"

# 7. Undo step by step until the typed text is back: the image, the moved word, the two pastes, the table, the
# footnote's text and the footnote, the guess.
undos=0
while ! diff -q "$work/typed.txt" <(text_of) >/dev/null; do
  [ "$undos" -lt 14 ] || fail "undoing every step does not give the typed text back"
  xdotool key --clearmodifiers ctrl+z
  undos=$((undos + 1))
  screenshot "undone-$undos" >/dev/null
  save
done
echo "undone in $undos steps"
edits=8
[ "$undos" -ge "$edits" ] || fail "only $undos undo steps for $edits edits"
main_xml >"$work/undone.xml"
! grep -q "A note typed in." "$work/undone.xml" || fail "the footnote is still there after undoing"
cp "$work"/*.txt "$work"/*.xml "$out/"

xdotool key --clearmodifiers ctrl+q
wait_quit
wait "$app_pid" || fail "tavren exited with status $?"
app_pid=
echo "clipboard scenario passed; screenshots in $out"
