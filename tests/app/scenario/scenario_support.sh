# What the desktop scenarios share, sourced by them after setting `out` (the folder for the screenshots):
#   scenario_setup     skips (exit 77) without Xvfb, xdotool or ImageMagick; makes OUT afresh and a work folder,
#                      removed with the X server and the program (app_pid) at exit; fail MESSAGE ends the scenario
#   start_x_server     a private X server and account; then bind_letters, screenshot, window_rect, find_window,
#                      largest_page, not_blank, word_at, insert_table, fill_table_sheet, save_as, save_waited,
#                      open_menu and probe
# A step never sleeps for a fixed time: it waits, with a deadline and a failure that says what did not happen, for
# what a person would see (find_window with a title's pattern, wait_window_gone, wait_focus, wait_popup,
# wait_popups_closed, wait_shot, shot_until, wait_change, wait_settled, save_waited, save_until, wait_until, wait_quit).
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# probe QUESTION PPM ...: the pixel probes of the scenario_probe tool built with the tests (probe.cpp lists them),
# named by SCENARIO_PROBE (ctest sets it; scenario_setup fails without it).
probe() { "$SCENARIO_PROBE" "$@"; }

# poll SECONDS COMMAND...: runs COMMAND every tenth of a second until it succeeds; returns 1 when SECONDS pass
# first. wait_until SECONDS MESSAGE COMMAND... is the same that fails with MESSAGE.
poll() {
  local until=$((SECONDS + $1))
  shift
  until "$@"; do
    [ "$SECONDS" -lt "$until" ] || return 1
    sleep 0.1
  done
}
wait_until() {
  local seconds=$1 message=$2
  shift 2
  poll "$seconds" "$@" || fail "$message"
}
# now_ms: the clock in milliseconds; pace_from MS GAP: sleeps until GAP milliseconds have passed since MS (at once
# when they have), the pace of a loop that compares pictures taken apart in time.
now_ms() { local t=${EPOCHREALTIME//[.,]/}; echo $((10#$t / 1000)); }
pace_from() {
  local left=$(($1 + $2 - $(now_ms)))
  [ "$left" -le 0 ] || sleep "$((left / 1000)).$(printf '%03d' $((left % 1000)))"
}
# file_stamp PATH: what changes when the file or package folder is written anew (a saved package is a new folder);
# "none" while there is none.
file_stamp() { stat -c '%i %y' "$1" 2>/dev/null || echo none; }
stamp_differs() { [ "$(file_stamp "$1")" != "$2" ]; }
# xml_has PATTERN: whether the saved main.xml of the document doc has a match of the extended regular expression.
# (Read through a process substitution: grep stopping at its first match breaks the writer's pipe, which pipefail
# would take for a failure.)
xml_has() { grep -Eq "$1" <(main_xml); }

scenario_setup() {
  if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
    echo "SKIP: Xvfb, xdotool or ImageMagick's import is missing (scripts/debian-packages.txt lists xvfb, xdotool and imagemagick)"
    exit 77
  fi

  [ -x "${SCENARIO_PROBE:-}" ] || { echo "FAIL: SCENARIO_PROBE names no probe tool (the scenario_probe built with the tests)" >&2; exit 1; }
  rm -rf "$out"
  mkdir -p "$out"
  work=$(mktemp -d)
  xvfb_pid= app_pid=
  cleanup() {
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
  }
  trap cleanup EXIT
  # fail MESSAGE: the screen as it stood kept as OUT/failed.png (once the X server runs), the message, the end.
  fail() {
    echo "FAIL: $*" >&2
    [ -z "$xvfb_pid" ] || timeout 10 import -window root "$out/failed.png" 2>/dev/null || true
    exit 1
  }
}

start_x_server() {
  # A private X server and account. The server does not reset when its last client goes (the program quitting
  # before it is started again): a start during the reset finds no display.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
  export QT_QPA_PLATFORM=xcb

  # bind_letters WORD...: every letter of the words gets a key of its own for the rest of the run, one the layout
  # leaves empty, so that xdotool finds it mapped. A letter on no key xdotool binds to a spare key only for the
  # moment of the key, and a loaded program reads the key after that binding is taken back. Run it before the
  # program starts and after any setxkbmap (a new layout drops these keys). The lowest empty key stays free for
  # xdotool's own use.
  bind_letters() {
    if ! command -v xmodmap >/dev/null; then
      echo "SKIP: xmodmap is missing (scripts/debian-packages.txt lists x11-xserver-utils)"
      exit 77
    fi
    local free syms bind=() i
    mapfile -t free < <(xmodmap -pke | awk '$1 == "keycode" && NF == 3 { print $2 }' | sort -rn)
    read -ra syms < <(python3 -c 'import sys
print(*dict.fromkeys("U%04X" % ord(c) for c in "".join(sys.argv[1:]) if not c.isspace()))' "$@")
    [ ${#free[@]} -gt ${#syms[@]} ] || fail "bind_letters: ${#syms[@]} letters, ${#free[@]} empty keys"
    for i in "${!syms[@]}"; do bind+=(-e "keycode ${free[i]} = ${syms[i]}"); done
    xmodmap "${bind[@]}"
  }

  echo 0 >"$work/shots"
  screenshot() {  # screenshot NAME: the whole screen as OUT/NN-NAME.png and a PPM for the probes
    local shot name
    shot=$(($(cat "$work/shots") + 1))
    echo "$shot" >"$work/shots"
    name=$(printf '%02d-%s' "$shot" "$1")
    # ImageMagick's import reads what the screen shows (xwd misses windows mapped after the first under Xvfb).
    import -window root -depth 8 "$work/$name.ppm"
    probe png "$work/$name.ppm" "$out/$name.png"
    echo "$work/$name.ppm"
  }
  # wait_shot NAME SECONDS MESSAGE TEST...: screenshots as NAME until TEST, given the picture's PPM as its last
  # argument, succeeds; prints that PPM; fails with MESSAGE when SECONDS pass first.
  wait_shot() {
    local name=$1 until=$((SECONDS + $2)) message=$3 ppm
    shift 3
    while :; do
      ppm=$(screenshot "$name")
      if "$@" "$ppm" >&2; then echo "$ppm"; return 0; fi
      [ "$SECONDS" -lt "$until" ] || fail "$message"
    done
  }
  # shot_drawn NAME WINDOW: a screenshot once the window is drawn (not one flat colour); fails after 20 seconds.
  shot_drawn() { wait_shot "$1" 20 "window $2 stays blank" window_drawn "$2"; }
  window_drawn() { [ "$(probe blank "$2" $(window_rect "$1"))" = drawn ]; }
  # wait_change NAME BEFORE X Y W H [SECONDS]: a screenshot once more than 3 pixels of the rectangle differ from the
  # PPM BEFORE (20 seconds unless told); prints it; the caller's condition names what was to change.
  wait_change() {
    local name=$1 before=$2 x=$3 y=$4 w=$5 h=$6
    wait_shot "$name" "${7:-20}" "the screen did not change at ($x $y $w $h) after $name" differs_from "$before" "$x" "$y" "$w" "$h"
  }
  differs_from() { [ "$(probe differ "$1" "$6" "$2" "$3" "$4" "$5")" -gt 3 ]; }
  # wait_settled NAME BEFORE X Y W H [MORE] [SAME]: a screenshot once more than MORE (3) pixels of the rectangle
  # differ from the PPM BEFORE and the shot before it differs from it there by at most SAME (3) pixels: the change
  # has come and ended. The shots compared stand at least 0.4 seconds apart (a program still at work between two
  # keys sent together shows the first key's picture for a moment). A blinking caret in the rectangle differs by more
  # than 3 pixels, so there the shots are taken until two show it alike. Prints it; fails after 20 seconds.
  wait_settled() {
    local name=$1 before=$2 x=$3 y=$4 w=$5 h=$6 more=${7:-3} same=${8:-3} until=$((SECONDS + 20)) last='' ppm
    local taken=0
    while :; do
      pace_from "$taken" 400
      taken=$(now_ms)
      ppm=$(screenshot "$name")
      if [ "$(probe differ "$before" "$ppm" "$x" "$y" "$w" "$h")" -gt "$more" ]; then
        if [ -n "$last" ] && [ "$(probe differ "$last" "$ppm" "$x" "$y" "$w" "$h")" -le "$same" ]; then
          echo "$ppm"
          return 0
        fi
        last=$ppm
      fi
      [ "$SECONDS" -lt "$until" ] || fail "the screen did not change and settle at ($x $y $w $h) after $name"
    done
  }
  # shot_until NAME SECONDS TEST...: screenshots as NAME until TEST, given the picture's PPM as its last argument,
  # succeeds, for at most SECONDS (a busy machine repaints late); prints the last PPM, fails if TEST never did.
  shot_until() {
    local name=$1 until=$((SECONDS + $2)) ppm
    shift 2
    while :; do
      ppm=$(screenshot "$name")
      if "$@" "$ppm" >&2; then echo "$ppm"; return 0; fi
      [ "$SECONDS" -lt "$until" ] || break
    done
    echo "$ppm"
    return 1
  }
  window_rect() {  # window_rect WINDOW: "x y w h" of the window on the screen
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
  }
  find_window() {  # find_window NAME SECONDS: the first visible window whose title matches NAME
    # Searched again until the time is up: one search ends in an error when a window goes while it walks the tree.
    local until=$((SECONDS + $2))
    while :; do
      if xdotool search --onlyvisible --name "$1" >"$work/windows.txt" 2>/dev/null && [ -s "$work/windows.txt" ]; then
        head -1 "$work/windows.txt"
        return 0
      fi
      [ "$SECONDS" -lt "$until" ] || return 1
      sleep 0.2
    done
  }
  # wait_window_gone NAME SECONDS: until no visible window's title matches NAME; fails when one still does.
  wait_window_gone() { wait_until "$2" "the window titled $1 did not close" no_window "$1"; }
  no_window() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
  # The program's menus, popups and windows are X windows of its class: popups counts those mapped now;
  # wait_popup BEFORE [SECONDS] waits until there are more than BEFORE (a menu or popup opened), wait_popups_closed
  # BEFORE until there are at most BEFORE again (it closed).
  popups() { xdotool search --onlyvisible --class tavren 2>/dev/null | wc -l; }
  # The program's visible windows, one id a line in order; whether one not among IDS is shown now.
  window_ids() { xdotool search --onlyvisible --class tavren 2>/dev/null | sort; }
  new_window_since() { [ -n "$(comm -13 <(printf '%s\n' "$1") <(window_ids))" ]; }
  more_popups_than() { [ "$(popups)" -gt "$1" ]; }
  at_most_popups() { [ "$(popups)" -le "$1" ]; }
  wait_popup() { wait_until "${2:-20}" "no menu or popup opened" more_popups_than "$1"; }
  wait_popups_closed() { wait_until "${2:-20}" "the menu or popup did not close" at_most_popups "$1"; }
  # with_popup KEYS...: the keys sent, waited for until a menu or popup opens (a combo box's list, a context menu).
  with_popup() {
    local before
    before=$(popups)
    xdotool key --clearmodifiers "$@"
    wait_popup "$before"
  }
  # wait_quit [SECONDS]: until the program has ended (Control-Q sent before), 20 seconds unless told.
  wait_quit() { wait_until "${1:-20}" "the program did not quit" program_ended "$app_pid"; }
  program_ended() { ! kill -0 "$1" 2>/dev/null; }
  # wait_focus WINDOW: until the keyboard goes to the window (keys sent before then go to the window that had it).
  wait_focus() { wait_until 20 "window $1 never took the keyboard" has_focus "$1"; }
  has_focus() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ]; }
  activate() {  # activate WINDOW: gives the window the keyboard (the focus alone where activation is refused)
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  }
  # fill_panel PANEL PATH: types PATH into the file panel titled PANEL and presses Return; typed again while the panel
  # stays open (keys sent before a panel under load takes the keyboard are lost). Fails when it never closes.
  fill_panel() {
    local panel
    for _ in 1 2 3; do
      panel=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1)
      [ -n "$panel" ] || return 0
      activate "$panel"
      xdotool key --clearmodifiers ctrl+a
      xdotool type --delay 20 "$2"
      xdotool key Return
      for _ in $(seq 50); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
      done
    done
    return 1
  }
  largest_page() { probe pages "$1" >"$work/pages.txt"; head -1 "$work/pages.txt"; }
  has_page() { [ -n "$(largest_page "$1")" ]; }
  # page_text MIN PPM: whether a page is drawn with more than MIN dark pixels (its text) on it.
  page_text() {
    local r
    r=$(largest_page "$2")
    [ -n "$r" ] && [ "$(probe dark "$2" $r)" -gt "$1" ]
  }
  # dark_in X Y W H MIN PPM: whether more than MIN pixels of the rectangle are dark (text drawn there).
  dark_in() { [ "$(probe dark "$6" "$1" "$2" "$3" "$4")" -gt "$5" ]; }
  # word_at WORD [NTH]: where the NTH (from 1) occurrence of WORD on the first page of the saved document "$doc" is
  # on the screen, as the previewer ("$previewer") puts it in its PDF, mapped onto the page the screen shows:
  # "x-middle y-middle x-end x-start".
  word_at() {
    "$previewer" --pdf "$doc" "$work/page.pdf" --limit 1 >/dev/null
    pdftotext -bbox -f 1 -l 1 "$work/page.pdf" "$work/words.html"
    local ppm
    ppm=$(wait_shot "find-$1" 20 "no page drawn" has_page)
    read -r px py pw ph < <(largest_page "$ppm") || fail "no page drawn"
    read -r page_w _ < <(pdfinfo "$work/page.pdf" | awk '/Page size/ {print $3, $5}')
    python3 - "$work/words.html" "$1" "${2:-1}" "$px" "$py" "$pw" "$page_w" <<'PY'
import re, sys
path, word, nth, px, py, pw, page_w = sys.argv[1:]
s = float(pw) / float(page_w)
found = [m for m in re.finditer(r'<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>',
                                open(path, encoding='utf-8').read()) if m.group(5).strip('.,') == word]
if len(found) < int(nth):
    sys.exit('no %s #%s' % (word, nth))
x0, y0, x1, y1 = map(float, found[int(nth) - 1].groups()[:4])
print(int(float(px) + (x0 + x1) / 2 * s), int(float(py) + (y0 + y1) / 2 * s), int(float(px) + x1 * s),
      int(float(px) + x0 * s))
PY
  }
  # caret_blinks X Y W H [NAME]: whether the caret blinks in the W by H box about the point: of shots a quarter of a
  # second apart (up to forty, so that a busy machine's late blinks are still seen; fewer once two differ), some
  # show more dark pixels than others; only the caret changes between them. With NAME the shot with the caret shown
  # is kept, enlarged, as OUT/caret-NAME.png.
  caret_blinks() {
    local i count fewest='' most='' best=''
    for i in $(seq 1 40); do
      import -window root -crop "$3x$4+$(($1 - $3 / 2))+$(($2 - $4 / 2))" -depth 8 "$work/blink-$i.ppm"
      count=$(probe dark "$work/blink-$i.ppm" 0 0 "$3" "$4")
      if [ -z "$most" ] || [ "$count" -gt "$most" ]; then most=$count best=$i; fi
      if [ -z "$fewest" ] || [ "$count" -lt "$fewest" ]; then fewest=$count; fi
      [ "$most" -gt "$fewest" ] && [ "$i" -ge 4 ] && break
      sleep 0.25
    done
    [ -n "${5:-}" ] && convert "$work/blink-$best.ppm" -scale 400% "$out/caret-$5.png"
    [ "$most" -gt "$fewest" ]
  }
  # start_tavren TITLE SECONDS [ARGS...]: tavren started with ARGS (its output added to OUT/tavren.log), its pid in
  # app_pid and its window, the first titled TITLE within SECONDS, in win with the keyboard
  start_tavren() {
    local title=$1 seconds=$2
    shift 2
    "$tavren" "$@" >>"$out/tavren.log" 2>&1 &
    app_pid=$!
    win=$(find_window "$title" "$seconds") || fail "no window titled $title"
    activate "$win"
  }
  # open_menu KEYS: the main window's menu opened with KEYS (alt+o), waited for until it shows; menu_closed then
  # waits until it has closed again (its item chosen).
  open_menu() {
    # The menu is a window of its own: the keys that follow go to it once it is there.
    activate "$win"
    menus_before=$(popups)
    # A window of its own that was not there before: a panel or menu still closing (counted before, gone after)
    # cannot hide it, as it did when the windows were counted.
    local ids_before
    ids_before=$(window_ids)
    xdotool key --clearmodifiers "$1"
    wait_until 20 "the menu of $1 did not open" new_window_since "$ids_before"
  }
  menu_closed() { wait_popups_closed "$menus_before"; }
  # save_waited FILE [SECONDS]: Ctrl+S in the window win, waited for until FILE is written anew (20 seconds unless
  # told); fails (returns 1) when it is not.
  save_waited() {
    local before
    before=$(file_stamp "$1")
    activate "$win"
    xdotool key --clearmodifiers ctrl+s
    poll "${2:-20}" stamp_differs "$1" "$before"
  }
  # save_until SECONDS MESSAGE COMMAND...: Control-S in win, again until COMMAND (a check of the saved document doc)
  # holds; fails with MESSAGE when SECONDS pass first. Each Control-S follows the keys sent before it.
  save_until() {
    local seconds=$1 message=$2
    shift 2
    poll "$seconds" saved_and "$@" || fail "$message"
  }
  saved_and() { save_waited "$doc" 3 || true; "$@"; }
  # save_doc: Control-S in the window win, waited for until the document doc is written; fails when it is not.
  save_doc() { save_waited "$doc" || fail "Control-S did not save $doc"; }
  new_document_window() {  # new_document_window: start_tavren on a new document, its window at the screen's top left
    # A fresh account asks for a template at launch; without preferences of the scenario's own, the default
    # template is taken without asking.
    if [ ! -e "$XDG_CONFIG_HOME/tavren/com.brisko.tavren.plist" ]; then
      mkdir -p "$XDG_CONFIG_HOME/tavren"
      printf '%s\n' '<?xml version="1.0" encoding="UTF-8"?>' \
        '<plist version="1.0"><dict><key>LWTavrenDocumentControllerNewDocumentBehavior</key><integer>1</integer></dict></plist>' \
        >"$XDG_CONFIG_HOME/tavren/com.brisko.tavren.plist"
    fi
    start_tavren Untitled 120 --no-splash
    xdotool windowmove --sync "$win" 0 0
  }
  insert_table() {  # insert_table WINDOW ROWS COLUMNS: Insert > Table... from the menu bar, the sheet filled in
    local wx0 wy0 before
    read -r wx0 wy0 _ _ < <(window_rect "$1")
    # A click on the menu bar before the window takes the mouse opens nothing: clicked again until the menu shows.
    before=$(popups)
    for _ in 1 2 3; do
      xdotool mousemove $((wx0 + 98)) $((wy0 + 10)) click 1
      poll 5 more_popups_than "$before" && break
    done
    wait_popup "$before" 1
    # Footnote, Endnote, Table...
    xdotool key Down Down Down Return
    fill_table_sheet "$2" "$3"
  }
  # fill_table_sheet ROWS COLUMNS: the Insert Table sheet (opened by the keys before) given the keyboard, filled in
  # and taken with Return; waited for until it has closed.
  fill_table_sheet() {
    local sheet
    sheet=$(find_window '^Insert Table$' 20) || fail "no Insert Table sheet"
    activate "$sheet"
    xdotool key --clearmodifiers ctrl+a
    xdotool type "$1"
    xdotool key Tab
    xdotool key --clearmodifiers ctrl+a
    xdotool type "$2"
    screenshot table-sheet >/dev/null
    xdotool key Return
    wait_window_gone '^Insert Table$' 20
  }
  save_as() {  # save_as PATH TITLE: Ctrl+S in an unsaved document, the path typed into the Save As dialog
    xdotool key --clearmodifiers ctrl+s
    find_window '^Save As$' 20 >/dev/null || fail "no Save As dialog"
    fill_panel '^Save As$' "$1" || fail "the Save As dialog did not take the path"
    find_window "$2" 20 >/dev/null || fail "no window titled $2 after the save"
    wait_until 20 "the document was not saved" test -e "$1"
  }
  not_blank() {  # not_blank PPM WINDOW
    local r
    r=$(window_rect "$2")
    [ "$(probe blank "$1" $r)" = drawn ] || fail "window $2 is blank in $1"
  }
}

# The red image's pixels and the knobs' blue on a screenshot ("x y w h"); near X Y X2 Y2: the two places are at most
# 3 pixels apart either way.
red() { probe colour "$1" 255 0 0; }
knobs() { probe colour "$1" 51 102 204; }
near() { [ $(($1 - $3)) -le 3 ] && [ $(($3 - $1)) -le 3 ] && [ $(($2 - $4)) -le 3 ] && [ $(($4 - $2)) -le 3 ]; }
# red_at X Y PPM / red_away X Y PPM: whether the red image is drawn at most 3 pixels from (X, Y), or elsewhere.
red_at() { local rx ry; read -r rx ry _ _ < <(red "$3") && near "$1" "$2" "$rx" "$ry"; }
red_away() { local rx ry; read -r rx ry _ _ < <(red "$3") && ! near "$1" "$2" "$rx" "$ry"; }
# double_click_pause: lets more time pass than a double click may take (400 ms), so that the next click is a click
# of its own; the only pause that is not a wait for something to show.
double_click_pause() { sleep 0.5; }
# main_xml: the main.xml of the document doc, from the package folder or the zipped package.
main_xml() {
  python3 - "$doc" <<'PY'
import os, sys, zipfile
path = sys.argv[1]
if os.path.isdir(path):
    sys.stdout.write(open(os.path.join(path, 'main.xml'), encoding='utf-8').read())
else:
    sys.stdout.write(zipfile.ZipFile(path).read('main.xml').decode())
PY
}
# keep_undo_when_saving: the preferences of the private account keep the undo steps over a save (and File > New
# takes the default template without asking).
keep_undo_when_saving() {
  mkdir -p "$XDG_CONFIG_HOME/tavren"
  cat >"$XDG_CONFIG_HOME/tavren/com.brisko.tavren.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>LWTavrenDocumentControllerNewDocumentBehavior</key><integer>1</integer><key>LWClearsUndoWhenSaving</key><false/></dict></plist>
PLIST
}

# add_red_image PACKAGE: a red inline image of 60 by 40 points at the start of the main text's first span of the
# document package (its picture IMG-9 in the package's Images folder).
add_red_image() {
  python3 - "$1/main.xml" <<'PY'
import sys
path = sys.argv[1]
s = open(path, encoding='utf-8').read()
text = s.index('<document-text>')
span = s.index('>', s.index('<c ', text)) + 1
image = ("<image><image-data><image-ref>IMG-9</image-ref><extension-hint>png</extension-hint></image-data>"
         "<fitting-type value='scale'/><frame-width value='60'/><frame-height value='40'/><scale-x value='1'/>"
         "<scale-y value='1'/><offset-x value='0'/><offset-y value='0'/><constrain-proportions value='yes'/></image>")
s = s[:span] + image + s[span:]
open(path, 'w', encoding='utf-8').write(s)
PY
  convert -size 60x40 xc:'#ff0000' "$1/Images/IMG-9.png"
}
