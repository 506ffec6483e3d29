// The RTF reader: the tokenizer's events and errors, the builder's text and objects for small files, hostile
// input, round trips through the writer, and RTF written by other programs (LibreOffice, pandoc, AbiWord) read
// with the words, directions, notes and tables they hold.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "editing/attributes/LWSAList.h"
#include "interchange/InterchangeTestSupport.h"
#include "interchange/LWDocumentImport.h"
#include "interchange/rtf/LWRTFControlWords.h"
#include "interchange/rtf/LWForeignRichText.h"
#include "interchange/rtf/LWRTFExporter.h"
#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/values/LWNoteSymbolType.h"
#include "model/values/LWSupersubType.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabGroup.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "interchange/rtf/LWRTFIDocumentBuilder.h"
#include "interchange/rtf/LWRTFParser.h"
#include "model/references/LWReference.h"
#include "model/styles/LWPageStyle.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWLineType.h"
#include "model/values/LWParagraphAlignment.h"
#include "foundation/geometry/LWNSColorAdditions.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/values/LWFillType.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/Exception.h"

using namespace interchange_test;
using tavren_test::shellQuoted;

namespace {

// Every tokenizer event as text: {, }, \word=param, 'text', bin[bytes].
struct Recorder final : LWRTFParserOutput {
  std::string events;
  void add(std::string_view open, std::string_view body = {}, std::string_view close = {}) {
    if (!events.empty()) events.append(" ");
    events.append(open).append(body).append(close);
  }
  void pushRTFCharacters(const uint8_t* b, uint32_t n) override {
    add("'", std::string_view(reinterpret_cast<const char*>(b), n), "'");
  }
  void pushGroup() override { add("{"); }
  void popGroup() override { add("}"); }
  void keywordDispatch(const char* w, int32_t p, bool used) override {
    std::string word = w;
    if (used) word.append("=").append(std::to_string(p));
    add("\\", word);
  }
  void finishedParsing() override { add("end"); }
  void setBinaryBuffer(const uint8_t* b, uint32_t n) override {
    add("bin[", std::string_view(reinterpret_cast<const char*>(b), n), "]");
  }
};

std::string tokens(const std::string& rtf) {
  Recorder r;
  try {
    LWRTFParser(rtf, &r, nullptr).parseRTF();
  } catch (const pf::Exception& e) {
    return "error: " + e.reason().utf8();
  }
  return r.events;
}

// The text read from RTF, object and break characters shown as names.
std::string visible(const pf::AttributedString& t) {
  std::string out;
  const pf::String s = t.string();
  for (uint32_t i = 0; i < s.length(); ++i) {
    switch (s[i]) {
      case 0x0003: out += "$"; break;
      case 0x000D: out += "|"; break;
      case 0xF600: out += "[note]"; break;
      case 0xF400: out += "[table]"; break;
      case 0xFFFC: out += "[image]"; break;
      case 0xF6FB: out += "[bookmark]"; break;
      case 0xF6FA: out += "[ref]"; break;
      case 0xF800: out += "[page]"; break;
      case 0xF6FF: out += "[pages]"; break;
      case 0xF501: out += "[range]"; break;
      case 0xF502: out += "[section]"; break;
      case 0xF702:
        if (out.size() < 6 || out.compare(out.size() - 6, 6, "[link]") != 0) out += "[link]";
        break;
      default: out += pf::String::withCharacter(s[i]).utf8();
    }
  }
  return out;
}

struct Read {
  pf::Ref<LWRTFIDocumentBuilder> builder;
  std::string error;
  std::string text() const { return builder ? visible(*builder->text()) : "error: " + error; }
  pf::Ref<pf::Dictionary> at(uint32_t i) const { return builder->text()->attributesAtIndex(i); }
};

Read read(const std::string& rtf) {
  static bool started = (LWTavrenLayoutStartup(), true);
  (void)started;
  Read r;
  auto set = LWStyleSet::styleSetWithName("Read");
  auto builder = pf::make<LWRTFIDocumentBuilder>(set.get());
  try {
    LWRTFParser(rtf, builder.get(), nullptr).parseRTF();
    r.builder = builder;
  } catch (const pf::Exception& e) {
    r.error = e.reason().utf8();
  }
  return r;
}

std::string hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += digits[c >> 4], out += digits[c & 15];
  return out;
}

std::string words(const std::string& text) {
  std::string out, word;
  auto flush = [&] {
    if (!word.empty()) out += (out.empty() ? "" : " ") + word;
    word.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') flush();
    else word += c;
  }
  flush();
  return out;
}

}  // namespace

TEST(LWRTFParser, EventsAndErrors) {
  const struct {
    std::string rtf, events;
  } cases[] = {
      {"{\\rtf1 a\\'e9b}", "{ \\rtf=1 'a\xE9" "b' } end"},
      {"\\u-3913?", "\\u=-3913 '?' end"},
      {"\\par x", "\\par 'x' end"},
      {"\\par\nx", "\\par 'x' end"},
      {"a\\\nb", "'a' \\\n 'b' end"},
      {"{\\bin3 {}\\x}", "{ bin[{}\\] 'x' } end"},
      {"a\r\nb", "'ab' end"},
      {"\\b-x", "\\b 'x' end"},
      {"\\fs99999999999999 x", "\\fs=2147483647 'x' end"},
      {"\\'4", "error: unexpected end of file"},
      {"\\'4g", "error: invalid hex"},
      {"}}", "error: nestingLevel underflow"},
      {"{{}", "error: unmached brace"},
      {"{\\bin99999999 abc}", "error: unexpected end of file"},
      {std::string("\\").append(64, 'a').append(" x"), "error: control word too long"},
      {std::string(5000, '{'), "error: groups nested too deeply"},
      {std::string("\\fs").append(64, '1'), "error: number too long"},
  };
  for (const auto& c : cases) EXPECT_EQ(tokens(c.rtf), c.events) << c.rtf;
}

TEST(LWRTFControlWords, SortedLookupFindsEveryRow) {
  uint32_t count = 0;
  const LWRTFControlWord* rows = LWRTFControlWordRows(&count);
  EXPECT_GE(count, 238u);
  for (uint32_t i = 0; i < count; ++i) EXPECT_EQ(LWRTFLookupControlWord(rows[i].word), &rows[i]) << rows[i].word;
  EXPECT_EQ(LWRTFLookupControlWord("tavrenrtf"), nullptr);
  EXPECT_EQ(LWRTFLookupControlWord("zzz"), nullptr);
  EXPECT_EQ(LWRTFLookupControlWord(""), nullptr);
}

TEST(LWRTFIDocumentBuilder, TextAndObjects) {
  const std::string png = hex(DocumentFixture::png());
  const struct {
    std::string rtf, text;
  } cases[] = {
      {"{\\rtf1 abc}", "abc$"},
      {"{abc}", "error: File is not a valid RTF file"},
      {"{\\rtf1 \\u1488?x}", "\xD7\x90x$"},
      {"{\\rtf1\\uc0 \\u1488?}", "\xD7\x90?$"},
      {"{\\rtf1 {\\*\\unknownword text}b}", "b$"},
      {"{\\rtf1 \\tavrenrtf1 a}", "a$"},
      {"{\\rtf1 \\'e9\\mac}", "\xC3\xA9$"},
      {"{\\rtf1\\mac \\'8e}", "\xC3\xA9$"},
      {"{\\rtf1\\ansi\\ansicpg1255 \\'e0}", "\xD7\x90$"},
      {"{\\rtf1 \\u-3913?}", "\xE2\x80\xA2$"},
      {"{\\rtf1{\\fonttbl{\\f0 A;}{\\f1\\ftech Symbol;}}\\f1 \\'b7}", "\xE2\x80\xA2$"},
      {"{\\rtf1 a\\par b\\line c\\tab d\\emdash}", "a|b\xE2\x80\xA8" "c\td\xE2\x80\x94$"},
      {"{\\rtf1 a{\\footnote {\\chftn} Note text.}b}", "a[note]b$"},
      {"{\\rtf1 a{\\*\\footnote x}b}", "a[note]b$"},
      {"{\\rtf1 a\\sect b}", "a[range]b$"},
      {"{\\rtf1 a\\sect\\sectd\\sbknone b}", "a[section]b$"},
      {"{\\rtf1 \\sbknone a}", "a$"},
      {"{\\rtf1 \\trowd\\cellx1440\\cellx2880 a\\cell b\\cell\\row c}", "[table]|c$"},
      // A table's last row ends its paragraph, also at the end of the text.
      {"{\\rtf1 \\trowd\\cellx1440 a\\cell\\row}", "[table]|$"},
      {"{\\rtf1 {\\field{\\*\\fldinst NUMPAGES}{\\fldrslt 12}}}", "[pages]$"},
      {"{\\rtf1 {\\field{\\*\\fldinst PAGE}{\\fldrslt 3}}}", "[page]$"},
      {"{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x.org/PAGE\"}{\\fldrslt site}}}", "[link]$"},
      {"{\\rtf1 {\\field{\\*\\fldinst PAGEREF bm1 \\\\h}{\\fldrslt 3}}}", "[ref]$"},
      {"{\\rtf1 {\\field{\\*\\fldinst TOC \\\\o}{\\fldrslt kept}}}", "kept$"},
      {"{\\rtf1 {\\field{\\*\\fldinst SYMBOL 183 \\\\f \"Symbol\" \\\\s 12}{\\fldrslt x}}}", "\xE2\x80\xA2$"},
      {"{\\rtf1 {\\*\\bkmkstart  }x}", "x$"},
      {"{\\rtf1 {\\*\\bkmkstart bm1}x{\\*\\bkmkend bm1}}", "[bookmark]x$"},
      {"{\\rtf1 {\\listtext 1.\\tab}item\\par}", "1.\titem|$"},
      {"{\\rtf1 {\\pict\\pngblip " + png + "}x}", "[image]x$"},
      {"{\\rtf1 {\\*\\shppict{\\pict\\pngblip " + png + "}}{\\nonshppict{\\pict\\wmetafile8 00}}x}", "[image]x$"},
      {"{\\rtf1 {\\pict\\pngblip 8g}}", "error: unexpected non-hex character"},
      {"{\\rtf1 {\\pict\\pngblip\\bin" + std::to_string(DocumentFixture::png().size()) + " " + DocumentFixture::png() +
           "}x}",
       "[image]x$"},
      {"{\\rtf1 {\\pict 0102}x}", "x$"},
      {"{\\rtf1 {\\header Head\\par}a}", "a$"},
      {"{\\rtf1 a}}", "error: nestingLevel underflow"},
      // Text after the outermost group is read on; a destination word there opens nothing.
      {"{\\rtf1 a}\\sv b{\\footnote c}", "ab[note]$"},
      {"{\\rtf1 a}\\footnote b", "ab$"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.rtf).text(), c.text) << c.rtf;
}

TEST(LWRTFIDocumentBuilder, CharacterAndParagraphWords) {
  Read r = read("{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\ftech\\fcharset0 Symbol;}}"
                "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs23 a\\fs21\\cf1 b\\cf5 c\\li720 d\\li0 e"
                "\\par\\pard\\rtlpar\\ql\\sl-480 f\\par\\pard\\sl120\\slmult1 g\\b h\\b0\\ul i\\ul0 j}");
  ASSERT_TRUE(r.builder) << r.error;
  const std::string t = r.text();
  ASSERT_EQ(t, "abcde|f|ghij$");
  auto size = [&](uint32_t i) { return r.at(i)->objectForKeyOfClass<pf::Number>(kCharacterMainSizeKey)->floatValue(); };
  EXPECT_FLOAT_EQ(size(0), 11.5f);  // half points are kept
  EXPECT_FLOAT_EQ(size(1), 10.5f);
  auto* red = r.at(1)->objectForKeyOfClass<LWXMLColor>(kCharacterColorKey);
  ASSERT_TRUE(red);
  EXPECT_EQ(r.at(2)->objectForKey(kCharacterColorKey), red);  // an unknown colour changes nothing
  auto start = [&](uint32_t i) { return r.at(i)->objectForKeyOfClass<LWParagraphMargins>(kPOK_Margins)->start(); };
  EXPECT_FLOAT_EQ(start(3), 36);
  EXPECT_FLOAT_EQ(start(4), 0);  // \li0 inside the paragraph resets it
  // A left-aligned right-to-left paragraph aligns at its end; \sl-480 is 24 points exactly.
  EXPECT_EQ(r.at(6)->objectForKeyOfClass<LWParagraphAlignment>(kPOK_Alignment)->value(), 2);
  auto* fixed = r.at(6)->objectForKeyOfClass<LWLineSpacing>(kPOK_LineSpacing);
  EXPECT_EQ(fixed->method(), LWLineSpacing::kFixed);
  EXPECT_FLOAT_EQ(fixed->number(), 24);
  EXPECT_FLOAT_EQ(r.at(8)->objectForKeyOfClass<LWLineSpacing>(kPOK_LineSpacing)->number(), 0.5f);
  auto* font = r.at(9)->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey);
  ASSERT_TRUE(font);
  EXPECT_NE(font->face().lowercase().utf8().find("bold"), std::string::npos) << font->face().utf8();
  EXPECT_EQ(r.at(10)->objectForKeyOfClass<LWLineType>(kCharacterLineTypeKey)->value(), 1);
  EXPECT_EQ(r.at(11)->objectForKeyOfClass<LWLineType>(kCharacterLineTypeKey)->value(), 0);

  // Default stops follow the last explicit one up to the column's end (432 points), not at it.
  Read tabs = read("{\\rtf1\\tx2000 a}");
  std::vector<float> positions;
  for (pf::Object* o : *tabs.at(0)->objectForKeyOfClass<LWTabGroup>(kPOK_Tabs)->array())
    positions.push_back(static_cast<LWTab*>(o)->position());
  EXPECT_EQ(positions, (std::vector<float>{100, 108, 144, 180, 216, 252, 288, 324, 360, 396}));
}

// Note numbering words and the first note's symbol formatting go to the note streams the reading makes; streams
// matched in the receiving document are left as the document has them.
TEST(LWRTFIDocumentBuilder, NoteNumberingAndSymbols) {
  const std::filesystem::path fixture = tavren_test::fixturesDir() / "interchange" / "notes.rtf";
  const std::string rtf = tavren_test::readFile(fixture);
  auto symbolType = [](const LWNoteStream* s) { return s->referenceSymbolAttributes()->symbolType()->value(); };
  auto streamsOf = [](const std::vector<pf::Ref<LWNoteStream>>& all, int32_t position) {
    std::vector<const LWNoteStream*> out;
    for (const auto& s : all)
      if (s->notePosition() == position) out.push_back(s.get());
    return out;
  };
  auto checkOwn = [&](const std::vector<pf::Ref<LWNoteStream>>& streams) {
    auto foot = streamsOf(streams, 0), end = streamsOf(streams, 2);
    ASSERT_EQ(foot.size(), 1u);
    ASSERT_EQ(end.size(), 1u);
    EXPECT_EQ(symbolType(foot[0]), 2);
    EXPECT_EQ(foot[0]->noteSymbolAttributes()->symbolType()->value(), 2);
    EXPECT_EQ(foot[0]->startingIndex(), 3);
    EXPECT_EQ(foot[0]->indexingType(), 1);
    // The first footnote's symbol was superscript: its stream's note symbols are.
    EXPECT_EQ(foot[0]->noteSymbolAttributes()->characterAttributes()->objectForKey(kCharacterSupersubKey),
              LWSupersubType::superscript());
    EXPECT_EQ(symbolType(end[0]), 5);
    EXPECT_EQ(end[0]->indexingType(), 2);
    EXPECT_EQ(end[0]->startingIndex(), 1);
  };
  Read r = read(rtf);
  ASSERT_TRUE(r.builder) << r.error;
  checkOwn(r.builder->noteStreams());

  // Endnotes default to small roman numerals; numbering words alone make no stream.
  Read endnote = read("{\\rtf1 a{\\footnote\\ftnalt x}}");
  ASSERT_EQ(endnote.builder->noteStreams().size(), 1u);
  EXPECT_EQ(symbolType(endnote.builder->noteStreams()[0].get()), 2);
  EXPECT_TRUE(read("{\\rtf1\\ftnnrlc\\ftnstart4\\aftnnauc a}").builder->noteStreams().empty());

  // Read into a document with a footnote stream: the notes use it, and it keeps its numbering.
  auto set = LWStyleSet::styleSetWithName("Document");
  auto own = LWNoteStream::streamWithName("Notes", *set);
  auto context = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{own}, LWFloat::floatWithNumber(100),
                                                 LWBool::no(), LWBool::yes(), nullptr, nullptr);
  auto builder = pf::make<LWRTFIDocumentBuilder>(set.get());
  builder->setNoteStreamContext(context.get(), true);
  LWRTFParser(rtf, builder.get(), nullptr).parseRTF();
  ASSERT_EQ(builder->noteStreams().size(), 1u);
  EXPECT_EQ(builder->noteStreams()[0], own);
  EXPECT_EQ(own->startingIndex(), 1);
  for (const pf::String* key : {&kNoteSymbolAttributesOverride, &kNoteReferenceSymbolAttributesOverride,
                                &kIndexingTypeOverride})
    EXPECT_EQ(own->attributes()->objectForKey(*key), nullptr) << key->utf8();

  // The converter's import gives the saved document the file's note streams.
  tavren_test::TempDir dir;
  ASSERT_EQ(convert(shellQuoted(fixture) + " " + shellQuoted(dir / "notes.tavren")), 0);
  auto document = pf::make<LWTavrenDocumentStorage>(nullptr);
  pf::Ref<pf::Error> error;
  ASSERT_TRUE(document->readFromPath(dir / "notes.tavren", LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
  checkOwn(document->textModel()->noteStreamContainer()->streams());
}

TEST(LWRTFIDocumentBuilder, PagesSectionsAndFields) {
  // The writer always states facing pages and writes the same header for left and right pages: one header.
  Read same = read("{\\rtf1\\facingp{\\headerr Head\\par}{\\headerl Head\\par}a}");
  ASSERT_TRUE(same.builder) << same.error;
  auto* page = same.at(0)->objectForKeyOfClass<LWPageStyle>(kPageStyleKey);
  ASSERT_TRUE(page);
  EXPECT_FALSE(page->differentOddAndEven()->boolValue());
  ASSERT_TRUE(page->oddAttributes()->headerText());
  EXPECT_EQ(page->oddAttributes()->headerText()->string(), pf::String(u"Head\u0003"));
  Read differ = read("{\\rtf1\\facingp{\\headerr Right\\par}{\\headerl Left\\par}a}");
  EXPECT_TRUE(differ.at(0)->objectForKeyOfClass<LWPageStyle>(kPageStyleKey)->differentOddAndEven()->boolValue());

  // Line numbers: the distance is in twips, as written.
  Read lines = read("{\\rtf1\\sectd\\linemod1\\linex720 a}");
  auto* numbering = lines.at(0)->objectForKeyOfClass<LWLineNumbering>(kLineNumberingKey);
  ASSERT_TRUE(numbering && numbering->attributes());
  EXPECT_FLOAT_EQ(numbering->attributes()->numberingDistanceFromLine()->floatValue(), 36);

  // Two rows with different edges share one grid of three columns.
  Read table = read("{\\rtf1\\trowd\\cellx1440\\cellx2880 a\\cell b\\cell\\row\\trowd\\cellx2160\\cellx2880 c\\cell "
                    "d\\cell\\row}");
  ASSERT_EQ(table.text(), "[table][table]|$");
  auto* first = table.at(0)->objectForKeyOfClass<LWTable>(kInlineTableKey);
  auto* second = table.at(1)->objectForKeyOfClass<LWTable>(kInlineTableKey);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->grid()->columns(), (std::vector<float>{72, 36, 36}));
  EXPECT_EQ(first->identification(), second->identification());
  EXPECT_EQ(first->cells()[1]->gridRect().size.width, 2);
  EXPECT_EQ(second->cells()[0]->gridRect().size.width, 2);

  // A hyperlink whose address holds "PAGE" stays a hyperlink.
  Read link = read("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"http://x.org/PAGE\"}{\\fldrslt site}}}");
  auto* hyperlink = link.at(0)->objectForKeyOfClass<LWHyperlink>(kHyperlinkKey);
  ASSERT_TRUE(hyperlink);
  EXPECT_EQ(hyperlink->urlString(), pf::String("http://x.org/PAGE"));
  Read ref = read("{\\rtf1 {\\field{\\*\\fldinst PAGEREF bm1 \\\\h}{\\fldrslt 3}}}");
  EXPECT_EQ(ref.at(0)->objectForKeyOfClass<LWReference>(kInlineReferenceKey)->xRefTargetID(), pf::String("bm1"));
}

// Hostile files end with an error or a partial document; none crashes, hangs or holds memory beyond the input's.
TEST(LWRTFIDocumentBuilder, HostileInputIsBounded) {
  const std::string cases[] = {
      "{\\rtf1" + std::string(4000, '{') + "x" + std::string(4000, '}') + "}",
      "{\\rtf1\\cols2147483647\\colsx-5\\fs2147483647\\sl-2147483648\\li-2147483648\\fi2147483647 x}",
      "{\\rtf1\\trowd" + [] { std::string s; for (int i = 0; i < 9000; ++i) s += "\\cellx" + std::to_string(i * 7); return s; }() + " a\\cell\\row}",
      "{\\rtf1 {\\pict\\pngblip\\bin2147483647 ab}}",
      "{\\rtf1 {\\pict\\jpegblip\\picscalex0\\piccropl-99999999 ffd8ff}}",
      "{\\rtf1{\\fonttbl{\\f-5 A;}{\\f2147483647 B;}}\\f-5\\f2147483647\\deff99 x}",
      "{\\rtf1 \\cell\\cell\\row\\row\\cellx1\\cell x",
      "{\\rtf1 {\\field{\\*\\fldinst SYMBOL 99999999999 \\\\f \"Symbol\"}}}",
      "{\\rtf1 {\\footnote{\\footnote{\\footnote x}}}\\sect\\sect\\sbknone\\sbknone}",
      // One long style named again and again, and styles based on each other in a ring.
      [] {
        std::string s = "{\\rtf1{\\stylesheet{\\s1";
        for (int i = 0; i < 255; ++i) s += "\\fs" + std::to_string(20 + i % 20);
        s += " Long;}{\\s2\\sbasedon3\\b B;}{\\s3\\sbasedon2\\i C;}}\\s2 x";
        for (int i = 0; i < 100000; ++i) s += "\\s1";
        return s + " y}";
      }(),
  };
  for (const std::string& rtf : cases) {
    Read r = read(rtf);
    if (r.builder) {
      EXPECT_LE(r.builder->text()->length(), rtf.size() + 2);
    }
  }
}

// The writer's RTF of a document read back: every object kind RTF carries comes back with its values.
TEST(LWRTFIDocumentBuilder, WriterRoundTrip) {
  DocumentFixture f;
  tavren_test::TempDir dir;
  f.save(dir / "doc.tavren");
  ASSERT_EQ(convert(shellQuoted(dir / "doc.tavren") + " " + shellQuoted(dir / "doc.rtf")), 0);
  ASSERT_EQ(convert(shellQuoted(dir / "doc.rtf") + " " + shellQuoted(dir / "back.tavren")), 0);
  ASSERT_EQ(convert(shellQuoted(dir / "back.tavren") + " " + shellQuoted(dir / "back.txt")), 0);
  ASSERT_EQ(convert(shellQuoted(dir / "doc.tavren") + " " + shellQuoted(dir / "doc.txt")), 0);
  EXPECT_EQ(words(tavren_test::readFile(dir / "back.txt")), words(tavren_test::readFile(dir / "doc.txt")));

  Read r = read(tavren_test::readFile(dir / "doc.rtf"));
  ASSERT_TRUE(r.builder) << r.error;
  const pf::AttributedString& text = *r.builder->text();
  const pf::String s = text.string();
  int notes = 0, tables = 0, images = 0, links = 0, rtl = 0;
  for (uint32_t i = 0; i < s.length(); ++i) {
    auto a = text.attributesAtIndex(i);
    if (auto* note = a->objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
      ++notes;
      EXPECT_EQ(note->text()->string(), pf::String(u"The note text\u0003"));
    }
    if (auto* table = a->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
      ++tables;
      ASSERT_EQ(table->cells().size(), 2u);
      EXPECT_EQ(table->cells()[0]->contents()->string(), pf::String(u"first cell\u0003"));
      EXPECT_EQ(table->grid()->columns(), (std::vector<float>{100, 50}));
      EXPECT_FLOAT_EQ(table->grid()->leadingSpace(), 10);
    }
    if (auto* image = a->objectForKeyOfClass<LWInlineImage>(kInlineElementObjectKey)) {
      ++images;
      EXPECT_FLOAT_EQ(image->frameSize().width, 16);
      EXPECT_FLOAT_EQ(image->frameSize().height, 12);
    }
    if (auto* link = a->objectForKeyOfClass<LWHyperlink>(kHyperlinkKey)) {
      if (!links++) {
        EXPECT_EQ(link->urlString(), pf::String("https://example.org/x"));
      }
    }
    if (s[i] == 0x05E9) rtl = a->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey)->value();
  }
  EXPECT_EQ(notes, 1);
  EXPECT_EQ(tables, 1);
  EXPECT_EQ(images, 1);
  EXPECT_GT(links, 0);
  EXPECT_EQ(rtl, 1);
  auto* page = text.attributesAtIndex(0)->objectForKeyOfClass<LWPageStyle>(kPageStyleKey);
  ASSERT_TRUE(page && page->oddAttributes()->headerText());
  EXPECT_EQ(words(page->oddAttributes()->headerText()->string().utf8()), "Running head\x03");
  EXPECT_FALSE(page->differentOddAndEven()->boolValue());
}

namespace {

// The words of a text, letters only (digits, marks and note symbols left out), so that readers that show a note
// number differently still agree.
std::vector<std::string> letterWords(const std::string& text) {
  std::vector<std::string> out;
  std::string word;
  for (size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBB) {  // byte-order mark
      i += 2;
      continue;
    }
    // General punctuation (U+2000-U+207F: spaces, line separators, dashes) separates words.
    const bool punctuation = c == 0xE2 && i + 2 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xFE) == 0x80;
    if (punctuation) i += 2;
    if (!punctuation && (std::isalpha(c) || c >= 0x80)) {
      word += static_cast<char>(c);
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

// RTF of the fixtures written by LibreOffice (from ODT, plain text and HTML), pandoc and AbiWord, with
// LibreOffice's plain text of each as the reference; made when missing or older than the fixtures.
std::filesystem::path rtfCorpus() {
  namespace fs = std::filesystem;
  const fs::path corpus = TAVREN_RTF_CORPUS_DIR;
  const fs::path fixtures = tavren_test::fixturesDir() / "interchange";
  const fs::path stamp = corpus / "stamp";
  std::error_code ec;
  // Tests that run at the same time wait for the one that makes the corpus.
  fs::create_directories(corpus.parent_path(), ec);
  const int lock = ::open((corpus.string() + ".lock").c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
  if (lock >= 0) ::flock(lock, LOCK_EX);
  struct Unlock {
    int fd;
    ~Unlock() {
      if (fd >= 0) ::close(fd);
    }
  } unlock{lock};
  bool fresh = fs::exists(stamp, ec);
  for (const char* name : {"mixed.md", "plain.txt", "rtl.html"})
    if (fresh && fs::last_write_time(fixtures / name, ec) > fs::last_write_time(stamp, ec)) fresh = false;
  if (fresh) return corpus;
  fs::remove_all(corpus, ec);
  for (const char* sub : {"src", "rtf", "ref", "lo"}) fs::create_directories(corpus / sub);
  for (const char* name : {"mixed.md", "plain.txt", "rtl.html"})
    fs::copy_file(fixtures / name, corpus / "src" / name, fs::copy_options::overwrite_existing);
  const std::string c = shellQuoted(corpus);
  const std::string profile = "-env:UserInstallation=file://" + (corpus / "profile").string();
  int status = -1;
  std::string out = tavren_test::commandOutput(
      "cd " + c + " && pandoc src/mixed.md -o src/mixed.odt && pandoc -s src/mixed.md -o rtf/pandoc.rtf && "
      "abiword --to=rtf -o rtf/abiword.rtf src/mixed.odt && soffice " + profile +
      " --headless --convert-to 'rtf:Rich Text Format' --outdir lo src/mixed.odt src/plain.txt src/rtl.html && "
      "for f in lo/*.rtf; do mv \"$f\" rtf/lo-$(basename \"$f\"); done && soffice " + profile +
      " --headless --convert-to 'txt:Text (encoded):UTF8' --outdir ref rtf/*.rtf",
      &status);
  if (status != 0) throw std::runtime_error("the RTF corpus could not be made: " + out);
  tavren_test::writeFile(stamp, "made\n");
  return corpus;
}

}  // namespace

TEST(LWRTFIDocumentBuilder, ReadsRTFOfOtherPrograms) {
  LWTavrenLayoutStartup();
  const std::filesystem::path corpus = rtfCorpus();
  const struct {
    const char* name;
    int notes, rows, rtlParagraphs;
    const char* outline;  // the OPML outline of the document's headings
  } files[] = {
      {"lo-mixed", 1, 3, 0, "<outline text='Introduction'/>"},
      {"lo-plain", 0, 0, 0, ""},
      {"lo-rtl", 0, 0, 2, ""},
      {"pandoc", 1, 3, 0, "<outline text='Introduction'/>"},
      {"abiword", 1, 3, 0, "<outline text='Introduction'/>"},
  };
  tavren_test::TempDir dir;
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::filesystem::path rtf = corpus / "rtf" / (std::string(f.name) + ".rtf");
    // The words, through the command a person uses.
    const std::filesystem::path txt = dir / (std::string(f.name) + ".txt");
    ASSERT_EQ(convert(shellQuoted(rtf) + " " + shellQuoted(txt)), 0);
    const std::vector<std::string> ours = letterWords(tavren_test::readFile(txt));
    const std::vector<std::string> reference =
        letterWords(tavren_test::readFile(corpus / "ref" / (std::string(f.name) + ".txt")));
    ASSERT_FALSE(reference.empty());
    size_t at = 0;
    for (const std::string& w : reference) {
      while (at < ours.size() && ours[at] != w) ++at;
      ASSERT_LT(at, ours.size()) << "lost \"" << w << "\"";
      ++at;
    }
    // The headings (an outline level, or a heading style) are the document's outline.
    const std::filesystem::path opml = dir / (std::string(f.name) + ".opml");
    ASSERT_EQ(convert(shellQuoted(rtf) + " " + shellQuoted(opml)), 0);
    const std::string outline = tavren_test::readFile(opml);
    const size_t open = outline.find("<body>"), close = outline.find("</body>");
    const std::string body = open == std::string::npos || close == std::string::npos ? "" : outline.substr(open + 6, close - open - 6);
    EXPECT_EQ(body, f.outline) << outline;
    // Notes, tables and paragraph directions, through the import the application calls.
    std::string message;
    pf::Ref<LWTavrenDocumentStorage> document = LWImportDocumentFromFile(rtf, LWImportOptions{}, &message);
    ASSERT_TRUE(document) << message;
    const pf::AttributedString& text = *document->textModel()->text();
    const pf::String s = text.string();
    int notes = 0, rtl = 0, rows = 0;
    std::set<uint32_t> tables;
    bool paragraphStart = true;
    for (uint32_t i = 0; i < s.length(); ++i) {
      auto a = text.attributesAtIndex(i);
      if (auto* note = a->objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
        ++notes;
        EXPECT_NE(note->text()->string().utf8().find("The note text."), std::string::npos);
      }
      if (auto* table = a->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
        tables.insert(table->identification());
        ++rows;
        EXPECT_EQ(table->cells().size(), 2u);
      }
      if (paragraphStart && s[i] != 0x0D)
        if (auto* d = a->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey))
          rtl += d->value() == 1;
      paragraphStart = s[i] == 0x0D;
    }
    EXPECT_EQ(notes, f.notes);
    EXPECT_EQ(rows, f.rows);
    EXPECT_EQ(tables.size(), f.rows ? 1u : 0u);
    EXPECT_EQ(rtl, f.rtlParagraphs);
  }
}

// After an import every run carries the character style of its font and size, kept in the document's style set;
// overrides the style already gives are gone.
TEST(LWDocumentImport, ImportedRunsGetCharacterStyles) {
  tavren_test::TempDir dir;
  ASSERT_EQ(convert(shellQuoted(tavren_test::fixturesDir() / "interchange" / "styles.rtf") + " " +
                    shellQuoted(dir / "styles.tavren")),
            0);
  auto document = pf::make<LWTavrenDocumentStorage>(nullptr);
  pf::Ref<pf::Error> error;
  ASSERT_TRUE(document->readFromPath(dir / "styles.tavren", LWTavrenDocumentStorage::kZipPackageDocumentType, &error));
  LWEditableTextModel* model = document->textModel();
  auto styleAt = [](const pf::AttributedString& text, const char16_t* word) {
    const uint32_t at = uint32_t(text.string().view().find(word));
    EXPECT_NE(at, uint32_t(std::u16string::npos)) << pf::String(word).utf8();
    auto attributes = text.attributesAtIndex(at);
    EXPECT_EQ(attributes->objectForKey(kCharacterMainSizeKey), nullptr) << "the size is the style's";
    return attributes->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey);
  };
  const pf::AttributedString& text = *model->text();
  LWCharacterStyle* body = styleAt(text, u"Body");
  LWCharacterStyle* large = styleAt(text, u"large");
  LWCharacterStyle* sans = styleAt(text, u"Sans");
  ASSERT_TRUE(body && large && sans);
  EXPECT_EQ(styleAt(text, u"again"), body);
  EXPECT_NE(large, body);
  EXPECT_NE(sans, body);
  auto size = [](LWCharacterStyle* style) {
    return LWAttributeNumericValue(style->attributeForKey(kCharacterMainSizeKey, 0), 0);
  };
  EXPECT_EQ(size(body), 12);
  EXPECT_EQ(size(large), 18);
  // The note's text too.
  const uint32_t noteAt = uint32_t(text.string().view().find(char16_t(0xF600)));
  auto* note = text.attributesAtIndex(noteAt)->objectForKeyOfClass<LWNote>(kInlineNoteKey);
  ASSERT_TRUE(note);
  LWCharacterStyle* small = styleAt(*note->text(), u"small");
  ASSERT_TRUE(small);
  EXPECT_EQ(size(small), 10);
  const pf::MutableArray* held = model->styleSet()->styles(LWStyleKind::character);
  for (LWCharacterStyle* style : {body, large, sans, small})
    EXPECT_NE(held->indexOfObjectIdenticalTo(style), pf::NotFound) << style->styleName().utf8();
}

// Plain text, OPML and ODT files open as new documents through the converter; without LibreOffice an ODT file is
// refused with a message that says what to install.
TEST(LWDocumentImport, ForeignFilesBecomeDocuments) {
  tavren_test::TempDir dir;
  const std::filesystem::path fixtures = tavren_test::fixturesDir() / "interchange";
  tavren_test::writeFile(dir / "outline.opml",
                         "<?xml version=\"1.0\"?><opml version=\"1.0\"><head/><body><outline text=\"Heading one\" "
                         "_note=\"Its note\"/></body></opml>");
  ASSERT_EQ(convert(shellQuoted(fixtures / "plain.txt") + " " + shellQuoted(dir / "plain.tavren")), 0);
  ASSERT_EQ(convert(shellQuoted(dir / "plain.tavren") + " " + shellQuoted(dir / "plain.txt")), 0);
  EXPECT_EQ(letterWords(tavren_test::readFile(dir / "plain.txt")),
            letterWords(tavren_test::readFile(fixtures / "plain.txt")));
  ASSERT_EQ(convert(shellQuoted(dir / "outline.opml") + " " + shellQuoted(dir / "outline.txt")), 0);
  const std::string outline = words(tavren_test::readFile(dir / "outline.txt"));
  EXPECT_NE(outline.find("Heading one Its note"), std::string::npos) << outline;

  // The ODT the corpus made from the Markdown fixture, converted by LibreOffice on the way in.
  const std::filesystem::path odt = rtfCorpus() / "src" / "mixed.odt";
  ASSERT_EQ(convert(shellQuoted(odt) + " " + shellQuoted(dir / "odt.txt")), 0);
  EXPECT_NE(tavren_test::readFile(dir / "odt.txt").find("The last paragraph after the table."), std::string::npos);
  int status = -1;
  const std::string output = tavren_test::commandOutput("PATH=/nonexistent " + std::string(TAVREN_CONVERT_PATH) + " " +
                                                            shellQuoted(odt) + " " + shellQuoted(dir / "none.txt") +
                                                            " 2>&1",
                                                        &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("LibreOffice, which is not installed"), std::string::npos) << output;
  EXPECT_FALSE(std::filesystem::exists(dir / "none.txt"));
}

// Foreign rich text: RTF of a reference manager read as runs in its own code page, then turned into a document
// string through the mappings by bold, italic and underline, or as overrides of one character style.
TEST(LWForeignRichText, RunsBecomeStylesOrOverrides) {
  LWTavrenLayoutStartup();
  const std::vector<LWForeignRun> runs = LWForeignRunsFromRTF(
      "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fswiss Arial;}}\\f0\\fs24 caf\\'e9 \\b\\i\\ul bold italic "
      "under\\b0\\i0\\ulnone  \\super sup\\nosupersub\\fs1  tiny\\par}");
  ASSERT_FALSE(runs.empty());
  auto body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  auto emphasis = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
  auto normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  auto mappings = pf::make<pf::MutableArray>();
  for (int i = 0; i < 8; ++i)
    mappings->addObject(i == 7 ? pf::Ref<pf::Object>(pf::make<pf::Dictionary>(
                                     std::initializer_list<pf::Dictionary::Entry>{{"characterStyle", emphasis}}))
                               : pf::Ref<pf::Object>(pf::make<pf::Dictionary>()));
  auto* rtl = LWParagraphDirection::lookupInstance(1);
  pf::Ref<pf::MutableAttributedString> t =
      LWAttributedStringByConvertingToTavren(runs, mappings.get(), normal.get(), body.get(), rtl);
  ASSERT_EQ(t->string().utf8(), "caf\xC3\xA9 bold italic under sup tiny");  // \ansicpg1252: é, not È
  auto at = [&](const char* word) { return t->attributesAtIndex(uint32_t(t->string().utf8().find(word))); };
  EXPECT_EQ(at("bold")->objectForKey(kCharacterStyleKey), emphasis.get());
  EXPECT_EQ(at("caf")->objectForKey(kCharacterStyleKey), body.get());
  EXPECT_EQ(at("sup")->objectForKeyOfClass<LWSupersubType>(kCharacterSupersubKey)->value(), 1);
  // 0.5 points becomes 12, the style's own size, so the override is dropped as redundant.
  auto* tiny = at("tiny")->objectForKeyOfClass<pf::Number>(kCharacterMainSizeKey);
  EXPECT_TRUE(!tiny || tiny->floatValue() == 12);
  EXPECT_EQ(at("caf")->objectForKey(kParagraphDirectionKey), rtl);
  EXPECT_EQ(at("caf")->objectForKey(kParagraphStyleKey), normal.get());

  // A font no one can name is the fallback font at the run's size; without mappings plain text uses the style.
  LWForeignRun unknown;
  unknown.text = "x";
  unknown.postscriptName = "NoSuchFont-Regular";
  unknown.pointSize = 9;
  pf::Ref<pf::MutableAttributedString> u = LWAttributedStringByConvertingToTavren({unknown}, nullptr, normal.get(),
                                                                                  body.get(), nullptr);
  // (dropped as redundant when the style's own font is that one)
  auto* font = u->attributesAtIndex(0)->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey);
  const LWCharacterFont* fallback = font ? font : body->mainFontInVariation(0);
  ASSERT_TRUE(fallback);
  EXPECT_EQ(fallback->family(), pf::String("Lucida Grande"));
  EXPECT_FLOAT_EQ(u->attributesAtIndex(0)->objectForKeyOfClass<pf::Number>(kCharacterMainSizeKey)->floatValue(), 9);
}

// Revision marks come back with their author and time; an author the table lacks is ignored.
TEST(LWRTFIDocumentBuilder, RevisionMarks) {
  const double time = 86400.0 * 3650;  // whole minutes survive the date-time word
  const std::string dttm = std::to_string(LWDTTMFromTimeInterval(time));
  Read r = read("{\\rtf1{\\*\\revtbl{Unknown;}{Ann\\'3b B;}}{\\revised\\revauth1\\revdttm" + dttm +
                " new}{\\deleted\\revauthdel7 gone} old}");
  ASSERT_TRUE(r.builder) << r.error;
  EXPECT_TRUE(r.builder->trackChangesOn());
  ASSERT_EQ(r.builder->changeAuthors().size(), 2u);
  auto* insertion = r.at(0)->objectForKeyOfClass<LWCharacterInsertionDeletion>(kCharacterInsertionKey);
  ASSERT_TRUE(insertion);
  EXPECT_EQ(insertion->type(), kLWInsertion);
  EXPECT_EQ(insertion->author()->name(), pf::String("Ann; B"));  // an escaped ";" stays in the name
  EXPECT_DOUBLE_EQ(insertion->timeStamp(), time);
  auto* deletion = r.at(4)->objectForKeyOfClass<LWCharacterInsertionDeletion>(kCharacterDeletionKey);
  ASSERT_TRUE(deletion);
  EXPECT_EQ(deletion->type(), kLWDeletion);
  EXPECT_EQ(deletion->author()->name(), pf::String("Unknown"));
  EXPECT_FALSE(r.at(9)->objectForKey(kCharacterInsertionKey));
}

namespace {

float sizeAt(const Read& r, uint32_t i) {
  auto* n = r.at(i)->objectForKeyOfClass<pf::Number>(kCharacterMainSizeKey);
  return n ? n->floatValue() : 0;
}
bool boldAt(const Read& r, uint32_t i) {
  auto* font = r.at(i)->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey);
  return font && font->face().lowercase().utf8().find("bold") != std::string::npos;
}

}  // namespace

// Words other writers use that the reader once passed over: the associated formatting of right-to-left text,
// strike-through, shading, page break before, picture goal sizes, old paragraph numbering, continuous note
// numbering, the document information, and characters a document's XML cannot hold.
TEST(LWRTFIDocumentBuilder, WordsOfOtherWriters) {
  // Hebrew letters and the space between them take \af, \afs and \ab; the Latin ones the ordinary words. After
  // \hich, \af names an East Asian font and changes nothing.
  Read rtl = read("{\\rtf1{\\fonttbl{\\f0 Liberation Serif;}{\\f1 DejaVu Sans;}}\\f0\\fs24 ab {\\rtlch\\af1\\afs32\\ab "
                  "\\ltrch\\f0\\fs24 \\u1513?\\u1500? \\u1493?\\u1501? x}{\\ai\\hich\\af0 \\u1513?}}");
  ASSERT_TRUE(rtl.builder) << rtl.error;
  ASSERT_EQ(rtl.text(), "ab \xD7\xA9\xD7\x9C \xD7\x95\xD7\x9D x\xD7\xA9$");
  EXPECT_FLOAT_EQ(sizeAt(rtl, 0), 12);
  for (uint32_t i : {3u, 4u, 5u, 6u, 7u}) {
    EXPECT_FLOAT_EQ(sizeAt(rtl, i), 16) << i;
    EXPECT_TRUE(boldAt(rtl, i)) << i;
    EXPECT_EQ(rtl.at(i)->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey)->family(),
              pf::String("DejaVu Sans")) << i;
  }
  EXPECT_FLOAT_EQ(sizeAt(rtl, 9), 12);  // "x" after a space that followed Hebrew
  EXPECT_FALSE(boldAt(rtl, 9));
  auto* italic = rtl.at(10)->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey);
  ASSERT_TRUE(italic);
  EXPECT_EQ(italic->family(), pf::String("Liberation Serif"));
  EXPECT_NE(italic->face().lowercase().utf8().find("italic"), std::string::npos) << italic->face().utf8();

  // \strike is a solid line through the text; \chcbpat shades like \highlight.
  Read marks = read("{\\rtf1{\\colortbl;\\red255\\green255\\blue0;}a{\\strike b}{\\chcbpat1 c}{\\chcbpat0 d}}");
  ASSERT_EQ(marks.text(), "abcd$");
  EXPECT_EQ(marks.at(1)->objectForKeyOfClass<LWLineType>(kCharacterLineTypeKey)->value(), 2);
  EXPECT_EQ(marks.at(1)->objectForKeyOfClass<LWStrokeType>(kCharacterLineStrokeTypeKey)->value(), 1);
  EXPECT_EQ(marks.at(2)->objectForKeyOfClass<LWFillType>(kCharacterBackgroundTypeKey)->value(), 1);
  EXPECT_TRUE(lwRGBColor(marks.at(2)->objectForKeyOfClass<LWXMLColor>(kCharacterBackgroundColorKey)).Blue < 0.01f);
  EXPECT_EQ(marks.at(3)->objectForKeyOfClass<LWFillType>(kCharacterBackgroundTypeKey)->value(), 0);

  const std::string png = hex(DocumentFixture::png());  // 8 x 6 pixels
  const struct {
    std::string rtf, text;
  } cases[] = {
      // A page break before a paragraph ends the paragraph before it.
      {"{\\rtf1 a\\par\\pard\\pagebb b\\par\\pard c}", "a\fb|c$"},
      {"{\\rtf1 \\pagebb a}", "a$"},
      {"{\\rtf1 a\\par{\\listtext 1.\\tab}\\pard\\pagebb b}", "a\f1.\tb$"},
      // Old numbering gives numbered paragraphs their numbers where the list text is blank (as AbiWord writes it).
      {"{\\rtf1 {\\listtext  \\tab}\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxta .}}one\\par"
       "{\\listtext  \\tab}\\pard{\\*\\pn\\pnlvlbody\\pndec\\pnstart3{\\pntxta .}}two\\par\\pard plain\\par"
       "\\pard{\\*\\pn\\pnlvlbody\\pnucrm{\\pntxtb (}{\\pntxta )}}three\\par"
       "{\\pntext\\f0 *\\tab}\\pard{\\*\\pn\\pnlvlblt{\\pntxtb -}}four}",
       "3.\tone|4.\ttwo|plain|(I)\tthree|*\tfour$"},
      // Characters XML cannot carry are left out.
      {"{\\rtf1 a\\u-1 \\u65535 \\u1?\\u3?b\\'01c}", "abc$"},
  };
  for (const auto& c : cases) EXPECT_EQ(read(c.rtf).text(), c.text) << c.rtf;

  // The size a picture is asked to take wins over its pixels; one goal keeps the proportions.
  for (const auto& [goals, width, height] : {std::tuple{"\\picwgoal3600\\pichgoal1800", 180.0f, 90.0f},
                                            std::tuple{"\\picwgoal1600", 80.0f, 60.0f}}) {
    Read picture = read(std::string("{\\rtf1 {\\pict\\pngblip") + goals + " " + png + "}}");
    ASSERT_EQ(picture.text(), "[image]$") << goals;
    auto* image = picture.at(0)->objectForKeyOfClass<LWInlineImage>(kInlineElementObjectKey);
    EXPECT_FLOAT_EQ(image->frameSize().width, width) << goals;
    EXPECT_FLOAT_EQ(image->frameSize().height, height) << goals;
  }

  // Footnotes are numbered through the document unless the file restarts them.
  for (const auto& [words, indexing] : {std::pair{"", 0}, std::pair{"\\ftnrstcont", 0}, std::pair{"\\ftnrstpg", 1}}) {
    Read notes = read(std::string("{\\rtf1") + words + " a{\\footnote x}}");
    ASSERT_EQ(notes.builder->noteStreams().size(), 1u) << words;
    EXPECT_EQ(notes.builder->noteStreams()[0]->indexingType(), indexing) << words;
  }

  // AbiWord's numbered list (from HTML) writes blank list texts and the numbering in \\pn.
  Read abiword = read(tavren_test::readFile(tavren_test::fixturesDir() / "interchange" / "abiword-list.rtf"));
  EXPECT_NE(abiword.text().find("1.\tFirst item|2.\tSecond item|3.\tThird item|After"), std::string::npos)
      << abiword.text();

  Read info = read("{\\rtf1{\\info{\\title The \\u1513?title}{\\author Ann B}{\\subject s}}text}");
  EXPECT_EQ(info.text(), "text$");
  EXPECT_EQ(info.builder->title(), pf::String(u"The \u05E9title"));
  EXPECT_EQ(info.builder->author(), pf::String("Ann B"));
}

// Tables as other writers make them: cells merged down, and tables nested in cells (kept as the cells' text,
// since the model's cells hold no tables).
TEST(LWRTFIDocumentBuilder, MergedAndNestedTableCells) {
  Read merged = read("{\\rtf1\\trowd\\clvmgf\\cellx1440\\cellx2880 a\\cell b\\cell\\row"
                     "\\trowd\\clvmrg\\cellx1440\\cellx2880 \\cell d\\cell\\row"
                     "\\trowd\\cellx1440\\cellx2880 e\\cell f\\cell\\row after}");
  ASSERT_EQ(merged.text(), "[table][table]|after$");
  auto* band = merged.at(0)->objectForKeyOfClass<LWTable>(kInlineTableKey);
  auto* last = merged.at(1)->objectForKeyOfClass<LWTable>(kInlineTableKey);
  ASSERT_TRUE(band && last);
  EXPECT_EQ(band->identification(), last->identification());
  EXPECT_EQ(band->grid()->rows().size(), 2u);
  ASSERT_EQ(band->cells().size(), 3u);
  EXPECT_EQ(band->cells()[0]->gridRect().size.height, 2);
  EXPECT_EQ(band->cells()[0]->contents()->string(), pf::String(u"a\u0003"));
  EXPECT_EQ(band->getCellAtGridPoint(LWGridPointMake(0, 1)), band->cells()[0].get());
  EXPECT_EQ(band->getCellAtGridPoint(LWGridPointMake(1, 1))->contents()->string(), pf::String(u"d\u0003"));
  EXPECT_EQ(last->cells().size(), 2u);

  // A nested table's cells end with tabs and its rows with paragraph ends, in the cell it stands in; the outer
  // table is left as it was defined.
  Read nested = read("{\\rtf1\\trowd\\cellx3000\\cellx6000 \\pard\\intbl outer\\par\\pard\\intbl\\itap2 n1\\nestcell "
                     "n2\\nestcell{\\*\\nesttableprops\\trowd\\cellx1000\\cellx2000\\nestrow}{\\nonesttables\\par}"
                     "\\pard\\intbl\\itap1 \\cell second\\cell\\row after}");
  ASSERT_EQ(nested.text(), "[table]|after$");
  auto* outer = nested.at(0)->objectForKeyOfClass<LWTable>(kInlineTableKey);
  ASSERT_TRUE(outer);
  ASSERT_EQ(outer->cells().size(), 2u);
  EXPECT_EQ(outer->grid()->columns(), (std::vector<float>{150, 150}));
  EXPECT_EQ(outer->cells()[0]->contents()->string(), pf::String(u"outer\rn1\tn2\r\u0003"));
  // Nested cells with no table around them, and a row ended by \row inside the nesting, keep their text.
  EXPECT_EQ(read("{\\rtf1 before \\itap5\\trowd \\cellx1000 x\\nestcell \\row after}").text(), "before x|after$");
  std::string many = "{\\rtf1 ";
  for (int i = 0; i < 2999; ++i) many += "\\itap2 c\\nestcell ";
  EXPECT_EQ(read(many + "}").builder->text()->length(), 2999u * 2 + 1);
}

// A file that would make a document larger than a document file holds is refused with a reason, before it is read
// where its cells, rows and paragraphs show it, else as soon as the reading counts past the limit; the document
// information comes along with an import.
TEST(LWDocumentImport, LargeFilesAreRefusedBeforeTheyAreRead) {
  std::string rtf = "{\\rtf1\\ansi ";
  std::string row = "\\trowd";
  for (int c = 1; c <= 40; ++c) row += "\\cellx" + std::to_string(c * 200);
  row += " ";
  for (int c = 0; c < 40; ++c) row += "x\\cell ";
  row += "\\row\n";
  rtf.reserve(row.size() * 20000 + 16);
  for (int r = 0; r < 20000; ++r) rtf += row;
  rtf += "}";
  std::string message;
  EXPECT_FALSE(LWImportRTFData(pf::Data(reinterpret_cast<const uint8_t*>(rtf.data()), rtf.size()), {}, &message));
  EXPECT_EQ(message.rfind("too large to import", 0), 0u) << message;

  // Past a budget the reading counts: runs of text and cells count too.
  auto builder = pf::make<LWRTFIDocumentBuilder>(nullptr);
  builder->setDocumentBudget(200, 1 << 20);
  try {
    LWRTFParser("{\\rtf1 " + row + row + "}", builder.get(), nullptr).parseRTF();
    ADD_FAILURE() << "read past the budget";
  } catch (const pf::Exception& e) {
    EXPECT_EQ(e.name(), pf::String("LWRTFTooLarge"));
  }

  // A plain-text file of more lines than a document holds.
  tavren_test::TempDir dir;
  tavren_test::writeFile(dir / "lines.txt", std::string(3 << 20, '\n'));
  EXPECT_FALSE(LWImportDocumentFromFile(dir / "lines.txt", {}, &message));
  EXPECT_EQ(message.rfind("too large to import", 0), 0u) << message;

  const std::string info = "{\\rtf1{\\info{\\title Report}{\\author Ann B}}text}";
  pf::Ref<LWTavrenDocumentStorage> document =
      LWImportRTFData(pf::Data(reinterpret_cast<const uint8_t*>(info.data()), info.size()), {}, &message);
  ASSERT_TRUE(document) << message;
  EXPECT_EQ(document->documentInfo()->variableWithIndex(0), pf::String("Report"));
  EXPECT_EQ(document->documentInfo()->variableWithIndex(2), pf::String("Ann B"));
}

// Forms LibreOffice and Word write: pictures sized by their shape, formatting without a font table, column lines
// measured row by row, the document information, and the formatting a style sheet gives.
TEST(LWRTFIDocumentBuilder, FormsOfOfficeWriters) {
  const std::string png = hex(DocumentFixture::png());  // 8 x 6 pixels
  // A picture inside a shape takes the shape's bounds (3400 x 2266 twips), whatever its own size and scale.
  Read shape = read("{\\rtf1 {\\field{\\*\\fldinst SHAPE \\\\* MERGEFORMAT}{\\fldrslt{\\shp{\\*\\shpinst\\shpleft100"
                    "\\shptop0\\shpright3500\\shpbottom2266{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn pib}{\\sv "
                    "{\\pict\\picscalex56\\picscaley56\\pngblip " + png + "}}}}}}}}");
  ASSERT_EQ(shape.text(), "[image]$");
  auto* picture = shape.at(0)->objectForKeyOfClass<LWInlineImage>(kInlineElementObjectKey);
  ASSERT_TRUE(picture);
  EXPECT_NEAR(picture->frameSize().width, 170, 0.01);
  EXPECT_NEAR(picture->frameSize().height, 113.3, 0.01);

  // Bold and italic never depend on the font table: none at all, or a default font this machine lacks.
  for (const char* head : {"{\\rtf1 ", "{\\rtf1\\deff0{\\fonttbl{\\f0\\froman No Such Font Anywhere;}}"}) {
    Read r = read(std::string(head) + "a\\b b\\b0\\i c\\i0 {\\rtlch\\ab \\u1513?}{\\rtlch\\ai \\u1500?}}");
    ASSERT_EQ(r.text(), "abc\xD7\xA9\xD7\x9C$") << head;
    auto face = [&](uint32_t i) {
      auto* font = r.at(i)->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey);
      return font ? font->face().lowercase().utf8() : std::string("none");
    };
    EXPECT_EQ(face(0).find("bold"), std::string::npos) << head << face(0);
    for (uint32_t i : {1u, 3u}) EXPECT_NE(face(i).find("bold"), std::string::npos) << head << " " << i << face(i);
    for (uint32_t i : {2u, 4u})
      EXPECT_TRUE(face(i).find("italic") != std::string::npos || face(i).find("oblique") != std::string::npos)
          << head << " " << i << face(i);
  }

  // Rows whose edges differ by a few points share their column lines: two columns, no sliver between.
  Read table = read("{\\rtf1\\trowd\\cellx4320\\cellx7200 a\\cell b\\cell\\row"
                    "\\trowd\\cellx4400\\cellx7280 c\\cell d\\cell\\row x}");
  ASSERT_EQ(table.text(), "[table][table]|x$");
  for (uint32_t i : {0u, 1u}) {
    auto* piece = table.at(i)->objectForKeyOfClass<LWTable>(kInlineTableKey);
    ASSERT_TRUE(piece);
    EXPECT_EQ(piece->grid()->columns().size(), 2u) << i;
    for (const auto& cell : piece->cells()) EXPECT_EQ(cell->gridRect().size.width, 1) << i;
  }

  Read info = read("{\\rtf1{\\info{\\title T}{\\subject S}{\\keywords alpha, beta}{\\author A}}text}");
  EXPECT_EQ(info.text(), "text$");
  EXPECT_EQ(info.builder->subject(), pf::String("S"));
  EXPECT_EQ(info.builder->keywords(), pf::String("alpha, beta"));

  // A style's formatting (its parents' first) lies beneath the direct formatting: fonts, sizes, weights, keeps
  // and spacing, of paragraph and character styles.
  Read sheet = read(
      "{\\rtf1{\\fonttbl{\\f0\\froman Liberation Serif;}{\\f1\\fswiss DejaVu Sans;}}"
      "{\\stylesheet{\\s0\\rtlch\\af1\\afs28 \\ltrch\\f0\\fs20\\sa120 Normal;}"
      "{\\s1\\sbasedon0\\snext0\\keepn\\sb240\\b\\fs32 Heading 1;}{\\*\\cs5\\i Emphasis;}}"
      "\\pard\\plain\\s1 Head\\par\\pard\\plain\\s0\\fs22 Body {\\cs5 em} \\u1513?\\par\\pard\\plain plain}");
  ASSERT_EQ(sheet.text(), "Head|Body em \xD7\xA9|plain$");
  EXPECT_FLOAT_EQ(sizeAt(sheet, 0), 16);
  EXPECT_TRUE(boldAt(sheet, 0));
  auto* heading = sheet.at(0)->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey);
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->keepWithNumber(), 1);
  EXPECT_FLOAT_EQ(sheet.at(0)->objectForKeyOfClass<LWFloat>(kPOK_SpaceBefore)->floatValue(), 12);
  EXPECT_FLOAT_EQ(sheet.at(0)->objectForKeyOfClass<LWFloat>(kPOK_SpaceAfter)->floatValue(), 6);
  EXPECT_FLOAT_EQ(sizeAt(sheet, 5), 11);  // the direct size wins over the style's
  EXPECT_FALSE(boldAt(sheet, 5));
  EXPECT_EQ(sheet.at(5)->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey)->family(),
            pf::String("Liberation Serif"));
  EXPECT_EQ(sheet.at(5)->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey)->keepWithNumber(), 0);
  auto* em = sheet.at(10)->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey);
  EXPECT_NE(em->face().lowercase().utf8().find("italic"), std::string::npos) << em->face().utf8();
  // The style's associated font and size make the Hebrew letter's.
  EXPECT_EQ(sheet.at(13)->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey)->family(), pf::String("DejaVu Sans"));
  EXPECT_FLOAT_EQ(sizeAt(sheet, 13), 14);
  EXPECT_EQ(sheet.at(15)->objectForKey(kCharacterMainSizeKey), nullptr);  // no style: the defaults

  // Only the fonts the text and the styles it names use are the panel's to ask about.
  const std::string lo =
      "{\\rtf1\\deff0{\\fonttbl{\\f0 Times New Roman;}{\\f1 Symbol;}{\\f2 Arial;}{\\f3 Cambria;}{\\f4 ;}{\\f5 Consolas;}}"
      "{\\stylesheet{\\s0\\f3 Normal;}{\\s1\\sbasedon0\\af2 Body;}{\\*\\cs9\\f5 Code;}}\\pard\\s1 x}";
  EXPECT_EQ(LWRTFIDocumentBuilder::usedFontNumbers(reinterpret_cast<const uint8_t*>(lo.data()), lo.size()),
            (std::set<int32_t>{0, 2, 3}));
}

// The forms of other writers as a person meets them: imported by the converter, drawn by the previewer, read by the
// indexer and written again. A page reference shows the live page alone, bold text without a font table is bold,
// the document information is the document's, and the bookmark is named as other readers look it up.
TEST(LWDocumentImport, OfficeFormsThroughTheTools) {
  tavren_test::TempDir dir;
  const std::filesystem::path fixture = tavren_test::fixturesDir() / "interchange" / "office-forms.rtf";
  ASSERT_EQ(convert(shellQuoted(fixture) + " " + shellQuoted(dir / "forms.tavren")), 0);
  int status = -1;
  const std::string pdf = (dir / "forms.pdf").string();
  tavren_test::commandOutput(std::string(TAVREN_PREVIEWER_PATH) + " --pdf " + shellQuoted(dir / "forms.tavren") + " " +
                                 shellQuoted(pdf),
                             &status);
  ASSERT_EQ(status, 0);
  const std::string text = words(tavren_test::commandOutput("pdftotext " + shellQuoted(pdf) + " -", &status));
  EXPECT_NE(text.find("See page 1."), std::string::npos) << text;
  EXPECT_EQ(text.find("11"), std::string::npos) << text;
  const std::string fonts = tavren_test::commandOutput("pdffonts " + shellQuoted(pdf), &status);
  EXPECT_NE(fonts.find("Bold"), std::string::npos) << fonts;

  const std::string json =
      tavren_test::commandOutput(std::string(TAVREN_INDEXER_PATH) + " " + shellQuoted(dir / "forms.tavren"), &status);
  ASSERT_EQ(status, 0) << json;
  for (const char* value : {"Forms", "Ann Author", "alpha, beta"}) EXPECT_NE(json.find(value), std::string::npos) << json;

  ASSERT_EQ(convert(shellQuoted(dir / "forms.tavren") + " " + shellQuoted(dir / "again.rtf")), 0);
  const std::string again = tavren_test::readFile(dir / "again.rtf");
  EXPECT_NE(again.find("{\\*\\bkmkstart sec0}"), std::string::npos) << again;
  EXPECT_NE(again.find("{\\info{\\title Forms}{\\subject Interchange}{\\author Ann Author}{\\keywords alpha, beta}}"),
            std::string::npos)
      << again;
}
