/*
 * Both functions forward to the context's drawImage, which takes the destination before the
 * source; drawInRect passes the image's full size from the origin as source.
 */
#include "foundation/strings/LWBaseImageAdditions.h"
#include "platform/foundation/Range.h"

void drawInRect(const pf::Image& image, pf::GraphicsContext& context, const pf::Rect& rect, float alpha) {
  context.drawImage(image, rect, pf::Rect(pf::Point{0, 0}, image.size()), alpha);
}

void drawInRectFromRect(const pf::Image& image, pf::GraphicsContext& context, const pf::Rect& rect,
                        const pf::Rect& fromRect, float alpha) {
  context.drawImage(image, rect, fromRect, alpha);
}
