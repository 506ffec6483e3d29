/*
 * Places square knobs at a frame's corners and derives drawing, hit testing and cursor rectangles
 * from that geometry. Drawing shrinks the knobs on small frames, while hit testing and cursor
 * rectangles keep the full side of 6, so the knobs of a tiny frame stay easy to grab. No state is
 * kept between calls.
 */
#include "editors/elements/LWKnobs.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kKnobSide = 6;
constexpr float kHitMargin = 2;

// Rounds to whole units but never below 1: an extent of 9 gives 5, an extent of 0 gives 1.
float halfRounded(float extent) { return std::max(1.0f, std::round(extent * 0.5f)); }

}  // namespace

float LWKnobSizeForFrameSize(const pf::Rect& frame) {
  // Width is settled first and height can only lower the result: a 10 by 6 frame gets 5 from its
  // width, then 3, since two knobs of 5 would need a height of 10.
  float side = kKnobSide;
  if (frame.width() < 2 * kKnobSide) side = halfRounded(frame.width());
  if (2 * side > frame.height()) side = halfRounded(frame.height());
  return side;
}

void LWKnobRectForCorner(uint32_t corner, const pf::Rect& frame, float s, pf::Rect* knobRect, pf::Point* anchor) {
  const float x = frame.minX(), y = frame.minY(), w = frame.width(), h = frame.height();
  pf::Point point;
  pf::Rect rect;
  switch (corner) {
    case LWKnobTopLeft: point = {x, y + h}; rect = {x, y + h - s, s, s}; break;
    case LWKnobTopRight: point = {x + w, y + h}; rect = {x + w - s, y + h - s, s, s}; break;
    case LWKnobBottomLeft: point = {x, y}; rect = {x, y, s, s}; break;
    case LWKnobBottomRight: point = {x + w, y}; rect = {x + w - s, y, s, s}; break;
    case LWKnobNone: break;
    default: return;
  }
  if (knobRect) *knobRect = rect;
  if (anchor) *anchor = point;
}

void LWKnobRectsForFrame(const pf::Rect& frame, float s, pf::Rect rects[4]) {
  const float x = frame.minX(), y = frame.minY(), w = frame.width(), h = frame.height();
  rects[0] = {x, y, s, s};
  rects[1] = {x, y + h - s, s, s};
  rects[2] = {x + w - s, y + h - s, s, s};
  rects[3] = {x + w - s, y, s, s};
}

uint32_t LWKnobHitTest(pf::Point point, const pf::Rect& frame) {
  // Cuts off the part of the grown knobs that lies outside the frame, so the margin only extends
  // them inwards.
  if (!frame.containsPoint(point)) return LWKnobNone;
  uint32_t hit = LWKnobNone;
  float best = 0;
  for (uint32_t corner = LWKnobTopLeft; corner <= LWKnobBottomRight; ++corner) {
    pf::Rect knob;
    pf::Point anchor;
    LWKnobRectForCorner(corner, frame, kKnobSide, &knob, &anchor);
    if (!knob.insetBy(-kHitMargin, -kHitMargin).containsPoint(point)) continue;
    const float distance = std::hypot(point.x - anchor.x, point.y - anchor.y);
    // The comparison is strict, so on a tie the lower corner number stays: in a 10 by 10 frame at
    // the origin, point (4, 5) is equally far from top-left and bottom-left, and top-left wins.
    if (hit == LWKnobNone || distance < best) {
      hit = corner;
      best = distance;
    }
  }
  return hit;
}

void LWDrawKnobs(const pf::Rect& frame, pf::GraphicsContext& context) {
  context.saveGState();
  context.setFillColor(0, 0.4f, 1, 1);
  context.setStrokeColor(0, 0.4f, 1, 1);
  context.strokeRect(frame.insetBy(0.5f, 0.5f));
  pf::Rect knobs[4];
  LWKnobRectsForFrame(frame, LWKnobSizeForFrameSize(frame), knobs);
  for (const pf::Rect& knob : knobs) context.fillRect(knob);
  context.restoreGState();
}

void LWAddKnobCursorRects(std::vector<LWCursorRect>& cursorRects, const pf::Rect& frame) {
  pf::Rect knobs[4];
  LWKnobRectsForFrame(frame, kKnobSide, knobs);
  // Bottom-left and top-right take the top-right to bottom-left diagonal, the other two the other one.
  for (int i = 0; i < 4; ++i) cursorRects.push_back(LWCursorRect{i % 2 == 0 ? 8 : 7, knobs[i]});
}
