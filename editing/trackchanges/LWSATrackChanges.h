#pragma once
// Track-changes operations on document texts: recording attribute changes run by run, hiding (packing) and showing
// (unpacking) tracked insertions and deletions, the display filter of the four display modes, and accepting or
// rejecting every revision of a text and the texts nested in it (table cells, notes, header and footer texts).

#include <cstdint>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWAutotitleFormat;
class LWAutotitleSetup;
class LWChangeAuthor;
class LWDocumentPart;
class LWDocumentTextRange;
class LWElementLengthChangeNotificationClient;
class LWStyleSet;

// Seconds since 1 January 2001 00:00:00 GMT, now.
double LWTrackChangesCurrentTimeStamp();

// Recording one attribute run's change. Without an author: yes, nothing recorded. Otherwise the run is stamped with
// its level's record (an existing record restamped with the author, keeping its time and original attributes, else
// a new one from the run's full attributes) and the answer is yes, except for deleted text: a character change
// refuses any run whose attributes carry a deletion, a paragraph or list change only a range the deletion run found
// in the text covers whole.
bool doCharacterTrackChangesInRange(pf::MutableAttributedString& text, pf::Range range, const pf::Dictionary& attributes,
                                    LWChangeAuthor* author, double timeStamp);
bool doParagraphTrackChangesInRange(pf::MutableAttributedString& text, pf::Range range, const pf::Dictionary& attributes,
                                    LWChangeAuthor* author, double timeStamp);
bool doListTrackChangesInRange(pf::MutableAttributedString& text, pf::Range range, const pf::Dictionary& attributes,
                               LWChangeAuthor* author, double timeStamp);

// Hides the visible tracked run of key at offset (packs it into one U+F40E) or shows the packed one there. Answers
// the run's length before the call; delta (when given) receives new length minus old.
uint32_t handleInsertionDeletionAtOffset(pf::MutableAttributedString& text, uint32_t offset, const pf::String& key,
                                         uint32_t possibleBreakCharacters, int32_t* delta);

// Where the inserted half of a replacement (a deletion followed by an insertion) starts inside range.
uint32_t getInsertOffsetForReplaceInRange(const pf::AttributedString& text, pf::Range range);

// The text with every tracked insertion and deletion hidden or shown as display mode (0 "Original", 1 "Show
// Changes", 2 "Final", 3 "Final with Markup") asks, in the text and in its table cells, notes, citation and
// hyperlink texts, autotitle titles (when digInAutotitles, with the setup that finds their formats) and header and
// footer texts (when digInHooters). The client hears every length change at the base location's text. Answers the
// text itself when nothing changed; the text is never modified.
pf::Ref<pf::AttributedString> attributedStringByAdjustingToTrackChangesDisplayMode(
    const pf::AttributedString& text, int32_t mode, LWElementLengthChangeNotificationClient* client,
    LWTextLocation baseLocation, uint32_t possibleBreakCharacters, LWDocumentPart* part, LWAutotitleSetup* setup,
    bool digInAutotitles, bool digInHooters);

// The text with every revision accepted (or rejected), nested texts included as above; the client hears each
// length change at the base range (which may be null: then no range is told). The text itself when nothing changed.
pf::Ref<pf::AttributedString> attributedStringByAcceptingOrRejectingAllRevisions(
    const pf::AttributedString& text, bool accept, uint32_t possibleBreakCharacters, const LWDocumentTextRange* baseRange,
    LWElementLengthChangeNotificationClient* client, LWStyleSet* styleSet, LWAutotitleSetup* setup,
    bool digInAutotitles, bool digInHooters);

// Whether the text or anything nested in it carries a change record.
bool containsTrackedChanges(const pf::AttributedString& text, bool digInHooters);

// The six header and footer text override keys, in the order the passes visit them.
const std::vector<pf::String>& LWHooterTextKeysForTrackChanges();
