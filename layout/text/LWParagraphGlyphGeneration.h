#pragma once
// Paragraph glyph generation: one paragraph of a story's attributed text becomes a glyph buffer, one record per
// character (a surrogate pair gives one record), one glyph run per attribute run. Inline segments (citations,
// hyperlinks, cross-references, autotitles) are replaced by the glyphs of their rendered text, covering the segment's
// model characters; a note reference becomes one placeholder glyph drawn by a note symbol glypher. The buffer is then
// shaped (GG_ShapeGlyphs with the text, which also attaches glyphers to inline images, variables and hidden changes).
//
// LWShapeParagraph does the whole road for the line setter: attributed paragraph + effective paragraph attributes →
// LWParagraphGlyphs.

#include <cstdint>
#include <optional>
#include <string_view>

#include "layout/glyphs/GGGlyphBuffer.h"
#include "layout/linesetting/LWLineSetter.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWAutotitle;
class LWNote;
class LWNoteSymbolGlypher;
class LWReference;
class LWEffectiveCharacterAttributes;
class LWEffectiveParagraphAttributes;
class LWInlineAccessString;

// What glyph generation asks of the document around the text; every answer may be absent.
class LWGlyphGenerationResolver {
 public:
  virtual ~LWGlyphGenerationResolver() = default;
  // The text of document variable index (0 for U+F7FF, 1 for U+F7FE, ...); null leaves the glyph alone.
  virtual pf::String variableString(uint32_t /*index*/) { return nullptr; }
  virtual pf::Ref<pf::Date> creationDate() { return nullptr; }
  virtual pf::Ref<pf::Date> openingDate() { return nullptr; }
  // The rendered autotitle, the range of its title inside it and the resolver's rendering information.
  virtual pf::Ref<pf::AttributedString> autotitleString(LWAutotitle* /*autotitle*/, const pf::Dictionary* /*around*/,
                                                        uint32_t /*textOffset*/, pf::Range* /*titleRange*/,
                                                        pf::Ref<pf::Object>* /*renderingInfo*/) {
    return nullptr;
  }
  // The rendered cross-reference.
  virtual pf::Ref<pf::AttributedString> referenceString(LWReference* /*reference*/, const pf::Dictionary* /*around*/) {
    return nullptr;
  }
  // The number a note's reference shows (ordinal: the notes met before it in the paragraph).
  virtual uint32_t noteIndex(LWNote* /*note*/, uint32_t /*textOffset*/, uint32_t ordinal) { return ordinal; }
  // The number noteIndex would answer now, told without recording anything, for a paragraph shaped ahead of its
  // turn (its symbols are reported when the layout takes it); none where it cannot be told that way.
  virtual std::optional<uint32_t> noteIndexAhead(LWNote* /*note*/, uint32_t /*textOffset*/, uint32_t /*ordinal*/) {
    return std::nullopt;
  }
  // The symbol of a note was made for its reference.
  virtual void noteSymbolMade(LWNote* /*note*/, const LWNoteSymbolGlypher& /*symbol*/) {}
  // The placement record of a cross-reference target.
  virtual pf::Ref<pf::Object> placementForTarget(const pf::String& /*targetID*/) { return nullptr; }
};

// The text shown where a resolver gives no rendering.
inline constexpr const char16_t* LWUnresolvedInlineText = u"<#???#>";

// Fills glyphs with the paragraph that starts at offset and shapes it; answers the offset just after the paragraph
// (after its paragraph break, or the text length). direction: 0 left-to-right paragraph, 3 right-to-left. With a
// limit, only the stretch before it is pushed and shaped (a stretch of a long paragraph, see LWParagraphStretches.h).
uint32_t GG_GetParagraphGlyphsAtOffset(const pf::AttributedString& text, uint32_t offset, int32_t direction,
                                       GGGlyphBuffer* glyphs, LWInlineAccessString* inlineAccess,
                                       LWGlyphGenerationResolver* resolver, uint32_t limit = UINT32_MAX);

// The same without shaping: the records pushed, as GG_ShapeGlyphs takes them.
uint32_t GG_PushParagraphGlyphsAtOffset(const pf::AttributedString& text, uint32_t offset, int32_t direction,
                                        GGGlyphBuffer* glyphs, LWInlineAccessString* inlineAccess,
                                        LWGlyphGenerationResolver* resolver, uint32_t limit = UINT32_MAX);

// Pushes UTF-16 units [0, count) with one effective-attribute run: surrogate pairs become one record covering two
// units, every other unit (a lone surrogate too) one record. Record offsets are offsetBase + the unit's index. With
// stopAtParagraphBreak, stops after a paragraph break; answers the units consumed.
uint32_t GG_PushCharacters(GGGlyphBuffer* glyphs, const LWEffectiveCharacterAttributes* attributes,
                           uint32_t runIndex, const char16_t* units, uint32_t count, uint32_t offsetBase,
                           bool stopAtParagraphBreak);

// The end of an inline run: the first offset from start where the object under key is no longer the same object.
uint32_t GG_FindInlineEnd(const pf::AttributedString& text, uint32_t start, const pf::String& key);

// The shaped paragraph as the line setter takes it: per character (code point) of the paragraph its advance (the
// advance of the glyphs that start at it; 0 for the later characters of a cluster or ligature), its bidi level and
// its model offset; ascent, descent and leading are the largest of the runs'; the hyphen advance is measured in the
// paragraph's first run. The shaped glyph buffer is kept in the result.
LWParagraphGlyphs LWParagraphGlyphsFromBuffer(const GGGlyphBuffer* glyphs, const pf::AttributedString& text,
                                              pf::Range paragraph);
// The same from the paragraph's units (those of the text from offset start), for a thread that holds no text: it
// reads only the buffer, the units and the prepared fonts of the buffer's records.
LWParagraphGlyphs LWParagraphGlyphsFromUnits(const GGGlyphBuffer* glyphs, std::u16string_view units, uint32_t start);

// The shaped paragraph (per code point) as the document's line setter takes it: one record per UTF-16 unit of
// [start, start + units.size()) (a supplementary character's second unit measures nothing, at the character's
// level), the paragraph's break read as U+2029, and the glyphs indexed by unit, with the units whose run allows no
// kashida. rtl is the paragraph's direction (the level of units no glyph covers).
LWParagraphGlyphs LWParagraphGlyphsPerUnit(const LWParagraphGlyphs& shaped, std::u16string_view units, uint32_t start,
                                           bool rtl);

// The paragraph of text that starts at offset, shaped in the direction of its effective paragraph attributes.
// paragraphEnd (may be null) receives the offset after the paragraph. With a limit, only the stretch [offset,
// limit) of the paragraph is shaped (offset and limit at safe breaks, LWParagraphStretches.h).
LWParagraphGlyphs LWShapeParagraph(const pf::AttributedString& text, uint32_t offset,
                                   const LWEffectiveParagraphAttributes& paragraphAttributes,
                                   LWGlyphGenerationResolver* resolver = nullptr,
                                   LWInlineAccessString* inlineAccess = nullptr, uint32_t* paragraphEnd = nullptr,
                                   uint32_t limit = UINT32_MAX);
