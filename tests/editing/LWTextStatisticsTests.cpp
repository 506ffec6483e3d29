#include <gtest/gtest.h>

#include <string>

#include "editing/LWTextStatistics.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

pf::Ref<pf::MutableAttributedString> text(const std::u16string& units) {
  return pf::make<pf::MutableAttributedString>(pf::String::fromUTF16(units.data(), units.size()));
}

LWTextStatistics count(const pf::AttributedString& t, uint32_t options, const LWAutotitleSetup* setup = nullptr) {
  LWUDB_Initialize();
  LWTextStatistics record;
  LWStatistics::collectGeneralStatistics(record, t, pf::Range{0, t.length()}, setup, options);
  return record;
}

// An object character carrying value under key.
void putObject(pf::MutableAttributedString& t, uint32_t at, const pf::String& key, pf::Ref<pf::Object> value) {
  t.addAttribute(key, std::move(value), pf::Range{at, 1});
}

}  // namespace

TEST(TextStatistics, CharacterWordAndParagraphTable) {
  struct Case {
    std::u16string text;
    uint32_t options, characters, words, paragraphs;
  } cases[] = {
      {u"hello world\u0003", 0, 10, 2, 1},
      {u"hello world\u0003", LWStatisticsCountBlanks, 11, 2, 1},  // the end of the text never counts
      {u"a\r\rb\u0003", 0, 2, 2, 2},                                // an empty paragraph adds none
      {u"a\r\rb\u0003", LWStatisticsCountBreaks, 4, 2, 2},
      {u"   \r\u0003", 0, 0, 0, 0},
      {u"   \r\u0003", LWStatisticsCountBlanks, 3, 0, 1},           // spaces make a paragraph only as characters
      {u"...\u0003", 0, 0, 0, 0},
      {u"...\u0003", LWStatisticsCountPunctuation, 3, 0, 1},
      {u"3.14 1,000 12/5 1:2 1+1 1=1\u0003", 0, 22, 6, 1},         // separators inside numbers
      {u"end.\u0003", 0, 3, 1, 1},                                  // a full stop after letters is no word
      {u"end.\u0003", LWStatisticsCountPunctuation, 4, 1, 1},
      {u"don't stop\u0003", 0, 8, 2, 1},                            // an apostrophe inside a word
      {u"don't stop\u0003", LWStatisticsCountPunctuation, 9, 2, 1},
      {u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD\u0003", 0, 4, 1, 1},  // points never count nor split
      {u"\u05E6\u05D4\u05F4\u05DC\u0003", 0, 3, 1, 1},              // gershayim inside a Hebrew word
      {u"cafe\u0301 x\u0003", 0, 5, 2, 1},                          // a combining accent
      {u"\u4E2D\u6587\u5B57\u0003", 0, 3, 3, 1},                    // each ideograph is a word
      {u"\u3072\u3089\u304C\u306Aabc\u0003", 0, 7, 1, 1},           // kana then Latin stay one word
      {u"\u0661\u0662 12 \u0627\u0644\u0639\u0631\u0628\u064A\u0629\u0003", 0, 11, 3, 1},
      {u"\u03B1\u03B2\u03B3 \u0430\u0431\u0432\u0003", 0, 6, 2, 1},
  };
  for (const Case& c : cases) {
    LWTextStatistics r = count(*text(c.text), c.options);
    std::string name(c.text.begin(), c.text.end());
    EXPECT_EQ(r.documentCharacterCount, c.characters) << name << " options " << c.options;
    EXPECT_EQ(r.documentWordCount, c.words) << name << " options " << c.options;
    EXPECT_EQ(r.documentParagraphCount, c.paragraphs) << name << " options " << c.options;
  }
}

TEST(TextStatistics, SurrogatePairsAcrossTheWindowCountOnce) {
  for (uint32_t before : {1023u, 1024u, 2047u}) {
    std::u16string units(before, u'a');
    units += u" \U0001D400b\u0003";  // a mathematical letter across the window's end, then a Latin letter
    LWTextStatistics r = count(*text(units), 0);
    EXPECT_EQ(r.documentCharacterCount, before + 2) << before;
    EXPECT_EQ(r.documentWordCount, 2u) << before;
  }
  std::u16string exact(2048, u'x');
  exact += u"\u0003";
  EXPECT_EQ(count(*text(exact), 0).documentCharacterCount, 2048u);
}

TEST(TextStatistics, NestedObjects) {
  // A paragraph with a note, a table of two cells, an image and an autotitle: "Words \uF600 \uF400 \uFFFC \uF6FD".
  auto t = text(u"Two words\uF600 \uF400\uFFFC\u0003");
  auto note = pf::make<LWNote>(*text(u"note text here"), nullptr);
  putObject(*t, 9, kInlineNoteKey, note);
  auto grid = LWTableGrid::gridWithTotalWidth(200, 2, false);
  std::vector<pf::Ref<LWTableCell>> cells;
  for (int column = 0; column < 2; ++column)
    cells.push_back(pf::make<LWTableCell>(LWGridRectMake(column, 0, 1, 1), *text(column ? u"cell\rtwo" : u"one"), nullptr,
                                          0.f, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr));
  putObject(*t, 11, kInlineTableKey, pf::make<LWTable>(cells, *grid, 0.f, 0.f, 77u));

  LWTextStatistics r = count(*t, 0);
  EXPECT_EQ(r.noteCount, 1u);
  EXPECT_EQ(r.notesWordCount, 3u);
  EXPECT_EQ(r.notesCharacterCount, 12u);
  EXPECT_EQ(r.tableCount, 1u);
  EXPECT_EQ(r.imageCount, 1u);
  EXPECT_EQ(r.documentWordCount, 2u + 3u + 3u);            // text, note, cells
  EXPECT_EQ(r.documentCharacterCount, 8u + 12u + 3u + 7u);
  EXPECT_EQ(r.documentParagraphCount, 1u + 3u);            // the text's own and the cells' paragraphs

  // Skipping notes leaves out everything of them, the note count included.
  LWTextStatistics skipped = count(*t, LWStatisticsSkipNotes);
  EXPECT_EQ(skipped.noteCount, 0u);
  EXPECT_EQ(skipped.documentWordCount, 2u + 3u);

  // An autotitle counts its title through the flow's format ("Number: ", the level number as "0", "Title: ",
  // the title) without adding a paragraph.
  auto set = LWStyleSet::styleSetWithName("S");
  auto setup = LWAutotitleSetup::setupWithStyleSet(set.get());
  auto titled = text(u"\uF6FD\u0003");
  auto autotitle = pf::make<LWAutotitle>(LWAutotitleStreamSpec{0, 0}, *text(u"Intro part"), pf::String(""), 0u, 1u);
  putObject(*titled, 0, kInlineAutotitleKey, autotitle);
  LWTextStatistics withSetup = count(*titled, 0, setup.get());
  EXPECT_EQ(withSetup.autotitlesCount, 1u);
  EXPECT_EQ(withSetup.documentWordCount, 1u + 1u + 1u + 2u);  // Number, 0, Title, Intro part
  EXPECT_EQ(withSetup.documentCharacterCount, 6u + 1u + 5u + 9u);
  LWTextStatistics withoutSetup = count(*titled, 0);
  EXPECT_EQ(withoutSetup.autotitlesCount, 1u);
  EXPECT_EQ(withoutSetup.documentWordCount, 0u);
}

TEST(TextStatistics, CacheKeepsOneRecordPerOptionMaskUntilInvalidated) {
  LWUDB_Initialize();
  auto t = text(u"one two\u0003");
  auto cache = pf::make<LWTextStatisticsCache>();
  EXPECT_EQ(cache->statistics(*t, nullptr, 0).documentWordCount, 2u);
  EXPECT_EQ(cache->statistics(*t, nullptr, LWStatisticsCountBlanks).documentCharacterCount, 7u);
  EXPECT_EQ(cache->statistics(*t, nullptr, 0).documentWordCount, 2u);
  EXPECT_EQ(cache->cachedCount(), 2u);

  // A change is seen only after invalidation; then the counts are fresh.
  t->replaceCharacters(pf::Range{0, 3}, pf::String("three more"));
  EXPECT_EQ(cache->statistics(*t, nullptr, 0).documentWordCount, 2u);
  cache->invalidate();
  EXPECT_EQ(cache->cachedCount(), 0u);
  EXPECT_EQ(cache->statistics(*t, nullptr, 0).documentWordCount, 3u);
  EXPECT_EQ(cache->cachedCount(), 1u);
}
