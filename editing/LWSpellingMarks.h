#pragma once
// Misspelled words marked in the text itself: a spelling pass checks the words of a range, each in the spelling
// language of its own text language, and marks each misspelling with the character attribute
// "characterSpellingKey" (LWBool yes), which the editor draws. The pass digs into the texts a text carries (table
// cells, notes, autotitle titles, citations' rendered strings, hyperlinks' display texts). Companion operations
// find, remove and strip the marks, and a search finds the next misspelling from a text location.

#include <cstdint>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Range.h"

class LWAutotitleSetup;
class LWTextLanguage;

namespace LWSpellingMarks {

// The spelling pass over range (words only when the range holds two characters or more). Marks set before a failure
// of the spelling service stay; the failure is reported once (notifySpellingServiceProblem).
void checkSpellingInRange(pf::MutableAttributedString& text, pf::Range range, int64_t spellDocumentTag,
                          bool digInNotes, bool digInTables, bool digInInlines);
// Removes the marks over range when it holds one; answers whether it did.
bool removeSpellingMarksInRange(pf::MutableAttributedString& text, pf::Range range);
// The first marked run inside range (clipped to it), or {NotFound, 0}.
pf::Range getNextMispelledRangeInRange(const pf::AttributedString& text, pf::Range range);
// Removes every mark, digging as asked; answers true.
bool removeSpellingAttributes(pf::MutableAttributedString& text, bool digInNotes, bool digInTables, bool digInInlines);
// A copy without any mark, notes, tables and inline texts included.
pf::Ref<pf::AttributedString> attributedStringByRemovingSpellingMarks(const pf::AttributedString& text);
// The next misspelling at or after location (inline texts included), or the empty range whose root offset is
// "not found".
LWTextLocationRange checkSpellingStartingAtTextLocation(const pf::AttributedString& root, LWTextLocation location,
                                                       int64_t spellDocumentTag, const LWAutotitleSetup* setup);
// From range's start to the first run whose resolved text language differs from the first run's; the first
// run's language.
pf::Range getLanguageRangeInRange(const pf::AttributedString& text, pf::Range range, LWTextLanguage** language);

}  // namespace LWSpellingMarks
