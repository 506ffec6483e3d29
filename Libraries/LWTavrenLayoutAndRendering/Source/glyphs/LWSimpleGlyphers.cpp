/*
 * Gives each of count glyph records an x value of zero; count 0 touches nothing.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/glyphs/LWSimpleGlyphers.h"

#include "Libraries/LWTavrenLayoutAndRendering/Source/glyphs/GGGlyph.h"

void LWZeroWidthObjectGlypher::positionGlyphs(GGGlyph* glyphs, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) glyphs[i].fGlyphX.fFloat = 0;
}
