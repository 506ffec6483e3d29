#pragma once
// The line setter: cuts a shaped paragraph into lines inside the frame's margins, with tabs of every kind, soft
// hyphens, forced line breaks, hyphenation at line ends, words longer than the line, alignment and justification
// (kashida first in Arabic), and makes an LWLineStrike of every line.
//
// The paragraph comes as LWParagraphGlyphs: one advance and one bidi level per character (the later characters of a
// cluster have advance 0). The shaping driver fills it from a paragraph's glyph buffer.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "layout/linesetting/LWLineStrike.h"
#include "model/styles/LWListLevelAttributes.h"
#include "platform/foundation/Object.h"

class LWFont;
class LWInlineContainerFactory;
struct GGGlyphBuffer;
class LWHyphenationDictionary;

struct LWParagraphGlyphs {
  std::u32string text;
  std::vector<float> advances;  // per character
  std::vector<int16_t> levels;  // per character
  float ascent = 0, descent = 0, leading = 0;
  float hyphenAdvance = 0;  // the hyphen shown at a hyphenated line end
  // Filled when the paragraph was shaped from a document's text (LWShapeParagraph): the model offset of each
  // character and the shaped glyphs (GGGlyphBuffer; its fGlyphOffset values are model offsets).
  std::vector<uint32_t> offsets;
  std::shared_ptr<GGGlyphBuffer> glyphs;
  // Filled with `glyphs`: for each character from `glyphRangesStart` (a model offset), the first and past-the-last
  // index of its glyphs in `glyphs` (equal: none), so a line finds its glyphs without scanning the paragraph's.
  std::vector<std::pair<uint32_t, uint32_t>> glyphRanges;
  uint32_t glyphRangesStart = 0;
  float hebrewHyphenAdvance = -1;  // the maqaf (U+05BE) shown after a Hebrew letter; below 0: the hyphen
  // Per character: 1 where the character's run turns kashida off, so justification never elongates it (empty:
  // allowed everywhere).
  std::vector<uint8_t> kashidaOff;
};

enum : uint8_t {
  LWTabStart = 0,
  LWTabCenter = 1,
  LWTabEnd = 2,
  LWTabDecimal = 3,
};

struct LWTabStop {
  float position = 0;  // from the frame's start edge
  uint8_t kind = LWTabStart;
  char32_t decimalCharacter = U'.';
  float nextLineStart = -1;  // a stop that moves where the paragraph's following lines start (combined tabs)
  uint16_t leader = 0xFFF4;  // the leader filling the tab's room: 0xFFEE-0xFFF3 (as the font draws them), 0xFFF4 none
};

struct LWParagraphSettings {
  float frameWidth = 0;
  float firstLineStartMargin = 0;  // the first line's start (indent)
  float startMargin = 0, endMargin = 0;
  uint8_t alignment = LWLineAlignStart;
  bool rtl = false;
  std::vector<LWTabStop> tabs;  // ascending positions
  float defaultTabInterval = 36;
  int32_t lineSpacingMethod = LWLineSpacingProportional;
  float lineSpacingNumber = 1;
  float spaceBefore = 0, spaceAfter = 0;
  bool spaceBeforeAtTop = false;  // the space before stays at the top of a column
  uint32_t keepOptions = 0;       // packed keep options the lines carry
  LWHyphenationDictionary* hyphenation = nullptr;  // null: no hyphenation
  // A word at the line end is hyphenated only when more room than this is left without it, and only after fewer
  // than `hyphenationLimit` hyphenated lines in a row (0: no limit). A first word wider than the line is
  // hyphenated whatever these say.
  float hyphenationZone = 0;
  uint16_t hyphenationLimit = 0;
  pf::Ref<pf::Object> owner;  // keeps what the pointers above point to alive while the paragraph is set
  // Hyphenation minimums of the paragraph's style; below 0: the dictionary's.
  int32_t hyphenationMinimumWordLength = -1, hyphenationMinimumBefore = -1, hyphenationMinimumAfter = -1;
  // A list paragraph: its first line gets a list symbol of this level at this position from the start edge.
  pf::Ref<LWListLevelAttributes> listLevelAttributes;  // null: not a list paragraph
  int32_t listLevel = 0, listStartAt = 1;
  float listSymbolPosition = 0;
  // Makes the container glyph of each line's piece of an inline segment (citation, hyperlink, cross-reference,
  // autotitle) in a shaped paragraph; null: the segment's glyphs stand in the line as glyph runs.
  LWInlineContainerFactory* inlineContainers = nullptr;
};

// A hyphen shown after a character of a line where the line setter broke at a hyphenation point: the character's
// offset from the line's start, the hyphen's room in the character's advance, and whether it is the maqaf.
struct LWLineHyphen {
  uint32_t offset = 0;
  float advance = 0;
  bool maqaf = false;
};

struct LWSetLine {
  uint32_t start = 0, length = 0;
  std::vector<float> advances;  // final advances of the line's characters (tabs, justification and the end hyphen)
  uint32_t kashidas = 0;        // joins stretched by justification
  bool hyphenated = false;      // ends in a hyphen (a soft hyphen or a hyphenation point)
  float hyphenAdvance = 0;      // hyphenated: the room of the hyphen in the last character's advance
  bool maqaf = false;           // hyphenated: the hyphen shown is the maqaf
  uint32_t hyphenationLimitIndex = 0;  // hyphenated lines in a row ending with this one (hyphenation points only)
  bool forced = false;          // ends in a forced line break
  float textWidth = 0;          // advance of the line without its trailing white space
  float nextStartMargin = 0;    // where the paragraph's following lines start
  std::vector<LWTabLeader> leaders;  // the line's tabs that show a leader, in logical order
  pf::Ref<LWLineStrike> strike;
};

std::vector<LWSetLine> LWSetParagraph(const LWParagraphGlyphs& paragraph, const LWParagraphSettings& settings);

// The text from start that fits one segment of a line cut by wrapping zones (the settings' frame is the segment):
// a word that does not fit is left for the next segment, so the segment may stay empty. No strike is made; words
// (may be null) receives its runs, located relative to start.
LWSetLine LWSetSegment(const LWParagraphGlyphs& paragraph, const LWParagraphSettings& settings, uint32_t start,
                       bool first, std::vector<LWLineWord>* words);

// Stands in for the shaping driver until it exists: nominal glyphs from the font's character map, their advances at
// the size, and the bidi levels of the text in the paragraph's direction. Paragraph and line separators and soft
// hyphens measure nothing.
LWParagraphGlyphs LWMeasureParagraph(LWFont& font, float size, const std::u32string& text, bool rtl);

// Whether a kashida may stretch the join after character i (it joins the next letter, marks skipped).
bool LWKashidaAllowedAfter(const std::u32string& text, uint32_t i);
