/*
 * Joins a line strike and the segment containers standing in it into one line. Height and baseline
 * come from the strike; segments are placed by their x and by their offset from the line's start.
 * Drawing, PDF and post-rendering passes visit the segments in order, while hit tests turn the
 * strike's offsets into offsets within the line or within a segment.
 */
#include "layout/render/LWTextRenderLine.h"

#include <algorithm>

LWTextRenderLine::LWTextRenderLine(pf::Ref<LWLineStrike> strike, uint32_t layoutFlags, std::vector<Segment> segments,
                                   LWLineNotes notes)
    : strike_(std::move(strike)), flags_(layoutFlags), segments_(std::move(segments)), notes_(std::move(notes)) {
  length_ = strike_->length();
  // A segment may reach past the strike's own text: a strike of 10 with a segment of 4 at offset
  // 10 makes a length of 14.
  for (const Segment& s : segments_) length_ = std::max(length_, s.offset + s.container->length());
  if (!notes_.empty()) flags_ |= kLWLineHasNotes;
}

float LWTextRenderLine::calcLineHeight(bool first, float previousSpaceAfter, bool oldStyle) const {
  return strike_->calcLineHeight(first, previousSpaceAfter, oldStyle);
}

float LWTextRenderLine::calcAndSetLineHeight(bool first, float previousSpaceAfter, bool oldStyle) {
  float h = strike_->calcAndSetLineHeight(first, 0, previousSpaceAfter, oldStyle);
  // A strike already laid out only has its height set again.
  if (!strike_->isLaidOut()) strike_->layout();
  return h;
}

void LWTextRenderLine::drawLine(pf::GraphicsContext& context, pf::Point origin,
                                const LWRenderDrawOptions& options) const {
  LWDrawingOptions strikeOptions;
  strikeOptions.onScreen = options.onScreen;
  strikeOptions.delegate = options.delegate;
  strike_->draw(context, origin, strikeOptions);
  // Segments hang on the baseline, not on the line's bottom, and are drawn after the strike, so
  // over it.
  float baseline = origin.y + strike_->baseline();
  for (const Segment& s : segments_) s.container->drawAt(context, {origin.x + s.x, baseline}, options);
}

LWLineHit LWTextRenderLine::hitTestLine(pf::Point point, bool adjustForClick) const {
  LWLineHit hit = strike_->hitTest(point, adjustForClick);
  // Makes the offset relative to the line: with a location of 40, a hit at 47 gives 7. The min
  // stops an earlier hit from wrapping below 0.
  hit.offset -= std::min(hit.offset, strike_->location());
  return hit;
}

std::optional<LWTextRenderLine::SegmentHit> LWTextRenderLine::hitTestSegment(pf::Point point) const {
  for (const Segment& s : segments_) {
    const float width = s.container->size().width;
    // The right edge is excluded, so where two segments touch, the point belongs to the second.
    if (point.x < s.x || point.x >= s.x + width) continue;
    const uint32_t length = s.modelLength();
    // A segment whose text the line's runs show: the line's own hit, counted from the segment's first character.
    LWLineHit hit = hitTestLine(point, true);
    // Needs an explicit length. For offset 5 and length 3, a line hit at 7 gives 2; a hit outside
    // 5 to 8 falls through to the tests below.
    if (hit.offset >= s.offset && hit.offset <= s.offset + length && s.length)
      return SegmentHit{&s, hit.offset - s.offset, hit.leading};
    // A segment that shows its own text: its strike's hit.
    if (LWLineStrike* own = s.container->strike(); own && own->length() > 1) {
      LWLineHit inner = own->hitTest({point.x - s.x, point.y}, true);
      const uint32_t at = inner.offset - std::min(inner.offset, own->location());
      return SegmentHit{&s, std::min(at, own->length()), inner.leading};
    }
    // What remains is hit as a whole: the left half gives its start, the right half its end.
    const bool before = point.x < s.x + width / 2;
    return SegmentHit{&s, before ? 0 : length, before};
  }
  return std::nullopt;
}

void LWTextRenderLine::setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) const {
  float baseline = translation.y + strike_->baseline();
  for (const Segment& s : segments_) s.container->setupPDFAnchorsAndLinks(context, {translation.x + s.x, baseline});
}

void LWTextRenderLine::performPostRenderingPass(LWXRefMap* xrefMap, LWCitationMap* citationMap,
                                                uint32_t logicalOffset, int32_t offsetTranslation) {
  for (const Segment& s : segments_) {
    // Summed in 64 bits and held at 0 or above: 10 + 2 - 20 gives 0, not a huge offset.
    int64_t at = int64_t(logicalOffset) + s.offset + offsetTranslation;
    s.container->performPostRenderingPass(xrefMap, citationMap, uint32_t(std::max<int64_t>(0, at)));
  }
}
