#pragma once
// Operations on whole document texts: ranging-attribute repair, matching a text to one set of ranging attributes,
// building document texts (with their end-of-text character) and reading resolved attributes out of them, table rows
// as running text and back, and flattening the objects a text carries into plain text.

#include <cstdint>
#include <vector>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWAppliedCharacterAttributes;
class LWParagraphDirection;
class LWStyleSet;
class LWTableCell;
class LWTextLanguage;

// Gives every paragraph (and, with doPagesAndSections, every section and page range) that the range touches the
// ranging attributes of its first character, the paragraph starting right at the range's end included. The context
// before the range is read in contextString at contextOffset (this text at the range's start when null).
void fixRangingAttributesInRange(pf::MutableAttributedString& text, pf::Range range, bool doPagesAndSections,
                                 const pf::AttributedString* contextString = nullptr,
                                 uint32_t contextOffset = 0xFFFFFFFFu);
// The whole text takes the paragraph, then section, then page ranging attributes of the dictionary.
void matchRangingAttributesWithDict(pf::MutableAttributedString& text, const pf::Dictionary& attributes);
// Removes every key of group over range, then adds every entry of attributes.
void replaceAttributesFromGroup(pf::MutableAttributedString& text, const std::vector<pf::String>& group,
                                const pf::Dictionary& attributes, pf::Range range);

// A document text: the plain string followed by U+0003, all of it with the attributes of an empty document text.
pf::Ref<pf::MutableAttributedString> tavrenAttributedStringWithPlainString(const pf::String& plain,
                                                                           const LWStyleSet& styleSet,
                                                                           LWParagraphDirection* direction,
                                                                           LWTextLanguage* language,
                                                                           bool pageAndSection);
pf::Ref<pf::MutableAttributedString> emptyTavrenAttributedStringWithStyleSet(const LWStyleSet& styleSet,
                                                                             LWParagraphDirection* direction,
                                                                             LWTextLanguage* language,
                                                                             bool pageAndSection);
pf::Ref<pf::MutableAttributedString> attributedStringByAddingEOT(const pf::AttributedString& text);
// Appends U+0003 as a plain character, so it takes the attributes of the character before it.
void appendEOT(pf::MutableAttributedString& text);
// The resolved character attributes of the run at offset; null past the end.
pf::Ref<LWAppliedCharacterAttributes> appliedCharacterAttributesAt(const pf::AttributedString& text, uint32_t offset);

// Table cells as rows: a new row whenever a cell's grid row differs from that of the cell that opened the row.
std::vector<std::vector<pf::Ref<LWTableCell>>> rowArrayFromCellArray(const std::vector<pf::Ref<LWTableCell>>& cells);
std::vector<std::vector<pf::Ref<pf::AttributedString>>> rowStringsArrayFromCellArray(
    const std::vector<pf::Ref<LWTableCell>>& cells);
// Rows of cell texts as running text: cells end in tabs, rows in paragraph ends, all in the first cell's paragraph
// format; inside a cell tabs become spaces and paragraph ends line separators. No end-of-text character.
pf::Ref<pf::MutableAttributedString> tavrenAttributedStringWithRowArray(
    const std::vector<std::vector<pf::Ref<pf::AttributedString>>>& rows);
// Running text broken at paragraph ends (rows) and tabs (cells); every cell text ends with U+0003. Empty for an
// empty text.
std::vector<std::vector<pf::Ref<pf::AttributedString>>> breakTavrenStringIntoRowArray(const pf::AttributedString& text);
// Replaces the objects of the mask's digging places by plain text (tables and notes flattened again inside).
void flattenDiggingPlaces(pf::MutableAttributedString& text, uint32_t mask);
