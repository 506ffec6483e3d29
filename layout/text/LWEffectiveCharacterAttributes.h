#pragma once
// A text run's attribute dictionary flattened into what layout and drawing need: the two fonts with their character
// maps, sizes, colours, lines, marks, OpenType settings and the run's combined font metrics. Each value is the run's
// override entry when present, else its character style's in the run's variation (through
// LWAppliedCharacterAttributes). Immutable once made; glyph generation makes one per run it shapes (through the
// cache below), asks it which font draws each character and lets it fill glyph records and run records.

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layout/fonts/LWFontMetrics.h"
#include "layout/glyphs/GGGlyph.h"
#include "layout/glyphs/GRARunAttributes.h"
#include "foundation/geometry/LWRGBColor.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWFont;
class LWCharacterStyle;
struct LWUnicodeTable;

// The largest main font size a run is set in (before the additional scale): a line of it still fits a page of
// the smaller paper sizes. Larger stored sizes are taken as it.
inline constexpr float kLWMaximumFontSize = 500.0f;

class LWEffectiveCharacterAttributes final : public pf::Object {
 public:
  // additionalScale multiplies the main font size; 1.0 leaves it.
  LWEffectiveCharacterAttributes(const pf::Dictionary* attributes, float additionalScale);

  // The fonts: the main font is never null (the font manager's default font stands in for a font that is not
  // installed); the secondary font may be.
  pf::Ref<LWFont> mainFont;
  LWUnicodeTable* mainFontUnicodeTable = nullptr;
  pf::Ref<LWFont> secondaryFont;
  LWUnicodeTable* secondaryFontUnicodeTable = nullptr;
  LWFontMetrics fontMetrics{};
  int32_t secondaryFontScript = 0;  // character database script value; 0 none
  float mainFontSize = 12;
  float secondaryFontScale = 100;   // percent of mainFontSize
  int32_t direction = 0;            // 0 none, 1 left to right, 2 right to left
  int32_t fillType = 0;
  LWRGBColor fillColor{0, 0, 0};
  int32_t strokeType = 0;
  LWRGBColor strokeColor{0, 0, 0};
  float strokeWeight = 0;           // > 0 points, < 0 the negated relative value
  int32_t lineType = 0;
  int32_t lineStrokeType = 0;
  LWRGBColor lineStrokeColor{0, 0, 0};
  float lineStrokeWeight = 0;
  int32_t backgroundType = 0;
  LWRGBColor backgroundColor{0, 0, 0};
  int32_t characterInsertionDeletionType = 0;
  uint32_t characterInsertionDeletionAuthorID = 0;
  float baselineShift = 0;
  int32_t supersubType = 0;
  int32_t markerType = 0;
  bool ligatures = false;
  bool kashida = false;
  uint32_t opentypeFeatures = 0;    // bit 0: ligatures
  uint32_t openTypeLanguage = GGLanguageDefault;
  int32_t caseType = 0;
  bool spellingMark = false;
  // The text an inline-string glyph stands for, when the run carries one.
  pf::String inlineStringGlyphString;

  // Recomputes fontMetrics from the fonts and sizes (the larger of each field when a secondary script is set).
  void buildFontMetrics();
  float secondaryFontSize() const { return secondaryFontScale / 100.0f * mainFontSize; }

  // The font that draws a character of a script (a character database script value), its size and glyph;
  // substituted is set when a substitute font of the font manager answered.
  LWFont* glypherForChar(uint32_t character, int32_t script, float* size, uint16_t* glyph, bool* substituted) const;
  // Fills a glyph record for a character at a text offset covering usedCharacters UTF-16 units.
  void fillGlyph(uint32_t character, int32_t script, uint32_t offset, uint32_t usedCharacters, GGGlyph* glyph,
                 uint32_t runIndex) const;
  void fillGlyphRunAttributes(GRARunAttributes* record) const;
  // Substitute fonts chosen while filling glyphs are kept here so that the records can point at them.
  const std::vector<pf::Ref<LWFont>>& substituteFonts() const { return substitutes_; }

 private:
  mutable std::vector<pf::Ref<LWFont>> substitutes_;
};

// Effective attributes by run dictionary (by content) and scale, so that runs with equal attributes share one
// object. An entry is made again when the character style it was resolved from changed since. The cache holds at
// most a few thousand entries and starts afresh past that.
class LWEffectiveCharacterAttributesCache {
 public:
  LWEffectiveCharacterAttributesCache() = default;
  LWEffectiveCharacterAttributesCache(const LWEffectiveCharacterAttributesCache&) = delete;
  LWEffectiveCharacterAttributesCache& operator=(const LWEffectiveCharacterAttributesCache&) = delete;

  // Never null; a null dictionary reads as an empty one.
  LWEffectiveCharacterAttributes* attributesFor(const pf::Dictionary* attributes, float additionalScale = 1.0f);
  size_t count() const { return entries_.size(); }
  void clear() { entries_.clear(); }
  // The cache of the layout thread.
  static LWEffectiveCharacterAttributesCache& shared();

  static constexpr size_t kLimit = 4096;

 private:
  struct Key {
    pf::Ref<pf::Dictionary> attributes;
    float scale;
    bool operator==(const Key& other) const;
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Entry {
    pf::Ref<LWEffectiveCharacterAttributes> value;
    const LWCharacterStyle* style;
    uint64_t styleChangeCount;
  };
  std::unordered_map<Key, Entry, KeyHash> entries_;
};
