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

}  // namespace LWBoundaries
