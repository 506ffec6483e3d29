#pragma once
// Operations on document texts: finding paragraph, section and page-range ends, the runs of variable-length inline
// objects, list stretches, stripping and matching attributes by level, and repairing the attributes that must hold
// over a whole paragraph, section or page range after breaks were taken out.

#include <cstdint>

#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWStyleSetBase;

// Ends, scanning from offset: the offset just after the first paragraph-break character (and that character through
// lastCharacter, or U+0003 when there is none); just after the first U+F501 or U+F502; just after the first U+F501.
// Without one, the text length.
uint32_t findParagraphEnd(const pf::String& text, uint32_t offset, char16_t* lastCharacter = nullptr);
uint32_t findSectionEnd(const pf::String& text, uint32_t offset);
uint32_t findPageRangeEnd(const pf::String& text, uint32_t offset);
// The same on an attributed string, reading its characters without building its whole string.
uint32_t findParagraphEnd(const pf::AttributedString& text, uint32_t offset, char16_t* lastCharacter = nullptr);
uint32_t findSectionEnd(const pf::AttributedString& text, uint32_t offset);
uint32_t findPageRangeEnd(const pf::AttributedString& text, uint32_t offset);

// The empty document text: one U+0003 with a character style, a paragraph style and a paragraph direction.
pf::Ref<pf::MutableAttributedString> emptyTavrenAttributedStringWithCharacterStyle(const pf::Ref<pf::Object>& characterStyle,
                                                                                  const pf::Ref<pf::Object>& paragraphStyle,
                                                                                  const pf::Ref<pf::Object>& direction);

// Makes styleSet hold every style the text uses: the character, paragraph and list styles and list-level
// overrides of every run, and what every citation, hyperlink, autotitle, table and note adds. Pages and sections
// are not supported: asking for them logs a line and goes on without them.
void addRelatedStylesToStyleSet(const pf::AttributedString& text, LWStyleSetBase* styleSet, bool doPagesAndSections);

// The run of a variable-length inline at offset: the stretch of `character` around it whose value under key is the
// same instance. The empty range at offset when there is no value there and the character is another.
pf::Range rangeOfVariableLengthInlineAtOffset(const pf::AttributedString& text, uint32_t offset, const pf::String& key,
                                              char16_t character);
pf::Range rangeOfVariableLengthInlineOfType(const pf::AttributedString& text, int32_t type, uint32_t offset);
// The type taken from the character at offset; the empty range at offset when it is no placeholder.
pf::Range rangeOfVariableLengthInlineAtOffset(const pf::AttributedString& text, uint32_t offset);
pf::Range getAutotitleRangeAtOffset(const pf::AttributedString& text, uint32_t offset);
pf::Range getCitationRangeAtOffset(const pf::AttributedString& text, uint32_t offset);
pf::Range getHyperlinkRangeAtOffset(const pf::AttributedString& text, uint32_t offset);
pf::Range getReferenceRangeAtOffset(const pf::AttributedString& text, uint32_t offset);

// From offset: inside a list (the character has a list level), the end of the stretch of characters with a list
// level and isListEnd set; else the end of the stretch without one (the next list's start) and isListEnd clear.
uint32_t findListEndOrStart(const pf::AttributedString& text, uint32_t offset, bool* isListEnd);

// Removals over a range (or the whole text). Ranges past the end raise "NSRangeException".
void removeCharacterAttributesInRange(pf::MutableAttributedString& text, pf::Range range);
void removeCharacterOverridesInRange(pf::MutableAttributedString& text, pf::Range range);
void removeCharacterOverrides(pf::MutableAttributedString& text);
void removeParagraphAttributesInRange(pf::MutableAttributedString& text, pf::Range range);
void removeParagraphOverridesInRange(pf::MutableAttributedString& text, pf::Range range);
void removeParagraphOverrides(pf::MutableAttributedString& text);
void removeParagraphAttributes(pf::MutableAttributedString& text);
void removeInlineAttributesInRange(pf::MutableAttributedString& text, pf::Range range);
void removePageAttributesInRange(pf::MutableAttributedString& text, pf::Range range);
void removeSectionAttributesInRange(pf::MutableAttributedString& text, pf::Range range);
void removePageOverrides(pf::MutableAttributedString& text);
// The list style, overrides, start values and change record, and the level too when removeLevel is set.
void removeListAttributesInRange(pf::MutableAttributedString& text, pf::Range range, bool removeLevel);
// Every run keeps only its character style variation, if any.
void stripAllAttributesExceptVariationsInRange(pf::MutableAttributedString& text, pf::Range range);

// Replace one level's attributes over a range by those of a dictionary.
void matchParagraphRangingAttributesWithDict(pf::MutableAttributedString& text, const pf::Ref<pf::Dictionary>& attributes,
                                             pf::Range range);
void matchSectionRangingAttributesWithDict(pf::MutableAttributedString& text, const pf::Ref<pf::Dictionary>& attributes,
                                           pf::Range range);
void matchPageRangingAttributesWithDict(pf::MutableAttributedString& text, const pf::Ref<pf::Dictionary>& attributes,
                                        pf::Range range);

// Which breaks may have disappeared at a place.
enum : uint32_t { kLWPossibleParagraphBreak = 1, kLWPossibleSectionBreak = 2, kLWPossiblePageRangeBreak = 4 };

// After breaks were taken out just before offset, makes the paragraph (section, page range) that now runs on past
// offset carry the attributes of its first part over its whole length, and keeps a section that follows a section
// end from repeating the previous section's tag. Does nothing at offset 0 or at or past the end of the text.
void fixRangingAttributesAt(pf::MutableAttributedString& text, uint32_t offset, uint32_t possibleBreakCharacters);
