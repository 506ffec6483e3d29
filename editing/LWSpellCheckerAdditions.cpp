/*
 * Filters the answers of the spelling service until a misspelling remains that the document should
 * show. Each candidate is checked again by itself, then against the learned words and without its
 * soft hyphen, and the search resumes behind a word that is passed over. A failing service is
 * reported through a presenter that can be replaced, with one flag limiting the alert to the first
 * report.
 */
#include "editing/LWSpellCheckerAdditions.h"

#include <atomic>

#include "editing/LWLearnedWordsList.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/spelling/SpellChecker.h"

namespace LWSpellCheckerAdditions {

namespace {

constexpr uint32_t kNotFound = 0x7fffffff;
std::atomic<bool> problemShown{false};
std::atomic<AlertPresenter> presenter{nullptr};

pf::String substring(const pf::String& string, pf::Range range) {
  return pf::String::fromUTF16(string.data() + range.location, range.length);
}

bool isMisspelled(pf::SpellChecker& checker, const pf::String& word, const pf::String& language, int64_t tag) {
  return checker.checkSpellingOfString(word, 0, language, false, tag).length != 0;
}

}  // namespace

pf::Range tavrenCheckSpellingOfString(pf::SpellChecker& checker, const pf::String& string, uint32_t start,
                                      const pf::String& language, int64_t spellDocumentTag) {
  const pf::Range notFound{kNotFound, 0};
  const uint32_t length = string.length();
  LWLearnedWordsList* learned = LWLearnedWordsList::sharedLearnedWordList();
  while (start < length) {
    pf::Range found = checker.checkSpellingOfString(string, start, language, false, spellDocumentTag);
    // The service's own empty range goes back unchanged, so callers should test the length and not
    // the location.
    if (found.length == 0) return found;
    if (string[found.location + found.length - 1] == 0x0003 && --found.length == 0) return notFound;
    // The word by itself: the service may have joined it with what stands around it.
    pf::String word = substring(string, found);
    pf::Range inner = checker.checkSpellingOfString(word, 0, language, false, spellDocumentTag);
    if (inner.length == 0) return notFound;
    // inner counts from the start of the word: found {10, 9} with inner {4, 5} gives {14, 5}.
    pf::Range misspelled{found.location + inner.location, inner.length};
    pf::String misspelledWord = substring(string, misspelled);
    bool passOver = learned && learned->wordExists(misspelledWord, language);
    if (!passOver) {
      std::u16string units(misspelledWord.data(), misspelledWord.length());
      // The service may count the invisible hyphen as a wrong letter, so the word is judged again
      // without it; a word that has none is reported at once.
      size_t hyphen = units.find(u'\u00AD');
      if (hyphen == std::u16string::npos) return misspelled;
      units.erase(hyphen, 1);
      if (isMisspelled(checker, pf::String::fromUTF16(units.data(), units.size()), language, spellDocumentTag))
        return misspelled;
    }
    const uint32_t next = misspelled.location + misspelled.length;
    // The second test guarantees progress, so the loop ends whatever ranges the service answers.
    if (next >= length || next <= start) return notFound;
    start = next;
  }
  return notFound;
}

void tavrenLearnWord(const pf::String& word, const pf::String& language) {
  if (LWLearnedWordsList* learned = LWLearnedWordsList::sharedLearnedWordList()) learned->appenadWord(word, language);
}

void setAlertPresenter(AlertPresenter alertPresenter) { presenter = alertPresenter; }

void notifySpellingServiceProblem() {
  // Testing and setting in one step lets just one of several threads failing together show the
  // alert.
  if (problemShown.exchange(true)) {
    pf::log("Spelling service is out of order");
    return;
  }
  pf::String title = pf::localizedString("The Spelling service is not responding");
  pf::String message = pf::localizedString(
      "There seems to be a problem using the system Spelling service. If you're using a third party spelling service "
      "re-install it or contact the developers.");
  pf::String button = pf::localizedString("OK");
  // Loaded once, so a change from another thread cannot come between the test and the call.
  if (AlertPresenter show = presenter.load())
    show(title, message, button);
  else
    pf::log("%@: %@", title, message);
}

bool spellingServiceProblemWasShown() { return problemShown; }

void resetSpellingServiceProblemForTesting() { problemShown = false; }

}  // namespace LWSpellCheckerAdditions
