/*
 * Carries a point up the render tree, adding each level's origin before asking the container
 * above; without one it stays shifted.
 */
#include "layout/render/LWRenderedLevel.h"

#include "platform/foundation/Log.h"

LWRenderView* LWRenderedLevel::getViewAndTranslateOrigin(pf::Point& point) {
  point.x += bounds_.origin.x;
  point.y += bounds_.origin.y;
  if (!superContainer_) {
    pf::log(pf::String(levelName_).byAppending(pf::String(": called getViewAndTranslateOrigin while superContainer==nil ")));
    return nullptr;
  }
  return superContainer_->getViewAndTranslateOrigin(point);
}
