/*
 * Connects a document with its window: makeWindowForDocument builds the window and registers the
 * controller and the views with the document, and windowWillGoAway takes that back. Notices from
 * the document arrive in the methods that take it as their first argument and go on to the text
 * view, ruler, outline and toolbar. Clicks, drags and drops go the other way, turned into document
 * parts and text locations. Editing moves between main text, notes, headers, cells and elements,
 * so the methods ask the document for the current editor when they are called. The window pointer
 * is null after the teardown and is tested before use.
 */
#include "views/LWCrossReferencePalette.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWWindowFieldSheets.h"

#include "views/LWCenteringClipView.h"

#include "editors/text/LWListAttributesUI.h"

#include <QMessageBox>

#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWNewPageModel.h"
#include "editors/elements/LWFloatingElementEditor.h"
#include "editors/elements/LWInlineElementEditor.h"
#include "editors/multipart/LWHooterAdaptor.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "editors/text/LWListAttributesUI.h"
#include "editors/tables/LWTableCellSteps.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/objects/LWInlineImage.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/values/LWWrapAroundType.h"
#include "model/parts/LWDocumentTextRange.h"
#include "views/LWCenteringClipView.h"
#include "views/LWDocumentPanels.h"
#include "views/LWMainTextContainers.h"
#include "views/LWModalPanels.h"
#include "views/LWPageView.h"
#include "views/LWTextDocumentView.h"
#include "views/LWMatchStylesSheet.h"
#include "editors/text/LWTextEditor.h"
#include "platform/foundation/Beep.h"
#include "platform/ui/LWQtStrings.h"

// Takes the document and nothing more. The window and the registration with the document follow in
// makeWindowForDocument, so a controller made without it gets no notices.
LWTavrenDocumentWindowController::LWTavrenDocumentWindowController(pf::Ref<LWTavrenDocument> document)
    : document_(std::move(document)) {}

// The teardown runs here even if it has already run before, so whatever is added to
// windowWillGoAway has to bear being done twice.
LWTavrenDocumentWindowController::~LWTavrenDocumentWindowController() { windowWillGoAway(); }

void LWTavrenDocumentWindowController::windowWillGoAway() {
  // The document borrows the views' main-text containers and input client: it gives them back before they go.
  document_->removeClient(this);
  // Both container roles were given to one object of the document view, and the input client is
  // the view itself; all three pointers would dangle in a document that outlives the window.
  document_->setMainTextContainerProvider(nullptr);
  document_->setRenderedPageContainer(nullptr);
  document_->setInputManagerClient(nullptr);
  markings_.reset();
  // From here on the methods that test window_ leave the views alone, which matters while the
  // window's children are being destroyed.
  window_ = nullptr;
}

// Returns null without a document. Otherwise the window owns the controller as a child object and
// deletes itself on closing, so closing it also ends the controller and its hold on the document.
// The order matters: the controller knows its window before the document learns of the controller.
LWDocumentWindow* LWTavrenDocumentWindowController::makeWindowForDocument(pf::Ref<LWTavrenDocument> document) {
  if (!document) return nullptr;
  auto* controller = new LWTavrenDocumentWindowController(std::move(document));
  auto* window = new LWDocumentWindow(controller);
  window->setAttribute(Qt::WA_DeleteOnClose);
  // The parent and the object name together are what controllerOfWindow searches by; changing
  // either breaks that lookup.
  controller->setParent(window);
  controller->setObjectName("LWTavrenDocumentWindowController");
  // Set before addClient, because the notices of the document reach for the window.
  controller->window_ = window;
  // The rich-text fields of the window and of the dialogs opened over it run their insert sheets through it.
  new LWWindowFieldSheets(window);
  controller->document_->addClient(controller);
  controller->document_->setMainTextContainerProvider(window->documentView()->mainTextContainers());
  controller->document_->setRenderedPageContainer(window->documentView()->mainTextContainers());
  controller->document_->setInputManagerClient(window->documentView());
  // The paragraph buttons act on the current paragraph editor (every selected cell's over a range of cells).
  controller->paragraphToolbar_ = new LWParagraphToolbarController(
      [controller]() -> LWParagraphAttributesUIClient* {
        // Looked up at every use, since the paragraph editor changes with the selection. An editor
        // that does not offer paragraph attributes gives null, and so does a document without a
        // multipart editor.
        LWMultipartEditor* multipart = controller->document_->multipartEditor();
        return multipart ? dynamic_cast<LWParagraphAttributesUIClient*>(multipart->paragraphEditor()) : nullptr;
      },
      controller);
  window->addToolBar(Qt::TopToolBarArea, controller->paragraphToolbar_->toolbar());
  controller->ruler_ = new LWMarginRulerView(controller);
  window->splitView()->setRuler(controller->ruler_);
  window->windowControllerDidLoadNib();
  // Later adjustments come with documentStatusAdjust; these first ones show the state the document
  // already has.
  controller->paragraphToolbar_->adjust();
  controller->ruler_->adjust();
  controller->makeTrackChangesStrip();
  controller->makeOutlineView();
  // A document that comes edited (a recovered copy) says so from the start.
  window->setWindowModified(controller->document_->isDocumentEdited());
  return window;
}

// Finds the controller among the window's direct children, so one belonging to a window nested
// deeper is not taken by mistake. A null window, or one without a controller, gives null.
LWTavrenDocumentWindowController* LWTavrenDocumentWindowController::controllerOfWindow(QWidget* window) {
  return window ? window->findChild<LWTavrenDocumentWindowController*>("LWTavrenDocumentWindowController",
                                                                       Qt::FindDirectChildrenOnly)
                : nullptr;
}

// A document without a file of its own, but with a known original path and not opened from a
// template, is shown under the original file's name without its last extension: "Report.old.rtf"
// gives "Report.old". Otherwise the document names itself.
pf::String LWTavrenDocumentWindowController::displayName() {
  if (document_->fileURL().empty() && !document_->originalFilePath().isEmpty() && !document_->openedFromTemplate())
    return pf::String::fromUTF8(std::filesystem::path(document_->originalFilePath().utf8()).stem().string());
  return document_->displayName();
}

// Before the first layout the list is empty. The pages are shared by reference with the layout,
// not copied.
std::vector<pf::Ref<LWPlannedPage>> LWTavrenDocumentWindowController::plannedPages() {
  LWTextModelLayout* layout = document_->lastLayout();
  return layout ? layout->pages : std::vector<pf::Ref<LWPlannedPage>>();
}

bool LWTavrenDocumentWindowController::layoutGoesOn() { return document_->layoutLeavesPagesWaiting(); }

void LWTavrenDocumentWindowController::triggerTextFlow() {
  // A document not laid out yet lays out its first pages now (the rest in the next pass of the run loop), which
  // hands them over through documentPagesChanged; one laid out before its window existed hands over its last run's
  // pages.
  pagesHandedOver_ = false;
  document_->ensureFirstPagesLaidOut();
  // documentPagesChanged sets the flag during the call above. If it is still false, no layout run
  // has handed over pages, and the window takes the existing ones here; without the test they
  // would be handed over twice.
  if (!pagesHandedOver_ && window_) window_->handOverPages();
}

// Gives 0 while the document has no text model or the model has no text, so callers can use it as
// a limit without testing either.
uint32_t LWTavrenDocumentWindowController::mainTextLength() {
  LWEditableTextModel* model = document_->textModel();
  return model && model->text() ? model->text()->length() : 0;
}

// Gives null for a plan without a page model and for a plan that is no longer the document's own
// for its page; the page view then has nothing to draw for it.
pf::Ref<LWRenderedPage> LWTavrenDocumentWindowController::makeRenderedPage(LWPlannedPage& plan) {
  if (!plan.pageModel()) return nullptr;
  const uint32_t index = plan.pageModel()->pageIndex();
  // Only a page of the last layout run has a render tree; a page view still showing an older plan waits for it.
  if (document_->plannedPage(index) != &plan) return nullptr;
  return document_->renderedPage(index);
}

// Puts an empty selection into the main text where the page's text begins, moving the editing
// there if it was elsewhere.
void LWTavrenDocumentWindowController::placeCaretAtStartOfPage(LWPlannedPage& plan) {
  LWTextLocationRange caret{};
  // The plan may come from an older, longer text, so the offset is limited to the text's end: a
  // page start of 500 in a text of 480 characters gives 480.
  caret.location.rootOffset = std::min(plan.logicalOffset(), mainTextLength());
  document_->selectTextLocationRange(caret, *LWDocumentPart::mainColumnPart(), 0);
}

// The marked text is the input method's unfinished text. It and the ranges below belong to the
// current editor and count in that editor's own text: while a note is edited, offset 5 lies in the
// note.
bool LWTavrenDocumentWindowController::hasMarkedText() const {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  return editor && editor->hasMarkedText();
}

// No marked text is told by the location NotFound. That differs from selectedRange, which gives an
// empty range at 0 when there is no editor.
pf::Range LWTavrenDocumentWindowController::markedRange() const {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  return editor && editor->hasMarkedText() ? editor->markedRange() : pf::Range{pf::NotFound, 0};
}

pf::Range LWTavrenDocumentWindowController::selectedRange() const {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  return editor ? editor->selectedRange() : pf::Range{0, 0};
}

pf::String LWTavrenDocumentWindowController::getStringOfRange(pf::Range range) const {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  return editor ? editor->getStringOfRange(range) : pf::String();
}

uint32_t LWTavrenDocumentWindowController::textLength() const {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  return editor ? editor->textLength() : 0;
}

// Reports the selection to be drawn in the main text. The main text's editor gives its own range;
// for another editor the document works out whether it is an element shown in the main text, and
// where. The outputs count only when the result is true.
bool LWTavrenDocumentWindowController::mainTextSelection(pf::Range& range, bool& leadingEdge) const {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  // The text of a citation or hyperlink being edited is drawn where the main text shows it.
  if (editor && editor != document_->mainTextEditor()) return document_->elementTextSelectionInMainText(range, leadingEdge);
  if (!editor) return false;
  range = editor->selectedRange();
  leadingEdge = editor->selection().leadingEdge();
  return true;
}

// Reports the selection of a header, footer or note being edited. Main text and cells give false,
// as mainTextSelection and tableCellSelection answer for them, so one selection is not drawn
// twice. The outputs may be read only after true.
bool LWTavrenDocumentWindowController::partSelection(LWRenderDocumentPart::Kind& kind, int32_t& pageIndex,
                                                     const LWNote*& note, pf::Range& range, bool& leadingEdge) const {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  if (!editor || editor == document_->mainTextEditor()) return false;
  LWMultipartEditor* multipart = document_->multipartEditor();
  if (multipart && editor == multipart->tableCellEditor()) return false;  // drawn as a cell's selection
  // The editor alone does not tell where its text stands, so the document names the part, which
  // also gives the page and the note.
  const pf::Ref<LWDocumentPart> part = document_->getCurrentEditorDocumentPart(nullptr);
  switch (part ? part->type() : 0) {
    case LWDocumentPart::kDPHeader: kind = LWRenderDocumentPart::Header; break;
    case LWDocumentPart::kDPFooter: kind = LWRenderDocumentPart::Footer; break;
    case LWDocumentPart::kDPNote: kind = LWRenderDocumentPart::Note; break;
    default: return false;  // nested texts and elements are drawn by their own editors
  }
  pageIndex = part->pageIndex();
  note = part->note();
  range = editor->selectedRange();
  leadingEdge = editor->selection().leadingEdge();
  return true;
}

// Reports the selection inside a table cell. There are two ways to a result: the text of an
// element within a cell is being edited, which the document translates into the cell's own range,
// or the cell's editor itself is the current one.
bool LWTavrenDocumentWindowController::tableCellSelection(LWRenderDocumentPart::Kind& kind, int32_t& pageIndex,
                                                          const LWNote*& note, LWTableCellLocation& cell,
                                                          pf::Range& range, bool& leadingEdge) const {
  LWMultipartEditor* multipart = document_->multipartEditor();
  LWTableCellEditor* editor = multipart ? multipart->tableCellEditor() : nullptr;
  // The text of a citation or hyperlink of a cell being edited is drawn where the cell shows it.
  if (multipart && document_->currentEventResponderEditor() != editor &&
      document_->elementTextSelectionInTableCell(cell, range, leadingEdge)) {
    // An element's text in a cell is reported as standing in the main column, so there is no note
    // to name.
    kind = LWRenderDocumentPart::MainColumn;
    pageIndex = LWDocumentPart::mainColumnPart()->pageIndex();
    note = nullptr;
    return true;
  }
  // The cell editor can exist while another editor has the events, so its being there is not
  // enough: it has to be the current one, and a cell has to be current as well.
  if (!editor || document_->currentEventResponderEditor() != editor || !multipart->currentTableCell()) return false;
  const LWDocumentPart* part = multipart->currentDocumentPart();
  // Unlike partSelection this takes the main column too, since tables stand there as well as in
  // headers, footers and notes.
  switch (part ? part->type() : 0) {
    case LWDocumentPart::kDPMainColumn: kind = LWRenderDocumentPart::MainColumn; break;
    case LWDocumentPart::kDPHeader: kind = LWRenderDocumentPart::Header; break;
    case LWDocumentPart::kDPFooter: kind = LWRenderDocumentPart::Footer; break;
    case LWDocumentPart::kDPNote: kind = LWRenderDocumentPart::Note; break;
    default: return false;
  }
  pageIndex = part->pageIndex();
  note = part->note();
  // The location says which cell of which table is meant; the range below counts within that
  // cell's text.
  cell = multipart->currentTableCell()->cellLocation();
  range = editor->selectedRange();
  leadingEdge = editor->selection().leadingEdge();
  return true;
}

// Turns what was hit in the drawn page into the document's own part. The main column gives null
// here, and documentPartOfHit adds that case.
pf::Ref<LWDocumentPart> LWTavrenDocumentWindowController::documentPartOfFrameHit(const LWRenderDocumentPart& hit) {
  switch (hit.kind) {
    case LWRenderDocumentPart::Note: {
      // The drawn note is a layout object that refers to the model's note. The part needs the
      // latter, so a note of another kind, or one without a model note, gives null.
      auto* shown = dynamic_cast<const LWTextModelNote*>(hit.note);
      if (!shown || !shown->modelNote()) return nullptr;
      return LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(shown->modelNote()));
    }
    case LWRenderDocumentPart::Header:
      // Which header is meant depends on the page, its type and the start of its page range, so
      // all three are passed on; the footer is found in the same way.
      return LWDocumentPart::documentPartWithHeader(hit.pageIndex, hit.pageType, hit.rangeStart);
    case LWRenderDocumentPart::Footer:
      return LWDocumentPart::documentPartWithFooter(hit.pageIndex, hit.pageType, hit.rangeStart);
    default: return nullptr;
  }
}

pf::Ref<LWDocumentPart> LWTavrenDocumentWindowController::documentPartOfHit(const LWRenderDocumentPart& hit) {
  return hit.kind == LWRenderDocumentPart::MainColumn ? LWDocumentPart::mainColumnPart() : documentPartOfFrameHit(hit);
}

// A click into the part already being edited goes to its editor. A click elsewhere selects an
// empty range in the hit part, which moves the editing there. False means that nothing took the
// click.
bool LWTavrenDocumentWindowController::clickInPart(const LWRenderDocumentPart& hit, uint32_t offset,
                                                   int32_t clickCount) {
  const pf::Ref<LWDocumentPart> part = documentPartOfFrameHit(hit);
  if (!part) return false;
  // The parts are compared by content, because documentPartOfFrameHit makes a new object for each
  // hit.
  const pf::Ref<LWDocumentPart> current = document_->getCurrentEditorDocumentPart(nullptr);
  if (current && current->isEqualToDocumentPart(part.get())) {
    // Inside the part the click goes to its editor (word and paragraph clicks included).
    if (LWTextEditor* editor = document_->currentEventResponderEditor()) {
      // The offset is limited to the text, so a click past the end sets the caret at the end.
      // Press and release are sent together, so no mouse tracking is left open in the editor.
      editor->userClicked(std::min(offset, editor->textLength()), true, clickCount, false, 0);
      editor->userReleasedMouseButton();
      if (window_) window_->documentView()->updateSelectionDrawing(false);
      return true;
    }
  }
  // Any click enters the part with the caret where it landed; a header or footer being left writes its edits back.
  return document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(offset), 0), *part, 0);
}

// Takes a press in a cell's text and prepares the tracking that can turn it into a range of cells.
// It enters the cell if needed, passes the click to the cell's editor and then starts the tracker.
// False leaves the click to the caller.
bool LWTavrenDocumentWindowController::clickInTableCell(const LWRenderDocumentPart& hit, const LWTextLocationEdge& edge,
                                                        int32_t clickCount, uint32_t modifierFlags) {
  // Places outside tables are not for this method, and neither are inline elements within a cell.
  if (!LWTextLocationInTable(edge.location) || LWTextLocationIsInlineLocation(edge.location)) return false;
  const pf::Ref<LWDocumentPart> part = documentPartOfHit(hit);
  LWMultipartEditor* multipart = document_->multipartEditor();
  if (!part || !multipart) return false;
  const LWTableCellLocation cell = LWTextLocationGetTableCellLocation(edge.location);
  // The part is compared as well as the cell, since cell locations count within one text: a table
  // at offset 0 of a header and one at offset 0 of the main text can give equal locations.
  const bool inCell = multipart->currentTableCell() &&
                      LWTableCellLocationsEqual(multipart->currentTableCell()->cellLocation(), cell) &&
                      multipart->currentDocumentPart()->isEqualToDocumentPart(part.get());
  // The click enters the cell, then goes to the cell's editor where it landed (word and paragraph clicks,
  // Shift-clicks); the button's release comes with the mouse.
  if (!inCell && !document_->selectTextLocationRange(LWTextLocationRangeMake(edge.location, 0), *part, 0)) return false;
  // Fetched after the selection was set, because entering a cell can change the cell editor.
  LWTableCellEditor* editor = multipart->tableCellEditor();
  if (document_->currentEventResponderEditor() != editor) return false;
  // The edge carries the table, the cell and the place within the cell; the cell's editor wants
  // just the last of these, with its leading or trailing side.
  const LWCharacterEdge character = LWTextLocationEdgeGetCharacterEdge(edge);
  editor->userClicked(std::min(character.fOffset, editor->textLength()), character.fLeadingEdge, clickCount, false,
                      modifierFlags);
  // The press is tracked from here: moving into another cell turns it into a range of cells.
  pf::Ref<pf::AttributedString> text = multipart->stringForDocumentPart(*part);
  pf::Ref<LWCellSpec> pressed = text ? LWCellSpecOfTableCellLocation(*text, cell) : nullptr;
  // The former tracker ends in any case, so a press for which no cell is found does not go on
  // extending an old range.
  cellTracker_.reset();
  if (pressed) {
    // Part and cell are remembered before the tracker is made, since the tracker gets this
    // controller as its owner and may ask for them.
    trackedPart_ = part;
    trackedCell_ = LWTextLocationMakeTable(cell.tableOffset, cell.cellIndex, 0);
    cellTracker_.emplace(static_cast<LWTableTrackerOwner&>(*this), pressed, character, clickCount, modifierFlags);
  }
  // Called directly, so that the press is drawn even if it changed the cell editor's selection
  // alone.
  documentSelectionChanged(*document_, false);
  return true;
}

// --- Inline images in the main text.

LWInlineElementEditor* LWTavrenDocumentWindowController::currentElementEditor() const {
  LWMultipartEditor* multipart = document_->multipartEditor();
  return multipart ? multipart->currentElementEditor() : nullptr;
}

// Selects an inline element of the main text. Elements in table cells and the other kinds of
// inline location give false, so that the caller can treat the click differently.
bool LWTavrenDocumentWindowController::clickOnInlineElement(const LWTextLocation& location, int32_t) {
  if (!LWTextLocationIsInlineLocation(location) || LWTextLocationInTable(location) ||
      (location.inlineLocationType != kLWInlineLocationInlineElement &&
       location.inlineLocationType != kLWInlineLocationWrappableInline))
    return false;
  uint32_t selected = 0;
  // An element already selected keeps its editor: selecting it again could end the session that a
  // drag or resize is about to use.
  if (selectedInlineElementOffset(selected) && selected == LWTextLocationRootOffset(location)) return true;
  return document_->selectTextLocationRange(LWTextLocationRangeMake(location, 0), *LWDocumentPart::mainColumnPart(), 0);
}

// Gives the element's offset only for one standing directly in the main text. An element in a
// note, header, footer or cell gives false, because its offset would count in another text.
bool LWTavrenDocumentWindowController::selectedInlineElementOffset(uint32_t& offset) const {
  LWInlineElementEditor* element = currentElementEditor();
  if (!element) return false;
  const pf::Ref<LWDocumentPart> part = document_->getCurrentEditorDocumentPart(nullptr);
  if (!part || !part->isMainColumn()) return false;
  // The part is the main column for tables in it too, so the element's own location has to rule
  // out the cells.
  const LWTextLocation location = element->inlineElementTextLocation();
  if (LWTextLocationInTable(location)) return false;
  offset = LWTextLocationRootOffset(location);
  return true;
}

// A missing image, a missing wrap type and the type's value 0 all count as not wrapping.
bool LWTavrenDocumentWindowController::inlineImageWrapsAtOffset(uint32_t offset) const {
  const LWInlineImage* image = document_->inlineImageAtOffset(offset);
  return image && image->wrapAroundType() && image->wrapAroundType()->value() != 0;
}

// Gives true without a selected element, so a resize has a defined behaviour even then.
bool LWTavrenDocumentWindowController::selectedInlineElementKeepsProportions() const {
  LWInlineElementEditor* element = currentElementEditor();
  return !element || element->shouldConstrainProportions();
}

// The size includes the bleed, as it is the area the image takes up; without an element or image
// it is zero in both directions.
pf::Size LWTavrenDocumentWindowController::selectedInlineElementSize() const {
  LWInlineElementEditor* element = currentElementEditor();
  LWInlineImage* image = element ? element->elementModel() : nullptr;
  return image ? image->boundsWithBleed() : pf::Size{0, 0};
}

// Opens a session that endInlineElementResize closes. The calls of resizeInlineElement and
// moveInlineElementPicture during one mouse drag belong between the two.
void LWTavrenDocumentWindowController::beginInlineElementResize() {
  if (LWInlineElementEditor* element = currentElementEditor())
    element->beginDirectManipulationSession();
}

void LWTavrenDocumentWindowController::resizeInlineElement(pf::Size size) {
  LWInlineElementEditor* element = currentElementEditor();
  if (!element) return;
  // The new size is laid out at once, and the knobs follow the image.
  {
    // The object works for the length of its block. It has to end before the selection is drawn
    // below, so that the knobs are placed by the document's normal state.
    const LWTavrenDocument::TriggersDisabled triggers(*document_);
    element->setElementFrameSize(size);
  }
  if (window_) window_->documentView()->updateSelectionDrawing(false);
}

// The exact opposite of selectedInlineElementKeepsProportions, also without an element: that gives
// true then, and this gives false.
bool LWTavrenDocumentWindowController::selectedInlineElementIsCropped() const {
  LWInlineElementEditor* element = currentElementEditor();
  return element && !element->shouldConstrainProportions();
}

pf::Point LWTavrenDocumentWindowController::selectedInlineElementPictureOffset() const {
  LWInlineElementEditor* element = currentElementEditor();
  LWInlineImage* image = element ? element->elementModel() : nullptr;
  return image ? image->offsetFromOrigin() : pf::Point{0, 0};
}

// Shifts the picture within its frame. The frame's size is not touched, so the knobs are not drawn
// again as they are after a resize.
void LWTavrenDocumentWindowController::moveInlineElementPicture(pf::Point offsetFromOrigin) {
  LWInlineElementEditor* element = currentElementEditor();
  if (!element) return;
  {
    const LWTavrenDocument::TriggersDisabled triggers(*document_);
    element->setElementOffsetFromOrigin(offsetFromOrigin);
  }
}

void LWTavrenDocumentWindowController::endInlineElementResize() {
  if (LWInlineElementEditor* element = currentElementEditor())
    element->endDirectManipulationSession();
}

// Prepares the drag of the selected main-text image and returns it, or null if it cannot be
// dragged. After a successful start the caller must call endInlineElementDrag, which turns the
// temporary text selection back into a selected element.
pf::Ref<LWInlineImage> LWTavrenDocumentWindowController::beginInlineElementDrag(pf::Pasteboard& pasteboard) {
  LWInlineElementEditor* element = currentElementEditor();
  uint32_t offset = 0;
  if (!element || !selectedInlineElementOffset(offset)) return nullptr;
  // Held by a reference of its own, because the change of selection below takes the editing away
  // from the element's editor.
  pf::Ref<LWInlineImage> image(element->elementModel());
  if (!image) return nullptr;
  // For the time of the drag the image's character is the main text's selection: the pasteboard holds what a copy
  // of it holds, and a move inside the view takes the character away in the drop's own undo step.
  document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(offset), 1),
                                     *LWDocumentPart::mainColumnPart(), 0);
  LWTextEditor* editor = document_->currentEventResponderEditor();
  // The selection must now be one character of the main text: an image at offset 12 gives the
  // range from 12 with length 1. Otherwise a copy would take something else, so the element is
  // selected again and the drag is given up.
  if (!editor || editor != document_->mainTextEditor() || editor->selectedRange().length != 1) {
    endInlineElementDrag();
    return nullptr;
  }
  editor->copyToPasteboard(pasteboard);
  return image;
}

// Does nothing unless the main text's editor is current and its selection is a single image
// character, so a selection the user or the drop has made otherwise stays as it is.
void LWTavrenDocumentWindowController::endInlineElementDrag() {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  if (!editor || editor != document_->mainTextEditor()) return;
  // The selection is the image's character where it stands now: moved by the drop, or still in its old place.
  const pf::Range range = editor->selectedRange();
  if (range.length != 1 || !document_->inlineImageAtOffset(range.location)) return;
  // The two kinds of image have separate kinds of location, and clickOnInlineElement accepts both.
  // The wrapping is looked up at the present offset, which the drop may have changed, say from 12
  // to 30.
  const LWTextLocation location = inlineImageWrapsAtOffset(range.location)
                                      ? LWTextLocationMakeWrappableInline(range.location)
                                      : LWTextLocationMakeInlineElement(range.location);
  document_->selectTextLocationRange(LWTextLocationRangeMake(location, 0), *LWDocumentPart::mainColumnPart(), 0);
  if (window_) window_->documentView()->updateSelectionDrawing(false);
}

// --- The header or footer being edited in its page.

bool LWTavrenDocumentWindowController::editedHooter(int32_t& pageIndex, bool& isHeader) const {
  // The adaptor exists while a header or footer is open for editing; without it the outputs are
  // left untouched. isHeader false then means a footer.
  LWMultipartEditor* multipart = document_->multipartEditor();
  LWHooterAdaptor* adaptor = multipart ? multipart->editableHooter() : nullptr;
  if (!adaptor) return false;
  pageIndex = adaptor->documentPart()->pageIndex();
  isHeader = adaptor->documentPart()->type() == LWDocumentPart::kDPHeader;
  return true;
}

void LWTavrenDocumentWindowController::setHooterOverrideHeight(float height, bool autoHeight) {
  document_->setHooterOverrideHeight(height, autoHeight);
}

void LWTavrenDocumentWindowController::acceptHooter() { document_->acceptHooter(); }

void LWTavrenDocumentWindowController::rejectHooter() { document_->rejectHooter(); }

// Lists one entry for each level that has flows: the name of its first flow and that flow's flat
// index, the number insertAutomaticNumber takes.
std::vector<std::pair<pf::String, int32_t>> LWTavrenDocumentWindowController::structureFlows() const {
  std::vector<std::pair<pf::String, int32_t>> flows;
  int32_t flatIndex = 0;
  if (LWAutotitleSetup* setup = document_->autotitleSetupForMultipartEditor(nullptr))
    for (const LWAutotitleSetup::Level& level : setup->levels()) {
      if (!level.empty()) flows.emplace_back(level.front()->name(), flatIndex);
      // Empty levels add nothing, and further flows of a level are counted though not listed.
      // Levels with 2, 0 and 3 flows give two entries, with the indices 0 and 2.
      flatIndex += int32_t(level.size());
    }
  return flows;
}

// Covers the names offered while a header or footer is edited; others give false. The name must
// not be null, as a string_view is made from it.
bool LWTavrenDocumentWindowController::canPerformHooterInsertAction(const char* action) {
  const std::string_view name(action);
  if (!document_->editingEnabled()) return false;
  if (name == "tavrenInsertTable:") return document_->canInsertTable();
  if (name == "tavrenInsertDate:" || name == "tavrenInsertSpacialCharacter:")
    return document_->currentEventResponderEditor() != nullptr;
  if (name == "insertAutomaticNumber:") return document_->canInsertStructureLevels();
  return false;
}

// What text means depends on the action: for an automatic number it holds the flow's flat index in
// digits, and for a text command it is passed on as it is. Actions that cannot run now are dropped
// without a beep.
void LWTavrenDocumentWindowController::performHooterInsertAction(const char* action, const pf::String& text) {
  if (!canPerformHooterInsertAction(action)) return;
  const std::string_view name(action);
  if (name == "tavrenInsertTable:")
    runInsertTableSheet();
  else if (name == "tavrenInsertDate:")
    runInsertDateSheet();
  else if (name == "insertAutomaticNumber:") {
    // Text that is not a valid index, or a flow the document does not insert, ends in the beep.
    if (!insertAutomaticNumber(int32_t(text.intValue()))) pf::beep();
  } else
    document_->performTextCommand(action, text);
  if (window_) window_->documentView()->setFocus(Qt::OtherFocusReason);
}

// --- Floating elements.

namespace {

// The part is tested first, so the floating element's editor is given out only while such an
// element is what is being edited. The methods below rely on this null result to do nothing
// otherwise.
LWFloatingElementEditor* currentFloatingElementEditor(LWTavrenDocument& document) {
  LWMultipartEditor* multipart = document.multipartEditor();
  const LWDocumentPart* part = multipart ? multipart->currentDocumentPart() : nullptr;
  return part && part->type() == LWDocumentPart::kDPFloatingElement ? multipart->floatingElementEditor() : nullptr;
}

}  // namespace

// Selects the element unless it is selected already, then opens the image dialog on a double
// click. True means that the element is selected, whatever happened in the dialog.
bool LWTavrenDocumentWindowController::clickOnFloatingElement(uint32_t pageRangeStart,
                                                              const pf::String& identification, int32_t clickCount) {
  const pf::Ref<LWDocumentPart> part = LWDocumentPart::documentPartWithFloatingElement(pageRangeStart, identification);
  LWFloatingElementEditor* editor = currentFloatingElementEditor(*document_);
  // The identification alone is not compared: the page range has to match too, so an element of
  // another range is selected anew.
  const bool selected =
      editor && editor->pageRangeStart() == pageRangeStart && editor->floatingElementID() == identification;
  // The part names the element completely, and there is no text position to give, so the location
  // is the one for not found.
  if (!selected &&
      !document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeNotFound(), 0), *part, 0))
    return false;
  // A double click edits it in the image dialog (which may make it inline again).
  if (clickCount == 2) editFloatingElement(*part);
  return true;
}

// Tells which floating element is selected and the page it is shown on. False also covers an
// element for which no page is known; its identification has been written by then, so the outputs
// count only after true.
bool LWTavrenDocumentWindowController::selectedFloatingElement(pf::String& identification, int32_t& pageIndex) const {
  LWFloatingElementEditor* editor = currentFloatingElementEditor(*document_);
  if (!editor) return false;
  // While it is dragged it is shown where its override is.
  LWEditableTextModel* model = document_->textModel();
  // The override holds the element's place during a drag, while the document still has the old
  // one. Outside a session, or without a model, the document is asked for the page.
  LWFloatingElement* dragged = editor->inDirectManipulationSession() && model ? model->getFloatingElementOverride()
                                                                            : nullptr;
  identification = editor->floatingElementID();
  pageIndex = dragged ? int32_t(dragged->indexInPageRange())
                      : document_->pageIndexOfFloatingElement(editor->pageRangeStart(), identification);
  return pageIndex >= 0;
}

// A cropped element may be resized freely, and others keep their proportions. Without an element
// the answer is true, as for inline elements.
bool LWTavrenDocumentWindowController::selectedFloatingElementKeepsProportions() const {
  LWFloatingElementEditor* editor = currentFloatingElementEditor(*document_);
  LWFloatingElement* element = editor ? editor->floatingElement() : nullptr;
  return !element || !element->isCropped();
}

// Starts the session in which dragFloatingElementToPage and resizeFloatingElement move the
// element; endFloatingElementDrag has to follow. During it selectedFloatingElement reads the
// dragged place.
void LWTavrenDocumentWindowController::beginFloatingElementDrag() {
  if (LWFloatingElementEditor* editor = currentFloatingElementEditor(*document_))
    editor->beginDirectManipulationSession();
}

// The page comes with the origin, since a drag can carry the element from one page to another. The
// knobs are drawn again after each step so that they follow it.
void LWTavrenDocumentWindowController::dragFloatingElementToPage(int32_t pageIndex, pf::Point origin) {
  if (LWFloatingElementEditor* editor = currentFloatingElementEditor(*document_))
    editor->dragElementToPageIndex(pageIndex, origin);
  if (window_) window_->documentView()->updateSelectionDrawing(false);
}

void LWTavrenDocumentWindowController::resizeFloatingElement(pf::Rect frame) {
  if (LWFloatingElementEditor* editor = currentFloatingElementEditor(*document_)) editor->setElementFrame(frame);
  if (window_) window_->documentView()->updateSelectionDrawing(false);
}

void LWTavrenDocumentWindowController::endFloatingElementDrag() {
  if (LWFloatingElementEditor* editor = currentFloatingElementEditor(*document_)) {
    {
      // The session ends inside the block, and the drawing below comes after it, when triggers
      // work again and the element stands at its final place.
      const LWTavrenDocument::TriggersDisabled triggers(*document_);
      editor->endDirectManipulationSession();
    }
  }
  if (window_) window_->documentView()->updateSelectionDrawing(false);
}

// Tells whether a press may start dragging the selected text. A caret gives false, and so does a
// selection outside the main text, which agrees with what dragSelectionToCharacterEdge accepts.
bool LWTavrenDocumentWindowController::characterEdgeInsideSelection(LWCharacterEdge edge) const {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  return editor && editor == document_->mainTextEditor() && editor->selection().isRange() &&
         editor->characterEdgeInsideSelection(edge);
}

void LWTavrenDocumentWindowController::copySelectionToPasteboard(pf::Pasteboard& pasteboard) {
  if (LWTextEditor* editor = document_->currentEventResponderEditor()) editor->copyToPasteboard(pasteboard);
}

// Gives the picture that follows the pointer when main text is dragged, or nothing if the text is
// not in the main column or no view shows the selection at the offset.
std::optional<LWDragPicture> LWTavrenDocumentWindowController::selectionDragPicture(LWCharacterEdge edge) {
  LWTextEditor* editor = document_->currentEventResponderEditor();
  if (!editor || editor != document_->mainTextEditor()) return std::nullopt;
  // The offset chooses the picture, since a selection can be shown in more than one view.
  std::optional<LWTextEditor::SelectionPicture> picture = editor->getSelectionPictureForOffset(edge.fOffset);
  if (!picture || !picture->view) return std::nullopt;
  LWDragPicture drag;
  drag.view = picture->view;
  drag.originInView = picture->originInView;
  drag.size = picture->box.size;
  // Drawn at once, while the drag starts: the editor and the layout it shows are those of now.
  drag.draw = [editor, shown = *picture](pf::GraphicsContext& context) { editor->drawSelectionPicture(shown, context); };
  return drag;
}

// Returns true if editing is already in the target part. Otherwise it moves the editing to the
// drop's place, where the target allows that, and returns false. A drop into a note not yet being
// edited is thus refused once, and the same drop made again goes through.
bool LWTavrenDocumentWindowController::enterPartForDrop(const LWDocumentPart& target, LWCharacterEdge edge) {
  const pf::Ref<LWDocumentPart> current = document_->getCurrentEditorDocumentPart(nullptr);
  if (target.isMainColumn()) {
    if (document_->currentEventResponderEditor() == document_->mainTextEditor()) return true;
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(edge.fOffset), 0),
                                       *LWDocumentPart::mainColumnPart(), 0);
    return false;
  }
  // Of the other parts only notes take drops.
  LWNote* note = target.type() == LWDocumentPart::kDPNote ? target.note() : nullptr;
  // A header, footer or other part leaves the editing where it was.
  if (!note) return false;
  // Notes are compared by identity, so another note is entered first even if its text is the same.
  if (current && current->type() == LWDocumentPart::kDPNote && current->note() == note) return true;
  document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(edge.fOffset), 0), target, 0);
  return false;
}

pf::Ref<LWDocumentPart> LWTavrenDocumentWindowController::documentPartOfRenderPart(const LWRenderDocumentPart& hit) {
  return hit.kind == LWRenderDocumentPart::MainColumn ? LWDocumentPart::mainColumnPart() : documentPartOfFrameHit(hit);
}

// The order is essential: the document drops into the current editor, so the part has to be the
// right one before the document is called, and a false result stops the drop.
bool LWTavrenDocumentWindowController::dropPasteboard(pf::Pasteboard& pasteboard, const LWDocumentPart& part,
                                                      LWCharacterEdge edge) {
  return enterPartForDrop(part, edge) && document_->dropPasteboardAtCharacterEdge(pasteboard, edge);
}

bool LWTavrenDocumentWindowController::dragSelectionToCharacterEdge(pf::Pasteboard& pasteboard,
                                                                    const LWRenderDocumentPart& part,
                                                                    LWCharacterEdge edge, bool move) {
  // The selection moves only within its own text: a drag into a note, header or cell is refused, and the
  // dragged text stays where it was.
  if (part.kind != LWRenderDocumentPart::MainColumn ||
      document_->currentEventResponderEditor() != document_->mainTextEditor())
    return false;
  return document_->dragSelectionToCharacterEdge(pasteboard, edge, move);
}

// A citation group is found by its offset in the main text and the place within the group by
// groupIndex, so the main text has to be the text being edited.
bool LWTavrenDocumentWindowController::dropCitationIntoGroup(pf::Pasteboard& pasteboard, uint32_t citationOffset,
                                                             uint32_t groupIndex) {
  // Editing moves to the main text first; the drop is then refused and made again by the user.
  return enterPartForDrop(*LWDocumentPart::mainColumnPart(), {citationOffset, true}) &&
         document_->dropCitationIntoGroup(pasteboard, citationOffset, groupIndex);
}

// The document learns whether the window is the active one; without a window that is false. The
// markings then work for this window's text.
void LWTavrenDocumentWindowController::textViewBecameFirstResponder() {
  document_->textViewBecameFirstResponder(window_ && window_->isActiveWindow());
  if (markings_) markings_->becomeFrontClient();
}

// The alert is opened without waiting, so the document goes on while it is shown, and the box
// deletes itself on closing. Without a window the message is dropped.
void LWTavrenDocumentWindowController::documentShowAlert(LWTavrenDocument&, const pf::String& message) {
  if (!window_) return;
  auto* box = new QMessageBox(QMessageBox::Warning, QString::fromStdString(displayName().utf8()),
                              QString::fromStdString(message.utf8()), QMessageBox::Ok, window_->windowForSheet());
  box->setObjectName("LWEditorAlert");
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setWindowModality(Qt::WindowModal);
  box->open();
}

namespace {

// A style name may be taken when it is not empty and no other style of its kind in the set has it.
class StyleNameApproval final : public LWStringGetterPanelDelegate {
 public:
  // Keeps references and no copies: the style and the set must outlive this object, which
  // documentEditNewStyle ensures by holding it just for the run of its panel.
  StyleNameApproval(const LWStyle& style, const LWStyleSet& set) : style_(style), set_(set) {}
  bool stringGetterPanelApproveString(LWModalStringGetterPanel*, const QString& string) override {
    // Spaces at both ends do not count, so " Body " is tested as "Body", and a name of spaces
    // alone is refused as empty.
    const QString name = string.trimmed();
    if (name.isEmpty()) return false;
    LWStyle* known = set_.matchStyleWithName(style_.styleKind(), fromQString(name));
    // The style may be in the set already; its own name then remains allowed.
    return !known || known == &style_;
  }

 private:
  const LWStyle& style_;
  const LWStyleSet& set_;
};

}  // namespace

// Asks for the name of a new style and sets it. The result is 1 when the name was set, 0 when the
// user cancelled and -1 when the question could not be asked: no window, style or set, or a kind
// of style not handled here.
int LWTavrenDocumentWindowController::documentEditNewStyle(LWTavrenDocument&, LWStyle* style, LWStyleSet* set) {
  if (!window_ || !style || !set) return -1;
  // At most one of the four casts fits the style; it chooses the panel's title and, at the end,
  // the setter.
  auto* character = dynamic_cast<LWCharacterStyle*>(style);
  auto* paragraph = dynamic_cast<LWParagraphStyle*>(style);
  auto* page = dynamic_cast<LWPageStyle*>(style);
  auto* section = dynamic_cast<LWSectionStyle*>(style);
  if (!character && !paragraph && !page && !section) return -1;
  const pf::Ref<LWModalStringGetterPanel> panel = pf::make<LWModalStringGetterPanel>();
  StyleNameApproval approval(*style, *set);
  panel->setDelegate(&approval);
  const char* title = character ? "New Character Style"
                      : paragraph ? "New Paragraph Style"
                      : page      ? "New Page Style"
                                  : "New Section Style";
  const QString name = panel->runPanel("StyleNamePanel", toQString(style->styleName()), localized(title),
                                       window_->windowForSheet());
  // A null string stands for a cancelled panel. It differs from an empty one, which the approval
  // refuses.
  if (name.isNull()) return 0;
  // Trimmed once more, because the panel returns the text as typed while the approval tested it
  // trimmed; the stored name has to be the tested one.
  const pf::String chosen = fromQString(name.trimmed());
  if (character) character->setName(chosen);
  else if (paragraph) paragraph->setName(chosen);
  else if (page) page->setName(chosen);
  else section->setName(chosen);
  return 1;
}

// The value -2 says that the question could not be asked for want of a window or a set. Otherwise
// the sheet's answer is passed on.
int LWTavrenDocumentWindowController::documentMatchStylesForStyleSet(LWTavrenDocument&, LWStyleSet* set) {
  if (!window_ || !set) return -2;
  return LWMatchStylesSheet::askForMatching(window_->windowForSheet());
}

// Brings the controls around the text in line with the document's state. The statistics panel and
// the cross-reference palette are adjusted if they exist already; neither is created here.
void LWTavrenDocumentWindowController::documentStatusAdjust(LWTavrenDocument&) {
  if (LWStatisticsPanel* statistics = LWStatisticsPanel::existingPanel()) statistics->adjustForController(this);
  if (ruler_) {
    ruler_->setRulerEnabled(document_->editingEnabled());
    ruler_->adjust();
  }
  if (markings_) markings_->statusAdjusted();
  if (outlineView_) outlineView_->adjustButtons();
  adjustStyleWell();
  emit citationsMayHaveChanged();
  // The palette is shared between windows, so it is adjusted only while it works for this one.
  if (LWCrossReferencePalette* references = LWCrossReferencePalette::existingPalette();
      references && references->frontController() == this)
    references->adjust();
  // Leaves the method without a toolbar, so an adjustment that does not concern the toolbar
  // belongs above this line.
  if (!paragraphToolbar_) return;
  paragraphToolbar_->setEnabled(document_->editingEnabled());
  paragraphToolbar_->adjust();
}

void LWTavrenDocumentWindowController::documentViewScrolled() {
  document_->documentViewScrolled();
  // The paragraph area moved under the ruler.
  if (ruler_) ruler_->adjust();
}

// The same lookup the paragraph toolbar makes, made anew for each call because the paragraph
// editor follows the selection.
LWParagraphAttributesUIClient* LWTavrenDocumentWindowController::getParagraphAttributesEditor() {
  LWMultipartEditor* multipart = document_->multipartEditor();
  return multipart ? dynamic_cast<LWParagraphAttributesUIClient*>(multipart->paragraphEditor()) : nullptr;
}

LWListAttributesUIClient* LWTavrenDocumentWindowController::getListAttributesEditor() {
  LWMultipartEditor* multipart = document_->multipartEditor();
  return multipart ? dynamic_cast<LWListAttributesUIClient*>(multipart->currentListEditor()) : nullptr;
}

// The rectangle is in the returned widget's own coordinates and so starts at 0, 0. It may be null
// if the caller does not need it, and it is not written when there is no widget.
QWidget* LWTavrenDocumentWindowController::getRulerOverlayTarget(QRect* rect) {
  QWidget* visible = window_ && window_->scrollView() ? window_->scrollView()->clipView() : nullptr;
  if (visible && rect) *rect = visible->rect();
  return visible;
}

// Called by the document and also directly, after a press in a cell and before a context menu, so
// it must be harmless when the selection has not changed.
void LWTavrenDocumentWindowController::documentSelectionChanged(LWTavrenDocument&, bool scrollToShow) {
  if (window_) window_->documentView()->updateSelectionDrawing(scrollToShow);
  setNeedsToolbarValidation();
  scheduleReviewAdjustment();
  // Asks the document for the outline's part of the work, which is done in
  // documentAdjustOutlineSelection with the same wish to scroll.
  document_->triggerAdjustingOutlineSelection(scrollToShow);
  emit selectionChanged();
}

void LWTavrenDocumentWindowController::documentAdjustOutlineSelection(LWTavrenDocument&, bool scrollToShow) {
  LWMultipartEditor* editor = document_->multipartEditor();
  LWAutotitleMap* map = document_->autotitleMap();
  // Without an outline, an editor or a map there is nothing to mark, and the outline keeps what it
  // shows.
  if (!outlineView_ || !editor || !map) return;
  // The outline's rows follow the map's entries and not the characters, so the main text's range
  // is first converted into a range of the map.
  outlineView_->indicateMapRange(map->textRangeToMapRange(editor->currentMainDocumentRange()), scrollToShow);
}

void LWTavrenDocumentWindowController::documentRefreshTextMarkings(LWTavrenDocument&) {
  if (window_) window_->documentView()->updateSelectionDrawing(false);
}

// For changes of the window's view alone: the toolbar is validated and the listeners told, but the
// selection is not drawn again.
void LWTavrenDocumentWindowController::windowViewStateChanged() {
  validateToolbarItems();
  emit selectionChanged();
}

void LWTavrenDocumentWindowController::setEditorFocused(bool focused) {
  if (LWTextEditor* editor = document_->currentEventResponderEditor()) editor->setIsFocused(focused);
}

void LWTavrenDocumentWindowController::fullScreenWindowShouldClose() {
  // The window closes as when its close button is pressed (the document decides about unsaved changes there); a
  // window kept open stays in full screen, and one that closes leaves it first.
  if (window_) window_->close();
}

void LWTavrenDocumentWindowController::documentPagesChanged(LWTavrenDocument&,
                                                            const LWTavrenDocumentPageChange& change) {
  // Set before the window is tested: triggerTextFlow reads it to learn that a layout run has
  // reported its pages.
  pagesHandedOver_ = true;
  if (!window_) return;
  // Comes first, so that the page views below belong to the new pages and their number is right.
  window_->handOverPages();
  // The pages the run changed are drawn again, whether or not their planned page is a new object.
  const auto& views = window_->documentView()->pageViews();
  // The end page is not included and is limited to the views there are: damage from page 2 up to
  // 10 with 5 views redraws pages 2, 3 and 4. If the damage starts past the last view, the loop
  // does not run.
  const uint32_t end = std::min<uint32_t>(change.endDamagedPage, uint32_t(views.size()));
  for (uint32_t i = change.firstDamagedPage; i < end; ++i) views[i]->pageContentChanged();
  // The selection over the new pages.
  window_->documentView()->updateSelectionDrawing(false);
  if (outlineView_) outlineView_->refresh();
}

void LWTavrenDocumentWindowController::documentPageIndicatorChanged(LWTavrenDocument&, const pf::String& text) {
  if (window_) window_->pageStatus()->setStringValue(QString::fromStdString(text.utf8()));
}

void LWTavrenDocumentWindowController::documentEditedChanged(LWTavrenDocument&) {
  if (window_) window_->setWindowModified(document_->isDocumentEdited());
}

// Without a window the answer is 0, the same as for the first page.
uint32_t LWTavrenDocumentWindowController::documentVisiblePageIndex(const LWTavrenDocument&) const {
  return window_ ? uint32_t(window_->documentView()->getVisiblePageIndex()) : 0;
}
