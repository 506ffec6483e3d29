#!/usr/bin/env bash
# The style palettes under Xvfb, driven with xdotool as a person would, with a style set of the person's kept in the
# style-set folder (the project's factory set): in a new document two lines are typed and saved; Format >
# Paragraph... shows the paragraph palette on its Styles surface (the surface the person chose last
# time), where a double click on "Heading 1" styles the caret's paragraph: its line is drawn taller, and main.xml
# names the style for it. A word selected, Format > Create New Character Style... names a new character style
# "Loud" made from it and Styles > Character Style lists one style more; Format > Character Style... opens its
# editor, where it is renamed "Shout" and saved: the submenu keeps its length and shows the new name (its picture
# changes), and main.xml holds "Shout" and no "Loud". Quit and opened again: the submenu lists as many styles again
# and the word's Format > Character Style... opens the editor of "Shout". Screenshots of each step are kept in OUT.
#   style_palettes_scenario.sh TAVREN OUT
set -euo pipefail
tavren=$1 out=$2
here=$(cd "$(dirname "$0")" && pwd)

source "$here/scenario_support.sh"
scenario_setup

doc="$work/Styled.tavren"
# line_tops PPM X Y W H: the first rows (from the rectangle's top) of the runs of rows with dark pixels, one a line,
# each with the run's height ("top:height").
line_tops() {
  python3 - "$@" <<'PY'
import sys
path, x, y, w, h = sys.argv[1], *map(int, sys.argv[2:6])
data = open(path, 'rb').read()
parts = data.split(maxsplit=4)
width = int(parts[1]); pixels = parts[4]
runs, top = [], None
for row in range(y, y + h + 1):
    line = pixels[(row * width + x) * 3:(row * width + x + w) * 3] if row < y + h else b''
    dark = any(sum(line[i:i + 3]) < 200 for i in range(0, len(line), 3))
    if dark and top is None:
        top = row
    elif not dark and top is not None:
        runs.append('%d:%d' % (top - y, row - top))
        top = None
print(' '.join(runs))
PY
}

start_x_server
command -v setxkbmap >/dev/null && setxkbmap us
# A new document without the template chooser, undo kept over saving, and the paragraph and character palettes on
# their Styles surfaces.
mkdir -p "$XDG_CONFIG_HOME/tavren"
cat >"$XDG_CONFIG_HOME/tavren/com.brisko.tavren.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>LWTavrenDocumentControllerNewDocumentBehavior</key><integer>1</integer><key>LWClearsUndoWhenSaving</key><false/><key>LWParagraphTPaletteSelectedSurface</key><integer>1</integer><key>LWCharacterTPaletteSelectedSurface</key><integer>1</integer></dict></plist>
PLIST
# A first launch: no style sets of the person's, so the new document's styles are the factory set's.
sets="$XDG_DATA_HOME/Tavren/Style Sets"
[ -z "$(ls -A "$sets" 2>/dev/null)" ] || fail "the fresh account already has style sets"

# 1. A new document with two lines, saved under a name.
new_document_window
xdotool type --delay 60 "Title words"
xdotool key Return
xdotool type --delay 60 "Body words loud here"
save_as "$doc" Styled
ppm=$(screenshot typed)
not_blank "$ppm" "$win"

# 2. The caret in the first line; Format > Paragraph... shows the paragraph palette's Styles surface.
xdotool key --clearmodifiers ctrl+Home
open_menu alt+o
xdotool key Down Return
palette=$(find_window '^Paragraph$' 20) || fail "Format > Paragraph... showed no palette"
read -r gx gy gw gh < <(window_rect "$palette")
# The list's rows, one a line from its top: Normal, Normal Arabic, Heading 1, ...
listed() {
  local r
  read -r -a r < <(line_tops "$1" $((gx + 20)) $((gy + 20)) 200 130) && [ "${#r[@]}" -ge 3 ]
}
ppm=$(wait_shot paragraph-styles 20 "the paragraph palette's Styles surface lists no styles" listed)
not_blank "$ppm" "$palette"
read -r -a rows < <(line_tops "$ppm" $((gx + 20)) $((gy + 20)) 200 130)
heading_y=$((gy + 20 + ${rows[2]%%:*} + 4))
read -r -a before < <(line_tops "$ppm" 90 220 450 80)
[ "${#before[@]}" -ge 2 ] || fail "the two typed lines are not on the page"

# 3. A double click on "Heading 1": the caret's paragraph takes it, its line is taller; saved, main.xml names it.
xdotool mousemove $((gx + 60)) "$heading_y" click --repeat 2 --delay 80 1
taller() {
  local l
  read -r -a l < <(line_tops "$1" 90 220 450 80) || return 1
  [ "${#l[@]}" -ge 2 ] && [ "${l[0]##*:}" -gt $((${before[0]##*:} + 3)) ]
}
activate "$win"
ppm=$(shot_until heading 10 taller) || fail "the first line is not drawn taller after the double click"
read -r -a after < <(line_tops "$ppm" 90 220 450 80)
body_y=$((220 + ${after[1]%%:*} + ${after[1]##*:} / 2))
xdotool key --clearmodifiers ctrl+s
heading_ref() { main_xml | grep -o "<paragraph-style ref='[a-z]*-[0-9]*'><name>Heading 1<" | grep -o "ps-[0-9]*"; }
styled_first() { local ref; ref=$(heading_ref) && main_xml | grep -q "<p style='$ref'"; }
wait_until 20 "main.xml gives no paragraph the style Heading 1" styled_first

# character_styles_listed NAME: the height of Styles > Character Style (the window that Right opens from the Styles
# menu), which grows by an item's with each style; its screenshot, once drawn, kept as NAME, and "PPM X Y W H" of it
# in $work/NAME.submenu.
character_styles_listed() {
  local windows menus id ppm x y w h best=0 submenu=
  windows=$(popups)
  open_menu alt+s
  menus=$(popups)
  xdotool search --onlyvisible --class tavren 2>/dev/null | sort >"$work/menus.txt"
  xdotool key Right
  wait_popup "$menus"
  # The submenu: the tallest of the windows mapped since the Styles menu opened.
  for id in $(xdotool search --onlyvisible --class tavren 2>/dev/null | sort | comm -13 "$work/menus.txt" -); do
    read -r x y w h < <(window_rect "$id")
    if [ "$h" -gt "$best" ]; then best=$h submenu=$id; fi
  done
  [ "$best" -gt 0 ] || fail "Styles > Character Style showed no submenu"
  ppm=$(shot_drawn "$1" "$submenu")
  echo "$ppm $(window_rect "$submenu")" >"$work/$1.submenu"
  xdotool key Escape Escape
  wait_until 10 "Escape left the Styles menu open" at_most_popups "$windows"
  echo "$best"
}
menu_before=$(character_styles_listed character-styles-before)
[ "$menu_before" -gt 0 ] || fail "Styles > Character Style showed no submenu"

# 4. The word "loud" selected; Format > Create New Character Style... (sixth from the menu's end) names a new style
# made from it: "Loud".
activate "$win"
xdotool mousemove 500 "$body_y" click 1
xdotool key --clearmodifiers End ctrl+Left ctrl+Left shift+ctrl+Right
open_menu alt+o
xdotool key Up Up Up Up Up Up Return
panel=$(find_window '^New Character Style$' 20) || fail "Create New Character Style... asked no name"
activate "$panel"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 "Loud"
screenshot name-panel >/dev/null
xdotool key Return
wait_until 20 "Return left the name panel open" no_window '^New Character Style$'
menu_created=$(character_styles_listed character-styles-created)
[ "$menu_created" -gt "$menu_before" ] || fail "the Character Style submenu did not grow with the new style"

# 5. Format > Character Style... (the Format menu's seventh item) opens Loud's editor; renamed "Shout" and saved.
activate "$win"
open_menu alt+o
for _ in $(seq 6); do xdotool key Down; done
xdotool key Return
editor=$(find_window '^Character style: Loud' 20) || fail "Format > Character Style... opened no editor of Loud"
read -r ex ey ew eh < <(window_rect "$editor")
activate "$editor"
xdotool mousemove $((ex + ew / 2)) $((ey + 22)) click 1
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 50 "Shout"
find_window '^Character style: Shout' 10 >/dev/null || fail "the editor's title does not follow the typed name"
screenshot renamed-editor >/dev/null
xdotool mousemove $((ex + ew - 52)) $((ey + eh - 24)) click 1
wait_until 20 "Save left the character style editor open" no_window '^Character style:'
menu_renamed=$(character_styles_listed character-styles-renamed)
[ "$menu_renamed" -eq "$menu_created" ] || fail "the renamed style's submenu has $menu_renamed, not $menu_created"
# The submenu stands where it stood and shows the new name in place of the old one: its pixels differ.
read -r created_ppm cx cy cw _ <"$work/character-styles-created.submenu"
read -r renamed_ppm rx ry rw _ <"$work/character-styles-renamed.submenu"
[ "$rx $ry" = "$cx $cy" ] || fail "the renamed style's submenu moved from $cx,$cy to $rx,$ry"
[ "$(probe differ "$created_ppm" "$renamed_ppm" "$rx" "$ry" $((rw < cw ? rw : cw)) "$menu_renamed")" -gt 3 ] ||
  fail "the Character Style submenu looks as before the rename"
activate "$win"
xdotool key --clearmodifiers ctrl+s
character_names() { main_xml | grep -o "<character-style ref='[a-z]*-[0-9]*'><name>[^<]*" | sed 's/.*<name>//'; }
names_shout() { character_names | grep -qx Shout; }
wait_until 20 "main.xml holds no character style Shout" names_shout
character_names | grep -qx Loud && fail "main.xml still holds the character style Loud"

# 6. Quit and opened again: the word keeps Shout and the submenu lists it again.
xdotool key --clearmodifiers ctrl+q
wait_until 30 "Control-Q did not quit" program_ended "$app_pid"
app_pid=
start_tavren Styled 120 --no-splash "$doc"
xdotool windowmove --sync "$win" 0 0
ppm=$(shot_drawn reopened "$win")
not_blank "$ppm" "$win"
menu_reopened=$(character_styles_listed character-styles-reopened)
[ "$menu_reopened" -eq "$menu_created" ] || fail "after reopening the submenu has $menu_reopened, not $menu_created"
# The word "loud" selected again; Format > Character Style... opens the editor of its style, Shout; Escape closes it.
activate "$win"
xdotool mousemove 500 "$body_y" click 1
xdotool key --clearmodifiers End ctrl+Left ctrl+Left shift+ctrl+Right
open_menu alt+o
for _ in $(seq 6); do xdotool key Down; done
xdotool key Return
editor=$(find_window '^Character style: ' 20) || fail "Format > Character Style... opened no editor after reopening"
find_window '^Character style: Shout' 10 >/dev/null ||
  fail "after reopening the word's style is $(xdotool getwindowname "$editor" 2>/dev/null), not Shout"
screenshot reopened-editor >/dev/null
activate "$editor"
xdotool key Escape
wait_until 20 "Escape left the reopened character style editor open" no_window '^Character style:'
character_names | grep -qx Shout || fail "the reopened document holds no character style Shout"
# The person's style-set folder got no set of its own.
[ -z "$(find "$sets" -name '*.sset' 2>/dev/null)" ] || fail "a style set was written into the person's folder"
echo "style palettes scenario: a paragraph style applied by a double click in its palette, a character style made" \
  "from the selection, renamed in its editor, followed by the Styles menu and found again after quitting"
