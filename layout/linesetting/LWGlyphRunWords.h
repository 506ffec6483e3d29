#pragma once
// The words of a set line cut from the paragraph's shaped glyph buffer: each word is one bidi level and one style
// run, drawn by a glyph-run strike that holds the shaped glyphs (joined forms, ligatures, positioned marks) of its
// characters with the advances the line setter gave them (tabs, justification, squeezed white space), kashida
// glyphs where justification stretched an Arabic join, and the hyphen or maqaf of a hyphenated line end.

#include <cstdint>
#include <vector>

#include "layout/linesetting/LWLineSetter.h"

class LWFont;
struct GGGlyph;
struct GGGlyphBuffer;

// Where each character's glyphs stand in a shaped paragraph's buffer; made once per paragraph.
class LWShapedParagraphIndex {
 public:
  // Empty (usable() false) when the paragraph carries no glyph buffer or its offsets do not fit its characters.
  explicit LWShapedParagraphIndex(const LWParagraphGlyphs& paragraph);
  bool usable() const { return usable_; }
  // The style run a character belongs to (the index of the glyph that opens the run); characters without a glyph
  // of their own (the later characters of a ligature) answer UINT32_MAX.
  uint32_t styleOfCharacter(uint32_t c) const;
  uint32_t characterOfGlyph(uint32_t g) const { return glyphCharacter_[g]; }
  // The first glyph of the character or of a character after it.
  uint32_t firstGlyphOf(uint32_t c) const { return firstGlyph_[c]; }

 private:
  bool usable_ = false;
  std::vector<uint32_t> glyphCharacter_;  // per glyph: paragraph character, UINT32_MAX for markers
  std::vector<uint32_t> firstGlyph_;      // per character and one past the end
  std::vector<uint32_t> styleRun_;        // per glyph
};

// The tatweel as the font draws it between joined letters: shaped alone in the letter's run (fonts may give the
// nominal tatweel no advance and substitute a drawn one). No glyph (LWGlypherNoGlyph, width 0) when the font has
// none.
struct LWTatweel {
  LWFont* font = nullptr;
  float scale = 0;
  uint16_t glyph = 0xFFFF;
  float width = 0;
};
LWTatweel LWShapeTatweel(const GGGlyphBuffer* paragraph, const GGGlyph& letter, LWFont* font);

// The words of the line [start, start + advances.size()): runs of one level and one style; trailing white space
// takes the paragraph's level. With a container factory, each piece of an inline segment (citation, hyperlink,
// cross-reference, autotitle) on the line becomes one word drawn by one container glyph. hyphenAdvance > 0: the line ends in an added hyphen (the maqaf when maqaf is set)
// of that advance, included in the last character's advance. kashidas: justification stretched joins.
std::vector<LWLineWord> LWGlyphRunWordsOfLine(const LWParagraphGlyphs& paragraph, const LWShapedParagraphIndex& index,
                                              uint32_t start, const std::vector<float>& advances,
                                              int16_t paragraphLevel, uint32_t textEnd, float hyphenAdvance,
                                              bool maqaf, bool kashidas,
                                              LWInlineContainerFactory* containers = nullptr);
