// Plain text: the buffer's file encodings against iconv and Perl's Encode, reading files back, and the exporter's
// text for objects, lists, notes, tables and the system's internal characters.
#include <gtest/gtest.h>

#include <string>

#include "foundation/encoding/LWTextEncodingConverters.h"
#include "interchange/InterchangeTestSupport.h"
#include "interchange/plaintext/LWPlainTextBuffer.h"
#include "interchange/plaintext/LWPlainTextExporter.h"
#include "layout/layout/LWAutotitleMap.h"

using namespace interchange_test;

namespace {

std::string utf8(const std::u16string& s) { return pf::String(std::u16string_view(s)).utf8(); }

std::string bytesOf(const pf::Data& data) { return std::string(reinterpret_cast<const char*>(data.bytes()), data.length()); }

// What an outside decoder makes of the bytes, as UTF-8.
std::string decodeWith(const std::string& command, const std::string& bytes) {
  tavren_test::TempDir dir;
  tavren_test::writeFile(dir / "in", bytes);
  int status = -1;
  std::string out = tavren_test::commandOutput(command + " < " + tavren_test::shellQuoted(dir / "in"), &status);
  EXPECT_EQ(status, 0) << command;
  return out;
}

std::string perlDecode(const char* encoding, const std::string& bytes) {
  return decodeWith(std::string("perl -MEncode -e 'binmode STDIN; binmode STDOUT; local $/; print encode(\"UTF-8\", "
                                "decode(\"") + encoding + "\", <STDIN>))'", bytes);
}

std::string iconvDecode(const char* encoding, const std::string& bytes) {
  return decodeWith(std::string("iconv -f ") + encoding + " -t UTF-8", bytes);
}

}  // namespace

TEST(LWPlainTextBuffer, EachEncodingDecodesToTheSameTextOutside) {
  struct Row {
    int32_t encoding;
    const char* oracle;  // iconv name, or Perl Encode name when perl is set
    bool perl;
    std::u16string text;
    bool rtl;
  };
  const std::u16string latin = u"Plain caf\u00E9 text, line one\rline two";
  const std::u16string hebrew = u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";
  const std::u16string arabic = u"\u0645\u0631\u062D\u0628\u0627 \u0628\u0627\u0644\u0639\u0627\u0644\u0645";
  const Row rows[] = {
      {LWEncodingUTF8, "UTF-8", false, latin + u" " + hebrew, false},
      {LWEncodingUTF16, "UTF-16", false, latin + u" " + arabic, false},
      {LWEncodingMacRoman, "MACINTOSH", false, latin, false},
      {LWEncodingWindows1252, "CP1252", false, latin, false},
      {LWEncodingWindows1255, "CP1255", false, hebrew + u"\r" + hebrew, true},
      {LWEncodingWindows1256, "CP1256", false, arabic + u"\r" + arabic, true},
      // The Mac right-to-left encodings write the spaces of right-to-left text as their right-to-left bytes, which
      // Perl's tables read as plain spaces.
      {LWEncodingMacHebrew, "MacHebrew", true, hebrew, true},
      {LWEncodingMacArabic, "MacArabic", true, arabic, true},
  };
  for (const Row& row : rows) {
    auto buffer = pf::make<LWPlainTextBuffer>();
    buffer->addString(pf::String(std::u16string_view(row.text)), row.rtl);
    const std::string bytes = bytesOf(*buffer->getDataForEncoding(row.encoding, 2));
    std::u16string expected = row.text;
    const bool windows = row.encoding == LWEncodingWindows1252 || row.encoding == LWEncodingWindows1255 ||
                         row.encoding == LWEncodingWindows1256;
    std::string want = utf8(expected);
    if (windows) {
      std::string crlf;
      for (char c : want) crlf += c == '\r' ? std::string("\r\n") : std::string(1, c);
      want = crlf;
    }
    const std::string got = row.perl ? perlDecode(row.oracle, bytes) : iconvDecode(row.oracle, bytes);
    EXPECT_EQ(got, want) << row.oracle;
    // And our own reader gives the text back (line ends as carriage returns).
    EXPECT_EQ(LWPlainTextBuffer::stringWithFileData(pf::Data(bytes.data(), bytes.size()), row.encoding).utf8(),
              utf8(expected))
        << row.oracle;
  }
}

// Arabic digits of a Mac Arabic or Hebrew file written in logical order (by ours, by Perl's Encode) read back as
// written; those of a file that stores numbers backwards, as older writers did, are turned round.
TEST(LWPlainTextBuffer, MacRightToLeftNumbersAreTurnedOnlyWhenTheFileStoresThemBackwards) {
  const std::u16string text = u"\u0631\u0642\u0645 \u0661\u0662\u0663 \u0648 \u0664,\u0665\u0666\u0667";
  auto buffer = pf::make<LWPlainTextBuffer>();
  buffer->addString(pf::String(std::u16string_view(text)), true);
  const std::string ours = bytesOf(*buffer->getDataForEncoding(LWEncodingMacArabic, 2));
  const std::string perl = decodeWith("perl -MEncode -e 'binmode STDIN; binmode STDOUT; local $/; print "
                                      "encode(\"MacArabic\", decode(\"UTF-8\", <STDIN>))'",
                                      utf8(text));
  for (const std::string& bytes : {ours, perl})
    EXPECT_EQ(LWPlainTextBuffer::stringWithFileData(pf::Data(bytes.data(), bytes.size()), LWEncodingMacArabic).utf8(),
              utf8(text));
  // "123" and "4,567" stored backwards: the thousands group comes first.
  const std::string backwards = "\xB3\xB2\xB1 \xB7\xB6\xB5,\xB4";
  EXPECT_EQ(LWPlainTextBuffer::stringWithFileData(pf::Data(backwards.data(), backwards.size()), LWEncodingMacArabic)
                .utf8(),
            utf8(u"\u0661\u0662\u0663 \u0664,\u0665\u0666\u0667"));
  EXPECT_FALSE(LWPlainTextBuffer::macNumbersLookVisual(reinterpret_cast<const uint8_t*>("\xB1\xB2\xB3"), 3, false));
  // A Hebrew percent sign before its number.
  EXPECT_TRUE(LWPlainTextBuffer::macNumbersLookVisual(reinterpret_cast<const uint8_t*>("\xA5\xB5\xB0"), 3, true));
}

TEST(LWPlainTextBuffer, MarksDirectionsAndLineEnds) {
  // An empty buffer in UTF-16 is the byte-order mark alone, in the processor's order.
  auto empty = pf::make<LWPlainTextBuffer>();
  EXPECT_EQ(bytesOf(*empty->getDataForEncoding(LWEncodingUTF16, 2)), std::string("\xFF\xFE", 2));

  // A bracket inside right-to-left text takes its right-to-left byte in Mac Hebrew, the plain one in left-to-right
  // text.
  auto rtl = pf::make<LWPlainTextBuffer>();
  rtl->addString(u"\u05D0(\u05D1", true);
  auto ltr = pf::make<LWPlainTextBuffer>();
  ltr->addString(u"a(b", false);
  const std::string rtlBytes = bytesOf(*rtl->getDataForEncoding(LWEncodingMacHebrew, 2));
  const std::string ltrBytes = bytesOf(*ltr->getDataForEncoding(LWEncodingMacHebrew, 2));
  ASSERT_EQ(rtlBytes.size(), 3u);
  EXPECT_EQ(static_cast<uint8_t>(rtlBytes[1]), RTLSpacialLookup(u'(', LWMacHebrewRTLRows)->byte);
  EXPECT_EQ(ltrBytes, "a(b");

  struct ReadRow {
    std::string bytes;
    int32_t encoding;
    std::u16string text;
  };
  const ReadRow reads[] = {
      {std::string("\xFE\xFF\x00" "A\x05\xD0", 6), LWEncodingMacRoman, u"A\u05D0"},  // big-endian mark wins
      {std::string("\xFF\xFE" "B\x00", 4), LWEncodingWindows1252, u"B"},
      {std::string("\xFF\xFE", 2), LWEncodingMacRoman, u"\u02C7\u02DB"},               // two bytes are never a mark
      {"one\r\ntwo\nthree", LWEncodingMacRoman, u"one\rtwo\rthree"},
      {"caf\xC3\xA9", LWEncodingUTF8, u"caf\u00E9"},
      // A file that is not all UTF-8 read as UTF-8 keeps what follows each bad sequence (a Windows-1255 file, a
      // stray byte, a sequence cut short by the next character, one cut short by the file's end).
      {"\xF9\xEC\xE5\xED x\n", LWEncodingUTF8, u"\uFFFD\uFFFD\uFFFD\uFFFD x\r"},
      {"bad \xFF\xFE\xC3 utf8", LWEncodingUTF8, u"bad \uFFFD\uFFFD\uFFFD utf8"},
      {"a\xE2\x82" "b\xF0\x9F\x98\x80", LWEncodingUTF8, u"a\uFFFDb\U0001F600"},
      {"end\xE2\x82", LWEncodingUTF8, u"end\uFFFD"},
  };
  for (const ReadRow& r : reads)
    EXPECT_EQ(LWPlainTextBuffer::stringWithFileData(pf::Data(r.bytes.data(), r.bytes.size()), r.encoding).utf8(),
              utf8(r.text));
}

TEST(LWPlainTextExporter, WritesObjectsListsNotesAndTables) {
  DocumentFixture f;
  auto model = f.model();
  auto exporter = pf::make<LWPlainTextExporter>(model->text(), model->autotitleSetup(),
                                                LWAutotitleMap::kNoDisplayMode, nullptr, model->noteStreamContainer(),
                                                true, true);
  const pf::String text = exporter->producePlainTextBuffer(nullptr, nullptr, true)->getString();
  const std::string s = text.utf8();
  // No character the system uses internally reaches the text.
  for (char16_t c : text.view()) EXPECT_FALSE(LWPlainTextExporter::isInternalCharacter(c)) << std::hex << int(c);
  EXPECT_NE(s.find("Introduction"), std::string::npos);
  EXPECT_NE(s.find("Plain words with caf\xC3\xA9"), std::string::npos) << s;
  // The note's marker in the text, its text at the end; the direction-break space is a space.
  EXPECT_NE(s.find(utf8(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD*1* \u05E1\u05E3\r")), std::string::npos) << s;
  EXPECT_NE(s.find("\r*1*The note text\r"), std::string::npos) << s;
  // The list paragraph starts with a tab and its symbol; the hyperlink's address follows its text.
  EXPECT_NE(s.find("\tA listed point"), std::string::npos) << s;
  EXPECT_NE(s.find("Visit our site(https://example.org/x) today."), std::string::npos) << s;
  // The table is one line of tab-separated cells; the section break ends a line.
  EXPECT_NE(s.find("first cell\tsecond cell\r"), std::string::npos) << s;
  EXPECT_NE(s.find("Before the break\rAfter the section"), std::string::npos) << s;

  // Without the note container the markers go too.
  const pf::String plain = LWPlainTextExporter::convertTavrenStringToPlainString(
      model->text(), nullptr, model->autotitleSetup(), LWAutotitleMap::kNoDisplayMode, nullptr, nullptr);
  EXPECT_EQ(plain.utf8().find("*1*"), std::string::npos);
  EXPECT_NE(plain.utf8().find("Visit our site today."), std::string::npos) << plain.utf8();
}

TEST(LWPlainTextExporter, ConverterWritesEachEncoding) {
  DocumentFixture f;
  tavren_test::TempDir dir;
  f.save(dir / "doc.tavren");
  ASSERT_EQ(convert(tavren_test::shellQuoted(dir / "doc.tavren") + " " + tavren_test::shellQuoted(dir / "out.txt")), 0);
  const std::string utf8Text = tavren_test::readFile(dir / "out.txt");
  EXPECT_NE(utf8Text.find("Visit our site today."), std::string::npos);
  ASSERT_EQ(convert("--encoding 0 " + tavren_test::shellQuoted(dir / "doc.tavren") + " " +
                    tavren_test::shellQuoted(dir / "out16.txt")),
            0);
  EXPECT_EQ(iconvDecode("UTF-16", tavren_test::readFile(dir / "out16.txt")), utf8Text);
}
