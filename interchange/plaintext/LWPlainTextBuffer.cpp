/*
 * Collects exported text as UTF-16 units with a direction flag for each, and turns it into a
 * string or into file bytes. The flags matter only for Mac Hebrew and Mac Arabic, whose converters
 * need embedding levels worked out paragraph by paragraph. The static stringWithFileData goes the
 * other way, from file bytes to text, and shares no state with the buffer. For the two Mac
 * encodings it first judges from the numbers in the file whether their order has to be fixed.
 */
#include "interchange/plaintext/LWPlainTextBuffer.h"

#include <cstring>
#include <vector>

#include "foundation/encoding/LWTextEncodingConverters.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "layout/bidi/LWBidiAlgorithm.h"

LWPlainTextBuffer::LWPlainTextBuffer() {
  // Directions and paragraph breaks come from the character database.
  LWUDB_Initialize();
  charBuffer_.reserve(4096);
  dirBuffer_.reserve(4096);
}

// Appends the part of range that lies inside the string; a start at or past the end adds nothing.
// Both buffers grow by the same count, which getDataForEncoding relies on when it looks up a
// paragraph's flag by its text index.
void LWPlainTextBuffer::addString(const pf::String& string, bool isRTL, pf::Range range) {
  const uint32_t length = string.length();
  if (range.location >= length) return;
  const uint32_t n = std::min(range.length, length - range.location);
  const char16_t* units = string.data() + range.location;
  charBuffer_.insert(charBuffer_.end(), units, units + n);
  dirBuffer_.insert(dirBuffer_.end(), n, isRTL ? 1 : 0);
}

pf::String LWPlainTextBuffer::getString() const {
  return pf::String::fromUTF16(charBuffer_.data(), charBuffer_.size());
}

pf::Ref<pf::Data> LWPlainTextBuffer::getDataForEncoding(int32_t encoding, int32_t noMappingBehaviour) const {
  const uint32_t count = logicalLength();
  const char16_t* units = charBuffer_.data();
  std::vector<uint8_t> bytes;
  if (encoding == LWEncodingUTF16) {
    bytes.resize(2 + size_t(count) * 2);
    // The mark and the units are both copied in the machine's own byte order, so the mark
    // describes what follows it. Two units give 6 bytes, and an empty buffer gives the mark alone.
    const char16_t mark = 0xFEFF;
    std::memcpy(bytes.data(), &mark, 2);
    if (count) std::memcpy(bytes.data() + 2, units, size_t(count) * 2);
    return pf::make<pf::Data>(std::move(bytes));
  }
  if (encoding == LWEncodingMacHebrew || encoding == LWEncodingMacArabic) {
    // Levels per paragraph, each paragraph running up to and including its break.
    std::vector<int32_t> classes(count);
    std::vector<int16_t> levels(count);
    for (uint32_t i = 0; i < count; ++i) classes[i] = LWUDBGetCharacaterDirection(units[i]);
    uint32_t start = 0;
    while (start < count) {
      uint32_t end = start;
      while (end < count && !LWUDBCharacterIsParagraphBreak(units[end])) ++end;
      if (end < count) ++end;
      // The flag of the paragraph's first unit sets the base direction for the whole paragraph.
      LWBidiAlgorithm::resolveDirectionsUnicode(dirBuffer_[start] ? 1 : 0, classes.data() + start,
                                                levels.data() + start, end - start);
      start = end;
    }
    std::vector<uint8_t> levelBytes(count);
    for (uint32_t i = 0; i < count; ++i) levelBytes[i] = static_cast<uint8_t>(levels[i]);
    auto convert = encoding == LWEncodingMacHebrew ? LWConvertFromUnicodeToMacHebrew : LWConvertFromUnicodeToMacArabic;
    // Called without a destination, the converter only measures; the second call writes, and the
    // result is cut to what was written.
    const uint32_t size = convert(noMappingBehaviour, units, levelBytes.data(), count, nullptr, 0);
    bytes.resize(size);
    const uint32_t written = convert(noMappingBehaviour, units, levelBytes.data(), count, bytes.data(), size);
    bytes.resize(written);
    return pf::make<pf::Data>(std::move(bytes));
  }
  const uint32_t size = LWConvertFromUnicodeTo8Bit(encoding, noMappingBehaviour, units, count, nullptr, 0);
  bytes.resize(size);
  const uint32_t written = LWConvertFromUnicodeTo8Bit(encoding, noMappingBehaviour, units, count, bytes.data(), size);
  bytes.resize(written);
  return pf::make<pf::Data>(std::move(bytes));
}

pf::String LWPlainTextBuffer::stringWithFileData(const pf::Data& data, int32_t encoding) {
  // A copy, because the byte swap and the fixes below work in place and data is const.
  std::vector<uint8_t> bytes(data.bytes(), data.bytes() + data.length());
  // A byte order mark overrules the encoding the caller asked for, but only when something follows
  // it.
  if (bytes.size() > 2) {
    if (bytes[0] == 0xFF && bytes[1] == 0xFE) {
      encoding = LWEncodingUTF16;
    } else if (bytes[0] == 0xFE && bytes[1] == 0xFF) {
      // Swaps each pair, the mark included: FE FF 00 41 becomes FF FE 41 00, which a little-endian
      // machine reads as the mark and "A". An odd last byte is left alone.
      for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
      encoding = LWEncodingUTF16;
    }
  }
  if (encoding == LWEncodingUTF16) {
    // Only whole units are read: 7 bytes give 3 units and the last byte is dropped.
    const size_t units = bytes.size() / 2;
    std::u16string text(units, u'\0');
    if (units) std::memcpy(text.data(), bytes.data(), units * 2);
    if (!text.empty() && text[0] == 0xFEFF) text.erase(0, 1);
    return pf::String(std::move(text));
  }
  uint32_t length = static_cast<uint32_t>(bytes.size());
  // The fixes may shorten the text, so from here on length, not bytes.size(), says how many bytes
  // count.
  length = LWFix8BitLineEndsForTavren(bytes.data(), length);
  if (encoding == LWEncodingMacArabic && macNumbersLookVisual(bytes.data(), length, false))
    length = LWFixMacArabicForTavren(bytes.data(), length);
  if (encoding == LWEncodingMacHebrew && macNumbersLookVisual(bytes.data(), length, true))
    length = LWFixMacHebrewForTavren(bytes.data(), length);
  // A file read as UTF-8 that is not all UTF-8 keeps everything after its first bad byte, each bad sequence shown
  // as U+FFFD.
  auto convert = [&](char16_t* destination, uint32_t capacity) {
    return encoding == LWEncodingUTF8
               ? LWConvertFromUTF8ToUnicodeReplacing(bytes.data(), length, destination, capacity)
               : LWConvertFrom8BitToUnicode(encoding, bytes.data(), length, destination, capacity);
  };
  const uint32_t needed = convert(nullptr, 0);
  std::u16string text(needed, u'\0');
  const uint32_t written = convert(text.data(), needed);
  text.resize(written);
  return pf::String(std::move(text));
}

// Guesses from the thousands groups whether numbers are stored in visual order. Each number with
// separators may cast one vote: "12,345" has groups of 2 and 3 digits and counts as logical, while
// "345,12" has 3 and 2 and counts as visual. On a tie, or without votes, the answer is false.
bool LWPlainTextBuffer::macNumbersLookVisual(const uint8_t* bytes, uint32_t length, bool hebrew) {
  auto isDigit = [](uint8_t b) { return b >= 0xB0 && b <= 0xB9; };
  auto isSeparator = [](uint8_t b) {
    for (const uint8_t* s = LWMacRTLNumberSeparators; *s; ++s)
      if (*s == b) return true;
    return false;
  };
  int64_t visual = 0, logical = 0;
  uint32_t i = 0;
  while (i < length) {
    if (!isDigit(bytes[i])) {
      // A percent sign written before its number in Hebrew text.
      if (hebrew && bytes[i] == 0xA5 && i + 1 < length && isDigit(bytes[i + 1])) ++visual;
      ++i;
      continue;
    }
    // The groups of digits between single separators.
    std::vector<uint32_t> groups{0};
    while (i < length) {
      if (isDigit(bytes[i])) {
        ++groups.back();
        // A separator belongs to the number only when a digit follows, so the comma after "12,"
        // ends the number and is not counted as a group.
        ++i;
      } else if (isSeparator(bytes[i]) && i + 1 < length && isDigit(bytes[i + 1])) {
        groups.push_back(0);
        ++i;
      } else {
        break;
      }
    }
    // A number without separators shows nothing about the order of its groups.
    if (groups.size() < 2) continue;
    bool innerThrees = true;
    // The groups between the first and the last must have three digits each. "1,234,567" passes
    // and votes logical; "1,23,456" fails and casts no vote, and "345,678" casts none because both
    // its ends have three digits.
    for (size_t g = 1; g + 1 < groups.size(); ++g) innerThrees = innerThrees && groups[g] == 3;
    const uint32_t first = groups.front(), last = groups.back();
    if (innerThrees && first < 3 && last == 3) ++logical;
    else if (innerThrees && first == 3 && last < 3) ++visual;
  }
  return visual > logical;
}
