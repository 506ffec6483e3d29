// Matching pattern trees against text: the search entry, repetition and backtracking, alternatives, captures and
// the one-character elements.

#include <gtest/gtest.h>

#include "find/regex/LWNormalizingStringIterator.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "platform/foundation/Exception.h"

namespace {

using Elements = std::vector<pf::Ref<LWRegex>>;

pf::Ref<LWRegex> lit(const char* s) { return LWRegexLiteral::literalWithString(s); }
pf::Ref<LWRegexGroup> root(Elements e) { return LWRegexGroup::groupWithElements(std::move(e), "", false, true, false, 1, 1, true); }
pf::Ref<LWRegexGroup> group(Elements e, uint32_t min = 1, uint32_t max = 1, bool greedy = true, bool capturing = true,
                            bool negated = false) {
  return LWRegexGroup::groupWithElements(std::move(e), "", false, capturing, negated, min, max, greedy);
}

// The whole match as (start, length), or (-1, 0) for none.
std::pair<int, int> find(const LWRegex* r, const pf::String& text, uint16_t options = 0, uint32_t offset = 0,
                         bool backwards = false) {
  auto result = r->matchInString(text, nullptr, offset, pf::Range{0, text.length()}, options, backwards);
  if (result.empty()) return {-1, 0};
  return {static_cast<int>(result[0].location), static_cast<int>(result[0].length)};
}

TEST(LWRegexMatching, LiteralsUnderNormalisation) {
  struct Row {
    const char* pattern;
    const char16_t* text;
    uint16_t options;
    int start, length;
  } rows[] = {
      {"strasse", u"Straße", LWRegexIgnoreCase, 0, 6},
      {"Strase", u"Straße", LWRegexIgnoreCase, -1, 0},
      {"resume", u"résumé", LWRegexIgnoreDiacritics, 0, 6},
      {"resume", u"re\u0301sume\u0301", LWRegexIgnoreDiacritics, 0, 8},
      {"a", u"a\u0308", 0, 0, 1},
      {"a", u"a\u0308", LWRegexIgnoreDiacritics, 0, 2},
      {"s", u"ß", LWRegexIgnoreCase, -1, 0},
      {"ss", u"ß", LWRegexIgnoreCase, 0, 1},
      {"cat", u"Cat", 0, -1, 0},
      {"cat", u"CAT", LWRegexIgnoreCase, 0, 3},
      // Starts passed over without reading them normalised: Hebrew and Arabic before the word, and characters
      // outside those blocks that do read as its first letter.
      {"zebra", u"\u05E9\u05B8\u05DC\u0645 ZEBRA", LWRegexIgnoreCase, 5, 5},
      {"zebra", u"\u05E9\u0645 Z\u0301ebra", LWRegexIgnoreCase | LWRegexIgnoreDiacritics, 3, 6},
      {"kelvin", u"\u05D0 \u212Aelvin", LWRegexIgnoreCase, 2, 6},
  };
  for (const Row& row : rows) {
    auto r = root({lit(row.pattern)});
    EXPECT_EQ(find(r.get(), row.text, row.options), std::make_pair(row.start, row.length)) << row.pattern;
  }
}

TEST(LWRegexMatching, SearchEntryDirectionAndWholeWords) {
  auto r = root({LWRegexAnyCharacter::anyCharacter()});
  pf::String text("0123456789abc");
  // Backward from 10 tries 9 first; backward from 0 finds nothing.
  EXPECT_EQ(r->matchInString(text, nullptr, 10, pf::Range{0, 10}, 0, true)[0].location, 9u);
  EXPECT_TRUE(r->matchInString(text, nullptr, 0, pf::Range{0, 10}, 0, true).empty());
  auto cat = root({lit("cat")});
  EXPECT_EQ(find(cat.get(), "cats cat", LWRegexWholeWords), std::make_pair(5, 3));
  EXPECT_EQ(find(cat.get(), "cats cat"), std::make_pair(0, 3));
}

TEST(LWRegexMatching, RepetitionAndAlternatives) {
  auto x = pf::make<LWRegexCharacterSet>(std::vector<uint32_t>{'x'}, false, 2, 4, false);
  // Lazy x{2,4}? takes two, then more only when what follows needs it.
  EXPECT_EQ(find(root({x}).get(), "xxxx"), std::make_pair(0, 2));
  EXPECT_EQ(find(root({x, lit("y")}).get(), "xxxy"), std::make_pair(0, 4));
  // (a|ab)c over "abc" takes the second alternative.
  auto alt = root({group({lit("a"), LWRegexOr::regexor(), lit("ab")}), lit("c")});
  auto result = alt->matchInString("abc", nullptr, 0, pf::Range{0, 3}, 0, false);
  ASSERT_FALSE(result.empty());
  EXPECT_EQ(result[0], (pf::Range{0, 3}));
  EXPECT_EQ(result[1], (pf::Range{0, 2}));
  EXPECT_EQ(result[2], (pf::Range{pf::NotFound, 0}));
  // Reaching the end of the limits short of the minimum gives ground: (.+){2} over "ab".
  auto twice = root({group({pf::make<LWRegexAnyCharacter>(1, 0, true)}, 2, 2, true)});
  EXPECT_EQ(find(twice.get(), "ab"), std::make_pair(0, 2));
  // A repetition that matches nothing at first still offers its longer alternatives: (?:a*?)??b and (?:a*?)*b.
  auto lazyEmpty = pf::make<LWRegexCharacterSet>(std::vector<uint32_t>{'a'}, false, 0, 0, false);
  EXPECT_EQ(find(root({group({lazyEmpty}, 0, 1, false, false), lit("b")}).get(), "aab"), std::make_pair(0, 3));
  EXPECT_EQ(find(root({group({lazyEmpty}, 0, 0, true, false), lit("b")}).get(), "aab"), std::make_pair(0, 3));
  // Zero or more at the end of the limits matches nothing.
  auto star = root({lit("b"), pf::make<LWRegexDigit>(false, 0, 0, true)});
  EXPECT_EQ(find(star.get(), "ab"), std::make_pair(1, 1));
}

TEST(LWRegexMatching, NegatedGroupsAndClassesAtTheEnd) {
  auto notDigit = root({group({LWRegexDigit::digit()}, 1, 1, true, false, true)});
  EXPECT_EQ(find(notDigit.get(), "12a3"), std::make_pair(2, 1));
  EXPECT_EQ(find(notDigit.get(), "123"), std::make_pair(-1, 0));
  auto negDigit = root({lit("1"), pf::make<LWRegexDigit>(true)});
  EXPECT_EQ(find(negDigit.get(), "1"), std::make_pair(-1, 0));
  auto negSet = root({lit("1"), pf::make<LWRegexCharacterSet>(std::vector<uint32_t>{'a'}, true)});
  EXPECT_EQ(find(negSet.get(), "1"), std::make_pair(-1, 0));
}

TEST(LWRegexMatching, OneCharacterElements) {
  struct Row {
    pf::Ref<LWRegex> element;
    const char16_t* text;
    uint16_t options;
    int start, length;
  } rows[] = {
      {LWRegexAnyCharacter::anyCharacter(), u"\r\u0003x", 0, 2, 1},
      {LWRegexCharacterRange::characterRangeWithStart('z', 'a'), u"Q1q", 0, 2, 1},
      {LWRegexCharacterRange::characterRangeWithStart('a', 'z'), u"Q", LWRegexIgnoreCase, 0, 1},
      // A range of capitals matches under ignore case too.
      {LWRegexCharacterRange::characterRangeWithStart('A', 'Z'), u"1q", LWRegexIgnoreCase, 1, 1},
      {LWRegexCharacterSet::characterSetWithString(u"ßx"), u"ass", LWRegexIgnoreCase, 1, 2},
      // Members with marks match under ignore diacritics.
      {LWRegexCharacterSet::characterSetWithString(u"é"), u"xe", LWRegexIgnoreDiacritics, 1, 1},
      {LWRegexCharacterSet::characterSetWithString(u"é"), u"xé", 0, 1, 1},
      {LWRegexSpecialCharacter::specialCharacterWithUnilong('\t'), u"a\tb", 0, 1, 1},
      {LWRegexWhitespace::whitespace(), u"a\nb c", 0, 3, 1},
      {LWRegexLetter::letter(), u"1א", 0, 1, 1},
      {LWRegexAlphanumeric::alphanumeric(), u"-_3", 0, 2, 1},
      // Without attributes, inline elements never match and their negated forms match any character.
      {LWRegexCitation::citation(), u"\uF6FE", 0, -1, 0},
      {pf::make<LWRegexHyperlink>(true), u"a", 0, 0, 1},
      {LWRegexBookmark::bookmark(), u"\uF6FB", 0, -1, 0},
  };
  for (const Row& row : rows) {
    auto r = root({row.element});
    EXPECT_EQ(find(r.get(), row.text, row.options), std::make_pair(row.start, row.length))
        << row.element->description().utf8();
  }
}

TEST(LWRegexMatching, ZeroWidthElementsAndBackreferences) {
  auto word = root({LWRegexWordBoundary::wordBoundary()});
  EXPECT_EQ(find(word.get(), ""), std::make_pair(-1, 0));  // no start offset inside empty limits
  auto both = root({LWRegexWordBoundary::wordBoundary(), LWRegexNegatedWordBoundary::negatedWordBoundary()});
  EXPECT_EQ(find(both.get(), "ab cd"), std::make_pair(-1, 0));
  auto start = root({LWRegexTextStart::textStart(), lit("a")});
  EXPECT_TRUE(start->matchInString("xxxxa", nullptr, 4, pf::Range{4, 1}, 0, false).empty());
  EXPECT_EQ(find(start.get(), "ab"), std::make_pair(0, 1));
  auto end = root({lit("b"), LWRegexTextEnd::textEnd()});
  EXPECT_EQ(find(end.get(), u"bab\u0003"), std::make_pair(2, 1));
  // (\w+)\s\1
  auto doubled = root({group({pf::make<LWRegexAlphanumeric>(false, 1, 0, true)}), LWRegexWhitespace::whitespace(),
                       LWRegexBackreference::backreferenceWithIndex(1)});
  EXPECT_EQ(find(doubled.get(), "say the the end"), std::make_pair(4, 7));
  EXPECT_EQ(find(doubled.get(), "The the"), std::make_pair(-1, 0));
  EXPECT_EQ(find(doubled.get(), "The the", LWRegexIgnoreCase), std::make_pair(0, 7));
  // A pointed Hebrew word is one word: its points take the role of its letters, so no boundary falls inside it,
  // and a whole-word search under ignore diacritics finds it whole; the gershayim stands inside a word.
  const pf::String pointed(u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD \u05E6\u05D4\u05F4\u05DC");
  std::vector<uint32_t> boundaries;
  for (uint32_t offset = 0; offset < pointed.length();) {
    auto match = word->matchInString(pointed, nullptr, offset, pf::Range{0, pointed.length()}, 0, false);
    if (match.empty()) break;
    boundaries.push_back(match[0].location);
    offset = match[0].location + 1;
  }
  EXPECT_EQ(boundaries, (std::vector<uint32_t>{0, 7, 8}));
  EXPECT_EQ(find(root({lit("\u05DC\u05D5\u05DD")}).get(), pointed, LWRegexIgnoreDiacritics | LWRegexWholeWords),
            std::make_pair(-1, 0));
  EXPECT_EQ(find(root({lit("\u05E9\u05DC\u05D5\u05DD")}).get(), pointed, LWRegexIgnoreDiacritics | LWRegexWholeWords),
            std::make_pair(0, 7));
  // Arabic question mark, comma and semicolon join the letters around them, as every other code point the role
  // table does not list.
  EXPECT_EQ(find(word.get(), u"\u0645\u061F\u0645", 0, 1), std::make_pair(-1, 0));
  auto anything = root({LWRegexAnything::anything(), lit("a")});
  EXPECT_EQ(find(anything.get(), "aaa"), std::make_pair(-1, 0));
  EXPECT_TRUE(root({LWRegexAnything::anything()})->isAnything());
}

TEST(LWRegexMatching, CapturesOfAbandonedPathsAreNotReported) {
  // (?:(a)b|a)c on "ac": group 1 took part only in the abandoned alternative.
  auto r = root({group({group({lit("a")}), lit("b"), LWRegexOr::regexor(), lit("a")}, 1, 1, true, false), lit("c")});
  auto result = r->matchInString("ac", nullptr, 0, pf::Range{0, 2}, 0, false);
  ASSERT_FALSE(result.empty());
  EXPECT_EQ(result[0], (pf::Range{0, 2}));
  EXPECT_EQ(result[1], (pf::Range{pf::NotFound, 0}));
  // Eleven capturing groups: only the first nine are recorded.
  Elements eleven;
  for (int i = 0; i < 11; ++i) eleven.push_back(group({LWRegexAnyCharacter::anyCharacter()}));
  result = root(eleven)->matchInString("abcdefghijk", nullptr, 0, pf::Range{0, 11}, 0, false);
  ASSERT_EQ(result.size(), 10u);
  EXPECT_EQ(result[9], (pf::Range{8, 1}));
}

TEST(LWRegexMatching, MisuseRaises) {
  auto orAtEnd = root({lit("a"), LWRegexOr::regexor()});
  try {
    find(orAtEnd.get(), "a");
    FAIL();
  } catch (const pf::Exception& e) {
    EXPECT_EQ(e.name(), "LWRegexError");
    EXPECT_EQ(e.reason(), "LWRegex matchInString not implemented by subclass");
  }
  EXPECT_THROW(find(root({LWRegexFoundExpression::foundExpression()}).get(), "a"), pf::Exception);
}

TEST(LWRegexMatching, RepetitionCostsWhatItMatches) {
  // Each repetition taken, given back or added costs a few steps, greedy or lazy, however long the text: a match
  // over 3,000 characters costs steps in proportion to them.
  const std::u16string letters(3000, u'a');
  auto lazyAny = pf::make<LWRegexAnyCharacter>(1, 0, false);
  auto greedyAny = pf::make<LWRegexAnyCharacter>(0, 0, true);
  auto aOrB = group({lit("a"), LWRegexOr::regexor(), lit("b")}, 0, 0, true, false);
  auto lazyAOrB = group({lit("a"), LWRegexOr::regexor(), lit("b")}, 0, 0, false, false);
  struct Row {
    const char* name;
    pf::Ref<LWRegexGroup> pattern;
    std::u16string text;
    int start, length;
  } rows[] = {
      {".+?\\d", root({lazyAny, LWRegexDigit::digit()}), letters + u"1", 0, 3001},
      {".*x.*y", root({greedyAny, lit("x"), greedyAny, lit("y")}), u"x" + letters + u"y" + letters, 0, 3002},
      {"(?:a|b)*c", root({aOrB, lit("c")}), letters + u"c", 0, 3001},
      {"(?:a|b)*?c", root({lazyAOrB, lit("c")}), letters + u"c", 0, 3001},
      {"\\w+\\s\\w+!", root({pf::make<LWRegexAlphanumeric>(false, 1, 0, true), LWRegexWhitespace::whitespace(),
                             pf::make<LWRegexAlphanumeric>(false, 1, 0, true), lit("!")}),
       letters + u" " + letters + u"!", 0, 6002},
  };
  for (const Row& row : rows) {
    LWRegexWorkBudget budget;
    const pf::String text(row.text);
    auto result = row.pattern->matchInString(text, nullptr, 0, pf::Range{0, text.length()}, 0, false, &budget);
    ASSERT_FALSE(result.empty()) << row.name;
    EXPECT_EQ(result[0], (pf::Range{uint32_t(row.start), uint32_t(row.length)})) << row.name;
    EXPECT_LT(budget.stepsUsed, 16 * text.length()) << row.name;
  }
}

TEST(LWRegexMatching, PathologicalPatternsEndWithinTheirBudget) {
  // (a*)*b over many a's, and an empty group repeated without bound.
  auto r = root({group({pf::make<LWRegexCharacterSet>(std::vector<uint32_t>{'a'}, false, 0, 0, true)}, 0, 0, true),
                 lit("b")});
  pf::String text(std::u16string(2000, u'a'));
  LWRegexWorkBudget budget;
  budget.maxSteps = 200000;
  auto result = r->matchInString(text, nullptr, 0, pf::Range{0, text.length()}, 0, false, &budget);
  EXPECT_TRUE(result.empty());
  EXPECT_TRUE(budget.exhausted);
  EXPECT_LT(budget.resumeOffset, text.length());
  auto empty = root({group({}, 0, 0, true), group({group({}, 0, 1)}, 0, 0, false), lit("x")});
  EXPECT_EQ(find(empty.get(), "aax"), std::make_pair(2, 1));
}

TEST(LWRegexMatching, LiteralCacheFollowsTheOptions) {
  auto literal = LWRegexLiteral::literalWithString("Straße");
  auto r = root({literal});
  EXPECT_EQ(find(r.get(), "strasse", LWRegexIgnoreCase), std::make_pair(0, 7));
  EXPECT_EQ(find(r.get(), "xx strasse", LWRegexIgnoreCase | LWRegexWholeWords), std::make_pair(3, 7));
  // Only the normalising options build a new cache.
  const LWRegexLiteral* cached = static_cast<const LWRegexLiteral*>(r->elements()[0].get());
  EXPECT_EQ(cached->cacheBuildCount(), 1u);
  EXPECT_EQ(find(r.get(), "strasse"), std::make_pair(-1, 0));
  EXPECT_EQ(cached->cacheBuildCount(), 2u);
}

}  // namespace
