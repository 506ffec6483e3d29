/*
 * Converts text between UTF-16 and byte encodings, and maps encoding values to and from code page
 * and charset numbers. LWConvertFrom8BitToUnicode and LWConvertFromUnicodeTo8Bit choose the route:
 * the UTF-8 code, the double-byte tables, iconv or a 256-entry table. A null destination asks for
 * a size. With a destination too small, the UTF-8 routines go on counting and answer the full
 * size, while the table and iconv routes stop and answer what was written. The fix-up routines
 * near the end rearrange encoded bytes in place.
 */
#include "foundation/encoding/LWTextEncodingConverters.h"

#include <iconv.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>

#include "foundation/encoding/LWCodePageTables.h"

// Each row's byte reads back as the row's character, so text written at a right-to-left level comes back unchanged.
const LWRTLSpecialRow LWMacHebrewRTLRows[] = {
    {0xA0, 0x0020}, {0xA1, 0x0021}, {0xA2, 0x0022}, {0xA3, 0x0023}, {0xA4, 0x0024}, {0xA5, 0x0025},
    {0xA6, 0x20AA}, {0xA7, 0x0027}, {0xA9, 0x0028}, {0xA8, 0x0029}, {0xAA, 0x002A}, {0xAB, 0x002B},
    {0xAC, 0x002C}, {0xAD, 0x002D}, {0xAE, 0x002E}, {0xAF, 0x002F}, {0xBA, 0x003A}, {0xBB, 0x003B},
    {0xBC, 0x003C}, {0xBD, 0x003D}, {0xBE, 0x003E}, {0xBF, 0x003F}, {0xC9, 0x2026}, {0xD0, 0x2013},
    {0xD1, 0x2014}, {0xFB, 0x007D}, {0xFD, 0x007B}, {0xFC, 0x005D}, {0xFE, 0x005B}, {0xFF, 0x007C},
    {0x00, 0x0000},
};

// The row with code point 0 ends the list; RTLSpacialLookup relies on it to stop.
const LWRTLSpecialRow LWMacArabicRTLRows[] = {
    {0x81, 0x00A0}, {0x8C, 0x00AB}, {0x93, 0x2026}, {0x98, 0x00BB}, {0x9B, 0x00F7}, {0xA0, 0x0020},
    {0xA1, 0x0021}, {0xA2, 0x0022}, {0xA3, 0x0023}, {0xA4, 0x0024}, {0xA6, 0x0026}, {0xA7, 0x0027},
    {0xA8, 0x0028}, {0xA9, 0x0029}, {0xAA, 0x002A}, {0xAB, 0x002B}, {0xAD, 0x002D}, {0xAE, 0x002E},
    {0xAF, 0x002F}, {0xBA, 0x003A}, {0xBC, 0x003C}, {0xBD, 0x003D}, {0xBE, 0x003E}, {0xC0, 0x274A},
    {0xDB, 0x005B}, {0xDC, 0x005C}, {0xDD, 0x005D}, {0xDE, 0x005E}, {0xDF, 0x005F}, {0xFB, 0x007B},
    {0xFC, 0x007C}, {0xFD, 0x007D}, {0x00, 0x0000},
};

// Ends with a zero byte, where IsDigitSeperator stops. In LWMacHebrewRTLRows the first six bytes
// stand for the right-to-left forms of - + . , / and =.
const uint8_t LWMacRTLNumberSeparators[] = {0xAD, 0xAB, 0xAE, 0xAC, 0xAF, 0xBD, '-', '.', ',', '/', 0};

namespace {

// LWConvertFromUnicodeTo8Bit uses the answer as its line-end rule: for these encodings a CR is
// written as CR LF.
bool isWindowsCodePage(int32_t encoding) {
  switch (encoding) {
    case LWEncodingWindows1252: case LWEncodingWindows1255: case LWEncodingWindows1253: case LWEncodingWindows1251:
    case LWEncodingWindows1250: case LWEncodingWindows1256: case LWEncodingWindows1254: case LWEncodingWindows1257:
      return true;
    default:
      return false;
  }
}

// Tests a range of values, so it depends on the numbering of the encodings: a multibyte encoding
// numbered outside these two ends would be handled as a single-byte one.
bool isMultibyte(int32_t encoding) { return encoding >= LWEncodingMacJapanese && encoding <= LWEncodingEUCKR; }

// The lowest byte whose table entry is the unit, or -1.
int lowestByteFor(const uint16_t* table, uint32_t unit) {
  // When several bytes read as the same character the lowest wins, which makes encoding
  // repeatable. Each lookup may scan all 256 entries.
  for (int b = 0; b < 256; ++b)
    if (table[b] == unit) return b;
  return -1;
}

// The byte written for a character the table lacks. Zero means that there is none and the
// character is left out.
uint8_t substituteFor(const uint16_t* table, int32_t behaviour, bool rightToLeftWriter) {
  switch (behaviour) {
    case LWNoMappingQuestionMark: return '?';
    case LWNoMappingSpace: return ' ';
    case LWNoMappingBullet: {
      // The right-to-left writer does not look for a bullet in the table; it takes the same '*'
      // that serves tables without one.
      if (rightToLeftWriter) return '*';
      int b = lowestByteFor(table, 0x2022);
      return b > 0 ? static_cast<uint8_t>(b) : '*';
    }
    default: return 0;
  }
}

bool isHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The Mac double-byte encodings have tables of their own; the platform converter's standard encodings disagree
// with them on many bytes.
const LWDoubleByteTable* doubleByteTable(int32_t encoding) {
  switch (encoding) {
    case LWEncodingMacJapanese: return &LWDoubleByteMacJapanese;
    case LWEncodingMacTraditionalChinese: return &LWDoubleByteMacChineseTrad;
    case LWEncodingMacSimplifiedChinese: return &LWDoubleByteMacChineseSimp;
    case LWEncodingMacKorean: return &LWDoubleByteMacKorean;
    // Null tells the two multibyte converters to try iconv instead.
    default: return nullptr;
  }
}

// Bytes to UTF-16: an undefined byte, or a lead byte without a valid trail after it, becomes U+FFFD and decoding
// goes on at the next byte. Writes whole characters only, stopping at the first that does not fit.
uint32_t decodeDoubleByte(const LWDoubleByteTable& table, const uint8_t* bytes, uint32_t count, char16_t* destination,
                          uint32_t capacity) {
  uint32_t produced = 0;
  uint32_t i = 0;
  while (i < count) {
    uint32_t entry = table.singles[bytes[i]];
    uint32_t lead = table.leadIndex[bytes[i]];
    uint32_t consumed = 1;
    // A pair is taken only when the next byte exists and the row defines it. Otherwise the entry
    // from singles stands and one byte is consumed, so the following byte is decoded on its own.
    if (lead != 0 && i + 1 < count) {
      uint32_t pair = table.pairs[(lead - 1) * 256 + bytes[i + 1]];
      if (pair != LWDoubleByteTable::kUndefined) {
        entry = pair;
        consumed = 2;
      }
    }
    char16_t single;
    const char16_t* units = &single;
    uint32_t length = 1;
    // Tested before the sequence flag, because kUndefined has that bit set as well.
    if (entry == LWDoubleByteTable::kUndefined) {
      single = 0xFFFD;
    } else if (entry & LWDoubleByteTable::kSequenceFlag) {
      // The length sits in bits 20 to 30 and the offset in the low 20 bits: 0x80200010 is a
      // sequence of 2 units starting at index 16 of sequences.
      length = (entry >> 20) & 0x7FF;
      units = table.sequences + (entry & 0xFFFFF);
    } else {
      single = static_cast<char16_t>(entry);
    }
    if (destination) {
      // produced never passes capacity, so the subtraction cannot wrap.
      if (capacity - produced < length) break;
      std::memcpy(destination + produced, units, size_t(length) * sizeof(char16_t));
    }
    produced += length;
    i += consumed;
  }
  return produced;
}

// UTF-16 to bytes: a character without bytes (a surrogate pair counts as one) becomes '?'. Writes whole characters
// only, stopping at the first that does not fit.
uint32_t encodeDoubleByte(const LWDoubleByteTable& table, const char16_t* units, uint32_t count, uint8_t* destination,
                          uint32_t capacity) {
  uint32_t produced = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t unit = units[i];
    uint32_t value = LWDoubleByteTable::kUnmapped;
    if (isHighSurrogate(unit) && i + 1 < count && isLowSurrogate(units[i + 1])) {
      // The pages cover only the BMP, so a pair keeps kUnmapped. Stepping over its low half here
      // makes it one '?' and not two.
      ++i;
    } else if (uint32_t page = table.encodePageIndex[unit >> 8]) {
      // For unit 0x3042 the high byte 0x30 selects the page and 0x42 the value in it. Page numbers
      // start at 1 because 0 means that there is no page.
      value = table.encodePages[(page - 1) * 256 + (unit & 0xFF)];
    }
    uint8_t bytes[2];
    uint32_t length = 1;
    // Has to come first, since 0xFFFF would otherwise be written as a pair of bytes.
    if (value == LWDoubleByteTable::kUnmapped) {
      bytes[0] = '?';
    } else if (value < 0x100) {
      bytes[0] = static_cast<uint8_t>(value);
    } else {
      // A value of 0x82A0 goes out as 0x82 and then 0xA0, lead byte first.
      bytes[0] = static_cast<uint8_t>(value >> 8);
      bytes[1] = static_cast<uint8_t>(value);
      length = 2;
    }
    if (destination) {
      if (capacity - produced < length) break;
      std::memcpy(destination + produced, bytes, length);
    }
    produced += length;
  }
  return produced;
}

// The platform converter's name of an East Asian encoding.
const char* converterName(int32_t encoding) {
  switch (encoding) {
    case LWEncodingWindows932: return "CP932";
    case LWEncodingShiftJIS: return "SHIFT_JIS";
    case LWEncodingEUCJP: return "EUC-JP";
    case LWEncodingWindows950: return "CP950";
    case LWEncodingWindows936: return "CP936";
    case LWEncodingGB18030: return "GB18030";
    case LWEncodingWindows949: return "CP949";
    case LWEncodingISO2022KR: return "ISO-2022-KR";
    case LWEncodingEUCKR: return "EUC-KR";
    // The Mac encodings have no name here, so their tables must be tried before this function;
    // callers answer 0 for an encoding with neither.
    default: return nullptr;
  }
}

// The byte order is named because plain UTF-16 may make iconv write or expect a byte order mark,
// while the text here is bare char16_t units in the host's order.
const char* hostUTF16() { return std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE"; }

// Owns one iconv descriptor for the length of a conversion. Copying is deleted because two owners
// would close the same descriptor twice.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  // iconv_open reports failure with the value -1, so this must be asked before get() is used.
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return cd_; }

 private:
  iconv_t cd_;
};

// Runs one conversion through the platform converter. Input it cannot convert is replaced (by the replacement
// given: in the source encoding when replacementIsInput, else in the target encoding) and skipped, so the
// conversion always goes on to the end. Without a destination the output goes in 64-byte pieces into scratch
// memory to be counted. Answers the bytes produced.
size_t convertWithPlatform(iconv_t cd, const char* input, size_t inputLength, size_t unitSize, char* destination,
                           size_t capacity, const char* replacement, size_t replacementLength,
                           bool replacementIsInput) {
  char scratch[64];
  const bool counting = destination == nullptr;
  char* in = const_cast<char*>(input);
  size_t inLeft = inputLength;
  char* out = counting ? scratch : destination;
  size_t outLeft = counting ? sizeof scratch : capacity;
  size_t produced = 0;
  // Must run after each step that moves out. When counting, it adds the piece and empties scratch
  // for the next one; when writing, it works out the total from the pointer, so calling it again
  // counts nothing twice.
  auto take = [&] {
    if (counting) {
      produced += static_cast<size_t>(out - scratch);
      out = scratch;
      outLeft = sizeof scratch;
    } else {
      produced = static_cast<size_t>(out - destination);
    }
  };
  while (inLeft > 0) {
    size_t rc = iconv(cd, &in, &inLeft, &out, &outLeft);
    // Saved at once, before another call can change errno.
    int error = errno;
    take();
    // Without an error iconv has consumed all the input.
    if (rc != static_cast<size_t>(-1)) break;
    if (error == E2BIG) {
      // take() has just emptied scratch, and iconv has moved in and inLeft past what it converted,
      // so the loop simply resumes there.
      if (counting) continue;
      return produced;  // the destination is full
    }
    // Any other error is not about the input, so skipping a piece would not help.
    if (error != EILSEQ && error != EINVAL) return produced;
    // An unmappable or ill-formed piece, or a truncated one at the end.
    size_t skip = std::min(inLeft, unitSize);
    if (error == EINVAL) {
      // An incomplete character at the end can never be completed, so everything left is dropped
      // for a single replacement.
      skip = inLeft;
    } else if (unitSize == 2 && inLeft >= 4) {
      uint16_t unit, next;
      // Copied out with memcpy, since a char pointer need not be aligned for a 16-bit read.
      std::memcpy(&unit, in, 2);
      std::memcpy(&next, in + 2, 2);
      // A surrogate pair is one character: skipping all 4 bytes gives one replacement and keeps
      // the low half from failing by itself.
      if (isHighSurrogate(unit) && isLowSurrogate(next)) skip = 4;
    }
    if (replacementIsInput) {
      // Through the converter, so a stateful target (ISO-2022-KR) shifts back in before the replacement and the
      // next character is shifted again.
      char* r = const_cast<char*>(replacement);
      size_t rLeft = replacementLength;
      while (rLeft > 0) {
        size_t rc2 = iconv(cd, &r, &rLeft, &out, &outLeft);
        int error2 = errno;
        take();
        if (rc2 != static_cast<size_t>(-1)) break;
        if (error2 == E2BIG && counting) continue;
        return produced;
      }
    } else {
      // When counting, scratch was emptied after the iconv call, so the two-byte replacement
      // passed by the caller fits.
      if (outLeft < replacementLength) return produced;
      std::memcpy(out, replacement, replacementLength);
      out += replacementLength;
      outLeft -= replacementLength;
      take();
    }
    in += skip;
    inLeft -= skip;
  }
  // Closes any shift state the encoding keeps.
  while (true) {
    // A null input asks iconv to write whatever returns the output to its initial state; for
    // encodings without shift states that is nothing.
    size_t rc = iconv(cd, nullptr, nullptr, &out, &outLeft);
    int error = errno;
    take();
    if (rc == static_cast<size_t>(-1) && error == E2BIG && counting) continue;
    break;
  }
  return produced;
}

}  // namespace

// Never answers null: an encoding not listed gets the Mac Roman table. LWEncodingUkrainian shares
// the ISO 8859-5 table.
const uint16_t* LWEncodingTable(int32_t encoding) {
  switch (encoding) {
    case LWEncodingISO8859_1: return LWCodePageISO8859_1;
    case LWEncodingWindows1252: return LWCodePageWindows1252;
    case LWEncodingMacHebrew: return LWCodePageMacHebrew;
    case LWEncodingISO8859_8: return LWCodePageISO8859_8;
    case LWEncodingWindows1255: return LWCodePageWindows1255;
    case LWEncodingMacGreek: return LWCodePageMacGreek;
    case LWEncodingISO8859_7: return LWCodePageISO8859_7;
    case LWEncodingWindows1253: return LWCodePageWindows1253;
    case LWEncodingMacCyrillic: return LWCodePageMacCyrillic;
    case LWEncodingISO8859_5: return LWCodePageISO8859_5;
    case LWEncodingWindows1251: return LWCodePageWindows1251;
    case LWEncodingMacCentralEuropean: return LWCodePageMacCentralEuropean;
    case LWEncodingISO8859_2: return LWCodePageISO8859_2;
    case LWEncodingWindows1250: return LWCodePageWindows1250;
    case LWEncodingMacArabic: return LWCodePageMacArabic;
    case LWEncodingISO8859_6: return LWCodePageISO8859_6;
    case LWEncodingWindows1256: return LWCodePageWindows1256;
    case LWEncodingMacFarsi: return LWCodePageMacFarsi;
    case LWEncodingSymbol: return LWCodePageSymbol;
    case LWEncodingMacTurkish: return LWCodePageMacTurkish;
    case LWEncodingISO8859_9: return LWCodePageISO8859_9;
    case LWEncodingWindows1254: return LWCodePageWindows1254;
    case LWEncodingISO8859_4: return LWCodePageISO8859_4;
    case LWEncodingWindows1257: return LWCodePageWindows1257;
    case LWEncodingMacCroatian: return LWCodePageMacCroatian;
    case LWEncodingMacIcelandic: return LWCodePageMacIcelandic;
    case LWEncodingMacRomanian: return LWCodePageMacRomanian;
    case LWEncodingUkrainian: return LWCodePageISO8859_5;
    case LWEncodingZapfDingbats: return LWCodePageZapfDingbats;
    default: return LWCodePageMacRoman;
  }
}

uint32_t LWConvertToUnicodeWithSimpleTable(const uint16_t* table, const uint8_t* bytes, uint32_t count,
                                           char16_t* destination, uint32_t capacity) {
  if (!bytes) count = 0;
  // Each byte becomes exactly one unit, so the byte count is the size needed.
  if (!destination) return count;
  uint32_t n = std::min(count, capacity);
  for (uint32_t i = 0; i < n; ++i) destination[i] = table[bytes[i]];
  return n;
}

// Encodes unit by unit through a reverse search of the table. The two halves of a surrogate pair
// are looked up separately, so a pair without a mapping can give two substitutes.
uint32_t LWConvertFromUnicodeWithSimpleTable(const uint16_t* table, uint8_t substitute, const char16_t* units,
                                             uint32_t count, uint8_t* destination, uint32_t capacity, bool crlf) {
  if (!units) return 0;
  uint32_t produced = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t bytes[2];
    uint32_t length = 0;
    // The two bytes are kept together: with a single byte of room left, the output stops before
    // the line end.
    if (crlf && units[i] == u'\r') {
      bytes[0] = '\r';
      bytes[1] = '\n';
      length = 2;
    } else {
      int b = lowestByteFor(table, units[i]);
      if (b >= 0) {
        bytes[0] = static_cast<uint8_t>(b);
        length = 1;
      } else if (substitute) {
        bytes[0] = substitute;
        length = 1;
      }
    }
    if (destination) {
      // A character left out has length 0 and passes this test even when the destination is full.
      if (capacity - produced < length) break;
      std::memcpy(destination + produced, bytes, length);
    }
    produced += length;
  }
  return produced;
}

const LWRTLSpecialRow* RTLSpacialLookup(uint32_t codePoint, const LWRTLSpecialRow* rows) {
  while (rows->codePoint != 0 && rows->codePoint != codePoint) ++rows;
  // Never null: without a match this is the closing row, which callers recognise by its code point
  // of 0.
  return rows;
}

// Encodes text whose characters have a direction level each. At an odd level, which is right to
// left, the special rows come before the table: with the Hebrew rows a space becomes 0xA0 at level
// 1, while at level 0 it gets the lowest byte the table has for it. Null levels mean that the rows
// are not used at all.
uint32_t LWConvertFromUnicodeToMacRTL(const uint16_t* table, const LWRTLSpecialRow* rows, int32_t noMappingBehaviour,
                                      const char16_t* units, const uint8_t* levels, uint32_t count,
                                      uint8_t* destination, uint32_t capacity) {
  if (!units) return 0;
  uint8_t substitute = substituteFor(table, noMappingBehaviour, true);
  uint32_t produced = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t byte = 0;
    const LWRTLSpecialRow* row = nullptr;
    if (levels && (levels[i] & 1)) row = RTLSpacialLookup(units[i], rows);
    if (row && row->codePoint != 0) {
      byte = row->byte;
    } else {
      int b = lowestByteFor(table, units[i]);
      byte = b >= 0 ? static_cast<uint8_t>(b) : substitute;
    }
    // Zero stands for nothing to write, so a character whose table byte is 0 is left out just like
    // one without a substitute.
    if (byte == 0) continue;
    if (destination) {
      if (produced >= capacity) break;
      destination[produced] = byte;
    }
    ++produced;
  }
  return produced;
}

uint32_t LWConvertFromUnicodeToMacHebrew(int32_t noMappingBehaviour, const char16_t* units, const uint8_t* levels,
                                         uint32_t count, uint8_t* destination, uint32_t capacity) {
  return LWConvertFromUnicodeToMacRTL(LWCodePageMacHebrew, LWMacHebrewRTLRows, noMappingBehaviour, units, levels,
                                      count, destination, capacity);
}

uint32_t LWConvertFromUnicodeToMacArabic(int32_t noMappingBehaviour, const char16_t* units, const uint8_t* levels,
                                         uint32_t count, uint8_t* destination, uint32_t capacity) {
  return LWConvertFromUnicodeToMacRTL(LWCodePageMacArabic, LWMacArabicRTLRows, noMappingBehaviour, units, levels,
                                      count, destination, capacity);
}

// Answers the size of the whole text even when only part of it was written, so a result above
// capacity tells the caller that the output was cut and how much room it takes.
uint32_t LWConvertFromUnicodeToUTF8(const char16_t* units, uint32_t count, uint8_t* destination, uint32_t capacity) {
  if (!units) return 0;
  uint32_t needed = 0;
  bool writing = destination != nullptr;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t c = units[i];
    if (isHighSurrogate(c) && i + 1 < count && isLowSurrogate(units[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
      ++i;
    }
    uint8_t bytes[4];
    uint32_t length;
    if (c < 0x80) {
      bytes[0] = static_cast<uint8_t>(c);
      length = 1;
    } else if (c < 0x800) {
      bytes[0] = static_cast<uint8_t>(0xC0 | (c >> 6));
      bytes[1] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      length = 2;
    } else if (c < 0x10000) {
      // U+20AC gives E2 82 AC: the top 4 bits go into the lead byte, then two groups of 6 bits
      // follow.
      bytes[0] = static_cast<uint8_t>(0xE0 | (c >> 12));
      bytes[1] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      bytes[2] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      length = 3;
    } else {
      bytes[0] = static_cast<uint8_t>(0xF0 | (c >> 18));
      bytes[1] = static_cast<uint8_t>(0x80 | ((c >> 12) & 0x3F));
      bytes[2] = static_cast<uint8_t>(0x80 | ((c >> 6) & 0x3F));
      bytes[3] = static_cast<uint8_t>(0x80 | (c & 0x3F));
      length = 4;
    }
    // Once a character does not fit nothing more is written, so the output is always a whole prefix of the text.
    if (writing && capacity - needed >= length)
      std::memcpy(destination + needed, bytes, length);
    else
      writing = false;
    needed += length;
  }
  return needed;
}

namespace {

// The UTF-8 decoder; `replacing` puts U+FFFD for each ill-formed or truncated sequence (its lead byte and the
// continuation bytes that fit it) and goes on, else decoding stops there.
uint32_t decodeUTF8(const uint8_t* bytes, uint32_t count, char16_t* destination, uint32_t capacity, bool replacing) {
  if (!bytes) return 0;
  uint32_t produced = 0;
  bool writing = destination != nullptr;
  uint32_t i = 0;
  while (i < count) {
    uint8_t lead = bytes[i];
    uint32_t length;
    uint32_t c;
    // The second byte has narrower limits after some lead bytes; later bytes may be anything from
    // 0x80 to 0xBF.
    uint8_t secondLow = 0x80, secondHigh = 0xBF;
    if (lead < 0x80) {
      length = 1;
      c = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      c = lead & 0x0F;
      // A lower second byte would spell a value below 0x800, which has a shorter form.
      if (lead == 0xE0) secondLow = 0xA0;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      c = lead & 0x07;
      // Likewise, a value below 0x10000 must not take four bytes.
      if (lead == 0xF0) secondLow = 0x90;
      // Anything higher would lie above U+10FFFF.
      if (lead == 0xF4) secondHigh = 0x8F;
    } else {
      // Continuation bytes without a lead, and the bytes C0, C1 and F5 to FF, which can start no
      // sequence.
      length = 0;
    }
    uint32_t good = length ? 1 : 0;  // the bytes of the sequence that are well formed so far
    // Stops at the end of the input as well as at a byte that does not fit; in both cases good
    // stays below length.
    while (good && good < length && i + good < count) {
      uint8_t b = bytes[i + good];
      uint8_t low = good == 1 ? secondLow : 0x80, high = good == 1 ? secondHigh : 0xBF;
      if (b < low || b > high) break;
      c = (c << 6) | (b & 0x3F);
      ++good;
    }
    if (good < length || length == 0) {
      if (!replacing) break;
      c = 0xFFFD;
      // Skips only the bytes that fitted: E2 82 41 gives one U+FFFD for the first two bytes, and
      // decoding goes on at 41. At least one byte is skipped, or the loop would not advance.
      length = std::max<uint32_t>(good, 1);
    }
    uint32_t units = c >= 0x10000 ? 2 : 1;
    // writing is tested first because produced may pass capacity once writing has stopped, and the
    // subtraction would then wrap.
    if (writing && capacity - produced >= units) {
      if (units == 2) {
        // The value less 0x10000 has 20 bits: the upper 10 go into the high surrogate, the lower
        // 10 into the low one.
        destination[produced] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        destination[produced + 1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
      } else {
        destination[produced] = static_cast<char16_t>(c);
      }
    } else {
      writing = false;
    }
    produced += units;
    i += length;
  }
  return produced;
}

}  // namespace

// Stops at the first ill-formed or truncated sequence and answers the units before it, so the
// result alone does not tell whether all the bytes were read.
uint32_t LWConvertFromUTF8ToUnicode(const uint8_t* bytes, uint32_t count, char16_t* destination, uint32_t capacity) {
  return decodeUTF8(bytes, count, destination, capacity, false);
}

uint32_t LWConvertFromUTF8ToUnicodeReplacing(const uint8_t* bytes, uint32_t count, char16_t* destination,
                                             uint32_t capacity) {
  return decodeUTF8(bytes, count, destination, capacity, true);
}

uint32_t LWConvertFromUnicodeToMultibyte(int32_t encoding, const char16_t* units, uint32_t count, uint8_t* destination,
                                         uint32_t capacity) {
  if (!units) return 0;
  if (const LWDoubleByteTable* table = doubleByteTable(encoding))
    return encodeDoubleByte(*table, units, count, destination, capacity);
  const char* name = converterName(encoding);
  if (!name) return 0;
  // A converter is opened for each call, so no shift state carries over from one call to the next
  // and a text should be passed whole.
  Converter converter(name, hostUTF16());
  if (!converter.ok()) return 0;
  // Handed over as UTF-16 input, so that iconv itself turns it into the target encoding's question
  // mark.
  const char16_t question = u'?';
  return static_cast<uint32_t>(convertWithPlatform(converter.get(), reinterpret_cast<const char*>(units),
                                                   size_t(count) * 2, 2, reinterpret_cast<char*>(destination),
                                                   capacity, reinterpret_cast<const char*>(&question), 2, true));
}

uint32_t LWConvertFromMultibyteToUnicode(int32_t encoding, const uint8_t* bytes, uint32_t count, char16_t* destination,
                                         uint32_t capacity) {
  if (!bytes) return 0;
  if (const LWDoubleByteTable* table = doubleByteTable(encoding))
    return decodeDoubleByte(*table, bytes, count, destination, capacity);
  const char* name = converterName(encoding);
  if (!name) return 0;
  Converter converter(hostUTF16(), name);
  if (!converter.ok()) return 0;
  const char16_t replacement = 0xFFFD;
  // Here the replacement is already in the output's form and is copied straight in. The capacity
  // is passed in bytes, twice the number of units, and the result is halved again below.
  size_t produced = convertWithPlatform(converter.get(), reinterpret_cast<const char*>(bytes), count, 1,
                                        reinterpret_cast<char*>(destination), size_t(capacity) * 2,
                                        reinterpret_cast<const char*>(&replacement), 2, false);
  return static_cast<uint32_t>(produced / 2);
}

uint32_t LWConvertFrom8BitToUnicode(int32_t encoding, const uint8_t* bytes, uint32_t byteCount, char16_t* destination,
                                    uint32_t capacity) {
  if (!bytes) return 0;
  // UTF-8 and the multibyte encodings go first because they have to decode the bytes to know the
  // size; for the rest a null destination is answered from the byte count.
  if (encoding == LWEncodingUTF8) return LWConvertFromUTF8ToUnicode(bytes, byteCount, destination, capacity);
  if (isMultibyte(encoding)) return LWConvertFromMultibyteToUnicode(encoding, bytes, byteCount, destination, capacity);
  // One unit for each byte. For UTF-16 this is an upper bound, as two bytes make one unit.
  if (!destination) return byteCount;
  if (encoding == LWEncodingUTF16) {
    // The odd byte of an uneven count is ignored. The units are copied in the host's byte order,
    // without swapping.
    uint32_t units = std::min(byteCount / 2, capacity);
    std::memcpy(destination, bytes, size_t(units) * 2);
    return units;
  }
  if (encoding == LWEncodingLatin1Direct) {
    uint32_t n = std::min(byteCount, capacity);
    // Each byte value is taken as the code point itself, without a table.
    for (uint32_t i = 0; i < n; ++i) destination[i] = bytes[i];
    return n;
  }
  return LWConvertToUnicodeWithSimpleTable(LWEncodingTable(encoding), bytes, byteCount, destination, capacity);
}

uint32_t LWConvertFromUnicodeTo8Bit(int32_t encoding, int32_t noMappingBehaviour, const char16_t* units, uint32_t count,
                                    uint8_t* destination, uint32_t capacity) {
  if (encoding == LWEncodingUTF8) return LWConvertFromUnicodeToUTF8(units, count, destination, capacity);
  if (isMultibyte(encoding)) return LWConvertFromUnicodeToMultibyte(encoding, units, count, destination, capacity);
  const uint16_t* table = LWEncodingTable(encoding);
  // The no-mapping behaviour counts only on this route; the UTF-8 and multibyte routes above do
  // not receive it.
  return LWConvertFromUnicodeWithSimpleTable(table, substituteFor(table, noMappingBehaviour, false), units, count,
                                             destination, capacity, isWindowsCodePage(encoding));
}

bool IsDigitSeperator(uint8_t byte, const uint8_t* separators) {
  if (!separators) return false;
  // Zero closes the list, so a zero byte is never found to be a separator.
  for (const uint8_t* s = separators; *s; ++s)
    if (*s == byte) return true;
  return false;
}

namespace {

// The end of the number whose first digit is at start: digits, and single separators between digits.
template <class IsDigit, class IsSeparator>
uint32_t numberEnd(const uint8_t* bytes, uint32_t start, uint32_t length, IsDigit isDigit, IsSeparator isSeparator) {
  // The caller has already seen a digit at start. A separator counts only with a digit right
  // behind it: in "1,234." the end is 5, and the full stop stays outside the number.
  uint32_t end = start + 1;
  while (end < length) {
    if (isDigit(bytes[end]))
      ++end;
    else if (isSeparator(bytes[end]) && end + 1 < length && isDigit(bytes[end + 1]))
      end += 2;
    else
      break;
  }
  return end;
}

}  // namespace

// Reverses each number written with the digits 0xB0 to 0xB9, in place and with its separators: B1
// B2 AE B3 becomes B3 AE B2 B1 when AE is a separator. Numbers in ASCII digits are not touched,
// and the length does not change.
uint32_t LWFlipMacRTLNumbers(uint8_t* bytes, uint32_t length, const uint8_t* separators) {
  if (!bytes) return 0;
  auto isDigit = [](uint8_t b) { return b >= 0xB0 && b <= 0xB9; };
  auto isSeparator = [separators](uint8_t b) { return IsDigitSeperator(b, separators); };
  uint32_t i = 0;
  while (i < length) {
    if (!isDigit(bytes[i])) {
      ++i;
      continue;
    }
    uint32_t end = numberEnd(bytes, i, length, isDigit, isSeparator);
    // A single digit reads the same both ways.
    if (end - i >= 2) std::reverse(bytes + i, bytes + end);
    i = end;
  }
  return length;
}

uint32_t LWRepositionMacHebrewPercent(uint8_t* bytes, uint32_t length) {
  if (!bytes) return 0;
  auto isDigit = [](uint8_t b) { return b >= '0' && b <= '9'; };
  uint32_t i = 0;
  // The loop stops one byte early because it looks at the byte after i.
  while (i + 1 < length) {
    // Only 0xA5, the right-to-left percent sign in LWMacHebrewRTLRows, directly before an ASCII
    // digit is moved.
    if (bytes[i] != 0xA5 || !isDigit(bytes[i + 1])) {
      ++i;
      continue;
    }
    // Starts at the digit behind the sign, so end lies just past the number. For A5 '5' '0' the
    // rotation gives '5' '0' A5.
    uint32_t end = numberEnd(bytes, i + 1, length, isDigit, [](uint8_t b) { return b == '.' || b == ','; });
    // The sign moves from before the number to after it.
    std::rotate(bytes + i, bytes + i + 1, bytes + end);
    i = end;
  }
  return length;
}

uint32_t LWFixMacHebrewForTavren(uint8_t* bytes, uint32_t length) {
  // For null bytes this answers 0, and the second pass does the same.
  length = LWFlipMacRTLNumbers(bytes, length, LWMacRTLNumberSeparators);
  return LWRepositionMacHebrewPercent(bytes, length);
}

uint32_t LWFixMacArabicForTavren(uint8_t* bytes, uint32_t length) {
  return LWFlipMacRTLNumbers(bytes, length, LWMacRTLNumberSeparators);
}

// Turns CR LF and lone LF into CR within the same buffer. No input byte produces more than one
// output byte, so out never overtakes i. The result may be shorter, and the caller must use the
// length answered.
uint32_t LWFix8BitLineEndsForTavren(uint8_t* bytes, uint32_t length) {
  if (!bytes) return 0;
  uint32_t out = 0;
  uint8_t previous = 0;
  for (uint32_t i = 0; i < length; ++i) {
    uint8_t byte = bytes[i];
    if (byte == '\n') {
      if (previous != '\r') bytes[out++] = '\r';  // the LF of CR LF goes, a lone LF becomes CR
    } else {
      bytes[out++] = byte;
    }
    // Remembers the input byte and not the one written, so in CR LF LF the second LF still counts
    // as a line end of its own and the result is two CRs.
    previous = byte;
  }
  return out;
}

int32_t LWConvertANSICodepageToEncodingValue(int32_t codePage) {
  switch (codePage) {
    case 1250: return LWEncodingWindows1250;
    case 1251: return LWEncodingWindows1251;
    case 1252: return LWEncodingWindows1252;
    case 1253: return LWEncodingWindows1253;
    case 1254: return LWEncodingWindows1254;
    case 1255: return LWEncodingWindows1255;
    case 1256: return LWEncodingWindows1256;
    case 1257: return LWEncodingWindows1257;
    case 5200: case 10000: return LWEncodingMacRoman;
    case 10001: return LWEncodingMacJapanese;
    case 10004: return LWEncodingMacArabic;
    case 10005: return LWEncodingMacHebrew;
    case 10006: return LWEncodingMacGreek;
    // An unlisted code page is read byte for byte as code points and not refused.
    default: return LWEncodingLatin1Direct;
  }
}

// Not a full inverse of the function above: each encoding outside the eight Windows ones answers
// 10000, so Mac Hebrew, reached from 10005, does not come back as 10005.
int32_t LWConvertEncodingValueToANSICodepage(int32_t encoding) {
  switch (encoding) {
    case LWEncodingWindows1252: return 1252;
    case LWEncodingWindows1255: return 1255;
    case LWEncodingWindows1253: return 1253;
    case LWEncodingWindows1251: return 1251;
    case LWEncodingWindows1250: return 1250;
    case LWEncodingWindows1256: return 1256;
    case LWEncodingWindows1254: return 1254;
    case LWEncodingWindows1257: return 1257;
    default: return 10000;
  }
}

// Several charsets may share an encoding, such as 177 and 181, so the number cannot be recovered
// from the result. Unlisted charsets, 1 among them, give the caller's default.
int32_t LWConvertCharsetToEncodingValue(int32_t charset, int32_t defaultEncoding) {
  switch (charset) {
    case 0: return LWEncodingWindows1252;
    case 2: return LWEncodingSymbol;
    case 77: return LWEncodingMacRoman;
    case 78: return LWEncodingMacJapanese;
    case 79: return LWEncodingMacTraditionalChinese;
    case 80: return LWEncodingMacKorean;
    case 81: return LWEncodingMacArabic;
    case 82: return LWEncodingMacHebrew;
    case 83: return LWEncodingMacGreek;
    case 84: return LWEncodingMacCyrillic;
    case 102: return LWEncodingMacSimplifiedChinese;
    case 106: return LWEncodingMacCentralEuropean;
    case 128: return LWEncodingShiftJIS;
    case 161: return LWEncodingWindows1253;
    case 162: return LWEncodingWindows1254;
    case 177: case 181: return LWEncodingWindows1255;
    case 178: case 179: case 180: return LWEncodingWindows1256;
    case 186: return LWEncodingWindows1257;
    case 204: return LWEncodingWindows1251;
    case 238: return LWEncodingWindows1250;
    default: return defaultEncoding;
  }
}

int32_t LWConvertEncodingValueToCharset(int32_t encoding) {
  if (encoding == LWEncodingWindows1252) return 0;
  if (encoding == LWEncodingMacRoman) return 77;
  // LWConvertCharsetToEncodingValue does not list 1, so reading it back gives that function's
  // default encoding and not the one passed here.
  return 1;
}

bool ConvertUnambiguouslyTo8Bit(char16_t unit, uint8_t* byte, int32_t encoding) {
  // Capital omega, small pi and the bullet are refused for Mac Roman before the table is asked.
  if (encoding == LWEncodingMacRoman && (unit == 0x03A9 || unit == 0x03C0 || unit == 0x2022)) return false;
  uint8_t bytes[8];
  uint32_t n = LWConvertFromUnicodeTo8Bit(encoding, LWNoMappingOmitToo, &unit, 1, bytes, sizeof bytes);
  // Only a result of exactly one byte counts. A CR in a Windows code page gives CR LF, two bytes,
  // and is refused. byte is left untouched on failure.
  if (n != 1) return false;
  if (byte) *byte = bytes[0];
  return true;
}

// Moves a character to 0xF000 plus its Mac Roman byte: U+0041 has byte 0x41 and becomes 0xF041.
// Values already in 0xF000 to 0xF0FF come back unchanged, so applying it twice does no harm, and a
// character without a Mac Roman byte is answered as it is.
uint32_t LWConvertToSymbolEncoding(uint32_t codePoint) {
  if (codePoint >= 0xF000 && codePoint <= 0xF0FF) return codePoint;
  // The table holds 16-bit values, so a higher code point could not be found in it.
  if (codePoint > 0xFFFF) return codePoint;
  int b = lowestByteFor(LWCodePageMacRoman, codePoint);
  return b >= 0 ? 0xF000 + static_cast<uint32_t>(b) : codePoint;
}
