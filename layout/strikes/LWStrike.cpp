/*
 * Holds the strike tree's shared defaults: clipping cursor rectangles, renumbering a strike, and
 * deciding whether a character range or caret concerns it. The hit test and the two lookups by
 * offset merely log and answer "not found", so a strike type that can receive those calls has to
 * override them.
 */
#include "layout/strikes/LWStrike.h"

#include "platform/foundation/Log.h"

bool LWCursorRectAddToTarget(const LWCursorRect& cursorRect, LWCursorRectTarget& target, const pf::Rect& limit) {
  if (cursorRect.type < 0 || cursorRect.type >= LWCursorTypeCount) return false;
  const pf::Rect& r = cursorRect.rect;
  float x0 = std::max(r.origin.x, limit.origin.x), y0 = std::max(r.origin.y, limit.origin.y);
  float x1 = std::min(r.origin.x + r.size.width, limit.origin.x + limit.size.width);
  float y1 = std::min(r.origin.y + r.size.height, limit.origin.y + limit.size.height);
  // Rectangles that merely touch the limit leave no width or height and are dropped.
  if (!(y1 > y0) || !(x1 > x0)) return false;
  target.addCursorRect({cursorRect.type, pf::Rect(x0, y0, x1 - x0, y1 - y0)});
  return true;
}

uint32_t LWStrike::setLogicalOffset(uint32_t offset) {
  logicalRange_.location = offset;
  return logicalRange_.length;
}

LWCharacterEdge LWStrike::hitTestStrike(pf::Point, bool) const {
  pf::log("LWStrike:hitTestStrike:Should never get called");
  return LWCharacterEdgeNotFound;
}

LWStrike* LWStrike::strikeAtOffset(uint32_t) {
  pf::log("LWStrike:strikeAtOffset:Should never get called");
  return nullptr;
}

LWLineStrike* LWStrike::lineStrikeAtOffset(uint32_t) {
  pf::log("LWStrike:strikeAtOffset:Should never get called");
  return nullptr;
}

bool LWStrike::rangeRelevantToStrike(pf::Range range) const {
  // 64-bit ends keep location + length from wrapping. Ranges are half-open: a strike {5, 3} meets
  // {7, 2} but not {8, 2}.
  uint64_t start = logicalRange_.location, end = start + logicalRange_.length;
  uint64_t rs = range.location, re = rs + range.length;
  return start < re && rs < end;
}

bool LWStrike::rangeRelevantToStrike(pf::Range range, bool leadingEdge) const {
  if (range.length > 0) return rangeRelevantToStrike(range);
  uint64_t start = logicalRange_.location, end = start + logicalRange_.length;
  // For a strike {5, 3}, a leading caret matches at 5 to 7 and a trailing one at 6 to 8. The
  // equality after the colon serves an empty strike: {5, 0} accepts a caret at 5 with either edge.
  if (leadingEdge) return range.location >= start && range.location < end ? true : range.location == start;
  return range.location > start && range.location <= end ? true : range.location == end;
}
