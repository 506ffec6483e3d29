/*
 * Builds, trims and splits platform strings, and converts hexadecimal digits, ranges and byte
 * order. Strings made from scalars go through the surrogate conversion, and the splitter that
 * answers ranges also serves attributed strings. Unusable input mostly leads to a fallback value
 * and not to an exception. The functions keep no state between calls, apart from the kept
 * one-character strings and the buffer of byteToHex.
 */
#include "foundation/strings/LWBaseStringAdditions.h"

#include <algorithm>
#include <string_view>
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

bool LWConvertUnicodeScalarToSurrogatePair(uint32_t scalar, char16_t* pair) {
  // Whenever the answer is false only pair[0] has been written, so a caller must not read pair[1].
  if (scalar <= 0xFFFF) {
    pair[0] = static_cast<char16_t>(scalar);
    return false;
  }
  if (scalar > 0x10FFFF) {
    pair[0] = 0xFFFD;
    return false;
  }
  // 0xD7C0 is 0xD800 - (0x10000 >> 10), which takes off the 0x10000 offset in the same addition.
  // U+1F600 gives 0x7D + 0xD7C0 = 0xD83D, then 0x200 + 0xDC00 = 0xDE00.
  pair[0] = static_cast<char16_t>((scalar >> 10) + 0xD7C0);
  pair[1] = static_cast<char16_t>((scalar & 0x3FF) + 0xDC00);
  return true;
}

pf::String stringWithUTF8Bytes(const char* bytes, uint32_t length) {
  if (!bytes) return pf::String();
  return pf::String::fromUTF8(std::string_view(bytes, length));
}

pf::String stringWithSingleUnicode(char16_t unit) { return pf::String::withCharacter(unit); }

pf::String stringWithSingleUnilong(uint32_t scalar) { return stringWithUnilongString(&scalar, 1); }

pf::String stringWithUnilongString(const uint32_t* scalars, uint32_t length) {
  std::u16string text;
  text.reserve(length);
  for (uint32_t i = 0; i < length; ++i) {
    char16_t pair[2];
    if (LWConvertUnicodeScalarToSurrogatePair(scalars[i], pair)) {
      text.append(pair, 2);
    } else {
      text.push_back(pair[0]);
    }
  }
  return pf::String(std::move(text));
}

pf::String stringByAppendingEOT(const pf::String& s) { return s.byAppending(eotString()); }

pf::String substringByRemovingTrailingZerosAndDecimalPoint(const pf::String& s) {
  std::u16string_view v = s.view();
  // Without this check a whole number would lose its own zeros: "100" would become "1".
  if (v.find_first_of(u".,") == std::u16string_view::npos) return s;
  size_t end = v.size();
  while (end > 0 && v[end - 1] == u'0') --end;
  // One mark at most is dropped, and only when nothing but zeros followed it: "0.00" gives "0",
  // and "1.05" stays as it is.
  if (end > 0 && (v[end - 1] == u'.' || v[end - 1] == u',')) --end;
  return pf::String(v.substr(0, end));
}

std::vector<pf::String> splitStringByString(const pf::String& s, const pf::String& separator) {
  pf::Range r = separator.isEmpty() ? pf::NotFoundRange : s.rangeOfString(separator, pf::LiteralSearch);
  if (r.isNotFound()) return {s};
  // Only the first occurrence cuts: "a-b-c" split at "-" gives "a" and "b-c".
  return {s.substringToIndex(r.location), s.substringFromIndex(r.max())};
}

std::vector<pf::Range> rangesOfComponantsSeperatedByString(const pf::String& s, const pf::String& separator) {
  std::vector<pf::Range> out;
  const uint32_t length = s.length();
  // An empty separator also answers the whole range, so the loop below searches only for text that
  // has a length, and start moves forward with each match.
  if (length == 0 || separator.isEmpty()) return {pf::Range{0, length}};
  uint32_t start = 0;
  for (;;) {
    pf::Range r = s.rangeOfString(separator, pf::LiteralSearch, pf::Range{start, length - start});
    if (r.isNotFound()) break;
    // Adjacent separators give an empty range: "a,,b" split at "," gives {0,1}, {2,0} and {3,1}. A
    // separator at the very end leaves an empty last piece at the text's length.
    out.push_back(pf::Range{start, r.location - start});
    start = r.max();
  }
  out.push_back(pf::Range{start, length - start});
  return out;
}

// The string is made at the first call and kept for the life of the program, so the reference may
// be held.
#define LW_KEPT_STRING(name, unit)                        \
  const pf::String& name() {                              \
    static const pf::String s = pf::String::withCharacter(unit); \
    return s;                                             \
  }
// These answer a new string by value at each call.
#define LW_NEW_STRING(name, unit) \
  pf::String name() { return pf::String::withCharacter(unit); }

LW_KEPT_STRING(noteString, 0xF600)
LW_KEPT_STRING(tableString, 0xF400)
LW_KEPT_STRING(externalCitationString, 0xF6FE)
LW_KEPT_STRING(referenceString, 0xF6FA)
LW_KEPT_STRING(autotitleString, 0xF6FD)
LW_KEPT_STRING(tabString, 0x0009)
LW_KEPT_STRING(eotString, 0x0003)
LW_KEPT_STRING(spaceString, 0x0020)
LW_KEPT_STRING(returnString, 0x000D)
LW_KEPT_STRING(blackDiamondString, 0x25C6)
LW_KEPT_STRING(pageStyleBreakString, 0xF501)
LW_NEW_STRING(sectionBreakString, 0xF502)
LW_NEW_STRING(columnBreakString, 0xF503)
LW_NEW_STRING(commandString, 0x2318)
LW_NEW_STRING(optionString, 0x2325)
LW_NEW_STRING(daggerString, 0x2020)
LW_NEW_STRING(doubleDaggerString, 0x2021)
LW_NEW_STRING(sectionSignString, 0x00A7)

const char* byteToHex(uint8_t byte) {
  // Results of two calls share this one buffer, so the digits must be used or copied before
  // another byte is converted.
  static char buffer[3];
  static const char digits[] = "0123456789ABCDEF";
  buffer[0] = digits[byte >> 4];
  buffer[1] = digits[byte & 0xF];
  buffer[2] = 0;
  return buffer;
}

int32_t hexToInt(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return int32_t(c) - 55;
}

uint32_t hexStringToUnilong(const pf::String& s) {
  uint32_t length = s.length();
  // Eight digits fill the 32 bits; a ninth would need a shift by 32, which is undefined for this
  // type.
  if (length == 0 || length > 8) return 0;
  uint32_t value = 0;
  uint32_t shift = 0;
  // Runs from the last digit to the first, each worth four bits more than the one before: "1F"
  // gives 15 + (1 << 4) = 31.
  for (uint32_t i = length; i-- > 0; shift += 4) value += static_cast<uint32_t>(hexToInt(s[i])) << shift;
  return value;
}

pf::String unilongToHexString(uint32_t value) {
  return value < 0x10000 ? pf::String::format("%04X", value) : pf::String::format("%08X", value);
}

pf::Range FitCharacterRange(pf::Range range, pf::Range limit) {
  // The ends are computed in 64 bits because location + length may pass the 32-bit maximum. Range
  // {5,10} in limit {8,4} is cut to 8..12 and answered as {0,4}; a range wholly after the limit,
  // such as {20,3}, gives the empty {4,0}.
  uint64_t limitEnd = uint64_t(limit.location) + limit.length;
  uint64_t start = std::clamp<uint64_t>(range.location, limit.location, limitEnd);
  uint64_t end = std::clamp<uint64_t>(uint64_t(range.location) + range.length, limit.location, limitEnd);
  return pf::Range{static_cast<uint32_t>(start - limit.location), static_cast<uint32_t>(end - start)};
}

uint32_t LimitCharacterOffset(uint32_t offset, uint32_t lower, uint32_t upper) {
  if (offset < lower) offset = lower;
  // Applied last, so upper wins when the bounds cross, a case std::clamp does not allow.
  if (offset > upper) offset = upper;
  return offset;
}

int Buffer16FlipEndianess(uint16_t* units, uint32_t count) {
  // The shift is done in int, and the cast drops what passes 16 bits: 0x1234 becomes 0x3412.
  for (uint32_t i = 0; i < count; ++i) units[i] = static_cast<uint16_t>((units[i] << 8) | (units[i] >> 8));
  return 0;
}

int Buffer32FlipEndianess(uint32_t* units, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) units[i] = __builtin_bswap32(units[i]);
  return 0;
}
