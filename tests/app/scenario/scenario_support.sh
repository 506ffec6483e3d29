# What the desktop scenarios share, sourced by them after setting `out` (the folder for the screenshots):
#   scenario_setup     skips (exit 77) without Xvfb, xdotool or ImageMagick; makes OUT afresh and a work folder,
#                      removed with the X server and the program (app_pid) at exit; fail MESSAGE ends the scenario
#   start_x_server     a private X server and account; then screenshot, window_rect, find_window, largest_page,
#                      not_blank and probe
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
probe() { python3 "$here/probe_screenshot.py" "$@"; }

scenario_setup() {
  if ! command -v Xvfb >/dev/null || ! command -v xdotool >/dev/null || ! command -v import >/dev/null; then
    echo "SKIP: Xvfb, xdotool or ImageMagick's import is missing (scripts/debian-packages.txt lists xvfb, xdotool and imagemagick)"
    exit 77
  fi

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
  fail() { echo "FAIL: $*" >&2; exit 1; }
}

start_x_server() {
  # A private X server and account.
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$work/display")"
  export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
  mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME"
  export QT_QPA_PLATFORM=xcb

  echo 0 >"$work/shots"
  screenshot() {  # screenshot NAME: the whole screen as OUT/NN-NAME.png and a PPM for the probes
    local shot name
    shot=$(($(cat "$work/shots") + 1))
    echo "$shot" >"$work/shots"
    name=$(printf '%02d-%s' "$shot" "$1")
    sleep 0.7
    # ImageMagick's import reads what the screen shows (xwd misses windows mapped after the first under Xvfb).
    import -window root "$out/$name.png"
    convert "$out/$name.png" -depth 8 "$work/$name.ppm"
    echo "$work/$name.ppm"
  }
  window_rect() {  # window_rect WINDOW: "x y w h" of the window on the screen
    xdotool getwindowgeometry --shell "$1" | awk -F= '/^X=/{x=$2} /^Y=/{y=$2} /^WIDTH=/{w=$2} /^HEIGHT=/{h=$2} END{print x, y, w, h}'
  }
  find_window() {  # find_window NAME SECONDS: the first visible window whose title matches NAME
    timeout "$2" xdotool search --sync --onlyvisible --name "$1" >"$work/windows.txt" 2>/dev/null || return 1
    head -1 "$work/windows.txt"
  }
  activate() {  # activate WINDOW: gives the window the keyboard (the focus alone where activation is refused)
    xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  }
  largest_page() { probe pages "$1" >"$work/pages.txt"; head -1 "$work/pages.txt"; }
  not_blank() {  # not_blank PPM WINDOW
    local r
    r=$(window_rect "$2")
    [ "$(probe blank "$1" $r)" = drawn ] || fail "window $2 is blank in $1"
  }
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
