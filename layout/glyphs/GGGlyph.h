#pragma once
// GGGlyph: one glyph of a paragraph, line or inline segment, as a plain record. Glyph arrays are moved and copied as
// raw memory, so the record must stay trivially copyable.

#include <cstdint>
#include <type_traits>

class LWGlypher;

// Four ASCII characters read as one big-endian 32-bit value (OpenType tags).
constexpr uint32_t GGTag(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) | uint32_t(uint8_t(d));
}
inline constexpr uint32_t GGScriptDefault = GGTag('D', 'F', 'L', 'T');
// The language tag of a script's default language system.
inline constexpr uint32_t GGLanguageDefault = 0x21212121;

// Glyph IDs that are not font glyphs; drawing and line setting recognise them.
enum : uint16_t {
  GGGIDMarker = 0xFFFF,          // bidi marker; also "no glyph" from a glypher
  GGGIDSingleGlyph = 0xFFFE,     // the one glyph of a glypher that is not a font
  GGGIDHidden = 0xFFFD,          // end of text, hidden glyphs
  GGGIDHiddenJoiner = 0xFFFC,    // zero-width joiner and non-joiner after shaping
  GGGIDSqueezed = 0xFFFB,
  GGGIDStretched = 0xFFFA,
  GGGIDSpaceFirst = 0xFFF5,      // 0xFFF5-0xFFF9 and 0xFFE6: fixed-fraction spaces
  GGGIDSpaceLast = 0xFFF9,
  GGGIDSpaceExtra = 0xFFE6,
  GGGIDActiveTabFirst = 0xFFEE,  // 0xFFEE-0xFFF4: active tabs
  GGGIDActiveTabLast = 0xFFF4,
  GGGIDLineBreak = 0xFFED,
  GGGIDParagraphEnd = 0xFFEC,
  GGGIDPageBreak = 0xFFEB,
  GGGIDPageStyleBreak = 0xFFE9,
  GGGIDSectionBreak = 0xFFE8,
  GGGIDColumnBreak = 0xFFE7,
  GGGIDInlineContainer = 0xFFE5,
  GGGIDSpacer = 0xFFE4,
  GGGIDSlop = 0xFFE3,
  GGGIDInlineImage = 1,
};

// Contextual forms chosen by cursive shaping.
enum : uint16_t {
  GGFormInitial = 0,
  GGFormMedial = 1,
  GGFormFinal = 2,
  GGFormIsolated = 3,
  GGFormSecondFinal = 4,
  GGFormThirdFinal = 5,
  GGFormSecondMedial = 6,
};

// Glyph classes from a font's glyph-definition table.
enum : uint16_t {
  GGDefinitionUnknown = 0,
  GGDefinitionBase = 2,
  GGDefinitionLigature = 4,
  GGDefinitionMark = 8,
  GGDefinitionComponent = 16,
};

// Advance and offset: points while laying out, font units (fInt) while OpenType positioning runs.
union GGGlyphCoordinate {
  float fFloat;
  int32_t fInt;
};

struct GGGlyph {
  uint32_t fGlyphUnicode;          // the code point the glyph now stands for
  uint32_t fGlyphOffset;           // text offset of its first character; 0xFFFFFFFF for markers
  uint32_t fGlyphScript;           // OpenType script tag
  LWGlypher* fGlyphGlypher;        // not retained by the record
  float fGlyphScale;               // drawing size (points per em), 1.0 for unscaled inline objects
  float fGlyphKashidaExtension;
  uint32_t fGlyphRunIndex;         // index into the buffer's run table
  uint32_t fClusterSize;
  uint32_t fOffsetInsideCluster;   // 0 for the base of a cluster
  GGGlyphCoordinate fGlyphX;       // advance
  GGGlyphCoordinate fGlyphY;       // vertical offset
  float fGlyphYExtra;              // superscript and subscript shift
  int32_t fBaseIndex;
  uint16_t fGlyphDefinition;
  int16_t fGlyphDirection;         // bidi class of the character
  int16_t fGlyphJoiningClass;      // 5 transparent
  uint32_t fGlyphIsPartial : 1;    // one of a group of glyphs that together show one character
  uint32_t fGlyphCharacterCount : 31;  // characters covered; for a partial glyph the size of its group
  int16_t fGlyphDirLevel;          // resolved embedding level, odd is right to left
  uint16_t fGlyphContextualFormType;
  uint16_t fGlyphGID;
  uint16_t fGlyphCanBreakLineBefore : 1;
  uint16_t fGlyphIsMarker : 1;
  uint16_t fGlyphMarkedForStretch : 1;
  uint16_t fGlyphMarkedForKashida : 1;
  uint16_t fGlyphUsingSubstituteFont : 1;
  uint16_t fGlyphAttachedToBase : 1;  // while positioning runs: a mark placed on its base (or mark) by anchors
};

static_assert(std::is_trivially_copyable_v<GGGlyph>, "glyph arrays are moved as raw memory");
static_assert(std::is_standard_layout_v<GGGlyph>);
