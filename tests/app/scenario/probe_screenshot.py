#!/usr/bin/env python3
"""Pixel probes over a screenshot in binary PPM form (convert shot.png shot.ppm).

  probe_screenshot.py pages SHOT.ppm              the white page rectangles, one "x y w h" a line, largest first
  probe_screenshot.py dark SHOT.ppm X Y W H        the number of dark pixels (text) in the rectangle
  probe_screenshot.py blank SHOT.ppm X Y W H       prints "blank" when the rectangle is one flat colour, else "drawn"
  probe_screenshot.py pitch SHOT.ppm X Y W H       the median distance in pixels between the tops of text lines
  probe_screenshot.py colour SHOT.ppm R G B [T]    "x y w h" bounding the pixels of that colour (within T, by
                                                   default 24, in each channel); fails when there are none
  probe_screenshot.py differ SHOT.ppm OTHER.ppm X Y W H   the number of pixels of the rectangle that differ
  probe_screenshot.py row SHOT.ppm X Y W H         the y of the rectangle's row with the most pixels that are not
                                                   white (a rule across it); fails when all are white
  probe_screenshot.py column SHOT.ppm X Y W H      the x of the rectangle's column with the most dark pixels (a line
                                                   down it); fails when none is dark
  probe_screenshot.py shade SHOT.ppm R G B T X Y W H   the number of pixels of the rectangle within T of that colour
  probe_screenshot.py well SHOT.ppm X Y W H        "x0 x1 bottom" of the toolbar's tab well inside the rectangle
"""
import sys


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos) + 1
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    if fields[0] != b'P6' or int(fields[3]) != 255:
        raise SystemExit('not an 8-bit binary PPM: ' + path)
    return int(fields[1]), int(fields[2]), data[pos:]


def pixel(img, x, y):
    w, _, px = img
    i = (y * w + x) * 3
    return px[i], px[i + 1], px[i + 2]


def page_rects(img, min_width=120, min_height=120, margin=12):
    """Rectangles of white paper at least min_width by min_height: rows whose white span (from the first white run
    of at least `margin` pixels to the last one, so that text inside the page does not break it) stays the same."""
    w, h, px = img
    white = b'\xff\xff\xff'

    def span(y):
        row = px[y * w * 3:(y + 1) * w * 3]
        runs, x = [], 0
        while x < w:
            if row[x * 3:x * 3 + 3] == white:
                start = x
                while x < w and row[x * 3:x * 3 + 3] == white:
                    x += 1
                if x - start >= margin:
                    runs.append((start, x))
            else:
                x += 1
        if not runs or runs[-1][1] - runs[0][0] < min_width:
            return None
        return runs[0][0], runs[-1][1]

    found, current, top = [], None, 0
    for y in range(h + 1):
        s = span(y) if y < h else None
        if current is not None and s is not None and abs(s[0] - current[0]) <= 2 and abs(s[1] - current[1]) <= 2:
            continue
        if current is not None and y - top >= min_height:
            found.append((current[0], top, current[1] - current[0], y - top))
        current, top = s, y
    return sorted(found, key=lambda r: -r[2] * r[3])


def dark(img, x, y, w, h):
    count = 0
    for yy in range(max(0, y), min(img[1], y + h)):
        for xx in range(max(0, x), min(img[0], x + w)):
            r, g, b = pixel(img, xx, yy)
            if r + g + b < 3 * 110:
                count += 1
    return count


def ruler_bottom(img, x, y, w):
    """The row of the paragraph ruler's bottom line above (x, y): scanning upwards, the first row whose pixels from x
    to x + w are nearly all the line's mid grey while the row above is the ruler's light grey."""
    def share(row, colour, t):
        n = sum(1 for xx in range(max(0, x), min(img[0], x + w))
                if all(abs(c - v) <= t for c, v in zip(pixel(img, xx, row), colour)))
        return n / max(1, w)
    for row in range(min(y, img[1] - 1), 1, -1):
        if share(row, (128, 128, 128), 6) > 0.9 and share(row - 2, (236, 236, 236), 4) > 0.5:
            return row
    return None


def ruler_indent(img, bottom):
    """The x of the first-line indent marker of the ruler whose bottom line is the row: the middle of the marker's
    dark grey above the ruler line (where no tab stands yet)."""
    xs = [xx for yy in range(max(0, bottom - 27), bottom - 21) for xx in range(img[0])
          if all(abs(c - 77) <= 24 for c in pixel(img, xx, yy))]
    return (min(xs) + max(xs)) // 2 if xs else None


def tab_well(img, x, y, w, h):
    """The toolbar's tab well inside the rectangle: the longest row run of its frame's grey (153) is the frame's
    straight bottom edge; the frame's rounded corners stand 4 pixels beyond either end of it. Answers "x0 x1 bottom"
    or None."""
    best = None
    for yy in range(max(0, y), min(img[1], y + h)):
        run = 0
        for xx in range(max(0, x), min(img[0], x + w)):
            if pixel(img, xx, yy) == (153, 153, 153):
                run += 1
                if run >= 30 and (best is None or run > best[0]):
                    best = (run, xx - run + 1, yy)
            else:
                run = 0
    if best is None:
        return None
    run, x0, bottom = best
    return x0 - 4, x0 + run + 3, bottom


def blank(img, x, y, w, h):
    first = None
    for yy in range(max(0, y), min(img[1], y + h), 3):
        for xx in range(max(0, x), min(img[0], x + w), 3):
            p = pixel(img, xx, yy)
            if first is None:
                first = p
            elif p != first:
                return False
    return True


def pitch(img, x, y, w, h):
    rows = []
    for yy in range(max(0, y), min(img[1], y + h)):
        # A row of text has many dark pixels; frame lines across it only a few.
        rows.append(sum(1 for xx in range(max(0, x), min(img[0], x + w)) if sum(pixel(img, xx, yy)) < 3 * 110) >= 8)
    tops = [i for i in range(1, len(rows)) if rows[i] and not rows[i - 1]]
    gaps = sorted(b - a for a, b in zip(tops, tops[1:]))
    return gaps[len(gaps) // 2] if gaps else 0


def colour_box(img, r, g, b, tolerance=24):
    w, h, px = img
    xs, ys = [], []
    for y in range(h):
        row = px[y * w * 3:(y + 1) * w * 3]
        for x in range(w):
            i = x * 3
            if abs(row[i] - r) <= tolerance and abs(row[i + 1] - g) <= tolerance and abs(row[i + 2] - b) <= tolerance:
                xs.append(x)
                ys.append(y)
    if not xs:
        return None
    return min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1


def differ(img, other, x, y, w, h):
    return sum(1 for yy in range(y, y + h) for xx in range(x, x + w) if pixel(img, xx, yy) != pixel(other, xx, yy))


def busiest_row(img, x, y, w, h):
    counts = [(sum(1 for xx in range(x, x + w) if pixel(img, xx, yy) != (255, 255, 255)), yy)
              for yy in range(y, y + h)]
    best = max(counts, default=(0, None))
    return best[1] if best[0] else None


def darkest_column(img, x, y, w, h):
    counts = [(sum(1 for yy in range(y, y + h) if sum(pixel(img, xx, yy)) < 3 * 110), xx) for xx in range(x, x + w)]
    best = max(counts, default=(0, None))
    return best[1] if best[0] else None


def shade(img, r, g, b, t, x, y, w, h):
    return sum(1 for yy in range(max(0, y), min(img[1], y + h)) for xx in range(max(0, x), min(img[0], x + w))
               if all(abs(c - v) <= t for c, v in zip(pixel(img, xx, yy), (r, g, b))))


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    img = read_ppm(argv[2])
    if argv[1] == 'pages':
        for r in page_rects(img):
            print(*r)
    elif argv[1] == 'dark':
        print(dark(img, *map(int, argv[3:7])))
    elif argv[1] == 'pitch':
        print(pitch(img, *map(int, argv[3:7])))
    elif argv[1] == 'colour':
        box = colour_box(img, *map(int, argv[3:7]))
        if not box:
            raise SystemExit(1)
        print(*box)
    elif argv[1] == 'differ':
        print(differ(img, read_ppm(argv[3]), *map(int, argv[4:8])))
    elif argv[1] == 'row':
        row = busiest_row(img, *map(int, argv[3:7]))
        if row is None:
            raise SystemExit(1)
        print(row)
    elif argv[1] == 'column':
        column = darkest_column(img, *map(int, argv[3:7]))
        if column is None:
            raise SystemExit(1)
        print(column)
    elif argv[1] == 'ruler':
        row = ruler_bottom(img, *map(int, argv[3:6]))
        indent = ruler_indent(img, row) if row is not None else None
        if indent is None:
            raise SystemExit(1)
        print(row, indent)
    elif argv[1] == 'shade':
        print(shade(img, *map(int, argv[3:11])))
    elif argv[1] == 'well':
        well = tab_well(img, *map(int, argv[3:7]))
        if well is None:
            raise SystemExit(1)
        print(*well)
    elif argv[1] == 'blank':
        print('blank' if blank(img, *map(int, argv[3:7])) else 'drawn')
    else:
        raise SystemExit(__doc__)


if __name__ == '__main__':
    main(sys.argv)
