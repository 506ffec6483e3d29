/*
 * Turns a pointer position into a rectangle resized by one corner, and pulls a moved rectangle
 * back to its bounds. The functions keep no state and share one corner numbering, in which the top
 * edge is maxY.
 */
#include "views/LWResizeGeometry.h"

#include <algorithm>

#include "platform/foundation/Log.h"

pf::Point LWRectCornerPoint(const pf::Rect& r, uint32_t corner) {
  switch (corner) {
    case 0: return {r.minX(), r.maxY()};
    case 1: return {r.maxX(), r.maxY()};
    case 2: return {r.minX(), r.minY()};
    case 3: return {r.maxX(), r.minY()};
    default: return {0, 0};
  }
}

pf::Point LWRectCornerOffsetFromPoint(const pf::Rect& rect, pf::Point point, uint32_t corner) {
  const pf::Point c = LWRectCornerPoint(rect, corner);
  return {c.x - point.x, c.y - point.y};
}

pf::Rect ResizeRectCornerToPoint(const pf::Rect& r, pf::Point p, uint32_t corner, bool keepProportions,
                                 const pf::Rect& limit, float limitInset, float minimumSize) {
  const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
  if (corner > 3) {
    pf::log("ResizeRectCornerToPoint - kRPNone");
    return r;
  }
  // The edges that stay put: dragging a left corner (0 or 2) fixes the right edge, a bottom corner
  // (2 or 3) the top edge.
  const bool rightStays = corner == 0 || corner == 2;
  const bool topStays = corner == 2 || corner == 3;
  const bool limited = limit.size.height != 0;
  float fx = 0, fy = 0;
  if (limited) {
    const pf::Rect L{limit.origin.x + limitInset, limit.origin.y + limitInset, limit.size.width - 2 * limitInset,
                     limit.size.height - 2 * limitInset};
    // The smallest shares of the old width and height that still reach the limit: x 0, width 100,
    // a right corner dragged and a limit starting at 30 give 0.3, so the width stays at least 30.
    // A fixed edge inside the limit gives zero or less, which does not bind.
    fx = rightStays ? (x + w - L.maxX()) / w : (L.minX() - x) / w;
    fy = topStays ? (y + h - L.maxY()) / h : (L.minY() - y) / h;
  }
  float width = rightStays ? x + w - p.x : p.x - x;
  float height = topStays ? y + h - p.y : p.y - y;
  if (!keepProportions) {
    if (limited) {
      width = std::max(width, fx * w);
      height = std::max(height, fy * h);
    }
    width = std::max(width, minimumSize);
    height = std::max(height, minimumSize);
  } else {
    // The smaller ratio wins: 100 by 50 dragged to 150 by 60 takes 1.2 and becomes 120 by 60.
    float scale = std::min(width / w, height / h);
    if (limited && std::max(fx, fy) > scale) scale = std::max(fx, fy);
    scale = std::max(scale, minimumSize / w);
    width = w * scale;
    height = h * scale;
  }
  const float nx = rightStays ? x + w - width : x;
  const float ny = topStays ? y + h - height : y;
  return pf::Rect{nx, ny, width, height};
}

pf::Rect LWConstrainRectToBounds(pf::Point origin, pf::Size size, const pf::Rect& bounds, float inset) {
  const pf::Rect L{bounds.origin.x + inset, bounds.origin.y + inset, bounds.size.width - 2 * inset,
                   bounds.size.height - 2 * inset};
  float x = origin.x, y = origin.y;
  // The size is kept and the origin alone moves: with L from 0 to 100 and a width of 20, x 130
  // becomes 100 and x -50 becomes -20, where the edges just meet.
  if (x > L.maxX()) x = L.maxX();
  if (x + size.width < L.minX()) x = L.minX() - size.width;
  if (y > L.maxY()) y = L.maxY();
  if (y + size.height < L.minY()) y = L.minY() - size.height;
  return pf::Rect{x, y, size.width, size.height};
}
