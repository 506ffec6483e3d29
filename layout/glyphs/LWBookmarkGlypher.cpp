/*
 * Gives a bookmark glyph no advance, so it takes no room in the line, and passes both the drawing
 * and the hit-testing of its marker to the lollipop helpers with the same metrics.
 */
#include "layout/glyphs/LWBookmarkGlypher.h"

#include "layout/glyphs/GGGlyph.h"
#include "layout/strikes/LWMarkerDrawing.h"
#include "model/objects/LWHyperlink.h"

LWBookmarkGlypher::LWBookmarkGlypher(pf::Ref<LWBookmark> bookmark, LWFontMetrics metrics)
    : bookmark_(std::move(bookmark)), metrics_(metrics) {}

LWBookmarkGlypher::~LWBookmarkGlypher() = default;

uint16_t LWBookmarkGlypher::getGlyphID(uint32_t) { return GGGIDSingleGlyph; }

void LWBookmarkGlypher::positionGlyphs(GGGlyph* glyphs, uint32_t count) {
  for (uint32_t i = 0; i < count; i++) glyphs[i].fGlyphX.fFloat = 0;
}

bool LWBookmarkGlypher::hitTestPoint(pf::Point point, pf::Point origin, float scale, bool) const {
  pf::Rect rect;
  // The marker's rectangle is what gets tested, since an advance of 0 leaves no width to hit.
  LWLollipopHeightAndCircleDiameter(nullptr, scale, metrics_, origin, &rect);
  return rect.containsPoint(point);
}

void LWBookmarkGlypher::drawGlyphs(const LWGlyphStrike*, uint32_t, pf::Point at, pf::GraphicsContext& context, bool,
                                   float scale, const LWDrawingOptions& options) {
  if (!options.onScreen) return;
  LWLollipopDraw(context, at, scale, metrics_, 0, 0.6f, 1.0f);
}
