// The sorting engine over paragraph, comma and table items, its options and their stored form, and its alphabetical
// order against ICU's collation and the system's sort under each locale.

#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <algorithm>
#include <string>
#include <vector>

#include "features/sorting/LWSortingEngine.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestEnvironment.h"

namespace {

// Items cut as the text editor cuts paragraphs: each text with its break as trailer, the last one with none.
pf::Ref<pf::Array> paragraphItems(const std::vector<std::string>& texts, const char* delimiter = "\n") {
  auto items = pf::make<pf::MutableArray>();
  for (size_t i = 0; i < texts.size(); ++i) {
    pf::String text = pf::String::fromUTF8(texts[i]);
    auto content = pf::make<pf::AttributedString>(text);
    // Only the last index gets an empty trailer, so b, c and a with the delimiter ", " carry the
    // trailers ", ", ", " and "". A list of one item has no break at all.
    auto trailer = pf::make<pf::AttributedString>(pf::String(i + 1 < texts.size() ? delimiter : ""));
    items->addObject(LWSortItem::textSortItem(text, content.get(), trailer.get(), pf::Range{0, 0}));
  }
  return items;
}

// The text written back: every item's content followed by its trailer.
std::string writtenBack(const pf::Array& items) {
  // Contents and trailers go into one string, so a break that travelled with its item shows up as
  // a misplaced separator and fails the comparison even when the order of the contents is right.
  std::string out;
  for (const pf::Ref<pf::Object>& object : items) {
    // The cast is unchecked, so the array may hold nothing but LWSortItem objects.
    auto* item = static_cast<LWSortItem*>(object.get());
    // Table items have a null trailing text, so each part is tested before it is read.
    if (item->contentText()) out += item->contentText()->string().utf8();
    if (item->trailingText()) out += item->trailingText()->string().utf8();
  }
  return out;
}

// Reads the sort keys instead of the contents, which leaves the trailers out and lets the result
// be compared directly with a plain list of words.
std::vector<std::string> keysOf(const pf::Array& items) {
  std::vector<std::string> keys;
  for (const pf::Ref<pf::Object>& object : items) keys.push_back(static_cast<LWSortItem*>(object.get())->plainText().utf8());
  return keys;
}

// Sets the language explicitly, so the expected orders do not depend on the one the default
// options carry. The setters return an options object, which is why the cases can chain them.
pf::Ref<LWSortingOptions> english() {
  return LWSortingOptions::defaultAscendingSortOptions()->sortingOptionsBySettingLanguageIdentifier(pf::String("en"));
}

// The expected text includes the breaks between paragraphs, so one string checks the order and the
// trailers together.
struct SortCase {
  const char* name;
  std::vector<std::string> paragraphs;
  pf::Ref<LWSortingOptions> options;
  std::string expected;
};

TEST(LWSortingEngine, SortsParagraphsUnderEachOption) {
  // Secondary items are told by the default prefix, a tab. In B, tab b2, tab b1, A the two tabbed
  // items belong to B: they are ordered among themselves and follow B when A moves ahead of it.
  // Tabbed items with no parent before them form a group whose key is empty, so it comes ahead of
  // a.
  auto tab = english()->sortingOptionsBySettingSecondarySortActive(true);
  // Method 1 compares the number at the start of the key: " -3e1" counts as -30, "12 apples" as 12
  // and "+1.5x" as 1.5. Keys without a number come before every number when ascending and after
  // them when descending. Among themselves they are ordered as text, which is why the empty key
  // precedes x although x comes first in the input.
  auto numeric = english()->sortingOptionsBySettingSortingMethod(1);
  // Under Hebrew the acronym with a quote inside gets the same key as the word without it. The two
  // tie, and the expected text keeps them in input order, so this case also needs the sort to be
  // stable.
  auto hebrew = english()->sortingOptionsBySettingLanguageIdentifier(pf::String("he_IL"));
  // With removal off the written text keeps its brackets, yet "[3] Delta" sorts as Delta, after
  // Charlie. "[Echo" has no closing bracket, so nothing is skipped: it sorts by the bracket
  // itself, ahead of the letters.
  auto squareKeep = english()
                        ->sortingOptionsBySettingIgnoreEnclosure(LWSortingIgnoreEnclosure::sortingIgnoreEnclosureWithValue(1))
                        ->sortingOptionsBySettingRemoveIgnoreEnclosure(false);
  // Removal is on by default. It takes only the two parentheses out of the written text and leaves
  // what they enclose, so "(b) Banana" comes back as "b Banana".
  auto parenRemove =
      english()->sortingOptionsBySettingIgnoreEnclosure(LWSortingIgnoreEnclosure::sortingIgnoreEnclosureWithValue(0));
  // In the ignore list case the entries are "the " and "a ", each with its space. "The Zoo"
  // therefore sorts as Zoo and "A Cat" as Cat, while Therapy keeps its whole key because no space
  // follows its first three letters. The written text keeps the ignored words.
  const SortCase cases[] = {
      {"case does not decide", {"banana", "Apple", "cherry"}, english(), "Apple\nbanana\ncherry"},
      {"descending", {"banana", "Apple", "cherry"}, english()->sortingOptionsBySettingSortAscending(false),
       "cherry\nbanana\nApple"},
      {"secondary items stay under their parent", {"B", "\tb2", "\tb1", "A"}, tab, "A\nB\n\tb1\n\tb2"},
      {"secondary items at the start sort as an empty key", {"\tz", "\ty", "b", "a"}, tab, "\ty\n\tz\na\nb"},
      {"secondary of secondary", {"B", "\tb", "\t\tb2", "\t\tb1", "A", "\ta"}, tab,
       "A\n\ta\nB\n\tb\n\t\tb1\n\t\tb2"},
      {"every item secondary", {"\tc", "\ta", "\tb"}, tab, "\ta\n\tb\n\tc"},
      {"secondary off leaves prefixed items free", {"B", "\tb2", "A"}, english(), "\tb2\nA\nB"},
      {"numerical", {"10", "9", "x", "", "2.5"}, numeric, "\nx\n2.5\n9\n10"},
      {"numerical descending puts non-numbers last", {"10", "x", "", "2.5", " -3e1"},
       numeric->sortingOptionsBySettingSortAscending(false), "10\n2.5\n -3e1\nx\n"},
      {"numerical reads a number at the start only", {"12 apples", "+1.5x", ".5", "-"}, numeric,
       "-\n.5\n+1.5x\n12 apples"},
      {"ignore list", {"Therapy", "The Zoo", "A Cat", "Apple", "Bee"},
       english()->sortingOptionsBySettingIgnoreActive(true), "Apple\nBee\nA Cat\nTherapy\nThe Zoo"},
      {"square brackets kept in the text", {"[3] Delta", "Charlie", "[Echo", "Bravo"}, squareKeep,
       "[Echo\nBravo\nCharlie\n[3] Delta"},
      {"parentheses removed from the text", {"Cherry", "(b) Banana", "Apple"}, parenRemove,
       "Apple\nb Banana\nCherry"},
      {"Hebrew acronym quotes", {"צה\"ל", "צהוב", "צהל", "צה'"}, hebrew, "צה'\nצהוב\nצה\"ל\nצהל"},
  };
  for (const SortCase& c : cases) {
    pf::Ref<pf::Array> input = paragraphItems(c.paragraphs);
    // Taken before the sort, because trailers are reassigned during it and the input items must
    // come out with the ones they had.
    std::string before = writtenBack(*input);
    pf::Ref<pf::Array> sorted = LWSortingEngine::sharedEngine()->sortItems(*input, *c.options);
    EXPECT_EQ(writtenBack(*sorted), c.expected) << c.name;
    // An item with empty content and an empty trailer adds nothing to the written text, as at the
    // end of the descending numerical case. Only the count would show that it was lost.
    EXPECT_EQ(sorted->count(), input->count()) << c.name;
    EXPECT_EQ(writtenBack(*input), before) << c.name << ": the input changed";
  }
}

// Calls the key step by itself, since an order of items cannot show exactly which characters were
// dropped. A double quote needs a Hebrew letter on both sides to go; an apostrophe needs one only
// before it, so it goes at the end of a word too.
TEST(LWSortingEngine, HebrewKeysDropOnlyQuotesBetweenHebrewLetters) {
  const std::pair<const char*, const char*> rows[] = {
      {"צה\"ל", "צהל"},   // between two Hebrew letters
      {"חז\"ל\"", "חזל\""},  // a quote at the end is kept
      {"א\"b", "א\"b"},   // Hebrew then Latin: kept
      {"ש'ש'", "שש"},      // an apostrophe after a Hebrew letter always goes
      {"a'b", "a'b"},
      {"'", "'"},
  };
  for (const auto& [in, out] : rows) {
    EXPECT_EQ(LWSortingEngine::sharedEngine()->processStringForHebrew(pf::String::fromUTF8(in)).utf8(), out) << in;
  }
}

TEST(LWSortingEngine, CommaDelimitedTrailersStayInPlace) {
  pf::Ref<pf::Array> input = paragraphItems({"b", "c", "a"}, ", ");
  // Trailers belong to positions, not to items. If they moved with their items, the result would
  // read "ab, c, " instead of "a, b, c". Secondary sorting is on, but no key starts with a tab, so
  // all three items are sorted as primary ones.
  pf::Ref<pf::Array> sorted = LWSortingEngine::sharedEngine()->sortItems(
      *input, *english()->sortingOptionsBySettingSortDelimiterType(LWSortItemDelimiterCommas)
                   ->sortingOptionsBySettingSecondarySortActive(true));
  EXPECT_EQ(writtenBack(*sorted), "a, b, c");
}

TEST(LWSortingEngine, TableItemsKeepTheirRectangles) {
  auto items = pf::make<pf::MutableArray>();
  const char* keys[] = {"pear", "fig", "apple"};
  for (int row = 0; row < 3; ++row) {
    auto content = pf::make<pf::AttributedString>(pf::String(keys[row]));
    // Both rectangles start at the item's own row, so the y of the origin tells later which input
    // row an item came from.
    items->addObject(LWSortItem::tableSortItem(pf::String(keys[row]), content.get(), LWGridRectMake(0, row, 1, 1),
                                               LWGridRectMake(0, row, 3, 1)));
  }
  pf::Ref<pf::Array> sorted = LWSortingEngine::sharedEngine()->sortItems(*items, *english());
  ASSERT_EQ(sorted->count(), 3u);
  // The input rows are pear 0, fig 1 and apple 2. Sorted by key they become apple, fig, pear,
  // hence 2, 1, 0.
  const int expectedRows[] = {2, 1, 0};
  for (uint32_t i = 0; i < 3; ++i) {
    auto* item = static_cast<LWSortItem*>((*sorted)[i]);
    EXPECT_EQ(item->divisionRect().origin.y, expectedRows[i]);
    // Table items start without a trailer, and the step that restores trailers must not give them
    // one.
    EXPECT_EQ(item->trailingText(), nullptr);
  }
}

TEST(LWSortingEngine, TrailerCountMismatchRaises) {
  pf::Ref<pf::MutableArray> two = paragraphItems({"a", "b"})->mutableCopy();
  pf::Ref<pf::Array> three = paragraphItems({"a", "b", "c"});
  try {
    // The first argument supplies the trailers and the second receives them; the message gives the
    // counts in that order, 3 and then 2. The FAIL below is reached only if the call returns
    // normally.
    LWSortingEngine::sharedEngine()->applyOriginalTrailersFromItems(*three, *two);
    FAIL() << "no exception";
  } catch (const pf::Exception& e) {
    EXPECT_EQ(e.name(), pf::InternalInconsistencyException);
    EXPECT_EQ(e.reason(), "applyOriginalDelimitersFromItems:onItems item count mismatch (3, 2)");
  }
}

// The engine's alphabetical order against ICU's own collation at its default strength and against the C library's
// collation as the sort command applies it under each locale.
TEST(LWSortingEngine, AlphabeticalOrderAgreesWithICUAndSort) {
  // One locale goes by two names here: ICU's identifier, and the C library's with its character
  // encoding.
  struct Language {
    const char* icu;
    const char* posix;
    std::vector<std::string> words;
  };
  // The English words all start with different letters, so case never breaks a tie, but mixed case
  // tells collation from byte order, which would put Apple, Cherry and Lemon before banana.
  const Language languages[] = {
      {"he_IL", "he_IL.UTF-8", {"תפוח", "אגס", "בננה", "שזיף", "ענב", "דובדבן", "מלון", "גויאבה", "לימון", "אבטיח"}},
      {"ar_EG", "ar_EG.UTF-8", {"تفاح", "موز", "عنب", "برتقال", "ليمون", "رمان", "خوخ", "كمثرى", "تين", "بطيخ"}},
      {"en_US", "en_US.UTF-8", {"pear", "Apple", "fig", "banana", "Cherry", "date", "grape", "kiwi", "Lemon", "mango"}},
  };
  for (const Language& language : languages) {
    pf::Ref<pf::Array> input = paragraphItems(language.words);
    auto options = english()->sortingOptionsBySettingLanguageIdentifier(pf::String(language.icu));
    std::vector<std::string> engine = keysOf(*LWSortingEngine::sharedEngine()->sortItems(*input, *options));

    UErrorCode status = U_ZERO_ERROR;
    UCollator* collator = ucol_open(language.icu, &status);
    ASSERT_TRUE(U_SUCCESS(status));
    std::vector<std::string> icu = language.words;
    std::stable_sort(icu.begin(), icu.end(), [&](const std::string& a, const std::string& b) {
      // Each comparison has its own status, because ICU functions do nothing when they are handed
      // one that already holds an error.
      UErrorCode s = U_ZERO_ERROR;
      return ucol_strcollUTF8(collator, a.data(), int32_t(a.size()), b.data(), int32_t(b.size()), &s) == UCOL_LESS;
    });
    // Closed here because the ASSERT on the command below returns from the test when it fails, and
    // the collator would then leak.
    ucol_close(collator);
    EXPECT_EQ(engine, icu) << language.icu;

    tavren_test::TempDir dir;
    std::string lines;
    for (const std::string& w : language.words) lines += w + "\n";
    tavren_test::writeFile(dir / "words.txt", lines);
    int rc = 0;
    // LC_ALL overrides the other locale variables, so the caller's environment has no say. The
    // locale must be installed: otherwise sort falls back to byte order and the English list comes
    // out with its capitals first.
    std::string sorted = tavren_test::commandOutput(
        std::string("LC_ALL=") + language.posix + " sort " + tavren_test::shellQuoted(dir / "words.txt"), &rc);
    ASSERT_EQ(rc, 0) << sorted;
    std::string expected;
    for (const std::string& w : engine) expected += w + "\n";
    EXPECT_EQ(sorted, expected) << language.posix;
  }
}

TEST(LWSortingOptions, DefaultsAndCopies) {
  auto ascending = LWSortingOptions::defaultAscendingSortOptions();
  auto descending = LWSortingOptions::defaultDescendingSortOptions();
  EXPECT_TRUE(ascending->sortAscending());
  EXPECT_FALSE(descending->sortAscending());
  // Turning the direction of one default set round must give the other, which shows that they
  // differ in nothing else.
  EXPECT_TRUE(descending->sortingOptionsBySettingSortAscending(true)->isEqual(ascending.get()));
  EXPECT_EQ(ascending->sortItemDelimterType(), LWSortItemDelimiterParagraphs);
  EXPECT_EQ(ascending->secondarySortPrefix(), "\t");
  EXPECT_TRUE(ascending->removeIgnoreEnclosure());
  EXPECT_EQ(ascending->ignoreEnclosure(), nullptr);
  std::vector<std::string> ignore;
  for (const pf::Ref<pf::Object>& entry : *ascending->ignoreList()) ignore.push_back(pf::stringValue(entry.get()).utf8());
  EXPECT_EQ(ignore, (std::vector<std::string>{"the ", "a "}));

  // A copy makes its own collation on first use.
  auto hebrew = ascending->sortingOptionsBySettingLanguageIdentifier(pf::String("he_IL"));
  UCollator* first = hebrew->locale();
  // copy() returns an owning reference; leak() gives it up and adopt() takes it over without
  // adding one, so the count stays right across the cast.
  auto copy = pf::Ref<LWSortingOptions>::adopt(static_cast<LWSortingOptions*>(hebrew->copy().leak()));
  // The original is still alive and holds its collator, so a different address really means a
  // second collator. The next line checks that it is made once and then reused.
  EXPECT_NE(copy->locale(), first);
  EXPECT_EQ(copy->locale(), copy->locale());
  EXPECT_EQ(copy->languageCode(), "he");
  EXPECT_EQ(LWSortItemDelimiterTypeTitle(3), "Tab delimited items");
  // A language part of 12 characters fills ICU's buffer with no terminating zero: no language, nothing read past
  // the buffer; so for longer ones.
  for (const char* identifier : {"abcdefghijkl", "abcdefghijklmnopqrstuvwxyz_IL", "abcdefghijk"}) {
    auto options = ascending->sortingOptionsBySettingLanguageIdentifier(pf::String(identifier));
    // Eleven characters are the most that fit together with the terminating zero. The identifiers
    // with language parts of 12 and 26 characters give an empty language.
    EXPECT_EQ(options->languageCode(), std::string(identifier).size() == 11 ? "abcdefghijk" : "") << identifier;
  }
}

TEST(LWSortingOptions, KeyedFormRoundTripsAndReadsMissingKeys) {
  // Enclosure, custom delimiter, delimiter type and language are all set, so a value that is lost
  // on writing or reading makes the comparison below fail.
  auto options = LWSortingOptions::defaultAscendingSortOptions()
                     ->sortingOptionsBySettingIgnoreEnclosure(LWSortingIgnoreEnclosure::sortingIgnoreEnclosureWithValue(2))
                     ->sortingOptionsBySettingCustomSortItemDelimiter(pf::String(";"))
                     ->sortingOptionsBySettingSortDelimiterType(LWSortItemDelimiterCustom)
                     ->sortingOptionsBySettingLanguageIdentifier(pf::String("ar"));
  pf::Ref<LWSortingOptions> back = LWSortingOptions::unarchive(*options->archivedData());
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqual(options.get()));
  EXPECT_EQ(back->ignoreEnclosure()->opening(), "{");

  pf::Ref<pf::MutableDictionary> coder = options->encodeWithCoder()->mutableCopy();
  coder->removeObjectForKey(pf::String("ignoreEnclosure"));
  coder->removeObjectForKey(pf::String("sortAscending"));
  coder->setObject(pf::box("not a number"), pf::String("sortingMethod"));
  pf::Ref<LWSortingOptions> partial = LWSortingOptions::initWithCoder(*coder);
  EXPECT_EQ(partial->ignoreEnclosure(), nullptr);
  // The encoded options were ascending, so false here shows that a missing key reads as false and
  // not as the ascending default. A value of the wrong type, like the text under sortingMethod,
  // reads as 0.
  EXPECT_FALSE(partial->sortAscending());
  EXPECT_EQ(partial->sortingMethod(), 0);

  // Data that is no archive gives null, so callers must test the result before using it.
  EXPECT_EQ(LWSortingOptions::unarchive(*pf::Data::withBytes("garbage", 7)), nullptr);
}

TEST(LWSortingOptions, LastOptionsLiveInTheUserDefaults) {
  // Stored defaults can outlive the test that wrote them, so the value is cleared first and again
  // at the end. Storing null removes it, and reading then gives null.
  LWSortingOptions::setLastSortingOptions(nullptr);
  EXPECT_EQ(LWSortingOptions::lastSortingOptions(), nullptr);
  auto options = LWSortingOptions::defaultDescendingSortOptions()->sortingOptionsBySettingSortingMethod(1);
  LWSortingOptions::setLastSortingOptions(options.get());
  pf::Ref<LWSortingOptions> back = LWSortingOptions::lastSortingOptions();
  ASSERT_TRUE(back);
  EXPECT_TRUE(back->isEqual(options.get()));
  LWSortingOptions::setLastSortingOptions(nullptr);
}

}  // namespace
