// The document's find and replace commands: find next and previous over the parts of the document from the
// selection, with the memory of the last search (continuation and wrap-around), search inside the selection,
// replace, replace all as one undo step, and the next highlighted text. The walk over the parts and the search and
// replacement inside one string are the find library's; this side chooses where a search starts, selects what it
// finds through the multipart editor and puts changed texts back into the document.

#include "document/LWTavrenDocument.h"
#include "editing/LWBoundaries.h"
#include "editing/LWEditAttributedStringAdditions.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWNoteEditing.h"
#include "editing/LWString.h"
#include "editing/LWTextLocationAdapter.h"
#include "editing/LWXRefUpdates.h"
#include "editing/styles/LWOperationProgressNotifier.h"
#include "find/actions/LWFindAction.h"
#include "find/regex/LWRegexGroup.h"
#include "find/replace/LWRegexReplacement.h"
#include "find/replace/LWReplaceInAttributedString.h"
#include "find/search/LWSearchAttributedString.h"
#include "layout/layout/LWNewPageModel.h"
#include "layout/layout/LWPageRange.h"
#include "layout/render/LWReferenceRendering.h"
#include "layout/render/LWXRefMap.h"
#include "model/notes/LWNote.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWTextLocationQueries.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Values.h"

namespace {

// Set in matchLocation, this bit confines a command to the selection. It is also tested in the
// remembered lastLocation, to tell whether the previous search was one inside the selection.
constexpr uint16_t kSelectionBit = 0x4000;

// Turns a result of the walk into the part the editor can select in. The part's kind decides which
// fields count: a note needs its character, a header or footer its page index, page type and range
// start. Whatever is not one of these three is taken as the main text.
pf::Ref<LWDocumentPart> partOfFound(const LWDocumentSearchFound& found) {
  switch (found.part) {
    case LWDocumentSearchFound::kNote: return LWDocumentPart::documentPartWithNote(found.note, found.noteCharacter);
    case LWDocumentSearchFound::kHeader:
      return LWDocumentPart::documentPartWithHeader(int32_t(found.pageIndex), found.pageType, found.pageRangeStart);
    case LWDocumentSearchFound::kFooter:
      return LWDocumentPart::documentPartWithFooter(int32_t(found.pageIndex), found.pageType, found.pageRangeStart);
    default: return LWDocumentPart::mainColumnPart();
  }
}

// The innermost string a location lies in (the main text, a cell's text, an inline element's text).
pf::String innerString(const pf::AttributedString& root, LWTextLocation location) {
  return stringAtTextLocation(root, location);
}

// A progress phase that is always finished, matched or not.
struct Phase {
  LWOperationProgressNotifier* notifier;
  // The notifier may be null, and then every method here does nothing, so callers need no test of
  // their own.
  Phase(LWOperationProgressNotifier* n, const char* title) : notifier(n) {
    if (notifier) notifier->phaseDidStart(pf::String(title));
  }
  void progress(double fraction) const {
    // Takes a fraction and reports percent, held between 0 and 100: 0.25 is reported as 25, and a
    // fraction of 1.2 as 100.
    if (notifier) notifier->updatePhaseProgress(float(std::min(100.0, std::max(0.0, fraction * 100.0))));
  }
  // Runs on every way out of the scope, so the early returns of a search that ran out of budget
  // still finish their phase.
  ~Phase() {
    if (notifier) notifier->phaseDidFinish();
  }
};

}  // namespace

// The memory is created by the first call that needs it. hasLastMatch() looks at search_ directly
// instead, so asking whether there is a match does not create one.
LWTavrenDocumentSearchMemory& LWTavrenDocument::searchMemory() {
  if (!search_) search_ = std::make_unique<LWTavrenDocumentSearchMemory>();
  return *search_;
}

bool LWTavrenDocument::hasLastMatch() const { return search_ && search_->hasLastMatch; }

// Reads the text from the editor, so a header or footer that is still being edited is returned as
// it stands there. Null when the document has no multipart editor.
pf::Ref<pf::AttributedString> LWTavrenDocument::attributedStringForCurrentDocumentPart() {
  LWMultipartEditor* editor = multipartEditor();
  if (!editor) return nullptr;
  return editor->stringForDocumentPart(*editor->currentDocumentPart());
}

pf::String LWTavrenDocument::getSelectionAsString() {
  LWTextEditor* editor = currentEventResponderEditor();
  return editor ? editor->getSelectionAsString() : pf::String();
}

// --- Where a search starts ------------------------------------------------------------------------------------------

bool LWTavrenDocument::shouldRestartSearchFromTop(const LWRegexGroup* regex, const pf::Dictionary* attributes,
                                                  uint16_t options, uint16_t matchLocation) {
  // Decides between going on from the selection and starting over, by comparing this request with
  // what didSearch() stored. It reads the memory and the current selection, so it has to be called
  // before the new search selects or records something.
  LWTavrenDocumentSearchMemory& memory = searchMemory();
  LWTextLocationRange range{};
  pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&range);
  // The stored range is the selection as the last search or replacement left it. Moving the caret,
  // changing the part, or asking for another expression, other attributes or other options
  // therefore makes the request a new one.
  const bool unchanged = LWTextLocationRangesEqual(range, memory.lastLocationRange) &&
                         pf::objectsEqual(part.get(), memory.lastDocumentPart.get()) &&
                         pf::objectsEqual(regex, memory.lastExpression.get()) &&
                         pf::objectsEqual(attributes, memory.lastAttributes.get()) && options == memory.lastOptions;
  const bool sameLocation = matchLocation == memory.lastLocation;
  // A failed search repeated unchanged wraps around.
  if (unchanged && memory.lastSearchFailed && sameLocation) return true;
  // With LWRegexFromTop set, just one case goes on from the selection: the same request repeated
  // after a success. So the first find starts at the top and the second continues behind the first
  // match. Without the option a new request starts at the selection.
  return (options & LWRegexFromTop) && (memory.lastSearchFailed || !unchanged || !sameLocation);
}

// Translates the editor's selection into the walk's own position: phase 0 is the main text, 1 the
// notes, 2 a header, 3 a footer and 4 a floating element. The other fields of the state are filled
// in just for the phase that uses them.
LWDocumentSearchState LWTavrenDocument::calcCurrentSearchState(bool restart, bool backwards) {
  const pf::AttributedString* main = textModel()->text();
  const uint32_t mainLength = main ? main->length() : 0;
  // A restart ignores the selection altogether; the main text's length is needed because a
  // backward search starts from the end.
  if (restart) return LWDocumentSearchTopState(backwards, mainLength);
  LWDocumentSearchState state;
  LWTextLocationRange range{};
  pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&range);
  // The start lies outside the current selection on the side the search moves to, so a match that
  // is selected now is not found again. With characters 10 to 14 selected, forward starts at 15
  // and backward looks before 10.
  state.location =
      backwards ? LWTextLocationAdaptToBackwards(range.location) : LWTextLocationRangeGetLocationAfter(range);
  // Without a current part the state keeps its default phase and carries just the location.
  if (!part) return state;
  switch (part->type()) {
    case LWDocumentPart::kDPHeader:
    case LWDocumentPart::kDPFooter:
      state.phase = part->type() == LWDocumentPart::kDPHeader ? 2 : 3;
      state.pageRangeStart = part->pageRangeStart();
      // Going backwards, a header or footer is placed by the end of its page-style range instead
      // of the start. A range that starts at 100 and is 150 characters long gives 250. The start
      // is first cut to the text's length, so the lookup stays inside the text.
      if (backwards && main) {
        const pf::Range styleRange = LWBoundaries::extendRangeToPageStyleRangeBounderies(
            main->string().view(), pf::Range{std::min(part->pageRangeStart(), mainLength), 0});
        state.pageRangeStart = styleRange.location + styleRange.length;
      }
      state.pageType = part->pageType();
      break;
    case LWDocumentPart::kDPNote:
    case LWDocumentPart::kDPNoteSymbol: {
      state.phase = 1;
      // The note's place is the location of its character, looked up in the main text from the
      // part. state.location remains the position inside the note's own text.
      state.noteLocation = main ? findNoteTextLocationWithDocumentPart(*main, *part) : LWTextLocationMakePlain(0);
      state.noteStreamIndex = 0;
      if (LWNoteStreamContainer* container = textModel()->noteStreamContainer(); container && part->note()) {
        // The stream is matched by identity, not by content. If the note's stream is not in the
        // container, the index stays 0.
        const auto& streams = container->streams();
        for (uint32_t i = 0; i < streams.size(); ++i)
          if (streams[i].get() == part->note()->stream()) state.noteStreamIndex = i;
      }
      // For a backward search both marks are moved up by one: the note's adapted location goes one
      // character on, and a note in stream 0 is passed as stream 1.
      if (backwards) {
        state.noteLocation = LWTextLocationStepCharacters(LWTextLocationAdaptToBackwards(state.noteLocation), 1);
        ++state.noteStreamIndex;
      }
      break;
    }
    // The selection inside a floating element says nothing about a place in the main text, so the
    // location set above is replaced by the middle of its page's text. A page whose text starts at
    // 400 and is 200 characters long gives 500.
    case LWDocumentPart::kDPFloatingElement: {
      state.phase = 4;
      const pf::Range page = getPageTextRangeForFloatingElementDocumentPart(*part, multipartEditor());
      state.location = LWTextLocationMakePlain(page.location + page.length / 2);
      break;
    }
    default: state.phase = 0; break;
  }
  return state;
}

// Has to be called after the match has been selected, because it stores the editor's selection as
// it is at this moment. The next find compares against that range, and replaceWithRegex() refuses
// to work when it no longer fits.
void LWTavrenDocument::didSearch(const LWRegexGroup* regex, const pf::Dictionary* attributes, uint16_t options,
                                 uint16_t matchLocation, bool success, const std::vector<pf::Range>* match) {
  LWTavrenDocumentSearchMemory& memory = searchMemory();
  memory.lastExpression = pf::Ref<LWRegexGroup>(const_cast<LWRegexGroup*>(regex));
  // The attributes are stored as a copy while the expression is held by reference, so a dictionary
  // the caller changes later still compares as a different request.
  memory.lastAttributes = attributes ? pf::cast<pf::Dictionary>(attributes->copy()) : nullptr;
  memory.lastOptions = options;
  memory.lastLocation = matchLocation;
  memory.lastDocumentPart = getCurrentEditorDocumentPart(&memory.lastLocationRange);
  memory.lastSearchFailed = !success;
  // The group ranges are kept just for a success that also supplies a match. A failed search
  // clears them, which makes a following replace do nothing.
  memory.hasLastMatch = success && match;
  memory.lastMatch = memory.hasLastMatch ? *match : std::vector<pf::Range>();
}

// Records where the replacement left the selection but keeps the expression, options and outcome
// of the search. Without this the next find would look like a new request and, with LWRegexFromTop
// set, jump back to the top instead of continuing behind the replacement.
void LWTavrenDocument::didReplace() {
  LWTavrenDocumentSearchMemory& memory = searchMemory();
  memory.lastDocumentPart = getCurrentEditorDocumentPart(&memory.lastLocationRange);
}

// --- Find next ------------------------------------------------------------------------------------------------------

LWRegexWorkBudget LWTavrenDocument::searchBudget() const {
  // Each call returns a fresh budget with the document's limits. A command that makes several
  // searches creates one budget and hands out its address, so the limit applies to the command as
  // a whole and not to each search.
  LWRegexWorkBudget budget;
  budget.maxSteps = searchWorkLimit_;
  budget.checkSteps = searchSliceSteps_;
  budget.keepGoing = searchSliceHook_;
  return budget;
}

// Keeps the outcome of a search that ran out of budget, for the caller to report. A null place is
// allowed: it is passed for a selection search outside the main text, and then just the flags are
// set and the page stays 0.
void LWTavrenDocument::noteSearchCut(const LWRegexWorkBudget& budget, const LWDocumentSearchFound* where) {
  searchCut_ = true;
  searchStopped_ = budget.stopped;
  searchCutPage_ = 0;
  searchCutPlace_ = where ? *where : LWDocumentSearchFound{};
  // The place says where the search stopped, not what it found, so groups left in it are dropped.
  searchCutPlace_.match.clear();
  // A page can be named only when the layout is complete. In the other cases the page number stays
  // 0, which stands for unknown.
  if (!where || !pageMap() || !textModel()->text() || !isLaidOutCompletely()) return;
  // The page is the one that shows the place in the main text: the place itself, the note's character, the start
  // of the header's or footer's page-style range.
  uint32_t offset = where->range.location.rootOffset;
  // A location in a note, header or footer counts within that part's own text, so it cannot be
  // looked up in the page map. A stop inside a note whose character is at 1200 is shown by the
  // page that holds character 1200; with page index 4 that is reported as page 5.
  if (where->part == LWDocumentSearchFound::kNote) offset = where->noteCharacter.rootOffset;
  else if (where->part != LWDocumentSearchFound::kMainText) offset = where->pageRangeStart;
  if (LWNewPageModel* page = pageMap()->pageModelForOffset(std::min(offset, textModel()->text()->length())))
    searchCutPage_ = page->pageIndex() + 1;
}

bool LWTavrenDocument::findNextOccurrenceOfRegex(const LWRegexGroup* regex, const pf::Dictionary* attributes,
                                                 uint16_t options, uint16_t matchLocation, bool backwards) {
  // Cleared before the first return, so a command that does nothing does not leave the report of
  // an earlier one standing.
  searchCut_ = searchStopped_ = false;
  searchCutPage_ = 0;
  if (!regex || !textModel() || !multipartEditor()) return false;
  // A search in the selection stays inside one part and selects its match itself, so neither the
  // walk nor its state is needed. The outcome is still recorded, as a repeated search and a
  // replace depend on it.
  if (matchLocation & kSelectionBit) {
    std::vector<pf::Range> match = searchInSelection(regex, attributes, options, matchLocation, backwards);
    didSearch(regex, attributes, options, matchLocation, !match.empty(), &match);
    return !match.empty();
  }
  // The decision and the start position both come from the old memory and the current selection,
  // so they are fixed here, before the loop below moves the selection.
  const bool restart = shouldRestartSearchFromTop(regex, attributes, options, matchLocation);
  LWDocumentSearchState state = calcCurrentSearchState(restart, backwards);

  // Headers and footers are found on the pages that show them once the whole document is laid out (after a
  // change, the pages left for idle time are laid out now).
  if (layout_ && layout_->deferred) ensureLaidOut();
  // Left empty when there is no complete layout to ask.
  LWDocumentSearchPageLookup pages;
  if (pageMap() && isLaidOutCompletely())
    pages = [this](uint32_t start, int32_t pageType, bool header, uint32_t* pageIndex) {
      LWPageRange* range = pageMap()->pageRangeForOffset(start);
      if (!range) return false;
      const auto& models = range->pageModels();
      // The first three pages of the range answer for it. A range whose pages run first, even, odd
      // has shown page types 0, 2 and 1 by then.
      for (size_t i = 0; i < models.size() && i < 3; ++i) {
        if (models[i]->pageType() != pageType) continue;
        bool hasHeader = false, hasFooter = false;
        float headerHeight = 0, footerHeight = 0;
        models[i]->getHasHeader(&hasHeader, &headerHeight, &hasFooter, &footerHeight);
        // The first page of the wanted type decides; later pages of the same type are not looked
        // at.
        if (!(header ? hasHeader : hasFooter)) return false;
        *pageIndex = models[i]->pageIndex();
        return true;
      }
      return false;
    };
  // The header or footer being edited is searched in its editor's text, which may not be written back yet.
  LWMultipartEditor* editor = multipartEditor();
  LWDocumentSearchHooterOverride hooter = [this, editor](uint32_t start, int32_t pageType,
                                                         bool header) -> pf::Ref<pf::AttributedString> {
    LWDocumentPart* part = editor->currentDocumentPart();
    // The editor's text is used just for the one header or footer that agrees in kind, page type
    // and range start. Null tells the walk that there is no other text to use for this one.
    if (!part || !part->isHooterType() || part->pageType() != pageType || part->pageRangeStart() != start ||
        (part->type() == LWDocumentPart::kDPHeader) != header)
      return nullptr;
    return attributedStringForCurrentDocumentPart();
  };

  LWDocumentSearchFound found, stoppedAt;
  LWRegexWorkBudget budget = searchBudget();
  bool success = false;
  // The walk moves state along as it goes, so calling it again resumes instead of starting over.
  // The budget is shared by all rounds, so matches that cannot be selected do not extend the work
  // allowed.
  while (LWDocumentSearchRun(*textModel(), regex, attributes, options, matchLocation, backwards, state, &found, pages,
                             hooter, &budget, &stoppedAt)) {
    if (selectTextLocationRange(found.range, *partOfFound(found), 3)) {
      success = true;
      break;
    }
    // A match where nothing can be selected (a cell that is gone, an element's text): the walk goes on past its
    // start.
    state.location = LWTextLocationStepCharacters(state.location, backwards ? -1 : 1);
  }
  if (budget.exhausted) {
    // A backward search counts locations in its own adapted form, so the place is converted back
    // before a page is looked up for it.
    if (backwards) stoppedAt.range = LWTextLocationRangeAdaptFromBackwards(stoppedAt.range);
    noteSearchCut(budget, &stoppedAt);
  }
  // Called once, after the loop, when the selection has reached its final place. A failure is
  // recorded too: that is what lets the same search wrap around the next time.
  didSearch(regex, attributes, options, matchLocation, success, success ? &found.match : nullptr);
  return success;
}

// --- Search within the selection ---------------------------------------------------------------------------------

std::vector<pf::Range> LWTavrenDocument::searchInSelection(const LWRegexGroup* regex, const pf::Dictionary* attributes,
                                                           uint16_t options, uint16_t matchLocation, bool backwards) {
  // Finds within a range that outlasts the single match. Selecting a match replaces the user's
  // selection, so the original range is kept in the memory and recovered on the next call. The
  // match is returned with its groups, empty for no match.
  LWTavrenDocumentSearchMemory& memory = searchMemory();
  // Length 0 means that no range was recovered; the checks below rely on it.
  LWTextLocationRange range = LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0);
  LWTextLocationRange current{};
  pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&current);
  if (!part || part->type() == LWDocumentPart::kDPFloatingElement) return {};
  pf::Ref<pf::AttributedString> string = attributedStringForCurrentDocumentPart();
  if (!string) return {};

  // The range remembered from the search's start, when its end and the text after it are still where they were.
  const bool samePart = pf::objectsEqual(part.get(), memory.lastDocumentPart.get());
  // The range is stored as its start and its distance from the end of the string, so it survives
  // replacements made inside it. Start 20 and distance 50 in a string of 100 give length 30. After
  // a replacement adds 5 characters, the string has 105 and the range is recovered with length 35.
  if (memory.inSelectionOn && samePart && memory.inSelectionDistanceFromEnd != 0) {
    const pf::String inner = innerString(*string, memory.inSelectionStart);
    const uint32_t startOffset = LWTextLocationGetFineOffset(memory.inSelectionStart);
    const uint32_t length = inner.length();
    // The sum is taken in 64 bits so it cannot wrap, and the strict comparison keeps the length
    // computed below above zero. The character after the range is checked as well, as a sign that
    // the text there is still the same.
    if (uint64_t(startOffset) + memory.inSelectionDistanceFromEnd < length &&
        inner.characterAtIndex(length - memory.inSelectionDistanceFromEnd) == memory.inSelectionNextCharacter)
      range = LWTextLocationRangeMake(memory.inSelectionStart, length - memory.inSelectionDistanceFromEnd - startOffset);
  }
  bool restart = true;
  // The old range is continued just when the last search was also one in the selection, for the
  // same expression and part, and the selection is a caret or exactly what that search left,
  // inside the range. A new selection made by the user fails this and becomes the range itself.
  if (range.length != 0 && (memory.lastLocation & kSelectionBit) && samePart &&
      (current.length == 0 || LWTextLocationRangesEqual(current, memory.lastLocationRange)) &&
      LWTextLocationWithinRange(current.location, range) && pf::objectsEqual(regex, memory.lastExpression.get())) {
    // Continuing the range can still mean starting over: after a failed search, repeating it goes
    // back to the range's own edge, not to the top of the document.
    restart = shouldRestartSearchFromTop(regex, attributes, options, matchLocation);
  } else {
    range = current;
  }
  // A mere caret with no range to recover leaves nothing to search, and the memory is switched off
  // so a later call does not pick up the stale range.
  if (range.length == 0) {
    memory.inSelectionOn = false;
    return {};
  }
  {
    const pf::String inner = innerString(*string, range.location);
    memory.inSelectionStart = range.location;
    // With a range of 30 characters from 20 in a string of 100, this is 50; the distance stored is
    // 50 and the character kept is the one at index 50.
    const uint32_t after = LWTextLocationGetFineOffset(LWTextLocationRangeGetLocationAfter(range));
    memory.inSelectionDistanceFromEnd = inner.length() > after ? inner.length() - after : 0;
    // At the very end of its string there is no character after the range: such a range is never recovered.
    memory.inSelectionNextCharacter =
        memory.inSelectionDistanceFromEnd ? inner.characterAtIndex(inner.length() - memory.inSelectionDistanceFromEnd)
                                          : 0;
    memory.inSelectionOn = true;
  }
  LWTextLocation location;
  // A restart begins at the edge of the whole range, a continuation at the edge of the current
  // match. In both cases backward takes the opposite edge from forward.
  if (restart)
    location = backwards ? LWTextLocationRangeGetLocationAfter(range) : range.location;
  else
    location = backwards ? current.location : LWTextLocationRangeGetLocationAfter(current);
  if (backwards) location = LWTextLocationAdaptToBackwards(location);

  // The caller's match location and the autotitles have a meaning in the main text alone. Notes,
  // headers and footers are searched as plain document text.
  const bool main = part->isMainColumn();
  // Goes in as the start and comes back as the place of the match, or of the stop when the budget
  // runs out.
  LWTextLocation searched = location;
  LWRegexWorkBudget budget = searchBudget();
  std::vector<pf::Range> match = LWSearchForRegex(*string, regex, attributes, options, &searched, backwards,
                                                  main ? matchLocation : uint16_t(LWMatchLocationDocumentText),
                                                  main ? textModel()->autotitleSetup() : nullptr, &budget);
  if (budget.exhausted) {
    LWDocumentSearchFound where;
    where.range = LWTextLocationRangeMake(backwards ? LWTextLocationAdaptFromBackwards(searched) : searched, 0);
    noteSearchCut(budget, main ? &where : nullptr);
  }
  // An empty match counts as none, since there would be nothing to select or replace.
  if (match.empty() || match[0].length == 0) return {};
  LWTextLocationRange found = LWTextLocationRangeMake(searched, match[0].length);
  if (backwards) found = LWTextLocationRangeAdaptFromBackwards(found);
  // The search is given the whole string and not the range, so a match beyond the range can come
  // back and is dropped here. The backward conversion above has to come first, because the range
  // is in normal locations.
  if (!LWTextLocationWithinRange(found.location, range)) return {};
  if (!selectTextLocationRange(found, *part, 3)) return {};
  return match;
}

// --- Replace --------------------------------------------------------------------------------------------------------

bool LWTavrenDocument::replaceWithRegex(const LWRegexGroup* replaceRegex, const pf::Dictionary* replaceAttributes) {
  // Replaces the match of the last find and nothing else. The selection and the part must still be
  // those recorded after that find, because the stored group ranges describe that place in the
  // text.
  LWTavrenDocumentSearchMemory& memory = searchMemory();
  LWMultipartEditor* editor = multipartEditor();
  if (!memory.hasLastMatch || !replaceRegex || !editor || !editingEnabled_) return false;
  // Comes before the selection is read, so the checks below see the state in which the edit will
  // really take place.
  editor->willPerformEdit();
  LWTextLocationRange range{};
  pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&range);
  if (!part || !LWTextLocationRangesEqual(range, memory.lastLocationRange) ||
      !pf::objectsEqual(part.get(), memory.lastDocumentPart.get()))
    return false;
  pf::Ref<pf::AttributedString> source = editor->stringForDocumentPart(*part);
  if (!source) return false;
  // The match was found in the innermost string it lies in: a nested element's visible text or a cell's contents.
  if (!LWTextLocationIsPlainLocation(range.location)) source = attributedStringAtTextLocation(*source, range.location);
  LWTextEditor* responder = editor->currentEventResponderEditor();
  if (!responder) return false;
  LWChangeAuthor* author = editor->changeAuthor();
  // The author is dropped unless LWRegexIsReplaceFoundAlone accepts the replacement. The compiled
  // text and the flag given to the editor both follow from this one pointer, so they cannot
  // disagree.
  if (author && !LWRegexIsReplaceFoundAlone(replaceRegex)) author = nullptr;
  // The group ranges count from the start of the innermost string, so source must be that string
  // by now; with the outer text the groups would pick up the wrong characters.
  pf::Ref<pf::MutableAttributedString> replacement =
      LWRegexCompileReplacement(replaceRegex, *source, memory.lastMatch, replaceAttributes,
                                textModel()->autotitleSetup(), author, pf::Date::currentTimeInterval());
  {
    // Triggers are off just for the edit itself. The scope ends before the selection change is
    // announced.
    const TriggersDisabled triggers(*this);
    responder->replaceSelectionWithAttributedString(*replacement, author != nullptr);
  }
  tellSelectionChanged(true);
  // Comes last, as it stores the selection the replacement has left.
  didReplace();
  return true;
}

namespace {

// The cross-reference targets whose autotitles a replacement retitled, each with the record its references are
// measured against.
struct RetitledTargets {
  // Keyed by the target's ID, so a target retitled several times is held once, with its latest
  // autotitle.
  pf::Ref<pf::MutableDictionary> targets = pf::make<pf::MutableDictionary>();
  std::function<void(const LWAutotitle&)> collector() {
    // The returned function points back to this object, which therefore has to outlive the
    // replacement calls that use it.
    return [this](const LWAutotitle& autotitle) {
      targets->setObject(LWXRefKimboaInfo::kimboaInfoWithAutotitle(autotitle), autotitle.xRefTargetID());
    };
  }
  // Rebuilds the references to the retitled targets at the lengths their new texts take.
  void updateReferences(LWString& mainString, const LWAutotitleSetup* setup,
                        LWElementLengthChangeNotificationClient* client) const {
    if (!targets->count()) return;
    LWXRefUpdates::updateXRefLengthsForTargets(
        mainString, *targets,
        [setup](const LWReference& reference, const pf::Object& info) {
          // A reference without a format has no text to compute from the new title and keeps its
          // present length.
          return reference.format() ? LWReferenceRendering::modelStringLength(
                                          *reference.format(), dynamic_cast<const LWXRefKimboaInfo*>(&info), setup)
                                    : reference.modelStringLength();
        },
        client);
  }
};

}  // namespace

// --- Replace all ----------------------------------------------------------------------------------------------------

uint32_t LWTavrenDocument::replaceAllRegex(const LWRegexGroup* regex, const pf::Dictionary* searchAttributes,
                                           uint16_t options, uint16_t matchLocation, const LWRegexGroup* replaceRegex,
                                           const pf::Dictionary* replaceAttributes,
                                           LWOperationProgressNotifier* progress, bool partOfBatch) {
  searchCut_ = searchStopped_ = false;
  searchCutPage_ = 0;
  // As part of a batch the selection bit is passed over, and the whole document is worked on.
  if ((matchLocation & kSelectionBit) && !partOfBatch)
    return replaceAllRegexInSelection(regex, searchAttributes, options, matchLocation, replaceRegex,
                                      replaceAttributes, progress);
  LWEditableTextModel* model = textModel();
  if (!regex || !replaceRegex || !model || !model->textWrapper() || !editingEnabled_) return 0;
  if (LWMultipartEditor* editor = multipartEditor()) editor->willPerformEdit();
  // A header or footer being edited is written back first, so its text is in the document.
  if (!partOfBatch) flushHooterEditing();

  // This is the live text of the document. It is just read until the finished copy is put back
  // near the end, so returning before that leaves the document as it was.
  pf::MutableAttributedString* original = model->textWrapper()->skankyGetMutableAttributedString();
  // The document's string is copied at the first replacement; every later change goes into the copy.
  pf::Ref<pf::MutableAttributedString> working;
  auto ensureCopy = [&] {
    if (!working) working = original->mutableCopy();
    return working.get();
  };
  // Reads the copy as soon as there is one. Replacements in the main text move the notes and
  // page-style ranges behind them, so the later scans must take their positions from the changed
  // text.
  auto text = [&]() -> pf::MutableAttributedString& { return working ? *working : *original; };
  // One time for the whole command, so its tracked changes carry the same stamp.
  const double timeStamp = pf::Date::currentTimeInterval();
  LWChangeAuthor* author = changeAuthor();
  const bool hideDeletions = shouldHideDeletions();
  LWAutotitleSetup* setup = model->autotitleSetup();
  RetitledTargets retitled;
  uint32_t count = 0;
  pf::Ref<LWDocumentPart> firstPart, lastPart;
  LWTextLocationRange first{}, last{};
  // The first call fixes the start and each later call moves the end. The two are used to select
  // the first change before the text is put back and the last one after it.
  auto noteReplacement = [&](pf::Ref<LWDocumentPart> part, LWTextLocationRange f, LWTextLocationRange l) {
    if (!firstPart) {
      firstPart = part;
      first = f;
    }
    lastPart = std::move(part);
    last = l;
  };
  // Every text is searched once, before anything is copied: a part without a match is not copied, and the matches
  // found are replaced in the copy, which holds the same text. All the searches draw on one budget; when it runs
  // out nothing is put back, and the command says where the search stopped.
  LWRegexWorkBudget budget = searchBudget();
  LWDocumentSearchFound stoppedAt;
  // The part passed in says where the string belongs and is kept just when the budget runs out
  // there. The matches found up to that point are thrown away, so a half-searched text is not
  // changed.
  auto findAll = [&](const pf::AttributedString& string, uint16_t where, const LWAutotitleSetup* autotitles,
                     LWDocumentSearchFound part) {
    LWTextLocation stopped = LWTextLocationMakePlain(0);
    std::vector<LWFoundMatch> found =
        LWFindAllToReplace(string, regex, searchAttributes, options, where, autotitles, &budget, &stopped);
    if (budget.exhausted) {
      stoppedAt = std::move(part);
      stoppedAt.range = LWTextLocationRangeMake(stopped, 0);
      found.clear();
    }
    return found;
  };
  // Must be asked after each findAll(), because an empty result alone does not tell a text without
  // matches from a search that was cut off.
  auto stopped = [&] {
    if (!budget.exhausted) return false;
    noteSearchCut(budget, &stoppedAt);
    return true;
  };

  // This mask and the one for the notes share the bits 0x30: either of them scans both kinds of
  // text. The bits 0x05 lead to the main text alone and 0x02 to the notes alone.
  if (matchLocation & 0x35) {
    Phase phase(progress, "Scanning main text");
    const std::vector<LWFoundMatch> found = findAll(text(), matchLocation, setup, LWDocumentSearchFound{});
    if (stopped()) return 0;
    if (!found.empty()) {
      LWTextLocationRange f{}, l{};
      // The matches were located in the text before the copy was made. They fit the copy because
      // it is made here, with the same contents.
      const uint32_t n = LWReplaceFoundInAttributedString(*ensureCopy(), found, replaceRegex, replaceAttributes, true,
                                                          setup, retitled.collector(), author, timeStamp,
                                                          hideDeletions, &f, &l);
      if (n) noteReplacement(LWDocumentPart::mainColumnPart(), f, l);
      count += n;
    }
    phase.progress(1);
  }

  if (matchLocation & 0x32) {
    Phase phase(progress, "Scanning notes");
    const uint16_t where = LWDocumentSearchNoteMatchLocation(matchLocation);
    LWTextLocation at = LWTextLocationMakePlain(0);
    while (true) {
      // The copy may come into being in the middle of this loop. The location stays good, since
      // putting a new note on a character changes an attribute and not the length of the text.
      at = searchForNextNoteStartingAt(text(), at, nullptr, false);
      if (LWTextLocationNotFound(at)) break;
      pf::Ref<LWNote> note = noteAtTextLocation(text(), at);
      LWDocumentSearchFound inNote;
      inNote.part = LWDocumentSearchFound::kNote;
      inNote.noteCharacter = at;
      const std::vector<LWFoundMatch> found =
          note && note->text() ? findAll(*note->text(), where, nullptr, inNote) : std::vector<LWFoundMatch>{};
      if (stopped()) return 0;
      if (!found.empty()) {
        // The note's own text stays untouched, because the live document still shows it until the
        // copy is put back.
        pf::Ref<pf::MutableAttributedString> changed = note->text()->mutableCopy();
        LWTextLocationRange f{}, l{};
        const uint32_t n = LWReplaceFoundInAttributedString(*changed, found, replaceRegex, replaceAttributes, false,
                                                            nullptr, retitled.collector(), author, timeStamp,
                                                            hideDeletions, &f, &l);
        if (n) {
          // A new note over the changed text, set on its character in the text that encloses it: a note in a
          // table cell goes into a copy of the table, which the copied main text holds.
          auto replacement = pf::make<LWNote>(*changed, pf::Ref<LWNoteStream>(note->stream()));
          LWTextLocationAccessCache cache;
          pf::MutableAttributedString* enclosing =
              mutableAttributedStringEnclosingTextLocation(*ensureCopy(), at, &cache);
          // The offset counts within the enclosing string, which for a note in a table cell is the
          // cell's text and not the main text.
          const uint32_t offset = LWTextLocationGetFineOffset(at);
          if (enclosing && offset < enclosing->length())
            enclosing->addAttribute(kInlineNoteKey, replacement, pf::Range{offset, 1});
          noteReplacement(LWDocumentPart::documentPartWithNote(replacement, at), f, l);
          count += n;
        }
      }
      phase.progress(double(at.rootOffset) / std::max<uint32_t>(1, text().length()));
      // Steps over the note's character; otherwise the same note would be found again and the loop
      // would not end.
      at = LWTextLocationStepCharacters(at, 1);
    }
  }

  if ((matchLocation & LWMatchLocationHeadersAndFooters) && text().length()) {
    Phase phase(progress, "Scanning headers and footers");
    // Effective attributes come through a hook. If it is not set, the loop below does not run and
    // headers and footers are left alone.
    auto* spreadPart = LWGetEffectiveAttributesHooks().spreadPart;
    uint32_t position = 0;
    while (spreadPart && position < text().length()) {
      // An empty range at position is widened to the page-style range around it, so the loop
      // handles one such range per round.
      const pf::Range styleRange = LWBoundaries::extendRangeToPageStyleRangeBounderies(text().string().view(),
                                                                                      pf::Range{position, 0});
      const uint32_t start = styleRange.location;
      // The odd page's texts first, then the even and the first page's where they differ from those already
      // scanned: a page type that shows another's text is that text. All are read before any is changed.
      struct Hooter {
        int32_t pageType;
        bool header;
        pf::Ref<pf::AttributedString> text;
      };
      std::vector<Hooter> hooters;
      for (int32_t pageType : {1, 2, 0}) {
        for (bool header : {true, false}) {
          // The attributes at the first character speak for the whole page-style range. The page
          // type then selects which of its headers or footers is meant.
          pf::Ref<LWSpreadPartAttributes> spread = spreadPart(text().attributesAtIndex(start).get(), pageType);
          if (!spread) continue;
          LWBool* has = header ? spread->hasHeader() : spread->hasFooter();
          pf::AttributedString* hooterText = header ? spread->headerText() : spread->footerText();
          // Sameness is judged by the string object, not by its characters. Two page types that
          // share one object are searched and counted once.
          if (!has || !has->boolValue() || !hooterText ||
              std::any_of(hooters.begin(), hooters.end(), [&](const Hooter& h) { return h.text.get() == hooterText; }))
            continue;
          hooters.push_back({pageType, header, pf::Ref<pf::AttributedString>(hooterText)});
        }
      }
      LWDocumentSearchFound inHooter;
      inHooter.part = LWDocumentSearchFound::kHeader;
      inHooter.pageRangeStart = start;
      for (const Hooter& hooter : hooters) {
        std::vector<LWFoundMatch> found = findAll(*hooter.text, LWMatchLocationDocumentText, nullptr, inHooter);
        if (stopped()) return 0;
        if (found.empty()) continue;
        // The text is changed in a header or footer copy over the copied main text, which writes it back as the
        // page attribute of the whole page-style range.
        pf::Ref<LWDocumentPart> part = hooter.header
                                           ? LWDocumentPart::documentPartWithHeader(0, hooter.pageType, start)
                                           : LWDocumentPart::documentPartWithFooter(0, hooter.pageType, start);
        // The string is built over the copy and not over the live text, so what the adaptor writes
        // back lands in the copy.
        auto target = pf::make<LWString>(pf::Ref<pf::MutableAttributedString>(ensureCopy()), nullptr, true, false);
        auto adaptor = pf::make<LWHooterAdaptor>(target, part, nullptr, nullptr);
        pf::Ref<pf::MutableAttributedString> changed =
            adaptor->textWrapper()->skankyGetMutableAttributedString()->mutableCopy();
        // The editing copy ends with the end-of-text mark the stored text may lack; only then is it searched again.
        if (changed->length() != hooter.text->length()) {
          found = findAll(*changed, LWMatchLocationDocumentText, nullptr, inHooter);
          if (stopped()) return 0;
        }
        // No collector is passed here: headers and footers hold no cross-reference targets.
        const uint32_t n = LWReplaceFoundInAttributedString(*changed, found, replaceRegex, replaceAttributes, false,
                                                            nullptr, nullptr, author, timeStamp, hideDeletions);
        if (!n) continue;
        // The changed text first goes into the adaptor's editing copy; applyChanges() then carries
        // it over to the main text. The other way round the old text would be written.
        adaptor->textWrapper()->setStringWithUndo(*changed);
        adaptor->applyChanges();
        noteReplacement(part, LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                        LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0));
        count += n;
      }
      // Goes to the end of this range, but at least one character on, so that a range of length 0
      // cannot hold the loop in place.
      position = std::max(styleRange.location + styleRange.length, position + 1);
      phase.progress(double(position) / std::max<uint32_t>(1, text().length()));
    }
  }

  // With nothing replaced there is nothing to put back, and no undo step is made.
  if (count == 0 || !working) return count;
  // A header or footer is shown by a place in the main text of its page-style range.
  auto inMainText = [&](const pf::Ref<LWDocumentPart>& part, LWTextLocationRange range, bool atEnd,
                        pf::Ref<LWDocumentPart>* mainPart) {
    *mainPart = part;
    if (!part->isHooterType()) return range;
    *mainPart = LWDocumentPart::mainColumnPart();
    uint32_t at = part->pageRangeStart();
    if (atEnd) {
      const pf::Range styleRange = LWBoundaries::extendRangeToPageStyleRangeBounderies(
          working->string().view(), pf::Range{std::min(at, working->length()), 0});
      at = styleRange.location + styleRange.length;
      // The end of the last range is one past the final character, so it is drawn back onto it: in
      // a text of 400 characters, 400 becomes 399.
      if (at > 0 && at >= working->length()) at = working->length() - 1;
    }
    return LWTextLocationRangeMake(LWTextLocationMakePlain(at), 0);
  };
  // One undo step of its own: what was typed before is closed, and so is the replacement.
  {
    // Triggers stay off through the swap, both selections and the reference updates, so none of
    // the intermediate states sets them off.
    const TriggersDisabled triggers(*this);
    lwUndoManager()->closeAllOpenGroups();
    pf::Ref<LWDocumentPart> part;
    // The first change is selected while the old text is still in place. A batch leaves the
    // selection alone.
    if (!partOfBatch) {
      const LWTextLocationRange range = inMainText(firstPart, first, false, &part);
      selectTextLocationRange(range, *part, 3);
    }
    // Only the stretch from the first change to the last is replaced: the pages before it and after it keep their
    // layout.
    model->textWrapper()->setStringWithUndoOfWhatDiffers(*working);
    // The last change is measured in the new text, so it can be selected only now. If that fails,
    // the caret goes to the start of the main text.
    if (!partOfBatch) {
      const LWTextLocationRange range = inMainText(lastPart, last, true, &part);
      if (!selectTextLocationRange(range, *part, 3))
        selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                *LWDocumentPart::mainColumnPart(), 3);
    }
    // References to retitled autotitles take the lengths of their new texts, in the same undo step; the editor moves
    // the selection with each length change.
    retitled.updateReferences(*model->textWrapper(), setup, partOfBatch ? nullptr : multipartEditor());
    // Has to follow the reference updates; closing earlier would put them outside the undo step of
    // the replacement.
    lwUndoManager()->closeAllOpenGroups();
  }
  return count;
}

uint32_t LWTavrenDocument::replaceAllRegexInSelection(const LWRegexGroup* regex,
                                                      const pf::Dictionary* searchAttributes, uint16_t options,
                                                      uint16_t matchLocation, const LWRegexGroup* replaceRegex,
                                                      const pf::Dictionary* replaceAttributes,
                                                      LWOperationProgressNotifier* progress) {
  // Works on the current part alone, one match after another in a copy of its text, and puts the
  // copy back once. The selection is carried along as its text grows or shrinks, so its end stays
  // true for the scan and for the final selection.
  const double timeStamp = pf::Date::currentTimeInterval();
  LWMultipartEditor* editor = multipartEditor();
  if (!regex || !replaceRegex || !editor || !editingEnabled_) return 0;
  editor->willPerformEdit();
  // The range remembered by a find in the selection describes text that is about to change, so it
  // is given up.
  searchMemory().inSelectionOn = false;
  LWTextLocationRange sel{};
  pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&sel);
  if (!part || sel.length == 0 || part->type() == LWDocumentPart::kDPFloatingElement) return 0;
  pf::Ref<pf::AttributedString> source = attributedStringForCurrentDocumentPart();
  if (!source) return 0;
  const bool main = part->isMainColumn();
  const uint16_t where = main ? matchLocation : uint16_t(LWMatchLocationDocumentText);
  LWAutotitleSetup* setup = main ? textModel()->autotitleSetup() : nullptr;
  LWChangeAuthor* author = changeAuthor();
  const bool hideDeletions = shouldHideDeletions();

  pf::Ref<pf::MutableAttributedString> working;
  LWReplaceState state;
  // Headers and footers hold no cross-reference targets.
  RetitledTargets retitled;
  const std::function<void(const LWAutotitle&)> onXRefTarget =
      part->isHooterType() ? nullptr : retitled.collector();
  LWTextLocation location = sel.location;
  // Kept unchanged for the progress figures, while sel follows the replacements.
  const LWTextLocationRange original = sel;
  uint32_t count = 0;
  // One budget for the whole scan; when it runs out nothing is put back.
  LWRegexWorkBudget budget = searchBudget();
  {
    Phase phase(progress, "Scanning selection");
    while (true) {
      const pf::AttributedString& text = working ? *working : *source;
      // The location goes in as the place to search from and comes back as the place of the match.
      std::vector<pf::Range> match =
          LWSearchForRegex(text, regex, searchAttributes, options, &location, false, where, setup, &budget);
      if (budget.exhausted) {
        LWDocumentSearchFound at;
        at.range = LWTextLocationRangeMake(location, 0);
        noteSearchCut(budget, main ? &at : nullptr);
        return 0;
      }
      // The scan runs forward, so the first match that begins outside the selection ends it. An
      // empty match ends it too, as it would not move the location on.
      if (match.empty() || match[0].length == 0 || !LWTextLocationWithinRange(location, sel)) break;
      if (!working) working = source->mutableCopy();
      // Returns by how much the text grew or shrank; the negative case is why it is signed.
      const int32_t delta = LWReplaceCharactersInLocation(*working, location, match, replaceRegex, replaceAttributes,
                                                          state, main, setup, onXRefTarget, author, timeStamp,
                                                          hideDeletions);
      const LWTextLocationRange changed = LWTextLocationRangeMake(location, match[0].length);
      // Moves behind the new text, so a replacement is not searched again: replacing "a" by "aa"
      // ends. A match of 4 characters replaced by 6 gives a delta of 2 and a step of 6.
      location = LWTextLocationStepCharacters(location, int32_t(match[0].length) + delta);
      // The change is described with the match's old length plus the delta. A selection of 50
      // characters around that replacement becomes 52, which keeps the text at its end inside the
      // scan.
      sel = LWTextLocationRangeAdjustForChangeInRange(sel, changed, delta);
      const uint32_t done = LWTextLocationGetFineOffset(location) - LWTextLocationGetFineOffset(original.location);
      phase.progress(double(done) / std::max<uint32_t>(1, original.length));
      ++count;
    }
  }
  if (!count) return 0;
  LWTextLocationRange unused{};
  // Just the part is wanted here; the range to select is already held in sel.
  part = getCurrentEditorDocumentPart(&unused);
  {
    const TriggersDisabled triggers(*this);
    lwUndoManager()->closeAllOpenGroups();
    // Each kind of part keeps its text in a different place: a header or footer in the editor's
    // wrapper, a note in the note itself, the main text in the document's wrapper.
    switch (part->type()) {
      case LWDocumentPart::kDPHeader:
      case LWDocumentPart::kDPFooter:
        if (LWString* wrapper = editor->textWrapperForDocumentPart(*part, false))
          wrapper->setStringWithUndoOfWhatDiffers(*working);
        break;
      case LWDocumentPart::kDPNote:
      case LWDocumentPart::kDPNoteSymbol:
        if (part->note()) setTextWithUndo(*part->note(), *working);
        break;
      case LWDocumentPart::kDPMainColumn: textModel()->textWrapper()->setStringWithUndoOfWhatDiffers(*working); break;
      default: break;
    }
    // Comes after the text is put back, because sel is measured in the new text.
    selectTextLocationRange(sel, *part, 3);
    if (part->type() == LWDocumentPart::kDPNote || part->type() == LWDocumentPart::kDPNoteSymbol ||
        part->isMainColumn())
      retitled.updateReferences(*textModel()->textWrapper(), textModel()->autotitleSetup(), editor);
    lwUndoManager()->closeAllOpenGroups();
  }
  return count;
}

// --- Highlighted text -----------------------------------------------------------------------------------------------

bool LWTavrenDocument::findMarkedTextOfType(const pf::Object* markerType, bool backwards) {
  // Takes one marked run after another from the selection on and filters by marker here, since the
  // search itself is not told which marker is wanted.
  if (!textModel() || !textModel()->text() || !multipartEditor()) return false;
  const pf::AttributedString& main = *textModel()->text();
  LWTextLocationRange range{};
  pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&range);
  bool wrapped = false;
  // Each run found moves the search on; a search that passes its start again after wrapping ends.
  for (uint32_t guard = 0; guard <= main.length() + 1; ++guard) {
    pf::Ref<LWDocumentPart> foundPart;
    const LWTextLocationRange found =
        LWFindNextMarkedText(main, range, part.get(), &foundPart, backwards, textModel()->autotitleSetup());
    // No further run in this direction: the first time the search moves to the opposite end of the
    // main text, the second time it gives up.
    if (!foundPart) {
      if (wrapped) break;
      wrapped = true;
      part = LWDocumentPart::mainColumnPart();
      range = LWTextLocationRangeMake(LWTextLocationMakePlain(backwards ? main.length() : 0), 0);
      continue;
    }
    // Without a marker type, the first run found will do.
    bool wanted = !markerType;
    if (!wanted) {
      // The location of a run in a note counts within the note's text, so the marker has to be
      // looked up there and not in the main text.
      const pf::AttributedString* text = &main;
      if (foundPart->type() == LWDocumentPart::kDPNote && foundPart->note() && foundPart->note()->text())
        text = foundPart->note()->text();
      pf::Ref<pf::AttributedString> enclosing = attributedStringEnclosingTextLocation(*text, found.location);
      const uint32_t offset = LWTextLocationGetFineOffset(found.location);
      // Markers are compared by identity, so the caller has to pass the same object the text
      // carries, not an equal one.
      wanted = enclosing && offset < enclosing->length() &&
               enclosing->borrowedAttributeAtIndex(kMarkerKey, offset) == markerType;
    }
    if (wanted) return selectTextLocationRange(found, *foundPart, 3);
    // An unwanted run is left behind by an empty range at its far edge: for a run from 40 to 45,
    // forward goes on from 45 and backward from 40.
    part = foundPart;
    range = backwards ? LWTextLocationRangeMake(found.location, 0)
                      : LWTextLocationRangeMake(LWTextLocationRangeGetLocationAfter(found), 0);
  }
  // Reached when no fitting run exists; the selection is still where the user left it.
  pf::beep();
  return false;
}
