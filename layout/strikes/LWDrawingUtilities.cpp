/*
 * Supports drawing and caret placement with several small tools. The refresh region gathers
 * changed rectangles, shifted by a stack of translations, into one bounding rectangle. The
 * spelling marks get their horizontal extents from a line in layout, which must run before they
 * are drawn. The character rectangles stay sorted by midpoint and convert between x positions and
 * character edges.
 */
#include "layout/strikes/LWDrawingUtilities.h"

#include <algorithm>
#include <cmath>

#include "layout/strikes/LWStrike.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

// The result also covers the gap between the two, so rectangles far apart give a large area.
pf::Rect unite(const pf::Rect& a, const pf::Rect& b) {
  float x0 = std::min(a.origin.x, b.origin.x), y0 = std::min(a.origin.y, b.origin.y);
  float x1 = std::max(a.origin.x + a.size.width, b.origin.x + b.size.width);
  float y1 = std::max(a.origin.y + a.size.height, b.origin.y + b.size.height);
  return pf::Rect(x0, y0, x1 - x0, y1 - y0);
}

}  // namespace

void LWRefreshRegion::pushTranslation(pf::Point delta) {
  // Saves the running total, not the delta, so a pop restores the earlier value without rounding
  // error. Pushing (10, 20) and then (5, 5) gives (15, 25); one pop returns to (10, 20).
  stack_.push_back(translation_);
  translation_.x += delta.x;
  translation_.y += delta.y;
}

void LWRefreshRegion::popTranslation() {
  if (stack_.empty()) {
    pf::log(pf::String("LWRefreshRegion: popTranslation - unbalnaced pop"));
    return;
  }
  translation_ = stack_.back();
  stack_.pop_back();
}

void LWRefreshRegion::invalidateRect(const pf::Rect& rect) {
  if (wholeView_) return;
  pf::Rect moved(rect.origin.x + translation_.x, rect.origin.y + translation_.y, rect.size.width, rect.size.height);
  // Zero width stands for nothing gathered yet; uniting with that empty rectangle would stretch
  // the result to its corner.
  refreshRect_ = refreshRect_.size.width == 0 ? moved : unite(refreshRect_, moved);
}

void LWRefreshRegion::invalidatePageHorizontalStripe(float y, float height) {
  // Taking off the x translation cancels the one invalidateRect adds, so the stripe keeps the
  // page's x. The y stays local and is translated as usual.
  invalidateRect(pf::Rect(pageRect_.origin.x - translation_.x, y, pageRect_.size.width, height));
}

bool LWRefreshRegion::rectangleToMark(pf::Rect& rect, bool& wholeView) const {
  wholeView = wholeView_;
  // The rectangle is left untouched here, so callers must look at wholeView before using it.
  if (wholeView_) return true;
  if (refreshRect_.size.width > 0) {
    pf::Rect r = invalidatePage_ ? unite(refreshRect_, pageRect_) : refreshRect_;
    // Rounds outward to whole units and adds one more on each side: 10.3 to 15.5 becomes 9 to 17.
    float x0 = std::floor(r.origin.x) - 1, y0 = std::floor(r.origin.y) - 1;
    float x1 = std::ceil(r.origin.x + r.size.width) + 1, y1 = std::ceil(r.origin.y + r.size.height) + 1;
    rect = pf::Rect(x0, y0, x1 - x0, y1 - y0);
    return true;
  }
  if (invalidatePage_) {
    rect = pageRect_;
    return true;
  }
  return false;
}

void LWSpellingMarkArray::layout(const LWStrike& line) {
  const uint32_t location = line.logicalOffset();
  const float x = line.origin().x;
  for (Mark& m : marks_) {
    // Kept relative to the line's origin, so the marks can be drawn wherever the line is placed.
    float a = line.getCharacterEdgePosition({location + m.start, true}).x - x;
    float b = line.getCharacterEdgePosition({location + m.end, false}).x - x;
    // In right-to-left text the start edge can lie to the right of the end edge; ordering them
    // keeps the width from going negative.
    m.left = std::min(a, b);
    m.right = std::max(a, b);
  }
}

void LWSpellingMarkArray::drawMarks(pf::GraphicsContext& context, pf::Point origin, float lineHeight) const {
  if (marks_.empty()) return;
  context.setFillColor(1, 0, 0, 0.2f);
  for (const Mark& m : marks_) context.fillRect(pf::Rect(origin.x + m.left, origin.y, m.right - m.left, lineHeight));
}

int LWNoteSpecsCompare(LWNoteSpec a, LWNoteSpec b) {
  // The stream decides first: stream 1, note 9 comes before stream 2, note 0.
  if (a.streamIndex != b.streamIndex) return a.streamIndex < b.streamIndex ? -1 : 1;
  if (a.noteIndex != b.noteIndex) return a.noteIndex < b.noteIndex ? -1 : 1;
  return 0;
}

LWCharacterRectsArray::LWCharacterRectsArray(std::vector<Record> records) : records_(std::move(records)) {
  std::stable_sort(records_.begin(), records_.end(),
                   [](const Record& a, const Record& b) { return a.leftX + a.rightX < b.leftX + b.rightX; });
}

void LWCharacterRectsArray::addCharacterRect(const Record& record) {
  const float mid = (record.leftX + record.rightX) / 2;
  // The records are kept in midpoint order: the first with a greater midpoint by binary search.
  auto at = std::upper_bound(records_.begin(), records_.end(), mid,
                             [](float m, const Record& r) { return m < (r.leftX + r.rightX) / 2; });
  // Goes after records with an equal midpoint, as in the constructor's sort: 10 added to 5, 10, 20
  // lands at index 2.
  records_.insert(at, record);
}

uint32_t LWCharacterRectsArray::indexForEdge(LWCharacterEdge edge) const {
  // The order follows positions, not edges, so the search is linear; the first match wins.
  for (size_t i = 0; i < records_.size(); i++)
    if (LWCharacterEdgesEqual(records_[i].left, edge) || LWCharacterEdgesEqual(records_[i].right, edge))
      return uint32_t(i);
  return pf::NotFound;
}

float LWCharacterRectsArray::positionForEdge(LWCharacterEdge edge) const {
  for (const Record& r : records_) {
    if (LWCharacterEdgesEqual(r.left, edge)) return r.leftX;
    if (LWCharacterEdgesEqual(r.right, edge)) return r.rightX;
  }
  // An unknown edge gives the same value as a real position of 0; indexForEdge tells them apart.
  return 0;
}

LWCharacterEdge LWCharacterRectsArray::edgeForPosition(float x) const {
  LWCharacterEdge best{pf::NotFound, true};
  float distance = 10000;
  bool found = false;
  for (const Record& r : records_) {
    for (auto [edge, position] : {std::pair{r.left, r.leftX}, std::pair{r.right, r.rightX}}) {
      float d = std::fabs(position - x);
      // The first edge is taken at any distance, so the starting distance sets no limit. On a tie
      // the earlier one stays: with records 0 to 10 and 10 to 20, x = 11 gives the first one's
      // right edge.
      if (!found || d < distance) {
        best = edge;
        distance = d;
        found = true;
      }
    }
  }
  return best;
}

LWCharacterEdge LWCharacterRectsArray::rightEdgeForPosition(float x) const {
  for (const Record& r : records_)
    if (r.rightX > x) return r.right;
  return {pf::NotFound, false};
}

LWCharacterEdge LWCharacterRectsArray::leftEdgeForPosition(float x) const {
  // Searches from the end, the mirror of rightEdgeForPosition: x = 10 gives the first record's
  // left edge.
  for (size_t i = records_.size(); i-- > 0;)
    if (records_[i].leftX < x) return records_[i].left;
  return {pf::NotFound, false};
}
