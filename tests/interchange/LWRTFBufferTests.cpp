// The RTF output buffer's bytes: delimiters after control words, character escapes, parameters that never wrap,
// binary and hexadecimal data, and the revision date-time word.
#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

#include "foundation/encoding/LWTextEncodingConverters.h"
#include "interchange/rtf/LWRTFBuffer.h"

// A row's lambda writes into a fresh buffer and the whole output is compared, so an extra
// delimiter fails as surely as a missing one. A space is put after a control word only where the
// next character could be read as part of it: "\par" followed by "-12" would read as a parameter,
// while "\fs24" already ends before "x". A text that itself starts with a space gets two, because
// a reader swallows the first as the delimiter.
TEST(LWRTFBuffer, WritesTheBytesOfEachConstruct) {
  struct Row {
    const char* name;
    int32_t encoding;
    std::function<void(LWRTFBuffer&)> write;
    std::string bytes;
  };
  const Row rows[] = {
      {"digits after a word", 1, [](LWRTFBuffer& b) { b.writeTag("par"); b.appendString("-12"); }, "\\par -12"},
      {"digit after a parameter", 1, [](LWRTFBuffer& b) { b.writeTag("fs", 24); b.appendString("7"); }, "\\fs24 7"},
      {"letter after a parameter", 1, [](LWRTFBuffer& b) { b.writeTag("fs", 24); b.appendString("x"); }, "\\fs24x"},
      {"name after a charset", 1, [](LWRTFBuffer& b) { b.writeTag("fcharset", 77); b.appendString("Times"); },
       "\\fcharset77Times"},
      {"word after word", 1, [](LWRTFBuffer& b) { b.writeTag("b"); b.writeTag("i"); }, "\\b\\i"},
      {"a space after a word is kept", 1, [](LWRTFBuffer& b) { b.writeTag("b"); b.appendString(" a"); }, "\\b  a"},
      {"a control symbol takes no delimiter", 1, [](LWRTFBuffer& b) { b.writeUnicodeString(u"{b} c\u00A0 d"); },
       "\\{b\\} c\\~ d"},
      {"text after total pages", 1, [](LWRTFBuffer& b) { b.writeUnicodeCharacter(0xF6FF); b.appendString("ab"); },
       "\\'3fab"},
      {"named characters", 1,
       [](LWRTFBuffer& b) { b.writeUnicodeString(u"a\t{b}\\\u2014\u00A0\u00AD\u2028c\u0003\uF6FB"); },
       "a\\tab\\{b\\}\\\\\\emdash\\~\\-\\line c"},
      {"a character outside the code page", LWEncodingWindows1252,
       [](LWRTFBuffer& b) { b.writeUnicodeCharacter(0x05D0); }, "\\u1488?"},
      {"a character of the code page", LWEncodingWindows1252, [](LWRTFBuffer& b) { b.writeUnicodeCharacter(0xE9); },
       "\\'e9"},
      {"a private-use character", 1, [](LWRTFBuffer& b) { b.writeUnicodeCharacter(0xF700); }, "\\u-2304?"},
      {"16-bit parameters are held in range", 1,
       [](LWRTFBuffer& b) { b.writeTag("fs", 40000); b.writeTag("up", -70000); }, "\\fs32767\\up-32768"},
      {"long parameters are written whole", 1, [](LWRTFBuffer& b) { b.writeTagLong("paperw", 40000); },
       "\\paperw40000"},
      // Other readers take a second space as the name's first character.
      {"a bookmark's name after one delimiter", 1, [](LWRTFBuffer& b) { b.writeBookmarkPair("sec0"); },
       "{\\*\\bkmkstart sec0}{\\*\\bkmkend sec0}"},
      {"empty binary data", 1, [](LWRTFBuffer& b) { b.writeBinData(pf::Data()); }, ""},
      {"binary data", 1, [](LWRTFBuffer& b) { b.writeBinData(pf::Data("\x01{", 2)); }, "\\bin2 \x01{"},
      {"a buffer joined to another", 1,
       [](LWRTFBuffer& b) {
         LWRTFBuffer other(1);
         other.writeTag("ul");
         b.openGroup();
         b.writeRTFBuffer(other);
         b.appendString("x");
       },
       "{\\ul x"},
  };
  for (const Row& r : rows) {
    LWRTFBuffer b(r.encoding);
    r.write(b);
    EXPECT_EQ(std::string(b.bytes()), r.bytes) << r.name;
  }
}

TEST(LWRTFBuffer, HexLinesAndEmptyBuffers) {
  LWRTFBuffer empty(1);
  // A buffer nothing was written to gives null, not empty data, so a caller has to test for it.
  EXPECT_EQ(empty.getNSData(), nullptr);
  LWRTFBuffer b(1);
  // One byte more than a line holds, so the second line carries a single byte and must still get
  // its newline.
  std::vector<uint8_t> bytes(65, 0xAB);
  b.writeHexData(bytes.data(), bytes.size());
  std::string line;
  for (int i = 0; i < 64; ++i) line += "ab";
  EXPECT_EQ(std::string(b.bytes()), "\n" + line + "\nab\n");
  // 133 in all: the leading newline, two digits for each of 65 bytes, and a newline after each of
  // the two lines.
  EXPECT_EQ(b.logicalLength(), 1u + 2 * 65 + 2);
}

TEST(LWRTFBuffer, RevisionTimeWordPacksLocalFields) {
  std::tm local{};
  // tm_year counts from 1900 and tm_mon from 0, so this is 1 March 2004, 14:05 local time. With
  // tm_isdst at -1, mktime works out daylight saving itself.
  local.tm_year = 104, local.tm_mon = 2, local.tm_mday = 1, local.tm_hour = 14, local.tm_min = 5, local.tm_isdst = -1;
  // mktime counts from 1970; taking off 11323 days of 86400 seconds makes the count start at 1
  // January 2001 UTC.
  const double interval = static_cast<double>(std::mktime(&local)) - 978307200.0;
  const uint32_t dttm = LWDTTMFromTimeInterval(interval);
  // The fields are read from the low bits up. The month is stored from 1, so tm_mon 2 comes out as
  // 3, and the year is stored as years since 1900.
  EXPECT_EQ(dttm & 63, 5u);
  EXPECT_EQ((dttm >> 6) & 31, 14u);
  EXPECT_EQ((dttm >> 11) & 31, 1u);
  EXPECT_EQ((dttm >> 16) & 15, 3u);
  EXPECT_EQ((dttm >> 20) & 511, 104u);
  EXPECT_EQ(dttm >> 29, 1u);  // a Monday
  // The round trip can be exact only because the time falls on a whole minute: the six fields fill
  // all 32 bits and leave no room for seconds.
  EXPECT_EQ(LWTimeIntervalFromDTTM(dttm), interval);
}

TEST(LWRTFBuffer, CodePageEscapesAgreeWithTheConverterForEveryUnit) {
  // The buffer keeps each encoding's single bytes; every unit escapes as the converter says, for each encoding.
  const int32_t encodings[] = {LWEncodingMacRoman, LWEncodingWindows1252, LWEncodingWindows1255,
                               LWEncodingWindows1256, LWEncodingMacHebrew, LWEncodingMacArabic};
  static const char hex[] = "0123456789abcdef";
  for (int32_t encoding : encodings) {
    size_t mismatches = 0;
    // The counter is wider than the unit it tests; a 16-bit one would wrap after 0xFFFF and the
    // loop would not end.
    for (uint32_t u = 0x80; u <= 0xFFFF; ++u) {
      const char16_t c = static_cast<char16_t>(u);
      if (c == 0xF500 || c == 0xF6FF) continue;  // the direction-break space and total pages escape as named
      // A new buffer for each unit keeps the bytes and delimiter state of the one before out of
      // the comparison.
      LWRTFBuffer probe(encoding);
      probe.writeUnicodeCharacter(c);
      const std::string got(probe.bytes());
      if (got.rfind("\\'", 0) != 0 && got.rfind("\\u", 0) != 0) continue;  // characters RTF names
      uint8_t byte = 0;
      const std::string want = ConvertUnambiguouslyTo8Bit(c, &byte, encoding)
                                   ? std::string{'\\', '\'', hex[byte >> 4], hex[byte & 15]}
                                   : "\\u" + std::to_string(static_cast<int16_t>(c)) + "?";
      // The count goes up for each mismatch, but only the first four of an encoding are printed,
      // so a broken table does not flood the log.
      if (got != want && ++mismatches < 5) ADD_FAILURE() << encoding << " U+" << std::hex << u << ": " << got;
    }
    EXPECT_EQ(mismatches, 0u) << encoding;
  }
}
