/*
 * Collects RTF bytes in a vector and packs times into the date word of revision marks. Control
 * words and text meet in lastWasTag_: writeTag sets it, and append reads it to put a delimiting
 * space between a word and the bytes after it, then clears it. Code that adds bytes without append
 * has to leave the flag right by itself. A character is tried as a dropped unit, a named
 * character, ASCII, a single byte of the code page and last a Unicode word. The lookup tables
 * behind this are built on first use and shared between buffers.
 */
#include "interchange/rtf/LWRTFBuffer.h"

#include <array>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>

#include "foundation/encoding/LWTextEncodingConverters.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Characters RTF names, searched in order; a row with an escape is written as those bytes, which need no
// delimiter, the others as a control word or symbol.
struct CharacterRow {
  char16_t character;
  const char* word;
  bool isEscape;
};
constexpr CharacterRow kCharacterRows[] = {
    {0x000D, "\n", false},  // a backslash and a line feed: a paragraph end
    {0x0009, "tab", false},     {u'\\', "\\", false},       {u'{', "{", false},       {u'}', "}", false},
    {0x2028, "line", false},    {0x201C, "ldblquote", false}, {0x201D, "rdblquote", false},
    {0x2022, "bullet", false},  {0x2013, "endash", false},  {0x2014, "emdash", false}, {0x2018, "lquote", false},
    {0x2019, "rquote", false},  {0x00A0, "~", false},       {0x2011, "_", false},     {0x200B, "zwbo", false},
    {0x200D, "zwj", false},     {0x200C, "zwnj", false},    {0xF600, "chftn", false}, {0x00AD, "-", false},
    {0xF502, "sect", false},    {0x000C, "page", false},    {0xF501, "sect", false},  {0xF503, "column", false},
    {0xF800, "chpgn", false},   {0xF6FF, "\\'3f", true},    {0xF500, "\\'20", true},
};

// The row of each UTF-16 unit in the table above, -1 for none; derived from the rows once.
const std::array<int8_t, 65536>& characterRowIndex() {
  static const std::unique_ptr<std::array<int8_t, 65536>> index = [] {
    auto a = std::make_unique<std::array<int8_t, 65536>>();
    a->fill(-1);
    // Filled from the last row back, so that of two rows for one character the earlier one stays,
    // as a search in order would find it.
    for (size_t i = std::size(kCharacterRows); i-- > 0;) (*a)[kCharacterRows[i].character] = static_cast<int8_t>(i);
    return a;
  }();
  return *index;
}

bool isMultibyteEncoding(int32_t encoding) { return encoding >= LWEncodingMacJapanese && encoding <= LWEncodingEUCKR; }

// The single byte of each unit in a byte encoding, -1 for a unit without exactly one; made once per encoding from
// the units of the encoding's table (a unit outside the table has no byte of its own).
const int16_t* unambiguousBytes(int32_t encoding) {
  static std::mutex lock;
  static std::array<std::unique_ptr<std::array<int16_t, 65536>>, 64> tables;
  if (encoding < 0 || encoding >= 64 || encoding == LWEncodingUTF8 || isMultibyteEncoding(encoding)) return nullptr;
  // The lock covers the building of a table. A finished one is not changed while the program runs,
  // so buffers read it without the lock.
  std::lock_guard<std::mutex> guard(lock);
  auto& slot = tables[static_cast<size_t>(encoding)];
  if (!slot) {
    slot = std::make_unique<std::array<int16_t, 65536>>();
    slot->fill(-1);
    const uint16_t* table = LWEncodingTable(encoding);
    for (int b = 0; b < 256; ++b) {
      const char16_t unit = table[b];
      uint8_t byte = 0;
      if ((*slot)[unit] < 0 && ConvertUnambiguouslyTo8Bit(unit, &byte, encoding)) (*slot)[unit] = byte;
    }
  }
  return slot->data();
}

}  // namespace

LWRTFBuffer::LWRTFBuffer(int32_t encoding) : encoding_(encoding), bytesOfUnits_(unambiguousBytes(encoding)) {
  buffer_.reserve(4096);
}

void LWRTFBuffer::append(const char* bytes, uint32_t length) {
  if (length > 0 && lastWasTag_ && !buffer_.empty()) {
    const char last = buffer_.back(), first = bytes[0];
    // After \b the text Hello needs a space, or the word would read as \bHello; after \fs24 the
    // text 12 needs one, but abc does not, since a letter ends the number. Text that starts with a
    // space gets a second one, because a reader swallows the first as the delimiter.
    if (first == ' ' || (isDigit(last) && isDigit(first)) ||
        (isLetter(last) && (isLetter(first) || isDigit(first) || first == '-')))
      buffer_.push_back(' ');
  }
  appendRaw(bytes, length);
  lastWasTag_ = false;
}

void LWRTFBuffer::openGroup() { append("{", 1); }
void LWRTFBuffer::closeGroup() { append("}", 1); }

void LWRTFBuffer::writeBookmarkPair(const pf::String& name) {
  for (const char* word : {"bkmkstart", "bkmkend"}) {
    openGroup();
    writeTag("*");
    writeTag(word);
    // The name's own first letter gets the one delimiting space; another space would begin the name.
    writeUnicodeString(name);
    closeGroup();
  }
}

void LWRTFBuffer::writeTag(std::string_view name) {
  buffer_.push_back('\\');
  appendRaw(name.data(), name.size());
  // A control symbol ("\{", "\~") ends by itself: a space after it is text and gets no delimiter of its own.
  lastWasTag_ = !(name.size() == 1 && !isLetter(name[0]));
}

void LWRTFBuffer::appendNumber(int64_t value) {
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  appendRaw(digits, static_cast<size_t>(result.ptr - digits));
}

void LWRTFBuffer::writeTag(std::string_view name, int32_t parameter) {
  writeTag(name);
  // The digits belong to the word, so they go in without append; the flag set by writeTag stays on
  // for the text that follows.
  appendNumber(clampTo16Bit(parameter));
}

void LWRTFBuffer::writeTagLong(std::string_view name, int64_t parameter) {
  writeTag(name);
  appendNumber(parameter < INT32_MIN ? INT32_MIN : parameter > INT32_MAX ? INT32_MAX : parameter);
}

void LWRTFBuffer::writeRTFBuffer(const LWRTFBuffer& other) {
  if (other.buffer_.empty()) return;
  append(other.buffer_.data(), static_cast<uint32_t>(other.buffer_.size()));
  // append has cleared the flag, but if the other buffer ended in a control word, the next text
  // here still needs its delimiter.
  if (other.lastWasTag_) lastWasTag_ = true;
}

void LWRTFBuffer::writeUnicodeCharacter(char16_t c) {
  if (c == 0x0003 || c == 0xF41A || c == 0xF41B || c == 0xF6FB) return;
  // Looked up before the ASCII test, so that a brace or backslash in the text is escaped and does
  // not open or close a group.
  if (const int8_t row = characterRowIndex()[c]; row >= 0) {
    const CharacterRow& r = kCharacterRows[row];
    if (r.isEscape) {
      append(r.word, 4);
    } else {
      writeTag(r.word);
    }
    return;
  }
  if (c <= 127) {
    const char b = static_cast<char>(c);
    append(&b, 1);
    return;
  }
  uint8_t byte = 0;
  bool single;
  if (bytesOfUnits_) {
    single = bytesOfUnits_[c] >= 0;
    byte = static_cast<uint8_t>(bytesOfUnits_[c]);
  } else {
    single = ConvertUnambiguouslyTo8Bit(c, &byte, encoding_);
  }
  if (single) {
    static const char hex[] = "0123456789abcdef";
    const char escape[4] = {'\\', '\'', hex[byte >> 4], hex[byte & 15]};
    append(escape, 4);
    return;
  }
  writeTag("u", static_cast<int16_t>(c));
  append("?", 1);
}

void LWRTFBuffer::writeUnicodeString(const pf::String& string) {
  const char16_t* units = string.data();
  for (uint32_t i = 0, n = string.length(); i < n; ++i) writeUnicodeCharacter(units[i]);
}

pf::Ref<pf::Data> LWRTFBuffer::getNSData() const {
  if (buffer_.empty()) return nullptr;
  return pf::make<pf::Data>(buffer_.data(), buffer_.size());
}

void LWRTFBuffer::insertNonTextLinebreak() { append("\n", 1); }

void LWRTFBuffer::writeBinData(const pf::Data& data) {
  if (data.length() == 0) return;
  // A reader takes exactly one space after the count and then that many raw bytes, so the space is
  // pushed by hand and the bytes go past append.
  writeTagLong("bin", static_cast<int64_t>(data.length()));
  buffer_.push_back(' ');
  appendRaw(reinterpret_cast<const char*>(data.bytes()), data.length());
  lastWasTag_ = false;
}

void LWRTFBuffer::writeHexData(const uint8_t* bytes, size_t length) {
  static const char hex[] = "0123456789abcdef";
  // 100 bytes need 1 leading feed, 200 digits and feeds after bytes 64 and 100: 203 characters,
  // which is what the sum reserves.
  buffer_.reserve(buffer_.size() + 1 + length * 2 + length / 64 + 1);
  buffer_.push_back('\n');
  for (size_t i = 0; i < length; ++i) {
    buffer_.push_back(hex[bytes[i] >> 4]);
    buffer_.push_back(hex[bytes[i] & 15]);
    if (i % 64 == 63 || i + 1 == length) buffer_.push_back('\n');
  }
  lastWasTag_ = false;
}

namespace {
constexpr double kReferenceDate = 978307200.0;  // 2001-01-01 00:00:00 GMT in seconds since 1970
}

// Fields are packed from the local time and seconds are dropped: 14:05 on the third of a month
// sets the low bits to 5 | 14 << 6 | 3 << 11. The year is cut to nine bits so that it cannot spill
// into the weekday.
uint32_t LWDTTMFromTimeInterval(double interval) {
  const std::time_t t = static_cast<std::time_t>(interval + kReferenceDate);
  std::tm local{};
  localtime_r(&t, &local);
  const uint32_t year = static_cast<uint32_t>(local.tm_year) % 512;  // tm_year counts from 1900
  return static_cast<uint32_t>(local.tm_min) | static_cast<uint32_t>(local.tm_hour) << 6 |
         static_cast<uint32_t>(local.tm_mday) << 11 | static_cast<uint32_t>(local.tm_mon + 1) << 16 | year << 20 |
         static_cast<uint32_t>(local.tm_wday) << 29;
}

double LWTimeIntervalFromDTTM(uint32_t dttm) {
  std::tm local{};
  local.tm_min = static_cast<int>(dttm & 63);
  local.tm_hour = static_cast<int>((dttm >> 6) & 31);
  local.tm_mday = static_cast<int>((dttm >> 11) & 31);
  local.tm_mon = static_cast<int>((dttm >> 16) & 15) - 1;
  local.tm_year = static_cast<int>((dttm >> 20) & 511);
  // -1 lets mktime decide whether daylight saving time applied. The weekday bits are not read,
  // since mktime works the day out itself.
  local.tm_isdst = -1;
  return static_cast<double>(std::mktime(&local)) - kReferenceDate;
}
