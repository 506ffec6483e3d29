/*
 * Hands out the stored points in order; both walks advance one shared enumerator, so a point taken
 * or skipped by either is gone for both.
 */
#include "layout/hyphenation/LWHyphenationResult.h"

#include "layout/glyphs/GGGlyphBuffer.h"

uint32_t LWHyphenationResult::nextHyphenLogicalOffset() {
  if (enumerator_ >= hyphens_.size()) return LWHyphenationNoOffset;
  return hyphens_[enumerator_++];
}

uint32_t LWHyphenationResult::nextHyphenGlyphOffset() {
  if (!paragraphGlyphs_) return LWHyphenationNoOffset;
  while (enumerator_ < hyphens_.size()) {
    uint32_t glyph = GG_CharacterToGlyphOffsetIgnoringLigatures(paragraphGlyphs_, hyphens_[enumerator_++]);
    if (glyph != 0xFFFFFFFF) return glyph;
  }
  return LWHyphenationNoOffset;
}
