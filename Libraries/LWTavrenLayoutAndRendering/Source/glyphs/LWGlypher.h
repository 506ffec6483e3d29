#pragma once
// LWGlypher: what stands in a line as glyphs (a font, an inline image, an inline text segment ...). Glyph records name
// their glypher; glyph generation and shaping ask it for glyph IDs. The measuring and drawing operations join the
// protocol with the line setter and the strikes.

#include <cstdint>

#include "platform/foundation/Object.h"

// The answer of getGlyphID for a character the glypher cannot show.
inline constexpr uint16_t LWGlypherNoGlyph = 0xFFFF;

class LWGlypher {
 public:
  virtual ~LWGlypher() = default;
  // The glyph that shows a code point, or LWGlypherNoGlyph.
  virtual uint16_t getGlyphID(uint32_t character) = 0;
};
