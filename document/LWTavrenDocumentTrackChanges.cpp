// The document's side of track changes: whether edits are recorded, how the revisions are shown and highlighted,
// the authors of the changes and their colours, the annotations of each page, accepting and rejecting one change
// or all of them, and moving from change to change.
#include <algorithm>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWStringEditing.h"
#include "editing/LWTextLocationAdapter.h"
#include "editing/trackchanges/LWSATrackChanges.h"
#include "layout/document/LWTextModelMarkup.h"
#include "document/LWAnnotationLocationEnumerator.h"
#include "layout/render/LWAnnotationLocation.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWTextLocationQueries.h"
#include "model/textmodel/LWTextModel.h"
#include "model/trackchanges/LWTrackChangesEnumerations.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/Log.h"

namespace {

// Break characters a rebuilt text may hide or show: paragraph, line and page-style breaks.
constexpr uint32_t kPossibleBreakCharacters = 7;

// Follows the length changes a whole-text rebuild reports at one range (the selection), so that the selection can
// be put back where its text went.
class RangeFollower final : public LWElementLengthChangeNotificationClient {
 public:
  // Shares the range object with the caller. Changes reported here show up in the caller's own
  // range, and a null range means nothing is followed.
  explicit RangeFollower(pf::Ref<LWDocumentTextRange> range) : range(std::move(range)) {}
  void elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed, int32_t delta) override {
    if (range) range->elementLengthChangedAtTextLocationRange(changed, delta);
  }
  pf::Ref<LWDocumentTextRange> range;
};

// The walk over the document's pages from a position.
LWAnnotationLocationEnumerator annotationWalkOf(LWTavrenDocument& document, uint32_t page, uint32_t index, bool forward,
                                                bool supplyFirst) {
  // The function captures the document by reference, so the walk must not outlive it. The page
  // count is taken once, here, so a walk belongs to the layout it was made for.
  return LWAnnotationLocationEnumerator(
      document.pageCount(), [&document](uint32_t p) { return document.annotationLocationsOfPage(p); }, page, index,
      forward, supplyFirst);
}

}  // namespace

// --- Tracking mode --------------------------------------------------------------------------------------------------

void LWTavrenDocument::setTrackChangesMode(int32_t mode) {
  // The modes are 0 for off, 1 for recording and 2 for paused. Any other value, or the mode
  // already set, changes nothing and registers no undo step.
  if (mode == trackChangesMode || mode < 0 || mode > 2) return;
  const int32_t old = trackChangesMode;
  // Undo comes back through this method, so the strip and the highlighting follow from the reverse
  // step: undoing 1 to 0 runs 0 to 1 and shows them again.
  lwUndoManager()->willChange()->registerUndo(this, [this, old] { setTrackChangesMode(old); });
  trackChangesMode = mode;
  // Leaving off (also by undoing a switch off while paused) shows the strip and the markup; switching off hides
  // them. Pause and resume only store the mode.
  if (mode == 0 || old == 0) {
    temp_trackChangesStripVisible = mode != 0;
    // The loop runs over a copy, so a client may join or leave the list while it is being told.
    const std::vector<LWTavrenDocumentClient*> clients = clients_;
    for (LWTavrenDocumentClient* client : clients) client->documentSetTrackChangesStripVisible(*this, mode != 0);
    // Switching off clears the highlighting. Switching on sets it to 2 if it was 0, and a
    // highlighting chosen before is kept.
    if (mode == 0)
      setTrackChangesHilightingMode(0);
    else if (trackChangesHilightingMode == 0)
      setTrackChangesHilightingMode(2);
  }
  // Nothing is recorded while paused: the author is found again when tracking resumes.
  triggerTrackChangesAdjustment();
}

// Swaps recording and paused. While tracking is off it does nothing, so it cannot switch tracking
// on.
void LWTavrenDocument::pauseTrackingChanges() {
  if (trackChangesMode == 1)
    setTrackChangesMode(2);
  else if (trackChangesMode == 2)
    setTrackChangesMode(1);
}

// Paused counts as on here. If tracked changes remain in the text, the clients are asked to run
// the alert and the mode stays as it is until exitTrackChangesAlertEnded gets the answer. Without
// any, tracking goes off at once.
void LWTavrenDocument::trackChangesButton() {
  const int32_t mode = trackChangesMode;
  flushHooterEditing();
  if (mode != 0) {
    LWEditableTextModel* model = textModel();
    if (model && model->text() && containsTrackedChanges(*model->text(), true)) {
      tell(&LWTavrenDocumentClient::documentRunTrackChangesExitAlert);
      return;
    }
    lwUndoManager()->closeAllOpenGroups();
    {
      const TriggersDisabled triggers(*this);
      setTrackChangesDisplayMode(nullptr);
      setTrackChangesMode(0);
    }
    lwUndoManager()->closeAllOpenGroups();
    return;
  }
  lwUndoManager()->closeAllOpenGroups();
  {
    const TriggersDisabled triggers(*this);
    // The display mode goes first: setting the tracking mode can change the highlighting, which
    // installs the markup, and that must already find display mode 1.
    setTrackChangesDisplayMode(LWTrackChangesDisplayMode::trackChangesDisplayModeWithValue(1));
    setTrackChangesMode(1);
  }
  lwUndoManager()->closeAllOpenGroups();
}

// Code 1000 accepts every change and 1001 rejects every change. Any other code leaves the text and
// both modes alone, so tracking goes on.
void LWTavrenDocument::exitTrackChangesAlertEnded(int32_t returnCode) {
  if (returnCode == 1000 || returnCode == 1001) {
    const bool accept = returnCode == 1000;
    LWEditableTextModel* model = textModel();
    // The resolved text, the display mode and the tracking mode are one undo step.
    lwUndoManager()->closeAllOpenGroups();
    {
      const TriggersDisabled triggers(*this);
      // The function is not called when the model or its text is missing, so it may use the model
      // without a test of its own.
      replaceMainTextKeepingSelection([&](const pf::AttributedString& text,
                                          LWElementLengthChangeNotificationClient* follower) {
        const auto base = pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(),
                                                        LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0));
        return attributedStringByAcceptingOrRejectingAllRevisions(text, accept, kPossibleBreakCharacters, base.get(),
                                                                  follower, model->styleSet(), model->autotitleSetup(),
                                                                  true, true);
      });
      // Every page may have changed: the pages shown come at once, the rest in idle time.
      freshLayoutAroundShownPage_ = true;
      // A null mode takes the path that stores the value without rebuilding the text, so the text
      // resolved just above is not replaced a second time.
      setTrackChangesDisplayMode(nullptr);
      setTrackChangesMode(0);
    }
    lwUndoManager()->closeAllOpenGroups();
  }
  triggerTrackChangesAdjustment();
}

// The function gets the current text and a follower it must tell about every change of length. If
// it returns null or the very same text object, nothing is replaced and the selection is not
// touched.
void LWTavrenDocument::replaceMainTextKeepingSelection(
    const std::function<pf::Ref<pf::AttributedString>(const pf::AttributedString&,
                                                      LWElementLengthChangeNotificationClient*)>& build) {
  LWEditableTextModel* model = textModel();
  LWMultipartEditor* editor = multipartEditor();
  if (!model || !model->text() || !editor) return;
  lwUndoManager()->willChange();
  // The selection follows the length changes; a selection in a note is found again through the note's anchor,
  // since the rebuilt text holds new note objects.
  std::vector<pf::Ref<LWDocumentTextRange>> proxy = editor->getLengthChangeProxy();
  // Only the first range of the list is followed. The follower shares that object, so by the time
  // the list is applied below it already holds the shifted position.
  RangeFollower follower(proxy.empty() ? nullptr : proxy.front());
  pf::Ref<pf::AttributedString> result = build(*model->text(), &follower);
  if (!result || result.get() == model->text()) return;
  {
    const TriggersDisabled triggers(*this);
    // The new text must be in place before the selection is applied, since the followed positions
    // are positions in the new text.
    model->textWrapper()->setStringWithUndo(*result);
    editor->applyLengthChangeProxy(proxy);
  }
}

// --- Display and highlighting modes ---------------------------------------------------------------------------------

LWTrackChangesDisplayMode* LWTavrenDocument::trackChangesDisplayModeObject() const {
  // A negative value stands for no display mode and becomes null. The setter does the reverse and
  // stores -1 for null.
  return trackChangesDisplayMode < 0 ? nullptr
                                     : LWTrackChangesDisplayMode::trackChangesDisplayModeWithValue(trackChangesDisplayMode);
}

// Stores the value alone. The undo step comes back here and not to the public setter, which might
// rebuild the text again although the text has an undo step of its own. For the same reason the
// step installs the markup itself.
void LWTavrenDocument::_setTrackChangesDisplayMode(int32_t value) {
  const int32_t old = trackChangesDisplayMode;
  lwUndoManager()->willChange()->registerUndo(this, [this, old] {
    _setTrackChangesDisplayMode(old);
    installTrackChangesMarkup();
  });
  trackChangesDisplayMode = value;
  triggerTrackChangesAdjustment();
}

void LWTavrenDocument::setTrackChangesDisplayMode(LWTrackChangesDisplayMode* mode) {
  LWTrackChangesDisplayMode* current = trackChangesDisplayModeObject();
  const int32_t value = mode ? mode->value() : -1;
  // The mode is already set, so the markup is put in place again without an undo step and without
  // touching the text.
  if (value == trackChangesDisplayMode) {
    installTrackChangesMarkup();
    return;
  }
  flushHooterEditing();
  {
    const TriggersDisabled triggers(*this);
    // Must run before the mode and the text change, because it looks for the runs about to be
    // hidden in the text as it is now.
    ensureSelectionForNewTrackChangesMode(value);
    // The text needs rebuilding only if what is hidden differs between two actual modes. Going
    // from 1, which shows the changes, to 0, which hides insertions, rebuilds it; going to or from
    // no mode at all does not.
    if (!mode || !current || (mode->shouldHideDeletions() == current->shouldHideDeletions() &&
                              mode->shouldHideInsertions() == current->shouldHideInsertions())) {
      _setTrackChangesDisplayMode(value);
    } else {
      // The text itself is rebuilt for what the new mode hides.
      LWEditableTextModel* model = textModel();
      // Stored before the rebuild, so its undo step is registered before the text's. Undo runs in
      // reverse order, so the old text is back when the old markup is installed.
      _setTrackChangesDisplayMode(value);
      replaceMainTextKeepingSelection([&](const pf::AttributedString& text,
                                          LWElementLengthChangeNotificationClient* follower) {
        return attributedStringByAdjustingToTrackChangesDisplayMode(
            text, value, follower, LWTextLocationMakePlain(0), kPossibleBreakCharacters,
            LWDocumentPart::mainColumnPart().get(), model->autotitleSetup(), true, true);
      });
    }
    // Comes last on both paths, since it compares the stored mode with the one the layout was made
    // with and reads the finished text.
    installTrackChangesMarkup();
  }
}

// Widens a selection that touches a run of changes about to be hidden so that it covers the whole
// run. If widening changes nothing, the selection is left alone. Modes that hide nothing return at
// once.
void LWTavrenDocument::ensureSelectionForNewTrackChangesMode(int32_t value) {
  if (value != 0 && value != 2 && value != 3) return;
  // "Original" hides insertions; the final modes hide deletions.
  const bool insertions = value == 0;
  LWEditableTextModel* model = textModel();
  if (!model || !model->text()) return;
  LWTextLocationRange range{};
  pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&range);
  if (!part) return;
  if (part->type() == LWDocumentPart::kDPNote) {
    // A note whose anchor goes hidden: the selection goes to the hidden run in the main text.
    const LWTextLocation anchor = findNoteTextLocationWithDocumentPart(*model->text(), *part);
    if (LWTextLocationNotFound(anchor)) return;
    // One character long, to cover the anchor itself. The comparison below then tells whether the
    // anchor lies in a longer run.
    const LWTextLocationRange at = LWTextLocationRangeMake(anchor, 1);
    const LWTextLocationRange widened = LWTextLocationRangeExtendToChangeRun(at, *model->text(), insertions, false);
    if (!LWTextLocationRangesEqual(widened, at))
      selectTextLocationRange(widened, *LWDocumentPart::mainColumnPart(), 0);
    return;
  }
  // Notes are dealt with above, so this is the main text, a header or a footer, each looked up in
  // its own string.
  pf::Ref<pf::AttributedString> text = multipartEditor()->stringForDocumentPart(*part);
  if (!text) return;
  const LWTextLocationRange widened = LWTextLocationRangeExtendToChangeRun(range, *text, insertions, false);
  if (!LWTextLocationRangesEqual(widened, range)) selectTextLocationRange(widened, *part, 0);
}

// False is not a failure: it says that the display mode was switched. The main text may have been
// rebuilt by then, so positions and text pointers taken before the call must be fetched again.
// Pausing does not exempt a document, since any mode but 0 is tested.
bool LWTavrenDocument::ensureCorrectTrackChangesMode() {
  if (trackChangesMode == 0 || trackChangesDisplayMode != 0) return true;
  // New insertions would not show in the original text: the changes are shown.
  setTrackChangesDisplayMode(LWTrackChangesDisplayMode::trackChangesDisplayModeWithValue(1));
  return false;
}

// No undo step is registered here. When tracking goes on or off, the undo of that mode sets the
// highlighting again.
void LWTavrenDocument::setTrackChangesHilightingMode(int32_t mode) {
  if (mode == trackChangesHilightingMode) return;
  trackChangesHilightingMode = mode;
  installTrackChangesMarkup();
  tell(&LWTavrenDocumentClient::documentAnnotationPaneVisibilityChanged);
  triggerTrackChangesAdjustment();
}

void LWTavrenDocument::installTrackChangesMarkup() {
  // The kept lists were made from the old markup, so they are dropped before any of the early
  // returns below.
  pageAnnotations_.clear();
  if (!layout_ || !layout_->context) return;
  const int32_t display = trackChangesDisplayMode;
  // This is the mode the present pages were laid out with, which can lag behind the document's
  // mode. The difference decides between a new layout and a change in place.
  const int32_t shown = layout_->markup ? layout_->markup->displayMode() : LWAutotitleMap::kNoDisplayMode;
  LWEditableTextModel* model = textModel();
  if (display != shown) {
    if (model && model->text() && containsTrackedChanges(*model->text(), true)) {
      // Autotitles are counted in the display mode the text is shown in: the text is laid out afresh with the new
      // markup.
      markupLayoutNeeded_ = true;
      model->refreshDocumentRendering();
      triggerTextFlow();
      return;
    }
    // Without a tracked change every mode counts the same autotitles: the numbers stay.
    layout_->context->autotitleMap()->adoptTrackChangesDisplayModeKeepingNumbers(display);
  }
  // With a negative mode the markup and the revision marks are both dropped. The annotation
  // methods test for the markup and then find no changes to list or jump to.
  if (display >= 0) {
    LWSetTextModelMarkup(*layout_, trackChangesHilightingMode, display);
    for (const pf::Ref<LWChangeAuthor>& author : changeAuthorsList(false)) layout_->markup->addAuthor(author);
  } else {
    layout_->markup = nullptr;
    layout_->revisionMarks = nullptr;
  }
  tell(&LWTavrenDocumentClient::documentRenderingChanged);
}

// The result points to a member that the next call overwrites, so it must not be freed, and copied
// if it is needed for longer. Null means no markup is shown.
const LWTextModelMarkupModes* LWTavrenDocument::markupModes() {
  if (trackChangesDisplayMode < 0) return nullptr;
  markupModes_ = LWTextModelMarkupModes{trackChangesHilightingMode, trackChangesDisplayMode};
  return &markupModes_;
}

// --- Change authors -------------------------------------------------------------------------------------------------

LWChangeAuthor* LWTavrenDocument::changeAuthor() const {
  // Null while tracking is off or paused, which tells the editing methods to record nothing.
  // Although const, the method may add an author to the document the first time it is asked while
  // recording.
  if (trackChangesMode != 1) return nullptr;
  if (currentChangeAuthor_) return currentChangeAuthor_.get();
  auto* self = const_cast<LWTavrenDocument*>(this);
  const pf::String name = fakeUserOn_ ? pf::String::fromUTF8(kFakeUserName) : defaultAuthorName();
  // An author already listed under this name is taken over with its colour and ID, so the same
  // name does not get a second entry.
  for (const pf::Ref<LWChangeAuthor>& author : self->changeAuthorsList(false))
    if (author->name() == name) {
      currentChangeAuthor_ = author;
      return currentChangeAuthor_.get();
    }
  // A new author: the default colour unless another author has it, then the first colour nobody has, and the first
  // colour when every one is taken.
  LWAuthorColor* preferred = defaultAuthorColor();
  // Here -1 means that no colour is chosen yet. If the default is taken and the rows hold 0, 1 and
  // 2 with 0 also taken, the loop stops at 1.
  int32_t color = preferred ? preferred->value() : -1;
  if (color < 0 || changeAuthorColorIsUsed(color)) {
    uint32_t count = 0;
    const LWEnumInstances* rows = LWAuthorColor::getInstances(&count);
    color = -1;
    for (uint32_t i = 0; i < count && color < 0; i++)
      if (rows[i].instance && !changeAuthorColorIsUsed(rows[i].instance->value())) color = rows[i].instance->value();
    if (color < 0) color = count && rows[0].instance ? rows[0].instance->value() : 0;
  }
  if (!self->changeAuthors) self->changeAuthors = pf::make<pf::MutableArray>();
  // The ID is the number of authors before the addition plus one: the first author gets 1, and one
  // added to three gets 4. It must therefore be worked out before the object is added.
  auto author = pf::make<LWChangeAuthor>(name, color, self->changeAuthors->count() + 1, true);
  self->changeAuthors->addObject(author);
  currentChangeAuthor_ = author;
  // If the view was narrowed to one author, adding another shows everybody again, so the new
  // author's changes are not hidden from the start.
  self->makeAllChangeAuthorsVisible();
  if (self->layout_ && self->layout_->markup) self->layout_->markup->addAuthor(author);
  self->tell(&LWTavrenDocumentClient::documentChangeAuthorListChanged);
  return currentChangeAuthor_.get();
}

// True only while recording is on. A paused document gives false even in a display mode that hides
// deletions.
bool LWTavrenDocument::shouldHideDeletions() const {
  LWTrackChangesDisplayMode* mode = trackChangesDisplayModeObject();
  return trackChangesMode == 1 && mode && mode->shouldHideDeletions();
}

// With ensureCurrent the current author is found or created before the list is copied. Calls made
// from changeAuthor pass false, since true would call back into it. The result is a separate list,
// so adding an author does not disturb a loop over it.
std::vector<pf::Ref<LWChangeAuthor>> LWTavrenDocument::changeAuthorsList(bool ensureCurrent) {
  if (ensureCurrent) changeAuthor();
  std::vector<pf::Ref<LWChangeAuthor>> out;
  if (changeAuthors)
    for (uint32_t i = 0; i < changeAuthors->count(); i++)
      if (auto* author = dynamic_cast<LWChangeAuthor*>(changeAuthors->objectAtIndex(i)))
        out.push_back(pf::Ref<LWChangeAuthor>(author));
  return out;
}

// Null for an unknown ID. The author found still belongs to the document's list, and the caller
// gets no reference of its own.
LWChangeAuthor* LWTavrenDocument::changeAuthorForID(uint32_t authorID) const {
  if (changeAuthors)
    for (uint32_t i = 0; i < changeAuthors->count(); i++)
      if (auto* author = dynamic_cast<LWChangeAuthor*>(changeAuthors->objectAtIndex(i)))
        if (author->authorID() == authorID) return author;
  return nullptr;
}

// Authors whose markup is hidden count too, so a colour is not given out again while its owner is
// out of view.
bool LWTavrenDocument::changeAuthorColorIsUsed(int32_t color) const {
  if (changeAuthors)
    for (uint32_t i = 0; i < changeAuthors->count(); i++)
      if (auto* author = dynamic_cast<LWChangeAuthor*>(changeAuthors->objectAtIndex(i)))
        if (author->color() == color) return true;
  return false;
}

void LWTavrenDocument::makeAllChangeAuthorsVisible() {
  for (const pf::Ref<LWChangeAuthor>& author : changeAuthorsList(false)) author->setMarkupVisible(true);
}

// Null shows everybody, and an author given here hides all the others. The kept page lists are
// dropped because they were collected under the old visibility.
void LWTavrenDocument::setMarkupVisibleForAuthor(LWChangeAuthor* only) {
  for (const pf::Ref<LWChangeAuthor>& author : changeAuthorsList(false))
    author->setMarkupVisible(!only || author.get() == only);
  pageAnnotations_.clear();
  tell(&LWTavrenDocumentClient::documentRenderingChanged);
}

// Null has two meanings: nobody is visible, or more than one author is. Exactly one visible author
// is returned, so a document with a single visible author always names that one.
LWChangeAuthor* LWTavrenDocument::visibleChangeAuthor() const {
  LWChangeAuthor* visible = nullptr;
  for (const pf::Ref<LWChangeAuthor>& author : const_cast<LWTavrenDocument*>(this)->changeAuthorsList(false)) {
    if (!author->markupVisible()) continue;
    if (visible) return nullptr;
    visible = author.get();
  }
  return visible;
}

// Empty while tracking is off, even if the document still has authors. Asking for the table does
// not add the current author to it.
std::vector<pf::Ref<LWChangeAuthor>> LWTavrenDocument::trackChangesAuthorTable() const {
  if (trackChangesMode == 0) return {};
  return const_cast<LWTavrenDocument*>(this)->changeAuthorsList(false);
}

// The remembered author is dropped so that the next changeAuthor call looks up the name belonging
// to the switched state.
void LWTavrenDocument::fakeUser() {
  currentChangeAuthor_ = nullptr;
  fakeUserOn_ = !fakeUserOn_;
}

bool LWTavrenDocument::getChangesAuthorColor(uint32_t authorID, pf::RGBAComponents& color) {
  // Set first, so the caller has opaque black whenever the result is false: in display modes
  // without author colours, for an unknown ID and for an author out of view.
  color = {0, 0, 0, 1};
  if (trackChangesDisplayMode != 1 && trackChangesDisplayMode != 3) return false;
  LWChangeAuthor* author = changeAuthorForID(authorID);
  if (!author || !author->markupVisible()) return false;
  const LWAuthorColorComponents& c = LWAuthorColorComponentsForValue(author->color());
  color = {float(c.canonical[0] / 255), float(c.canonical[1] / 255), float(c.canonical[2] / 255), 1};
  return true;
}

// --- Annotations ----------------------------------------------------------------------------------------------------

std::vector<pf::Ref<LWAnnotationLocation>> LWTavrenDocument::annotationLocationsOfPage(uint32_t pageIndex) {
  static const std::vector<pf::Ref<LWAnnotationLocation>> none;
  if (!layout_ || pageIndex >= pageCount() || !layout_->markup) return none;
  // A different size means the number of pages has changed, and then the lists of every page are
  // dropped, not just those at the end.
  if (pageAnnotations_.size() != pageCount()) {
    pageAnnotations_.clear();
    pageAnnotations_.resize(pageCount());
  }
  AnnotationsOfPage& entry = pageAnnotations_[pageIndex];
  LWPlannedPage* plan = layout_->pages[pageIndex].get();
  // A list holds as long as its page has the same plan object. A page laid out anew has a new
  // plan, so its changes are collected again.
  if (entry.plan == plan) return entry.locations;
  entry = AnnotationsOfPage{};
  entry.plan = plan;
  pf::Ref<LWRenderedPage> page = renderedPage(pageIndex);
  if (!page) return entry.locations;
  // The three lists belong together: rangeIndexes has one entry for each location, giving the
  // place in ranges of the text range that holds it.
  entry.locations = annotationLocationsOnRenderedPage(*page, &entry.ranges, &entry.rangeIndexes);
  return entry.locations;
}

std::vector<pf::Ref<LWAnnotationLocation>> LWTavrenDocument::annotationLocationsOnRenderedPage(
    LWRenderedPage& page, std::vector<pf::Ref<LWDocumentTextRange>>* ranges, std::vector<uint32_t>* rangeIndexes) {
  const uint32_t pageIndex = uint32_t(std::max(page.pageIndex(), 0));
  if (!layout_ || !layout_->markup || pageIndex >= pageCount()) return {};
  // A header's or footer's changes are listed beside the first page that shows it: the texts the earlier pages of
  // the same page range show count as shown already (those pages are among the range's first three, one of each
  // page type).
  LWShownHooters shown;
  LWTextModelMarkup& markup = *layout_->markup;
  const uint32_t rangeStart = layout_->pages[pageIndex]->pageModel()->pageRangeStart();
  // Walks back to the first page with the same range start. If pages 4 to 9 share one, page 8 goes
  // back to 4 and looks at 4, 5 and 6, while page 5 looks at 4 alone.
  uint32_t first = pageIndex;
  while (first > 0 && layout_->pages[first - 1]->pageModel()->pageRangeStart() == rangeStart) --first;
  for (uint32_t i = first; i < pageIndex && i < first + 3; i++) {
    const int32_t type = layout_->pages[i]->pageModel()->pageType();
    for (const pf::Ref<LWDocumentPart>& part : {LWDocumentPart::documentPartWithHeader(int32_t(i), type, rangeStart),
                                                LWDocumentPart::documentPartWithFooter(int32_t(i), type, rangeStart)})
      if (const pf::AttributedString* text = markup.textOfPart(*part)) shown.insert({text, rangeStart});
  }
  return markup.annotationLocationsForPage(page, &shown, ranges, rangeIndexes);
}

uint32_t LWTavrenDocument::indexOfAnnotationLocationCorrespondingToRange(uint32_t pageIndex,
                                                                       const LWDocumentTextRange& range,
                                                                       bool* exactMatch) {
  if (exactMatch) *exactMatch = false;
  // This call fills the entry read below, so it must come first. Without markup it may leave the
  // entries unfilled, which the next line answers with 0.
  const std::vector<pf::Ref<LWAnnotationLocation>> locations = annotationLocationsOfPage(pageIndex);
  if (pageIndex >= pageAnnotations_.size()) return 0;
  const AnnotationsOfPage& entry = pageAnnotations_[pageIndex];
  // The text range of the page that holds the range's start: the first of its part that does not end before it.
  const LWTextLocation start = range.range().location;
  // If every range of the part ends before the start, the last one is kept. With ranges ending at
  // 100 and 200, a start of 100 takes the first, and 150 or 250 the second.
  int32_t holder = -1;
  for (size_t r = 0; r < entry.ranges.size(); r++) {
    const LWDocumentTextRange& candidate = *entry.ranges[r];
    if (!candidate.documentPart()->isEqualToDocumentPart(range.documentPart())) continue;
    holder = int32_t(r);
    const pf::Range shown = LWTextLocationRangeGetRange(candidate.range());
    if (LWTextLocationRootOffset(start) <= shown.location + shown.length) break;
  }
  if (holder < 0) {
    if (!locations.empty())
      pf::log("indexOfAnnotationLocationCorrespondingToDocumentTextRange: couldn't find corresponding location");
    return 0;
  }
  // Counts the locations that lie before the start, those in earlier ranges included. With changes
  // at 10, 40 and 70 in the holder, a start of 40 gives 1, 50 gives 2 and 80 gives 3, which is one
  // past the last and not a valid element.
  uint32_t index = 0;
  while (index < locations.size() &&
         (int32_t(entry.rangeIndexes[index]) < holder ||
          (int32_t(entry.rangeIndexes[index]) == holder &&
           LWTextLocationsCompare(start, locations[index]->documentTextRange()->range().location) == 1)))
    index++;
  // The whole range must be equal, length included. A caret at the start of a longer change gives
  // its index but no exact match.
  if (exactMatch && index < locations.size() && int32_t(entry.rangeIndexes[index]) == holder &&
      LWTextLocationRangesEqual(locations[index]->documentTextRange()->range(), range.range()))
    *exactMatch = true;
  return index;
}

uint32_t LWTavrenDocument::pageIndexForDocumentTextRange(const LWDocumentTextRange& range) {
  if (!layout_ || layout_->pages.empty()) return 0;
  const LWDocumentPart* part = range.documentPart();
  uint32_t offset = LWTextLocationRootOffset(range.range().location);
  // A header or footer is on the page it names, limited to the last page: page index 7 in a
  // document of five pages gives 4.
  if (part && part->isHooterType() && part->pageIndex() >= 0)
    return std::min<uint32_t>(uint32_t(part->pageIndex()), pageCount() - 1);
  if (part && part->type() == LWDocumentPart::kDPNote && textModel() && textModel()->text()) {
    // A note's offsets count within the note, so the place of its anchor in the main text stands
    // for it. If the anchor is not found, the answer is page 0.
    const LWTextLocation anchor =
        findNoteTextLocationWithDocumentPart(*textModel()->text(), const_cast<LWDocumentPart&>(*part));
    if (LWTextLocationNotFound(anchor)) return 0;
    offset = LWTextLocationRootOffset(anchor);
  }
  return pageIndexOfMainTextOffset(offset);
}

// Gives a change only if the selection is exactly its range. A caret inside a change, or a wider
// selection, gives null, and acceptChange and rejectChange then do nothing.
pf::Ref<LWAnnotationLocation> LWTavrenDocument::currentAnnotationLocation() {
  LWMultipartEditor* editor = multipartEditor();
  if (!editor || !layout_ || !layout_->markup) return nullptr;
  pf::Ref<LWDocumentTextRange> range = editor->currentDocumentTextRange();
  if (!range) return nullptr;
  const uint32_t page = pageIndexForDocumentTextRange(*range);
  bool exact = false;
  const uint32_t index = indexOfAnnotationLocationCorrespondingToRange(page, *range, &exact);
  if (!exact) return nullptr;
  return annotationWalkOf(*this, page, index, true, true).nextAnnotation();
}

bool LWTavrenDocument::jumpToNextRevisionOfAuthor(LWChangeAuthor* author, bool forward) {
  LWMultipartEditor* editor = multipartEditor();
  if (!editor || !layout_ || !layout_->markup) return false;
  // The page lookups below depend on the planned pages, so the layout is brought up to date before
  // the first of them.
  ensureLaidOut();
  pf::Ref<LWDocumentTextRange> range = editor->currentDocumentTextRange();
  if (!range) return false;
  const uint32_t page = pageIndexForDocumentTextRange(*range);
  bool exact = false;
  const uint32_t index = indexOfAnnotationLocationCorrespondingToRange(page, *range, &exact);
  // An exactly matched current change is passed over.
  LWAnnotationLocationEnumerator walk = annotationWalkOf(*this, page, index, forward, !exact);
  while (pf::Ref<LWAnnotationLocation> location = walk.nextAnnotation()) {
    // A null author accepts changes by anybody. If the walk ends without a match, the selection
    // stays where it was.
    if (author && location->changeAuthor() != author) continue;
    selectAnnotationLocation(*location);
    return true;
  }
  return false;
}

void LWTavrenDocument::selectAnnotationLocation(const LWAnnotationLocation& location) {
  LWDocumentTextRange* range = location.documentTextRange();
  if (!range || !range->documentPart()) return;
  selectTextLocationRange(range->range(), *range->documentPart(), 1);
}

// Moves the selection to a caret at the start of text about to be removed. Nothing before that
// point is removed, so the position still holds afterwards. A selection that lies only partly in
// the removed text is left alone.
void LWTavrenDocument::ensureSelectionForRemovalOfRange(const LWDocumentTextRange& range) {
  LWEditableTextModel* model = textModel();
  if (!model || !model->text() || !range.documentPart()) return;
  LWTextLocationRange selection{};
  pf::Ref<LWDocumentPart> part = getCurrentEditorDocumentPart(&selection);
  if (!part) return;
  const LWTextLocationRange removed = range.range();
  const LWTextLocationRange startCaret = LWTextLocationRangeMake(removed.location, 0);
  if (range.documentPart()->isMainColumn()) {
    // A note whose anchor goes, or a header or footer whose page range's opening break goes: to the main text.
    if (part->type() == LWDocumentPart::kDPNote) {
      const LWTextLocation anchor = findNoteTextLocationWithDocumentPart(*model->text(), *part);
      if (!LWTextLocationNotFound(anchor) && LWTextLocationWithinRange(anchor, removed)) {
        selectTextLocationRange(startCaret, *LWDocumentPart::mainColumnPart(), 0);
        return;
      }
    }
    // The opening break is the character just before the page range: a range starting at 500 goes
    // when 499 is removed. A range starting at 0 has no such break.
    if (part->isHooterType() && part->pageRangeStart() > 0 &&
        LWTextLocationWithinRange(LWTextLocationMakePlain(part->pageRangeStart() - 1), removed)) {
      selectTextLocationRange(startCaret, *LWDocumentPart::mainColumnPart(), 0);
      return;
    }
  }
  if (part->isEqualToDocumentPart(range.documentPart()) && LWTextLocationRangeContainsRange(removed, selection))
    selectTextLocationRange(startCaret, *part, 0);
}

void LWTavrenDocument::acceptOrRejectAnnotationLocation(const LWAnnotationLocation& location, bool accept) {
  LWDocumentTextRange* given = location.documentTextRange();
  LWMultipartEditor* editor = multipartEditor();
  LWEditableTextModel* model = textModel();
  if (!given || !given->documentPart() || !editor || !model || !editingEnabled_) return;
  // A reference of its own, because the edits below can clear the kept page lists that the given
  // location came from.
  pf::Ref<LWDocumentTextRange> range(given);
  LWTextEditor* current = currentEventResponderEditor();
  if (current) current->clearTypingSequance();
  lwUndoManager()->closeAllOpenGroups();
  {
    const TriggersDisabled triggers(*this);
    // Text that goes away (an accepted deletion, a rejected insertion) takes no selection with it.
    const bool removes = (accept && location.type() == 1) || (!accept && location.type() == 0);
    if (range->range().length > 0 && removes) ensureSelectionForRemovalOfRange(*range);
    // A change of length 0 is widened to one character, so 20 with length 0 becomes 20 with length
    // 1. This comes after the selection test above, which is meant for the change's real length.
    if (range->range().length == 0)
      range = pf::make<LWDocumentTextRange>(pf::Ref<LWDocumentPart>(range->documentPart()),
                                            LWTextLocationRangeMake(range->range().location, 1));
    if (LWString* text = editor->textWrapperForDocumentPart(*range->documentPart(), true))
      LWStringAcceptOrRejectRevision(*text, *range, location.type(), accept, editor, model->styleSet());
  }
  lwUndoManager()->closeAllOpenGroups();
  tellSelectionChanged(false);
}

void LWTavrenDocument::acceptAnnotationLocation(const LWAnnotationLocation& location) {
  acceptOrRejectAnnotationLocation(location, true);
}

void LWTavrenDocument::rejectAnnotationLocation(const LWAnnotationLocation& location) {
  acceptOrRejectAnnotationLocation(location, false);
}

// False means that the selection is not exactly on a change. True means that one was found and
// handed on, which it also is when the document may not be edited and the text stays as it was.
bool LWTavrenDocument::acceptChange() {
  pf::Ref<LWAnnotationLocation> location = currentAnnotationLocation();
  if (!location) return false;
  acceptAnnotationLocation(*location);
  return true;
}

bool LWTavrenDocument::rejectChange() {
  pf::Ref<LWAnnotationLocation> location = currentAnnotationLocation();
  if (!location) return false;
  rejectAnnotationLocation(*location);
  return true;
}
