#pragma once
// An inline text segment (a numbered title, a citation, a link, a cross-reference) stands in its line as one glyph
// (0xFFE5) of this glypher: the line measures it by the segment's natural width, and the glypher draws the
// segment's own line of glyph runs inside that glyph. The segment's glyphs are held until the line is first
// needed, then only the line.

#include <cstdint>

#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/glyphs/LWGlypher.h"
#include "layout/strikes/LWCGStrike.h"
#include "layout/strikes/LWGlyphRunLine.h"
#include "platform/foundation/Object.h"


inline constexpr uint16_t LWInlineTextSegmentGlyphID = 0xFFE5;

class LWInlineTextSegmentGlypher : public pf::Object, public LWGlypher, public LWSelfDrawingGlypher {
 public:
  // Takes the buffer over (its run table included).
  LWInlineTextSegmentGlypher(GGGlyphBuffer* glyphs, int16_t paragraphLevel, bool renderSpellingMarks);
  ~LWInlineTextSegmentGlypher() override;

  // Ascent, descent, leading and x-height of the tallest run (underline position -0.1, thickness 1); the natural
  // width is the advances of the cluster bases.
  void calculateMeasures();
  float glyphAdvance() const { return glyphAdvance_; }
  uint32_t lineStartOffset() const { return lineStartOffset_; }
  // The segment's line, made on first use (the glyphs are then given up).
  LWGlyphRunLine* strike();

  uint16_t getGlyphID(uint32_t) override { return LWInlineTextSegmentGlyphID; }
  LWFontMetrics metrics() override { return metrics_; }
  float getGlyphWidth(uint16_t) override { return glyphAdvance_; }
  void positionGlyphs(GGGlyph* glyphs, uint32_t count) override;
  uint32_t glypherFlags(uint32_t* out) override {
    if (out) *out = 0;
    return LWGlypherFlagInlineSegment;
  }
  bool isScaleable() override { return false; }

  // Draws the segment's line with its baseline at the point.
  void drawGlyphs(const LWGlyphStrike* glyphs, uint32_t count, pf::Point at, pf::GraphicsContext& context, bool rtl,
                  float scale, const LWDrawingOptions& options) override;
  void clearSpellingMarksRendering() override;

 private:
  void makeStrike();

  GGGlyphBufferHeld originalGlyphs_;  // adopted at construction
  int16_t paragraphLevel_;
  LWFontMetrics metrics_{};
  float glyphAdvance_ = 0;
  pf::Ref<LWGlyphRunLine> strike_;
  uint32_t lineStartOffset_ = 0;
  bool renderSpellingMarks_;
};
