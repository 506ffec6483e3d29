#!/usr/bin/python3
"""What fontTools (the library behind ttx) reads in a font, as lines the font tests compare with:
  glyphs N / upem U / hhea ASCENT DESCENT LINEGAP
  sub PLATFORM ENCODING FORMAT            one per cmap subtable, in table order
  map PLATFORM ENCODING CODE GLYPH        every mapping of every Unicode or Mac subtable (glyph IDs)
  adv GLYPH ADVANCE                       every glyph's advance in design units
Usage: font_oracle.py FONT [FACE_INDEX]"""
import sys

from fontTools.ttLib import TTFont


def main(path, index):
    font = TTFont(path, fontNumber=index, lazy=True)
    order = font.getGlyphOrder()
    ids = {name: i for i, name in enumerate(order)}
    out = sys.stdout
    out.write("glyphs %d\n" % font["maxp"].numGlyphs)
    out.write("upem %d\n" % font["head"].unitsPerEm)
    hhea = font["hhea"]
    out.write("hhea %d %d %d\n" % (hhea.ascent, hhea.descent, hhea.lineGap))
    for sub in font["cmap"].tables:
        out.write("sub %d %d %d\n" % (sub.platformID, sub.platEncID, sub.format))
    for sub in font["cmap"].tables:
        if sub.format not in (0, 4, 6, 10, 12):
            continue
        for code, name in sorted(sub.cmap.items()):
            out.write("map %d %d %d %d\n" % (sub.platformID, sub.platEncID, code, ids.get(name, 0)))
    metrics = font["hmtx"].metrics
    for i, name in enumerate(order):
        out.write("adv %d %d\n" % (i, metrics[name][0]))


if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]) if len(sys.argv) > 2 else 0)
