#pragma once
// A bookmark in its line: one glyph (0xFFFE) of no width that shows the bookmark's lollipop marker on screen only,
// hit-tests clicks on the marker itself, and keeps the placement record its target had when the glyph was made.

#include "layout/glyphs/LWGlypher.h"
#include "layout/strikes/LWCGStrike.h"
#include "platform/foundation/Object.h"

class LWBookmark;

class LWBookmarkGlypher final : public pf::Object, public LWGlypher, public LWSelfDrawingGlypher {
 public:
  // metrics: the font's, per unit of size (the glypher is scaleable).
  LWBookmarkGlypher(pf::Ref<LWBookmark> bookmark, LWFontMetrics metrics);
  ~LWBookmarkGlypher() override;

  LWBookmark* bookmark() const { return bookmark_.get(); }
  pf::Object* placement() const { return placement_.get(); }
  void setPlacement(pf::Ref<pf::Object> placement) { placement_ = std::move(placement); }

  uint16_t getGlyphID(uint32_t) override;
  LWFontMetrics metrics() override { return metrics_; }
  float getGlyphWidth(uint16_t) override { return 0; }
  void positionGlyphs(GGGlyph* glyphs, uint32_t count) override;
  uint32_t glypherFlags(uint32_t* out) override {
    if (out) *out = 0;
    return LWGlypherFlagHitTests;
  }
  bool isScaleable() override { return true; }

  // Whether a point falls on the marker standing at origin (the glyph's baseline point) at the size.
  bool hitTestPoint(pf::Point point, pf::Point origin, float scale, bool rtl = false) const override;
  // The marker in blue, on screen only.
  void drawGlyphs(const LWGlyphStrike* glyphs, uint32_t count, pf::Point at, pf::GraphicsContext& context, bool rtl,
                  float scale, const LWDrawingOptions& options) override;

 private:
  pf::Ref<LWBookmark> bookmark_;
  LWFontMetrics metrics_;
  pf::Ref<pf::Object> placement_;
};
