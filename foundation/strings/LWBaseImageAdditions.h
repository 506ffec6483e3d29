#pragma once
// Drawing images into a rectangle at an opacity, source over.

#include "platform/foundation/Range.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/Image.h"

// The whole image into rect.
void drawInRect(const pf::Image& image, pf::GraphicsContext& context, const pf::Rect& rect, float alpha);
// The part fromRect of the image (in its points) into rect.
void drawInRectFromRect(const pf::Image& image, pf::GraphicsContext& context, const pf::Rect& rect,
                        const pf::Rect& fromRect, float alpha);
