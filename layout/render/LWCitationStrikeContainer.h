/*
 * Reports a citation to the map and paints its background. The post-rendering pass calls
 * addCitation with the offset it is given, and drawShading fills the rectangle it receives, then
 * adds dashed edges when the citation is not verified. Both do nothing without a citation.
 */
#pragma once
// A citation's text in its line: shaded on screen by whether it is final and verified; its first chunk reports
// the citation to the citation map after layout.
#include "layout/render/LWCitationMap.h"
#include "layout/render/LWSegmentStrikeContainer.h"
#include "model/citations/LWExternalCitation.h"

class LWCitationStrikeContainer final : public LWSegmentStrikeContainer {
 public:
  LWCitationStrikeContainer(pf::Ref<LWLineStrike> strike, pf::Ref<LWExternalCitation> citation, bool isFirstChunk)
      : LWSegmentStrikeContainer(std::move(strike)), citation_(std::move(citation)), isFirstChunk_(isFirstChunk) {}

  LWExternalCitation* citation() const { return citation_.get(); }
  bool isFirstChunk() const { return isFirstChunk_; }
  void performPostRenderingPass(LWXRefMap*, LWCitationMap* map, uint32_t offset) override {
    // A citation split into several chunks must be recorded once, so later chunks stay silent.
    if (map && isFirstChunk_ && citation_) map->addCitation(citation_.get(), offset);
  }

 protected:
  void drawShading(pf::GraphicsContext& context, const pf::Rect& r, uint32_t viewOptions) const override {
    if (!(viewOptions & kLWViewCitationShading) || !citation_) return;
    // Finds the colour that, drawn at half opacity over white, shows as the given value: 179 needs
    // 2 * 179 - 255 = 103, returned as about 0.404. Values too dark to reach this way clamp to 0.
    auto original = [](float shown) { return std::max(0.0f, (shown / 255.0f - 1 + 0.5f) / 0.5f); };
    if (citation_->renderAsFinal())
      context.setFillColor(original(179), original(175), original(254), 0.5f);
    else
      context.setFillColor(original(180), original(214), original(238), 0.5f);
    context.fillRect(r);
    if (citation_->isVerified()) return;
    // The dash pattern, line width and stroke colour are confined to this save and restore, so
    // later drawing does not inherit them.
    context.saveGState();
    context.setLineDash(0, {4, 4});
    context.setLineWidth(2);
    context.setStrokeColor(187 / 255.0f, 48 / 255.0f, 48 / 255.0f, 0.5f);
    for (float y : {r.origin.y, r.origin.y + r.size.height}) {
      context.beginPath();
      context.moveTo({r.origin.x, y});
      context.lineTo({r.origin.x + r.size.width, y});
      context.strokePath();
    }
    context.restoreGState();
  }

 private:
  pf::Ref<LWExternalCitation> citation_;
  bool isFirstChunk_;
};
