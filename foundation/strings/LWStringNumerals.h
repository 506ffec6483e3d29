#pragma once
// A number in every numeral notation that autotitles, list numbers, note symbols and page numbers use.

#include <cstdint>

#include "platform/foundation/String.h"

// i, ii, iii, iv ...; a number below 1 counts as 1; at most nine thousands (m).
pf::String smallCapsRomanNumeralsWithInt(int32_t number);
pf::String capitalRomanNumeralsWithInt(int32_t number);
// a ... z, aa, ab ... (bijective base 26); a number below 1 counts as 1.
pf::String smallCapsLatinNumeralsWithInt(int32_t number);
pf::String capitalLatinNumeralsWithInt(int32_t number);
// Hebrew letters; with addGershayim a quotation mark stands before the last character of a longer numeral.
pf::String hebrewNumeralsWithInt(int32_t number, bool addGershayim);
pf::String hebrewNumeralsWithInt(int32_t number);
// Greek letters for 1 to 999999; the standard form adds the lower numeral sign before thousands letters and the
// upper numeral sign after the rest.
pf::String greekNumeralsWithInt(int32_t number, bool standard);
// Decimal digits U+0660-U+0669 and U+06F0-U+06F9, a minus sign kept.
pf::String arabicIndicNumeralsWithInt(int32_t number);
pf::String persianNumeralsWithInt(int32_t number);
// 1 to 100 asterisks.
pf::String asteriskNumeralsWithInt(int32_t number);
// The cycle asterisk, dagger, double dagger, section sign, doubled, tripled ... on each round (at most 100 times).
pf::String symbolNumeralsWithInt(int32_t number);
