#!/usr/bin/env bash
# Bookmarks, cross-references, hyperlinks and notes under Xvfb, driven with xdotool as a person would: a new
# document of seven pages (Insert > Page Break); at the start of the seventh page Insert > Bookmark… names a
# bookmark; on the first page Insert > Cross-Reference… picks it from the reference panel's list, its format typed
# around the page number in the panel's format editor, and the page's PDF (the previewer's) reads "see page 7
# below"; a line "www.example.org" selected becomes a hyperlink with Control-K,
# whose address the context menu's Edit Hyperlink… changes; a footnote typed after the first line is made an endnote
# by Notes > Convert Footnotes to Endnotes; View > Go to Page… 5 puts the caret on the fifth page, where a letter
# typed lands. Each step is checked in the saved main.xml or the PDF; screenshots of every step are kept in OUT.
#   references_scenario.sh TAVREN PREVIEWER OUT
set -euo pipefail
tavren=$1 previewer=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/References.tavren"
save() { save_waited "$doc" || fail "the document was not saved"; }
# insert_item UPS: the Insert menu opened with Alt+I (its first item highlighted), then Up UPS times (the last
# items: Hyperlink…, Bookmark…, Cross-Reference…), Return.
insert_item() {
  open_menu alt+i
  local i
  for i in $(seq "$1"); do xdotool key Up; done
  screenshot insert-menu >/dev/null
  xdotool key Return
}
# panel TITLE: the panel's window, or the scenario fails.
panel() { find_window "^$1\$" 20 || fail "no window titled $1"; }
# first_page_text: the first page of the saved document as the previewer's PDF reads.
first_page_text() {
  "$previewer" --pdf "$doc" "$work/first.pdf" --limit 1 >/dev/null
  pdftotext -f 1 -l 1 "$work/first.pdf" -
}

start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
keep_undo_when_saving

# 1. Seven pages, "Page N text." on each (Insert > Page Break is the menu's fifth item).
new_document_window
xdotool type --delay 40 "Start here."
for n in 2 3 4 5 6 7; do
  open_menu alt+i
  xdotool key Down Down Down Down Return
  menu_closed
  xdotool type --delay 40 "Page $n text."
done
save_as "$doc" References
activate "$win"
ppm=$(shot_drawn seven-pages "$win")
not_blank "$ppm" "$win"

# 2. Home on the seventh page; Insert > Bookmark… named "seventh" (the name field has the keyboard).
xdotool key Home
insert_item 2
bookmark=$(panel Bookmark)
activate "$bookmark"
xdotool type --delay 40 "seventh"
screenshot bookmark-panel >/dev/null
xdotool key Return
wait_window_gone '^Bookmark$' 20
screenshot bookmarked >/dev/null
save
main_xml | grep -q 'seventh' || fail "main.xml has no bookmark named seventh"

# 3. At the end of the first line, " see " and Insert > Cross-Reference…: Tab to the target list, its first row
# (the bookmark), its preview shown; Tab to the format editor, "page " typed before the page number and " below"
# after it; Return takes it. The first page then reads "see page 7 below".
xdotool key --clearmodifiers ctrl+Home End
xdotool type --delay 40 " see "
insert_item 1
reference=$(panel Cross-Reference)
activate "$reference"
xdotool key Tab Down
ppm=$(shot_drawn reference-panel "$reference")
not_blank "$ppm" "$reference"
xdotool key Tab
xdotool key --clearmodifiers ctrl+Home
xdotool type --delay 40 "page "
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 40 " below"
screenshot reference-format >/dev/null
xdotool key Return
wait_window_gone '^Cross-Reference$' 20
save
screenshot reference-inserted >/dev/null
first_page_text | grep -q "see page 7 below" || fail "the first page does not read \"see page 7 below\""

# 4. A line of its own, "www.example.org", selected with Shift+Home and made a hyperlink with Control-K (the panel
# offers the address); saved, main.xml has its URL.
xdotool key End Return
xdotool type --delay 40 "www.example.org"
xdotool key --clearmodifiers shift+Home
xdotool key --clearmodifiers ctrl+k
hyperlink=$(panel Hyperlink)
activate "$hyperlink"
screenshot hyperlink-panel >/dev/null
xdotool key Return
wait_window_gone '^Hyperlink$' 20
save
main_xml | grep -q "http://www.example.org" || fail "main.xml has no link to http://www.example.org"

# 5. A right click on the link, Edit Hyperlink… (the menu's first item): from the display text, Shift+Tab twice to
# the address, a new one typed; saved, main.xml has it and the old one is gone.
# The first page scrolled fully into view (the wheel over the window), so that the PDF's words map onto it.
read -r wx wy ww wh < <(window_rect "$win")
xdotool mousemove $((wx + ww / 3)) $((wy + wh / 2))
screenshot before-scroll >/dev/null
for _ in $(seq 10); do xdotool click 4; done
# page_top_shown PPM: whether the largest page's top edge stands in the view, its grey background in the rows just
# above it, and the window looks as in the shot before (the scrolling has ended).
page_top_shown() {
  local x y w h still=1
  [ -n "${last_shot:-}" ] && [ "$(probe differ "$last_shot" "$1" "$wx" "$wy" "$ww" "$wh")" -le 3 ] || still=0
  last_shot=$1
  read -r x y w h < <(largest_page "$1") || return 1
  [ "$still" = 1 ] && [ "$y" -gt 6 ] && [ "$(probe shade "$1" 128 128 134 12 "$x" $((y - 6)) "$w" 4)" -gt "$w" ]
}
wait_shot scrolled 30 "the wheel did not bring the first page's top into view" page_top_shown >/dev/null
read -r x y _ _ < <(word_at www.example.org) || fail "the previewer's PDF has no www.example.org"
menus=$(popups)
xdotool mousemove "$x" "$y" click 3
wait_popup "$menus"
screenshot context-menu >/dev/null
xdotool key Down Return
hyperlink=$(panel Hyperlink)
activate "$hyperlink"
xdotool key --clearmodifiers shift+Tab shift+Tab ctrl+a
xdotool type --delay 40 "https://example.net/docs"
screenshot hyperlink-edited >/dev/null
xdotool key Return
wait_window_gone '^Hyperlink$' 20
activate "$win"
save
main_xml | grep -q "https://example.net/docs" || fail "Edit Hyperlink left main.xml without the new address"
main_xml | grep -q "http://www.example.org" && fail "the old address is still saved"

# 6. A footnote after "Start" (Insert > Footnote, the menu's first item), typed; Notes > Convert Footnotes to
# Endnotes (the Notes menu's second item from the end) makes it an endnote: saved, the note's stream is the endnotes'.
xdotool key --clearmodifiers ctrl+Home
xdotool key --clearmodifiers ctrl+Right
open_menu alt+i
xdotool key Return
menu_closed
xdotool type --delay 40 "A footnote."
screenshot footnote >/dev/null
save
# stream_of_note: the name of the stream of the first note in the saved main.xml.
stream_of_note() {
  main_xml | python3 -c '
import re, sys
xml = sys.stdin.read()
note = re.search(r"<note stream=.([^\x27\x22]+)", xml)
names = dict(re.findall(r"<note-stream ref=.([^\x27\x22]+).><name>([^<]*)</name>", xml))
print(names.get(note.group(1), "") if note else "")'
}
before=$(stream_of_note)
[ -n "$before" ] || fail "main.xml has no note with its stream"
open_menu alt+n
xdotool key Up Up Return
menu_closed
screenshot converted >/dev/null
endnote() { [ "$(stream_of_note)" = Endnotes ]; }
poll 20 saved_and endnote || true
after=$(stream_of_note)
[ "$before" = Footnotes ] && [ "$after" = Endnotes ] || fail "the note is in \"$before\", then \"$after\": not converted to an endnote"

# 7. View > Go to Page… (the View menu's fourth item from the end) with 5: the caret on the fifth page, where a typed "X" lands.
activate "$win"
# Back in the main text with a click on its first line.
read -r x y _ _ < <(word_at here) || fail "the previewer's PDF has no \"here\""
xdotool mousemove "$x" "$y" click 1
open_menu alt+v
xdotool key Up Up Up Up Return
prompt=$(find_window '^Go to Page$' 20) || fail "View > Go to Page… showed no prompt"
activate "$prompt"
screenshot go-to-page >/dev/null
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 "5"
xdotool key Return
wait_window_gone '^Go to Page$' 20
ppm=$(shot_drawn page-five "$win")
not_blank "$ppm" "$win"
activate "$win"
xdotool type --delay 40 "X"
on_fifth() { main_xml | sed 's/<selection-insertion-point\/>//' | grep -q "XPage 5 text\."; }
poll 20 saved_and on_fifth || fail "the letter typed after Go to Page 5 is not on the fifth page"
echo "references scenario passed; screenshots in $out"
