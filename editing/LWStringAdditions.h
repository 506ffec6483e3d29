#pragma once
// Preparing names, titles and pasted plain text.

#include <cstdint>

#include "platform/foundation/String.h"

// The identifier without a trailing uniqueness number after the last occurrence of prefix, and that number through
// extracted (0 when there is none, and the identifier is answered unchanged).
pf::String stringByTrimmingOptionalUniqunessNumberingWithPrefix(const pf::String& s, const pf::String& prefix,
                                                                 int32_t* extracted);
// Without paragraph breaks and object characters: what may stand in an autotitle's title.
pf::String stringByStrippingForAutotitleTitle(const pf::String& s);
bool hasPrefixCaseInsensitive(const pf::String& s, const pf::String& prefix);
// Line breaks become paragraph ends (a line feed right after one is dropped); direction controls and the marks of a
// saved selection (U+F300 to U+F302) go.
pf::String stringByConvertingNewlinesAndStrippingGarbage(const pf::String& s);
// Whether c stands for an object of the text (a note, reference, autotitle, inline image and the like): without the
// attribute that carries the object it means nothing.
bool LWIsObjectCharacter(char16_t c);
