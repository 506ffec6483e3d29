#pragma once
// Rectangle geometry of the resize and move loops: corner points, the offset a dragged corner keeps from the
// pointer, resizing a rectangle by one corner and placing a rectangle against bounds. y grows upwards; corners are
// those of LWKnobs (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right, 4 none).

#include <cstdint>

#include "platform/foundation/Range.h"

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
