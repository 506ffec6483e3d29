#!/usr/bin/env bash
# Closing and quitting with unsaved changes, and the recovery of a killed run, under Xvfb, driven with xdotool as a
# person would: a new document typed in and saved as work500; more typed, then Ctrl+W answered Cancel (the window
# stays, the file as it was), then Don't Save (the window goes, the file as it was); reopened, typed in and closed
# with Save (the file has it); reopened, typed in and Ctrl+Q answered Cancel (the program runs on), Don't Save (it
# quits, the file as it was), and Save on the next run (the file has it). Then a new untitled document typed in and
# left until its backup is written, the program killed (SIGKILL), started again: the copy is offered, opened,
# saved under a name and read back; the next start offers nothing. Screenshots of each step are kept in OUT.
#   closing_scenario.sh TAVREN INDEXER OUT
set -euo pipefail
tavren=$1 indexer=$2 out=$3
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/work500.tavren"
text_of() {  # the main text of a document file, as the indexer reads it
  "$indexer" "$1" | python3 -c 'import json, sys; print(json.load(sys.stdin)["textContent"])'
}
has() {  # has FILE WORDS: the document's text holds WORDS
  local text
  text=$(text_of "$1") || fail "the indexer cannot read $1"
  [[ "$text" == *"$2"* ]]
}
ended() {  # ended SECONDS: the program has ended within SECONDS
  local _
  for _ in $(seq $((10 * $1))); do
    kill -0 "$app_pid" 2>/dev/null || { wait "$app_pid" 2>/dev/null || true; app_pid=; return 0; }
    sleep 0.1
  done
  return 1
}
gone() {  # gone TITLE SECONDS: no visible window titled TITLE within SECONDS
  local _
  for _ in $(seq $((10 * $2))); do
    xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
# Without a window manager a closed dialog hands the keyboard back to no window: the document window takes it.
refocus() { activate "$win"; }
question() {  # question NAME: the save question is up (its window is titled Tavren); a screenshot of it as NAME
  find_window "^Tavren$" 20 >/dev/null || { screenshot "no-question-$1" >/dev/null; xdotool search --onlyvisible --name "." getwindowname %@ >"$out/windows-$1.txt" 2>&1 || true; fail "no save question"; }
  screenshot "$1" >/dev/null
}
# settings MODE: the person's settings, with autosave mode MODE (0 none, 1 in place) read at the next start; new
# documents come from the default template without the chooser.
settings() {
  mkdir -p "$XDG_CONFIG_HOME/tavren"
  cat >"$XDG_CONFIG_HOME/tavren/com.brisko.tavren.plist" <<PLIST
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>LWTavrenDocumentControllerNewDocumentBehavior</key><integer>1</integer><key>LWAutosaveModeKey</key><integer>$1</integer></dict></plist>
PLIST
}

export LANG=en_US.UTF-8
unset LANGUAGE LC_ALL LC_MESSAGES
start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
# While the closing is checked nothing is saved behind the person's back.
settings 0

# 1. A new document typed in and saved as work500.
new_document_window
xdotool type --delay 30 "First words."
save_as "$doc" work500
refocus
has "$doc" "First words." || fail "the saved document does not hold the typed words"

# 2. More typed: the title marks the unsaved change; Ctrl+W asks, Cancel keeps the window and the file as it was.
xdotool type --delay 30 " Unsaved words."
find_window 'work500\*' 10 >/dev/null || fail "the title does not show the unsaved change"
xdotool key --clearmodifiers ctrl+w
question close-asked
xdotool key Escape
gone '^Tavren$' 10 || fail "the save question stays after Cancel"
refocus
find_window 'work500\*' 5 >/dev/null || fail "Cancel closed the window"
screenshot close-cancelled >/dev/null
! has "$doc" "Unsaved words." || fail "Cancel saved the document"

# 3. Don't Save: the window goes (the program with it: it was the last), the file as it was.
xdotool key --clearmodifiers ctrl+w
question close-asked-again
xdotool key --clearmodifiers alt+d
ended 30 || fail "the program did not end when its last window closed"
! has "$doc" "Unsaved words." || fail "Don't Save saved the document"
has "$doc" "First words." || fail "Don't Save damaged the document"

# 4. Reopened, typed in, closed with Save: the file has it.
start_tavren work500 120 --no-splash "$doc"
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 30 " Saved on close."
find_window 'work500\*' 10 >/dev/null || fail "the title does not show the unsaved change"
xdotool key --clearmodifiers ctrl+w
question close-save
xdotool key --clearmodifiers alt+s
ended 30 || fail "the program did not end after Save closed its last window"
has "$doc" "Saved on close." || fail "Save did not save the document"

# 5. Quitting: Cancel keeps the program and its window; Don't Save quits and leaves the file as it was.
start_tavren work500 120 --no-splash "$doc"
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 30 " Unsaved at quit."
find_window 'work500\*' 10 >/dev/null || fail "the title does not show the unsaved change"
xdotool key --clearmodifiers ctrl+q
question quit-asked
xdotool key Escape
gone '^Tavren$' 10 || fail "the save question stays after Cancel"
refocus
! ended 1 || fail "Cancel did not stop the quit"
find_window 'work500\*' 5 >/dev/null || fail "Cancel closed the window"
screenshot quit-cancelled >/dev/null
xdotool key --clearmodifiers ctrl+q
question quit-asked-again
xdotool key --clearmodifiers alt+d
ended 30 || fail "Don't Save did not quit"
! has "$doc" "Unsaved at quit." || fail "Don't Save saved the document"
has "$doc" "Saved on close." || fail "Don't Save damaged the document"

# 6. Quitting with Save: the file has it.
start_tavren work500 120 --no-splash "$doc"
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 30 " Saved on quit."
find_window 'work500\*' 10 >/dev/null || fail "the title does not show the unsaved change"
xdotool key --clearmodifiers ctrl+q
question quit-save
xdotool key --clearmodifiers alt+s
ended 30 || fail "Save did not quit"
has "$doc" "Saved on quit." || fail "Save at quit did not save the document"

# 7. A killed run: a new document typed in is kept in its backup within moments of typing (autosave in place has
# no file for it); killed, the program started again offers it, and it opens as an untitled copy. (A backup taken
# while the keys were still arriving holds part of the words: the kill waits for one that holds them all.)
settings 1
new_document_window
xdotool type --delay 30 "Recovered after the crash."
backups="$XDG_DATA_HOME/Tavren/Backup"
backed_up() { grep -qs "Recovered after the crash." "$backups"/*.tavren/main.xml; }
wait_until 60 "no backup of the new document's words within a minute" backed_up
screenshot before-the-kill >/dev/null
kill -9 "$app_pid"
ended 10 || fail "the program did not end when killed"
"$tavren" --no-splash >>"$out/tavren.log" 2>&1 &
app_pid=$!
find_window '^Recover Documents$' 120 >/dev/null || fail "the killed run's document is not offered"
screenshot recovery-offered >/dev/null
xdotool key Return
win=$(find_window 'Untitled' 60) || fail "the recovered document has no window"
activate "$win"
screenshot recovered >/dev/null
find_window 'Untitled\*' 10 >/dev/null || fail "the recovered copy is not marked unsaved: $(xdotool getwindowname "$win")"

save_as "$work/recovered.tavren" recovered
refocus
has "$work/recovered.tavren" "Recovered after the crash." || fail "the recovered copy does not hold the typed words"
xdotool key --clearmodifiers ctrl+q
ended 30 || fail "a saved document did not quit at once"
# Closed cleanly: nothing is offered at the next start (the document's window comes straight up).
start_tavren recovered 120 --no-splash "$work/recovered.tavren"
! xdotool search --onlyvisible --name '^Recover Documents$' >/dev/null 2>&1 || fail "a copy is offered again"
xdotool key --clearmodifiers ctrl+q
ended 30 || fail "the program did not quit"
echo "closing, quitting and recovery: all steps passed"
