/*
 * Ties an image rendering to a frame and passes it on to the graphics context, for drawing or for
 * PDF anchors. The frame's origin places the image in both cases.
 */
#pragma once
// An inline image that text wraps around, drawn by the box of lines that holds it, at its frame in the box's
// coordinates.
#include "layout/inlines/LWInlineImageRendering.h"
#include "layout/render/LWRenderableLine.h"
#include "platform/foundation/Object.h"

class LWStrikeBox;

class LWWrappableInlineElementRendering final : public pf::Object {
 public:
  LWWrappableInlineElementRendering(pf::Ref<LWInlineImageRendering> imageRendering, pf::Rect frame, uint32_t offset,
                                    uint32_t wiIdentification)
      : imageRendering_(std::move(imageRendering)), frame_(frame), offset_(offset), wiIdentification_(wiIdentification) {}

  pf::Rect frame() const { return frame_; }
  uint32_t offset() const { return offset_; }
  uint32_t wiIdentification() const { return wiIdentification_; }
  LWInlineImageRendering* imageRendering() const { return imageRendering_.get(); }
  LWStrikeBox* container() const { return container_; }
  void setContainer(LWStrikeBox* box) { container_ = box; }
  void setFrameOrigin(pf::Point origin) { frame_.origin = origin; }

  // The rect is ignored, so nothing is skipped by area. The origin goes in untranslated: the
  // context must already be in the box's coordinates.
  void drawInRect(const pf::Rect&, pf::GraphicsContext& context, const LWRenderDrawOptions& options) const {
    if (imageRendering_) imageRendering_->drawInContext(context, frame_.origin, options.onScreen);
  }
  // Here the translation is added by hand: {100, 50} with a frame origin of {10, 20} puts the
  // anchors at {110, 70}.
  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) const {
    if (imageRendering_)
      imageRendering_->setupPDFAnchors(context, {translation.x + frame_.origin.x, translation.y + frame_.origin.y});
  }

 private:
  pf::Ref<LWInlineImageRendering> imageRendering_;
  pf::Rect frame_;
  uint32_t offset_, wiIdentification_;
  // A plain pointer that keeps nothing alive; null until setContainer.
  LWStrikeBox* container_ = nullptr;
};
