// The line provider over an attributed text (two paragraphs, a table of two bands, a note reference, page-number
// fields), on its own and driving the layout engine with real line strikes; skip lines; line chunks; and a mixed
// Hebrew, Arabic and English line inside a strike box, hit-tested and selected both ways.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/layout/StrikeTestSupport.h"
#include "layout/fonts/LWFont.h"
#include "layout/linesetting/LWLineChunkImp.h"
#include "layout/linesetting/LWLineProviderImp.h"
#include "layout/linesetting/LWParagraphSettingsFromText.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTabType.h"
#include "layout/strikes/LWContainerStrike.h"
#include "layout/render/LWStrikeBox.h"
#include "tests/layout/layout/SyntheticLines.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

class TablePiece final : public LWLayoutTablePiece {
 public:
  TablePiece(uint32_t id, float height) : id_(id), height_(height) {}
  uint32_t tableIdentification() const override { return id_; }
  float bandHeight(float, bool, bool) override { return height_; }

 private:
  uint32_t id_;
  float height_;
};

class PageInfo final : public LWPageInfoProvider {
 public:
  pf::String getPageNumberString() override { return u"12"; }
  pf::String getTotalPageNumberString() override { return u"345"; }
};

pf::Ref<LWFont> dejaVu() {
  static pf::Ref<LWFont> font = LWFont::initWithPostscriptName("DejaVuSans");
  return font;
}

float widthOf(const std::u16string& s) {
  float w = 0;
  for (char16_t c : s) w += dejaVu()->getGlyphWidth(dejaVu()->getGlyphID(c)) * 12;
  return w;
}

struct Document {
  pf::Ref<pf::MutableAttributedString> text;
  pf::Ref<syn::Stream> stream = pf::make<syn::Stream>(kLWNotePositionFootnote);
  pf::Ref<syn::Note> note = pf::make<syn::Note>(stream.get(), 1, 12.0f);
  uint32_t tableStart = 0, noteOffset = 0, pageOffset = 0, secondStart = 0;
};

// "Alpha … theta.¶", a table of two bands "¶", "Second paragraph … note* here, page # of ##.¶".
Document document() {
  Document d;
  std::u16string s = u"Alpha beta gamma delta epsilon zeta eta theta iota kappa lambda.\r";
  d.tableStart = uint32_t(s.size());
  s += u"\uF400\uF400\r";
  d.secondStart = uint32_t(s.size());
  s += u"Second paragraph with a note";
  d.noteOffset = uint32_t(s.size());
  s += u"\uF600 here, on page ";
  d.pageOffset = uint32_t(s.size());
  s += u"\uF800 of \uF6FF.\r";
  d.text = pf::make<pf::MutableAttributedString>(pf::String(s.c_str()));
  d.text->addAttribute(u"inlineTablekey", pf::make<TablePiece>(7, 30), {d.tableStart, 1});
  d.text->addAttribute(u"inlineTablekey", pf::make<TablePiece>(7, 40), {d.tableStart + 1, 1});
  d.text->addAttribute(u"inlineNotekey", d.note, {d.noteOffset, 1});
  return d;
}

LWParagraphSettings settings(float width) {
  LWParagraphSettings s;
  s.frameWidth = width;
  return s;
}

struct Walked {
  uint32_t offset, length, flags;
  pf::Ref<LWLineStrike> line;
};

std::vector<Walked> walk(LWLineProviderImp& provider, LWNoteState* notes, LWPageInfoProvider* pageInfo) {
  std::vector<Walked> lines;
  provider.lineProviderStart();
  uint32_t offset = 0;
  pf::Ref<LWLayoutLine> last;
  while (offset < provider.textLength()) {
    uint32_t flags = 0;
    pf::Ref<LWLineStrike> line =
        provider.lineForOffsetInZones(offset, notes, last.get(), nullptr, pageInfo, false, &flags);
    EXPECT_GT(line->logicalLength(), 0u);
    if (line->logicalLength() == 0) break;
    lines.push_back({offset, line->logicalLength(), flags, line});
    offset += line->logicalLength();
    last = line;
  }
  return lines;
}

TEST(LineProvider, SetsParagraphsTablesNotesAndFields) {
  Document d = document();
  auto provider = pf::make<LWLineProviderImp>(d.text, dejaVu(), 12, settings(200));
  auto notes = pf::make<LWNoteState>();
  PageInfo pageInfo;
  std::vector<Walked> lines = walk(*provider, notes.get(), &pageInfo);
  ASSERT_GE(lines.size(), 6u);
  // Three paragraphs, each loaded once while the lines go forward.
  EXPECT_EQ(provider->paragraphLoads(), 3u);
  uint32_t next = 0, firsts = 0, lasts = 0;
  for (const Walked& w : lines) {
    EXPECT_EQ(w.offset, next);
    EXPECT_EQ(w.line->location(), w.offset);
    next += w.length;
    firsts += (w.flags & kLWLineFirstOfParagraph) != 0;
    lasts += (w.flags & kLWLineLastOfParagraph) != 0;
    EXPECT_EQ(w.line->layoutLineIndexInParagraph() == 0, bool(w.flags & kLWLineFirstOfParagraph)) << w.offset;
  }
  EXPECT_EQ(next, d.text->length());
  EXPECT_EQ(firsts, 3u);
  EXPECT_EQ(lasts, 3u);
  // The first paragraph wraps; the table stands in two bands of its own heights, then the paragraph's end.
  size_t t = 0;
  while (lines[t].offset != d.tableStart) t++;
  ASSERT_GE(t, 2u);
  EXPECT_EQ(lines[t].flags & (kLWLineTable | kLWLineFirstOfTable | kLWLineLastOfTable),
            uint32_t(kLWLineTable | kLWLineFirstOfTable));
  EXPECT_EQ(lines[t + 1].flags & (kLWLineTable | kLWLineFirstOfTable | kLWLineLastOfTable),
            uint32_t(kLWLineTable | kLWLineLastOfTable));
  EXPECT_EQ(lines[t].line->lineHeight(), 30);
  EXPECT_EQ(lines[t + 1].line->lineHeight(), 40);
  EXPECT_TRUE(lines[t].flags & kLWLineFirstOfParagraph);
  EXPECT_EQ(lines[t + 2].length, 1u);
  EXPECT_TRUE(lines[t + 2].flags & kLWLineLastOfParagraph);
  // The note reference: numbered 1 in its stream, and the number is taken back until the engine places the line.
  const Walked* noted = nullptr;
  for (const Walked& w : lines)
    if (w.offset <= d.noteOffset && d.noteOffset < w.offset + w.length) noted = &w;
  ASSERT_NE(noted, nullptr);
  EXPECT_TRUE(noted->flags & kLWLineHasNotes);
  ASSERT_EQ(noted->line->getLineNotes().size(), 1u);
  EXPECT_EQ(noted->line->getLineNotes()[0].note.get(), d.note.get());
  EXPECT_EQ(noted->line->getLineNotes()[0].noteIndex, 1u);
  EXPECT_EQ(notes->countForStream(d.stream.get()), 0u);
  // The page-number field measures the page-information provider's text.
  for (const Walked& w : lines) {
    if (d.pageOffset < w.offset || d.pageOffset >= w.offset + w.length) continue;
    float advance = -1;
    for (const LWLineWord& word : w.line->words())
      if (d.pageOffset - w.offset >= word.location && d.pageOffset - w.offset < word.location + word.length())
        advance = word.advances[d.pageOffset - w.offset - word.location];
    EXPECT_FLOAT_EQ(advance, widthOf(u"12"));
  }
}

TEST(LineProvider, RandomAccessSkipLinesAndMissingObjects) {
  Document d = document();
  auto provider = pf::make<LWLineProviderImp>(d.text, dejaVu(), 12, settings(200));
  provider->lineProviderStart();
  uint32_t flags = 0;
  // An offset inside a line, asked at random: a line that starts there, not the first line.
  pf::Ref<LWLayoutLine> line = provider->lineForOffset(10, nullptr, nullptr, nullptr, true, &flags);
  auto* strike = dynamic_cast<LWLineStrike*>(line.get());
  ASSERT_NE(strike, nullptr);
  EXPECT_EQ(strike->location(), 10u);
  EXPECT_FALSE(flags & kLWLineFirstOfParagraph);

  // A skip zone 30 high in a paragraph of fixed 14-point lines: a skip line 42 high; at a table's start it says
  // a table would have stood there, and a zone that already knew it does not say so again.
  LWParagraphSettings fixed = settings(200);
  fixed.lineSpacingMethod = LWLineSpacingFixed;
  fixed.lineSpacingNumber = 14;
  auto fixedProvider = pf::make<LWLineProviderImp>(d.text, dejaVu(), 12, fixed);
  fixedProvider->lineProviderStart();
  auto zone = pf::make<LWLineWrappingZones>(std::vector<LWFloatRange>{}, 30.0f, false);
  pf::Ref<LWLineStrike> skip = fixedProvider->lineForOffsetInZones(0, nullptr, nullptr, zone.get(), nullptr, false,
                                                                  &flags);
  EXPECT_EQ(skip->lineHeight(), 42);
  EXPECT_EQ(skip->logicalLength(), 0u);
  pf::Ref<LWLineStrike> tableSkip =
      fixedProvider->lineForOffsetInZones(d.tableStart, nullptr, skip.get(), zone.get(), nullptr, false, &flags);
  EXPECT_EQ(flags & kLWLineTableRejected, uint32_t(kLWLineTableRejected));
  EXPECT_EQ(tableSkip->secondaryOffset(), 1u);  // a second line of length 0 at one offset
  auto known = pf::make<LWLineWrappingZones>(std::vector<LWFloatRange>{}, 30.0f, true);
  fixedProvider->lineForOffsetInZones(d.tableStart, nullptr, nullptr, known.get(), nullptr, false, &flags);
  EXPECT_EQ(flags & kLWLineTableRejected, 0u);

  // A table character without its table and a note reference without its note are set as text; the missing note
  // shows a placeholder's width.
  auto bare = pf::make<pf::MutableAttributedString>(pf::String(u"x\uF400y\uF600z\r"));
  auto bareProvider = pf::make<LWLineProviderImp>(bare, dejaVu(), 12, settings(400));
  pf::LogCapture capture;
  auto notes = pf::make<LWNoteState>();
  std::vector<Walked> lines = walk(*bareProvider, notes.get(), nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(capture.contains(u"Encountered table character without table data"));
  EXPECT_FALSE(lines[0].flags & (kLWLineTable | kLWLineHasNotes));
  EXPECT_FLOAT_EQ(lines[0].line->words()[0].advances[3], widthOf(u"<missing note>"));
  // Past the end: an empty last line.
  pf::Ref<LWLayoutLine> end = bareProvider->lineForOffset(bare->length(), nullptr, nullptr, nullptr, false, &flags);
  EXPECT_EQ(end->logicalLength(), 0u);
}

TEST(LineProvider, KeepsOneParagraphAndForgetsItAtTheStartOfARun) {
  Document d = document();
  auto provider = pf::make<LWLineProviderImp>(d.text, dejaVu(), 12, settings(200));
  std::vector<Walked> lines = walk(*provider, nullptr, nullptr);
  // Only the last paragraph's lines are kept.
  size_t lastParagraphLines = 0;
  for (const Walked& w : lines) lastParagraphLines += w.offset >= d.secondStart;
  EXPECT_EQ(provider->keptLineCount(), lastParagraphLines);
  // The same line again, without loading anything: a new line while the first one is still held, the kept one
  // once nobody holds it any more.
  uint32_t flags = 0;
  const uint32_t lastOffset = lines.back().offset;
  pf::Ref<LWLayoutLine> again = provider->lineForOffset(lastOffset, nullptr, nullptr, nullptr, false, &flags);
  EXPECT_NE(again.get(), static_cast<LWLayoutLine*>(lines.back().line.get()));
  EXPECT_EQ(again->logicalLength(), lines.back().length);
  LWLayoutLine* held = again.get();
  again = nullptr;
  lines.back().line = nullptr;
  EXPECT_EQ(provider->lineForOffset(lastOffset, nullptr, nullptr, nullptr, false, &flags).get(), held);
  EXPECT_EQ(provider->paragraphLoads(), 3u);
  // The text changes; a new run sets it anew.
  d.text->replaceCharacters({d.secondStart, 6}, pf::String(u"Another"));
  provider->lineProviderStart();
  pf::Ref<LWLayoutLine> changed = provider->lineForOffset(d.secondStart, nullptr, nullptr, nullptr, false, &flags);
  auto* strike = dynamic_cast<LWLineStrike*>(changed.get());
  ASSERT_NE(strike, nullptr);
  EXPECT_NE(changed.get(), static_cast<LWLayoutLine*>(lines[lines.size() - 2].line.get()));
  EXPECT_EQ(provider->paragraphLoads(), 4u);
  EXPECT_FLOAT_EQ(strike->words()[0].advances[0], widthOf(u"A"));
}

TEST(LineProvider, LinesCutByWrappingZones) {
  // Words of four letters; a frame of 300 with an object between 90 and 150.
  auto text = pf::make<pf::MutableAttributedString>(
      pf::String(u"abcd efgh ijkl mnop qrst uvwx yzab cdef ghij klmn opqr stuv wxyz\r"));
  for (bool rtl : {false, true}) {
    LWParagraphSettings s = settings(300);
    s.rtl = rtl;
    auto provider = pf::make<LWLineProviderImp>(text, dejaVu(), 12, s);
    provider->lineProviderStart();
    auto zones = pf::make<LWLineWrappingZones>(std::vector<LWFloatRange>{{0, 90}, {150, 150}}, 0.0f, false);
    uint32_t flags = 0;
    pf::Ref<LWLineStrike> line = provider->lineForOffsetInZones(0, nullptr, nullptr, zones.get(), nullptr, false, &flags);
    ASSERT_GT(line->logicalLength(), 0u);
    EXPECT_TRUE(flags & kLWLineFirstOfParagraph);
    // Every run stands inside one of the free segments (the blocked strip mirrored for right to left).
    const float blockedLeft = 90, blockedRight = 150;
    float inFirst = 0, inSecond = 0;
    for (const LWLineWord& w : line->words()) {
      if (w.width() == 0) continue;
      const bool left = w.x + w.width() <= blockedLeft + 0.01f, right = w.x >= blockedRight - 0.01f;
      EXPECT_TRUE(left || right) << rtl << " " << w.x;
      (left ? inFirst : inSecond) += w.width();
    }
    EXPECT_GT(inFirst, 0);
    EXPECT_GT(inSecond, 0);
    // The line starts in the segment at its start edge.
    const LWLineWord firstWord = line->words().front();
    EXPECT_EQ(rtl, firstWord.x >= blockedRight) << rtl;
    // Hits come back to the characters, and the next line (without zones) follows on from where this one ended.
    for (const LWLineWord& w : line->words())
      for (uint32_t i = 0; i < w.length(); i++) {
        if (w.advances[i] <= 0) continue;
        float a = w.x + w.edgeOf(i), b = w.x + w.edgeOf(i + 1);
        std::optional<LWLineHit> hit = line->characterAtPoint({(a + b) / 2, 1});
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->offset, w.location + i);
      }
    pf::Ref<LWLayoutLine> next =
        provider->lineForOffset(line->logicalLength(), nullptr, line.get(), nullptr, false, &flags);
    EXPECT_EQ(dynamic_cast<LWLineStrike*>(next.get())->location(), line->logicalLength());
    EXPECT_FALSE(flags & kLWLineFirstOfParagraph);
    EXPECT_EQ(next->layoutLineIndexInParagraph(), 1u);
  }
  // Segments too narrow for any word leave the line empty; at a table's start it says the table was turned away.
  Document d = document();
  auto provider = pf::make<LWLineProviderImp>(d.text, dejaVu(), 12, settings(200));
  provider->lineProviderStart();
  auto narrow = pf::make<LWLineWrappingZones>(std::vector<LWFloatRange>{{0, 5}, {190, 10}}, 0.0f, false);
  uint32_t flags = 0;
  EXPECT_EQ(provider->lineForOffsetInZones(0, nullptr, nullptr, narrow.get(), nullptr, false, &flags)->logicalLength(),
            0u);
  EXPECT_FALSE(flags & kLWLineTableRejected);
  pf::Ref<LWLineStrike> table =
      provider->lineForOffsetInZones(d.tableStart, nullptr, nullptr, narrow.get(), nullptr, false, &flags);
  EXPECT_EQ(table->logicalLength(), 0u);
  EXPECT_TRUE(flags & kLWLineTableRejected);
}

TEST(LineProvider, ParagraphSettingsFromTheTextsStyles) {
  auto style = LWParagraphStyle::styleWithParagraphStyleName("Body");
  style->setMargins(LWParagraphMargins::marginsWithStart(30, 10, 50).get());
  style->setSpaceAfter(LWFloat::floatWithNumber(6).get());
  style->setLineSpacing(pf::make<LWLineSpacing>(LWLineSpacing::kFixed, 14.0f).get());
  auto tabs = pf::make<pf::MutableArray>();
  tabs->addObject(LWTab::tabWithType(LWTabType::oppositeTab(), 150, u',', nullptr, 1));
  style->setTabs(LWTabGroup::groupWithTabs(tabs.get()).get());
  auto attributes = pf::make<pf::MutableDictionary>();
  attributes->setObject(pf::Ref<pf::Object>(style.get()), kParagraphStyleKey);
  attributes->setObject(pf::Ref<pf::Object>(LWParagraphDirection::paragraphDirectionWithValue(0)),
                        kParagraphDirectionKey);
  attributes->setObject(pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(1)), kPOK_Alignment);
  auto effective = pf::make<LWEffectiveParagraphAttributes>(attributes.get());
  LWParagraphSettings s = LWParagraphSettingsFromAttributes(*effective, 300);
  EXPECT_EQ(s.frameWidth, 300);
  EXPECT_EQ(s.firstLineStartMargin, effective->realIndent);
  EXPECT_EQ(s.startMargin, effective->realStartMargin);
  EXPECT_EQ(s.endMargin, 10);
  EXPECT_EQ(s.alignment, LWLineAlignCenter);
  EXPECT_FALSE(s.rtl);
  EXPECT_EQ(s.lineSpacingMethod, LWLineSpacingFixed);
  EXPECT_EQ(s.lineSpacingNumber, 14);
  EXPECT_EQ(s.spaceAfter, 6);
  bool endTab = false;
  for (const LWTabStop& t : s.tabs) endTab |= t.position == 150 && t.kind == LWTabEnd;
  EXPECT_TRUE(endTab);
  // The provider reads them from the text at each paragraph's start.
  auto text = pf::make<pf::MutableAttributedString>(
      pf::String(u"Centred lines of a styled paragraph that wraps onto a second line at least.\r"), attributes);
  auto provider = pf::make<LWLineProviderImp>(text, dejaVu(), 12, settings(200), LWParagraphSettingsFromTextSource());
  std::vector<Walked> lines = walk(*provider, nullptr, nullptr);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0].line->lineHeight(), 14);
  EXPECT_EQ(lines[0].line->alignment(), LWLineAlignCenter);
  EXPECT_EQ(lines.back().line->spaceAfter(), 6);
  for (const Walked& w : lines) EXPECT_LE(w.line->words().back().x + w.line->words().back().width(), 190.01f);
}

TEST(LineProvider, ACombinedTabMovesTheFollowingLinesAlsoWhenSetFromTheMiddle) {
  auto text = pf::make<pf::MutableAttributedString>(pf::String(u"1\tThe following lines start at the stop.\r"));
  LWParagraphSettings s = settings(150);
  s.tabs = {{40, LWTabStart, U'.', 40}};
  auto provider = pf::make<LWLineProviderImp>(text, dejaVu(), 12, s);
  std::vector<Walked> lines = walk(*provider, nullptr, nullptr);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_FLOAT_EQ(lines[1].line->words()[0].x, 40);
  // Asked in the middle of the second line after the first: set on from there, still at the stop.
  uint32_t flags = 0;
  pf::Ref<LWLayoutLine> middle =
      provider->lineForOffset(lines[1].offset + 2, nullptr, lines[0].line.get(), nullptr, true, &flags);
  auto* strike = dynamic_cast<LWLineStrike*>(middle.get());
  ASSERT_NE(strike, nullptr);
  EXPECT_EQ(strike->location(), lines[1].offset + 2);
  EXPECT_FLOAT_EQ(strike->words()[0].x, 40);
}

// Random texts of letters in three scripts, spaces, tabs, soft hyphens, forced and paragraph breaks of every kind,
// tables and notes with and without their objects, whole and broken surrogate pairs, in narrow and wide frames, with
// and without zones: the lines cover the text in order and every line but a zoned one holds a character.
TEST(LineProvider, RandomTextsAlwaysProgress) {
  const char16_t palette[] = {u'a', u'b', u' ', u'\t', 0x00AD, u'-', 0x2028, u'\r', 0x0C, 0xF501, 0xF502, 0xF503,
                              0x05D0, 0x05D1, 0x0628, 0x0645, 0x064E, 0xF400, 0xF600, 0xF800, 0xD83D, 0xDE00};
  auto stream = pf::make<syn::Stream>(kLWNotePositionFootnote);
  auto note = pf::make<syn::Note>(stream.get(), 1, 10.0f);
  uint32_t seed = 11;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245 + 12345;
    return (seed >> 8) % n;
  };
  for (int round = 0; round < 200; round++) {
    std::u16string chars;
    const uint32_t length = 1 + next(80);
    for (uint32_t i = 0; i < length; i++) chars += palette[next(sizeof(palette) / sizeof(palette[0]))];
    auto text = pf::make<pf::MutableAttributedString>(pf::String::fromUTF16(chars.data(), chars.size()));
    for (uint32_t i = 0; i < length; i++) {
      if (chars[i] == 0xF400 && next(2)) text->addAttribute(u"inlineTablekey", pf::make<TablePiece>(next(2), 20), {i, 1});
      if (chars[i] == 0xF600 && next(2)) text->addAttribute(u"inlineNotekey", note, {i, 1});
    }
    LWParagraphSettings s = settings(next(2) ? 4 : 150);
    s.alignment = uint8_t(next(4));
    s.rtl = next(2);
    auto provider = pf::make<LWLineProviderImp>(text, dejaVu(), 12, s);
    auto notes = pf::make<LWNoteState>();
    PageInfo pageInfo;
    provider->lineProviderStart();
    auto zones = pf::make<LWLineWrappingZones>(std::vector<LWFloatRange>{{0, 40}, {60, 90}}, 0.0f, false);
    uint32_t offset = 0, steps = 0;
    pf::Ref<LWLayoutLine> last;
    while (offset < text->length() && steps++ < 2000) {
      uint32_t flags = 0;
      const bool zoned = next(4) == 0;
      pf::Ref<LWLineStrike> line = provider->lineForOffsetInZones(offset, notes.get(), last.get(),
                                                                  zoned ? zones.get() : nullptr, &pageInfo,
                                                                  next(8) == 0, &flags);
      ASSERT_EQ(line->location(), offset) << round;
      if (!zoned) {
        ASSERT_GT(line->logicalLength(), 0u) << round;
      }
      offset += line->logicalLength();
      last = line;
    }
    EXPECT_EQ(offset, text->length()) << round;
  }
}

TEST(LineProvider, BreakCharactersSetTheLastLinesFlags) {
  struct Row {
    char16_t breakCharacter;
    uint32_t flags;  // of the paragraph's last line, beyond the first-of-paragraph flag
  } rows[] = {
      {u'\r', kLWLineLastOfParagraph | kLWLineSpaceAfter},
      {0x0C, 0x6 | kLWLineSpaceAfter},
      {0xF501, 0x1E},
      {0xF502, 0x12},
      {0xF503, 0x22 | kLWLineSpaceAfter},
  };
  for (const Row& row : rows) {
    std::u16string s = u"ab";
    s += row.breakCharacter;
    s += u"cd\r";
    auto text = pf::make<pf::MutableAttributedString>(pf::String(s.c_str()));
    LWParagraphSettings withSpace = settings(200);
    withSpace.spaceAfter = 6;
    auto provider = pf::make<LWLineProviderImp>(text, dejaVu(), 12, withSpace);
    std::vector<Walked> lines = walk(*provider, nullptr, nullptr);
    ASSERT_EQ(lines.size(), 2u) << int(row.breakCharacter);
    EXPECT_EQ(lines[0].flags, row.flags | kLWLineFirstOfParagraph) << int(row.breakCharacter);
    EXPECT_EQ(lines[0].line->spaceAfter(), (row.flags & kLWLineSpaceAfter) ? 6 : 0) << int(row.breakCharacter);
  }
}

TEST(LineProvider, DrivesTheLayoutEngineWithLineStrikes) {
  Document d = document();
  // A taller text: the document three times over.
  auto text = pf::make<pf::MutableAttributedString>(*d.text);
  for (int i = 0; i < 6; i++) text->appendAttributedString(*d.text);
  auto provider = pf::make<LWLineProviderImp>(text, dejaVu(), 12, settings(0));
  auto layoutSettings = pf::make<syn::Settings>();
  layoutSettings->streams.push_back(d.stream);
  auto columns = pf::make<LWColumnProviderImp>(layoutSettings.get(), pf::make<LWPageMap>().get());
  auto engine = pf::make<LWNewLayoutEngine>(provider.get(), columns.get(), layoutSettings->noteStreams());
  engine->runLayout(nullptr);
  uint32_t next = 0, noteChunks = 0;
  size_t pages = 0;
  for (const auto& page : columns->plannedPages()) {
    pages++;
    for (const auto& band : page->flachtas())
      for (const auto& column : band->columns()) {
        noteChunks += uint32_t(column->plannedNoteFrames().size());
        for (const pf::Ref<LWLayoutLine>& line : column->mainFrameLines()) {
          auto* strike = dynamic_cast<LWLineStrike*>(line.get());
          ASSERT_NE(strike, nullptr);
          EXPECT_EQ(strike->location(), next);
          next += strike->logicalLength();
        }
      }
  }
  EXPECT_EQ(next, text->length());
  EXPECT_GE(pages, 2u);
  EXPECT_GE(noteChunks, 1u);  // the notes found room beside their references
  EXPECT_EQ(provider->paragraphLoads(), 21u);
}

TEST(LineChunk, HeightsOffsetsAndAnchoredImages) {
  auto lineOf = [](uint32_t length, float height) {
    LWLineWord w;
    w.advances.assign(length, 5);
    LWLineParameters p;
    p.lineSpacingMethod = LWLineSpacingFixed;
    p.lineSpacingNumber = height;
    auto line = pf::make<LWLineStrike>(std::vector<LWLineWord>{w}, p);
    line->calcAndSetLineHeight(false, 0, 0, false);
    return line;
  };
  // Lines 12, 14 and 14 tall; an image reaching 50 below the chunk's top makes it 50 tall.
  auto withImage = pf::make<LWLineChunkImp>(
      100.0f, std::vector<LWChunkInline>{{pf::Rect(10, 110, 30, 40), nullptr}}, 150.0f, LWLineOffset{0, 0});
  auto plain = pf::make<LWLineChunkImp>(100.0f, std::vector<LWChunkInline>{}, 0.0f, LWLineOffset{0, 0});
  for (auto* chunk : {withImage.get(), plain.get()}) {
    chunk->addLine(lineOf(20, 12));
    chunk->addLine(lineOf(20, 14));
    chunk->addLine(lineOf(10, 14));
  }
  EXPECT_EQ(withImage->chunkHeight(), 50);
  EXPECT_EQ(plain->chunkHeight(), 40);
  EXPECT_EQ(plain->chunkLineCount(), 3u);
  // Renumbered from 100: the chunk covers (100, 0) up to (150, 0).
  EXPECT_EQ(plain->setLogicalOffset(100), 50u);
  EXPECT_EQ(plain->startLineOffset(), (LWLineOffset{100, 0}));
  EXPECT_EQ(plain->endLineOffset(), (LWLineOffset{150, 0}));
  EXPECT_EQ(plain->lineForLineOffset({120, 0}), plain->lineAtIndex(1));
  EXPECT_EQ(plain->lineForLineOffset({125, 0}), nullptr);  // between two lines
  // Set where it lands (the top of a frame), the first line takes that height and the chunk's bottom stays.
  EXPECT_EQ(plain->calcAndSetChunkHeight(true, 0), plain->calcChunkHeight(true, 0));
  EXPECT_EQ(plain->firstLineHeight(), plain->lineAtIndex(0)->lineHeight());
  EXPECT_EQ(plain->position() + plain->chunkHeight(), 140);
  // Images move with the chunk; without images nothing is rendered.
  std::vector<pf::Rect> frames;
  EXPECT_EQ(withImage->renderChunkInlines(frames, 300), 350);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0], pf::Rect(10, 310, 30, 40));
  EXPECT_EQ(plain->renderChunkInlines(frames, 300), 0);
  // A chunk whose last line is an empty line with secondary offset 2 ends just after it.
  auto empty = lineOf(0, 10);
  empty->setSecondaryOffset(2);
  auto skipChunk = pf::make<LWLineChunkImp>(0.0f, std::vector<LWChunkInline>{}, 0.0f, LWLineOffset{40, 0});
  skipChunk->addLine(lineOf(5, 10));
  skipChunk->addLine(empty);
  skipChunk->setLogicalOffset(40);
  EXPECT_EQ(skipChunk->endLineOffset(), (LWLineOffset{45, 3}));
}

// A mixed line in a box: every character's selection rectangle hit-tests back to it (visual to logical and back),
// and at each direction boundary the two carets stand on the two characters' edges.
TEST(LineProvider, MixedHebrewArabicEnglishLineInAStrikeBox) {
  const std::u32string text = U"Set \u05E2\u05D1\u05E8\u05D9\u05EA and \u0627\u0644\u0639\u0631\u0628\u064A\u0629 here\u2029";
  for (bool rtl : {false, true}) {
    LWParagraphSettings s = settings(400);
    s.rtl = rtl;
    std::vector<LWSetLine> set = LWSetParagraph(LWMeasureParagraph(*dejaVu(), 12, text, rtl), s);
    ASSERT_EQ(set.size(), 1u);
    pf::Ref<LWLineStrike> line = set[0].strike;
    line->setLogicalOffset(0);
    auto box = pf::make<LWStrikeBox>(pf::Rect(50, 50, 400, line->lineHeight()),
                                     std::vector<pf::Ref<LWLayoutLine>>{line}, 200);
    auto hitAt = [&](pf::Point p) {
      const LWLineHit hit = box->hitTestContainer(p, true);
      return LWCharacterEdge{hit.offset, hit.leading};
    };
    const float y = 50 + line->lineHeight() / 2;
    std::vector<int16_t> levels(text.size());
    for (const LWLineWord& w : line->words())
      for (uint32_t i = 0; i < w.length(); i++) levels[w.location + i] = w.level;
    for (uint32_t i = 0; i + 1 < text.size(); i++) {
      std::vector<pf::Rect> r = box->getSelectionRectsForRange({200 + i, 1}, true, true);
      ASSERT_FALSE(r.empty()) << i;
      const float left = 50 + r[0].minX(), right = 50 + r[0].maxX();
      if (right - left < 0.5f) continue;
      const bool odd = levels[i] & 1;
      const float leadingSide = odd ? right : left, trailingSide = odd ? left : right;
      const float quarter = (trailingSide - leadingSide) / 4;
      EXPECT_EQ(hitAt({leadingSide + quarter, y}), (LWCharacterEdge{200 + i, true})) << rtl << " " << i;
      LWCharacterEdge after = hitAt({trailingSide - quarter, y});
      EXPECT_EQ(after.fOffset, 200 + i + 1) << rtl << " " << i;
      // (Past the last character a click may land on the paragraph end's leading edge: the same caret.)
      if (i + 2 < text.size()) {
        EXPECT_FALSE(after.fLeadingEdge) << rtl << " " << i;
      }
      if (i > 0 && (levels[i] & 1) != (levels[i - 1] & 1)) {
        // Leading caret on this character's leading edge, trailing caret on the one before's trailing edge.
        std::vector<pf::Rect> lead = box->getSelectionRectsForRange({200 + i, 0}, true, true);
        std::vector<pf::Rect> trail = box->getSelectionRectsForRange({200 + i, 0}, false, true);
        std::vector<pf::Rect> before = box->getSelectionRectsForRange({200 + i - 1, 1}, true, true);
        ASSERT_EQ(lead.size(), 1u);
        ASSERT_EQ(trail.size(), 1u);
        EXPECT_FLOAT_EQ(50 + lead[0].minX(), leadingSide) << rtl << " " << i;
        const bool beforeOdd = levels[i - 1] & 1;
        EXPECT_FLOAT_EQ(trail[0].minX(), beforeOdd ? before[0].minX() : before[0].maxX()) << rtl << " " << i;
        EXPECT_NE(lead[0].minX(), trail[0].minX());
      }
    }
    // Below the box its end (trailing), above it its start (leading).
    EXPECT_EQ(hitAt({100, 49}), (LWCharacterEdge{200 + line->logicalLength(), false}));
    EXPECT_EQ(hitAt({100, 51 + line->lineHeight()}), (LWCharacterEdge{200, true}));
  }
}

}  // namespace
