// The window side of the document's commands: the context menu made from the document's rows, the Insert menu's
// table sheet and image dialog, and the commands the document answers by name.
#include <QFileDialog>
#include <QImageReader>
#include <QMenu>
#include <QMessageBox>

#include "editing/LWEditGlobalDelegate.h"
#include "platform/ui/LWQtStrings.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWInlineImage.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/values/LWWrapAroundType.h"
#include "ui/attributes/LWMenuUtilities.h"
#include "views/LWInlineImageEditor.h"
#include "views/LWInsertDateSheet.h"
#include "views/LWInsertTableSheet.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWWindowFieldSheets.h"
#include "views/LWTextDocumentView.h"

namespace {

// The window's own commands (they run a dialog) and the names the menus give the document's commands.
bool isTableCommand(const QString& action) { return action == "insertTable:" || action == "tavrenInsertTable:"; }
bool isImageCommand(const QString& action) { return action == "insertImage:" || action == "tavrenInsertImage:"; }
bool isDateCommand(const QString& action) { return action == "insertDate:" || action == "tavrenInsertDate:"; }

// One runner for all windows, made at the first call. It is returned by reference so that
// setImageEditorRunner can assign to it; an empty runner means the image dialog is used.
LWTavrenDocumentWindowController::ImageEditorRunner& imageEditorRunner() {
  static LWTavrenDocumentWindowController::ImageEditorRunner runner;
  return runner;
}

}  // namespace

// The runner takes the dialog's place for inline and floating images alike, and setting an empty
// one brings the dialog back.
void LWTavrenDocumentWindowController::setImageEditorRunner(ImageEditorRunner runner) {
  imageEditorRunner() = std::move(runner);
}

// True means the request was taken, even if the user cancelled; false means there is no image at
// the offset or editing is off.
bool LWTavrenDocumentWindowController::editInlineImageAtOffset(uint32_t offset) {
  LWInlineImage* shown = document_->inlineImageAtOffset(offset);
  if (!shown || !document_->editingEnabled()) return false;
  // Held by a reference of its own, since the document may drop or replace the image while the
  // editor runs.
  const pf::Ref<LWInlineImage> image(shown);
  // Where the image is shown now (beside the text for one the text wraps around), should it be made floating there.
  uint32_t pageIndex = 0;
  // Empty without a window or when the view gives no frame for the image. The dialog is told which
  // it is; a runner is not, so the result is tested together with the frame below.
  const std::optional<pf::Rect> frame =
      window_ ? window_->documentView()->inlineImageFrameOnPage(offset, image->boundsWithBleed(), &pageIndex)
              : std::nullopt;
  bool floating = false;
  pf::Ref<LWInlineImage> edited =
      imageEditorRunner() ? imageEditorRunner()(*image, &floating)
                          : LWInlineImageEditor::editImage(*image, &floating, document_->xrefMap(), bool(frame), window_);
  if (!edited) return true;
  // Making the image floating needs a page and an origin, and both come from the frame. Without
  // one the edited image replaces the old one in the text, even if floating came back true.
  if (floating && frame)
    document_->convertInlineImageToFloating(offset, edited, pageIndex, frame->origin);
  else
    document_->replaceInlineImageAtOffset(offset, edited);
  return true;
}

// The counterpart of editInlineImageAtOffset, with the same meaning of the result: true after a
// cancel, false without an element, an image or editing.
bool LWTavrenDocumentWindowController::editFloatingElement(const LWDocumentPart& part) {
  LWFloatingElement* element = document_->floatingElementOfPart(part);
  if (!element || !element->image() || !document_->editingEnabled()) return false;
  const pf::Ref<LWInlineImage> image(element->image());
  // The part may be the editor's own, which the dialog's modal loop can replace.
  const pf::Ref<LWDocumentPart> held =
      LWDocumentPart::documentPartWithFloatingElement(part.pageRangeStart(), part.floatingElementID());
  // Starts as true because the image is floating now. If it comes back false, the element is
  // turned into an inline image.
  bool floating = true;
  pf::Ref<LWInlineImage> edited =
      imageEditorRunner() ? imageEditorRunner()(*image, &floating)
                          : LWInlineImageEditor::editImage(*image, &floating, document_->xrefMap(), true, window_);
  if (!edited) return true;
  if (floating)
    document_->replaceFloatingElementImage(*held, edited);
  else
    document_->convertFloatingElementToInline(*held, edited);
  return true;
}

// Gives null when the hit belongs to no part or the document has no rows for it. The menu belongs
// to parent; with a null parent the caller has to delete it.
QMenu* LWTavrenDocumentWindowController::menuForTextLocation(const LWRenderDocumentPart& hit,
                                                             const LWTextLocationEdge& edge, QWidget* parent) {
  // documentPartOfFrameHit knows notes, headers and footers and gives null for the main column,
  // which is therefore handled here.
  const pf::Ref<LWDocumentPart> part =
      hit.kind == LWRenderDocumentPart::MainColumn ? LWDocumentPart::mainColumnPart() : documentPartOfFrameHit(hit);
  pf::Ref<pf::Array> rows = part ? document_->contextMenuItemsAtLocation(*part, edge) : nullptr;
  // The editing may have moved to the clicked part: the selection is drawn where it now is.
  documentSelectionChanged(*document_, false);
  if (!rows) return nullptr;
  auto* menu = new QMenu(parent);
  menu->setObjectName("LWContextMenu");
  // The first callback decides whether an item is enabled, the second runs it; both go through the
  // same routing as the menu bar's commands. They hold this controller unguarded, so the menu must
  // not outlive it.
  LWAddItemsForContextualActions(
      *menu, *rows, [this](const char* selector) { return respondsToAction(QString::fromUtf8(selector)); },
      [this](const char* selector, pf::Ref<pf::Object> represented) {
        performAction(QString::fromUtf8(selector), std::move(represented));
      });
  addPaletteSubmenus(*menu);
  return menu;
}

// The submenus the palettes and style managers fill: the markers, the character and the paragraph styles (each
// for the text that has the focus, as the Styles menu shows them).
void LWTavrenDocumentWindowController::addPaletteSubmenus(QMenu& menu) {
  if (markings_) markings_->addMarkerSubmenu(menu);
  LWEditGlobalDelegate* delegate = LWEditGlobalDelegateManager::delegateIfSet();
  // Without a delegate the menu keeps the marker submenu, if there is one, and gets no style
  // submenus.
  if (!delegate) return;
  const std::pair<LWEditGlobalDelegate::UI, const char*> styles[] = {
      {LWEditGlobalDelegate::UI::characterStyle, "Character Style"},
      {LWEditGlobalDelegate::UI::paragraphStyles, "Paragraph Style"}};
  for (const auto& [which, title] : styles) {
    // An attributes UI that is missing or cannot build menus is passed over, and the other style's
    // submenu is still made.
    auto* builder = dynamic_cast<LWContextualMenuBuilder*>(delegate->attributesUI(which));
    if (!builder) continue;
    QMenu* submenu = menu.addMenu(localized(title));
    submenu->setObjectName(which == LWEditGlobalDelegate::UI::characterStyle ? "characterStyleMenu"
                                                                              : "paragraphStyleMenu");
    // The submenu is filled here, before its contents decide whether it is enabled.
    builder->buildMenuForFrontClient(submenu);
    // A menu without a style to offer (no text has the focus) is shown disabled.
    submenu->setEnabled(!submenu->isEmpty());
  }
}

// Tells whether the name is known here at all; whether the command can run now is the question of
// respondsToOwnAction. A new group of commands has to be added to both and to performAction.
bool LWTavrenDocumentWindowController::answersOwnAction(const QString& action) const {
  const QByteArray name = action.toUtf8();
  return isTableCommand(action) || isImageCommand(action) || isDateCommand(action) || isReviewAction(action) ||
         isReferenceAction(action) ||
         isAutotitleCommand(action) ||
         isFeatureAction(action) ||
         document_->respondsToDocumentCommand(name.constData()) || document_->respondsToTextCommand(name.constData());
}

// Tells whether the command can run now. The groups with a test of their own come first, and the
// rest go to the document. Of the autotitle commands just the setup sheet is decided here;
// "insertAutomaticNumber:" falls through to the document's validation.
bool LWTavrenDocumentWindowController::respondsToOwnAction(const QString& action) {
  if (isReviewAction(action)) return reviewActionEnabled(action);
  if (isReferenceAction(action)) return referenceActionEnabled(action);
  if (isFeatureAction(action)) return featureActionEnabled(action);
  if (isTableCommand(action)) return document_->canInsertTable();
  if (isImageCommand(action)) return document_->canInsertImage();
  if (isDateCommand(action)) return document_->canInsertDate();
  // The same conditions that runAutotitleSetupSheet tests, apart from the window.
  if (action == "editAutotitleFlows:") return document_->editingEnabled() && document_->autotitleSetup();
  return document_->validateDocumentCommand(action.toUtf8().constData());
}

// Routes a command by name: the window's commands first, then the groups that run a sheet, dialog
// or palette, then the document and last the current text. The first taker ends the search. True
// means that the command was taken, not that it changed something: a disabled bibliography command
// beeps and still gives true.
bool LWTavrenDocumentWindowController::performAction(const QString& action, pf::Ref<pf::Object> representedObject) {
  if (performWindowCommand(action)) return true;
  if (isTableCommand(action)) {
    runInsertTableSheet();
    return true;
  }
  if (isImageCommand(action)) {
    runInsertImagePanel();
    return true;
  }
  if (isDateCommand(action)) {
    runInsertDateSheet();
    return true;
  }
  if (isReviewAction(action)) {
    performReviewAction(action);
    return true;
  }
  if (isAutotitleCommand(action)) return performAutotitleCommand(action, representedObject.get());
  if (isFeatureAction(action)) {
    performFeatureAction(action);
    return true;
  }
  if (isReferenceAction(action)) {
    performReferenceAction(action);
    return true;
  }
  const QByteArray name = action.toUtf8();
  // Document commands go before text commands, so a name known to both is first offered to the
  // document.
  if (document_->performDocumentCommand(name.constData(), representedObject.get())) return true;
  // The current editor's own actions (the clipboard's) and the typing commands go through the document's names,
  // with the text an item represents (a break's character).
  auto* text = pf::cast<pf::StringObject>(representedObject.get());
  // An item that represents no string passes an empty one.
  return document_->performTextCommand(name.constData(), text ? text->value() : pf::String());
}

// The sheet is made once and shown again later. Its connection is made in the same block, so one
// acceptance inserts one table.
void LWTavrenDocumentWindowController::runInsertTableSheet() {
  if (!document_->canInsertTable() || !window_) return;
  if (!insertTableSheet_) {
    insertTableSheet_ = new LWInsertTableSheet(window_);
    connect(insertTableSheet_, &QDialog::finished, this, [this](int result) {
      // The selection may have moved meanwhile; a place where no table may stand now takes none.
      if (result != QDialog::Accepted || !insertTableSheet_ || !document_->canInsertTable()) return;
      document_->insertTable(insertTableSheet_->rowCount(), insertTableSheet_->columnCount(),
                             insertTableSheet_->isRTL());
      if (window_) window_->documentView()->setFocus(Qt::OtherFocusReason);
    });
  }
  insertTableSheet_->awakeFromNib();
  // The window to stand over can differ between showings, so the parent is set each time. The
  // flags are passed along because setParent without them would turn the dialog into a plain child
  // widget inside that window.
  insertTableSheet_->setParent(window_->windowForSheet(), insertTableSheet_->windowFlags());
  insertTableSheet_->setWindowModality(Qt::WindowModal);
  insertTableSheet_->open();
}

void LWTavrenDocumentWindowController::runInsertDateSheet() {
  if (!document_->canInsertDate() || !window_) return;
  if (!insertDateSheet_) {
    insertDateSheet_ = new LWInsertDateSheet(window_);
    connect(insertDateSheet_, &QDialog::finished, this, [this](int result) {
      // A negative date type means that nothing usable was chosen: type 0 inserts a date, type -1
      // does not.
      if (result != QDialog::Accepted || !insertDateSheet_ || insertDateSheet_->getDateType() < 0) return;
      document_->insertDate(insertDateSheet_->getDateType(), insertDateSheet_->getDateFormat());
      if (window_) window_->documentView()->setFocus(Qt::OtherFocusReason);
    });
  }
  insertDateSheet_->prepareForShow();
  // Keeps the window flags for the same reason as the table sheet does.
  insertDateSheet_->setParent(window_->windowForSheet(), insertDateSheet_->windowFlags());
  insertDateSheet_->setWindowModality(Qt::WindowModal);
  insertDateSheet_->open();
}

// Unlike the table and date sheets, the file dialog is made anew each time and deletes itself on
// closing.
void LWTavrenDocumentWindowController::runInsertImagePanel() {
  if (!document_->canInsertImage() || !window_) return;
  QFileDialog* dialog = LWMakeInsertImagePanel(window_->windowForSheet());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // fileSelected comes on acceptance, so a cancelled dialog inserts nothing.
  connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) { insertImageFile(path, true); });
  dialog->setWindowModality(Qt::WindowModal);
  dialog->open();
}

// Returns whether the image was inserted. On a refusal the alert appears if the document gave a
// message and there is a window; it is opened without waiting, so false is returned while it is
// still on the screen.
bool LWTavrenDocumentWindowController::insertImageFile(const QString& path, bool select) {
  pf::String message;
  if (document_->insertImageAtPath(path.toStdString(), select, &message)) return true;
  if (!message.isEmpty() && window_) {
    auto* box = new QMessageBox(QMessageBox::Warning, localized("Tavren"), toQString(message), QMessageBox::Ok,
                                window_->windowForSheet());
    box->setObjectName("LWImageRefusedAlert");
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::WindowModal);
    box->open();
  }
  return false;
}
