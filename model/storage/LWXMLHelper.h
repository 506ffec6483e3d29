#pragma once
// Readings of XML attribute texts.

#include <cstdint>

#include "platform/foundation/String.h"

// True when the lower-case form of the text is "yes"; the null string answers false.
bool lwxml_boolValue(const pf::String& s);
// A text of exactly four UTF-16 units as a four-character code, the first unit in the top byte (each unit's code
// kept as it is, so only units below 256 round-trip). Any other length logs "illegal four char code: %@" and
// answers 0x3F3F3F3F ("????").
uint32_t lwxml_FourCharCodeValue(const pf::String& s);
