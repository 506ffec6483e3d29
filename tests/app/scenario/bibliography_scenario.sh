#!/usr/bin/env bash
# Sorting, a plain-text import and citations under Xvfb, driven with xdotool as a person would, on the private
# session bus of dbus-run-session: a list of English and Hebrew paragraphs selected and sorted from Edit > Advanced
# Sort… with "Ignore leading words" switched on ("The apple" then sorts under a); a Hebrew text file in Windows code
# page 1255 opened with File > Open, its encoding chosen in the import panel (the text must read as iconv decodes
# the file); two citations typed in braces made citations with Bibliography > Convert Text to Citations…, and, with
# the mock reference manager started, Bibliography > Scan Document puts the formatted citations and the
# bibliography into the page. Each step is checked in the saved document (as the indexer reads it) or the
# previewer's PDF; screenshots of every step are kept in OUT.
#   bibliography_scenario.sh TAVREN INDEXER PREVIEWER MOCK_REFERENCE_MANAGER OUT
set -euo pipefail
tavren=$1 indexer=$2 previewer=$3 mock=$4 out=$5
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "run under dbus-run-session"
mock_pid=
trap 'cleanup; [ -n "$mock_pid" ] && kill "$mock_pid" 2>/dev/null || true' EXIT

doc="$work/Sorted.tavren"
text_of() {  # the main text of a document file, as the indexer reads it
  "$indexer" "$1" | python3 -c 'import json, sys; print(json.load(sys.stdin)["textContent"])'
}
# in_order TEXT WORDS...: the words stand in TEXT in this order.
in_order() {
  python3 - "$@" <<'PY'
import sys
text, words = sys.argv[1], sys.argv[2:]
at = [text.find(w) for w in words]
sys.exit(0 if all(a >= 0 for a in at) and at == sorted(at) else 1)
PY
}

start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
bind_letters "זית" "אגס"
keep_undo_when_saving

# 1. Five paragraphs, English and Hebrew, "The apple" among them, typed and found in the saved document; all
# selected, Edit > Advanced Sort… (the Edit menu's second item from the end), Tab to "Ignore leading words", Space,
# Return (Sort).
new_document_window
save_as "$doc" Sorted
activate "$win"
for line in "cherry" "The apple" "banana" "זית" "אגס"; do
  xdotool type --delay 40 "$line"
  xdotool key Return
done
xdotool type --delay 40 "End."
typed() { in_order "$(text_of "$doc")" "cherry" "The apple" "banana" "זית" "אגס" "End."; }
poll 20 saved_and typed || fail "the typed paragraphs are not in the saved document: $(text_of "$doc")"
activate "$win"
ppm=$(shot_drawn unsorted "$win")
not_blank "$ppm" "$win"
xdotool key --clearmodifiers ctrl+Home shift+Down shift+Down shift+Down shift+Down shift+Down
open_menu alt+e
xdotool key Up Up
screenshot edit-menu >/dev/null
xdotool key Return
sorting=$(find_window '^Sort$' 20) || fail "Edit > Advanced Sort… showed no dialog"
activate "$sorting"
for _ in 1 2 3 4 5 6; do xdotool key Tab; done
xdotool key space
screenshot sort-dialog >/dev/null
xdotool key Return
wait_window_gone '^Sort$' 20
ppm=$(shot_drawn sorted "$win")
sorted() { in_order "$(text_of "$doc")" "The apple" "banana" "cherry" "אגס" "זית" "End."; }
poll 20 saved_and sorted || fail "the paragraphs are not sorted ignoring the leading article: $(text_of "$doc")"

# 2. A Hebrew file in code page 1255, opened with File > Open: the import panel's encoding popup has the keyboard;
# "Hebrew" finds Hebrew (Mac), Space opens the list, two down is Hebrew (Windows), whose preview the panel shows;
# Return imports it into a window of its own.
printf 'שלום עולם, זהו קובץ בעברית.\nשורה שנייה.\n' | iconv -f UTF-8 -t CP1255 >"$work/hebrew.txt"
expected=$(iconv -f CP1255 -t UTF-8 "$work/hebrew.txt" | head -1)
activate "$win"
xdotool key --clearmodifiers ctrl+o
find_window '^Open$' 20 >/dev/null || fail "File > Open showed no panel"
fill_panel '^Open$' "$work/hebrew.txt" || fail "the Open panel did not take the path"
options=$(find_window '^Import Plain Text$' 30) || fail "opening a text file showed no import panel"
activate "$options"
xdotool type --delay 30 "Hebrew"
menus=$(popups)
with_popup space
xdotool key Down Down
screenshot encodings >/dev/null
xdotool key Return
wait_popups_closed "$menus"
ppm=$(shot_drawn import-panel "$options")
not_blank "$ppm" "$options"
xdotool key Return
imported=$(find_window "^hebrew" 60) || fail "the import opened no window named after the file"
activate "$imported"
xdotool windowmove "$imported" 40 40
ppm=$(shot_drawn imported "$imported")
not_blank "$ppm" "$imported"
win=$imported
save_as "$work/hebrew.tavren" hebrew
text=$(text_of "$work/hebrew.tavren")
case "$text" in *"$expected"*) ;; *) fail "the imported text is not the file's in code page 1255: $text" ;; esac

# 3. Back in the sorted list: two citations typed in braces at its end, made citations with Bibliography > Convert
# Text to Citations… (the first item the menu offers without the reference manager is Enter Citation Manually…,
# the next this one) and its dialog's OK.
win=$(find_window '^Sorted' 20) || fail "the sorted document's window is gone"
activate "$win"
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 40 " See {Smith 2000} and {Jones 1998}."
open_menu alt+g
xdotool key Down
screenshot bibliography-menu >/dev/null
xdotool key Return
convert=$(find_window '^Convert Text to Citations$' 20) || fail "no Convert Text to Citations dialog"
activate "$convert"
xdotool key Return
wait_window_gone '^Convert Text to Citations$' 20
no_braces() { case "$(text_of "$doc")" in *"{Smith"*) return 1 ;; esac; }
poll 20 saved_and no_braces || fail "the braces still stand in the text: $(text_of "$doc")"

# 4. The mock reference manager started; Bibliography > Scan Document (its sixth item with the manager running):
# the formatted citations and the bibliography come into the page and the saved document.
"$mock" >"$out/mock.log" 2>&1 &
mock_pid=$!
# The Bibliography menu offers Scan Document once the manager owns its name on the bus.
manager_on_bus() {
  gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner org.tavren.ReferenceManager.BERB 2>/dev/null | grep -q true
}
wait_until 20 "the mock reference manager never took its name on the bus" manager_on_bus
activate "$win"
scanned=
for attempt in 1 2 3; do
  open_menu alt+g
  xdotool key Down Down Down Down Down
  screenshot scan-menu >/dev/null
  xdotool key Return
  for _ in $(seq 30); do
    save_waited "$doc" 2 || true
    text=$(text_of "$doc")
    case "$text" in *"Smith, J. (2000). On Sorting."*) scanned=yes; break ;; esac
  done
  [ -n "$scanned" ] && break
  xdotool key Escape
done
[ -n "$scanned" ] || fail "no bibliography after Scan Document: $text"
ppm=$(shot_drawn scanned "$win")
not_blank "$ppm" "$win"
"$previewer" --pdf "$doc" "$work/scanned.pdf" >/dev/null
shown=$(pdftotext "$work/scanned.pdf" -)
case "$shown" in *"Smith, J. (2000). On Sorting."*"Jones, K. (1998)."*) ;;
  *) fail "the PDF lacks the bibliography: $shown" ;; esac
case "$shown" in *"(Smith, 2000)"*) ;; *) fail "the PDF lacks the formatted citation: $shown" ;; esac

activate "$win"
xdotool key --clearmodifiers ctrl+q
wait_quit
app_pid=
echo "bibliography scenario passed; screenshots in $out"
