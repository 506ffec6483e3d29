// Long paragraphs shaped by stretches: a stretch between safe breaks gives its kept characters the advances and bidi
// levels of the whole paragraph shaped at once, and paragraphs whose bidi reaches across the whole are shaped whole.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "layout/linesetting/LWParagraphStretches.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "layout/text/LWParagraphGlyphGeneration.h"
#include "plugins/preview/PreviewTestSupport.h"
#include "tools/layout/MixedDocumentGenerator.h"

namespace {

// Advance and level per model offset of a shaped paragraph or stretch.
std::vector<std::pair<float, int>> perOffset(const LWParagraphGlyphs& shaped, uint32_t from, uint32_t length) {
  std::vector<std::pair<float, int>> values(length, {-1.0f, -1});
  for (size_t i = 0; i < shaped.offsets.size(); i++)
    if (shaped.offsets[i] >= from && shaped.offsets[i] < from + length)
      values[shaped.offsets[i] - from] = {shaped.advances[i], shaped.levels[i]};
  return values;
}

}  // namespace

TEST(ParagraphStretches, AStretchShapesItsLinesAsTheWholeParagraph) {
  // Hebrew, Arabic and English sentences with numbers, one paragraph, left to right and right to left.
  std::u16string words;
  for (const mixeddoc::Paragraph& p : mixeddoc::generate(120)) words += p.text + u" 1990 ١٢٣ ";
  for (bool rtl : {false, true}) {
    SCOPED_TRACE(rtl ? "right to left" : "left to right");
    preview_test::Document document;
    document.addParagraph(words, rtl);
    pf::Ref<LWTextModel> model = document.model();
    const pf::AttributedString& text = *model->text();
    LWParagraphUnits units;
    units.text = &text;
    units.units.resize(text.length());
    text.getCharacters(units.units.data(), pf::Range{0, text.length()});
    ASSERT_GT(units.units.size(), kLWLongParagraphLength);
    ASSERT_TRUE(LWParagraphShapesByStretches(units.units.data(), uint32_t(units.units.size())));
    auto attributes = pf::make<LWEffectiveParagraphAttributes>(text.attributesAtIndex(0).get());
    const LWParagraphGlyphs whole = LWShapeParagraph(text, 0, *attributes);
    const auto expected = perOffset(whole, 0, text.length());
    for (uint32_t at = 0; at < text.length(); at += 1777) {
      const uint32_t line = units.safeBreakAtOrAfter(at, units.end());
      if (line >= units.end()) break;
      const LWParagraphStretch s = LWStretchForLine(units, line, kLWFirstStretchLength);
      ASSERT_LE(s.start, line);
      ASSERT_GT(s.keepEnd, line);
      const LWParagraphGlyphs stretch =
          LWShapeParagraph(text, s.start, *attributes, nullptr, nullptr, nullptr, s.end);
      const auto got = perOffset(stretch, line, s.keepEnd - line);
      const std::vector<std::pair<float, int>> want(expected.begin() + line, expected.begin() + s.keepEnd);
      EXPECT_EQ(got, want) << "line at " << line << ", stretch " << s.start << "-" << s.end;
    }
  }
}

TEST(ParagraphStretches, BidiAcrossTheParagraphIsShapedWhole) {
  const struct {
    const char16_t* text;
    bool byStretches;
  } rows[] = {
      {u"plain words (in brackets) and more", true},
      {u"words and \u05E9\u05DC\u05D5\u05DD without brackets", true},
      {u"\u05E9\u05DC\u05D5\u05DD (in brackets) beside Hebrew", false},
      {u"\u0633\u0644\u0627\u0645 [an Arabic word] before", false},
      {u"an embedding \u202B opened", false},
      {u"an isolate \u2067 opened", false},
      {u"an autotitle \uF6FD here", false},
  };
  for (const auto& row : rows) {
    const std::u16string s(row.text);
    EXPECT_EQ(LWParagraphShapesByStretches(s.data(), uint32_t(s.size())), row.byStretches)
        << pf::String(row.text).utf8();
  }
}
