#!/usr/bin/env bash
# The scenarios' pixel probes on small pictures made here: a white page on grey with a block of text and a red
# square; a second picture with the square moved; a cut and a foreign file, refused without an answer.
#   probe_test.sh SCENARIO_PROBE
set -euo pipefail
probe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" <<'PY'
import sys
folder = sys.argv[1]
def picture(path, square_x):
    w, h = 300, 260
    px = bytearray(b'\x80\x80\x80' * w * h)            # grey
    def fill(x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                px[(y * w + x) * 3:(y * w + x) * 3 + 3] = colour
    fill(20, 30, 220, 230, b'\xff\xff\xff')             # the page, 200 by 200
    for top in (50, 70, 90):                            # three lines of text, 10 high, 20 apart
        fill(40, top, 140, top + 10, b'\x10\x10\x10')
    fill(square_x, 150, square_x + 20, 160, b'\xff\x00\x00')
    open(path, 'wb').write(b'P6\n# made by the test\n%d %d\n255\n' % (w, h) + bytes(px))
picture(folder + '/a.ppm', 60)
picture(folder + '/b.ppm', 100)
data = open(folder + '/a.ppm', 'rb').read()
open(folder + '/cut.ppm', 'wb').write(data[:len(data) // 2])
open(folder + '/foreign.ppm', 'wb').write(b'P3\n2 2\n255\n0 0 0 0 0 0 0 0 0 0 0 0\n')
PY
failures=0
expect() {  # expect ANSWER QUESTION...: the probe's answer (its output, or "exit N" when it fails) is ANSWER
  local want=$1 got
  shift
  got=$("$probe" "$@" 2>/dev/null) || got="exit $?"
  if [ "$got" != "$want" ]; then
    echo "FAIL: $* answered [$got], not [$want]"
    failures=$((failures + 1))
  fi
}
a=$work/a.ppm b=$work/b.ppm
expect "20 30 200 200" pages "$a"
expect 3200 dark "$a" 0 0 300 260             # the text and the red square
expect 1000 dark "$a" -10 -10 150 70        # cut to the picture: the first line alone
expect drawn blank "$a" 20 30 200 200
expect blank blank "$a" 150 30 70 20
expect 20 pitch "$a" 20 30 200 200
expect "60 150 20 10" colour "$a" 255 0 0
expect "exit 1" colour "$a" 0 255 0
expect 400 differ "$a" "$b" 0 0 300 260
expect 0 differ "$a" "$b" 0 0 300 140
expect 99 row "$a" 20 30 200 100             # of equal rows the lowest
expect 139 column "$a" 20 30 200 100          # of equal columns the rightmost
expect "exit 1" row "$a" 150 100 50 30
expect 139 rightmost "$a" 20 30 200 200
expect 0 rightmost "$a" 150 100 50 30
expect 40 light_end "$a" 25 55 220
expect 220 light_end "$a" 25 120 220
expect 200 shade "$a" 255 0 0 0 0 0 300 260
expect "16,16,16" pixel "$a" 40 50
expect "exit 2" pixel "$a" 300 0
expect "exit 2" dark "$work/cut.ppm" 0 0 10 10
expect "exit 2" dark "$work/foreign.ppm" 0 0 1 1
expect "exit 2" dark "$work/missing.ppm" 0 0 1 1
expect "exit 2" dark "$a" 0 0 10
expect "exit 2" blank "$a" 400 30 70 20          # wholly off the picture: no answer
expect "exit 2" dark "$a" 20 30 0 20             # no size
expect "exit 2" differ "$a" "$work/cut.ppm" 0 0 10 10
"$probe" png "$a" "$work/a.png"
[ "$(head -c 8 "$work/a.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || {
  echo "FAIL: png wrote no PNG"
  failures=$((failures + 1))
}
if command -v convert >/dev/null; then
  convert "$work/a.png" -depth 8 "$work/back.ppm"
  expect 0 differ "$a" "$work/back.ppm" 0 0 300 260
fi
[ "$failures" -eq 0 ] || exit 1
echo "probe answers as expected"
