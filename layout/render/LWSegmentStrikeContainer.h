#pragma once
// A piece of a line set as a small text area of its own (an autotitle's text, a citation, a hyperlink, a
// cross-reference): its own strike, drawn at a place on the line's baseline, with an on-screen shading, and the
// PDF anchors, links and post-layout records of its kind.
#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWRenderableLine.h"
#include "platform/foundation/Object.h"

class LWSegmentStrikeContainer : public pf::Object {
 public:
  explicit LWSegmentStrikeContainer(pf::Ref<LWLineStrike> strike) : strike_(std::move(strike)) {}

  LWLineStrike* strike() const { return strike_.get(); }
  pf::Size size() const {
    if (!strike_) return {0, 0};
    return {strike_->wordsWidth(), strike_->lineHeight()};
  }
  float baseline() const { return strike_ ? strike_->baseline() : 0; }
  virtual uint32_t length() const { return strike_ ? strike_->length() : 0; }

  // Draws with the segment's baseline at point: the shading (on screen, with the kind's view option), then the text.
  virtual void drawAt(pf::GraphicsContext& context, pf::Point point, const LWRenderDrawOptions& options) const {
    if (!strike_) return;
    pf::Rect r{point.x, point.y - baseline(), size().width, size().height};
    if (options.onScreen) drawShading(context, r, options.viewOptions);
    strike_->draw(context, r.origin, options.onScreen);
  }
  // The segment's rectangle when its baseline lies at point.
  pf::Rect rectAt(pf::Point point) const { return {point.x, point.y - baseline(), size().width, size().height}; }

  virtual void setupPDFAnchorsAndLinks(pf::GraphicsContext&, pf::Point) const {}
  // offset: where the segment stands in the text walked.
  virtual void performPostRenderingPass(LWXRefMap*, LWCitationMap*, uint32_t) {}

 protected:
  virtual void drawShading(pf::GraphicsContext&, const pf::Rect&, uint32_t) const {}
  void setStrike(pf::Ref<LWLineStrike> strike) { strike_ = std::move(strike); }

 private:
  pf::Ref<LWLineStrike> strike_;
};
