/*
 * Runs the spelling check over short texts and compares the first range found with the expected
 * one. Learned words are kept in a list whose path the registered delegate gives, apart from the
 * service's own dictionary. The delegate and the flag for the alert are shared by the whole
 * program, so the tests set them before use.
 */
#include <gtest/gtest.h>

#include <vector>

#include "editing/LWLearnedWordsList.h"
#include "editing/LWSpellCheckerAdditions.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/spelling/SpellChecker.h"
#include "support/TestEnvironment.h"

using tavren_test::TempDir;

namespace {

class Delegate final : public LWEditGlobalDelegate {
 public:
  explicit Delegate(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path learnedWordListFilePath() override { return path_; }

 private:
  std::filesystem::path path_;
};

std::vector<pf::String> shown;
void remember(const pf::String& title, const pf::String&, const pf::String&) { shown.push_back(title); }

}  // namespace

TEST(SpellCheckerAdditions, LearnedWordsSoftHyphensAndTheEndOfText) {
  TempDir dir;
  Delegate delegate(dir / "Learned Spellings.xml");
  // The manager is given the address of a local, so the delegate must be taken out again at the
  // end of the test, before it is destroyed.
  LWEditGlobalDelegateManager::setDelegate(&delegate);
  auto checker = pf::make<pf::SpellChecker>(dir / "service.txt");
  using LWSpellCheckerAdditions::tavrenCheckSpellingOfString;
  const pf::Range none{0x7fffffff, 0};

  struct Case {
    const char16_t* text;
    uint32_t start;
    pf::Range expected;
  } cases[] = {
      {u"hello wrold\u0003", 0, {6, 5}},             // right before the end of the text, without it
      {u"\u0003", 0, none},                          // the end-of-text character alone is nothing
      {u"hy\u00ADphen\u00ADation teh", 0, {14, 3}},  // correct without its soft hyphens: passed over
      {u"Tavrenish is a wrod", 0, {0, 9}},
      {u"all good here", 0, none},
  };
  // Ranges count units of the text as given: the two soft hyphens are included, which puts "teh"
  // at 14 and not at 12.
  for (const Case& c : cases)
    EXPECT_EQ(tavrenCheckSpellingOfString(*checker, pf::String(c.text), c.start, "en", 0), c.expected)
        << pf::String(c.text).utf8();

  // A learned word is passed over in its language only, and the service's own dictionary never hears of it.
  LWSpellCheckerAdditions::tavrenLearnWord("Tavrenish", "en");
  // "Tavrenish" is now passed over, and "wrod" at 15 is the first word left.
  EXPECT_EQ(tavrenCheckSpellingOfString(*checker, "Tavrenish is a wrod", 0, "en", 0), (pf::Range{15, 4}));
  EXPECT_EQ(tavrenCheckSpellingOfString(*checker, "Tavrenish", 0, "de", 0), (pf::Range{0, 9}));
  EXPECT_FALSE(checker->hasLearnedWord("Tavrenish"));
  EXPECT_EQ(checker->checkSpellingOfString("Tavrenish", 0, "en", false, 0), (pf::Range{0, 9}));
  LWEditGlobalDelegateManager::setDelegate(nullptr);
}

TEST(SpellCheckerAdditions, TheServiceProblemAlertShowsOncePerRun) {
  // The flag outlasts a test, so an alert shown earlier would leave nothing to count here.
  LWSpellCheckerAdditions::resetSpellingServiceProblemForTesting();
  LWSpellCheckerAdditions::setAlertPresenter(remember);
  shown.clear();
  LWSpellCheckerAdditions::notifySpellingServiceProblem();
  LWSpellCheckerAdditions::notifySpellingServiceProblem();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], "The Spelling service is not responding");
  EXPECT_TRUE(LWSpellCheckerAdditions::spellingServiceProblemWasShown());
  LWSpellCheckerAdditions::setAlertPresenter(nullptr);
}
