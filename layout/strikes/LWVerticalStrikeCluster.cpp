/*
 * Children are listed from top to bottom while y grows upward, so stacking and hit testing walk
 * the list from its end, adding up heights from 0. The constructor measures but places nothing;
 * the children's origins describe the stack once layout() has run. The redraw comparison measures
 * from the top instead, so a line keeps its distance when lines below it come or go.
 */
#include "layout/strikes/LWVerticalStrikeCluster.h"

#include <algorithm>

#include "layout/strikes/LWDrawingUtilities.h"
#include "platform/foundation/Log.h"

LWVerticalStrikeCluster::LWVerticalStrikeCluster(std::vector<pf::Ref<LWStrike>> strikes, pf::Range logicalRange)
    : LWContainerStrike(std::move(strikes), logicalRange) {
  calculateMeasures();
}

void LWVerticalStrikeCluster::calculateMeasures() {
  float width = 0, height = 0;
  for (const pf::Ref<LWStrike>& s : strikes()) {
    width = std::max(width, s->advance().width);
    height += s->advance().height;
  }
  setSize({width, height});
}

void LWVerticalStrikeCluster::layout() {
  float y = 0;
  // Heights 10, 20 and 30 from first to last put the last child at 0, the middle one at 30 and the
  // first at 50. Testing i before lowering it keeps the unsigned index from wrapping.
  for (size_t i = strikes().size(); i-- > 0;) {
    LWStrike& s = *strikes()[i];
    s.layout();
    s.translateTo(0, y);
    y += s.advance().height;
  }
}

LWCharacterEdge LWVerticalStrikeCluster::hitTestStrike(pf::Point point, bool adjustForClick) const {
  const pf::Point local = pointToLocalPoint(point);
  if (local.y < 0) return {logicalOffset() + strikeLogicalLength(), false};
  if (local.y >= advance().height) return {logicalOffset(), true};
  float bottom = 0;
  for (size_t i = strikes().size(); i-- > 0;) {
    const LWStrike& s = *strikes()[i];
    const float height = s.advance().height;
    if (local.y >= bottom && local.y < bottom + height) {
      LWCharacterEdge edge = s.hitTestStrike(local, adjustForClick);
      // Shifting the not-found value would make it look like a real edge, so it passes through as
      // it is.
      if (!LWCharacterEdgeIsNotFound(edge)) edge.fOffset += logicalOffset();
      return edge;
    }
    bottom += height;
  }
  pf::log("LWVerticalStrikeCluster:pixelToChar:Should never get here");
  return LWCharacterEdgeNotFound;
}

pf::Rect LWVerticalStrikeCluster::refreshingBounds() const {
  pf::Rect r = bounds();
  const auto& children = strikes();
  if (!children.empty()) {
    r = r.unionWith(children.front()->refreshingBounds().offsetBy(origin().x, origin().y));
    if (children.size() >= 2) r = r.unionWith(children.back()->refreshingBounds().offsetBy(origin().x, origin().y));
  }
  return r;
}

void LWVerticalStrikeCluster::collectRenderingChanges(const LWStrike* previous, LWRefreshRegion& region) const {
  auto* old = dynamic_cast<const LWVerticalStrikeCluster*>(previous);
  if (!old) {
    region.invalidateRect(bounds());
    return;
  }
  const float top = origin().y + advance().height;
  const auto& now = strikes();
  const auto& before = old->strikes();
  // Old and new lines alike are placed from the new cluster's top: with top 100, 20 above it and
  // height 15, a line's bottom is at 65. Its own origin only serves to find how far its drawing
  // reaches beyond it.
  auto invalidate = [&](const LWStrike& s, float fromTop) {
    const pf::Rect r = s.refreshingBounds();
    region.invalidateRect(pf::Rect(origin().x + (r.origin.x - s.origin().x),
                                   top - fromTop - s.advance().height + (r.origin.y - s.origin().y), r.size.width,
                                   r.size.height));
  };
  float hNew = 0, hOld = 0;
  const size_t k = std::min(now.size(), before.size());
  for (size_t i = 0; i < k; i++) {
    const LWStrike& n = *now[i];
    const LWStrike& o = *before[i];
    // Lines are paired by index, so one inserted at the front makes the later pairs differ, and
    // both places of each are redrawn.
    if (!(&n == &o && hNew == hOld)) {
      invalidate(n, hNew);
      invalidate(o, hOld);
    }
    hNew += n.advance().height;
    hOld += o.advance().height;
  }
  for (size_t i = k; i < now.size(); i++) {
    invalidate(*now[i], hNew);
    hNew += now[i]->advance().height;
  }
  for (size_t i = k; i < before.size(); i++) {
    invalidate(*before[i], hOld);
    hOld += before[i]->advance().height;
  }
}
