#!/usr/bin/python3
"""Builds one small font for the OpenType engine tests with fontTools: the letters a-z (U+0061-U+007A, advance 500),
two combining marks (acute U+0301, grave U+0300, advance 0), the unmapped glyphs x1-x9 (advance 600), the space
(U+0020, advance 250), and the features of a feature file. Usage: make_fixture_font.py OUTPUT.ttf FEATURES.fea"""
import sys

from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

LETTERS = [chr(c) for c in range(ord("a"), ord("z") + 1)]
MARKS = {"acute": 0x0301, "grave": 0x0300}
EXTRA = ["x%d" % i for i in range(1, 10)]


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 500))
    pen.lineTo((400, 500))
    pen.lineTo((400, 0))
    pen.closePath()
    return pen.glyph()


def main(out, fea):
    names = [".notdef"] + LETTERS + list(MARKS) + EXTRA + ["space"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    cmap = {ord(c): c for c in LETTERS}
    cmap.update({code: name for name, code in MARKS.items()})
    cmap[0x20] = "space"
    fb.setupCharacterMap(cmap)
    fb.setupGlyf({n: box() for n in names})
    widths = {n: 500 for n in names}
    widths.update({n: 0 for n in MARKS})
    widths.update({n: 600 for n in EXTRA})
    widths["space"] = 250
    fb.setupHorizontalMetrics({n: (widths[n], 0) for n in names})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Tavren Fixture", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    with open(fea) as f:
        addOpenTypeFeaturesFromString(fb.font, f.read())
    fb.save(out)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2])
