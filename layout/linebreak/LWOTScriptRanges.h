#pragma once
// The OpenType script of a code point, for choosing the lookups of a font's substitution and positioning tables.

#include <cstdint>

// Answers the script tag of the range holding the code point and that range in first and last (both 0, with
// 'DFLT', when no range holds it); callers keep the range to skip lookups for the characters that follow.
uint32_t GetOTScript(uint32_t codePoint, uint32_t* first, uint32_t* last);
uint32_t GetOTScriptRangeCount();
