#pragma once

#include <cstdint>
#include <string_view>

#include "platform/foundation/Range.h"

// Where the words of a text begin and end, by the word-break roles of the character database. Offsets are UTF-16
// code units; every scan steps one unit at a time within the text, so unpaired surrogates cannot make it loop.
namespace LWBoundaries {

// The word at `offset`; (offset, 0) when the offset is at or past the end (the end-of-text character excluded when
// `excludeEOT` is set).
pf::Range wordRangeAtOffset(std::u16string_view text, uint32_t offset, bool excludeEOT);

pf::Range hebrewWordRangeAtOffset(std::u16string_view text, uint32_t offset);
pf::Range romanWordRangeAtOffset(std::u16string_view text, uint32_t offset);
pf::Range greekWordRangeAtOffset(std::u16string_view text, uint32_t offset);
// The maximal run of characters of `role` around the offset, the character at the offset always included.
pf::Range rangeOfWordBreakRole(std::u16string_view text, int32_t role, uint32_t offset);


// The range widened to whole page-style ranges (ended by U+F501) or whole sections (ended by U+F501 or U+F502).
pf::Range extendRangeToPageStyleRangeBounderies(std::u16string_view text, pf::Range range);
pf::Range extendRangeToSectionBounderies(std::u16string_view text, pf::Range range);
// The first paragraph-break character at or after the offset, or pf::NotFound.
uint32_t nextParagraphBreakOffset(std::u16string_view text, uint32_t offset);
// 7 for a page-style break in the range, 3 for a section break, 1 for any paragraph break, else 0.
uint16_t scanForBreaksInRange(std::u16string_view text, pf::Range range);
bool offsetBetweenSurrogates(std::u16string_view text, uint32_t offset);
uint32_t unilongAtOffset(std::u16string_view text, uint32_t offset);

}  // namespace LWBoundaries
