// Lines: measuring, the line box in every line-spacing mode, slop split, visual placement of mixed-direction runs,
// selection, carets, hit testing and drawing through the recording context.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "layout/bidi/LWBidiAlgorithm.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/strikes/LWStrokeDrawing.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "platform/graphics/Image.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

namespace {

constexpr float kAdvance = 10;

// Runs of one level from the text's resolved levels, every character kAdvance wide.
std::vector<LWLineWord> wordsOf(const std::u32string& text, int32_t paragraphDirection) {
  LWUDB_Initialize();
  std::vector<int32_t> classes;
  for (char32_t c : text) classes.push_back(LWUDBGetCharacaterDirection(c));
  std::vector<int16_t> levels(text.size());
  LWBidiAlgorithm::resolveDirectionsUnicode(paragraphDirection, classes.data(), levels.data(),
                                            static_cast<uint32_t>(text.size()));
  std::vector<LWLineWord> words;
  for (uint32_t i = 0; i < text.size(); i++) {
    if (words.empty() || words.back().level != levels[i]) {
      LWLineWord w;
      w.location = i;
      w.level = levels[i];
      w.ascent = 10;
      w.descent = 4;
      w.leading = 2;
      w.drawnDescent = 4;
      words.push_back(w);
    }
    words.back().advances.push_back(kAdvance);
  }
  return words;
}

pf::Ref<LWLineStrike> lineOf(const std::u32string& text, LWLineParameters p, int32_t direction = 0) {
  p.rtl = direction != 0;
  auto line = pf::make<LWLineStrike>(wordsOf(text, direction), p);
  line->calcAndSetLineHeight(false, 0, 0, false);
  line->layout();
  return line;
}

// a b ␠ | א ב ␠ د و | ␠ c d : English, then Hebrew and Arabic in one right-to-left run, then English.
const std::u32string kMixed = U"ab \u05D0\u05D1 \u062F\u0648 cd";

TEST(LineStrike, MixedLineVisualOrderAndCarets) {
  LWLineParameters p;
  p.slop = 90;
  auto line = lineOf(kMixed, p);
  ASSERT_EQ(line->words().size(), 3u);
  EXPECT_EQ(line->words()[0].x, 0);
  EXPECT_EQ(line->words()[1].x, 30);  // the right-to-left run, 50 wide
  EXPECT_EQ(line->words()[2].x, 80);
  EXPECT_EQ(line->width(), 200);

  // Carets: inside runs one position; at a direction boundary the leading edge of the character after it and the
  // trailing edge of the one before.
  struct Row {
    uint32_t offset;
    float primary, secondary;
  } rows[] = {
      {0, 0, 0},  {1, 10, 10}, {3, 80, 30}, {4, 70, 70}, {7, 40, 40},
      {8, 80, 30},  // after و (visually leftmost of its run) comes the space at 80
      {10, 100, 100}, {11, 110, 110},
  };
  for (const Row& row : rows) {
    LWLineStrike::Caret c = line->caretForOffset(row.offset);
    EXPECT_EQ(c.primary, row.primary) << row.offset;
    EXPECT_EQ(c.secondary, row.secondary) << row.offset;
  }
}

TEST(LineStrike, MixedLineHitTestsVisualToLogical) {
  LWLineParameters p;
  p.slop = 90;
  auto line = lineOf(kMixed, p);
  struct Row {
    float x;
    LWLineHit click;
    std::optional<uint32_t> character;
  } rows[] = {
      {2, {0, true}, 0},     {8, {1, false}, 0},   {25, {3, false}, 2},
      {78, {3, true}, 3},    {72, {4, false}, 3},  // א: leading edge on its right
      {38, {7, true}, 7},    {32, {8, false}, 7},  // و, visually leftmost of its run
      {83, {8, true}, 8},    {109, {11, false}, 10},
      {150, {11, true}, std::nullopt},  // right of the text: the line's end, no character
  };
  for (const Row& row : rows) {
    EXPECT_EQ(line->hitTest({row.x, 5}, false), row.click) << row.x;
    std::optional<LWLineHit> c = line->characterAtPoint({row.x, 5});
    EXPECT_EQ(c.has_value(), row.character.has_value()) << row.x;
    if (c && row.character) {
      EXPECT_EQ(c->offset, *row.character) << row.x;
    }
  }
  // Outside the line box: nothing, never an index past the line.
  EXPECT_FALSE(line->characterAtPoint({-5, 5}));
  EXPECT_FALSE(line->characterAtPoint({50, -1}));
  EXPECT_FALSE(line->characterAtPoint({50, line->lineHeight() + 1}));
  for (float x : {-1000.0f, -1.0f, 1e9f}) {
    for (bool adjust : {false, true}) {
      LWLineHit hit = line->hitTest({x, 5}, adjust);
      EXPECT_LE(hit.offset, line->location() + line->length());
    }
  }
}

TEST(LineStrike, MixedLineSelectionRectangles) {
  LWLineParameters p;
  p.slop = 90;
  auto line = lineOf(kMixed, p);
  const float h = line->lineHeight();
  auto xs = [&](uint32_t from, uint32_t length) {
    std::vector<std::pair<float, float>> out;
    for (const pf::Rect& r : line->selectionRects(from, length)) {
      EXPECT_EQ(r.origin.y, 0);
      EXPECT_EQ(r.size.height, h);
      out.push_back({r.origin.x, r.size.width});
    }
    return out;
  };
  using V = std::vector<std::pair<float, float>>;
  EXPECT_EQ(xs(2, 3), (V{{20, 10}, {60, 20}}));  // logical ␠אב: two visual pieces
  EXPECT_EQ(xs(6, 4), (V{{30, 20}, {80, 20}}));  // دو␠c
  EXPECT_EQ(xs(3, 5), (V{{30, 50}}));            // the whole right-to-left run
  EXPECT_EQ(xs(0, 11), (V{{0, 110}}));
  EXPECT_EQ(xs(4, 0), (V{{70, 0}}));             // a caret
  // Past the end of a start-aligned line: the slop on the right joins the selection.
  EXPECT_EQ(xs(9, 10), (V{{90, 20}, {110, 90}}));
  // A line strictly inside the range: its whole box.
  p.location = 5;
  auto inner = lineOf(U"ab", p);
  ASSERT_EQ(inner->selectionRects(0, 20).size(), 1u);
  EXPECT_EQ(inner->selectionRects(0, 20)[0].size.width, 110);
}

TEST(LineStrike, RightToLeftParagraph) {
  LWLineParameters p;
  p.slop = 40;
  p.startMargin = 10;
  auto line = lineOf(U"\u05D0\u05D1 ab", p, 1);
  // Start margin on the right, slop on the left; the English run sits left of the Hebrew one.
  ASSERT_EQ(line->words().size(), 2u);  // אב␠ (the space takes the paragraph's level) and ab
  EXPECT_EQ(line->words()[0].x, 50);
  EXPECT_EQ(line->words()[1].x, 30);
  EXPECT_EQ(line->hitTest({5, 5}, false), (LWLineHit{5, true}));   // left of the text: the end
  EXPECT_EQ(line->hitTest({95, 5}, false), (LWLineHit{0, false}));  // right of it: the start
  EXPECT_EQ(line->hitTest({5, 5}, true), (LWLineHit{5, false}));
  EXPECT_EQ(line->hitTest({95, 5}, true), (LWLineHit{0, true}));
}

TEST(LineStrike, ClickOnTheLastLineStaysBeforeTheParagraphEnd) {
  LWLineParameters p;
  p.slop = 50;
  p.lineFlags = LWLineFlagLastOfParagraph;
  auto line = lineOf(U"abc\u2029", p);
  EXPECT_EQ(line->hitTest({150, 5}, true), (LWLineHit{3, true}));
  EXPECT_EQ(line->hitTest({150, 5}, false), (LWLineHit{4, true}));
}

TEST(LineStrike, SlopSplitsByAlignment) {
  struct Row {
    uint8_t alignment;
    bool rtl;
    float left;
  } rows[] = {
      {LWLineAlignStart, false, 10},  {LWLineAlignStart, true, 90},       {LWLineAlignJustified, false, 10},
      {LWLineAlignCenter, false, 40}, {LWLineAlignCenter, true, 60},      {LWLineAlignEnd, false, 70},
      {LWLineAlignEnd, true, 30},     {7, false, 0},
  };
  for (const Row& row : rows) {
    LWLineParameters p;
    p.slop = 100;
    p.startMargin = 10;
    p.endMargin = 30;
    p.alignment = row.alignment;
    p.rtl = row.rtl;
    auto line = pf::make<LWLineStrike>(wordsOf(U"ab", 0), p);
    float left = 0, right = 0;
    line->getLeftSlop(left, right);
    EXPECT_EQ(left, row.left) << int(row.alignment) << row.rtl;
    EXPECT_EQ(left + right, 100);
  }
}

TEST(LineStrike, LineHeightInEveryMode) {
  // Runs: ascent 10, leading 2, descent 4. Space before 6, previous line's space after 2, space after 3.
  const float dn12 = 12 / 3.4421f;
  struct Row {
    const char* name;
    int32_t method;
    float number;
    bool top, keepAtTop, oldStyle;
    float height, baseline;
  } rows[] = {
      {"proportional", 0, 1.5f, false, false, false, 4 + 18 + 6 + 3, 6 + 3},
      {"proportional single", 0, 1, false, false, false, 4 + 12 + 4 + 3, 4 + 3},
      {"proportional top", 0, 1.5f, true, false, false, 10 + 6 + 3, 6 + 3},
      {"proportional top keeps space", 0, 1.5f, true, true, false, 10 + 6 + 3 + 6, 6 + 3},
      {"fixed", 1, 12, false, false, false, 12 + 3 + 4, dn12 + 3},
      {"fixed top", 1, 12, true, false, false, 12 + 3, dn12 + 3},
      {"fixed top keeps space", 1, 12, true, true, false, 12 + 3 + 6, dn12 + 3},
      {"old proportional", 0, 1.5f, false, false, true, 6 + 18 + 6 + 3, 6 + 3},
      {"old proportional top", 0, 1.5f, true, false, true, 6 + 12 + 6 + 3, 6 + 3},
      {"old fixed", 1, 12, false, false, true, 6 + 12 + 3, dn12 + 3},
      {"old fixed top", 1, 12, true, false, true, 6 + 12 + dn12 + 3, dn12 + 3},
  };
  for (const Row& row : rows) {
    LWLineParameters p;
    p.lineSpacingMethod = row.method;
    p.lineSpacingNumber = row.number;
    p.spaceBefore = 6;
    p.spaceAfter = 3;
    p.spaceBeforeAtTop = row.keepAtTop;
    auto line = pf::make<LWLineStrike>(wordsOf(U"ab", 0), p);
    EXPECT_NEAR(line->calcAndSetLineHeight(row.top, 0, 2, row.oldStyle), row.height, 1e-4) << row.name;
    EXPECT_NEAR(line->baseline(), row.baseline, 1e-4) << row.name;
    EXPECT_NEAR(line->calcLineHeight(row.top, 2, row.oldStyle), row.height, 1e-4) << row.name;
  }
}

TEST(LineStrike, SpaceBeforeShrinksByThePreviousSpaceAfter) {
  LWLineParameters p;
  p.spaceBefore = 6;
  auto line = pf::make<LWLineStrike>(wordsOf(U"ab", 0), p);
  EXPECT_EQ(line->calcAndSetLineHeight(false, 0, 8, false), 16);  // more after than before: none
  EXPECT_EQ(line->effectiveSpaceBefore(), 0);
  EXPECT_EQ(line->calcAndSetLineHeight(false, 0, 0, false), 22);
  EXPECT_EQ(line->calcAndSetLineHeight(false, 5, 0, false), 27);  // a divider adds its height
}

TEST(LineStrike, FixedLineGrowsInStepsForAFittingImage) {
  const float n = 12, dn = n / 3.4421f, an = n - dn;
  std::vector<LWLineWord> words = wordsOf(U"ab", 0);
  LWLineWord image;
  image.location = 2;
  image.advances = {30};
  image.glypherFlags = 1;
  image.adjustLineToFit = true;
  image.ascent = an + 20;  // ceil(20 / 12) = 2 more steps
  image.descent = 1;       // below the descent share
  words.push_back(image);
  LWLineParameters p;
  p.lineSpacingMethod = LWLineSpacingFixed;
  p.lineSpacingNumber = n;
  p.spaceAfter = 2;
  auto line = pf::make<LWLineStrike>(words, p);
  EXPECT_TRUE(line->fitsInlineImages());
  EXPECT_NEAR(line->calcAndSetLineHeight(false, 0, 0, false), 36 + 2, 1e-4);
  EXPECT_NEAR(line->baseline(), dn + 2, 1e-4);
}

TEST(LineStrike, SettingTheSameHeightKeepsTheLineLaidOut) {
  LWLineParameters p;
  auto line = pf::make<LWLineStrike>(wordsOf(U"ab", 0), p);
  line->calcAndSetLineHeight(false, 0, 0, false);
  line->layout();
  EXPECT_TRUE(line->isLaidOut());
  line->calcAndSetLineHeight(false, 0, 0, false);
  EXPECT_TRUE(line->isLaidOut());
  line->setLineHeight(line->lineHeight());
  EXPECT_TRUE(line->isLaidOut());
  line->setLineHeight(40);
  EXPECT_FALSE(line->isLaidOut());
  EXPECT_EQ(line->lineHeight(), 40);
}

TEST(LineStrike, ParagraphEndMarkMeasuresNothingOnTheLastLine) {
  std::vector<LWLineWord> words = wordsOf(U"ab", 0);
  LWLineWord end;
  end.location = 2;
  end.advances = {0};
  end.ascent = 50;
  end.descent = 50;
  words.push_back(end);
  LWLineParameters p;
  p.slop = 5;
  p.lineFlags = LWLineFlagLastOfParagraph;
  auto last = pf::make<LWLineStrike>(words, p);
  EXPECT_EQ(last->width(), 25);
  EXPECT_EQ(last->lineAscent(), 12);
  p.lineFlags = 0;
  auto other = pf::make<LWLineStrike>(words, p);
  EXPECT_EQ(other->lineAscent(), 50);
}

TEST(LineStrike, SkipLineHasTheZoneHeight) {
  pf::Ref<LWLineStrike> skip = LWLineStrike::buildSkipLine(17, 55, 300, true);
  EXPECT_EQ(skip->lineHeight(), 55);
  EXPECT_EQ(skip->width(), 300);
  EXPECT_EQ(skip->length(), 0u);
  EXPECT_EQ(skip->lineFlags(), uint32_t(LWLineFlagTableDidNotFit));
  EXPECT_FALSE(skip->characterAtPoint({10, 10}));
  EXPECT_EQ(skip->hitTest({10, 10}, true).offset, 17u);
}

TEST(LineStrike, DrawsBackgroundsFirstThenUnderlinesInTheirColours) {
  std::vector<LWLineWord> words = wordsOf(U"ab \u05D0\u05D1", 0);
  ASSERT_EQ(words.size(), 2u);
  words[0].background = pf::RGBAComponents{1, 1, 0, 1};
  words[1].background = pf::RGBAComponents{0, 1, 1, 1};
  words[0].color = {1, 0, 0, 1};
  words[0].underlineStroke = 3;
  words[1].color = {0, 0, 1, 1};
  words[1].underlineStroke = -7;  // stored nonsense: a solid underline
  LWLineParameters p;
  auto line = pf::make<LWLineStrike>(words, p);
  line->calcAndSetLineHeight(false, 0, 0, false);
  line->layout();
  auto context = pf::GraphicsContext::recordingContext();
  line->draw(*context, {100, 200}, true);
  const auto& r = context->recorder()->records();
  ASSERT_EQ(r.size(), 4u);
  EXPECT_EQ(r[0].kind, pf::DrawingKind::Fill);
  EXPECT_EQ(r[0].color, (pf::RGBAComponents{1, 1, 0, 1}));
  EXPECT_EQ(r[1].kind, pf::DrawingKind::Fill);
  EXPECT_EQ(r[1].color, (pf::RGBAComponents{0, 1, 1, 1}));
  EXPECT_EQ(r[1].bounds().origin.x, 130);  // moved to the line's origin
  EXPECT_EQ(r[2].kind, pf::DrawingKind::Stroke);
  EXPECT_EQ(r[2].color, (pf::RGBAComponents{1, 0, 0, 1}));
  EXPECT_EQ(r[2].dash, (std::vector<float>{1, 1}));
  EXPECT_EQ(r[3].kind, pf::DrawingKind::Stroke);
  EXPECT_EQ(r[3].color, (pf::RGBAComponents{0, 0, 1, 1}));
  EXPECT_TRUE(r[3].dash.empty());
  // The state is restored.
  EXPECT_EQ(context->ctm().tx, 0);
}

// A line keeps its words compactly (shared looks, advances read from the glyphs where a word shows one glyph a
// character with the character's advance): every word reads back as it was given, whatever it holds.
TEST(LineStrike, WordsReadBackAsTheyWereGiven) {
  auto make = [](uint32_t location, int16_t level, std::vector<float> advances) {
    LWLineWord w;
    w.location = location;
    w.level = level;
    w.advances = std::move(advances);
    w.ascent = 9;
    w.descent = 3;
    w.leading = 1;
    w.drawnDescent = 3.5f;
    w.fontSize = 11;
    return w;
  };
  std::vector<LWLineWord> words;
  // Left to right, one glyph a character with its advance.
  words.push_back(make(0, 0, {5, 6.25f, 7}));
  words.back().glyphs = {11, 12, 13};
  words.back().glyphAdvances = {5, 6.25f, 7};
  words.back().text = pf::String(u"abc");
  // Right to left: the glyphs in visual order, so the advances read backwards.
  words.push_back(make(3, 1, {4, 8}));
  words.back().glyphs = {21, 22};
  words.back().glyphAdvances = {8, 4};
  words.back().text = pf::String(u"\u05D0\u05D1");
  // A ligature of three characters, room before the first glyph, a look of its own and a hidden change.
  words.push_back(make(5, 0, {9, 0, 0}));
  words.back().glyphs = {31};
  words.back().glyphAdvances = {9};
  words.back().glyphStart = 1.5f;
  words.back().color = {0.2f, 0.4f, 0.6f, 1};
  words.back().background = pf::RGBAComponents{1, 1, 0, 1};
  words.back().underlineStroke = LWStrokeTypeSolid;
  words.back().lineKinds = 0x12;
  words.back().xHeight = 5.5f;
  words.back().lineColor = pf::RGBAComponents{0, 0.5f, 0, 1};
  words.back().changeType = 2;
  words.back().changeAuthorID = 7;
  words.back().hiddenChanges = {{1, 7}};
  // Same look as the first word, glyphs whose advances differ from the characters' (justified), no text.
  words.push_back(make(8, 0, {3, 3}));
  words.back().glyphs = {41, 42};
  words.back().glyphAdvances = {2.5f, 3.5f};
  // No glyphs at all.
  words.push_back(make(10, 0, {2}));
  const std::vector<LWLineWord> given = words;
  LWLineParameters p;
  p.slop = 10;
  auto line = pf::make<LWLineStrike>(std::move(words), p);
  line->layout();
  const std::vector<LWLineWord> back = line->words();
  ASSERT_EQ(back.size(), given.size());
  ASSERT_EQ(line->wordCount(), given.size());
  for (size_t i = 0; i < given.size(); i++) {
    const LWLineWord &g = given[i], &b = back[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(b.location, g.location);
    EXPECT_EQ(b.level, g.level);
    EXPECT_EQ(b.advances, g.advances);
    EXPECT_EQ(b.glyphs, g.glyphs);
    EXPECT_EQ(b.glyphAdvances, g.glyphAdvances);
    EXPECT_EQ(b.glyphStart, g.glyphStart);
    EXPECT_EQ(b.text.isNull(), g.text.isNull());
    EXPECT_EQ(b.text.utf8(), g.text.utf8());
    EXPECT_EQ(b.ascent, g.ascent);
    EXPECT_EQ(b.descent, g.descent);
    EXPECT_EQ(b.leading, g.leading);
    EXPECT_EQ(b.drawnDescent, g.drawnDescent);
    EXPECT_EQ(b.fontSize, g.fontSize);
    EXPECT_EQ(b.color.blue, g.color.blue);
    EXPECT_EQ(b.background.has_value(), g.background.has_value());
    EXPECT_EQ(b.underlineStroke, g.underlineStroke);
    EXPECT_EQ(b.lineKinds, g.lineKinds);
    EXPECT_EQ(b.xHeight, g.xHeight);
    EXPECT_EQ(b.lineColor, g.lineColor);
    EXPECT_EQ(b.changeType, g.changeType);
    EXPECT_EQ(b.changeAuthorID, g.changeAuthorID);
    EXPECT_EQ(b.hiddenChanges, g.hiddenChanges);
    EXPECT_EQ(b.width(), g.width());
    // The line reads the same through its word views.
    const LWLineWords::Word w = line->word(i);
    for (uint32_t k = 0; k <= g.length(); k++) EXPECT_EQ(w.edgeOf(k), g.edgeOf(k)) << k;
    EXPECT_EQ(w.x(), b.x);
  }
  // Placed left to right (the right-to-left word on its own between them), the slop after them.
  EXPECT_EQ(back[0].x, 0);
  EXPECT_EQ(back[1].x, 18.25f);
  EXPECT_EQ(back[4].x, 45.25f);
  EXPECT_EQ(line->wordsWidth(), 47.25f);
  EXPECT_EQ(line->width(), 57.25f);
  // Words replaced: the new ones read back and the line is measured again.
  line->setWords({given[4]});
  ASSERT_EQ(line->wordCount(), 1u);
  EXPECT_EQ(line->words()[0].advances, given[4].advances);
  EXPECT_EQ(line->width(), 12);
  line->setWords({});
  EXPECT_EQ(line->wordCount(), 0u);
  EXPECT_TRUE(line->words().empty());
}

// Lines of one look share its kept copy; a look that differs in any field, even by the sign of a zero, is kept
// apart, and one holding a NaN is kept once.
TEST(LineStrike, LinesOfOneLookShareItsKeptCopy) {
  auto lineWith = [](const LWLineWord& word) {
    return pf::make<LWLineStrike>(std::vector<LWLineWord>{word, word}, LWLineParameters{});
  };
  LWLineWord word;
  word.advances = {4, 5};
  word.fontSize = 13.25f;  // a size no other test uses
  word.color = {0.125f, 0.25f, 0.5f, 1};
  const size_t before = LWInternedWordLookCount();
  auto first = lineWith(word);
  auto second = lineWith(word);
  EXPECT_EQ(LWInternedWordLookCount(), before + 1);
  EXPECT_EQ(&first->word(0).look(), &second->word(1).look());
  EXPECT_EQ(first->word(0).look().fontSize, 13.25f);
  EXPECT_EQ(first->word(0).look().color.green, 0.25f);

  struct Case {
    const char* name;
    void (*change)(LWLineWord&);
  };
  const Case cases[] = {
      {"colour", [](LWLineWord& w) { w.color.alpha = 0.5f; }},
      {"background", [](LWLineWord& w) { w.background = pf::RGBAComponents{1, 0, 0, 1}; }},
      {"baseline shift -0", [](LWLineWord& w) { w.baselineShift = -0.0f; }},
      {"tracked change", [](LWLineWord& w) { w.changeType = 1; }},
      {"NaN ascent", [](LWLineWord& w) { w.ascent = std::nanf(""); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LWLineWord other = word;
    c.change(other);
    const size_t kept = LWInternedWordLookCount();
    auto a = lineWith(other);
    auto b = lineWith(other);
    EXPECT_EQ(LWInternedWordLookCount(), kept + 1);
    EXPECT_NE(&a->word(0).look(), &first->word(0).look());
    EXPECT_EQ(&a->word(0).look(), &b->word(0).look());
  }
  // The lines read the look they were given, not another line's.
  EXPECT_FALSE(first->word(0).look().background.has_value());
  EXPECT_EQ(first->word(0).look().color.alpha, 1);
}

}  // namespace
