#pragma once
// The text area of a style editor's sample view as a box of the render tree (it holds no lines): what the margin
// ruler lines itself up with, through the view it answers.

#include "layout/render/LWStrikeBox.h"
#include "layout/render/LWSuperContainer.h"

class LWViewTextBox final : public LWStrikeBox {
 public:
  // box: the text area in the view's y-up space; the view outlives the box's use (the view holds it).
  LWViewTextBox(pf::Rect box, LWRenderView* viewBorrowed) : LWStrikeBox(box, {}, 0), viewBorrowed_(viewBorrowed) {}
  LWRenderView* getViewTranslation(pf::Point& point) const override {
    point.x += box().origin.x;
    point.y += box().origin.y;
    return viewBorrowed_;
  }

 private:
  LWRenderView* viewBorrowed_;
};
