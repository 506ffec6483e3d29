#pragma once
// The characters of document texts that stand for breaks and embedded objects, the variable-length inline types
// (objects that occupy a run of one placeholder character per character of their rendered text), the digging-place
// bits that name the nested texts a scan looks into, and the character sets built from them.

#include <cstdint>

#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/CharacterSet.h"

// Breaks. The paragraph-break characters are exactly end of text, page break, return and the three style breaks;
// a section ends at a page-style or section break (or the end of text), a page range at a page-style break.
inline constexpr char16_t kLWEndOfTextCharacter = 0x0003;
inline constexpr char16_t kLWTabCharacter = 0x0009;
inline constexpr char16_t kLWPageBreakCharacter = 0x000C;
inline constexpr char16_t kLWReturnCharacter = 0x000D;
inline constexpr char16_t kLWSoftHyphenCharacter = 0x00AD;
inline constexpr char16_t kLWLineBreakCharacter = 0x2028;
inline constexpr char16_t kLWDirectionBreakSpaceCharacter = 0xF500;
inline constexpr char16_t kLWPageStyleBreakCharacter = 0xF501;
inline constexpr char16_t kLWSectionBreakCharacter = 0xF502;
inline constexpr char16_t kLWColumnBreakCharacter = 0xF503;

// Selection marks; they stand only in saved text.
inline constexpr char16_t kLWSelectionAnchorCharacter = 0xF300;
inline constexpr char16_t kLWSelectionEndCharacter = 0xF301;
inline constexpr char16_t kLWSelectionInsertionPointCharacter = 0xF302;

// Page numbers and document variables (variable i, 1 to 20, is kLWPageNumberCharacter - i).
inline constexpr char16_t kLWPageNumberCharacter = 0xF800;
inline constexpr char16_t kLWTotalPageCountCharacter = 0xF6FF;
inline constexpr char16_t LWDocumentVariableCharacter(int variable) {
  return static_cast<char16_t>(kLWPageNumberCharacter - variable);
}

// Objects, each carried under its attribute key on the character itself.
inline constexpr char16_t kLWTableCharacter = 0xF400;             // "inlineTablekey", one piece of a table
inline constexpr char16_t kLWNoteCharacter = 0xF600;              // "inlineNotekey"
inline constexpr char16_t kLWInlineImageCharacter = 0xFFFC;       // "inlineElementObjectKey"
inline constexpr char16_t kLWDateCharacter = 0xF6FC;              // "inlineDateKey"
inline constexpr char16_t kLWBookmarkCharacter = 0xF6FB;          // "inlineBookmarkKey"
inline constexpr char16_t kLWCustomInlineCharacter = 0xF701;      // "custom-inline"
inline constexpr char16_t kLWAutotitleCharacter = 0xF6FD;         // "inlineAutonumberingItemKey", a run
inline constexpr char16_t kLWCitationCharacter = 0xF6FE;          // "inlineExternalCitationKey", a run
inline constexpr char16_t kLWHyperlinkCharacter = 0xF702;         // "hyperlinkKey", a run
inline constexpr char16_t kLWReferenceCharacter = 0xF6FA;         // "inlineReferenceKey", a run
inline constexpr char16_t kLWHiddenChangeCharacter = 0xF40E;      // "characterInsertion" or "characterDeletion"

// Only in strings built for drawing: a string drawn as one unit, and the ends of a rendered inline's text.
inline constexpr char16_t kLWInlineStringGlyphCharacter = 0xF700; // "inlineStringGlyphKey"
inline constexpr char16_t kLWRenderedInlineEndCharacter = 0xF41B;
inline constexpr char16_t kLWEmptyRenderedInlineEndCharacter = 0xF41A;

// Variable-length inline types.
enum : int32_t {
  kLWVariableLengthInlineNone = 0,
  kLWVariableLengthInlineAutotitle = 1,
  kLWVariableLengthInlineCitation = 2,
  kLWVariableLengthInlineHyperlink = 3,
  kLWVariableLengthInlineReference = 4,
};

// The placeholder character of a type; type none logs and answers 0, as does any unknown type.
char16_t LWVariableLengthInlineTypeCharacter(int32_t type);
// The attribute key of a type; type none logs and answers the null string, as does any unknown type.
pf::String LWVariableLengthInlineTypeKey(int32_t type);
// The type of a placeholder character; 0 for every other character.
int32_t LWVariableLengthInlineTypeWithCharacter(char32_t character);

// Digging places: the nested texts a scan looks into, as a bit mask.
enum : uint32_t {
  kLWDigInTables = 1,
  kLWDigInNotes = 2,
  kLWDigInAutotitles = 4,
  kLWDigInCitations = 8,
  kLWDigInHyperlinks = 16,
  kLWDigInDates = 32,
  kLWDigInReferences = 64,
};
// The digging-place bit of a character; 0 for any other.
uint32_t LWDiggingPlaceTypeWithCharacter(char32_t character);

// U+F501 and U+F502 (shared).
pf::Ref<pf::CharacterSet> sectionBreaksCharacterSet();
// The citation character, plus the note and table characters when digging into those (made anew on each call).
pf::Ref<pf::CharacterSet> citationScanCharacterSetWithDigInNotes(bool digInNotes, bool digInTables);
// The characters of every digging-place bit of mask; one shared set per mask (bits above the seven known are
// ignored).
pf::Ref<pf::CharacterSet> diggingPlacesCharacterSetWithDiggingPlaceType(uint32_t mask);
