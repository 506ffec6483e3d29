#pragma once
// Plain drawing functions of the render tree and its views: the lollipop marker of bookmarks and anchors, vertical
// gradient fills in plain and rounded rectangles, the rounded-rectangle path and the overflow indicator of a header
// or footer whose text does not fit. Points, y up.

#include "layout/fonts/LWFontMetrics.h"
#include "platform/foundation/Range.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/GraphicsState.h"

// Height of the marker (scale x ascent); diameter (may be null) = height - scale x x-height; rect (may be null) =
// the circle's square grown by 2 on every side.
float LWLollipopHeightAndCircleDiameter(float* diameter, float scale, const LWFontMetrics& metrics, pf::Point p,
                                        pf::Rect* rect);
// A stem from the baseline point up to the x-height and a circle on top, filled and stroked in the colour.
void LWLollipopDraw(pf::GraphicsContext& context, pf::Point p, float scale, const LWFontMetrics& metrics, float red,
                    float green, float blue);
// Vertical gradients, top colour at the top edge.
void LWDrawAlphaGradientInRect(pf::GraphicsContext& context, const pf::Rect& rect, pf::RGBAComponents top,
                               pf::RGBAComponents bottom);
void LWDrawGradientInRoundRect(pf::GraphicsContext& context, const pf::Rect& rect, float radius,
                               pf::RGBAComponents top, pf::RGBAComponents bottom);
// Adds a closed rounded rectangle to the current path (radius 0: a plain rectangle).
void LWAddRoundRectPath(pf::GraphicsContext& context, const pf::Rect& rect, float radius);
// An 11-point square with a plus sign, centred on the point, in the context's line width.
void LWDrawOverflowIndicator(pf::GraphicsContext& context, float x, float y);
