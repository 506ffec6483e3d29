/*
 * Gives object glyphs an advance of 0 and draws the hidden-text mark, a filled triangle in the
 * colour the drawing delegate gives for the author.
 */
#include "layout/glyphs/LWSimpleGlyphers.h"

#include "layout/glyphs/GGGlyph.h"

void LWZeroWidthObjectGlypher::positionGlyphs(GGGlyph* glyphs, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) glyphs[i].fGlyphX.fFloat = 0;
}

LWHiddenTextGlypher::~LWHiddenTextGlypher() = default;

void LWHiddenTextGlypher::drawGlyphs(const LWGlyphStrike*, uint32_t, pf::Point at, pf::GraphicsContext& context, bool,
                                     float scale, const LWDrawingOptions& options) {
  pf::RGBAComponents color;
  if (!options.delegate || !options.delegate->getChangesAuthorColor(authorID_, color)) return;
  // With ascent 0.8 at scale 20, h is 4: the apex lies at y + 4 and the base runs from x - 4 to x
  // + 4 at y - 4.
  const float h = metrics().ascent * 0.5f * scale * 0.5f;
  context.setFillColor(color.red, color.green, color.blue, 1);
  context.beginPath();
  context.moveTo({at.x, at.y + h});
  context.lineTo({at.x - h, at.y - h});
  context.lineTo({at.x + h, at.y - h});
  context.closePath();
  context.fillPath();
}
