/*
 * Presents a laid-out text strike, together with the segments placed in it, as one line of a
 * column. Height, baseline and character hits come from the strike; each segment's container is
 * drawn at its own x on the strike's baseline. The strike must not be null.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/render/LWTextRenderLine.h"

#include <algorithm>

LWTextRenderLine::LWTextRenderLine(pf::Ref<LWLineStrike> strike, uint32_t layoutFlags, std::vector<Segment> segments,
                                   LWLineNotes notes)
    : strike_(std::move(strike)), flags_(layoutFlags), segments_(std::move(segments)), notes_(std::move(notes)) {
  length_ = strike_->length();
  // A segment may end beyond the strike's own text; the line then covers it too. A strike of
  // length 10 with a segment at offset 9 of length 4 gives 13.
  for (const Segment& s : segments_) length_ = std::max(length_, s.offset + s.container->length());
  if (!notes_.empty()) flags_ |= kLWLineHasNotes;
}

float LWTextRenderLine::calcLineHeight(bool first, float previousSpaceAfter, bool oldStyle) const {
  return strike_->calcLineHeight(first, previousSpaceAfter, oldStyle);
}

float LWTextRenderLine::calcAndSetLineHeight(bool first, float previousSpaceAfter, bool oldStyle) {
  float h = strike_->calcAndSetLineHeight(first, 0, previousSpaceAfter, oldStyle);
  // Drawing and hit-testing rely on the strike's layout, so it is made here if setting the height
  // has not done so.
  if (!strike_->isLaidOut()) strike_->layout();
  return h;
}

void LWTextRenderLine::drawLine(pf::GraphicsContext& context, pf::Point origin,
                                const LWRenderDrawOptions& options) const {
  LWDrawingOptions strikeOptions;
  strikeOptions.onScreen = options.onScreen;
  strikeOptions.delegate = options.delegate;
  strike_->draw(context, origin, strikeOptions);
  float baseline = origin.y + strike_->baseline();
  for (const Segment& s : segments_) s.container->drawAt(context, {origin.x + s.x, baseline}, options);
}

LWLineHit LWTextRenderLine::hitTestLine(pf::Point point, bool adjustForClick) const {
  LWLineHit hit = strike_->hitTest(point, adjustForClick);
  // Turns the strike's text offset into one relative to the line. Subtracting the smaller value
  // stops at 0: offset 3 with location 5 gives 0.
  hit.offset -= std::min(hit.offset, strike_->location());
  return hit;
}

void LWTextRenderLine::setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) const {
  float baseline = translation.y + strike_->baseline();
  for (const Segment& s : segments_) s.container->setupPDFAnchorsAndLinks(context, {translation.x + s.x, baseline});
}

void LWTextRenderLine::performPostRenderingPass(LWXRefMap* xrefMap, LWCitationMap* citationMap,
                                                uint32_t logicalOffset, int32_t offsetTranslation) {
  for (const Segment& s : segments_) {
    // A negative sum is raised to 0 before the conversion, as it would otherwise wrap to a huge
    // offset: 10 + 3 - 20 is passed as 0.
    int64_t at = int64_t(logicalOffset) + s.offset + offsetTranslation;
    s.container->performPostRenderingPass(xrefMap, citationMap, uint32_t(std::max<int64_t>(0, at)));
  }
}
