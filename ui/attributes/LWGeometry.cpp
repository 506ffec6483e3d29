/*
 * Computes rectangle and polygon geometry and draws rulers and outlines into a context the caller
 * has set up. LWDrawRulerTicks walks outwards from zero and passes each label to LWDrawRulerNumber
 * with the room left up to the clip limit, where a number that does not fit is dropped. The
 * functions keep nothing between calls but that function's glyph and position buffers, which all
 * its calls share, so number drawing belongs on one thread.
 */
#include "ui/attributes/LWGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "layout/fonts/LWFont.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/GraphicsContext.h"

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
  // The old width and height serve as divisors whenever a limit is set or the proportions are
  // kept, so they must not be zero then.
  const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
  if (corner > 3) {
    pf::log("ResizeRectCornerToPoint - kRPNone");
    return r;
  }
  // The edges that stay: corners 0 and 2 lie on the left, so the right edge is fixed; corners 2
  // and 3 lie at the bottom, so the top edge is.
  const bool rightStays = corner == 0 || corner == 2;
  const bool topStays = corner == 2 || corner == 3;
  const bool limited = limit.size.height != 0;
  float fx = 0, fy = 0;
  if (limited) {
    const pf::Rect L{limit.origin.x + limitInset, limit.origin.y + limitInset, limit.size.width - 2 * limitInset,
                     limit.size.height - 2 * limitInset};
    // The least fraction of the old size at which the moving edge still reaches the inset limit.
    // With the right edge fixed at 120, a limit ending at 100 and a width of 50, fx is 0.4: the
    // width stays at least 20 and the left edge stops at 100. A fixed edge short of that limit
    // gives a negative fraction, which demands nothing.
    fx = rightStays ? (x + w - L.maxX()) / w : (L.minX() - x) / w;
    fy = topStays ? (y + h - L.maxY()) / h : (L.minY() - y) / h;
  }
  // Dragging past the fixed edge makes these negative; the minimum size below then takes over, so
  // the rectangle never flips to the other side.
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
    // The smaller ratio wins: 100 by 50 dragged to 150 by 60 gives min(1.5, 1.2) = 1.2, hence 120
    // by 60.
    float scale = std::min(width / w, height / h);
    if (limited && std::max(fx, fy) > scale) scale = std::max(fx, fy);
    scale = std::max(scale, minimumSize / w);
    width = w * scale;
    height = h * scale;
  }
  // The origin is worked out last, from the clamped size, so that the fixed edges stay where they
  // were.
  const float nx = rightStays ? x + w - width : x;
  const float ny = topStays ? y + h - height : y;
  return pf::Rect{nx, ny, width, height};
}

pf::Rect LWConstrainRectToBounds(pf::Point origin, pf::Size size, const pf::Rect& bounds, float inset) {
  const pf::Rect L{bounds.origin.x + inset, bounds.origin.y + inset, bounds.size.width - 2 * inset,
                   bounds.size.height - 2 * inset};
  float x = origin.x, y = origin.y;
  // Only the position changes, and only as far as touching. With bounds from 0 to 100 and an inset
  // of 10, an x of 95 becomes 90, while a rectangle 30 wide at -40 moves to -20, its right edge on
  // 10.
  if (x > L.maxX()) x = L.maxX();
  if (x + size.width < L.minX()) x = L.minX() - size.width;
  if (y > L.maxY()) y = L.maxY();
  if (y + size.height < L.minY()) y = L.minY() - size.height;
  return pf::Rect{x, y, size.width, size.height};
}

// ---- Polygons -----------------------------------------------------------------------------------------------------

bool LWPolygonContainsPoint(const std::vector<pf::Point>& polygon, pf::Point p) {
  bool inside = false;
  const size_t n = polygon.size();
  // j trails i by one and starts at the last point, which closes the polygon; an empty one skips
  // the loop and contains nothing.
  for (size_t i = 0, j = n ? n - 1 : 0; i < n; j = i++) {
    const pf::Point a = polygon[i], b = polygon[j];
    // Each edge crossed by a ray running to the right flips the answer. Comparing with > at both
    // ends counts a shared vertex once and passes over horizontal edges, so b.y - a.y is never
    // zero in the division.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

// ---- Rulers -------------------------------------------------------------------------------------------------------

namespace {

// Whole points, half a point off so that a one-point line covers one row of pixels.
float tickPosition(float v, float half) {
  // An exact half stays down: with half = 0.5, 10.5 gives 10.5 and 10.6 gives 11.5.
  float whole = std::trunc(v);
  if (v - whole > 0.5f) whole += 1;
  return whole + half;
}

void strokeTick(pf::GraphicsContext& context, float x, float base, float length) {
  context.beginPath();
  context.moveTo({x, base});
  context.lineTo({x, base - length});
  context.closePath();
  context.strokePath();
}

}  // namespace

void LWDrawRulerTicks(pf::GraphicsContext& context, float ltrZero, float rtlZero, float tickLength, float firstOffset,
                      float step, int32_t skipPeriod, int32_t labelIncrement, int32_t labelPeriod, bool rtl,
                      LWFont* labelFont, float labelScale, float tickBaseY, float labelY, float leftClip,
                      float rightClip) {
  // f runs in the reading direction and b against it, so right-to-left merely swaps their signs.
  float f = rtl ? rtlZero - firstOffset : ltrZero + firstOffset;
  float b = rtl ? rtlZero + firstOffset : ltrZero - firstOffset;
  int32_t labelValue = 0, labelCounter = 0, skipCounter = 0;
  // A step that does not move would never leave the stretch: one pass is drawn then.
  const bool moves = step > 0 && std::isfinite(step);
  for (uint32_t pass = 0; pass < 100000; ++pass) {
    if (!rtl ? (f >= rightClip && b <= leftClip) : (b >= rightClip && f <= leftClip)) break;
    const float fx = tickPosition(f, rtl ? -0.5f : 0.5f);
    const float bx = tickPosition(b, rtl ? 0.5f : -0.5f);
    // With a skipPeriod of 4 the counter draws at 0 to 3 and skips at 4, leaving out passes 4, 9
    // and 14. A period of 0 skips nothing.
    if (!(skipPeriod != 0 && skipCounter == skipPeriod)) {
      strokeTick(context, fx, tickBaseY, tickLength);
      // Without a first offset both runs start on zero, and the tick there is drawn only once.
      if (pass > 0 || firstOffset != 0) strokeTick(context, bx, tickBaseY, tickLength);
    }
    // The value grows on unlabelled ticks too: increment 1 and period 8 label 0, 8, 16. A period
    // of 0 labels each forward tick, and a skipped tick can still carry its label.
    if (labelIncrement > 0 && labelCounter == 0 && labelFont) {
      if (!rtl)
        LWDrawRulerNumber(uint32_t(labelValue), fx + 2, labelY, rightClip - (fx + 2), context, labelFont, false,
                          labelScale);
      else
        LWDrawRulerNumber(uint32_t(labelValue), fx - 3, labelY, (fx - 3) - leftClip, context, labelFont, true,
                          labelScale);
    }
    skipCounter = skipCounter >= skipPeriod ? 0 : skipCounter + 1;
    labelCounter = labelPeriod > 0 ? (labelCounter + 1) % labelPeriod : 0;
    labelValue += labelIncrement;
    if (!moves) break;
    f += rtl ? -step : step;
    b += rtl ? step : -step;
  }
}

void LWDrawRulerNumber(uint32_t value, float x, float y, float availableWidth, pf::GraphicsContext& context,
                       LWFont* font, bool alignRight, float scale) {
  if (!font || !font->getCGFont()) return;
  // One buffer for every ruler of the program, grown to the longest number met and never shrunk.
  static std::vector<uint16_t> glyphs;
  static std::vector<pf::Point> positions;
  char digits[16];
  const int count = std::snprintf(digits, sizeof digits, "%u", value);
  if (count <= 0) return;
  // Both buffers grow together, so checking one length is enough.
  if (glyphs.size() < size_t(count)) {
    glyphs.resize(size_t(count));
    positions.resize(size_t(count));
  }
  float width = 0;
  for (int i = 0; i < count; ++i) {
    glyphs[size_t(i)] = font->getGlyphID(uint32_t(digits[i]));
    // Measured from zero at first, since right alignment needs the full width before the start is
    // known; the last loop shifts them into place.
    positions[size_t(i)] = {width * scale, 0};
    width += font->getGlyphWidth(glyphs[size_t(i)]);
  }
  // Written as a negation so that a width that is not a number draws nothing either.
  if (!(width * scale < availableWidth)) return;
  const float left = alignRight ? x - width * scale : x;
  for (int i = 0; i < count; ++i) positions[size_t(i)] = {left + positions[size_t(i)].x, y};
  context.drawGlyphRun(*font->getCGFont(), scale, glyphs.data(), positions.data(), size_t(count));
}

// ---- Paths --------------------------------------------------------------------------------------------------------

void LWAddCapsulePath(pf::GraphicsContext& context, float x, float y, float w, float h) {
  context.beginPath();
  // The arcs are centred on x and x + w, so the outline is wider than w: 20 by 10 covers 30 points
  // across.
  const float r = h / 2;
  // The constants, not multiples of pi: the outline as it has always been drawn.
  context.addArc({x, y + r}, r, 4.71f, 1.57f, true);
  context.addArc({x + w, y + r}, r, 1.57f, 4.71f, true);
  context.closePath();
}

void LWStrokeRoundedRect(pf::GraphicsContext& context, float x, float y, float w, float h, float radius) {
  context.beginPath();
  // Starts past the first corner's arc; each addArcToPoint then adds the straight edge up to its
  // own arc. A radius above half the shorter side would leave no room for the edges.
  context.moveTo({x, y + radius});
  context.addArcToPoint({x, y}, {x + radius, y}, radius);
  context.addArcToPoint({x + w, y}, {x + w, y + radius}, radius);
  context.addArcToPoint({x + w, y + h}, {x + w - radius, y + h}, radius);
  context.addArcToPoint({x, y + h}, {x, y}, radius);
  context.closePath();
  context.strokePath();
}
