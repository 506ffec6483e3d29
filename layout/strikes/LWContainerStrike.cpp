/*
 * Passes drawing, caret, selection and hit-test requests on to child strikes. On the way down,
 * points lose the container's origin and character offsets lose its logical offset; answers get
 * them added back, so containers can nest. Lookups by offset go to the first child in list order
 * that claims it. For refreshing, the children are compared with those of the previous container,
 * and the areas of those that differ are marked. The divider stands apart and draws a single rule.
 */
#include "layout/strikes/LWContainerStrike.h"

#include <algorithm>

#include "layout/strikes/LWDrawingUtilities.h"
#include "layout/strikes/LWStrokeDrawing.h"
#include "platform/foundation/Log.h"

LWContainerStrike::LWContainerStrike(std::vector<pf::Ref<LWStrike>> strikes, pf::Range logicalRange)
    : LWStrike(logicalRange), strikes_(std::move(strikes)) {}

// The dirty rectangle moves opposite to the context, so both are in the children's space: with the
// origin at (10, 20), a dirty corner at (15, 50) becomes (5, 30). No child is skipped here for
// lying outside it.
void LWContainerStrike::drawStrike(pf::GraphicsContext& context, const pf::Rect& dirty,
                                   const LWDrawingOptions& options) {
  context.saveGState();
  context.translate(origin().x, origin().y);
  pf::Rect local(dirty.origin.x - origin().x, dirty.origin.y - origin().y, dirty.size.width, dirty.size.height);
  for (const pf::Ref<LWStrike>& s : strikes_) s->drawStrike(context, local, options);
  context.restoreGState();
}

void LWContainerStrike::drawStrikeBackground(pf::GraphicsContext& context, const pf::Rect& dirty,
                                             const LWDrawingOptions& options) {
  context.saveGState();
  context.translate(origin().x, origin().y);
  pf::Rect local(dirty.origin.x - origin().x, dirty.origin.y - origin().y, dirty.size.width, dirty.size.height);
  for (const pf::Ref<LWStrike>& s : strikes_) s->drawStrikeBackground(context, local, options);
  context.restoreGState();
}

void LWContainerStrike::layout() {
  for (const pf::Ref<LWStrike>& s : strikes_) s->layout();
}

pf::Point LWContainerStrike::getCharacterEdgePosition(LWCharacterEdge edge) const {
  const uint32_t b = logicalOffset();
  // An offset before the container would wrap around in the unsigned subtraction, so it goes
  // straight to the fallback.
  if (edge.fOffset >= b) {
    uint32_t r = edge.fOffset - b;
    if (!edge.fLeadingEdge && r > 0) r--;  // a trailing edge belongs to the character before it
    for (const pf::Ref<LWStrike>& s : strikes_) {
      if (!s->offsetInStrike(r)) continue;
      // The child is picked by the character but asked about the edge's own offset. In a container
      // at 100, trailing edge 105 looks for the child holding 4 and asks it for 5.
      pf::Point p = s->getCharacterEdgePosition({edge.fOffset - b, edge.fLeadingEdge});
      return {p.x + origin().x, p.y + origin().y};
    }
  }
  pf::log("getCharacterEdgePosition:should nevert ger here");
  // Reached when no child claims the offset, as in an empty container; callers still get a usable
  // point.
  return origin();
}

std::vector<pf::Rect> LWContainerStrike::getSelectionRegion(pf::Range range, bool leadingEdge,
                                                            bool unifyHeight) const {
  if (!rangeRelevantToStrike(range, leadingEdge)) return {};
  // Worked out in 64 bits so that location plus length cannot wrap, then cut to the container. For
  // a container covering 100 to 150, a range at 90 of length 30 becomes 100 to 120, relative {0,
  // 20}.
  const uint64_t b = logicalOffset(), e = b + strikeLogicalLength();
  const uint64_t start = std::clamp<uint64_t>(range.location, b, e);
  const uint64_t end = std::clamp<uint64_t>(uint64_t(range.location) + range.length, b, e);
  const pf::Range relative{uint32_t(start - b), uint32_t(end - start)};
  std::vector<pf::Rect> rects;
  // Separates empty children before the selection, which are skipped, from the first empty one
  // after it, which ends the loop.
  bool answered = false;
  for (const pf::Ref<LWStrike>& s : strikes_) {
    std::vector<pf::Rect> part = s->getSelectionRegion(relative, leadingEdge, unifyHeight);
    if (part.empty()) {
      // A selection is one contiguous stretch of children.
      if (answered) break;
      continue;
    }
    answered = true;
    for (pf::Rect r : part) {
      r.origin.x += origin().x;
      r.origin.y += origin().y;
      rects.push_back(r);
    }
  }
  return rects;
}

LWCharacterEdge LWContainerStrike::hitTestStrike(pf::Point point, bool adjustForClick) const {
  pf::Point local = pointToLocalPoint(point);
  for (const pf::Ref<LWStrike>& s : strikes_) {
    // Glyph runs have no height of their own: they take the point by its x alone.
    const pf::Point p = s->pointToLocalPoint(local);
    const pf::Size size = s->advance();
    // The bounds are half-open, so a point on the border of two abutting children goes to the one
    // that starts there, and a child of zero width is not hit.
    if (!(p.x >= 0 && p.x < size.width && (size.height == 0 || (p.y >= 0 && p.y < size.height)))) continue;
    LWCharacterEdge edge = s->hitTestStrike(local, adjustForClick);
    // Returned before the offset is added, which would turn the not-found value into an
    // ordinary-looking one. Later children are not tried.
    if (LWCharacterEdgeIsNotFound(edge)) return edge;
    edge.fOffset += logicalOffset();
    return edge;
  }
  return LWCharacterEdgeNotFound;
}

LWStrike* LWContainerStrike::strikeAtOffset(uint32_t offset) {
  if (offset >= logicalOffset()) {
    uint32_t r = offset - logicalOffset();
    // The child gets the offset relative to this container and may be a container itself, so the
    // search goes down level by level.
    for (const pf::Ref<LWStrike>& s : strikes_)
      if (s->offsetInStrike(r)) return s->strikeAtOffset(r);
  }
  pf::log("strikeAtOffset:should nevert ger here");
  return nullptr;
}

LWLineStrike* LWContainerStrike::lineStrikeAtOffset(uint32_t offset) {
  if (offset >= logicalOffset()) {
    uint32_t r = offset - logicalOffset();
    for (const pf::Ref<LWStrike>& s : strikes_)
      if (s->offsetInStrike(r)) return s->lineStrikeAtOffset(r);
  }
  pf::log("lineStrikeAtOffset: should nevert ger here");
  return nullptr;
}

void LWContainerStrike::addCursorRects(LWCursorRectTarget& target, pf::Point t) {
  // Each level adds its own origin, so the leaves receive the sum of all the origins above them.
  pf::Point moved{t.x + origin().x, t.y + origin().y};
  for (const pf::Ref<LWStrike>& s : strikes_) s->addCursorRects(target, moved);
}

void LWContainerStrike::clearSpellingMarksRendering() {
  for (const pf::Ref<LWStrike>& s : strikes_) s->clearSpellingMarksRendering();
}

void LWContainerStrike::collectRenderingChanges(const LWStrike* previous, LWRefreshRegion& region) const {
  auto* old = dynamic_cast<const LWContainerStrike*>(previous);
  // A pairwise comparison makes sense only for the same number of children in the same size.
  // Otherwise, and when there is no previous container, the whole area is marked, along with the
  // previous strike's bounds if there is one.
  if (!old || old->strikes_.size() != strikes_.size() || old->bounds().size.width != bounds().size.width ||
      old->bounds().size.height != bounds().size.height) {
    region.invalidateRect(bounds());
    if (previous) region.invalidateRect(previous->bounds());
    return;
  }
  for (size_t i = 0; i < strikes_.size(); i++) {
    const LWStrike* n = strikes_[i].get();
    const LWStrike* o = old->strikes_[i].get();
    if (n == o) continue;  // a line reused from the previous rendering
    // Both areas are needed: the new one to show the new content, the old one to erase what it no
    // longer covers.
    for (const LWStrike* s : {n, o}) {
      pf::Rect a = s->refreshingBounds();
      region.invalidateRect(pf::Rect(a.origin.x + origin().x, a.origin.y + origin().y, a.size.width, a.size.height));
    }
  }
}

LWDivider::LWDivider(float height, bool drawesLine, float linePosition, int32_t strokeType, float strokeWidth,
                     std::optional<pf::RGBAComponents> strokeColor, float strokeStart, float strokeEnd)
    : height_(height),
      drawesLine_(drawesLine),
      linePosition_(linePosition),
      strokeType_(strokeType),
      strokeWidth_(strokeWidth),
      strokeColor_(strokeColor),
      strokeStart_(strokeStart),
      strokeEnd_(strokeEnd) {}

void LWDivider::drawInContext(pf::GraphicsContext& context, pf::Point origin, bool onScreen,
                              uint32_t viewOptions) const {
  if (!drawesLine_) return;
  pf::RGBAComponents c = strokeColor_.value_or(pf::RGBAComponents{0, 0, 0, 1});
  context.saveGState();
  // Start and end are both measured from origin.x: with the origin at 50, a start of 0 and an end
  // of 100, the stroke runs from 50 to 150. The divider's height plays no part in drawing.
  float y = origin.y + linePosition_;
  LWDrawStroke(context, strokeType_, strokeWidth_, c.red, c.green, c.blue, origin.x + strokeStart_, y,
               origin.x + strokeEnd_, y, onScreen, viewOptions, false);
  context.restoreGState();
}
