#pragma once
// The box of a page's header or footer. It remembers the height it was made with and clips its drawing to the box
// when its text is taller.
#include "layout/render/LWStrikeBox.h"

class LWHooterColumn final : public LWStrikeBox {
 public:
  LWHooterColumn(pf::Rect box, std::vector<pf::Ref<LWLayoutLine>> lines, uint32_t logicalOffset)
      : LWStrikeBox(box, std::move(lines), logicalOffset), unadjustedHeight_(box.size.height) {}

  float unadjustedHeight() const { return unadjustedHeight_; }
  bool isFooter() const { return isFooter_; }
  void setIsFooter(bool footer) { isFooter_ = footer; }

  void drawInRect(const pf::Rect& rect, pf::GraphicsContext& context,
                  const LWRenderDrawOptions& options) const override {
    if (contentHeight() > box().size.height) {
      context.saveGState();
      // The clip keeps room for the revision bars before the box.
      const pf::Rect b = box();
      context.clipToRect(pf::Rect(b.origin.x - 8, b.origin.y, b.size.width + 8, b.size.height));
      LWStrikeBox::drawInRect(rect, context, options);
      context.restoreGState();
    } else {
      LWStrikeBox::drawInRect(rect, context, options);
    }
  }

 private:
  float unadjustedHeight_;
  bool isFooter_ = false;
};
