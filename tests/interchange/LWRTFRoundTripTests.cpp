// A long mixed document through RTF and back, twice: 500 paragraphs of Hebrew, Arabic and English with their
// footnotes, a table, a right-to-left table with a cell merged down, a bookmark, a section break and right-to-left
// headings in bold at 16 points, written by the converter, then read by the converter and by LibreOffice (to ODT
// and to text). Both keep the words, paragraphs, notes, table rows and merges, directions, the bookmark and the
// right-to-left face and size.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "interchange/InterchangeTestSupport.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/values/LWCharacterFont.h"
#include "tools/layout/MixedDocumentGenerator.h"

using namespace interchange_test;
using tavren_test::shellQuoted;

namespace {

// What the round trip must keep, gathered from a document's main text.
struct Shape {
  std::vector<int> directions;      // per paragraph: 1 right to left
  std::vector<std::string> notes;   // note texts, in order
  std::vector<std::string> cells;   // table cell texts, row by row, with the cells' spans
  std::vector<std::string> bookmarks;
  std::vector<size_t> headings;     // paragraphs whose right-to-left letters are bold at 16 points
  size_t sectionBreaks = 0;
};

bool isBreak(char16_t c) { return c == 0x0D || c == 0x0C || c == 0xF501 || c == 0xF502 || c == 0xF503 || c == 0x03; }

Shape shapeOf(const pf::AttributedString& text) {
  Shape shape;
  const pf::String s = text.string();
  int direction = 0;
  bool heading = false;
  for (uint32_t i = 0; i < s.length(); ++i) {
    auto a = text.attributesAtIndex(i);
    if (auto* d = a->objectForKeyOfClass<LWParagraphDirection>(kParagraphDirectionKey)) direction = d->value();
    if (auto* note = a->objectForKeyOfClass<LWNote>(kInlineNoteKey)) shape.notes.push_back(note->text()->string().utf8());
    if (auto* table = a->objectForKeyOfClass<LWTable>(kInlineTableKey))
      for (const auto& cell : table->cells())
        shape.cells.push_back(cell->contents()->string().utf8() + " " + std::to_string(cell->gridRect().size.width) +
                              "x" + std::to_string(cell->gridRect().size.height));
    if (auto* bookmark = a->objectForKeyOfClass<LWBookmark>(kInlineBookmarkKey))
      shape.bookmarks.push_back(bookmark->xRefTargetID().utf8());
    if (s[i] >= 0x05D0 && s[i] <= 0x05EA) {
      auto applied = LWAppliedCharacterAttributes::appliedAttributesWithAttributes(a.get());
      auto* font = dynamic_cast<LWCharacterFont*>(applied->value(LWCharacterStyle::kMainFont));
      auto* size = dynamic_cast<pf::Number*>(applied->value(LWCharacterStyle::kMainFontSize));
      if (font && size && size->floatValue() == 16 && font->face().lowercase().utf8().find("bold") != std::string::npos)
        heading = true;
    }
    if (s[i] == 0xF502 || s[i] == 0xF501) ++shape.sectionBreaks;
    if (isBreak(s[i])) {
      if (heading) shape.headings.push_back(shape.directions.size());
      shape.directions.push_back(direction);
      heading = false;
    }
  }
  return shape;
}

struct MixedDocument : DocumentFixture {
  pf::Ref<pf::MutableAttributedString> mixed() const {
    auto t = pf::make<pf::MutableAttributedString>();
    const auto ltr = base(false), rtl = base(true);
    const auto bold = with(*rtl, {{kCharacterMainFontKey, LWCharacterFont::characterFontWithFamily("DejaVu Sans", "Bold", true)},
                                  {kCharacterMainSizeKey, pf::Number::withFloat(16)}});
    const std::vector<mixeddoc::Paragraph> paragraphs = mixeddoc::generate(500);
    for (size_t p = 0; p < paragraphs.size(); ++p) {
      const mixeddoc::Paragraph& paragraph = paragraphs[p];
      const auto& a = paragraph.rightToLeft ? rtl : ltr;
      // Every fiftieth paragraph follows a Hebrew heading in bold at 16 points.
      if (p % 50 == 1) add(*t, u"\u05E4\u05E8\u05E7 \u05D7\u05D3\u05E9\r", bold);
      if (p == 20) add(*t, u"\uF6FB", with(*a, {{kInlineBookmarkKey, pf::make<LWBookmark>("sec20", 0)}}));
      add(*t, paragraph.text, a);
      if (!paragraph.footnote.empty())
        add(*t, u"\uF600", with(*a, {{kInlineNoteKey, pf::make<LWNote>(*nested(paragraph.footnote), stream)}}));
      if (p == 10) {
        add(*t, u"\r", a);
        add(*t, u"\uF400", with(*ltr, {{kInlineTableKey, table()}}));
      }
      if (p == 300) {
        add(*t, u"\r", a);
        add(*t, u"\uF400", with(*rtl, {{kInlineTableKey, mergedTable()}}));
      }
      add(*t, p == 250 ? u"\uF502" : u"\r", a);
    }
    add(*t, u"\u0003", ltr);
    return t;
  }
  // Two rows of a right-to-left table whose first cell spans both.
  pf::Ref<LWTable> mergedTable() const {
    auto cell = [&](LWGridRect r, const std::u16string& s) {
      return pf::make<LWTableCell>(r, *nested(s, true), LWCellVerticalAlignment::middle(), 2.0f,
                                   LWBackgroundColor::clearColor(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    };
    return pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cell(LWGridRectMake(0, 0, 1, 2), u"\u05DE\u05DE"),
                                                               cell(LWGridRectMake(1, 0, 1, 1), u"\u05D1"),
                                                               cell(LWGridRectMake(1, 1, 1, 1), u"\u05D2")},
                             LWTableGrid({120, 120}, {12, 12}, 0, true), 1.0f, 1.0f, 94);
  }
  void saveMixed(const std::filesystem::path& path) const {
    auto model = LWEditableTextModel::modelWithStyleSet(mixed().get(), notes, setup, set,
                                                        LWBibliographySetup::setupWithStyleSet(*set), 6);
    auto document = pf::make<LWTavrenDocumentStorage>(model);
    pf::Ref<pf::Error> error;
    if (!document->writeToPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, &error))
      throw std::runtime_error("cannot save the mixed document");
  }
};

pf::Ref<LWTavrenDocumentStorage> open(const std::filesystem::path& path) {
  auto document = pf::make<LWTavrenDocumentStorage>(nullptr);
  pf::Ref<pf::Error> error;
  if (!document->readFromPath(path, LWTavrenDocumentStorage::kZipPackageDocumentType, &error)) return nullptr;
  return document;
}

// LibreOffice's ODT of the RTF, summed up by a small reader of its content: paragraphs outside notes and tables, of
// them those right to left, notes, table rows, and paragraphs with right-to-left text in bold at 16 points.
const char* const kSummary = R"PY(
import re, sys, zipfile
import xml.etree.ElementTree as ET
ns = {'text': 'urn:oasis:names:tc:opendocument:xmlns:text:1.0',
      'style': 'urn:oasis:names:tc:opendocument:xmlns:style:1.0',
      'table': 'urn:oasis:names:tc:opendocument:xmlns:table:1.0',
      'office': 'urn:oasis:names:tc:opendocument:xmlns:office:1.0'}
q = lambda p, n: '{%s}%s' % (ns[p], n)
z = zipfile.ZipFile(sys.argv[1])
styles = {}
for name in ('styles.xml', 'content.xml'):
    for s in ET.fromstring(z.read(name)).iter(q('style', 'style')):
        styles[s.get(q('style', 'name'))] = s
def prop(style, kind, key):
    while style is not None:
        p = style.find(q('style', kind))
        if p is not None and p.get(key) is not None:
            return p.get(key)
        style = styles.get(style.get(q('style', 'parent-style-name')))
    return None
root = ET.fromstring(z.read('content.xml'))
counts = {'paragraphs': 0, 'rtl': 0, 'bold': 0}
def walk(e, inside):
    for c in e:
        nested = inside or c.tag in (q('text', 'note'), q('table', 'table'))
        if c.tag in (q('text', 'p'), q('text', 'h')) and not nested:
            counts['paragraphs'] += 1
            style = styles.get(c.get(q('text', 'style-name')))
            if prop(style, 'paragraph-properties', q('style', 'writing-mode')) == 'rl-tb':
                counts['rtl'] += 1
            for span in c.iter(q('text', 'span')):
                st = styles.get(span.get(q('text', 'style-name')))
                if re.search('[\u05d0-\u05ea]', ''.join(span.itertext())) and \
                   prop(st, 'text-properties', q('style', 'font-weight-complex')) == 'bold' and \
                   prop(st, 'text-properties', q('style', 'font-size-complex')) == '16pt':
                    counts['bold'] += 1
                    break
        walk(c, nested)
walk(root.find(q('office', 'body')).find(q('office', 'text')), False)
marks = [b.get(q('text', 'name')) for b in list(root.iter(q('text', 'bookmark-start'))) + list(root.iter(q('text', 'bookmark')))]
merged = [c.get(q('table', 'number-rows-spanned')) for c in root.iter(q('table', 'table-cell'))]
print(counts['paragraphs'], counts['rtl'], len(list(root.iter(q('text', 'note')))),
      len(list(root.iter(q('table', 'table-row')))), counts['bold'], ','.join(marks), merged.count('2'))
)PY";

}  // namespace

namespace {

// The words of a text, letters only, so that readers that show a note number differently still agree.
std::vector<std::string> letterWords(std::string text) {
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a byte-order mark
  std::vector<std::string> out;
  std::string word;
  for (unsigned char c : text) {
    if (std::isalpha(c) || c >= 0x80) {
      word += static_cast<char>(c);
    } else if (!word.empty()) {
      out.push_back(word);
      word.clear();
    }
  }
  if (!word.empty()) out.push_back(word);
  return out;
}

}  // namespace

TEST(LWRTFRoundTrip, MixedDocumentKeepsItsShapeThroughOursAndLibreOffice) {
  MixedDocument f;
  tavren_test::TempDir dir;
  f.saveMixed(dir / "mixed.tavren");
  // Two round trips: the document, its RTF read back, and that written and read again.
  ASSERT_EQ(convert(shellQuoted(dir / "mixed.tavren") + " " + shellQuoted(dir / "mixed.rtf")), 0);
  ASSERT_EQ(convert(shellQuoted(dir / "mixed.rtf") + " " + shellQuoted(dir / "back.tavren")), 0);
  ASSERT_EQ(convert(shellQuoted(dir / "back.tavren") + " " + shellQuoted(dir / "again.rtf")), 0);
  ASSERT_EQ(convert(shellQuoted(dir / "again.rtf") + " " + shellQuoted(dir / "twice.tavren")), 0);
  pf::Ref<LWTavrenDocumentStorage> original = open(dir / "mixed.tavren");
  ASSERT_TRUE(original);
  const Shape before = shapeOf(*original->textModel()->text());
  EXPECT_EQ(before.directions.size(), 500u + 10 + 3);  // the headings, the tables' paragraphs and the last one
  for (const char* name : {"back.tavren", "twice.tavren"}) {
    SCOPED_TRACE(name);
    pf::Ref<LWTavrenDocumentStorage> back = open(dir / name);
    ASSERT_TRUE(back);
    const Shape after = shapeOf(*back->textModel()->text());
    EXPECT_EQ(after.directions, before.directions);
    EXPECT_EQ(after.notes.size(), 167u);
    EXPECT_EQ(after.notes, before.notes);
    EXPECT_EQ(after.cells, before.cells);
    EXPECT_EQ(after.bookmarks, std::vector<std::string>{"sec20"});
    EXPECT_EQ(after.headings.size(), 10u);
    EXPECT_EQ(after.headings, before.headings);
    EXPECT_EQ(after.sectionBreaks, before.sectionBreaks);
  }

  // LibreOffice: the same paragraphs but the tables', which stand outside them, and the empty last one; the rows,
  // the merged cell and the bookmark; and every word of its text export in ours, in order.
  ASSERT_EQ(convert(shellQuoted(dir / "twice.tavren") + " " + shellQuoted(dir / "twice.txt")), 0);
  const std::vector<std::string> ours = letterWords(tavren_test::readFile(dir / "twice.txt"));
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  size_t rtl = 0;
  for (int d : before.directions) rtl += d == 1;
  for (const char* rtf : {"mixed.rtf", "again.rtf"}) {
    SCOPED_TRACE(rtf);
    int status = -1;
    std::string out = tavren_test::commandOutput(
        "soffice " + profile + " --headless --convert-to odt --outdir " + shellQuoted(dir.path()) + " " +
            shellQuoted(dir / rtf) + " && soffice " + profile + " --headless --convert-to 'txt:Text (encoded):UTF8' " +
            "--outdir " + shellQuoted(dir.path()) + " " + shellQuoted(dir / rtf) + " 2>&1",
        &status);
    ASSERT_EQ(status, 0) << out;
    const std::string stem = std::filesystem::path(rtf).stem().string();
    out = tavren_test::commandOutput("python3 -c " + shellQuoted(kSummary) + " " + shellQuoted(dir / (stem + ".odt")),
                                     &status);
    ASSERT_EQ(status, 0) << out;
    // The right-to-left table's paragraph is no paragraph to LibreOffice.
    EXPECT_EQ(out.substr(0, out.find('\n')), std::to_string(before.directions.size() - 3) + " " +
                                                 std::to_string(rtl - 1) + " 167 3 10 sec20 1");
    const std::vector<std::string> theirs = letterWords(tavren_test::readFile(dir / (stem + ".txt")));
    ASSERT_GT(theirs.size(), 1000u);
    size_t at = 0;
    for (const std::string& w : theirs) {
      while (at < ours.size() && ours[at] != w) ++at;
      ASSERT_LT(at, ours.size()) << "lost \"" << w << "\"";
      ++at;
    }
  }
}
