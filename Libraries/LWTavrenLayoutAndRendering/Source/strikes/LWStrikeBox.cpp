/*
 * Holds a strike in a positioned box and handles its drawing, hit-testing, selection and
 * refreshing. The strike works in coordinates local to the box, so incoming points and rectangles
 * are shifted by the box origin first and results shifted back where the caller needs them. With y
 * growing upward, the strike is kept against the top edge, which lets a box grow or shrink at the
 * bottom without moving its text relative to the top. Revision marks lie left of the box and are
 * therefore drawn and invalidated separately.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/strikes/LWStrikeBox.h"

#include "Libraries/LWTavrenLayoutAndRendering/Source/strikes/LWDrawingUtilities.h"
#include "platform/foundation/Log.h"

// drawRevisionMarks fills bars with the same -7 and 2 in local coordinates; change them together,
// or bars would fall outside the area that is tested and refreshed.
pf::Rect LWRevisionMarksRect(const pf::Rect& box) { return {box.origin.x - 7, box.origin.y, 2, box.size.height}; }

LWStrikeBox::LWStrikeBox(const pf::Rect& box, pf::Ref<LWStrike> strikes, LWBackgroundDrawer* backgroundDrawer)
    : box_(box), strikes_(std::move(strikes)), backgroundDrawer_(backgroundDrawer) {
  if (strikes_) strikes_->translateTo(0, box_.size.height - strikes_->bounds().size.height);
}

void LWStrikeBox::setBoxHeight(float height) {
  if (height == box_.size.height) return;
  // Keeps the strike at the top: 60 high in a box of 100 it sits at y 40, and after growing to 150
  // at y 90.
  if (strikes_) strikes_->translateTo(strikes_->origin().x, height - strikes_->bounds().size.height);
  box_.size.height = height;
}

std::vector<pf::Rect> LWStrikeBox::getSelectionRectsForRange(pf::Range range, bool leadingEdge,
                                                             bool unifyHeight) const {
  if (!strikes_) return {};
  return strikes_->getSelectionRegion(range, leadingEdge, unifyHeight);
}

pf::Point LWStrikeBox::getGlyphOriginAtOffset(uint32_t offset) const {
  std::vector<pf::Rect> rects = getSelectionRectsForRange({offset, 1}, true, true);
  // An offset without a selection rectangle gives {0, 0}, which can't be told apart from a real
  // origin at that point.
  return rects.empty() ? pf::Point{0, 0} : rects.front().origin;
}

LWCharacterEdge LWStrikeBox::hitTestContainer(pf::Point point, bool adjustForClick) const {
  if (!strikes_) return LWCharacterEdgeNotFound;
  pf::Point local = pixelToLocalPixel(point);
  // The right and top edges are excluded, so a point shared by two adjoining boxes belongs to one
  // of them.
  if (!(local.x >= 0 && local.x < box_.size.width && local.y >= 0 && local.y < box_.size.height))
    return LWCharacterEdgeNotFound;
  return strikes_->hitTestStrike(local, adjustForClick);
}

// Adds this box's origin and passes the point up the chain of containers. On a false result the
// point has already been moved and should not be used.
bool LWStrikeBox::getViewTranslation(pf::Point& point) const {
  point.x += box_.origin.x;
  point.y += box_.origin.y;
  if (!superContainer_) {
    pf::log("LWStrikeBox: getViewTranslation called while superContainer==nil");
    return false;
  }
  return superContainer_->getViewAndTranslateOrigin(point);
}

pf::Rect LWStrikeBox::refreshingBounds() const {
  if (!strikes_) return box_;
  // Strikes can draw beyond the box, so their bounds are shifted out of local coordinates and
  // joined to it.
  return box_.unionWith(strikes_->refreshingBounds().offsetBy(box_.origin.x, box_.origin.y));
}

void LWStrikeBox::addCursorRects(LWCursorRectTarget& target, pf::Point t) const {
  pf::Point moved{t.x + box_.origin.x, t.y + box_.origin.y};
  if (strikes_) strikes_->addCursorRects(target, moved);
  if (backgroundDrawer_) backgroundDrawer_->addCursorRects(target, *this, moved);
}

void LWStrikeBox::drawInRect(const pf::Rect& dirty, pf::GraphicsContext& context,
                             const LWDrawingOptions& options) const {
  // Tested ahead of refreshingBounds, because the marks lie outside the box and may need drawing
  // when nothing else does.
  if (!revisionMarkRanges_.empty() && LWRevisionMarksRect(box_).intersects(dirty)) {
    context.saveGState();
    context.translate(box_.origin.x, box_.origin.y);
    // The first pass draws the weak marks and reports whether strong ones exist; those follow, so
    // that they end up on top.
    if (drawRevisionMarks(context, false)) drawRevisionMarks(context, true);
    context.restoreGState();
  }
  if (!refreshingBounds().intersects(dirty)) return;
  context.translate(box_.origin.x, box_.origin.y);
  const pf::Rect local = dirty.offsetBy(-box_.origin.x, -box_.origin.y);
  if (strikes_) {
    context.saveGState();
    // Order sets what covers what: strike background, drawer background, text, then drawer
    // foreground.
    strikes_->drawStrikeBackground(context, local, options);
    if (backgroundDrawer_) backgroundDrawer_->drawBackgroundForObject(*this, context, options.onScreen);
    strikes_->drawStrike(context, local, options);
    if (backgroundDrawer_) backgroundDrawer_->drawForegroundForObject(*this, context, options.onScreen);
    context.restoreGState();
    // Drawn after the state is restored, so settings made for the strike don't affect it, while
    // the shift to the box origin still applies.
    if (drawingAttachment_) drawingAttachment_->drawStrikeBoxAttachment(*this, context);
  }
}

bool LWStrikeBox::drawRevisionMarks(pf::GraphicsContext& context, bool strong) const {
  if (strong)
    context.setFillColor(0, 0, 0, 1);
  else
    context.setFillColor(0.72f, 0.72f, 0.72f, 1);
  bool otherMet = false;
  for (const pf::Ref<LWRevisionMarkRange>& range : revisionMarkRanges_) {
    if (range->strong() != strong) {
      otherMet = true;
      continue;
    }
    const LWTextLocationRange& r = range->textLocationRange();
    const uint32_t start = r.location.rootOffset, end = start + r.length;
    std::vector<pf::Rect> first = getSelectionRectsForRange({start, 0}, true, true);
    std::vector<pf::Rect> last = getSelectionRectsForRange({end, 0}, false, true);
    if (first.empty()) continue;
    // The bar runs from 3 below the top of the range's first edge to 1 above the bottom of its
    // last: edges at 100 and 40 give a bar from 41 to 97. Without an end rectangle it reaches down
    // to 1.
    const float top = first.back().maxY();
    const float bottom = last.empty() ? 1 : last.back().origin.y + 1;
    // Ranges too short for these margins get no bar, which avoids a negative height.
    if (top - 3 > bottom) context.fillRect(pf::Rect(-7, bottom, 2, top - 3 - bottom));
  }
  return otherMet;
}

namespace {

bool sameRevisionMarks(const std::vector<pf::Ref<LWRevisionMarkRange>>& a,
                       const std::vector<pf::Ref<LWRevisionMarkRange>>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); i++)
    if (!a[i]->isEqualToRevisionMarkRange(*b[i])) return false;
  return true;
}

}  // namespace

void LWStrikeBox::collectRenderingChanges(const LWStrikeBox* previous, LWRefreshRegion& region) const {
  if (!previous) {
    region.invalidateRect(box_.insetBy(-10, -10));
    return;
  }
  const pf::Rect& old = previous->box_;
  // With the same sides and top edge the text may have stayed in place, so the strikes can compare
  // themselves in detail; any other change redraws both boxes.
  if (old.origin.x == box_.origin.x && old.size.width == box_.size.width && old.maxY() == box_.maxY()) {
    region.pushTranslation(box_.origin);
    if (strikes_) strikes_->collectRenderingChanges(previous->strikes_.get(), region);
    region.popTranslation();
    // The box got shorter at the bottom, and the strip it left must be cleared. An old box from 20
    // to 100 and a new one from 50 to 100 give a strip 30 high, plus the margin of 10.
    if (box_.origin.y > old.origin.y)
      region.invalidateRect(pf::Rect(old.origin.x, old.origin.y, old.size.width, box_.origin.y - old.origin.y)
                                .insetBy(-10, -10));
    // The strikes know nothing of the marks held by this box, so a change in them is reported
    // here.
    if (!sameRevisionMarks(revisionMarkRanges_, previous->revisionMarkRanges_)) {
      region.invalidateRect(LWRevisionMarksRect(box_).insetBy(-1, -1));
      region.invalidateRect(LWRevisionMarksRect(old).insetBy(-1, -1));
    }
    return;
  }
  // The margin of 10 also takes in the revision marks, which start 7 left of the box.
  region.invalidateRect(old.insetBy(-10, -10));
  region.invalidateRect(box_.insetBy(-10, -10));
}
