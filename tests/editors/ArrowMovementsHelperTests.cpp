// Visual caret movement through the lines of a laid-out document: a mixed right-to-left paragraph walked press by
// press against the visual order and the levels the bidi algorithm of libfribidi gives, line ends of both
// directions, lines up and down with the text's ends, word moves across lines, table bands, paragraphs.

#include <fribidi.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editing/LWString.h"
#include "editing/model/LWDocumentStringModel.h"
#include "editors/CharacterEdgePrinting.h"
#include "editors/EditorTestSupport.h"
#include "editors/text/LWArrowMovementsHelper.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWRenderedColumn.h"
#include "layout/render/LWRenderedFlachta.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWRenderedTable.h"
#include "layout/render/LWTableRenderLine.h"
#include "plugins/preview/PreviewTestSupport.h"

namespace {

// Hebrew words with English words, numbers and brackets between them: runs of levels 1 and 2 in a right-to-left
// paragraph, long enough for several lines.
const std::u16string kMixed =
    u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD hello world \u05D6\u05D4 123 \u05E4\u05E1\u05E7\u05D4 "
    u"(abc def) \u05D1\u05E2\u05D1\u05E8\u05D9\u05EA 45.6 \u05E2\u05DD \u05DE\u05D9\u05DC\u05D9\u05DD mixed text "
    u"\u05E8\u05D1\u05D5\u05EA \u05DB\u05D3\u05D9 \u05DC\u05DE\u05DC\u05D0 \u05E9\u05D5\u05E8\u05D5\u05EA "
    u"and more English words here \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD.";

// A document laid out through the product's layout, its main text's lines answered from the rendered pages.
struct LaidOutText final : LWArrowMovementsHelperOwner {
  preview_test::Document document;
  pf::Ref<LWTextModel> model;
  pf::Ref<LWTextModelLayout> layout;
  std::vector<pf::Ref<LWRenderedPage>> pages;
  pf::Ref<LWString> string;
  pf::Ref<LWDocumentStringModel> strings;
  pf::Ref<LWArrowMovementsHelper> helper;

  void layOut() {
    model = document.model();
    layout = LWLayOutTextModel(model, pf::Size{595, 842});
    for (size_t i = 0; i < layout->pages.size(); i++) pages.push_back(LWRenderTextModelPage(*layout, i));
    string = pf::make<LWString>(pf::Ref<pf::MutableAttributedString>(model->text()), nullptr, true, false);
    strings = pf::make<LWDocumentStringModel>(string, nullptr);
    helper = pf::make<LWArrowMovementsHelper>(this);
  }

  LWPlainStringModel* plainStringModel() override { return strings.get(); }
  LWContainerLine getLineAtOffset(uint32_t offset, uint32_t& containerOffset, uint32_t& offsetCorrection,
                                  int32_t& lengthCorrection) override {
    for (const auto& page : pages)
      for (const auto& band : page->flachtas())
        for (const auto& column : band->columns()) {
          LWStrikeBox* box = column->mainFrame();
          if (!box || offset < box->logicalOffset() || offset >= box->logicalEnd()) continue;
          containerOffset = box->logicalOffset();
          return box->lineStrikeAtOffset(offset, offsetCorrection, lengthCorrection);
        }
    return {};
  }

  uint32_t length() const { return strings->length(); }
  uint32_t offsetOf(const std::u16string& s) const {
    const std::u16string text(strings->getString().view());
    return uint32_t(text.find(s));
  }
  // Every line of the main text, in order.
  std::vector<LWArrowMovementsHelper::Line> lines() const {
    std::vector<LWArrowMovementsHelper::Line> out;
    for (uint32_t at = 0; at < length();) {
      LWArrowMovementsHelper::Line line = helper->lineAtOffset(at);
      if (!line.line || line.modelLength() == 0) break;
      out.push_back(line);
      at = line.modelEnd();
    }
    return out;
  }
  LWCharacterEdge right(LWCharacterEdge e, bool* out = nullptr) const {
    bool stepped = false;
    LWCharacterEdge r = LWTextLocationEdgeGetCharacterEdge(helper->moveCharacterEdgeRight(e, stepped));
    if (out) *out = stepped;
    return r;
  }
  LWCharacterEdge left(LWCharacterEdge e, bool* out = nullptr) const {
    bool stepped = false;
    LWCharacterEdge r = LWTextLocationEdgeGetCharacterEdge(helper->moveCharacterEdgeLeft(e, stepped));
    if (out) *out = stepped;
    return r;
  }
  // The x of an edge in its line.
  float x(LWCharacterEdge e) const {
    LWArrowMovementsHelper::Line line = helper->lineAtOffset(LWCharacterEdgeGetRealOffset(e));
    return helper->getCharacterRectsForLine(line)->positionForEdge(line.toLine(e));
  }
};

// The paragraph's bidi levels and, for one of its lines, the logical indexes in visual order (left to right), by
// libfribidi: the paragraph break reads as U+2029, as the layout reads it.
struct FribidiLine {
  std::vector<FriBidiLevel> levels;  // of the line's characters, after the line's own rules
  std::vector<uint32_t> visual;      // paragraph indexes, left to right
};
FribidiLine fribidiLine(const std::u16string& paragraph, bool rtl, uint32_t lineStart, uint32_t lineLength) {
  const FriBidiStrIndex n = FriBidiStrIndex(paragraph.size());
  std::vector<FriBidiChar> text(paragraph.begin(), paragraph.end());
  for (FriBidiChar& c : text)
    if (c == u'\r' || c == 0x0003) c = 0x2029;
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  std::vector<FriBidiLevel> levels(n);
  fribidi_get_bidi_types(text.data(), n, types.data());
  fribidi_get_bracket_types(text.data(), n, types.data(), brackets.data());
  FriBidiParType direction = rtl ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  EXPECT_NE(fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &direction, levels.data()), 0);
  std::vector<FriBidiStrIndex> map(n);
  for (FriBidiStrIndex i = 0; i < n; i++) map[i] = i;
  EXPECT_NE(fribidi_reorder_line(FRIBIDI_FLAGS_DEFAULT, types.data(), FriBidiStrIndex(lineLength),
                                 FriBidiStrIndex(lineStart), direction, levels.data(), nullptr, map.data()),
            0);
  FribidiLine out;
  for (uint32_t i = lineStart; i < lineStart + lineLength; i++) {
    out.levels.push_back(levels[i]);
    out.visual.push_back(uint32_t(map[i]));
  }
  return out;
}

TEST(ArrowMovements, RightWalksAMixedLineInTheVisualOrderOfTheBidiAlgorithm) {
  LaidOutText t;
  t.document.addParagraph(u"An English paragraph first.");
  t.document.addParagraph(kMixed, true);
  t.document.addParagraph(kMixed, false);
  t.layOut();
  const std::u16string text(t.strings->getString().view());
  int checkedLines = 0;
  for (const LWArrowMovementsHelper::Line& line : t.lines()) {
    const uint32_t start = line.modelStart(), n = line.modelLength();
    const pf::Range paragraph = t.strings->getParagraphRangeAtOffset(start);
    if (paragraph.location == 0) continue;  // the English paragraph has no direction change
    const bool rtl = paragraph.location == t.offsetOf(kMixed);
    EXPECT_EQ(line.rtl, rtl);
    // The paragraph's text with its break (the last one ends in the end of the text).
    const uint32_t end = std::min<uint32_t>(paragraph.location + paragraph.length + 1, t.length());
    const std::u16string units = text.substr(paragraph.location, end - paragraph.location);
    const FribidiLine oracle = fribidiLine(units, rtl, start - paragraph.location, n);
    const pf::Ref<LWCharacterRectsArray> rects = t.helper->getCharacterRectsForLine(line);
    ASSERT_EQ(rects->count(), n);
    for (uint32_t v = 0; v < n; v++) {
      const LWCharacterRectsArray::Record& r = rects->rectAtIndex(v);
      const uint32_t character = LWCharacterEdgeGetRealOffset(line.toModel(r.left));
      // Left to right the rectangles hold the characters in the visual order, and a character of an odd level
      // has its leading edge on the right.
      EXPECT_EQ(character, paragraph.location + oracle.visual[v]) << "line at " << start << ", visual " << v;
      EXPECT_EQ(!r.left.fLeadingEdge, (oracle.levels[character - start] & 1) != 0) << character;
    }
    // Press by press from the line's left end: each press crosses the next character on the screen to its right,
    // as wide as that character (never standing still but over a character without width, such as a space the line
    // squeezed), until the line is left (a left-to-right line before its last character).
    LWCharacterEdge e = line.toModel(rects->rectAtIndex(0).left);
    const uint32_t presses = rtl ? n : n - 1;
    for (uint32_t v = 0; v < presses; v++) {
      const float before = t.x(e);
      bool steppedOut = true;
      const LWCharacterEdge next = t.right(e, &steppedOut);
      EXPECT_FALSE(steppedOut);
      EXPECT_EQ(LWCharacterEdgeGetRealOffset(next), paragraph.location + oracle.visual[v]) << v;
      const LWCharacterRectsArray::Record& crossed = rects->rectAtIndex(v);
      EXPECT_FLOAT_EQ(t.x(next) - before, v ? crossed.rightX - rects->rectAtIndex(v - 1).rightX
                                            : crossed.rightX - crossed.leftX)
          << "press " << v << " at " << next;
      if (crossed.rightX > crossed.leftX) {
        EXPECT_GT(t.x(next), before) << "press " << v << " at " << next;
      }
      e = next;
    }
    // Back one press at a time: to the left side of the second character on the screen in a right-to-left line
    // (which, moving left, leaves before the character that ends it), of the first in a left-to-right one.
    for (uint32_t v = 0; v + 1 < n; v++) e = t.left(e);
    EXPECT_EQ(e, line.toModel(rects->rectAtIndex(rtl ? 1 : 0).left));
    checkedLines++;
  }
  EXPECT_GE(checkedLines, 4);
}

TEST(ArrowMovements, LeavingALineGoesToTheNeighbourInTheLinesDirection) {
  LaidOutText t;
  t.document.addParagraph(kMixed, true);
  t.document.addParagraph(kMixed, false);
  t.layOut();
  const std::vector<LWArrowMovementsHelper::Line> lines = t.lines();
  ASSERT_GE(lines.size(), 4u);
  auto rectsOf = [&](const LWArrowMovementsHelper::Line& line) { return t.helper->getCharacterRectsForLine(line); };
  auto leftEnd = [&](const LWArrowMovementsHelper::Line& l) { return l.toModel(rectsOf(l)->rectAtIndex(0).left); };
  auto rightEnd = [&](const LWArrowMovementsHelper::Line& l) {
    auto r = rectsOf(l);
    return l.toModel(r->rectAtIndex(r->count() - 1).right);
  };
  const LWArrowMovementsHelper::Line& rtlFirst = lines[0];
  const LWArrowMovementsHelper::Line& rtlSecond = lines[1];
  ASSERT_TRUE(rtlFirst.rtl && rtlSecond.rtl);
  // Right from a right-to-left line's right end: to the end of the previous line, the right side of its leftmost
  // character, before its last character.
  const LWCharacterEdge intoFirst = t.right(rightEnd(rtlSecond));
  EXPECT_EQ(intoFirst, rtlFirst.toModel(rectsOf(rtlFirst)->rectAtIndex(0).right));
  EXPECT_EQ(LWCharacterEdgeGetRealOffset(intoFirst), rtlFirst.modelEnd() - 1);
  // Left from its left end: the start of the next line, at its right end.
  EXPECT_EQ(t.left(leftEnd(rtlFirst)), rightEnd(rtlSecond));
  EXPECT_EQ(t.left(leftEnd(rtlFirst)), (LWCharacterEdge{rtlSecond.modelStart(), true}));
  // At the text's start: right from the first line's right end steps out and stays.
  bool steppedOut = false;
  EXPECT_EQ(t.right(rightEnd(rtlFirst), &steppedOut), rightEnd(rtlFirst));
  EXPECT_TRUE(steppedOut);

  // A left-to-right line: the caret never rests after the character that ends it; from the right side of the one
  // before, right goes to the next line's left end (here the end of a right-to-left run that starts the line).
  size_t k = 0;
  while (k < lines.size() && lines[k].rtl) k++;
  ASSERT_LT(k + 1, lines.size());
  const LWArrowMovementsHelper::Line& ltr = lines[k];
  const pf::Ref<LWCharacterRectsArray> r = rectsOf(ltr);
  const LWCharacterEdge beforeLast = ltr.toModel(r->rectAtIndex(r->count() - 2).right);
  EXPECT_EQ(t.right(beforeLast), leftEnd(lines[k + 1]));
  // Left from a left-to-right line's start: the left side of the previous line's rightmost character (here the
  // first character of a right-to-left line).
  EXPECT_EQ(t.left(leftEnd(ltr)), lines[k - 1].toModel(rectsOf(lines[k - 1])->rectAtIndex(
                                      rectsOf(lines[k - 1])->count() - 1).left));
  EXPECT_EQ(LWCharacterEdgeGetRealOffset(t.left(leftEnd(ltr))), lines[k - 1].modelStart());
  // The last line: right from its end steps out at the end of the text.
  const LWArrowMovementsHelper::Line& last = lines.back();
  const pf::Ref<LWCharacterRectsArray> lastRects = rectsOf(last);
  const LWCharacterEdge end = t.right(last.toModel(lastRects->rectAtIndex(lastRects->count() - 2).right), &steppedOut);
  EXPECT_TRUE(steppedOut);
  EXPECT_EQ(end, (LWCharacterEdge{t.length(), true}));
}

TEST(ArrowMovements, UpAndDownKeepTheColumnAndStepOutAtTheTextsEnds) {
  LaidOutText t;
  t.document.addParagraph(kMixed, false);
  t.document.addParagraph(u"Short last line.");
  t.layOut();
  const std::vector<LWArrowMovementsHelper::Line> lines = t.lines();
  ASSERT_GE(lines.size(), 3u);
  bool steppedOut = false;
  // The first line: up steps out at the location 0.
  LWTextLocationEdge up = t.helper->moveCharacterEdgeUp({5, true}, steppedOut);
  EXPECT_TRUE(steppedOut);
  EXPECT_EQ(LWTextLocationEdgeGetCharacterEdge(up), (LWCharacterEdge{0, true}));
  // Down from an edge of the first line lands on the nearest edge of the second, and up comes back.
  const LWCharacterEdge from{10, true};
  LWCharacterEdge down = LWTextLocationEdgeGetCharacterEdge(t.helper->moveCharacterEdgeDown(from, steppedOut));
  EXPECT_FALSE(steppedOut);
  EXPECT_GE(LWCharacterEdgeGetRealOffset(down), lines[1].modelStart());
  EXPECT_LT(LWCharacterEdgeGetRealOffset(down), lines[1].modelEnd());
  EXPECT_NEAR(t.x(down), t.x(from), 12);
  EXPECT_EQ(LWTextLocationEdgeGetCharacterEdge(t.helper->moveCharacterEdgeUp(down, steppedOut)).fOffset,
            from.fOffset);
  // The last line: down steps out at the offset after it.
  const LWArrowMovementsHelper::Line& last = lines.back();
  LWTextLocationEdge after = t.helper->moveCharacterEdgeDown({last.modelStart() + 2, true}, steppedOut);
  EXPECT_TRUE(steppedOut);
  EXPECT_EQ(LWTextLocationEdgeGetCharacterEdge(after), (LWCharacterEdge{last.modelEnd(), true}));
  // A direction code that is none of the four answers the edge itself.
  EXPECT_EQ(LWTextLocationEdgeGetCharacterEdge(t.helper->moveCharacterEdge({7, false}, 9, steppedOut)),
            (LWCharacterEdge{7, false}));
  EXPECT_FALSE(steppedOut);
}

TEST(ArrowMovements, WordMovesGoWordByWordAndOnAcrossLinesOfEitherDirection) {
  LaidOutText t;
  t.document.addParagraph(u"alpha beta, gamma");
  t.document.addParagraph(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", true);
  t.document.addParagraph(u"delta epsilon");
  t.layOut();
  bool steppedOut = false;
  auto wordRight = [&](LWCharacterEdge e) {
    return LWTextLocationEdgeGetCharacterEdge(t.helper->moveCharacterEdgeOneWordRight(e, false, false, steppedOut));
  };
  auto wordLeft = [&](LWCharacterEdge e) {
    return LWTextLocationEdgeGetCharacterEdge(t.helper->moveCharacterEdgeOneWordLeft(e, false, false, steppedOut));
  };
  // Left to right: to the end of each word, over the comma; from the end of the line's last word on to the end of
  // the first word of the next line, which runs right to left (its first word is the rightmost).
  const uint32_t hebrew = t.offsetOf(u"\u05E9");
  struct Case {
    LWCharacterEdge from, to;
  };
  const Case rights[] = {
      {{0, true}, {5, false}},     // alpha
      {{5, false}, {10, false}},   // beta
      {{10, false}, {17, false}},  // gamma
      {{17, false}, {hebrew + 5, true}},  // the right side of the next line's leftmost word: the second Hebrew
                                          // word's start
  };
  for (const Case& c : rights) EXPECT_EQ(wordRight(c.from), c.to) << c.from;
  const Case lefts[] = {
      {{17, false}, {12, true}},  // gamma's start
      {{12, true}, {6, true}},    // beta
      {{8, true}, {6, true}},     // from inside a word, its start
      {{6, true}, {0, true}},
  };
  for (const Case& c : lefts) EXPECT_EQ(wordLeft(c.from), c.to) << c.from;
  // At the text's start a word left steps out; it never loops between the lines.
  wordLeft({0, true});
  EXPECT_TRUE(steppedOut);
  LWCharacterEdge e{0, true};
  for (int i = 0; i < 20 && !steppedOut; i++) e = wordRight(e);
  EXPECT_TRUE(steppedOut);
}

TEST(ArrowMovements, MovesIntoATableBandEnterTheCellOnTheSideTheyComeFrom) {
  LaidOutText t;
  t.document.addParagraph(u"Above the table, a line long enough to reach over its third column");
  t.document.addTable(2);
  t.document.addParagraph(u"Below the table");
  t.layOut();
  const uint32_t table = t.offsetOf(u"\uF400");
  const std::vector<LWArrowMovementsHelper::Line> lines = t.lines();
  bool steppedOut = false;
  // Right from before the line's last character: into the first row's piece, at the start of its first cell.
  const uint32_t aboveEnd = t.offsetOf(u"\uF400") - 1;  // the break before the table
  LWTextLocationEdge in = t.helper->moveCharacterEdgeRight({aboveEnd, true}, steppedOut);
  ASSERT_TRUE(LWTextLocationInTable(in.location));
  EXPECT_EQ(LWTextLocationRootOffset(in.location), table);
  EXPECT_EQ(in.location.locationInTable.cellIndex, 0u);
  EXPECT_EQ(in.location.locationInTable.offsetInsideCell, 0u);
  EXPECT_TRUE(in.leadingEdge);
  // Down from the line above at an x under the third column: its cell in the first row.
  const pf::Ref<LWRenderedTable> rendered(
      dynamic_cast<LWTableRenderLine*>(t.helper->lineAtOffset(table).line)->renderedTable());
  const float third = rendered->getCellRect(rendered->cells()[2]->gridRect()).origin.x + 5;
  LWCharacterEdge under{0, true};
  for (LWCharacterEdge e{0, true}; t.x(e) < third && e.fOffset < aboveEnd; e = t.right(e)) under = e;
  LWTextLocationEdge down = t.helper->moveCharacterEdgeDown(t.right(under), steppedOut);
  ASSERT_TRUE(LWTextLocationInTable(down.location));
  EXPECT_EQ(LWTextLocationRootOffset(down.location), table);
  EXPECT_EQ(down.location.locationInTable.cellIndex, 2u);
  // Left from the start of the line after the table (its paragraph's break): into the last row's piece, at the
  // last character of its last cell.
  const uint32_t below = table + 2;
  ASSERT_FALSE(t.helper->lineAtOffset(below).table);
  LWTextLocationEdge back = t.helper->moveCharacterEdgeLeft({below, true}, steppedOut);
  ASSERT_TRUE(LWTextLocationInTable(back.location));
  EXPECT_EQ(LWTextLocationRootOffset(back.location), table + 1);
  EXPECT_EQ(back.location.locationInTable.cellIndex, 2u);
  const uint32_t cellLength = rendered->cells()[2]->logicalLength();
  EXPECT_EQ(back.location.locationInTable.offsetInsideCell, cellLength - 1);
  // Up from the line after the table: the last row.
  LWTextLocationEdge up = t.helper->moveCharacterEdgeUp({below, true}, steppedOut);
  ASSERT_TRUE(LWTextLocationInTable(up.location));
  EXPECT_EQ(LWTextLocationRootOffset(up.location), table + 1);
  EXPECT_EQ(up.location.locationInTable.cellIndex, 0u);
  EXPECT_GE(lines.size(), 4u);
}

TEST(ArrowMovements, ParagraphStepsAndLineEnds) {
  LaidOutText t;
  t.document.addParagraph(u"one two");      // 0..7, break at 7
  t.document.addParagraph(u"three four");   // 8..18, break at 18
  t.document.addParagraph(u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", true);  // 19..28, end of text 28
  t.layOut();
  ASSERT_EQ(t.length(), 29u);
  struct Case {
    LWCharacterEdge from;
    bool down;
    LWCharacterEdge to;
    bool steppedOut;
  };
  const Case cases[] = {
      {{2, true}, true, {7, true}, false},     // to the break that ends the paragraph
      {{7, true}, true, {18, true}, false},    // at a break: the end of the next paragraph
      {{19, true}, true, {28, true}, false},   // the last paragraph ends at the end of the text
      {{28, true}, true, {28, true}, true},    // at the end: steps out, unchanged
      {{10, true}, false, {8, true}, false},   // to the paragraph's start
      {{8, true}, false, {0, true}, false},    // after a break: the previous paragraph's start
      {{9, false}, false, {8, true}, false},   // after the paragraph's first character: its start
      {{0, true}, false, {0, true}, true},     // at the start: steps out
  };
  for (const Case& c : cases) {
    bool steppedOut = !c.steppedOut;
    LWCharacterEdge to = c.down ? t.helper->moveCharacterEdgeOneParagraphDown(c.from, steppedOut)
                                : t.helper->moveCharacterEdgeOneParagraphUp(c.from, steppedOut);
    EXPECT_EQ(to, c.to) << c.from << (c.down ? " down" : " up");
    EXPECT_EQ(steppedOut, c.steppedOut) << c.from;
  }
  // Line ends are the line's left and right ends on the screen: in the right-to-left line the left end is its
  // logical end.
  EXPECT_EQ(t.helper->moveCharacterEdgeToLineEdgeLeft({3, true}), (LWCharacterEdge{0, true}));
  EXPECT_EQ(t.helper->moveCharacterEdgeToLineEdgeRight({3, true}), (LWCharacterEdge{8, false}));
  EXPECT_EQ(t.helper->moveCharacterEdgeToLineEdgeRight({22, true}), (LWCharacterEdge{19, true}));
  EXPECT_EQ(t.helper->moveCharacterEdgeToLineEdgeLeft({22, true}), (LWCharacterEdge{29, false}));
}

}  // namespace

namespace {

// A text that is not laid out (its owner answers no line): every move keeps the edge and stays inside.
TEST(ArrowMovements, WithoutLaidOutLinesEveryMoveKeepsTheEdge) {
  struct Unlaid final : LWArrowMovementsHelperOwner {
    pf::Ref<LWDocumentStringModel> strings = pf::make<LWDocumentStringModel>(
        pf::make<LWString>(edtest::plainText(u"abc def\u0003"), nullptr, true, false),
        nullptr);
    LWPlainStringModel* plainStringModel() override { return strings.get(); }
    LWContainerLine getLineAtOffset(uint32_t, uint32_t&, uint32_t&, int32_t&) override { return {}; }
  } owner;
  auto helper = pf::make<LWArrowMovementsHelper>(&owner);
  const LWCharacterEdge e{3, true};
  for (int32_t direction = 1; direction <= 4; direction++) {
    bool steppedOut = true;
    EXPECT_EQ(LWTextLocationEdgeGetCharacterEdge(helper->moveCharacterEdge(e, direction, steppedOut)), e);
    EXPECT_FALSE(steppedOut);
  }
  bool steppedOut = true;
  EXPECT_EQ(LWTextLocationEdgeGetCharacterEdge(helper->moveCharacterEdgeOneWordRight(e, false, false, steppedOut)), e);
  EXPECT_EQ(LWTextLocationEdgeGetCharacterEdge(helper->moveCharacterEdgeOneWordLeft(e, true, true, steppedOut)), e);
  EXPECT_EQ(helper->moveCharacterEdgeToLineEdgeRight(e), e);
  EXPECT_EQ(helper->getLineWordCharacterRectsAtOffset(3)->count(), 0u);
}

}  // namespace
