/*
 * Checks the spell checker against real dictionaries: which range it reports, which dictionary a
 * language identifier leads to, and how learned and ignored words override a dictionary's verdict.
 * Most tests build their own checker on a learned-words file in a temporary directory, so words
 * learned in one do not reach another. Ignored words hang on a document tag, learned words on the
 * file, and cached verdicts on the checker. The shared checker is process-wide, so the test that
 * replaces it also puts a working one back.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "platform/spelling/SpellChecker.h"
#include "support/TestEnvironment.h"

using pf::Range;
using pf::Ref;
using pf::SpellChecker;
using pf::String;
using tavren_test::TempDir;

namespace {

// Two checkers made from the same directory use the same file, which is how a test reads back what
// another checker saved.
Ref<SpellChecker> checkerIn(const TempDir& dir) { return pf::make<SpellChecker>(dir / "learned.txt"); }

// A null array gives an empty vector, just as an empty array does; tests that care about the
// difference check the pointer itself.
std::vector<String> strings(const pf::Array* a) {
  std::vector<String> out;
  if (a)
    for (const auto& o : *a) out.push_back(pf::stringValue(o.get()));
  return out;
}

}  // namespace

// Expected ranges are a start and a length, not a start and an end: in "The quick brwon fox" the
// wrong word starts at 10 and is 5 long.
TEST(SpellChecker, FindsTheFirstMisspellingAtItsUTF16Range) {
  TempDir dir;
  Ref<SpellChecker> checker = checkerIn(dir);
  // Offsets count each code unit of the text as given, even those the check itself passes over.
  // The two soft hyphens in "hyphenation" push "teh" from 12 to 14, the emoji's surrogate pair and
  // the space put "zzqx" at 3, and the combining mark makes the first German word 6 units long, so
  // the next starts at 7.
  struct Case {
    const char* language;
    const char16_t* text;
    uint32_t start;
    Range expected;
  } cases[] = {
      {"en", u"The quick brwon fox", 0, {10, 5}},
      {"en", u"The quick brown fox", 0, pf::NotFoundRange},
      {"en", u"brwon and jumpd", 1, {10, 5}},  // a word the start falls inside is not looked at
      {"en", u"teh brwon", 4, {4, 5}},
      {"en", u"hello wrold\u0003", 0, {6, 5}},           // the end-of-text character is not part of the word
      {"en", u"hy\u00ADphen\u00ADation teh", 0, {14, 3}},  // soft hyphens do not make a word wrong
      {"en", u"abc123 MP3 x86 donn\u2019t don\u2019t", 0, {15, 6}},  // words with digits are not checked
      {"de", u"scho\u0308n Sch\u00F6nx", 0, {7, 6}},  // decomposed letters are composed
      {"en", u"\U0001F600 zzqx", 0, {3, 4}},  // ranges count UTF-16 units
      {"he", u"\u05E9\u05DC\u05D5\u05DD \u05D0\u05D1\u05D2\u05D3\u05D4\u05D5", 0, {5, 6}},
      // With points: שָׁלוֹם is right, the pointed nonsense word is found with its points.
      {"he", u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD \u05D0\u05B7\u05D1\u05B0\u05D2\u05D3\u05D4\u05D5", 0,
       {8, 8}},
      {"he", u"\u05E6\u05D4\u05F4\u05DC \u05E6\u05D4\"\u05DC", 0, pf::NotFoundRange},  // gershayim, either mark
      {"ar", u"\u0645\u0631\u062D\u0628\u0627 \u0645\u0631\u062D\u0628\u0627\u0627\u0642", 0, {6, 7}},
      {"en", u"", 0, pf::NotFoundRange},
      {"en", u"teh", 7, pf::NotFoundRange},  // a start past the end finds nothing
  };
  for (const Case& c : cases) {
    // Names the text in a failure message, since all cases share one expectation.
    SCOPED_TRACE(String(c.text).utf8());
    // The last two arguments turn wrapping off and name no document, so no ignored words play a
    // part.
    EXPECT_EQ(checker->checkSpellingOfString(String(c.text), c.start, String(c.language), false, 0), c.expected);
  }
}

TEST(SpellChecker, WrapsCountsWordsAndUsesItsOwnLanguageWhenNoneIsGiven) {
  TempDir dir;
  Ref<SpellChecker> checker = checkerIn(dir);
  String text(u"teh cat sat on the mat");
  // A value no count can have, so the 5 below shows that the call wrote it.
  int32_t words = -1;
  // Starting at 4 skips "teh", and without wrapping the five words from "cat" to "mat" are all
  // that is checked.
  EXPECT_EQ(checker->checkSpellingOfString(text, 4, String("en"), false, 0, &words), pf::NotFoundRange);
  EXPECT_EQ(words, 5);
  // The same start with wrapping goes on from the beginning of the text and finds "teh" at 0.
  EXPECT_EQ(checker->checkSpellingOfString(text, 4, String("en"), true, 0, &words), (Range{0, 3}));
  ASSERT_TRUE(checker->setLanguage(String("he")));
  EXPECT_EQ(checker->language(), "he");
  // No language is passed, so the Hebrew one set above has to be used.
  EXPECT_EQ(checker->checkSpellingOfString(String(u"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5"), 0, String(), false, 0),
            (Range{0, 6}));
  // A refused language leaves the previous one in force.
  EXPECT_FALSE(checker->setLanguage(String("xx")));
  EXPECT_EQ(checker->language(), "he");
}

TEST(SpellChecker, ALanguageWithoutDictionaryFindsNothingAndIsLoggedOnce) {
  TempDir dir;
  Ref<SpellChecker> checker = checkerIn(dir);
  // Set up before the first check, so that the one line logged for both passes is caught.
  pf::LogCapture log;
  for (int i = 0; i < 2; ++i)
    EXPECT_EQ(checker->checkSpellingOfString(String("teh brwon"), 0, String("xx"), true, 0), pf::NotFoundRange);
  EXPECT_EQ(log.lines().size(), 1u);
  // The result is dereferenced at once: a missing dictionary gives an empty array, not null.
  EXPECT_TRUE(checker->guessesForWord(String("teh"), String("xx"))->isEmpty());
}

TEST(SpellChecker, ResolvesLanguageIdentifiersToOneDictionaryEach) {
  TempDir dir;
  Ref<SpellChecker> checker = checkerIn(dir);
  struct Case {
    const char* identifier;
    const char* dictionary;  // null: none
  } cases[] = {
      {"en", "en_US"},    {"en_US", "en_US"}, {"en-us", "en_US"}, {"EN_us", "en_US"},
      // A region without its own dictionary anywhere falls back to the language's (a region that has one, such
      // as en_GB, depends on what else the machine has installed).
      {"en_AQ", "en_US"},
      {"he", "he_IL"},    {"he_IL", "he_IL"}, {"ar", "ar"},       {"ar_EG", "ar_EG"},
      {"de", "de_DE"},    {"xx", nullptr},    {"", nullptr},      {"_US", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.identifier);
    String got = checker->dictionaryForLanguage(String(c.identifier));
    if (c.dictionary) EXPECT_EQ(got, c.dictionary); else EXPECT_TRUE(got.isNull());
  }
  // Resolving identifiers opens no dictionary; the checks that follow do.
  EXPECT_EQ(checker->openDictionaryCount(), 0u);
  // All four identifiers resolve to en_US, so they must share one open dictionary. Keying by
  // identifier instead would open four.
  for (const char* id : {"en", "en_US", "en-US", "en_AQ"})
    checker->checkSpellingOfString(String("teh"), 0, String(id), false, 0);
  EXPECT_EQ(checker->openDictionaryCount(), 1u);
  checker->checkSpellingOfString(String(u"\u05D0"), 0, String("he"), false, 0);
  EXPECT_EQ(checker->openDictionaryCount(), 2u);

  std::vector<String> languages = strings(checker->availableLanguages().get());
  auto at = [&](const char* id) {
    // An identifier that is not in the list gives the list's size, which the comparison below
    // rejects.
    return std::find(languages.begin(), languages.end(), String(id)) - languages.begin();
  };
  for (const char* id : {"en", "en_US", "he", "he_IL", "ar", "ar_EG", "de", "de_DE"})
    EXPECT_LT(at(id), static_cast<long>(languages.size())) << id;
  // Bare languages are listed beside their regional forms, and sorting puts the shorter identifier
  // first.
  EXPECT_LT(at("en"), at("en_US"));
  EXPECT_TRUE(std::is_sorted(languages.begin(), languages.end()));
}

TEST(SpellChecker, GuessesInTheCurrentOrGivenLanguage) {
  TempDir dir;
  Ref<SpellChecker> checker = checkerIn(dir);
  ASSERT_TRUE(checker->setLanguage(String("en")));
  // Only membership is checked, as the order and number of guesses depend on the installed
  // dictionary.
  std::vector<String> guesses = strings(checker->guessesForWord(String("brwon")).get());
  EXPECT_NE(std::find(guesses.begin(), guesses.end(), String("brown")), guesses.end());
  // A pointed Hebrew word with a letter too many: its guesses hold the plain word.
  guesses = strings(checker->guessesForWord(String(u"\u05E9\u05B8\u05C1\u05DC\u05D5\u05B9\u05DD\u05DD"),
                                            String("he")).get());
  EXPECT_NE(std::find(guesses.begin(), guesses.end(), String(u"\u05E9\u05DC\u05D5\u05DD")), guesses.end());
  EXPECT_TRUE(checker->guessesForWord(String("")).get()->isEmpty());
}

TEST(SpellChecker, IgnoredWordsBelongToOneSpellDocument) {
  TempDir dir;
  Ref<SpellChecker> checker = checkerIn(dir);
  int64_t a = checker->uniqueSpellDocumentTag(), b = checker->uniqueSpellDocumentTag();
  // Zero has to stay free, because it stands for "no document" in the calls that take a tag.
  EXPECT_NE(a, 0);
  EXPECT_NE(a, b);
  String text("Brwon teh");
  checker->ignoreWord(String("brwon"), a);
  checker->ignoreWord(String("brwon"), a);  // once
  checker->ignoreWord(String(u"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5"), a);
  // The lower-case ignored word also covers "Brwon" at 0, so the first error left is "teh" at 6.
  // The other document ignored nothing and still reports 0.
  EXPECT_EQ(checker->checkSpellingOfString(text, 0, String("en"), false, a), (Range{6, 3}));
  EXPECT_EQ(checker->checkSpellingOfString(text, 0, String("en"), false, b), (Range{0, 5}));
  // Ignored unpointed, the word is ignored with its points as well.
  EXPECT_EQ(checker->checkSpellingOfString(String(u"\u05D0\u05B7\u05D1\u05D2\u05D3\u05D4\u05D5"), 0, String("he"),
                                           false, a),
            pf::NotFoundRange);
  // Words come back in the order they were ignored, without the repeat.
  EXPECT_EQ(strings(checker->ignoredWordsInSpellDocumentWithTag(a).get()),
            (std::vector<String>{String("brwon"), String(u"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5")}));
  // A document with nothing ignored answers null, even though its tag was handed out.
  EXPECT_FALSE(checker->ignoredWordsInSpellDocumentWithTag(b));

  // A stored list may hold anything: the number and the empty string are dropped and the usable
  // words keep their order. "MP3x" stays although words with digits are not checked.
  Ref<pf::Array> stored = pf::make<pf::Array>(
      std::vector<Ref<pf::Object>>{pf::box(String("teh")), pf::Number::withInt(3), pf::box(String("")),
                                   pf::box(String("MP3x"))});
  checker->setIgnoredWords(stored.get(), b);
  EXPECT_EQ(strings(checker->ignoredWordsInSpellDocumentWithTag(b).get()),
            (std::vector<String>{String("teh"), String("MP3x")}));
  // The new list lacks "brwon", and ignoring it in the other document has no effect here.
  EXPECT_EQ(checker->checkSpellingOfString(text, 0, String("en"), false, b), (Range{0, 5}));

  // Closing forgets the document's words, so its old tag then behaves like one with nothing
  // ignored.
  checker->closeSpellDocumentWithTag(a);
  EXPECT_FALSE(checker->ignoredWordsInSpellDocumentWithTag(a));
  EXPECT_EQ(checker->checkSpellingOfString(text, 0, String("en"), false, a), (Range{0, 5}));
  checker->ignoreWord(String("teh"), 0);  // no document: nothing kept
  EXPECT_FALSE(checker->ignoredWordsInSpellDocumentWithTag(0));
}

TEST(SpellChecker, LearnedWordsAreGoodInEveryLanguageAndKeptInTheirFile) {
  TempDir dir;
  Ref<SpellChecker> checker = checkerIn(dir);
  String text(u"tavrenish \u05D0\u05D1\u05D2\u05D3\u05D4\u05D5");
  // "tavrenish" is 9 units long and comes first, so it is reported before the Hebrew word is
  // reached.
  EXPECT_EQ(checker->checkSpellingOfString(text, 0, String("en"), false, 0), (Range{0, 9}));
  checker->learnWord(String("tavrenish"));
  checker->learnWord(String(u"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5"));
  checker->learnWord(String("tavrenish"));      // once
  checker->learnWord(String("two\nlines"));     // not a word: the file holds one word a line
  EXPECT_TRUE(checker->hasLearnedWord(String("tavrenish")));
  // A word learned in lower case is also accepted capitalised and in capitals.
  EXPECT_EQ(checker->checkSpellingOfString(String("Tavrenish TAVRENISH"), 0, String("en"), false, 0),
            pf::NotFoundRange);
  EXPECT_EQ(checker->checkSpellingOfString(text, 0, String("he"), false, 0), pf::NotFoundRange);
  // The file is already up to date with the checker still alive, so learning saves at once: UTF-8,
  // in the order learned, each word ended by a newline.
  EXPECT_EQ(tavren_test::readFile(dir / "learned.txt"), "tavrenish\n\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5\n");

  // Another checker reads them back; unlearning rewrites the file.
  Ref<SpellChecker> again = checkerIn(dir);
  EXPECT_TRUE(again->hasLearnedWord(String(u"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5")));
  again->unlearnWord(String("tavrenish"));
  // The second checker's own list has changed too, so the word is wrong again without reloading.
  EXPECT_EQ(again->checkSpellingOfString(text, 0, String("en"), false, 0), (Range{0, 9}));
  EXPECT_EQ(tavren_test::readFile(dir / "learned.txt"), "\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5\n");
  // A capitalised learned word does not cover the lower-case one.
  again->learnWord(String("Brwon"));
  EXPECT_EQ(again->checkSpellingOfString(String("Brwon brwon"), 0, String("en"), false, 0), (Range{6, 5}));
}

TEST(SpellChecker, ADamagedLearnedWordsFileKeepsItsGoodLines) {
  TempDir dir;
  // The good words sit around lines that must be skipped: invalid UTF-8, an empty line and one of
  // 2000 letters. The first ends in a carriage return that must not become part of the word, and
  // the last has no newline.
  tavren_test::writeFile(dir / "learned.txt", "zzqxa\r\n\xff\xfe bad\n\n" + std::string(2000, 'a') + "\nzzqxb");
  Ref<SpellChecker> checker = checkerIn(dir);
  EXPECT_TRUE(checker->hasLearnedWord(String("zzqxa")));
  EXPECT_TRUE(checker->hasLearnedWord(String("zzqxb")));
  // The third word is in no list, which shows the dictionary is still consulted; it starts at 5 +
  // 1 + 5 + 1 = 12.
  EXPECT_EQ(checker->checkSpellingOfString(String("zzqxa zzqxb zzqxc"), 0, String("en"), false, 0), (Range{12, 5}));
}

TEST(SpellChecker, AFailedSaveKeepsTheWordLearnedAndIsLogged) {
  TempDir dir;
  tavren_test::writeFile(dir / "file", "");
  // No directory can be made beneath a regular file, so saving fails whatever the user's
  // permissions.
  Ref<SpellChecker> checker = pf::make<SpellChecker>(dir / "file" / "learned.txt");  // its folder is a file
  pf::LogCapture log;
  checker->learnWord(String("zzqxa"));
  EXPECT_EQ(log.lines().size(), 1u);
  // The word is kept in memory even though it could not be written.
  EXPECT_TRUE(checker->hasLearnedWord(String("zzqxa")));
}

namespace {
class FailingSpellChecker final : public SpellChecker {
 public:
  using SpellChecker::SpellChecker;
  // The override declares no default arguments. Callers go through a SpellChecker pointer, so the
  // base class's defaults apply and the shorter calls still compile.
  Range checkSpellingOfString(const String&, uint32_t, const String&, bool, int64_t, int32_t*) override {
    throw pf::Exception(pf::InternalInconsistencyException, String("service down"));
  }
};
}  // namespace

TEST(SpellChecker, TheSharedCheckerCanBeReplaced) {
  TempDir dir;
  SpellChecker* shared = SpellChecker::sharedSpellChecker();
  // Repeated calls return the same object until it is replaced.
  EXPECT_EQ(shared, SpellChecker::sharedSpellChecker());
  EXPECT_EQ(SpellChecker::defaultLearnedWordsFile().filename(), "learned-words.txt");
  SpellChecker::setSharedSpellChecker(pf::make<FailingSpellChecker>(dir / "learned.txt"));
  EXPECT_THROW(SpellChecker::sharedSpellChecker()->checkSpellingOfString(String("a"), 0, String("en"), false, 0),
               pf::Exception);
  // Passing null brings back a working checker. Without this the throwing one would stay for every
  // later test in the process.
  SpellChecker::setSharedSpellChecker(nullptr);
  EXPECT_EQ(SpellChecker::sharedSpellChecker()->checkSpellingOfString(String("teh"), 0, String("en"), false, 0),
            (Range{0, 3}));
}

TEST(SpellChecker, KeepsOneVerdictPerWordAndDictionaryUnderTheLearnedAndIgnoredWords) {
  // The shared checker keeps the spelling providers loaded to the end, as in the application: the leak checker of
  // the test build cannot read the thread storage a provider leaves when its module is unloaded before exit.
  ASSERT_NE(SpellChecker::sharedSpellChecker(), nullptr);
  TempDir dir;
  Ref<SpellChecker> checker = checkerIn(dir);
  const int64_t tag = checker->uniqueSpellDocumentTag();
  // Creating a checker and taking a tag judge no words, so the cache starts empty.
  EXPECT_EQ(checker->cachedVerdictCount(), 0u);
  EXPECT_EQ(checker->checkSpellingOfString(String("brwon fox brwon"), 0, String("en"), false, tag), (Range{0, 5}));
  // "brwon" once, "fox" never reached.
  EXPECT_EQ(checker->cachedVerdictCount(), 1u);
  // "the" adds a verdict and "brwon" reuses the one kept, which makes two.
  EXPECT_EQ(checker->checkSpellingOfString(String("the brwon"), 0, String("en"), false, tag), (Range{4, 5}));
  EXPECT_EQ(checker->cachedVerdictCount(), 2u);
  // Another identifier of the same dictionary shares its verdicts; another dictionary keeps its own.
  EXPECT_EQ(checker->checkSpellingOfString(String("brwon"), 0, String("en_US"), false, tag), (Range{0, 5}));
  EXPECT_EQ(checker->cachedVerdictCount(), 2u);
  checker->checkSpellingOfString(String("brwon"), 0, String("he"), false, tag);
  EXPECT_EQ(checker->cachedVerdictCount(), 3u);
  // A word ignored or learned after its verdict was kept is good from then on.
  checker->ignoreWord(String("brwon"), tag);
  // The cached verdict still says wrong; the ignored words override it for this tag only, as the
  // next check without a document shows.
  EXPECT_EQ(checker->checkSpellingOfString(String("brwon"), 0, String("en"), false, tag), pf::NotFoundRange);
  EXPECT_EQ(checker->checkSpellingOfString(String("brwon"), 0, String("en"), false, 0), (Range{0, 5}));
  checker->learnWord(String("brwon"));
  EXPECT_EQ(checker->checkSpellingOfString(String("brwon"), 0, String("en"), false, 0), pf::NotFoundRange);
  checker->unlearnWord(String("brwon"));
  // Unlearning uncovers the kept verdict again. The count below stays at 3, so neither learning
  // nor ignoring adds or drops verdicts.
  EXPECT_EQ(checker->checkSpellingOfString(String("brwon"), 0, String("en"), false, 0), (Range{0, 5}));
  EXPECT_EQ(checker->cachedVerdictCount(), 3u);
}
