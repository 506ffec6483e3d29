#pragma once
// Pictures outside the flow of lines. A floating element is anchored to its page and drawn over everything else; a
// wrappable inline element belongs to the box of lines whose text wraps around it. Both draw an inline image
// rendering and hand PDF destinations to it.
#include "layout/inlines/LWInlineImageRendering.h"
#include "layout/render/LWRenderableLine.h"
#include "layout/render/LWXRefMap.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWStrikeBox;

// A floating element is a cross-reference target under its picture's target id.
class LWFloatingElementRendering final : public pf::Object, public LWXRefTargetRendering {
 public:
  // type 0 is an image element, the only kind there is; others draw nothing and have no size.
  LWFloatingElementRendering(int32_t type, const pf::String& identification, pf::Point origin,
                             pf::Ref<LWInlineImageRendering> elementRendering)
      : type_(type), identification_(identification), origin_(origin), rendering_(std::move(elementRendering)) {}

  int32_t type() const { return type_; }
  const pf::String& identification() const { return identification_; }
  pf::Point origin() const { return origin_; }
  LWInlineImageRendering* elementRendering() const { return rendering_.get(); }
  pf::Size frameSize() const {
    return type_ == 0 && rendering_ ? rendering_->settings().boundsWithBleed : pf::Size{0, 0};
  }
  pf::Rect frame() const { return {origin_, frameSize()}; }
  bool isTextContainer() const { return false; }
  int32_t xRefItemType() const override { return kLWXRefItemFloatingElement; }
  pf::String xRefTargetID() const override {
    return type_ == 0 && rendering_ ? rendering_->settings().xRefTargetID : pf::String();
  }
  pf::String xRefImageTitle() const override {
    return type_ == 0 && rendering_ ? rendering_->settings().imageTitle : pf::String();
  }

  // In page coordinates.
  void drawInContext(pf::GraphicsContext& context, bool onScreen) const {
    if (type_ == 0 && rendering_) rendering_->drawInContext(context, origin_, onScreen);
  }
  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) const {
    if (type_ == 0 && rendering_)
      rendering_->setupPDFAnchors(context, {translation.x + origin_.x, translation.y + origin_.y});
  }

 private:
  int32_t type_;
  pf::String identification_;
  pf::Point origin_;
  pf::Ref<LWInlineImageRendering> rendering_;
};
