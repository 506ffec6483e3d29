#pragma once
// A bookmark in its line: no width, a marker on screen only, a cross-reference target, and a named PDF destination
// at the top of its marker.
#include "layout/fonts/LWFontMetrics.h"
#include "layout/render/LWSegmentStrikeContainer.h"
#include "layout/render/LWXRefMap.h"

class LWBookmarkRendering final : public LWSegmentStrikeContainer, public LWXRefTargetRendering {
 public:
  // drawsMarker: false where the line's own glyph already shows the marker (a laid-out text line).
  LWBookmarkRendering(const pf::String& xRefTargetID, const LWFontMetrics& metrics, bool drawsMarker = true)
      : LWSegmentStrikeContainer(pf::Ref<LWLineStrike>()), targetID_(xRefTargetID), metrics_(metrics),
        drawsMarker_(drawsMarker) {}

  int32_t xRefItemType() const override { return kLWXRefItemBookmark; }
  pf::String xRefTargetID() const override { return targetID_; }
  const LWFontMetrics& metrics() const { return metrics_; }
  uint32_t length() const override { return 1; }

  void drawAt(pf::GraphicsContext& context, pf::Point point, const LWRenderDrawOptions& options) const override;
  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point baselinePoint) const override;
  void performPostRenderingPass(LWXRefMap* map, LWCitationMap*, uint32_t offset) override {
    if (map) map->kambeaTarget(this, this, offset);
  }

 private:
  pf::String targetID_;
  LWFontMetrics metrics_;
  bool drawsMarker_;
};
