/*
 * Creates the shared blank glypher once and sets each blank record's advance to its scale, so
 * scale 12 gives 12.
 */
#include "layout/glyphs/LWBlankGlypher.h"

#include "layout/glyphs/GGGlyph.h"

LWBlankGlypher* LWBlankGlypher::sharedBlankGlypher() {
  static LWBlankGlypher* shared = [] {
    auto* g = new LWBlankGlypher();
    return g;
  }();
  return shared;
}

void LWBlankGlypher::positionGlyphs(GGGlyph* glyphs, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) glyphs[i].fGlyphX.fFloat = glyphs[i].fGlyphScale;
}
