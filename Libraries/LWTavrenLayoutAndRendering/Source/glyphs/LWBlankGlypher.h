#pragma once
// LWBlankGlypher: the invisible glypher of spacer and slop glyphs; one shared instance for the whole program.

#include "Libraries/LWTavrenLayoutAndRendering/Source/glyphs/LWGlypher.h"
#include "platform/foundation/Object.h"

class LWBlankGlypher final : public pf::Object, public LWGlypher {
 public:
  // Made on first use and never freed.
  static LWBlankGlypher* sharedBlankGlypher();
  uint16_t getGlyphID(uint32_t) override { return 0; }
};
