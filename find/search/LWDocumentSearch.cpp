/*
 * Drives a document search as a loop over four phases, with the progress held in the caller's
 * LWDocumentSearchState so that a walk can stop and go on in a later call. Walk::run() picks the
 * phase; notePhase() and hooterPhase() handle at most one note or one page type per call and set
 * phaseUnfinished to be called again. A phase hands its string to Walk::search(), which either
 * reports the first match from the state's location or, when listing, passes on the matches of the
 * whole string. One regex work budget is drawn on throughout, and the loop returns once it is
 * spent.
 */
#include "find/search/LWDocumentSearch.h"

#include <algorithm>

#include "editing/LWBoundaries.h"
#include "editing/LWEditAttributedStringAdditions.h"
#include "editing/LWEffectiveAttributesAccess.h"
#include "find/actions/LWFindAction.h"
#include "find/search/LWSearchAttributedString.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWTextLocationQueries.h"
#include "model/textmodel/LWTextModel.h"
#include "model/values/LWBool.h"

namespace {

constexpr uint32_t kEndOfString = 0xFFFFFFFFu;  // a backward search reads it as the end of the string

// Lives for one call and borrows what it is given; the state is the caller's and is changed in
// place. With `each` set, search() ignores the state's location and the direction.
struct Walk {
  const LWTextModel& model;
  const LWRegexGroup* regex;
  const pf::Dictionary* attributes;
  uint16_t options;
  uint16_t matchLocation;
  bool backwards;
  LWDocumentSearchState& state;
  LWDocumentSearchFound* found;
  const LWDocumentSearchPageLookup& pages;
  const LWDocumentSearchHooterOverride& hooter;
  LWRegexWorkBudget* budget;
  const std::function<void(const LWDocumentSearchFound&)>* each = nullptr;  // listing every match
  LWDocumentSearchFound* stoppedAt = nullptr;  // where the search was when the budget ran out

  // Needs a main text: mainPhase() and notePhase() return before using it when the model has none.
  const pf::AttributedString& main() const { return *model.text(); }
  bool exhausted() const { return budget && budget->exhausted; }
  uint32_t mainLength() const { return model.text() ? model.text()->length() : 0; }

  // Searches one string of a part from the state's location; a match of non-zero length is recorded with the part.
  // Listing every match, the whole string is searched once and every match handed over, and the walk goes on.
  bool search(const pf::AttributedString& text, uint16_t where, const LWAutotitleSetup* setup,
              LWDocumentSearchFound part) {
    // The cast only lets the record hold a pf::Ref to the string; nothing here writes through it.
    part.text = pf::Ref<pf::AttributedString>(const_cast<pf::AttributedString*>(&text));
    if (each) {
      LWTextLocation stopped = LWTextLocationMakePlain(0);
      LWSearchAllForRegex(
          text, regex, attributes, options, where, setup,
          [&](LWTextLocation location, std::vector<pf::Range>&& match) {
            if (match[0].length == 0) return;
            // The length is read before the next line moves the ranges away. The same part is
            // filled again for the next match, so a receiver has to copy what it wants to keep.
            part.range = LWTextLocationRangeMake(location, match[0].length);
            part.match = std::move(match);
            (*each)(part);
          },
          budget, &stopped);
      if (exhausted()) noteStop(part, stopped);
      return false;
    }
    // Worked on as a copy, so a string without a match leaves the state's location untouched.
    LWTextLocation location = state.location;
    // kEndOfString was stored before the next string was known, so its length is filled in here:
    // for a note of 12 characters the backward search starts at 12.
    if (LWTextLocationIsPlainLocation(location) && location.rootOffset == kEndOfString)
      location = LWTextLocationMakePlain(text.length());
    std::vector<pf::Range> match =
        LWSearchForRegex(text, regex, attributes, options, &location, backwards, where, setup, budget);
    // An empty result with a spent budget means "not finished", not "not found", so this has to be
    // tested before the match is.
    if (exhausted()) {
      // Out of work: the state stays in this part, at the start the search was trying.
      state.location = location;
      noteStop(part, location);
      return false;
    }
    if (match.empty() || match[0].length == 0) return false;
    // The state is left at the start of the match; nothing here steps past it.
    state.location = location;
    if (found) {
      LWTextLocationRange range = LWTextLocationRangeMake(location, match[0].length);
      // Backwards the location is in the backward form, while a found range is promised in the
      // forward form.
      part.range = backwards ? LWTextLocationRangeAdaptFromBackwards(range) : range;
      part.match = std::move(match);
      *found = std::move(part);
    }
    return true;
  }

  // Where the search stopped: the part and the place in it (the start it was trying).
  void noteStop(const LWDocumentSearchFound& part, LWTextLocation location) const {
    if (!stoppedAt) return;
    *stoppedAt = part;
    // When listing, the part may still carry the last match handed over, so its range and ranges
    // are replaced here.
    stoppedAt->range = LWTextLocationRangeMake(location, 0);
    stoppedAt->match.clear();
  }

  // One call covers the whole main text, so this phase never asks to be run again. It is also the
  // one phase that passes an autotitle setup.
  bool mainPhase() {
    state.phaseUnfinished = false;
    if (!model.text()) return false;
    LWDocumentSearchFound part;
    part.part = LWDocumentSearchFound::kMainText;
    return search(main(), matchLocation, model.autotitleSetup(), std::move(part));
  }

  // One step of the walk over notes: it searches a single note, or moves to the next stream when
  // the current one has no further note character.
  bool notePhase() {
    state.phaseUnfinished = false;
    LWNoteStreamContainer* container = model.noteStreamContainer();
    if (!container || !model.text()) return false;
    const auto& streams = container->streams();
    // Forwards the index names the current stream, backwards it counts the streams still to do.
    // With two streams a backward walk goes 2 (reads streams[1]), 1 (reads streams[0]), 0
    // (finished).
    if (backwards ? state.noteStreamIndex == 0 : state.noteStreamIndex >= streams.size()) return false;
    if (state.noteStreamIndex > streams.size()) state.noteStreamIndex = static_cast<uint32_t>(streams.size());
    const LWNoteStream* stream = streams[backwards ? state.noteStreamIndex - 1 : state.noteStreamIndex].get();
    state.noteLocation = searchForNextNoteStartingAt(main(), state.noteLocation, stream, backwards);
    if (LWTextLocationNotFound(state.noteLocation)) {
      if (backwards) {
        --state.noteStreamIndex;
        // The next stream is walked over the whole main text again, so the location goes back to
        // the end it starts from.
        state.noteLocation = LWTextLocationMakePlain(mainLength());
      } else {
        ++state.noteStreamIndex;
        state.noteLocation = LWTextLocationMakePlain(0);
      }
      state.phaseUnfinished = true;
      return false;
    }
    LWTextLocation character = backwards ? LWTextLocationAdaptFromBackwards(state.noteLocation) : state.noteLocation;
    pf::Ref<LWNote> note = noteAt(character);
    const LWTextLocation atNote = state.noteLocation;
    // Puts the location behind the note's character again. If a match is found in the note, the
    // next backward run then meets the same note and goes on inside it from the state's location.
    if (backwards) state.noteLocation = LWTextLocationStepOneCharacter(state.noteLocation);
    const uint16_t where = LWDocumentSearchNoteMatchLocation(matchLocation);
    if (note && note->text()) {
      LWDocumentSearchFound part;
      part.part = LWDocumentSearchFound::kNote;
      part.note = note;
      part.noteCharacter = character;
      if (search(*note->text(), where, nullptr, std::move(part))) return true;
      if (exhausted()) {
        // The next slice meets this note again and goes on inside it.
        state.noteLocation = atNote;
        return false;
      }
    }
    // The note is done, or has no text. Backwards the step of -1 undoes the one above and so lands
    // before the character; forwards the step goes past it. The location inside the note is reset
    // for the next one.
    if (backwards) {
      state.noteLocation = LWTextLocationStepCharacters(state.noteLocation, -1);
      state.location = LWTextLocationMakePlain(kEndOfString);
    } else {
      state.noteLocation = LWTextLocationStepCharacters(state.noteLocation, 1);
      state.location = LWTextLocationMakePlain(0);
    }
    state.phaseUnfinished = true;
    return false;
  }

  pf::Ref<LWNote> noteAt(LWTextLocation location) const { return noteAtTextLocation(main(), location); }

  // The page-style range that contains an offset (the main text's string is made once and kept until an edit).
  pf::Range pageStyleRangeAt(uint32_t offset) const {
    // The local keeps the characters alive while the view below points at them.
    const pf::String text = main().string();
    return LWBoundaries::extendRangeToPageStyleRangeBounderies(std::u16string_view(text.data(), text.length()),
                                                               pf::Range{std::min(offset, text.length()), 0});
  }

  // One step handles one page type of one page-style range. Forwards pageRangeStart is the start
  // of that range, backwards it is the end of it and stays there until the three types are done.
  bool hooterPhase(bool header) {
    state.phaseUnfinished = false;
    const uint32_t length = mainLength();
    uint32_t start;
    if (backwards) {
      if (state.pageRangeStart == 0) return false;
      // Minus one gives the last character of the range before. With ranges 0-40 and 40-100, a
      // walk from 100 looks at 99 and gets start 40, later looks at 39 and gets start 0, and then
      // ends.
      start = pageStyleRangeAt(std::min(state.pageRangeStart, length) - 1).location;
    } else {
      if (state.pageRangeStart >= length) return false;
      start = state.pageRangeStart;
    }
    // The text being edited wins over the page style's. With it the page index stays 0, since the
    // page lookup is not asked.
    pf::Ref<pf::AttributedString> text = hooter ? hooter(start, state.pageType, header) : nullptr;
    uint32_t pageIndex = 0;
    if (!text) text = hooterText(start, state.pageType, header, &pageIndex);
    if (text) {
      LWDocumentSearchFound part;
      part.part = header ? LWDocumentSearchFound::kHeader : LWDocumentSearchFound::kFooter;
      part.pageRangeStart = start;
      part.pageType = state.pageType;
      part.pageIndex = pageIndex;
      if (search(*text, LWMatchLocationDocumentText, nullptr, std::move(part))) return true;
      // Returns before the page type or range moves on, so the next run builds the same text and
      // continues in it.
      if (exhausted()) return false;
    }
    if (backwards) {
      if (state.pageType > 0) {
        --state.pageType;
      } else {
        state.pageType = 2;
        state.pageRangeStart = start;
      }
      state.location = LWTextLocationMakePlain(kEndOfString);
    } else {
      if (state.pageType < 2) {
        ++state.pageType;
      } else {
        state.pageType = 0;
        pf::Range range = pageStyleRangeAt(state.pageRangeStart);
        // The + 1 makes the walk advance even if the range found ends at or before its start.
        state.pageRangeStart = std::max(range.location + range.length, state.pageRangeStart + 1);
      }
      state.location = LWTextLocationMakePlain(0);
    }
    state.phaseUnfinished = true;
    return false;
  }

  // The header or footer text of a page type of the range starting at `start`, when a page shows one.
  pf::Ref<pf::AttributedString> hooterText(uint32_t start, int32_t pageType, bool header, uint32_t* pageIndex) const {
    auto* spreadPart = LWGetEffectiveAttributesHooks().spreadPart;
    // Also covers a model without text, whose length counts as 0, before the text is read at
    // `start`.
    if (!spreadPart || start >= mainLength()) return nullptr;
    pf::Ref<LWSpreadPartAttributes> spread = spreadPart(main().attributesAtIndex(start).get(), pageType);
    if (!spread) return nullptr;
    // A page lookup decides alone whether the header or footer counts; the page style's own flags
    // are read just when there is none, and an unset flag means no.
    if (pages) {
      if (!pages(start, pageType, header, pageIndex)) return nullptr;
    } else {
      LWBool* has = header ? spread->hasHeader() : spread->hasFooter();
      if (!has || !has->boolValue()) return nullptr;
    }
    // The test below compares string objects, not characters. The lowest type that has the string
    // keeps it, so in either direction a shared text is searched once: if types 1 and 2 share one,
    // type 2 is passed over.
    pf::AttributedString* text = header ? spread->headerText() : spread->footerText();
    // A page type that shows the very text of an earlier type of the range (no different first or even pages) was
    // searched with it.
    if (!pages && text)
      for (int32_t earlier = 0; earlier < pageType; ++earlier)
        if (pf::Ref<LWSpreadPartAttributes> other = spreadPart(main().attributesAtIndex(start).get(), earlier))
          if ((header ? other->headerText() : other->footerText()) == text) return nullptr;
    return pf::Ref<pf::AttributedString>(text);
  }

  // Each pass runs one phase step. Moving to another phase sets up the state fields that phase
  // starts from, in the form its direction needs.
  bool run() {
    const uint32_t length = mainLength();
    while (true) {
      switch (state.phase) {
        case 0:
          if ((matchLocation & 0x35) && mainPhase()) return true;
          // Backwards the main text comes last, so the walk ends here.
          if (exhausted() || backwards) return false;
          state.phase = 1;
          state.noteStreamIndex = 0;
          state.noteLocation = LWTextLocationMakePlain(0);
          state.location = LWTextLocationMakePlain(0);
          break;
        case 1:
          if (matchLocation & 0x32) {
            if (notePhase()) return true;
            // A phase that ran out of work leaves phaseUnfinished false too. Without this test it
            // would pass for finished and the state would move on to the next phase.
            if (exhausted()) return false;
            if (state.phaseUnfinished) break;
          }
          if (backwards) {
            state.phase = 0;
            state.location = LWTextLocationMakePlain(length);
          } else {
            state.phase = 2;
            state.pageRangeStart = 0;
            state.pageType = 0;
            state.location = LWTextLocationMakePlain(0);
          }
          break;
        case 2:
        case 3: {
          const bool header = state.phase == 2;
          if (matchLocation & LWMatchLocationHeadersAndFooters) {
            if (hooterPhase(header)) return true;
            if (exhausted()) return false;
            if (state.phaseUnfinished) break;
          }
          if (backwards) {
            if (header) {
              state.phase = 1;
              state.noteLocation = LWTextLocationMakePlain(length);
              // The count, not the last index, because the backward note phase reads the stream
              // below it.
              state.noteStreamIndex = model.noteStreamContainer()
                                          ? static_cast<uint32_t>(model.noteStreamContainer()->streams().size())
                                          : 0;
            } else {
              state.phase = 2;
              state.pageRangeStart = length;
              state.pageType = 2;
            }
            state.location = LWTextLocationMakePlain(kEndOfString);
          } else {
            if (!header) return false;
            state.phase = 3;
            state.pageRangeStart = 0;
            state.pageType = 0;
            state.location = LWTextLocationMakePlain(0);
          }
          break;
        }
        case 4: state.phase = 0; break;
        default: return false;
      }
      // Catches a budget that was already spent when a phase was skipped for its match location
      // bits.
      if (exhausted()) return false;
    }
  }
};

}  // namespace

// The main-text bit has to go first, because the notes bit is then turned into it. Asked for main
// text and hyperlinks but not notes, a note is searched in its hyperlinks alone.
uint16_t LWDocumentSearchNoteMatchLocation(uint16_t matchLocation) {
  uint16_t where = matchLocation & ~LWMatchLocationDocumentText;
  if (where & LWMatchLocationNotes)
    where = static_cast<uint16_t>((where & ~LWMatchLocationNotes) | LWMatchLocationDocumentText);
  return where;
}

// Forwards the defaults will do: run() sets the page fields on entering the headers. Backwards the
// walk starts with the footers of the last range, even type first; a length of 0 ends that phase
// at once.
LWDocumentSearchState LWDocumentSearchTopState(bool backwards, uint32_t mainTextLength) {
  LWDocumentSearchState state;
  if (backwards) {
    state.phase = 3;
    state.pageRangeStart = mainTextLength;
    state.pageType = 2;
    state.location = LWTextLocationMakePlain(kEndOfString);
  }
  return state;
}

bool LWDocumentSearchRun(const LWTextModel& model, const LWRegexGroup* regex, const pf::Dictionary* attributes,
                         uint16_t options, uint16_t matchLocation, bool backwards, LWDocumentSearchState& state,
                         LWDocumentSearchFound* found, const LWDocumentSearchPageLookup& pages,
                         const LWDocumentSearchHooterOverride& hooter, LWRegexWorkBudget* budget,
                         LWDocumentSearchFound* stoppedAt) {
  Walk walk{model, regex, attributes, options, matchLocation, backwards, state, found, pages, hooter, budget};
  walk.stoppedAt = stoppedAt;
  return walk.run();
}

bool LWDocumentSearchAll(const LWTextModel& model, const LWRegexGroup* regex, const pf::Dictionary* attributes,
                         uint16_t options, uint16_t matchLocation,
                         const std::function<void(const LWDocumentSearchFound&)>& each,
                         const LWDocumentSearchPageLookup& pages, LWRegexWorkBudget* budget,
                         LWDocumentSearchFound* stoppedAt) {
  LWDocumentSearchState state = LWDocumentSearchTopState(false, model.text() ? model.text()->length() : 0);
  // One budget for the whole walk, so that it can tell where the work ran out.
  LWRegexWorkBudget own;
  if (!budget) budget = &own;
  // The braces matter: the null hooter becomes a temporary std::function, which lives as long as
  // `walk` only under brace initialization of the aggregate.
  Walk walk{model, regex, attributes, options, matchLocation, false, state, nullptr, pages, nullptr, budget, &each};
  walk.stoppedAt = stoppedAt;
  // The result says nothing here, since a listing search() never reports a match; the budget tells
  // whether the end was reached.
  walk.run();
  return !budget->exhausted;
}
