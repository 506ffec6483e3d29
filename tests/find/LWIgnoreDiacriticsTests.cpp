// Ignoring case and diacritics compared with ICU's string search at primary strength, which ignores both: the first
// match of each pattern in each text must be the same, in Latin, Greek, Hebrew (points and cantillation) and Arabic
// (harakat) text.

#include <gtest/gtest.h>

#include <unicode/coll.h>
#include <unicode/stsearch.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>

#include "find/regex/LWRegexGroup.h"
#include "find/regex/LWRegexLiteral.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "platform/foundation/String.h"

namespace {

// Runs a table of text and pattern pairs through two searches, the regex matcher and ICU's
// collation search, and expects the same first match from both. Each side returns a location and
// length in UTF-16 units, and a miss takes one shared form, so plain equality also covers texts
// without a match. The comma expression loads the character database during static initialization,
// before a test body runs.
const bool kDatabaseReady = (LWUDB_Initialize(), true);

// Wraps the pattern as one literal in a group matched exactly once and searches the whole text. An
// empty result means no match; otherwise element 0 is the whole match, ahead of the captures.
pf::Range ours(const std::u16string& text, const std::u16string& pattern) {
  auto root = LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString(pf::String(std::u16string_view(pattern)))},
                                              "", false, true, false, 1, 1, true);
  std::vector<pf::Range> match = root->matchInString(pf::String(std::u16string_view(text)), nullptr, 0,
                                                     pf::Range{0, static_cast<uint32_t>(text.size())},
                                                     0x1 | 0x2, false);
  return match.empty() ? pf::Range{pf::NotFound, 0} : match[0];
}

// The name does not hide ICU's namespace, because lookup before :: ignores functions.
pf::Range icu(const std::u16string& text, const std::u16string& pattern) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(icu::Locale::getRoot(), status));
  EXPECT_TRUE(U_SUCCESS(status));
  // Must precede building the search, which takes its strength from the collator.
  collator->setStrength(icu::Collator::PRIMARY);
  icu::UnicodeString t(text.data(), static_cast<int32_t>(text.size()));
  icu::UnicodeString p(pattern.data(), static_cast<int32_t>(pattern.size()));
  // The search does not own the collator, so the unique_ptr declared earlier must outlive it.
  icu::StringSearch search(p, t, static_cast<icu::RuleBasedCollator*>(collator.get()), nullptr, status);
  EXPECT_TRUE(U_SUCCESS(status));
  int32_t at = search.first(status);
  // USEARCH_DONE becomes the value ours() returns for a miss, so two misses compare equal.
  if (at == USEARCH_DONE) return pf::Range{pf::NotFound, 0};
  return pf::Range{static_cast<uint32_t>(at), static_cast<uint32_t>(search.getMatchedLength())};
}

TEST(IgnoreDiacritics, FirstMatchesAgreeWithICUAtPrimaryStrength) {
  ASSERT_TRUE(kDatabaseReady);
  struct Row {
    const char16_t* text;
    const char16_t* pattern;
  };
  // Matched length may differ from pattern length: STRASSE has 7 units but matches the 6 of
  // Straße, at location 0.
  const Row rows[] = {
      {u"Le caf\u00E9 est ferm\u00E9", u"CAFE"},
      {u"Le cafe\u0301 est ferme\u0301", u"caf\u00E9"},
      {u"na\u00EFve r\u00E9sum\u00E9", u"resume"},
      {u"\u00C5ngstr\u00F6m units", u"angstrom"},
      {u"Stra\u00DFe", u"STRASSE"},
      {u"\u1F08\u03B8\u1FC6\u03BD\u03B1\u03B9", u"\u03B1\u03B8\u03B7\u03BD\u03B1\u03B9"},
      {u"\u05D1\u05BC\u05B0\u05E8\u05B5\u05D0\u05E9\u05C1\u05B4\u05D9\u05EA \u05D1\u05B8\u05BC\u05E8\u05B8\u05D0",
       u"\u05D1\u05E8\u05D0"},
      {u"\u05E9\u05C1\u05B8\u05DC\u05D5\u05B9\u05DD \u05E2\u05D5\u05B9\u05DC\u05B8\u05DD", u"\u05E2\u05D5\u05DC\u05DD"},
      {u"\u0643\u064E\u062A\u064E\u0628\u064E \u0627\u0644\u0652\u0643\u0650\u062A\u064E\u0627\u0628\u064E",
       u"\u0643\u062A\u0627\u0628"},
      {u"plain text without it", u"absent"},
  };
  for (const Row& row : rows) {
    std::u16string text(row.text), pattern(row.pattern);
    EXPECT_EQ(ours(text, pattern), icu(text, pattern))
        << std::string(pf::String(std::u16string_view(text)).utf8()) << " / "
        << std::string(pf::String(std::u16string_view(pattern)).utf8());
  }
}

}  // namespace
