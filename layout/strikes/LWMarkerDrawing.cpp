/*
 * Draws small fixed shapes and vertical gradients straight into a graphics context, in y-up
 * coordinates. The gradient fills clip between a save and a restore, so the clip ends with the
 * call, while the lollipop and the overflow indicator leave their colours set in the context.
 */
#include "layout/strikes/LWMarkerDrawing.h"
#include "platform/foundation/Range.h"

float LWLollipopHeightAndCircleDiameter(float* diameter, float scale, const LWFontMetrics& m, pf::Point p,
                                        pf::Rect* rect) {
  // Scale 1, ascent 12 and x-height 8 give height 12 and diameter 4, so the circle spans the
  // stretch from x-height to ascent.
  const float h = scale * m.ascent, d = h - scale * m.xHeight;
  if (diameter) *diameter = d;
  if (rect) *rect = pf::Rect(p.x - d - 2, p.y + h - d - 2, d + 4, d + 4);
  return h;
}

void LWLollipopDraw(pf::GraphicsContext& context, pf::Point p, float scale, const LWFontMetrics& m, float red,
                    float green, float blue) {
  float d = 0;
  const float h = LWLollipopHeightAndCircleDiameter(&d, scale, m, p, nullptr);
  context.beginPath();
  context.moveTo(p);
  context.lineTo({p.x, p.y + h - d});
  // Almost a full circle that starts and ends at its bottom point, where the stem meets it.
  if (d > 0) context.addArc({p.x, p.y + h - d / 2}, d / 2, 4.71f, 4.709686f, false);
  context.closePath();
  context.setFillColor(red, green, blue, 1);
  context.setStrokeColor(red, green, blue, 1);
  // The stem encloses no area, so the stroke is what makes it visible; when the diameter is not
  // positive it is all that gets drawn.
  context.drawPath(pf::PathDrawingMode::FillStroke);
}

namespace {

void fillGradient(pf::GraphicsContext& context, const pf::Rect& rect, pf::RGBAComponents top,
                  pf::RGBAComponents bottom) {
  // With y up, the top edge is at y + height, so the axis runs downwards from there. It says
  // nothing of the rectangle's width, which is why both callers clip first.
  const pf::Point from{rect.origin.x, rect.origin.y + rect.size.height}, to{rect.origin.x, rect.origin.y};
  context.drawLinearGradient(pf::LinearGradient::between(from, to, top, bottom));
}

}  // namespace

void LWDrawAlphaGradientInRect(pf::GraphicsContext& context, const pf::Rect& rect, pf::RGBAComponents top,
                               pf::RGBAComponents bottom) {
  context.saveGState();
  context.clipToRect(rect);
  fillGradient(context, rect, top, bottom);
  context.restoreGState();
}

void LWDrawGradientInRoundRect(pf::GraphicsContext& context, const pf::Rect& rect, float radius,
                               pf::RGBAComponents top, pf::RGBAComponents bottom) {
  // Makes both colours opaque in the by-value parameters; the caller's colours keep their alpha.
  top.alpha = bottom.alpha = 1;
  context.saveGState();
  context.beginPath();
  LWAddRoundRectPath(context, rect, radius);
  context.clip();
  fillGradient(context, rect, top, bottom);
  context.restoreGState();
}

void LWAddRoundRectPath(pf::GraphicsContext& context, const pf::Rect& r, float radius) {
  const float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
  // Written as a negation so that a NaN radius also takes the plain rectangle.
  if (!(radius > 0)) {
    context.addRect(r);
    return;
  }
  // Each arc also draws the straight edge leading up to it, so the corners must follow one another
  // round the shape. For a 100 by 40 rectangle at 0, 0 with radius 8, the path starts at (0, 8),
  // the last arc ends at (0, 32), and closePath adds the left edge.
  context.moveTo({x, y + radius});
  context.addArcToPoint({x, y}, {x + radius, y}, radius);
  context.addArcToPoint({x + w, y}, {x + w, y + radius}, radius);
  context.addArcToPoint({x + w, y + h}, {x + w - radius, y + h}, radius);
  context.addArcToPoint({x, y + h}, {x, y}, radius);
  context.closePath();
}

void LWDrawOverflowIndicator(pf::GraphicsContext& context, float x, float y) {
  context.setStrokeColor(0.498f, 0.37f, 0.38f, 0.56f);
  context.strokeRect(pf::Rect(x - 5, y - 5, 10, 10));
  context.strokeLineSegments({{x - 3.5f, y}, {x + 3.5f, y}, {x, y - 3.5f}, {x, y + 3.5f}});
}
