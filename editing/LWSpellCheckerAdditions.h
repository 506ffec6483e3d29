#pragma once
// The spelling service adapted to document text: a check in one language from an offset that honours the
// application's own learned words, the soft hyphens of the text and its final end-of-text character; learning into
// the learned-words list rather than the service's dictionary; and one alert for a failing service per run.

#include <cstdint>

#include "platform/foundation/Forward.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace pf {
class SpellChecker;
}

namespace LWSpellCheckerAdditions {

// The range of the first misspelled word at or after start, or {0x7fffffff, 0}. A word the learned-words list holds
// for the language is passed over, and so is one that is correct once its first soft hyphen is taken out; the
// end-of-text character never belongs to a misspelling.
pf::Range tavrenCheckSpellingOfString(pf::SpellChecker& checker, const pf::String& string, uint32_t start,
                                      const pf::String& language, int64_t spellDocumentTag);

// Adds the word to the learned-words list for the language; the spelling service is not told.
void tavrenLearnWord(const pf::String& word, const pf::String& language);

// How the application shows an alert (title, message, button); without one the alert is logged.
using AlertPresenter = void (*)(const pf::String& title, const pf::String& message, const pf::String& button);
void setAlertPresenter(AlertPresenter presenter);

// Tells the user once per run that the spelling service fails; later calls only log.
void notifySpellingServiceProblem();
// Whether the alert has been shown in this run (for tests), and its reset.
bool spellingServiceProblemWasShown();
void resetSpellingServiceProblemForTesting();

}  // namespace LWSpellCheckerAdditions
