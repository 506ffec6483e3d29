#pragma once
// LWHyphenationResult: the hyphenation points of the word(s) at a line end, as logical offsets from the paragraph
// start, walked in order as logical offsets or as glyph indexes of the paragraph's glyph buffer.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"

struct GGGlyphBuffer;

inline constexpr uint32_t LWHyphenationNoOffset = 0xFFFFFFFF;

class LWHyphenationResult final : public pf::Object {
 public:
  LWHyphenationResult(GGGlyphBuffer* paragraphGlyphs, bool isHebrew)
      : isHebrew_(isHebrew), paragraphGlyphs_(paragraphGlyphs) {
    hyphens_.reserve(4);
  }

  void appendLogicalHyphenationPoint(uint32_t offset) { hyphens_.push_back(offset); }
  bool isHebrew() const { return isHebrew_; }
  uint32_t count() const { return static_cast<uint32_t>(hyphens_.size()); }
  const std::vector<uint32_t>& hyphens() const { return hyphens_; }

  // The next offset, or LWHyphenationNoOffset after the last.
  uint32_t nextHyphenLogicalOffset();
  // The glyph index of the next offset that starts a glyph; offsets inside a ligature or a partial group are skipped.
  uint32_t nextHyphenGlyphOffset();

 private:
  bool isHebrew_;
  std::vector<uint32_t> hyphens_;
  GGGlyphBuffer* paragraphGlyphs_;  // not owned
  uint32_t enumerator_ = 0;
};
