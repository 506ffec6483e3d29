#pragma once
// Glyphers that stand for something other than text, as one glyph 0xFFFE without advance:
// - LWHiddenTextGlypher: the mark that stands for a stretch of hidden text (scaleable; its author picks the colour).
// - LWWrapableInlineImageGlypher: the place of a wrappable inline image in its line (the image itself is laid out
//   around the text).

#include <cstdint>

#include "layout/glyphs/LWGlypher.h"
#include "layout/strikes/LWCGStrike.h"
#include "platform/foundation/Object.h"

inline constexpr uint16_t LWGlypherObjectGlyph = 0xFFFE;

class LWZeroWidthObjectGlypher : public pf::Object, public LWGlypher {
 public:
  explicit LWZeroWidthObjectGlypher(LWFontMetrics metrics) : metrics_(metrics) {}
  uint16_t getGlyphID(uint32_t) override { return LWGlypherObjectGlyph; }
  LWFontMetrics metrics() override { return metrics_; }
  float getGlyphWidth(uint16_t) override { return 0; }
  void positionGlyphs(GGGlyph* glyphs, uint32_t count) override;
  bool isScaleable() override { return true; }

 private:
  LWFontMetrics metrics_;
};

class LWHiddenTextGlypher final : public LWZeroWidthObjectGlypher, public LWSelfDrawingGlypher {
 public:
  LWHiddenTextGlypher(LWFontMetrics metrics, uint32_t authorID)
      : LWZeroWidthObjectGlypher(metrics), authorID_(authorID) {}
  ~LWHiddenTextGlypher() override;
  uint32_t authorID() const { return authorID_; }
  // A small triangle on the baseline in the author's colour (nothing without the delegate's colour); its half
  // height is a quarter of the ascent at the run's size.
  void drawGlyphs(const LWGlyphStrike* glyphs, uint32_t count, pf::Point at, pf::GraphicsContext& context, bool rtl,
                  float scale, const LWDrawingOptions& options) override;

 private:
  uint32_t authorID_;
};

class LWWrapableInlineImageGlypher final : public LWZeroWidthObjectGlypher {
 public:
  LWWrapableInlineImageGlypher(pf::Object* inlineImage, LWFontMetrics metrics)
      : LWZeroWidthObjectGlypher(metrics), inlineImage_(inlineImage) {}
  pf::Object* inlineImage() const { return inlineImage_.get(); }

 private:
  pf::Ref<pf::Object> inlineImage_;
};
