#!/usr/bin/env python3
"""Draws the find fields' element pictures as small PNG files.

Run from the source tree: python3 tools/make_regex_images.py  (writes resources/images/regex_*.png). Every picture
is 17 pixels high (the element glyph's ascent and descent) and drawn from fixed shapes, so running the script again
gives the same files. Pictures with a direction come in pairs, the second the mirror of the first.
"""
import os

from make_pattern_images import write_png

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "images")
H = 17
SS = 4  # subsamples a pixel side

TILE_FILL = (228, 235, 250, 255)
TILE_EDGE = (84, 110, 176, 255)
INK = (27, 46, 102, 255)
DARK = (58, 84, 150, 255)
WHITE = (255, 255, 255, 255)

# A 3 x 5 pixel font for the few letters the pictures carry.
GLYPHS = {
    "0": ["111", "101", "101", "101", "111"],
    "1": ["010", "110", "010", "010", "111"],
    "9": ["111", "101", "111", "001", "111"],
    "A": ["010", "101", "111", "101", "101"],
    "a": ["000", "110", "011", "101", "111"],
    "v": ["000", "101", "101", "101", "010"],
    "#": ["101", "111", "101", "111", "101"],
}


# ---- Shapes: each a test of a point (x, y), y downwards, in pixel units.

def rrect(x0, y0, x1, y1, r):
    def inside(x, y):
        if x < x0 or x > x1 or y < y0 or y > y1:
            return False
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def outline(outer, inner):
    return lambda x, y: outer(x, y) and not inner(x, y)


def seg(x0, y0, x1, y1, w=1.2):
    dx, dy = x1 - x0, y1 - y0
    length2 = dx * dx + dy * dy or 1e-9

    def inside(x, y):
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / length2))
        px, py = x0 + t * dx, y0 + t * dy
        return (x - px) ** 2 + (y - py) ** 2 <= (w / 2) ** 2
    return inside


def disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ring(cx, cy, r, w=1.2):
    return lambda x, y: (r - w / 2) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= (r + w / 2) ** 2


def poly(points):
    def inside(x, y):
        hit = False
        n = len(points)
        for i in range(n):
            (xa, ya), (xb, yb) = points[i], points[(i + 1) % n]
            if (ya > y) != (yb > y) and x < xa + (y - ya) * (xb - xa) / (yb - ya):
                hit = not hit
        return hit
    return inside


def text(string, x0, y0):
    """Pixel letters, one column between them, their top-left cell at (x0, y0)."""
    cells = []
    x = x0
    for ch in string:
        for row, bits in enumerate(GLYPHS[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    cells.append((x + col, y0 + row))
        x += 4
    cell_set = set(cells)
    return lambda px, py: (int(px), int(py)) in cell_set


def render(width, layers):
    pixels = []
    for py in range(H):
        row = []
        for px in range(width):
            r = g = b = a = 0.0
            for shape, colour in layers:
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if shape(px + (sx + 0.5) / SS, py + (sy + 0.5) / SS):
                            hits += 1
                if not hits:
                    continue
                alpha = hits / (SS * SS) * colour[3] / 255.0
                out = alpha + a * (1 - alpha)
                if out > 0:
                    r = (colour[0] * alpha + r * a * (1 - alpha)) / out
                    g = (colour[1] * alpha + g * a * (1 - alpha)) / out
                    b = (colour[2] * alpha + b * a * (1 - alpha)) / out
                a = out
            row.append((int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))))
        pixels.append(row)
    return pixels


def mirror(layers, width):
    return [((lambda s: (lambda x, y: s(width - x, y)))(shape), colour) for shape, colour in layers]


def tile(width):
    """The element's rounded tile: a light fill inside a one-pixel edge."""
    outer = rrect(0.5, 1.5, width - 0.5, H - 1.5, 3)
    inner = rrect(1.5, 2.5, width - 1.5, H - 2.5, 2)
    return [(outer, TILE_FILL), (outline(outer, inner), TILE_EDGE)]


def page(x0, y0, x1, y1):
    return outline(rrect(x0, y0, x1, y1, 0.01), rrect(x0 + 1.1, y0 + 1.1, x1 - 1.1, y1 - 1.1, 0.01))


def pilcrow():
    return [(disc(4.6, 6.4, 2.3), INK), (seg(6.4, 4.3, 6.4, 13.2, 1.1), INK), (seg(8.6, 4.3, 8.6, 13.2, 1.1), INK),
            (seg(4.6, 4.3, 9.4, 4.3, 1.1), INK)]


def pictures():
    """(name, width, layers, mirrored name or None)."""
    p = []

    def add(name, width, layers, mirrored=None):
        p.append((name, width, layers, mirrored))

    add("regex_or", 11, tile(11) + [(seg(5.5, 4, 5.5, 13, 1.5), INK), (seg(3, 6.5, 8, 6.5, 1), INK),
                                    (seg(3, 10.5, 8, 10.5, 1), INK)])
    # Group delimiters: half a tile each, rounded on the outer side.
    dark = rrect(0.5, 1.5, 12, H - 1.5, 4)
    add("regex_dark_group_delimiter_left", 7, [(dark, DARK), (seg(4, 5, 4, 12, 1), WHITE)],
        "regex_dark_group_delimiter_right")
    light_outer = rrect(0.5, 1.5, 12, H - 1.5, 4)
    light_inner = rrect(1.5, 2.5, 12, H - 2.5, 3)
    add("regex_group_delimiter_left", 7, [(light_outer, TILE_FILL), (outline(light_outer, light_inner), TILE_EDGE),
                                          (seg(4, 5, 4, 12, 1), INK)], "regex_group_delimiter_right")
    add("regex_any_character", 11, tile(11) + [(disc(5.5, 8.5, 1.9), INK)])
    add("regex_digit", 13, tile(13) + [(text("09", 3, 6), INK)])
    add("regex_whitespace", 13, tile(13) + [(seg(3.5, 8.5, 3.5, 11.5, 1.1), INK), (seg(3.5, 11.5, 9.5, 11.5, 1.1), INK),
                                            (seg(9.5, 11.5, 9.5, 8.5, 1.1), INK)])
    add("regex_letter", 13, tile(13) + [(text("Aa", 3, 6), INK)])
    add("regex_alphanumeric", 13, tile(13) + [(text("A1", 3, 6), INK)])
    add("regex_word_boundary", 11, tile(11) + [(seg(5.5, 4, 5.5, 13, 1.5), INK), (seg(3.5, 4, 7.5, 4, 1), INK),
                                               (seg(3.5, 13, 7.5, 13, 1), INK)])
    add("regex_paragraph_boundery", 13, tile(13) + pilcrow() + [(seg(2.5, 14, 10.5, 14, 0.8), TILE_EDGE)])
    add("regex_start_end_left", 10, tile(10) + [(seg(2.8, 4, 2.8, 13, 1.5), INK),
                                                 (poly([(7.5, 5.5), (7.5, 11.5), (4.2, 8.5)]), INK)],
        "regex_start_end_right")
    add("regex_backreference", 13, tile(13) + [(seg(9.5, 12, 9.5, 7, 1.2), INK), (seg(9.5, 7, 5, 7, 1.2), INK),
                                               (poly([(5.2, 4.3), (5.2, 9.7), (2.4, 7)]), INK)])
    add("regex_found", 13, tile(13) + [(ring(5.8, 7.3, 2.8, 1.3), INK), (seg(7.9, 9.4, 10.6, 12.3, 1.8), INK)])
    add("regex_range_arrow_ltr", 9, [(seg(1, 8.5, 6, 8.5, 1.3), INK), (poly([(5, 5.5), (8.5, 8.5), (5, 11.5)]), INK)],
        "regex_range_arrow_rtl")
    add("regex_set_separator", 5, [(disc(2.5, 11.5, 1.3), INK), (seg(3.3, 12, 2, 14.5, 1), INK)])
    add("regex_anything", 15, tile(15) + [(disc(4, 10.5, 1.2), INK), (disc(7.5, 10.5, 1.2), INK),
                                          (disc(11, 10.5, 1.2), INK)])
    add("regex_citation", 13, tile(13) + [(disc(4.5, 6.5, 1.6), INK), (seg(5.7, 7, 4.2, 10, 1.1), INK),
                                          (disc(8.7, 6.5, 1.6), INK), (seg(9.9, 7, 8.4, 10, 1.1), INK)])
    add("regex_hyperlink", 15, tile(15) + [(ring(5.6, 8.5, 2.7, 1.2), INK), (ring(9.4, 8.5, 2.7, 1.2), INK)])
    add("regex_autotitle", 15, tile(15) + [(text("1", 3, 4), INK), (seg(7.5, 5, 12, 5, 1.3), INK),
                                           (seg(3.5, 9.5, 12, 9.5, 1), INK), (seg(3.5, 12.5, 12, 12.5, 1), INK)])
    add("regex_bookmark", 11, tile(11) + [(poly([(3.5, 3.5), (7.5, 3.5), (7.5, 13.5), (5.5, 11), (3.5, 13.5)]), INK)])
    add("regex_reference", 13, tile(13) + [(page(6.5, 3.5, 10.5, 8.5), INK), (seg(3, 13, 6.5, 9.5, 1.2), INK),
                                           (poly([(4.8, 8.8), (8, 8.3), (7.3, 11.5)]), INK)])
    add("regex_tab_ltr", 13, tile(13) + [(seg(2.5, 8.5, 7.5, 8.5, 1.3), INK),
                                         (poly([(6.5, 5.5), (9.7, 8.5), (6.5, 11.5)]), INK),
                                         (seg(10.6, 5, 10.6, 12, 1.2), INK)], "regex_tab_rtl")
    add("regex_page_break", 13, tile(13) + [(page(3.5, 3.5, 9.5, 13.5), INK), (seg(2, 8.5, 4, 8.5, 1), INK),
                                            (seg(5.5, 8.5, 7.5, 8.5, 1), INK), (seg(9, 8.5, 11, 8.5, 1), INK)])
    add("regex_paragraph_break", 13, tile(13) + pilcrow())
    add("regex_line_break", 13, tile(13) + [(seg(10, 4.5, 10, 10, 1.2), INK), (seg(10, 10, 4.5, 10, 1.2), INK),
                                            (poly([(4.8, 7), (4.8, 13), (1.9, 10)]), INK)])
    add("regex_direction_breaking_space", 15, tile(15) + [(poly([(3, 5.5), (6.5, 8.5), (3, 11.5)]), INK),
                                                           (poly([(12, 5.5), (8.5, 8.5), (12, 11.5)]), INK)])
    add("regex_page_style_break", 13, tile(13) + [(page(3.5, 3.5, 9.5, 13.5), INK), (seg(5, 7, 8, 7, 1), INK),
                                                  (seg(5, 10, 8, 10, 1), INK)])
    add("regex_section_break", 13, tile(13) + [(seg(3, 7, 10, 7, 1.3), INK), (seg(3, 10.5, 10, 10.5, 1.3), INK),
                                               (seg(6.5, 4, 6.5, 13.5, 0.9), INK)])
    add("regex_column_break", 13, tile(13) + [(page(2.5, 4.5, 6, 12.5), INK), (page(7, 4.5, 10.5, 12.5), INK)])
    add("regex_page_total", 15, tile(15) + [(page(3.5, 3.5, 11.5, 13.5), INK), (text("#", 6, 6), INK)])
    add("regex_variable", 17, tile(17) + [(text("v", 3, 6), INK)])
    add("regex_page_number", 13, tile(13) + [(page(3.5, 3.5, 9.5, 13.5), INK), (text("1", 5, 6), INK)])
    return p


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, width, layers, mirrored in pictures():
        write_png(os.path.join(OUT, name + ".png"), width, H, render(width, layers))
        if mirrored:
            write_png(os.path.join(OUT, mirrored + ".png"), width, H, render(width, mirror(layers, width)))


if __name__ == "__main__":
    main()
