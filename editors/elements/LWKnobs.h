#pragma once
// The frame and corner knobs of a selected image (inline, wrappable inline or floating). Drawing, cursor rectangles
// and the resize loops' hit testing all use these functions, so they agree on where a knob is. Coordinates are those
// of the frame passed in, y growing upwards (maxY is the top edge).

#include <cstdint>
#include <vector>

#include "layout/strikes/LWStrike.h"
#include "platform/foundation/Range.h"
#include "platform/graphics/GraphicsContext.h"

// Corners: 0 top-left (minX, maxY), 1 top-right, 2 bottom-left (minX, minY), 3 bottom-right; 4 no corner.
enum : uint32_t { LWKnobTopLeft = 0, LWKnobTopRight = 1, LWKnobBottomLeft = 2, LWKnobBottomRight = 3, LWKnobNone = 4 };

// The side of the drawn knobs: 6, smaller for frames too narrow or too low to hold two of them.
float LWKnobSizeForFrameSize(const pf::Rect& frame);
// The knob square at a corner and the corner point it is anchored to; corner 4 gives zeros, any other value leaves
// both outputs untouched.
void LWKnobRectForCorner(uint32_t corner, const pf::Rect& frame, float knobSize, pf::Rect* knobRect,
                         pf::Point* anchor);
// The four knobs in drawing order: bottom-left, top-left, top-right, bottom-right.
void LWKnobRectsForFrame(const pf::Rect& frame, float knobSize, pf::Rect rects[4]);
// The corner whose knob (of side 6, grown by 2 on every side) holds the point inside the frame; the nearest anchor
// wins where grown knobs overlap; 4 when none does.
uint32_t LWKnobHitTest(pf::Point point, const pf::Rect& frame);
// The thin blue frame line (inside the frame) and the four knob squares.
void LWDrawKnobs(const pf::Rect& frame, pf::GraphicsContext& context);
// Appends the diagonal resize cursors of the four knobs (side 6), in drawing order.
void LWAddKnobCursorRects(std::vector<LWCursorRect>& cursorRects, const pf::Rect& frame);
