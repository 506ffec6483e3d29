#pragma once
// An autotitle's text in its line: a cross-reference target that the post-layout pass records and that becomes a
// named PDF destination (called by its target id) at the top of its text. It carries what the autotitle rendered
// (its numbers and title, from the autotitle map), which its placement record hands on to the references. An
// autotitle broken over lines is one target: only its first piece is recorded and marked.
#include "layout/render/LWSegmentStrikeContainer.h"
#include "layout/render/LWXRefMap.h"

class LWAutotitleStrikeContainer final : public LWSegmentStrikeContainer, public LWXRefTargetRendering {
 public:
  LWAutotitleStrikeContainer(pf::Ref<LWLineStrike> strike, const pf::String& xRefTargetID,
                             uint32_t autotitleIdentification,
                             pf::Ref<LWAutotitleRenderingInfo> renderingInfo = nullptr, bool isFirstChunk = true)
      : LWSegmentStrikeContainer(std::move(strike)),
        targetID_(xRefTargetID),
        identification_(autotitleIdentification),
        renderingInfo_(std::move(renderingInfo)),
        isFirstChunk_(isFirstChunk) {}

  uint32_t autotitleIdentification() const { return identification_; }
  bool isFirstChunk() const { return isFirstChunk_; }
  // Where the title stands inside the autotitle's rendered text ({0xFFFFFFFF, 0}: no title, as when it could not
  // be numbered).
  pf::Range titleRange() const { return titleRange_; }
  void setTitleRange(pf::Range range) { titleRange_ = range; }
  int32_t xRefItemType() const override { return kLWXRefItemAutotitle; }
  pf::String xRefTargetID() const override { return targetID_; }
  LWAutotitleRenderingInfo* renderingInfo() const { return renderingInfo_.get(); }
  LWAutotitleRenderingInfo* xRefAutotitleRenderingInfo() const override { return renderingInfo_.get(); }

  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point baselinePoint) const override {
    if (targetID_.isEmpty() || !isFirstChunk_) return;
    pf::Rect r = rectAt(baselinePoint);
    context.addDestinationAtPoint(targetID_, {r.origin.x, r.origin.y + r.size.height});
  }
  void performPostRenderingPass(LWXRefMap* map, LWCitationMap*, uint32_t offset) override {
    if (map && isFirstChunk_) map->kambeaTarget(this, this, offset);
  }

 protected:
  void drawShading(pf::GraphicsContext& context, const pf::Rect& r, uint32_t viewOptions) const override {
    if (!(viewOptions & kLWViewAutotitleShading)) return;
    context.setFillColor(0, 0, 0, 0.06f);
    context.fillRect(r);
  }

 private:
  pf::String targetID_;
  uint32_t identification_;
  pf::Ref<LWAutotitleRenderingInfo> renderingInfo_;
  bool isFirstChunk_;
  pf::Range titleRange_{0xFFFFFFFF, 0};
};
