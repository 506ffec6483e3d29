// A long mixed document through RTF and back: 500 paragraphs of Hebrew, Arabic and English with their footnotes, a
// table, a section break and right-to-left headings in bold at 16 points, written by the converter, then read by
// the converter and by LibreOffice (to ODT). Both keep the paragraphs, notes, table rows, directions and the
// right-to-left bold and size.
#include <gtest/gtest.h>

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
  std::vector<std::string> cells;   // table cell texts, row by row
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
      for (const auto& cell : table->cells()) shape.cells.push_back(cell->contents()->string().utf8());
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
      add(*t, paragraph.text, a);
      if (!paragraph.footnote.empty())
        add(*t, u"\uF600", with(*a, {{kInlineNoteKey, pf::make<LWNote>(*nested(paragraph.footnote), stream)}}));
      if (p == 10) {
        add(*t, u"\r", a);
        add(*t, u"\uF400", with(*ltr, {{kInlineTableKey, table()}}));
      }
      add(*t, p == 250 ? u"\uF502" : u"\r", a);
    }
    add(*t, u"\u0003", ltr);
    return t;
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
print(counts['paragraphs'], counts['rtl'], len(list(root.iter(q('text', 'note')))),
      len(list(root.iter(q('table', 'table-row')))), counts['bold'])
)PY";

}  // namespace

TEST(LWRTFRoundTrip, MixedDocumentKeepsItsShapeThroughOursAndLibreOffice) {
  MixedDocument f;
  tavren_test::TempDir dir;
  f.saveMixed(dir / "mixed.tavren");
  ASSERT_EQ(convert(shellQuoted(dir / "mixed.tavren") + " " + shellQuoted(dir / "mixed.rtf")), 0);
  ASSERT_EQ(convert(shellQuoted(dir / "mixed.rtf") + " " + shellQuoted(dir / "back.tavren")), 0);
  pf::Ref<LWTavrenDocumentStorage> original = open(dir / "mixed.tavren"), back = open(dir / "back.tavren");
  ASSERT_TRUE(original && back);
  const Shape before = shapeOf(*original->textModel()->text()), after = shapeOf(*back->textModel()->text());
  EXPECT_EQ(before.directions.size(), 500u + 10 + 2);  // the headings, the table's paragraph and the last one
  EXPECT_EQ(after.directions, before.directions);
  EXPECT_EQ(after.notes.size(), 167u);
  EXPECT_EQ(after.notes, before.notes);
  EXPECT_EQ(after.cells, before.cells);
  EXPECT_EQ(after.headings.size(), 10u);
  EXPECT_EQ(after.headings, before.headings);
  EXPECT_EQ(after.sectionBreaks, before.sectionBreaks);

  // LibreOffice: the same paragraphs but the table's, which stands outside them, and the empty last one.
  const std::string profile = "-env:UserInstallation=file://" + (dir / "profile").string();
  int status = -1;
  std::string out = tavren_test::commandOutput("soffice " + profile + " --headless --convert-to odt --outdir " +
                                                   shellQuoted(dir.path()) + " " + shellQuoted(dir / "mixed.rtf") + " 2>&1",
                                               &status);
  ASSERT_EQ(status, 0) << out;
  out = tavren_test::commandOutput("python3 -c " + shellQuoted(kSummary) + " " + shellQuoted(dir / "mixed.odt"), &status);
  ASSERT_EQ(status, 0) << out;
  size_t rtl = 0;
  for (int d : before.directions) rtl += d == 1;
  EXPECT_EQ(out.substr(0, out.find('\n')), std::to_string(before.directions.size() - 2) + " " + std::to_string(rtl) +
                                               " 167 1 10");
}
