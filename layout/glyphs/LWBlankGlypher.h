#pragma once
// LWBlankGlypher: the invisible glypher of spacer and slop glyphs; one shared instance for the whole program. Each
// blank glyph advances by its size (a spacer of n points is one glyph of size n).

#include "layout/glyphs/LWGlypher.h"
#include "platform/foundation/Object.h"

class LWBlankGlypher final : public pf::Object, public LWGlypher {
 public:
  // Made on first use and never freed.
  static LWBlankGlypher* sharedBlankGlypher();
  uint16_t getGlyphID(uint32_t) override { return 0; }
  LWFontMetrics metrics() override { return LWFontMetrics{0.7f, 0.3f, 0, 0, 0, 0.5f}; }
  float getGlyphWidth(uint16_t) override { return 1.0f; }
  void positionGlyphs(GGGlyph* glyphs, uint32_t count) override;
  uint32_t glypherFlags(uint32_t* out) override {
    if (out) *out = 0;
    return LWGlypherFlagBlank;
  }
};
