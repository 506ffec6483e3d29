#pragma once
// The geometry and drawing functions the interactive views share: rectangle corners, resizing a rectangle by one
// corner and placing one against bounds (floating elements and images), points in polygons (the sample of the
// fill and stroke widget), ruler ticks with numbered labels, the capsule outline of format elements and a stroked
// rounded rectangle. y grows upwards; corners are those of LWKnobs (0 top-left, 1 top-right, 2 bottom-left,
// 3 bottom-right, 4 none).

#include <cstdint>
#include <vector>

#include "platform/foundation/Range.h"

class LWFont;
namespace pf {
class GraphicsContext;
}

// The corner's point; (0, 0) for any other corner value.
pf::Point LWRectCornerPoint(const pf::Rect& rect, uint32_t corner);
// The corner's point less the point.
pf::Point LWRectCornerOffsetFromPoint(const pf::Rect& rect, pf::Point point, uint32_t corner);
// The rectangle with the corner dragged to the point, the opposite corner staying; keepProportions keeps the
// aspect ratio. A limit rectangle of height 0 sets no limits; otherwise a fixed edge lying outside the limit
// (inset by limitInset) keeps the rectangle from shrinking so far that it no longer reaches into it. No side falls
// below minimumSize. Corner 4 logs "ResizeRectCornerToPoint - kRPNone" and answers the rectangle unchanged.
pf::Rect ResizeRectCornerToPoint(const pf::Rect& rect, pf::Point point, uint32_t corner, bool keepProportions,
                                 const pf::Rect& limit, float limitInset, float minimumSize);
// A rectangle of the size at the origin moved so that it touches or overlaps the bounds inset by the inset.
pf::Rect LWConstrainRectToBounds(pf::Point origin, pf::Size size, const pf::Rect& bounds, float inset);

// Whether the point lies in the closed polygon (by the even-odd rule).
bool LWPolygonContainsPoint(const std::vector<pf::Point>& polygon, pf::Point point);

// Ticks drawn outwards from a zero position in both directions until both have left the stretch between the clip
// limits; every labelPeriod-th forward tick carries the label value (which grows by labelIncrement every tick),
// every (skipPeriod + 1)-th tick is left out. The caller sets the stroke colour and width.
void LWDrawRulerTicks(pf::GraphicsContext& context, float ltrZero, float rtlZero, float tickLength, float firstOffset,
                      float step, int32_t skipPeriod, int32_t labelIncrement, int32_t labelPeriod, bool rtl,
                      LWFont* labelFont, float labelScale, float tickBaseY, float labelY, float leftClip,
                      float rightClip);
// A number drawn in the font at the scale, at (x, y) or ending there (alignRight); nothing when it is not narrower
// than the available width. Allocates nothing once its shared glyph buffer is long enough.
void LWDrawRulerNumber(uint32_t value, float x, float y, float availableWidth, pf::GraphicsContext& context,
                       LWFont* font, bool alignRight, float scale);
// Adds a closed capsule (half circles of radius h / 2 bulging out beyond x and x + w) to the current path.
void LWAddCapsulePath(pf::GraphicsContext& context, float x, float y, float w, float h);
// Strokes a rounded rectangle with the context's stroke settings.
void LWStrokeRoundedRect(pf::GraphicsContext& context, float x, float y, float w, float h, float radius);
