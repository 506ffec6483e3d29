#pragma once
// Additions to the platform string: strings from UTF-8 bytes and Unicode scalars, the one-character strings of the
// characters that stand for objects in the text, splitting, trimming a formatted decimal; and plain functions on
// characters, hexadecimal digits, ranges and byte order.

#include <cstdint>
#include <vector>

#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

// A string decoded from `length` UTF-8 bytes; the null string when they are not valid UTF-8.
pf::String stringWithUTF8Bytes(const char* bytes, uint32_t length);
// A string of one UTF-16 unit.
pf::String stringWithSingleUnicode(char16_t unit);
// A string of one Unicode scalar: two units above U+FFFF, U+FFFD above U+10FFFF.
pf::String stringWithSingleUnilong(uint32_t scalar);
pf::String stringWithUnilongString(const uint32_t* scalars, uint32_t length);

// The string followed by the end-of-text character U+0003.
pf::String stringByAppendingEOT(const pf::String& s);
// A number formatted with fixed decimals without its trailing zeros and then a trailing decimal point or comma:
// "1.50" gives "1.5", "2.00" gives "2"; text without "." or "," is answered unchanged.
pf::String substringByRemovingTrailingZerosAndDecimalPoint(const pf::String& s);
// The text before and after the first occurrence of the separator, or the string alone when it does not occur.
std::vector<pf::String> splitStringByString(const pf::String& s, const pf::String& separator);
// The ranges of the pieces between literal occurrences of the separator, the last running to the end; the whole
// range alone when the separator does not occur or the text is empty.
std::vector<pf::Range> rangesOfComponantsSeperatedByString(const pf::String& s, const pf::String& separator);

// The one-character strings of the object characters and a few symbols.
const pf::String& noteString();              // U+F600
const pf::String& tableString();             // U+F400
const pf::String& externalCitationString();  // U+F6FE
const pf::String& referenceString();         // U+F6FA
const pf::String& autotitleString();         // U+F6FD
const pf::String& tabString();               // U+0009
const pf::String& eotString();               // U+0003
const pf::String& spaceString();             // U+0020
const pf::String& returnString();            // U+000D
const pf::String& blackDiamondString();      // U+25C6
const pf::String& pageStyleBreakString();    // U+F501
pf::String sectionBreakString();             // U+F502
pf::String columnBreakString();              // U+F503
pf::String commandString();                  // U+2318
pf::String optionString();                   // U+2325
pf::String daggerString();                   // U+2020
pf::String doubleDaggerString();             // U+2021
pf::String sectionSignString();              // U+00A7

// Splits a scalar into UTF-16: for a scalar up to U+FFFF stores the unit itself and answers false; above U+10FFFF
// stores U+FFFD and answers false; otherwise stores the high and low surrogates and answers true.
bool LWConvertUnicodeScalarToSurrogatePair(uint32_t scalar, char16_t* pair);

// Two upper-case hexadecimal digits and a terminating zero in a buffer overwritten at the next call.
const char* byteToHex(uint8_t byte);
// '0'-'9' give 0-9, 'a'-'f' give 10-15, any other character c gives c - 55 (so 'A'-'F' give 10-15).
int32_t hexToInt(char16_t c);
// The value of a hexadecimal string of at most 8 characters; 0 for an empty string or a longer one.
uint32_t hexStringToUnilong(const pf::String& s);
// 4 upper-case hexadecimal digits below 0x10000, else 8.
pf::String unilongToHexString(uint32_t value);

// The part of range inside limit, relative to limit's start.
pf::Range FitCharacterRange(pf::Range range, pf::Range limit);
// The offset raised to lower and then lowered to upper.
uint32_t LimitCharacterOffset(uint32_t offset, uint32_t lower, uint32_t upper);

// Swap the bytes of each unit in place; answer 0.
int Buffer16FlipEndianess(uint16_t* units, uint32_t count);
int Buffer32FlipEndianess(uint32_t* units, uint32_t count);
