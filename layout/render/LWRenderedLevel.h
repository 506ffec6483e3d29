#pragma once
// What every level of the render tree above the boxes shares (page, band, column): its rectangle in its parent's
// coordinates (y up), the container it sits in, and the translation of points, rectangles and drawing by its
// origin before anything is handed down. Each level implements the rest of LWSuperContainer in its own
// coordinates.
#include <vector>

#include "layout/render/LWSuperContainer.h"
#include "platform/foundation/Object.h"

class LWRenderedLevel : public pf::Object, public LWSuperContainer {
 public:
  pf::Rect bounds() const { return bounds_; }
  void setBoundsOrigin(pf::Point p) { bounds_.origin = p; }
  // The container above (borrowed: it resigns the level before it goes).
  void setSuperContainer(LWSuperContainer* container) { superContainer_ = container; }

  // LWSuperContainer: adds the origin, then asks the container above; logs without one.
  LWRenderView* getViewAndTranslateOrigin(pf::Point& point) override;

 protected:
  // levelName names the level in the log.
  LWRenderedLevel(pf::Rect bounds, const char* levelName) : bounds_(bounds), levelName_(levelName) {}

  // A point of the parent's coordinates in this level's.
  pf::Point toLocal(pf::Point p) const { return {p.x - bounds_.origin.x, p.y - bounds_.origin.y}; }
  // A translation handed down: the parent's plus this level's origin.
  pf::Point translatedBy(pf::Point t) const { return {t.x + bounds_.origin.x, t.y + bounds_.origin.y}; }
  // Moves the context to the origin and answers the dirty rectangle in this level's coordinates.
  pf::Rect enterForDrawing(const pf::Rect& rect, pf::GraphicsContext& context) const {
    context.translate(bounds_.origin.x, bounds_.origin.y);
    return {rect.origin.x - bounds_.origin.x, rect.origin.y - bounds_.origin.y, rect.size.width, rect.size.height};
  }
  // The levels or boxes below take this level as their container, or resign it.
  template <class Child>
  void adopt(const std::vector<pf::Ref<Child>>& children) {
    for (const auto& child : children) child->setSuperContainer(this);
  }
  template <class Child>
  static void resign(const std::vector<pf::Ref<Child>>& children) {
    for (const auto& child : children) child->setSuperContainer(nullptr);
  }

  pf::Rect bounds_;
  LWSuperContainer* superContainer_ = nullptr;

 private:
  const char* levelName_;
};
