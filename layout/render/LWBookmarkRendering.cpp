/*
 * Draws a bookmark's marker on screen and places its PDF destination at the height the marker
 * would reach, whether or not it is drawn.
 */
#include "layout/render/LWBookmarkRendering.h"

#include "layout/strikes/LWMarkerDrawing.h"

void LWBookmarkRendering::drawAt(pf::GraphicsContext& context, pf::Point point,
                                 const LWRenderDrawOptions& options) const {
  if (options.onScreen && drawsMarker_) LWLollipopDraw(context, point, 1.0f, metrics_, 0, 0.6f, 1.0f);
}

void LWBookmarkRendering::setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point p) const {
  // Without a target id there is no name to link to, so no destination is added.
  if (targetID_.isEmpty()) return;
  float diameter = 0;
  float height = LWLollipopHeightAndCircleDiameter(&diameter, 1.0f, metrics_, p, nullptr);
  context.addDestinationAtPoint(targetID_, {p.x, p.y + height});
}
