// Text encoding converters: the documented examples, every code page against perl Encode and iconv, round trips,
// capacity handling of every conversion, UTF-8 edge cases, the right-to-left writer and the visual-order repairs.

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/encoding/LWCodePageTables.h"
#include "foundation/encoding/LWTextEncodingConverters.h"
#include "support/TestEnvironment.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Units = std::u16string;

Bytes encode(int32_t encoding, int32_t behaviour, const Units& text) {
  uint32_t needed = LWConvertFromUnicodeTo8Bit(encoding, behaviour, text.data(), text.size(), nullptr, 0);
  Bytes out(needed);
  uint32_t produced = LWConvertFromUnicodeTo8Bit(encoding, behaviour, text.data(), text.size(), out.data(), needed);
  EXPECT_EQ(produced, needed) << "encoding " << encoding;
  out.resize(produced);
  return out;
}

Units decode(int32_t encoding, const Bytes& bytes) {
  uint32_t needed = LWConvertFrom8BitToUnicode(encoding, bytes.data(), bytes.size(), nullptr, 0);
  Units out(needed, u'\0');
  out.resize(LWConvertFrom8BitToUnicode(encoding, bytes.data(), bytes.size(), out.data(), needed));
  return out;
}

TEST(TextEncoding, DocumentedExamples) {
  EXPECT_EQ(encode(LWEncodingWindows1252, 2, u"a\rb"), (Bytes{'a', '\r', '\n', 'b'}));
  EXPECT_EQ(encode(LWEncodingMacRoman, 2, u"a\rb"), (Bytes{'a', '\r', 'b'}));

  EXPECT_EQ(encode(LWEncodingMacRoman, LWNoMappingQuestionMark, u"\u05D0"), (Bytes{'?'}));
  EXPECT_EQ(encode(LWEncodingMacRoman, LWNoMappingBullet, u"\u05D0"), (Bytes{0xA5}));
  EXPECT_EQ(encode(LWEncodingMacRoman, LWNoMappingSpace, u"\u05D0"), (Bytes{' '}));
  EXPECT_EQ(encode(LWEncodingMacRoman, LWNoMappingOmitToo, u"\u05D0"), Bytes{});
  EXPECT_EQ(encode(LWEncodingMacRoman, LWNoMappingOmit, u"x\u05D0y"), (Bytes{'x', 'y'}));
  // A code page without a bullet substitutes '*'.
  EXPECT_EQ(encode(LWEncodingISO8859_5, LWNoMappingBullet, u"\u05D0"), (Bytes{'*'}));

  EXPECT_EQ(decode(LWEncodingUTF8, {0xC3, 0xA9}), u"\u00E9");
  EXPECT_EQ(decode(LWEncodingUTF8, {0xC0, 0x80}), u"");
  EXPECT_EQ(decode(LWEncodingUTF8, {'a', 0xE2, 0x82}), u"a");

  Bytes flip = {0xB1, 0xB2, 0xAE, 0xB3};
  EXPECT_EQ(LWFlipMacRTLNumbers(flip.data(), flip.size(), LWMacRTLNumberSeparators), 4u);
  EXPECT_EQ(flip, (Bytes{0xB3, 0xAE, 0xB2, 0xB1}));
  Bytes keep = {0xB1, 0xAE, 0x20};
  LWFlipMacRTLNumbers(keep.data(), keep.size(), LWMacRTLNumberSeparators);
  EXPECT_EQ(keep, (Bytes{0xB1, 0xAE, 0x20}));

  Bytes lines = {'a', '\r', '\n', 'b', '\n'};
  lines.resize(LWFix8BitLineEndsForTavren(lines.data(), lines.size()));
  EXPECT_EQ(lines, (Bytes{'a', '\r', 'b', '\r'}));

  EXPECT_EQ(LWConvertCharsetToEncodingValue(1, 17), 17);
}

TEST(TextEncoding, DecodingByEncodingNumber) {
  // UTF-16 copies host-order units; its size query answers the byte count.
  const char16_t units[] = {u'h', u'\u05D0'};
  Bytes raw(reinterpret_cast<const uint8_t*>(units), reinterpret_cast<const uint8_t*>(units) + 4);
  EXPECT_EQ(LWConvertFrom8BitToUnicode(LWEncodingUTF16, raw.data(), 4, nullptr, 0), 4u);
  EXPECT_EQ(decode(LWEncodingUTF16, raw).substr(0, 2), u"h\u05D0");
  EXPECT_EQ(decode(LWEncodingUTF16, {0x41}), u"");

  // Latin-1 direct widens bytes but encodes through Mac OS Roman.
  EXPECT_EQ(decode(LWEncodingLatin1Direct, {0xE9, 0x80}), u"\u00E9\u0080");
  EXPECT_EQ(encode(LWEncodingLatin1Direct, 2, u"\u00E9"), (Bytes{0x8E}));
  // Numbers without a table of their own use Mac OS Roman.
  EXPECT_EQ(decode(99, {0xA5}), u"\u2022");
  EXPECT_EQ(decode(-3, {0xA5}), u"\u2022");
  EXPECT_EQ(encode(LWEncodingUTF16, 2, u"\u2022"), (Bytes{0xA5}));
  // Undefined bytes decode to U+FFFD.
  EXPECT_EQ(decode(LWEncodingWindows1252, {0x81}), u"\uFFFD");
  EXPECT_EQ(decode(LWEncodingISO8859_1, {0x85}), u"\uFFFD");
  EXPECT_EQ(decode(LWEncodingMacGreek, {0x7F}), u"\uFFFD");
  EXPECT_EQ(decode(LWEncodingMacRoman, {0x7F}), u"\u007F");
  EXPECT_EQ(decode(LWEncodingUkrainian, {0xB0}), decode(LWEncodingISO8859_5, {0xB0}));
  EXPECT_EQ(decode(LWEncodingMacHebrew, {0x20, 0xA0, 0xE0, 0x81}), u" \u0020\u05D0\uFB1F");
}

// The encoding numbers that have a table of their own.
const std::vector<int32_t> kTableEncodings = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19,
                                              22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32};

bool isWindows(int32_t e) { return e == 3 || e == 6 || e == 9 || e == 12 || e == 15 || e == 18 || e == 25 || e == 27; }

TEST(TextEncoding, EveryCodePageRoundTripsItsMappedBytes) {
  for (int32_t e : kTableEncodings) {
    const uint16_t* table = LWEncodingTable(e);
    for (int b = 0; b < 256; ++b) {
      SCOPED_TRACE(testing::Message() << "encoding " << e << " byte " << std::hex << b);
      Units u = decode(e, {static_cast<uint8_t>(b)});
      ASSERT_EQ(u.size(), 1u);
      if (u[0] == 0xFFFD || (isWindows(e) && b == '\r')) continue;
      Bytes back = encode(e, LWNoMappingOmit, u);
      ASSERT_EQ(back.size(), 1u);
      if (back[0] == b) continue;
      // A byte that shares its character with a lower byte is the right-to-left form of a neutral character,
      // written by the right-to-left writer at an odd level.
      EXPECT_EQ(table[back[0]], u[0]);
      const LWRTLSpecialRow* rows = e == LWEncodingMacHebrew ? LWMacHebrewRTLRows
                                    : e == LWEncodingMacArabic ? LWMacArabicRTLRows
                                                               : nullptr;
      bool readOnly = (e == LWEncodingMacHebrew && b >= 0xB0 && b <= 0xB9)  // right-to-left digits
                      || e == LWEncodingMacFarsi                             // no right-to-left writer
                      || (e == LWEncodingSymbol && b >= 0xE2 && b <= 0xE4);  // sans-serif variants of ® © ™
      if (readOnly) continue;
      ASSERT_NE(rows, nullptr) << "byte shadowed by a lower byte";
      const uint8_t odd = 1;
      uint8_t written = 0;
      ASSERT_EQ(LWConvertFromUnicodeToMacRTL(table, rows, 2, u.data(), &odd, 1, &written, 1), 1u);
      EXPECT_EQ(written, b);
    }
  }
  // Every variant row's byte reads back as the row's character.
  for (const LWRTLSpecialRow* row = LWMacHebrewRTLRows; row->codePoint; ++row)
    EXPECT_EQ(LWCodePageMacHebrew[row->byte], row->codePoint) << std::hex << int(row->byte);
  for (const LWRTLSpecialRow* row = LWMacArabicRTLRows; row->codePoint; ++row)
    EXPECT_EQ(LWCodePageMacArabic[row->byte], row->codePoint) << std::hex << int(row->byte);
}

// The 256 code points perl's Encode gives for each byte of a code page (0xFFFD undefined, 0 for a sequence).
std::vector<uint32_t> perlTable(const std::string& name) {
  std::string command = "perl -MEncode -e 'for my $b (0..255) { my $s = decode(\"" + name +
                        "\", chr($b), Encode::FB_DEFAULT); $s =~ s/\\x{F87F}//g; "
                        "print length($s) == 1 ? ord($s) : 0, \"\\n\" }' 2>/dev/null";
  std::vector<uint32_t> values;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return values;
  char line[32];
  while (fgets(line, sizeof line, pipe.get())) values.push_back(std::stoul(line));
  return values;
}

// What iconv gives for one byte (0xFFFD when it refuses the byte).
uint32_t iconvByte(const std::string& name, uint8_t byte) {
  iconv_t cd = iconv_open("UTF-32LE", name.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0xFFFFFFFF;
  char in[1] = {static_cast<char>(byte)};
  uint8_t out[8] = {};
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  size_t il = 1, ol = sizeof out;
  size_t rc = iconv(cd, &ip, &il, &op, &ol);
  if (rc != static_cast<size_t>(-1)) rc = iconv(cd, nullptr, nullptr, &op, &ol);  // a held-back letter
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1) || ol != 4) return 0xFFFD;
  return out[0] | (out[1] << 8) | (out[2] << 16) | (uint32_t(out[3]) << 24);
}

TEST(TextEncoding, CodePagesAgreeWithPerlEncodeAndIconv) {
  const std::map<int32_t, std::string> mac = {
      {1, "MacRoman"}, {4, "MacHebrew"}, {7, "MacGreek"}, {10, "MacCyrillic"}, {13, "MacCentralEurRoman"},
      {16, "MacArabic"}, {19, "MacFarsi"}, {22, "MacSymbol"}, {23, "MacTurkish"}, {28, "MacCroatian"},
      {29, "MacIcelandic"}, {30, "MacRomanian"}, {32, "MacDingbats"}};
  for (const auto& [e, name] : mac) {
    std::vector<uint32_t> perl = perlTable(name);
    ASSERT_EQ(perl.size(), 256u) << "perl Encode must be installed";
    const uint16_t* table = LWEncodingTable(e);
    bool rightToLeft = e == 4 || e == 16 || e == 19;
    for (int b = 0; b < 256; ++b) {
      uint32_t expected = perl[b];
      // Where the published table carries a direction hint perl has no mapping: the ASCII character itself.
      if (rightToLeft && expected == 0xFFFD && b >= 0x20 && b < 0x7F) expected = b;
      // 0x7F is the delete control in Mac OS Roman, Hebrew, Arabic and Farsi.
      if (b == 0x7F && (e == 1 || rightToLeft)) expected = 0x7F;
      // Bytes that stand for a sequence: the one character that stands for it.
      if (e == 4 && b == 0x81) expected = 0xFB1F;
      if (e == 4 && b == 0xC0) expected = 0xF86A;
      if (e == 4 && b == 0xDE) expected = 0x05C7;
      EXPECT_EQ(table[b], expected) << name << " byte " << std::hex << b;
    }
  }

  const std::map<int32_t, std::string> standard = {
      {2, "ISO-8859-1"}, {3, "CP1252"}, {5, "ISO-8859-8"}, {6, "CP1255"}, {8, "ISO-8859-7"}, {9, "CP1253"},
      {11, "ISO-8859-5"}, {12, "CP1251"}, {14, "ISO-8859-2"}, {15, "CP1250"}, {17, "ISO-8859-6"}, {18, "CP1256"},
      {24, "ISO-8859-9"}, {25, "CP1254"}, {26, "ISO-8859-4"}, {27, "CP1257"}, {31, "ISO-8859-5"}};
  for (const auto& [e, name] : standard) {
    const uint16_t* table = LWEncodingTable(e);
    for (int b = 0; b < 256; ++b) {
      uint32_t expected = iconvByte(name, static_cast<uint8_t>(b));
      ASSERT_NE(expected, 0xFFFFFFFF) << "iconv does not know " << name;
      // The ISO parts define no characters at 0x80 to 0x9F.
      if (name.rfind("ISO", 0) == 0 && b >= 0x80 && b <= 0x9F) expected = 0xFFFD;
      EXPECT_EQ(table[b], expected) << name << " byte " << std::hex << b;
    }
  }
}

// Runs a conversion into a guarded buffer at every capacity up to the needed size: it must never write past the
// capacity nor answer more than it, and at the needed capacity it must answer the size query.
// The UTF-8 coders answer the whole size even when the capacity cuts the output short (countsPastCapacity).
template <typename Out, typename Convert>
void checkCapacities(const char* what, Convert convert, bool exactSizeQuery = true, bool countsPastCapacity = false) {
  uint32_t needed = convert(static_cast<Out*>(nullptr), 0);
  for (uint32_t capacity = 0; capacity <= needed + 2; ++capacity) {
    std::vector<Out> buffer(capacity + 8, Out(0x5A));
    uint32_t produced = convert(buffer.data(), capacity);
    for (uint32_t i = capacity; i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], Out(0x5A)) << what << ": wrote past capacity " << capacity;
    if (countsPastCapacity) {
      EXPECT_EQ(produced, needed) << what;
    } else {
      EXPECT_LE(produced, capacity) << what;
    }
    if (capacity >= needed && exactSizeQuery) {
      EXPECT_EQ(produced, needed) << what << " at capacity " << capacity;
    }
  }
}

TEST(TextEncoding, EveryConversionKeepsToItsCapacity) {
  const Units text = u"Abc\r\u05E9\u05DC\u05D5\u05DD \u0627\u0644\u0639 \u00E9\u20AC\u65E5\u672C\U0001F600" +
                     Units(1, char16_t(0xD800)) + u"x";
  for (int32_t e = -1; e <= 46; ++e) {
    SCOPED_TRACE(testing::Message() << "encoding " << e);
    checkCapacities<uint8_t>("encode", [&](uint8_t* d, uint32_t c) {
      return LWConvertFromUnicodeTo8Bit(e, LWNoMappingBullet, text.data(), text.size(), d, c);
    }, true, e == LWEncodingUTF8);
    Bytes bytes = encode(e, LWNoMappingQuestionMark, text);
    bytes.push_back(0xFF);  // a byte that is ill-formed or undefined in many encodings
    bytes.push_back(0x81);
    // The size query of UTF-16 is the byte count, twice the units produced.
    checkCapacities<char16_t>(
        "decode", [&](char16_t* d, uint32_t c) { return LWConvertFrom8BitToUnicode(e, bytes.data(), bytes.size(), d, c); },
        e != LWEncodingUTF16, e == LWEncodingUTF8);
  }
  const uint8_t levels[64] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
  checkCapacities<uint8_t>("Mac Hebrew", [&](uint8_t* d, uint32_t c) {
    return LWConvertFromUnicodeToMacHebrew(3, text.data(), levels, text.size(), d, c);
  });
  checkCapacities<uint8_t>("Mac Arabic", [&](uint8_t* d, uint32_t c) {
    return LWConvertFromUnicodeToMacArabic(3, text.data(), nullptr, text.size(), d, c);
  });
}

TEST(TextEncoding, UTF8EdgeCases) {
  struct Case {
    Bytes bytes;
    Units expected;
  };
  const Case cases[] = {
      {{0xF0, 0x9F, 0x98, 0x80}, u"\U0001F600"},
      {{0xED, 0xA0, 0x80, 'a'}, Units{char16_t(0xD800), u'a'}},  // encoded surrogates decode to themselves
      {{0xE0, 0x9F, 0x80}, u""},                                  // overlong
      {{0xF0, 0x8F, 0xBF, 0xBF}, u""},                            // overlong
      {{0xF4, 0x90, 0x80, 0x80}, u""},                            // beyond U+10FFFF
      {{'a', 0xF5, 'b'}, u"a"},
      {{'a', 0x80}, u"a"},
      {{'a', 0xC3}, u"a"},
      {{0xEF, 0xBB, 0xBF}, u"\uFEFF"},
  };
  for (const Case& k : cases) EXPECT_EQ(decode(LWEncodingUTF8, k.bytes), k.expected);

  EXPECT_EQ(encode(LWEncodingUTF8, 0, Units{char16_t(0xDC00)}), (Bytes{0xED, 0xB0, 0x80}));
  EXPECT_EQ(encode(LWEncodingUTF8, 0, u"\U0001F600"), (Bytes{0xF0, 0x9F, 0x98, 0x80}));

  // A character that does not fit ends the output, even when a later, shorter one would fit.
  const Units text = u"\u00E9\u20ACa";
  uint8_t out[8] = {};
  EXPECT_EQ(LWConvertFromUnicodeToUTF8(text.data(), text.size(), out, 4), 6u);
  EXPECT_EQ(Bytes(out, out + 4), (Bytes{0xC3, 0xA9, 0, 0}));
  // A surrogate pair is written whole or not at all.
  const Bytes smile = {'a', 0xF0, 0x9F, 0x98, 0x80, 'b'};
  char16_t units[4] = {0, 0, 0, 0};
  EXPECT_EQ(LWConvertFromUTF8ToUnicode(smile.data(), smile.size(), units, 2), 4u);
  EXPECT_EQ(units[1], 0);
}

TEST(TextEncoding, RightToLeftWriterUsesVariantBytesAtOddLevels) {
  const Units text(u"\u05D0(1)\u0416 \0", 7);
  const uint8_t rtl[] = {1, 1, 2, 1, 1, 1, 1};
  uint8_t out[16];
  uint32_t n = LWConvertFromUnicodeToMacHebrew(3, text.data(), rtl, text.size(), out, sizeof out);
  // Letters keep their byte, digits at an even level their ASCII byte, the unmappable Zhe becomes '*', NUL is left out.
  EXPECT_EQ(Bytes(out, out + n), (Bytes{0xE0, 0xA9, '1', 0xA8, '*', 0xA0}));
  n = LWConvertFromUnicodeToMacHebrew(3, text.data(), nullptr, text.size(), out, sizeof out);
  EXPECT_EQ(Bytes(out, out + n), (Bytes{0xE0, '(', '1', ')', '*', ' '}));

  EXPECT_EQ(RTLSpacialLookup(0x20AA, LWMacHebrewRTLRows)->byte, 0xA6);
  EXPECT_EQ(RTLSpacialLookup(0x05D0, LWMacHebrewRTLRows)->codePoint, 0);
  EXPECT_EQ(RTLSpacialLookup(0x274A, LWMacArabicRTLRows)->byte, 0xC0);
}

TEST(TextEncoding, VisualOrderRepairs) {
  struct Case {
    Bytes in, out;
  };
  const Case hebrew[] = {
      {{0xA5, '1', '2', '.', '5', ' '}, {'1', '2', '.', '5', 0xA5, ' '}},
      {{0xA5, '1', '.', ' '}, {'1', 0xA5, '.', ' '}},
      {{0xA5, ' ', '1'}, {0xA5, ' ', '1'}},
      {{0xB1, 0xB2, 0xAD, 0xB3, 0xB4, 0xA5, '7'}, {0xB4, 0xB3, 0xAD, 0xB2, 0xB1, '7', 0xA5}},
      {{0xB1, 0xAE, 0xAE, 0xB2}, {0xB1, 0xAE, 0xAE, 0xB2}},
      {{0xB5}, {0xB5}},
      {{}, {}},
  };
  for (const Case& k : hebrew) {
    Bytes b = k.in;
    EXPECT_EQ(LWFixMacHebrewForTavren(b.data(), b.size()), k.in.size());
    EXPECT_EQ(b, k.out);
  }
  Bytes arabic = {0xA5, 0xB1, 0xB2};
  LWFixMacArabicForTavren(arabic.data(), arabic.size());
  EXPECT_EQ(arabic, (Bytes{0xA5, 0xB2, 0xB1}));

  const Case lineEnds[] = {
      {{'\n', '\n', '\r', '\r', '\n'}, {'\r', '\r', '\r', '\r'}},
      {{'\r', '\n', '\r', '\n'}, {'\r', '\r'}},
      {{'\n'}, {'\r'}},
  };
  for (const Case& k : lineEnds) {
    Bytes b = k.in;
    b.resize(LWFix8BitLineEndsForTavren(b.data(), b.size()));
    EXPECT_EQ(b, k.out);
  }
  EXPECT_TRUE(IsDigitSeperator(0xAD, LWMacRTLNumberSeparators));
  EXPECT_FALSE(IsDigitSeperator(0x20, LWMacRTLNumberSeparators));
}

TEST(TextEncoding, EastAsianEncodingsThroughThePlatformConverter) {
  struct Case {
    int32_t encoding;
    Units text;
  };
  const Case cases[] = {
      {LWEncodingShiftJIS, u"日本語のテキスト abc"}, {LWEncodingWindows932, u"日本語"}, {LWEncodingEUCJP, u"日本語"},
      {LWEncodingMacJapanese, u"かな"},           {LWEncodingWindows950, u"中文字"}, {LWEncodingMacTraditionalChinese, u"中文"},
      {LWEncodingWindows936, u"中文"},            {LWEncodingGB18030, u"中文\U0001F600"}, {LWEncodingMacSimplifiedChinese, u"中文"},
      {LWEncodingEUCKR, u"한국어"},               {LWEncodingWindows949, u"한국어"}, {LWEncodingISO2022KR, u"한국어 text"},
      {LWEncodingMacKorean, u"한국"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "encoding " << k.encoding);
    Bytes bytes = encode(k.encoding, 0, k.text);
    EXPECT_FALSE(bytes.empty());
    EXPECT_EQ(decode(k.encoding, bytes), k.text);
  }
  // Characters the encoding lacks and ill-formed bytes are replaced, and the conversion goes on.
  EXPECT_EQ(decode(LWEncodingShiftJIS, encode(LWEncodingShiftJIS, 0, u"a\u05D0b")).substr(0, 1), u"a");
  EXPECT_EQ(decode(LWEncodingShiftJIS, encode(LWEncodingShiftJIS, 0, u"a\u05D0b")).back(), u'b');
  EXPECT_EQ(decode(LWEncodingEUCJP, {'a', 0xFF, 'b'}), u"a\uFFFDb");
  EXPECT_EQ(decode(LWEncodingEUCJP, {'a', 0xA4}), u"a\uFFFD");
}

// Runs a perl program over one input line per case (hex) and answers its output lines (hex); empty when perl fails.
std::vector<std::string> perlLines(const std::string& program, const std::vector<std::string>& inputs) {
  tavren_test::TempDir dir;
  {
    std::ofstream in(dir / "in.txt");
    for (const std::string& line : inputs) in << line << '\n';
  }
  tavren_test::writeFile(dir / "run.pl", program);
  std::string command = "perl '" + (dir / "run.pl").string() + "' < '" + (dir / "in.txt").string() + "'";
  std::vector<std::string> lines;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return lines;
  std::string line;
  int c;
  while ((c = fgetc(pipe.get())) != EOF) {
    if (c == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  return lines;
}

std::string hex(const Bytes& bytes) {
  std::string s;
  char b[3];
  for (uint8_t byte : bytes) {
    std::snprintf(b, sizeof b, "%02x", byte);
    s += b;
  }
  return s;
}

std::string hexUnits(const Units& units) {
  std::string s;
  char b[6];
  for (char16_t u : units) {
    std::snprintf(b, sizeof b, "%04x", unsigned(u));
    s += b;
  }
  return s;
}

TEST(TextEncoding, MacEastAsianEncodingsAgreeWithPerlEncode) {
  const std::pair<int32_t, const char*> encodings[] = {{LWEncodingMacJapanese, "MacJapanese"},
                                                       {LWEncodingMacTraditionalChinese, "MacChineseTrad"},
                                                       {LWEncodingMacSimplifiedChinese, "MacChineseSimp"},
                                                       {LWEncodingMacKorean, "MacKorean"}};
  // Every byte and byte pair, and random strings, each followed by a newline so that perl, which drops a lead byte
  // at the very end, sees a whole input.
  std::vector<Bytes> byteCases;
  for (int a = 0; a < 256; ++a) {
    byteCases.push_back({static_cast<uint8_t>(a), '\n'});
    for (int b = 0; b < 256; ++b) byteCases.push_back({static_cast<uint8_t>(a), static_cast<uint8_t>(b), '\n'});
  }
  std::mt19937 random(11);
  for (int k = 0; k < 1000; ++k) {
    Bytes bytes(1 + random() % 12);
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(random() % 4 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
    bytes.push_back('\n');
    byteCases.push_back(bytes);
  }
  std::vector<std::string> byteLines;
  for (const Bytes& b : byteCases) byteLines.push_back(hex(b));
  // Every BMP character on its own, and a surrogate pair.
  std::vector<Units> textCases;
  for (uint32_t c = 0; c <= 0xFFFF; ++c)
    if (c < 0xD800 || c > 0xDFFF) textCases.push_back(Units(1, static_cast<char16_t>(c)));
  std::vector<std::string> textLines;
  for (const Units& u : textCases) textLines.push_back(hexUnits(u));
  textCases.push_back(u"a\U0001F600b");
  textLines.push_back("0061d83dde000062");

  for (const auto& [encoding, name] : encodings) {
    SCOPED_TRACE(name);
    // Decoding leaves out the transcoding hints (U+F860 to U+F87F) of the published tables.
    const std::string decodeProgram = std::string("use Encode; while (<STDIN>) { chomp; my $t = decode('") + name +
                                      "', pack('H*', $_), Encode::FB_DEFAULT); $t =~ s/[\\x{F860}-\\x{F87F}]//g; "
                                      "print join('', map { sprintf('%04x', ord) } split //, $t), \"\\n\" }";
    std::vector<std::string> expected = perlLines(decodeProgram, byteLines);
    ASSERT_EQ(expected.size(), byteCases.size()) << "perl Encode must be installed";
    int mismatches = 0;
    for (size_t i = 0; i < byteCases.size(); ++i) {
      if (hexUnits(decode(encoding, byteCases[i])) == expected[i]) continue;
      if (++mismatches <= 10) ADD_FAILURE() << "decoding " << byteLines[i] << ": " << hexUnits(decode(encoding, byteCases[i])) << " perl " << expected[i];
    }
    EXPECT_EQ(mismatches, 0);

    const std::string encodeProgram = std::string("use Encode; while (<STDIN>) { chomp; my $s = decode('UTF-16BE', pack('H*', $_)); "
                                      "print unpack('H*', encode('") + name + "', $s, Encode::FB_DEFAULT)), \"\\n\" }";
    expected = perlLines(encodeProgram, textLines);
    ASSERT_EQ(expected.size(), textCases.size()) << "perl Encode must be installed";
    mismatches = 0;
    for (size_t i = 0; i < textCases.size(); ++i) {
      if (hex(encode(encoding, LWNoMappingQuestionMark, textCases[i])) == expected[i]) continue;
      if (++mismatches <= 10) ADD_FAILURE() << "encoding " << textLines[i] << ": " << hex(encode(encoding, 2, textCases[i])) << " perl " << expected[i];
    }
    EXPECT_EQ(mismatches, 0);
  }
  // A lead byte at the very end is replaced.
  EXPECT_EQ(decode(LWEncodingMacJapanese, {'a', 0x81}), u"a\uFFFD");
  EXPECT_EQ(decode(LWEncodingMacJapanese, {0x82, 0xA0, 0x80, 0xFD}), u"\u3042\\\u00A9");
}

TEST(TextEncoding, ISO2022KRShiftsInBeforeTheReplacement) {
  // Hangul is written shifted out; the replacement of an unmappable character must be plain ASCII.
  for (const Units& text : {Units(u"\uD55C\u05D0\uAC00"), Units(u"\uD55C\u05D0\u05D1a"), Units(u"\u05D0\uD55C")}) {
    Bytes bytes = encode(LWEncodingISO2022KR, LWNoMappingQuestionMark, text);
    Units expected = text;
    for (char16_t& u : expected)
      if (u >= 0x0590 && u <= 0x05FF) u = u'?';
    EXPECT_EQ(decode(LWEncodingISO2022KR, bytes), expected);
    // Every '?' stands outside a shift-out stretch.
    bool shifted = false;
    for (uint8_t b : bytes) {
      if (b == 0x0E) shifted = true;
      if (b == 0x0F) shifted = false;
      if (b == '?') {
        EXPECT_FALSE(shifted);
      }
    }
    checkCapacities<uint8_t>("ISO-2022-KR", [&](uint8_t* d, uint32_t c) {
      return LWConvertFromUnicodeTo8Bit(LWEncodingISO2022KR, LWNoMappingQuestionMark, text.data(), text.size(), d, c);
    });
  }
}

TEST(TextEncoding, EncodingNumbersCodePagesAndCharsets) {
  const std::pair<int32_t, int32_t> codePages[] = {{1250, 15}, {1251, 12}, {1252, 3}, {1253, 9}, {1254, 25},
                                                   {1255, 6},  {1256, 18}, {1257, 27}, {5200, 1}, {10000, 1},
                                                   {10001, 33}, {10004, 16}, {10005, 4}, {10006, 7}, {437, 21}};
  for (auto [page, encoding] : codePages) EXPECT_EQ(LWConvertANSICodepageToEncodingValue(page), encoding) << page;
  for (auto [page, encoding] : codePages) {
    if (page >= 1250 && page <= 1257) {
      EXPECT_EQ(LWConvertEncodingValueToANSICodepage(encoding), page);
    }
  }
  EXPECT_EQ(LWConvertEncodingValueToANSICodepage(4), 10000);

  const std::pair<int32_t, int32_t> charsets[] = {{0, 3},    {2, 22},   {77, 1},   {78, 33},  {79, 37},  {80, 42},
                                                  {81, 16},  {82, 4},   {83, 7},   {84, 10},  {102, 39}, {106, 13},
                                                  {128, 35}, {161, 9},  {162, 25}, {177, 6},  {181, 6},  {178, 18},
                                                  {180, 18}, {186, 27}, {204, 12}, {238, 15}};
  for (auto [charset, encoding] : charsets) EXPECT_EQ(LWConvertCharsetToEncodingValue(charset, -1), encoding) << charset;
  EXPECT_EQ(LWConvertEncodingValueToCharset(3), 0);
  EXPECT_EQ(LWConvertEncodingValueToCharset(1), 77);
  EXPECT_EQ(LWConvertEncodingValueToCharset(4), 1);

  uint8_t byte = 0;
  EXPECT_TRUE(ConvertUnambiguouslyTo8Bit(u'\u00E9', &byte, 1));
  EXPECT_EQ(byte, 0x8E);
  EXPECT_FALSE(ConvertUnambiguouslyTo8Bit(u'\u03A9', &byte, 1));
  EXPECT_FALSE(ConvertUnambiguouslyTo8Bit(u'\u2022', &byte, 1));
  EXPECT_TRUE(ConvertUnambiguouslyTo8Bit(u'\u2022', &byte, 3));
  EXPECT_FALSE(ConvertUnambiguouslyTo8Bit(u'\r', &byte, 3));  // CR LF is two bytes
  EXPECT_FALSE(ConvertUnambiguouslyTo8Bit(u'\u05D0', &byte, 1));

  EXPECT_EQ(LWConvertToSymbolEncoding('A'), 0xF041u);
  EXPECT_EQ(LWConvertToSymbolEncoding(0xF0A5), 0xF0A5u);
  EXPECT_EQ(LWConvertToSymbolEncoding(0x2022), 0xF0A5u);
  EXPECT_EQ(LWConvertToSymbolEncoding(0x05D0), 0x05D0u);
  EXPECT_EQ(LWConvertToSymbolEncoding(0x1F600), 0x1F600u);
}

}  // namespace
