#!/usr/bin/python3
"""Builds the small fonts the font tests read, with fontTools: character maps with Mac subtables and the shapes of
the old Hebrew fonts the character map repairs. Usage: make_test_fonts.py OUTPUT_FOLDER"""
import os
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib.tables._c_m_a_p import CmapSubtable

LAYOUT = """
languagesystem DFLT dflt; languagesystem hebr dflt; languagesystem hebr IWR;
@BASE = [A B C]; @MARK = [m];
table GDEF { GlyphClassDef @BASE, , @MARK, ; } GDEF;
lookup one { sub A by B; } one;
feature liga { sub A B by C; } liga;
feature calt { sub A B' lookup one C; } calt;
feature ccmp { sub C by A B; sub B from [A C]; } ccmp;
markClass m <anchor 0 500> @TOP;
feature mark { pos base [A B] <anchor 200 500> mark @TOP; } mark;
feature kern { pos A B -50; pos [A B] [C] 20; pos C' 10 A; } kern;
"""

HEBREW = [0x05D0 + i for i in range(27)]


def box():
    pen = TTGlyphPen(None)
    pen.moveTo((0, 0))
    pen.lineTo((0, 500))
    pen.lineTo((400, 500))
    pen.lineTo((400, 0))
    pen.closePath()
    return pen.glyph()


def build(path, names, subtables, widths=None, features=None, post=None):
    """names: glyph order; subtables: list of (platform, encoding, format, {code: glyph name})."""
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(names)
    fb.setupCharacterMap({})
    fb.setupGlyf({n: box() for n in names})
    fb.setupHorizontalMetrics({n: ((widths or {}).get(n, 500 + i), 0) for i, n in enumerate(names)})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Tavren Test", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost(**(post or {}))
    tables = []
    for platform, encoding, fmt, mapping in subtables:
        sub = CmapSubtable.newSubtable(fmt)
        sub.platformID, sub.platEncID, sub.language = platform, encoding, 0
        if fmt == 0:
            full = {c: ".notdef" for c in range(256)}
            full.update(mapping)
            mapping = full
        sub.cmap = mapping
        tables.append(sub)
    fb.font["cmap"].tables = tables
    if features:
        from fontTools.feaLib.builder import addOpenTypeFeaturesFromString
        addOpenTypeFeaturesFromString(fb.font, features)
    fb.save(path)


def main(out):
    os.makedirs(out, exist_ok=True)
    letters = ["he%02d" % i for i in range(27)]
    latin = ["space", "A", "B", "C"]
    # Mac Roman only, format 0 and format 6.
    build(os.path.join(out, "mac-roman-0.ttf"), [".notdef"] + latin + ["eacute"],
          [(1, 0, 0, {0x20: "space", 0x41: "A", 0x42: "B", 0x8E: "eacute"})])
    build(os.path.join(out, "mac-roman-6.ttf"), [".notdef"] + latin,
          [(1, 0, 6, {0x41: "A", 0x42: "B", 0x43: "C"})])
    # Mac Hebrew only, format 0 (letters at 0xE0-0xFA).
    build(os.path.join(out, "mac-hebrew-0.ttf"), [".notdef", "space"] + letters,
          [(1, 5, 0, dict([(0x20, "space")] + [(0xE0 + i, letters[i]) for i in range(27)]))])
    # Old Hebrew TrueType: the Unicode map lacks the letters, the Mac Hebrew subtable has them.
    build(os.path.join(out, "os7-hebrew.ttf"), [".notdef", "space"] + letters,
          [(3, 1, 4, {0x20: "space"}),
           (1, 5, 0, dict([(0x20, "space")] + [(0xE0 + i, letters[i]) for i in range(27)]))])
    # Hebrew letters on Latin code points: U+05DC shares U+00CF's glyph, U+05D7 U+00C1's, U+05EA U+02D9's; the Mac
    # Roman subtable holds the letters at the Mac Hebrew codes.
    uni = {c: letters[c - 0x05D0] for c in HEBREW}
    uni[0x00CF] = uni[0x05DC]
    uni[0x00C1] = uni[0x05D7]
    uni[0x02D9] = uni[0x05EA]
    roman = {0xE0 + i: letters[(i + 1) % 27] for i in range(27)}
    build(os.path.join(out, "hebrew-type-one.ttf"), [".notdef"] + letters, [(3, 1, 4, uni), (1, 0, 0, roman)])
    # Hebrew with private ligatures in the Mac Hebrew subtable.
    ligs = ["lig%02d" % i for i in range(34)]
    mac = dict([(0x40 + i, ligs[i]) for i in range(33)] + [(0xC0, ligs[33])] +
               [(0xE0 + i, letters[i]) for i in range(27)])
    build(os.path.join(out, "hebrew-ligatures.ttf"), [".notdef"] + letters + ligs,
          [(3, 1, 4, {c: letters[c - 0x05D0] for c in HEBREW}), (1, 5, 0, mac)])
    # Hebrew with a glyph on a blocked private code point and no Mac subtable.
    blocked = {c: letters[c - 0x05D0] for c in HEBREW}
    blocked[0xE802] = "lig00"
    build(os.path.join(out, "hebrew-blocked.ttf"), [".notdef"] + letters + ["lig00"], [(3, 1, 4, blocked)])
    # Hebrew points with an advance (qamats U+05B8, patah U+05B7).
    build(os.path.join(out, "hebrew-points.ttf"), [".notdef", "alef", "qamats", "patah"],
          [(3, 1, 4, {0x05D0: "alef", 0x05B8: "qamats", 0x05B7: "patah"})],
          widths={"alef": 600, "qamats": 300, "patah": 280})
    # A format-12 map beyond the BMP and a symbol map.
    build(os.path.join(out, "format-12.ttf"), [".notdef", "A", "smile"],
          [(3, 10, 12, {0x41: "A", 0x1F600: "smile"}), (3, 1, 4, {0x41: "A"})])
    # Positioning only, for one script; no underline in 'post'.
    build(os.path.join(out, "gpos-only.ttf"), [".notdef", "A", "B"], [(3, 1, 4, {0x41: "A", 0x42: "B"})],
          features="languagesystem latn dflt; feature kern { pos A B -50; } kern;",
          post={"underlinePosition": 0, "underlineThickness": 0})
    # Substitution, positioning and glyph definitions with every common format the engines read.
    build(os.path.join(out, "layout.ttf"), [".notdef", "A", "B", "C", "m"],
          [(3, 1, 4, {0x41: "A", 0x42: "B", 0x43: "C", 0x5B4: "m"})], features=LAYOUT)
    build(os.path.join(out, "symbol.ttf"), [".notdef", "A"], [(3, 0, 4, {0xF041: "A"})])
    # A collection of two of them.
    from fontTools.ttLib import TTFont
    from fontTools.ttLib.ttCollection import TTCollection
    collection = TTCollection()
    collection.fonts = [TTFont(os.path.join(out, "mac-roman-0.ttf")), TTFont(os.path.join(out, "format-12.ttf"))]
    collection.save(os.path.join(out, "pair.ttc"))


if __name__ == "__main__":
    main(sys.argv[1])
