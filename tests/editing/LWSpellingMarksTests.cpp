/*
 * Sets, finds and removes misspelling marks, which are kept in the text as a character attribute.
 * checkSpellingInRange writes them by the language of each run, marks reads them back as a list of
 * ranges, and the removal functions take them out, in the main text and, when asked, in table
 * cells and notes. The expected offsets are counted from the literal texts, so a changed word
 * moves the ranges after it. The fixture puts a delegate in place for each test, since learned
 * words need its file path.
 */
#include <gtest/gtest.h>

#include "EditingTestSupport.h"
#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWSpellCheckerAdditions.h"
#include "editing/LWSpellingMarks.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWTextLanguage.h"
#include "platform/spelling/SpellChecker.h"
#include "support/TestEnvironment.h"

using namespace edtest;
using namespace LWSpellingMarks;

namespace {

class Delegate final : public LWEditGlobalDelegate {
 public:
  explicit Delegate(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path learnedWordListFilePath() override { return path_; }

 private:
  std::filesystem::path path_;
};

struct SpellingMarks : ::testing::Test {
  tavren_test::TempDir dir;
  // Members are built in this order: the path needs dir, and the attribute sets below need their
  // languages.
  Delegate delegate{dir / "Learned Spellings.xml"};
  pf::Ref<LWTextLanguage> english = pf::make<LWTextLanguage>("English", "en-test", 0, "en", pf::String(), nullptr);
  pf::Ref<LWTextLanguage> hebrew = pf::make<LWTextLanguage>("Hebrew", "he-test", 0, "he", pf::String(), nullptr);
  Attrs en{{kTextLanguageKey, english}};
  Attrs he{{kTextLanguageKey, hebrew}};
  Attrs none{{kTextLanguageKey, pf::Ref<pf::Object>(LWTextLanguage::noneLanguage())}};

  void SetUp() override { LWEditGlobalDelegateManager::setDelegate(&delegate); }
  // Runs before the members are destroyed, so the manager is not left pointing at a dead delegate.
  void TearDown() override { LWEditGlobalDelegateManager::setDelegate(nullptr); }

  // The marked stretches of a text, as "start+length" pairs.
  static std::vector<pf::Range> marks(const pf::AttributedString& t) {
    std::vector<pf::Range> found;
    // The search goes on right after the mark just found, so a mark is listed once. The loop stops
    // at the end of the text or at the first answer without a range.
    for (uint32_t o = 0; o < t.length();) {
      pf::Range r = getNextMispelledRangeInRange(t, pf::Range{o, t.length() - o});
      if (r.location == pf::NotFound) break;
      found.push_back(r);
      o = r.location + r.length;
    }
    return found;
  }
};

}  // namespace

TEST_F(SpellingMarks, EnglishAndHebrewWordsWithLearnedWordsAndUncheckedRuns) {
  LWSpellCheckerAdditions::tavrenLearnWord("Tavrenish", "en");
  // "wrold" and "Tavrenishh" are wrong; "123" is not a word of letters; the none-language run is never checked.
  auto t = runs({{u"Hello wrold Tavrenish 123 Tavrenishh ", en},
                 {u"\u05E9\u05DC\u05D5\u05DD \u05E9\u05DC\u05D5\u05DD\u05E7\u05E7\u05E7 ", he},
                 {u"zzqx\u0003", none}});
  // The English run is 37 units long: "wrold" starts at 6, "Tavrenishh" at 26. After it the first
  // Hebrew word takes 37 to 40, so the longer one starts at 42.
  checkSpellingInRange(*t, pf::Range{0, t->length()}, 0, false, false, false);
  const std::vector<pf::Range> expected = {{6, 5}, {26, 10}, {42, 7}};
  EXPECT_EQ(marks(*t), expected);
  EXPECT_NE(dynamic_cast<LWBool*>(t->attributeAtIndex(kCharacterSpellingKey, 6).get()), nullptr);

  // A range of one character neither removes nor sets marks.
  checkSpellingInRange(*t, pf::Range{6, 1}, 0, false, false, false);
  EXPECT_EQ(marks(*t), expected);
  // Removal answers whether there was anything to remove.
  EXPECT_FALSE(removeSpellingMarksInRange(*t, pf::Range{0, 5}));
  // This range ends before 12 and holds only the mark at 6, so the other two stay.
  EXPECT_TRUE(removeSpellingMarksInRange(*t, pf::Range{0, 12}));
  EXPECT_EQ(marks(*t), (std::vector<pf::Range>{{26, 10}, {42, 7}}));
  // Rechecking a range clears its old marks first: a now-learned word loses its mark.
  LWSpellCheckerAdditions::tavrenLearnWord("Tavrenishh", "en");
  checkSpellingInRange(*t, pf::Range{0, 37}, 0, false, false, false);
  // The range checked is just the English run: "wrold" is marked anew, and the Hebrew mark at 42
  // lies outside and is kept.
  EXPECT_EQ(marks(*t), (std::vector<pf::Range>{{6, 5}, {42, 7}}));
}

TEST_F(SpellingMarks, PassesDigIntoCellsAndNotesAndTheSearchWalksIntoThem) {
  auto cellText = runs({{u"good celll\u0003", en}});
  auto noteText = runs({{u"a notee\u0003", en}});
  auto n = note(*noteText);
  auto t = runs({{u"fine ", en}});
  t->appendAttributedString(*runs({{u"\uF400", {{kInlineTableKey, table({cellText})}}}}));
  t->appendAttributedString(*runs({{u"\uF600", {{kInlineNoteKey, n}}}}));
  t->appendAttributedString(*runs({{u" endd\u0003", en}}));
  checkSpellingInRange(*t, pf::Range{0, t->length()}, 0, true, true, true);
  // Root offsets: table 5, note 6, "endd" 8 to 11, U+0003 12.
  auto* tab = at<LWTable>(*t, kInlineTableKey, 5);
  const pf::AttributedString& cell = *tab->cells()[0]->contents();
  EXPECT_EQ(marks(cell), (std::vector<pf::Range>{{5, 5}}));
  EXPECT_EQ(marks(*n->text()), (std::vector<pf::Range>{{2, 5}}));
  EXPECT_EQ(marks(*t), (std::vector<pf::Range>{{8, 4}}));

  // The search from the start finds the cell's word first, then the main text's.
  LWTextLocationRange first = checkSpellingStartingAtTextLocation(*t, LWTextLocationMakePlain(0), 0, nullptr);
  EXPECT_TRUE(LWTextLocationInTable(first.location));
  EXPECT_EQ(LWTextLocationGetFineOffset(first.location), 5u);
  EXPECT_EQ(first.length, 5u);
  // From the note character at 6 the answer is "endd" in the main text at 8, not the mark inside
  // the note.
  LWTextLocationRange next = checkSpellingStartingAtTextLocation(*t, LWTextLocationMakePlain(6), 0, nullptr);
  EXPECT_EQ(LWTextLocationRootOffset(next.location), 8u);
  EXPECT_TRUE(LWTextLocationNotFound(
      checkSpellingStartingAtTextLocation(*t, LWTextLocationMakePlain(12), 0, nullptr).location));

  // A stripped copy leaves the original's nested marks alone; removal in place takes them all.
  auto stripped = attributedStringByRemovingSpellingMarks(*t);
  EXPECT_TRUE(marks(*stripped).empty());
  EXPECT_TRUE(marks(*at<LWTable>(*stripped, kInlineTableKey, 5)->cells()[0]->contents()).empty());
  EXPECT_EQ(marks(cell).size(), 1u);
  EXPECT_EQ(marks(*n->text()).size(), 1u);
  removeSpellingAttributes(*t, true, true, true);
  EXPECT_TRUE(marks(*t).empty());
  EXPECT_TRUE(marks(*tab->cells()[0]->contents()).empty());
  EXPECT_TRUE(marks(*n->text()).empty());
}
