#pragma once
// LWGlypher: what stands in a line as glyphs (a font, an inline image, an inline text segment ...). Glyph records name
// their glypher; glyph generation and shaping ask it for glyph IDs. The measuring and drawing operations join the
// protocol with the line setter and the strikes.

#include <cstdint>

#include "layout/fonts/LWFontMetrics.h"
#include "platform/foundation/Object.h"

struct GGGlyph;

// The answer of getGlyphID for a character the glypher cannot show.
inline constexpr uint16_t LWGlypherNoGlyph = 0xFFFF;

class LWGlypher {
 public:
  virtual ~LWGlypher() = default;
  // The glyph that shows a code point, or LWGlypherNoGlyph.
  virtual uint16_t getGlyphID(uint32_t character) = 0;
  // Metrics per unit of size when the glypher is scaleable, else absolute.
  virtual LWFontMetrics metrics() { return LWFontMetrics{}; }
  // The advance of a glyph (per unit of size when scaleable).
  virtual float getGlyphWidth(uint16_t) { return 0; }
  // Sets the advance (fGlyphX) of each record.
  virtual void positionGlyphs(GGGlyph*, uint32_t) {}
  // The kind bits below; the out value (may be null) is 0 unless a kind says otherwise.
  virtual uint32_t glypherFlags(uint32_t* out) {
    if (out) *out = 0;
    return 0;
  }
  virtual bool isScaleable() { return false; }
};

// glypherFlags bits.
inline constexpr uint32_t LWGlypherFlagInlineImage = 1;
inline constexpr uint32_t LWGlypherFlagInlineSegment = 2;
inline constexpr uint32_t LWGlypherFlagOpenTypeFont = 4;
inline constexpr uint32_t LWGlypherFlagHitTests = 8;
inline constexpr uint32_t LWGlypherFlagAutotitleFormatElement = 0x10;
inline constexpr uint32_t LWGlypherFlagBlank = 0x20;
