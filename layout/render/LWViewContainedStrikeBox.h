#pragma once
// A box of lines shown by a view of its own (the header/footer editing view, static texts and style previews): it
// knows its view directly instead of through a page.
#include "layout/render/LWStrikeBox.h"

class LWViewContainedStrikeBox final : public LWStrikeBox {
 public:
  LWViewContainedStrikeBox(pf::Rect box, LWRenderView* view, std::vector<pf::Ref<LWLayoutLine>> lines)
      : LWStrikeBox(box, std::move(lines), 0), view_(view) {}

  LWRenderView* getViewTranslation(pf::Point& point) const override {
    point.x += box().origin.x;
    point.y += box().origin.y;
    return view_;
  }

 private:
  LWRenderView* view_;
};
