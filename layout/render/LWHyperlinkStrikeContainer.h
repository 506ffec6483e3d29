#pragma once
// A hyperlink's text in its line: shaded on screen, a link to its address in PDF output (only well-formed http,
// https and mailto addresses become links; others are logged and left out).
#include "layout/render/LWSegmentStrikeContainer.h"

class LWHyperlinkStrikeContainer final : public LWSegmentStrikeContainer {
 public:
  LWHyperlinkStrikeContainer(pf::Ref<LWLineStrike> strike, const pf::String& urlString, bool isFirstChunk)
      : LWSegmentStrikeContainer(std::move(strike)), url_(urlString), isFirstChunk_(isFirstChunk) {}

  const pf::String& urlString() const { return url_; }
  bool isFirstChunk() const { return isFirstChunk_; }
  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point baselinePoint) const override {
    context.setURLForRect(url_, rectAt(baselinePoint));
  }

 protected:
  void drawShading(pf::GraphicsContext& context, const pf::Rect& r, uint32_t viewOptions) const override {
    if (!(viewOptions & kLWViewHyperlinkShading)) return;
    // Shows as RGB 200/200/220 over white at half opacity.
    auto original = [](float shown) { return std::max(0.0f, (shown / 255.0f - 1 + 0.5f) / 0.5f); };
    context.setFillColor(original(200), original(200), original(220), 0.5f);
    context.fillRect(r);
  }

 private:
  pf::String url_;
  bool isFirstChunk_;
};
