// The window side of the document's autotitles: the outline view in the outline pane (and its selection in the
// undo steps), the setup sheet on the window, the edit panel for a new autotitle whose flow asks for a title, and
// the deleted-flows question.
#include <QVBoxLayout>

#include "foundation/packages/LWObjectMap.h"
#include "platform/foundation/Beep.h"
#include "model/autotitles/LWAutotitle.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

// Sets up the outline for the life of the window; makeWindowForDocument calls it once, after the
// window's other views are in place. addWidget makes the view a child of the pane, so Qt deletes
// it with the pane.
void LWTavrenDocumentWindowController::makeOutlineView() {
  if (!window_) return;
  QWidget* pane = window_->splitView()->outlineScrollView();
  auto* layout = new QVBoxLayout(pane);
  layout->setContentsMargins(0, 0, 0, 0);
  outlineView_ = new LWOutlineView(document_, pane);
  layout->addWidget(outlineView_);
  outlineView_->setBottomBarButtons(window_->outlineLevelLeftButton(), window_->outlineLevelRightButton(),
                                    window_->outlineDisplayModeButton());
  // A QPointer turns null when the controller is deleted, so a callback that the outline view
  // still holds then does nothing.
  const QPointer<LWTavrenDocumentWindowController> self(this);
  outlineView_->setBookmarkEditor([self] {
    if (self) self->performReferenceAction("editSelectedBookmark:");
  });
  outlineView_->setTextFocus([self] {
    if (self && self->window_) self->window_->documentView()->setFocus(Qt::TabFocusReason);
  });
}

// The signal goes out even without an outline view, since other listeners show numbers too.
void LWTavrenDocumentWindowController::documentAdjustNumberingManager(LWTavrenDocument&, bool full) {
  // Numbers shown in the rows change with the setup even where the map's entries stay.
  if (outlineView_) outlineView_->refresh(full);
  emit numberingChanged();
}

void LWTavrenDocumentWindowController::documentSnapshotEditingState(LWTavrenDocument&, pf::UndoManager* undoManager) {
  if (outlineView_) outlineView_->takeSnapshot(undoManager);
}

bool LWTavrenDocumentWindowController::isAutotitleCommand(const QString& action) {
  return action == "editAutotitleFlows:" || action == "insertAutomaticNumber:";
}

bool LWTavrenDocumentWindowController::performAutotitleCommand(const QString& action, pf::Object* representedObject) {
  if (action == "editAutotitleFlows:") {
    runAutotitleSetupSheet();
    return true;
  }
  // The menu item carries the flow's flat index as text. Another kind of object, or none, gives
  // null here and ends in a beep. The command still counts as handled, so performAction does not
  // pass it on to the document.
  auto* index = dynamic_cast<pf::StringObject*>(representedObject);
  if (!index || !insertAutomaticNumber(index->value().intValue())) pf::beep();
  return true;
}

// Returns false when no flow has the index or the document inserts nothing; both callers answer
// that with a beep.
bool LWTavrenDocumentWindowController::insertAutomaticNumber(int32_t flatIndex) {
  LWAutotitleFlow* flow = document_->autotitleFlowAtFlatIndex(flatIndex);
  if (!flow) return false;
  QPointer<LWDocumentWindow> window = window_;
  // Read before the insertion starts, so that the edit panel gets the attributes of the place
  // where the number was asked for. Without a current editor it is null.
  const pf::Ref<pf::Dictionary> surrounding =
      document_->currentEventResponderEditor() ? document_->currentEventResponderEditor()->selectionAttributes()
                                               : nullptr;
  const bool inserted = document_->insertAutomaticNumberForFlow(
      flow, [this, window, surrounding](const LWAutotitle& autotitle, const LWAutotitleFlow& f) {
        return LWAutotitleEditPanel::editAutotitle(autotitle, f, surrounding.get(), document_->xrefMap(),
                                                   window ? window->windowForSheet() : nullptr);
      });
  // Tested again, because the edit panel may have run in between and the window may have closed
  // meanwhile.
  if (inserted && window_) window_->documentView()->setFocus(Qt::OtherFocusReason);
  return inserted;
}

void LWTavrenDocumentWindowController::runAutotitleSetupSheet() {
  if (!window_ || !document_->editingEnabled() || !document_->autotitleSetup()) return;
  // The sheet deletes itself on closing, so autotitleSheet_ has to turn null with it; otherwise
  // this test would raise a sheet that is gone.
  if (autotitleSheet_) {
    autotitleSheet_->raise();
    return;
  }
  // Header and footer editing ends first: the sheet's setup is applied to the whole text.
  if (LWMultipartEditor* editor = document_->multipartEditor()) editor->flushHooterEditing();
  autotitleSheet_ = new LWAutotitleSetupSheet(*document_, window_->windowForSheet());
  autotitleSheet_->setAttribute(Qt::WA_DeleteOnClose);
  autotitleSheet_->setWindowModality(Qt::WindowModal);
  connect(autotitleSheet_, &QDialog::finished, this, [this](int result) {
    if (result != QDialog::Accepted || !autotitleSheet_) return;
    // Editing can be turned off while the sheet is open. The sheet's changes are then dropped.
    if (!document_->editingEnabled()) {
      pf::beep();
      return;
    }
    // References of their own keep the setup and the map alive while they are applied, whatever
    // becomes of the sheet. The cast is there for the reference counting; the map is passed on as
    // const.
    pf::Ref<LWAutotitleSetup> setup(autotitleSheet_->workingSetup());
    pf::Ref<LWObjectMap> map(const_cast<LWObjectMap*>(autotitleSheet_->flowMap()));
    applyAutotitleSetup(setup, map.get());
  });
  autotitleSheet_->open();
}

// The question is handed over as a callback, so the document decides whether it has to be asked.
// With the window gone, the question gets no parent.
bool LWTavrenDocumentWindowController::applyAutotitleSetup(pf::Ref<LWAutotitleSetup> setup, const LWObjectMap* map) {
  QPointer<LWDocumentWindow> window = window_;
  return document_->applyAutotitleSetup(std::move(setup), map, [window] {
    return LWAskAboutDeletedFlows(window ? window->windowForSheet() : nullptr);
  });
}

bool LWTavrenDocumentWindowController::applyAutotitleSetupWithName(const pf::String& name) {
  QPointer<LWDocumentWindow> window = window_;
  return document_->applySetupWithName(name, [window] {
    return LWAskAboutDeletedFlows(window ? window->windowForSheet() : nullptr);
  });
}
