// Long paragraphs shaped by stretches: a stretch between safe breaks gives its kept characters the advances and bidi
// levels of the whole paragraph shaped at once, and paragraphs whose bidi reaches across the whole are shaped whole.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "layout/document/LWLongParagraphFingerprints.h"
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

// The hashes of long paragraphs narrow an edit's damage to the blocks that changed; the records after an edit move
// with it, those it touches are dropped until shaped again, and an edit of the same length is left as given.
TEST(ParagraphStretches, FingerprintsNarrowAnEditAndFollowIt) {
  std::u16string words;
  while (words.size() < 20000) words += u"the flock turns over the mudflats and settles again ";
  preview_test::Document document;
  document.addParagraph(words);
  document.addParagraph(words);
  pf::Ref<LWTextModel> model = document.model();
  pf::MutableAttributedString& text = *model->text();
  const uint32_t second = uint32_t(words.size()) + 1;
  auto unitsOf = [&](uint32_t start, uint32_t end) {
    LWParagraphUnits units;
    units.text = &text;
    units.start = start;
    units.units.resize(end - start);
    text.getCharacters(units.units.data(), pf::Range{start, end - start});
    return units;
  };
  LWLongParagraphFingerprints prints;
  prints.record(unitsOf(0, second));
  prints.record(unitsOf(second, text.length()));
  EXPECT_EQ(prints.size(), 2u);

  // A character typed in the middle of the first paragraph: the damage shrinks to a few blocks around it.
  const uint32_t at = 9000;
  text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"q"), text.attributesAtIndex(at)), at);
  LWTextModelDemage narrowed = prints.narrow(text, LWTextModelDemage{0, int32_t(second), 1, 0});
  EXPECT_LE(narrowed.start, int32_t(at));
  EXPECT_GE(narrowed.end, int32_t(at));
  EXPECT_GE(narrowed.start, int32_t(at) - 2 * int32_t(LWLongParagraphFingerprints::kBlock));
  EXPECT_LE(narrowed.end, int32_t(at) + 2 * int32_t(LWLongParagraphFingerprints::kBlock));
  // Both records are kept: the edited one with the new text's hashes, the next one moved by the edit.
  EXPECT_EQ(prints.size(), 2u);

  // The second paragraph, now one later, loses a character near its end: found at its moved place.
  const uint32_t end = text.length(), cut = end - 700;
  text.deleteCharacters(pf::Range{cut, 1});
  narrowed = prints.narrow(text, LWTextModelDemage{int32_t(second + 1), int32_t(end), -1, 0});
  EXPECT_LE(narrowed.start, int32_t(cut));
  EXPECT_GE(narrowed.start, int32_t(cut) - 2 * int32_t(LWLongParagraphFingerprints::kBlock));
  EXPECT_LE(narrowed.end, int32_t(cut) + 2 * int32_t(LWLongParagraphFingerprints::kBlock));

  // An embedding typed makes the paragraph one whose bidi reaches across it: the whole paragraph is damaged.
  text.insertAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\u202B"), text.attributesAtIndex(at)), at);
  narrowed = prints.narrow(text, LWTextModelDemage{0, int32_t(second + 1), 1, 0});
  EXPECT_EQ(narrowed.start, 0);
  EXPECT_EQ(narrowed.end, int32_t(second + 1));
  EXPECT_EQ(prints.size(), 1u);  // shaped again, it would be recorded again: taken out again here
  text.deleteCharacters(pf::Range{at, 1});
  prints.narrow(text, LWTextModelDemage{0, int32_t(second + 2), -1, 0});
  prints.record(unitsOf(0, second + 1));
  EXPECT_EQ(prints.size(), 2u);

  // A change of the same length is not narrowed; a damage over both paragraphs drops both records.
  const LWTextModelDemage same{0, int32_t(second + 1), 0, 0};
  narrowed = prints.narrow(text, same);
  EXPECT_EQ(narrowed.start, same.start);
  EXPECT_EQ(narrowed.end, same.end);
  EXPECT_EQ(prints.size(), 1u);
  prints.narrow(text, LWTextModelDemage{0, int32_t(text.length()), 0, 0});
  EXPECT_EQ(prints.size(), 0u);
}
