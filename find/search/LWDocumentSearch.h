#pragma once
// The walk of a search over the parts of a document, in a fixed order: the main text, the notes of each note stream
// (in the order their note characters stand in the main text and its cells), then the headers and the footers of
// every page-style range (first, odd, even page type). Backwards the order is reversed. The walk is driven by a
// search state that names the part and the place in it; each part kind is a phase that finds a match, says it is
// finished, or asks to be run again with the state moved on. The document's find commands start the state from the
// selection and select what the walk finds.

#include <functional>
#include <vector>

#include "find/regex/LWRegex.h"
#include "foundation/text/LWTextLocation.h"
#include "model/notes/LWNote.h"
#include "platform/foundation/AttributedString.h"

class LWRegexGroup;
class LWTextModel;

struct LWDocumentSearchState {
  int32_t phase = 0;  // 0 main text, 1 notes, 2 headers, 3 footers, 4 from a floating element (becomes 0)
  uint32_t noteStreamIndex = 0;
  LWTextLocation noteLocation = LWTextLocationMakePlain(0);  // where the walk over note characters goes on
  uint32_t pageRangeStart = 0;
  int32_t pageType = 1;  // 0 first, 1 odd, 2 even
  LWTextLocation location = LWTextLocationMakePlain(0);  // backward form when searching backwards
  bool phaseUnfinished = false;
};

// Where a match was found.
struct LWDocumentSearchFound {
  enum Part : int32_t { kMainText = 1, kHeader = 2, kFooter = 3, kNote = 4 };
  Part part = kMainText;
  pf::Ref<LWNote> note;                                // a note's match
  LWTextLocation noteCharacter{};                      // where that note's character stands
  uint32_t pageRangeStart = 0;                         // a header's or footer's match
  int32_t pageType = 0;
  uint32_t pageIndex = 0;
  pf::Ref<pf::AttributedString> text;                  // the string of the part searched
  LWTextLocationRange range{};                         // the match, in the forward form
  std::vector<pf::Range> match;                        // the 10 ranges, relative to the innermost string
};

// The match location for a note's own text: the notes bit stands for its plain text, the main-text bit is dropped,
// citations and hyperlinks stay as asked.
uint16_t LWDocumentSearchNoteMatchLocation(uint16_t matchLocation);

// The states a search starts from when it starts at the top (forwards) or at the end (backwards).
LWDocumentSearchState LWDocumentSearchTopState(bool backwards, uint32_t mainTextLength);

// Which page of a page-style range shows a header (or footer) of a page type, for the document's page map: answers
// false when no page of that type with one is laid out, else the page's index. Without it, a page type shows its
// header or footer when its page style says it has one.
using LWDocumentSearchPageLookup =
    std::function<bool(uint32_t pageRangeStart, int32_t pageType, bool header, uint32_t* pageIndex)>;
// The text of a header or footer being edited, which may not be written back yet; null to read the page style's.
using LWDocumentSearchHooterOverride =
    std::function<pf::Ref<pf::AttributedString>(uint32_t pageRangeStart, int32_t pageType, bool header)>;

// Runs the phases from the state until a match of non-zero length is found (true, with `found` filled and the state
// at the match) or the walk ends (false). Does not wrap around. When the budget runs out the answer is false with
// the budget exhausted, the state where the walk goes on (run again with a fresh budget to continue) and
// `stoppedAt` (when given) naming the part and the place (`range.location`) where the search stopped.
bool LWDocumentSearchRun(const LWTextModel& model, const LWRegexGroup* regex, const pf::Dictionary* attributes,
                         uint16_t options, uint16_t matchLocation, bool backwards, LWDocumentSearchState& state,
                         LWDocumentSearchFound* found, const LWDocumentSearchPageLookup& pages = nullptr,
                         const LWDocumentSearchHooterOverride& hooter = nullptr, LWRegexWorkBudget* budget = nullptr,
                         LWDocumentSearchFound* stoppedAt = nullptr);

// Every match of the document forwards, in search order (each search goes on after the last match), every search
// drawing on the one budget. Answers false when the budget ran out before the end: the matches after `stoppedAt`
// (the part and the place where the search stopped) were not looked for.
bool LWDocumentSearchAll(const LWTextModel& model, const LWRegexGroup* regex, const pf::Dictionary* attributes,
                         uint16_t options, uint16_t matchLocation,
                         const std::function<void(const LWDocumentSearchFound&)>& each,
                         const LWDocumentSearchPageLookup& pages = nullptr, LWRegexWorkBudget* budget = nullptr,
                         LWDocumentSearchFound* stoppedAt = nullptr);
