// The window side of reviewing, exporting and printing a document: the track-changes strip and the annotations
// pane, the exit alert of track changes, the export commands with their save panels, the print panel and the print
// under way, and page setup.
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

#include "document/LWDocumentBibliography.h"
#include "ui/styles/LWStyleEditors.h"
#include "editing/LWEditableTextModel.h"
#include "model/styles/LWStyleSet.h"
#include "ui/styles/LWNoteStreamWindow.h"
#include "document/LWDocumentExportRun.h"
#include "editing/styles/LWAttributeReplaceItem.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/document/LWTextModelMarkup.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/trackchanges/LWTrackChangesEnumerations.h"
#include "platform/foundation/Beep.h"
#include "platform/ui/LWQtStrings.h"
#include "views/LWDocumentExporting.h"
#include "views/LWDocumentPrinting.h"
#include "views/LWExportPanels.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTavrenUIColorManager.h"
#include "views/LWCenteringClipView.h"
#include "views/LWTextDocumentView.h"
#include "views/LWZoomManager.h"

namespace {

// The export commands: action, kind, extension, the name without a file, the save panel's title and the folder key.
struct ExportCommand {
  const char* action;
  LWDocumentExportKind kind;
  // Without a dot; runExportPanel adds the dot when it builds a file name.
  const char* extension;
  // A complete file name, extension included, used as it is when the document has no file yet.
  const char* untitled;
  const char* title;
  const char* folderKey;
};
// LWDocumentExportKind::Print has no row, so looking it up by kind gives null and runExportPanel
// returns at once. Titles and untitled names are stored as plain keys and pass through localized()
// when the panel opens.
const ExportCommand ExportCommands[] = {
    {"tavrenExportPlainText:", LWDocumentExportKind::PlainText, "txt", "untitled.txt", "Export Plain Text",
     "LWExportPlainTextLastFolder"},
    {"tavrenExportRTF:", LWDocumentExportKind::RTF, "rtf", "untitled.rtf", "Export RTF", "LWExportRTFLastFolder"},
    {"tavrenExportWordFormat:", LWDocumentExportKind::Word, "doc", "untitled.doc", "Export Word Format",
     "LWExportDOCLastFolder"},
    {"tavrenExportOpml:", LWDocumentExportKind::OPML, "opml", "untitled.opml", "Export OPML", "LWExportOPMLLastFolder"},
    {"tavrenExportPDF:", LWDocumentExportKind::PDF, "pdf", "untitled.pdf", "Export PDF", "LWExportPDFLastFolder"},
};

// Doubles as the test for "is this an export command" in isReviewAction and reviewActionEnabled,
// where just null or not null matters.
const ExportCommand* exportCommand(const QString& action) {
  for (const ExportCommand& command : ExportCommands)
    if (action == command.action) return &command;
  return nullptr;
}
const ExportCommand* exportCommand(LWDocumentExportKind kind) {
  for (const ExportCommand& command : ExportCommands)
    if (command.kind == kind) return &command;
  return nullptr;
}

// The track-changes, printing and page setup commands.
const char* const ReviewActions[] = {"activateTrackChanges:", "trackChangesButton:", "pauseTrackingChanges:",
                                     "nextChange:",          "previousChange:",     "acceptChange:",
                                     "rejectChange:",        "fakeUser:",           "printDocument:",
                                     "runPageLayout:",       "tavrenShowDocumentSetup:",
                                     "tavrenShowStyleReplaceSheet:", "tavrenEditPageStyle:",
                                     "tavrenEditParagraphStyle:", "tavrenEditCharacterStyle:",
                                     "tavrenEditSectionStyle:", "tavrenEditNoteStyle:",
                                     "editNoteStreams:", "tavrenEditListStyle:"};

// The style at the selection opened in its editor: the command's kind.
bool editStyleKind(const QString& action, LWStyleKind& kind) {
  // A kind whose command name is empty is skipped, so an empty action can't match it. kind is
  // written on a match alone; callers must not read it when the result is false.
  for (LWStyleKind k : {LWStyleKind::page, LWStyleKind::paragraph, LWStyleKind::character, LWStyleKind::section,
                        LWStyleKind::list, LWStyleKind::note})
    if (*LWEditStyleAction(k) && action == QLatin1String(LWEditStyleAction(k))) {
      kind = k;
      return true;
    }
  return false;
}

}  // namespace

// --- The strip and the pane -----------------------------------------------------------------------------------------

void LWTavrenDocumentWindowController::makeTrackChangesStrip() {
  // Safe to call repeatedly: an existing strip is kept, and without a window nothing is made, so
  // callers must test strip_ afterwards.
  if (strip_ || !window_) return;
  strip_ = new LWTrackChangesStripController(this, window_);
  window_->setTrackChangesStrip(strip_);
  // A document opened with tracking already on shows its strip from the start; with mode 0 the
  // strip is installed but hidden.
  window_->setTrackChangesStripVisible(document_->trackChangesMode != 0);
  strip_->adjust();
}

// Although const, this writes the link colour into the layout's markup on every call, so a change
// of interface colours shows at the next drawing. The markup belongs to the last layout and the
// pointer is borrowed: ask again after a new layout instead of keeping it.
LWDrawingDelegate* LWTavrenDocumentWindowController::strikeDrawingDelegate() const {
  LWTextModelLayout* layout = document_->lastLayout();
  if (!layout || !layout->markup) return nullptr;
  // Hyperlinks take the interface's colour in force when the page is drawn.
  const QColor link = LWTavrenUIColorManager::solidColorOf(
      LWTavrenUIColorManager::sharedManager()->defaultColorForType(LWTavrenUIColorManager::HyperlinkColorType));
  layout->markup->hyperlinkColor = {float(link.redF()), float(link.greenF()), float(link.blueF()), float(link.alphaF())};
  return layout->markup.get();
}

// Null means that no revision marks are drawn, either because nothing has been laid out or because
// the document hides them.
LWRevisionMarksProvider* LWTavrenDocumentWindowController::revisionMarksInfoProvider() const {
  LWTextModelLayout* layout = document_->lastLayout();
  return layout && document_->revisionMarksVisible() ? layout->markup.get() : nullptr;
}

std::vector<pf::Ref<LWAnnotationLocation>> LWTavrenDocumentWindowController::annotationLocationsForRenderedPage(
    LWRenderedPage& page) {
  return document_->annotationLocationsOnRenderedPage(page);
}

// The click that chose the annotation took the focus from the text, so it is handed back once the
// selection has moved.
void LWTavrenDocumentWindowController::selectAnnotationLocation(const LWAnnotationLocation& location) {
  document_->selectAnnotationLocation(location);
  if (window_) window_->documentView()->setFocus(Qt::OtherFocusReason);
}

void LWTavrenDocumentWindowController::acceptAnnotationLocation(const LWAnnotationLocation& location) {
  document_->acceptAnnotationLocation(location);
}

void LWTavrenDocumentWindowController::rejectAnnotationLocation(const LWAnnotationLocation& location) {
  document_->rejectAnnotationLocation(location);
}

pf::Ref<LWDocumentTextRange> LWTavrenDocumentWindowController::currentDocumentTextRange() {
  LWMultipartEditor* editor = document_->multipartEditor();
  return editor ? editor->currentDocumentTextRange() : nullptr;
}

// Closing the undo groups on both sides keeps the mode change from merging with the typing before
// it or the edits after it. The trigger calls must stay paired; a return between them would leave
// the document's triggers off.
void LWTavrenDocumentWindowController::setTrackChangesMode(int32_t mode) {
  document_->lwUndoManager()->closeAllOpenGroups();
  document_->disableTriggers();
  document_->setTrackChangesMode(mode);
  document_->enableTriggers();
  document_->lwUndoManager()->closeAllOpenGroups();
}

// Follows the same bracket of undo groups and triggers as setTrackChangesMode. The number is first
// turned into the mode object that stands for it.
void LWTavrenDocumentWindowController::setTrackChangesDisplayMode(int32_t value) {
  document_->lwUndoManager()->closeAllOpenGroups();
  document_->disableTriggers();
  document_->setTrackChangesDisplayMode(LWTrackChangesDisplayMode::trackChangesDisplayModeWithValue(value));
  document_->enableTriggers();
  document_->lwUndoManager()->closeAllOpenGroups();
}

// The focus moves to the text when a revision was found; after a failed search it stays where it
// was, so the user can go on from the same control.
bool LWTavrenDocumentWindowController::jumpToNextRevisionOfAuthor(LWChangeAuthor* author, bool forward) {
  const bool found = document_->jumpToNextRevisionOfAuthor(author, forward);
  if (found && window_) window_->documentView()->setFocus(Qt::OtherFocusReason);
  return found;
}

bool LWTavrenDocumentWindowController::acceptChangeAtSelection() { return document_->acceptChange(); }
bool LWTavrenDocumentWindowController::rejectChangeAtSelection() { return document_->rejectChange(); }

// One alert at a time: a second request while exitAlert_ is set is dropped. The function returns
// while the alert is still open, and the document learns the answer later through
// exitTrackChangesAlertEnded.
void LWTavrenDocumentWindowController::documentRunTrackChangesExitAlert(LWTavrenDocument&) {
  if (!window_ || exitAlert_) return;
  auto* box = new QMessageBox(QMessageBox::Warning, localized("Tavren"),
                              localized("All changes must be accepted or rejected to turn off Track Changes"),
                              QMessageBox::NoButton, window_);
  box->setObjectName("LWTrackChangesExitAlert");
  box->setInformativeText(localized("Click Accept All Changes to keep the current version of the document. Click Reject "
                                    "All Changes to reject all tracked changes"));
  QPushButton* accept = box->addButton(localized("&Accept All Changes"), QMessageBox::AcceptRole);
  QPushButton* reject = box->addButton(localized("&Reject All Changes"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box->addButton(localized("Cancel"), QMessageBox::RejectRole);
  accept->setObjectName("LWAcceptAllChanges");
  reject->setObjectName("LWRejectAllChanges");
  cancel->setObjectName("LWKeepTrackingChanges");
  box->setDefaultButton(accept);
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The choice is told by the button, not by the result code of finished. Cancel has the reject
  // role, so Escape counts as Cancel and gives 1002, which leaves tracking on.
  connect(box, &QMessageBox::finished, this, [this, box, accept, reject] {
    // 1000 accepts every change, 1001 rejects every change, anything else keeps tracking.
    const int32_t code = box->clickedButton() == accept ? 1000 : box->clickedButton() == reject ? 1001 : 1002;
    document_->exitTrackChangesAlertEnded(code);
  });
  box->setWindowModality(Qt::WindowModal);
  exitAlert_ = box;
  box->open();
}

void LWTavrenDocumentWindowController::documentTrackChangesAdjust(LWTavrenDocument&) {
  if (strip_) strip_->adjust();
  emit selectionChanged();  // the menus follow the modes
}

void LWTavrenDocumentWindowController::documentChangeAuthorListChanged(LWTavrenDocument&) {
  if (strip_) strip_->authorListChanged();
}

// The strip is built on the first request, even one to hide it. It is tested again because
// makeTrackChangesStrip makes nothing without a window.
void LWTavrenDocumentWindowController::documentSetTrackChangesStripVisible(LWTavrenDocument&, bool visible) {
  if (!strip_) makeTrackChangesStrip();
  if (strip_ && window_) window_->setTrackChangesStripVisible(visible);
}

void LWTavrenDocumentWindowController::documentAnnotationPaneVisibilityChanged(LWTavrenDocument&) {
  if (!window_) return;
  // The page views take the pane's width (or give it back) and their renderings with or without revision marks.
  window_->documentView()->adjustAnnotationPaneVisibility();
  // Comes after the view's own adjustment, because the window is measured from the spread size the
  // view reports.
  adjustWindowToAnnotationPaneVisibility();
}

// The caller has checked window_. With a fit zoom the scale is worked out anew and the window
// keeps its size. With a fixed zoom the window may grow when the pane opens, but it does not
// shrink when the pane closes.
void LWTavrenDocumentWindowController::adjustWindowToAnnotationPaneVisibility() {
  const float zoom = window_->nominalZoomPercent();
  if (zoom == LWZoomManager::kFitWidth || zoom == LWZoomManager::kFitPage) return window_->adjustToZoom();
  if (!document_->annotationsPaneVisible()) return;
  QScreen* screen = window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  // The width the widest spread takes at the zoom, the window's frame around it, within the screen.
  const QRect visible = screen->availableGeometry();
  // The width around the clip view is taken as it stands now and kept, with 2 pixels to spare. A
  // spread 700.4 wide at scale 1.25 needs 875.5, rounded up to 876; with 40 pixels around the clip
  // view the window wants 876 + 40 + 2 = 918.
  const int wanted = int(std::ceil(window_->documentView()->getSpreadSize().width * window_->documentView()->zoomScale())) +
                     (window_->width() - window_->scrollView()->clipView()->width()) + 2;
  if (wanted <= window_->width()) return;
  QRect frame = window_->geometry();
  // The width is limited to the screen first, so the two moves below can bring both edges inside.
  // On a screen spanning 0 to 1439, a 918 wide window at left 600 would end at 1517; moving its
  // right edge to 1439 puts the left at 522.
  frame.setWidth(std::min(wanted, visible.width()));
  if (frame.right() > visible.right()) frame.moveRight(visible.right());
  if (frame.left() < visible.left()) frame.moveLeft(visible.left());
  window_->setGeometry(frame);
}

// Gathers many requests into one adjustment: the first one starts a zero timer, and further ones
// return while the flag is set. The work runs when control is back in the event loop, after the
// current change is complete.
void LWTavrenDocumentWindowController::scheduleReviewAdjustment() {
  if (reviewAdjustmentPending_ || !strip_ || !strip_->isVisible()) return;
  reviewAdjustmentPending_ = true;
  QTimer::singleShot(0, this, [this] {
    // Cleared before adjusting, so that a request made during the adjustment schedules a new one
    // and isn't lost. The strip is tested again since it may have been hidden while the timer
    // waited.
    reviewAdjustmentPending_ = false;
    if (strip_ && strip_->isVisible()) strip_->adjust();
  });
}

void LWTavrenDocumentWindowController::documentRenderingChanged(LWTavrenDocument&) {
  if (!window_) return;
  for (LWPageView* page : window_->documentView()->pageViews()) page->pageChanged();
}

void LWTavrenDocumentWindowController::documentRefreshAnnotationPaneSelection(LWTavrenDocument&) {
  if (!window_) return;
  for (LWPageView* page : window_->documentView()->pageViews()) page->refreshAnnotationPaneSelection();
}

void LWTavrenDocumentWindowController::documentSetupChanged(LWTavrenDocument&) {
  if (!window_) return;
  // The screen background follows the setup's colour; the pages came with the layout run.
  window_->setupUIAndViewSettingsFromSaved(true);
}

// --- Commands -------------------------------------------------------------------------------------------------------

bool LWTavrenDocumentWindowController::isReviewAction(const QString& action) {
  if (exportCommand(action)) return true;
  for (const char* known : ReviewActions)
    if (action == known) return true;
  return false;
}

// Performing a command asks this too, so a condition added here blocks both the menu item and the
// command itself. An action that no test below recognizes is disabled.
bool LWTavrenDocumentWindowController::reviewActionEnabled(const QString& action) {
  const bool editing = document_->editingEnabled();
  const int32_t mode = document_->trackChangesMode;
  // Nothing else starts while an export or a print reads the document.
  if (exportCommand(action) || action == "printDocument:" || action == "runPageLayout:")
    return !document_->isExporting() && !printJobPanel_;
  if (action == "activateTrackChanges:" || action == "trackChangesButton:") return editing;
  if (action == "pauseTrackingChanges:") return mode != 0 && editing;
  if (action == "nextChange:" || action == "previousChange:") return mode != 0;
  // Needs three things at once: an editable document, tracking that is on or paused, and an
  // annotation at the selection.
  if (action == "acceptChange:" || action == "rejectChange:")
    return editing && mode != 0 && bool(document_->currentAnnotationLocation());
  if (action == "fakeUser:" || action == "tavrenShowDocumentSetup:") return true;
  if (action == "tavrenShowStyleReplaceSheet:") return editing;
  // kind is set when editStyleKind returns true, which is the one case where it is read. The style
  // decides for itself here; the editing flag above isn't consulted.
  if (LWStyleKind kind; editStyleKind(action, kind)) return LWCanEditDocumentStyle(*document_, kind, nullptr);
  if (action == "editNoteStreams:") return editing && document_->textModel();
  return false;
}

// An empty string stands for a command whose title doesn't depend on the document's state. Mode 2
// is the paused state that performReviewAction sets, so it offers to resume.
QString LWTavrenDocumentWindowController::titleForAction(const QString& action) const {
  if (action == "activateTrackChanges:")
    return document_->trackChangesMode != 0 ? localized("Turn Off Track Changes") : localized("Activate Track Changes");
  if (action == "pauseTrackingChanges:")
    return document_->trackChangesMode == 2 ? localized("Resume Tracking Changes") : localized("Pause Tracking Changes");
  return QString();
}

// Commands that open a panel or sheet return as soon as it is up. The change-tracking commands run
// on to the end, where the strip is brought up to date with their result.
void LWTavrenDocumentWindowController::performReviewAction(const QString& action) {
  if (!reviewActionEnabled(action)) {
    pf::beep();
    return;
  }
  if (const ExportCommand* command = exportCommand(action)) return runExportPanel(command->kind);
  if (action == "printDocument:") return runPrintPanel();
  if (action == "runPageLayout:") return runPageSetupPanel();
  if (action == "tavrenShowDocumentSetup:") return runDocumentSetupSheet();
  if (action == "tavrenShowStyleReplaceSheet:") return runStyleReplaceSheet();
  if (LWStyleKind kind; editStyleKind(action, kind)) {
    LWEditDocumentStyle(*document_, kind, nullptr, window_);
    return;
  }
  if (action == "editNoteStreams:") {
    LWEditNoteStreams(*document_, window_);
    return;
  }
  // Clears the editor's typing sequence before a tracking command acts on the document. The panel
  // commands have returned by now and don't reach it.
  if (LWTextEditor* editor = document_->currentEventResponderEditor()) editor->clearTypingSequance();
  if (action == "activateTrackChanges:" || action == "trackChangesButton:") {
    document_->trackChangesButton();
  } else if (action == "pauseTrackingChanges:") {
    // Switches between tracking (1) and paused (2): 1 becomes 2, and 2 becomes 1. Mode 0 can't
    // arrive here, because the command is disabled then.
    setTrackChangesMode(document_->trackChangesMode == 1 ? 2 : 1);
  } else if (action == "nextChange:") {
    document_->nextChange();
  } else if (action == "previousChange:") {
    document_->previousChange();
  } else if (action == "acceptChange:") {
    document_->acceptChange();
  } else if (action == "rejectChange:") {
    document_->rejectChange();
  } else if (action == "fakeUser:") {
    document_->fakeUser();
  }
  if (strip_) strip_->adjust();
}

// --- Exports --------------------------------------------------------------------------------------------------------

LWExportOptionsPanel* LWTavrenDocumentWindowController::plainTextExportOptions() {
  if (!plainTextExportOptions_ && window_) {
    plainTextExportOptions_ = new LWExportOptionsPanel(window_);
    plainTextExportOptions_->hide();
  }
  return plainTextExportOptions_;
}

// One panel serves both RTF and Word. Its checkbox therefore has to be loaded for the kind at hand
// before each use and read back into that kind's own field.
LWRTFExportOptionsPanel* LWTavrenDocumentWindowController::rtfExportOptions() {
  if (!rtfExportOptions_ && window_) {
    rtfExportOptions_ = new LWRTFExportOptionsPanel(window_);
    rtfExportOptions_->hide();
  }
  return rtfExportOptions_;
}

LWOPMLExportOptions* LWTavrenDocumentWindowController::opmlExportOptions() {
  if (!opmlExportOptions_ && window_) {
    opmlExportOptions_ = new LWOPMLExportOptions(window_);
    opmlExportOptions_->hide();
  }
  return opmlExportOptions_;
}

// Shared by the PDF export and the print panel, so the markers choice is set again from the
// document before a PDF export.
LWDocumentPrintPanel* LWTavrenDocumentWindowController::printPanelAccessory() {
  if (!printPanelAccessory_ && window_) {
    printPanelAccessory_ = new LWDocumentPrintPanel(window_);
    printPanelAccessory_->hide();
  }
  return printPanelAccessory_;
}

// Runs in two halves. The first loads the options view from the document and opens the save panel;
// the callback stores the choices back and starts the export once a path is known. Cancelling thus
// leaves the document's choices as they were.
void LWTavrenDocumentWindowController::runExportPanel(LWDocumentExportKind kind) {
  const ExportCommand* command = exportCommand(kind);
  // Past this line window_ is set, so the option panels fetched below are not null.
  if (!command || !window_) return;
  // The document's own name with the kind's extension, else the kind's name for an untitled document.
  QString proposed = localized(command->untitled);
  // Just the last extension is replaced: a document report.final.ext exported as PDF is proposed
  // as report.final.pdf.
  if (!document_->fileURL().empty())
    proposed = QString::fromStdString(document_->fileURL().stem().string()) + "." + command->extension;
  QWidget* options = nullptr;
  switch (kind) {
    case LWDocumentExportKind::PlainText:
      options = plainTextExportOptions()->getView();
      plainTextExportOptions()->startSession();
      break;
    case LWDocumentExportKind::RTF:
      rtfExportOptions()->setExportMarkings(document_->rtfExportMarkings);
      options = rtfExportOptions()->rootView();
      break;
    case LWDocumentExportKind::Word:
      // The same checkbox, the Word export's own choice.
      rtfExportOptions()->setExportMarkings(document_->docExportMarkings);
      options = rtfExportOptions()->rootView();
      break;
    case LWDocumentExportKind::OPML:
      opmlExportOptions()->setExportContent(document_->opmlExportContent);
      opmlExportOptions()->setIncludeURLWithHyperlinks(opmlIncludeURLWithHyperlinks_);
      options = opmlExportOptions()->rootView();
      break;
    case LWDocumentExportKind::PDF:
      // Bit 0 of documentPrintOptions holds the markers choice; the other bits are left alone
      // wherever it is read or written here.
      printPanelAccessory()->setPrintMarkers(document_->documentPrintOptions & 1);
      options = printPanelAccessory();
      break;
    case LWDocumentExportKind::Print:
      return;
  }
  LWRunExportSavePanel(window_, localized(command->title), command->extension, proposed, command->folderKey, options,
                       [this, kind](const QString& path) {
                         // An empty path means the panel was cancelled. The session is stopped
                         // before the return below, so it ends on both ways out, and the argument
                         // says whether its choices were accepted.
                         if (kind == LWDocumentExportKind::PlainText && plainTextExportOptions_)
                           plainTextExportOptions_->stopSession(!path.isEmpty());
                         if (path.isEmpty()) return;
                         // The choices made in the panel become the document's.
                         switch (kind) {
                           case LWDocumentExportKind::RTF:
                             document_->rtfExportMarkings = rtfExportOptions()->exportMarkings();
                             break;
                           case LWDocumentExportKind::Word:
                             document_->docExportMarkings = rtfExportOptions()->exportMarkings();
                             break;
                           case LWDocumentExportKind::OPML:
                             document_->opmlExportContent = opmlExportOptions()->exportContent();
                             opmlIncludeURLWithHyperlinks_ = opmlExportOptions()->includeURLWithHyperlinks();
                             break;
                           case LWDocumentExportKind::PDF:
                             // Replaces bit 0 and keeps the rest: options 6 with markers on become
                             // 7, and 7 with markers off become 6.
                             document_->documentPrintOptions = (document_->documentPrintOptions & ~1u) |
                                                               (printPanelAccessory()->printMarkers() ? 1u : 0u);
                             break;
                           // Plain text has no fields in the document; its choices stay in the
                           // options panel, where exportToPath reads them.
                           default:
                             break;
                         }
                         exportToPath(kind, path);
                       });
}

// Except for plain text, the options come from stored fields and not from the panels, so the
// callback in runExportPanel must store the choices before it calls this.
void LWTavrenDocumentWindowController::exportToPath(LWDocumentExportKind kind, const QString& path) {
  LWDocumentExportOptions options;
  switch (kind) {
    case LWDocumentExportKind::PlainText:
      if (LWExportOptionsPanel* panel = plainTextExportOptions()) {
        options.encoding = panel->getSelectedEncoding();
        options.noMappingBehaviour = panel->getNoMappingBehaviour();
        options.exportNotes = panel->getExportNotes();
        options.includeURLWithHyperlinks = panel->getIncludeURLWithHyperlinks();
      }
      break;
    case LWDocumentExportKind::RTF: options.exportMarkings = document_->rtfExportMarkings; break;
    case LWDocumentExportKind::Word: options.exportMarkings = document_->docExportMarkings; break;
    case LWDocumentExportKind::OPML:
      options.exportContent = document_->opmlExportContent;
      options.includeURLWithHyperlinks = opmlIncludeURLWithHyperlinks_;
      break;
    // PDF adds nothing to the options. Its markers choice was stored in the document's print
    // options when the save panel closed.
    default: break;
  }
  // A null run means the export could not begin; no driver is made and the beep is the one sign of
  // it.
  pf::Ref<LWDocumentExportRun> run = document_->beginExport(kind, path.toStdString(), options);
  if (!run) {
    pf::beep();
    return;
  }
  exportDriver_ = new LWDocumentExportDriver(run, progress_, window_, this);
  // Connected before start(), so an export that ends during that call is still noticed. The signal
  // makes the menus ask reviewActionEnabled again, once now that the export has begun and once
  // when it has ended.
  connect(exportDriver_, &LWDocumentExportDriver::finished, this, [this] { emit selectionChanged(); });
  exportDriver_->start();
  emit selectionChanged();
}

// --- Printing and page setup ----------------------------------------------------------------------------------------

void LWTavrenDocumentWindowController::runPrintPanel() {
  if (!window_) return;
  // The page count passed to the panel is right only after the whole document has been laid out.
  document_->ensureLaidOut();
  LWRunPrintPanel(window_, printPanelAccessory(), document_->pageCount(), document_->documentPrintOptions & 1,
                  [this](const LWPrintSettings& settings) { printWithSettings(settings); });
}

// Tested again although the command was enabled, because the settings arrive from the panel's
// callback and an export or print may have begun since it opened.
void LWTavrenDocumentWindowController::printWithSettings(const LWPrintSettings& settings) {
  if (printJobPanel_ || document_->isExporting()) return pf::beep();
  // The print-markers choice is the document's from now on.
  document_->documentPrintOptions = (document_->documentPrintOptions & ~1u) | (settings.printMarkers ? 1u : 0u);
  printJobPanel_ = new LWPrintJobPanel(document_, settings, progress_, window_);
  // As with exports, the end is connected before the job starts, and the menus are refreshed at
  // both its start and its end.
  connect(printJobPanel_, &LWPrintJobPanel::printEnded, this, [this] { emit selectionChanged(); });
  printJobPanel_->start();
  emit selectionChanged();
}

void LWTavrenDocumentWindowController::runPageSetupPanel() {
  if (!window_) return;
  // The panel is made and connected once, then reused. Connecting at each opening would add a
  // handler every time, and one OK would then set the print info repeatedly.
  if (!pageSetupPanel_) {
    pageSetupPanel_ = new LWPageSetupPanel(window_);
    connect(pageSetupPanel_, &QDialog::accepted, this, [this] {
      // The document's print info is read when OK is pressed, not when the panel opened. The
      // panel's choices are applied on top of it, or on top of a fresh one if the document has
      // none.
      pf::Ref<LWXMLPrintInfo> base =
          document_->printInfo() ? pf::Ref<LWXMLPrintInfo>(document_->printInfo()) : pf::make<LWXMLPrintInfo>();
      // Closed groups before and after make the page setup an undo step of its own, apart from the
      // typing around it.
      document_->lwUndoManager()->closeAllOpenGroups();
      document_->setPrintInfoWithUndo(pageSetupPanel_->printInfo(*base));
      document_->lwUndoManager()->closeAllOpenGroups();
    });
  }
  // Filled at every opening, so values from a cancelled session don't come back. The Ref to a
  // default made here is gone at the end of the statement.
  pageSetupPanel_->setPrintInfo(document_->printInfo() ? *document_->printInfo() : *pf::make<LWXMLPrintInfo>());
  pageSetupPanel_->setWindowModality(Qt::WindowModal);
  pageSetupPanel_->open();
}

// --- Document setup, style replacement, the blocking sheet ----------------------------------------------------------

void LWTavrenDocumentWindowController::runDocumentSetupSheet() {
  if (!window_) return;
  if (!documentSetupSheet_) {
    documentSetupSheet_ = new LWDocumentSetupSheet(window_);
    // finished arrives for every way of closing the sheet, so setupSaved() decides whether
    // anything reaches the document.
    connect(documentSetupSheet_, &QDialog::finished, this, [this] {
      if (!documentSetupSheet_ || !documentSetupSheet_->setupSaved()) return;
      document_->applyDocumentSetupSheet(documentSetupSheet_->documentSetup(), documentSetupSheet_->documentInfo(),
                                         documentSetupSheet_->markerNames());
    });
  }
  // A document without a setup or info object gets a default for the sheet to show. The document
  // itself isn't changed until the sheet is saved.
  pf::Ref<LWTavrenDocumentSetup> setup = document_->documentSetup() ? pf::Ref<LWTavrenDocumentSetup>(document_->documentSetup())
                                                                    : LWTavrenDocumentSetup::defaultDocumentSetup();
  pf::Ref<LWTavrenDocumentInfo> info =
      document_->documentInfo() ? pf::Ref<LWTavrenDocumentInfo>(document_->documentInfo()) : pf::make<LWTavrenDocumentInfo>();
  documentSetupSheet_->setDocumentSetup(*setup, *info, document_->markerNames());
  documentSetupSheet_->setWindowModality(Qt::WindowModal);
  documentSetupSheet_->open();
}

void LWTavrenDocumentWindowController::runStyleReplaceSheet() {
  if (!window_ || !document_->textModel()) return;
  if (!styleReplaceSheet_) {
    styleReplaceSheet_ = new LWStyleReplaceSheet(window_);
    // Runs after OK and after Cancel; both ways must reach the clearing at the end.
    connect(styleReplaceSheet_, &QDialog::finished, this, [this](int result) {
      if (!styleReplaceSheet_) return;
      if (result == QDialog::Accepted) {
        if (window_) window_->documentView()->setFocus(Qt::OtherFocusReason);
        // The combinations are read here, before setCombinations below empties the sheet. With the
        // order reversed there would be nothing left to replace.
        document_->replaceStyles(styleReplaceSheet_->characterCombinations(), styleReplaceSheet_->paragraphCombinations(),
                                 progress_);
      }
      // Between uses the sheet holds nothing.
      styleReplaceSheet_->setCombinations(nullptr, nullptr, nullptr);
    });
  }
  pf::Ref<LWAttributeReplaceItemArray> characters, paragraphs;
  // Collected anew at each opening, since the text and its styles may have changed since the sheet
  // was last used. Both arrays start as null and are filled by this call.
  document_->collectStyleCombinations(characters, paragraphs, progress_);
  styleReplaceSheet_->setCombinations(characters, paragraphs, pf::Ref<LWStyleSet>(document_->textModel()->styleSet()));
  styleReplaceSheet_->setWindowModality(Qt::WindowModal);
  styleReplaceSheet_->open();
}

// Begin and end calls come in pairs and the sheet counts them, so overlapping operations share one
// sheet. It is made at the first blocking operation and kept.
void LWTavrenDocumentWindowController::documentBeginBlocking(LWTavrenDocument&, const pf::String& status) {
  if (!window_) return;
  if (!blockingSheet_) {
    blockingSheet_ = new LWDocumentBlockingSheet(window_);
    // Cancel stops the scans; their ends, which come then, leave the count at zero.
    blockingSheet_->setCancelHandler([this] { document_->bibliography().cancelScans(); });
  }
  blockingSheet_->beginBlocking(toQString(status));
}

void LWTavrenDocumentWindowController::documentEndBlocking(LWTavrenDocument&) {
  // endBlocking() is called before window_ is tested, so the count goes down even when the window
  // is gone. The window comes to the front when the call returns true.
  if (blockingSheet_ && blockingSheet_->endBlocking() && window_) {
    window_->raise();
    window_->activateWindow();
  }
  // Sent at every end, also when no sheet was ever made, so listeners hear of it once per
  // operation and not just after the last one.
  emit citationsMayHaveChanged();
}
