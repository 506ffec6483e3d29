/*
 * Runs a modal session over a working copy of a style and leaves the stored style alone. A derived
 * editor fills body(), calls finishWindow once and implements adjustToCurrentStyle, which the
 * session, a rename and a change of measure unit call to show the copy. beginSession blocks the
 * other palettes and lends the shared ones; Save, Cancel, Escape and closing the window meet in
 * endSession, which undoes this once. The result is read from finishedOK_ and editedStyle().
 */
#include "ui/styles/LWStyleEditorWindow.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>

#include "editing/LWFrontClientSlot.h"
#include "editors/text/LWParagraphAttributesUI.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/styles/LWLockedStyleAlert.h"

LWStyleEditorWindow::LWStyleEditorWindow(LWStyle* style, pf::Ref<LWStyle> working, LWStyleSet* styleSet,
                                         QWidget* parent)
    : QDialog(parent), originalStyle_(style), editedStyle_(std::move(working)), styleSet_(styleSet) {
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout();
  styleNameField = new QLineEdit(this);
  styleNameField->setAccessibleName(localized("Name:"));
  top->addRow(localized("Name:"), styleNameField);
  layout->addLayout(top);
  body_ = new QVBoxLayout();
  layout->addLayout(body_, 1);
  // textEdited comes from typing and not from setText, so showing the name in
  // adjustNameAndSaveButton does not start another rename.
  connect(styleNameField, &QLineEdit::textEdited, this, [this] { renameAction(); });
  connect(styleNameField, &QLineEdit::editingFinished, this, [this] {
    if (styleNameField->text().isEmpty()) adjustToCurrentStyle();
  });
  measureObserver_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String("lwmeasureUnitsChanged"), nullptr, [this](const pf::Notification&) {
        if (QWidget* focus = focusWidget()) focus->clearFocus();
        adjustToCurrentStyle();
      });
}

LWStyleEditorWindow::~LWStyleEditorWindow() {
  // The observer's function holds a pointer to this window, so it must be gone before the window
  // is.
  pf::NotificationCenter::defaultCenter().removeObserverToken(measureObserver_);
}

void LWStyleEditorWindow::finishWindow() {
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  cancelButton = new QPushButton(localized("Cancel"), this);
  saveButton = new QPushButton(localized("Save"), this);
  cancelButton->setAccessibleName(localized("Cancel"));
  saveButton->setAccessibleName(localized("Save"));
  // Push buttons in a QDialog are auto-default unless told otherwise, and Return would then press
  // one of them.
  cancelButton->setAutoDefault(false);
  saveButton->setAutoDefault(false);
  buttons->addWidget(cancelButton);
  buttons->addWidget(saveButton);
  static_cast<QVBoxLayout*>(layout())->addLayout(buttons);
  connect(saveButton, &QPushButton::clicked, this, [this] { saveAction(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancelAction(); });
}

void LWStyleEditorWindow::beginSession(bool creating) {
  inSession_ = true;
  finishedOK_ = false;
  // The block must exist before registerWithPalettes, because lendParagraphPalette admits its
  // client to the block.
  block_ = std::make_unique<LWManagersAndPalettesBlock>(LWWholeObject(this));
  registerWithPalettes();
  saveButton->setText(localized(creating ? "Create" : "Save"));
  saveButton->setAccessibleName(saveButton->text());
  // Set before the refresh, which derives Save's state from it: a style being created can be saved
  // unchanged.
  madeChanges_ = creating;
  adjustToCurrentStyle();
  show();
  raise();
  activateWindow();
  if (creating) styleNameField->setFocus();
  else setFocus();
}

bool LWStyleEditorWindow::runEditingSession(bool creating) {
  beginSession(creating);
  exec();
  return finishedOK_;
}

void LWStyleEditorWindow::endSession(bool saved) {
  // Closing can come after Save or Cancel has ended the session; the second call must not turn a
  // saved result into a cancelled one.
  if (!inSession_) return;
  if (saved) storeDefaults();
  finishedOK_ = saved;
  inSession_ = false;
  resignFromPalettes();
  block_.reset();
  if (saved) accept();
  else reject();
}

void LWStyleEditorWindow::saveAction() {
  if (!saveButton->isEnabled()) return;
  // A value being typed is taken first.
  if (QWidget* focus = focusWidget()) focus->clearFocus();
  // A name field left empty has shown the kept name again on losing the focus, so this finds
  // nothing to change.
  renameAction();
  endSession(true);
}

void LWStyleEditorWindow::cancelAction() { endSession(false); }

void LWStyleEditorWindow::closeEvent(QCloseEvent* event) {
  endSession(false);
  QDialog::closeEvent(event);
}

void LWStyleEditorWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Moving the focus to the window ends the typing in a field. The event stops here and does not
    // reach QDialog's handling of Return.
    setFocus();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    cancelAction();
    return;
  }
  QDialog::keyPressEvent(event);
}

bool LWStyleEditorWindow::styleBelongsToLockedSet() const {
  return styleSet_ && styleSet_->isLocked() && styleSet_->containsStyle(originalStyle_.get());
}

bool LWStyleEditorWindow::refusedAsLocked() {
  if (!styleBelongsToLockedSet()) return false;
  LWShowLockedStyleAlert();
  return true;
}

void LWStyleEditorWindow::renameAction() {
  if (adjusting_) return;
  const pf::String name = fromQString(styleNameField->text());
  // The lock is asked last, so its alert appears for a real change of name and not for an empty or
  // equal one.
  if (!name.isEmpty() && name != editedStyle_->styleName() && !refusedAsLocked()) {
    renameWorkingCopy(name);
    madeChanges_ = true;
  }
  // An emptied field keeps the style's name; the field shows it again when the person leaves it.
  if (!name.isEmpty()) adjustToCurrentStyle();
}

void LWStyleEditorWindow::adjustNameAndSaveButton() {
  const QString name = toQString(editedStyle_->styleName());
  setWindowTitle(titleFormat().arg(name));
  if (styleNameField->text() != name) {
    // setText moves the cursor to the end; restoring it lets a person go on typing in the middle
    // of a name.
    const int cursor = styleNameField->cursorPosition();
    styleNameField->setText(name);
    styleNameField->setCursorPosition(cursor);
  }
  saveButton->setEnabled(madeChanges_ && !styleBelongsToLockedSet());
}

void LWStyleEditorWindow::lendParagraphPalette(LWParagraphAttributesUIClient* client) {
  if (block_) block_->admit(LWWholeObject(client));
  if (LWParagraphAttributesUI* palette = LWCurrentParagraphAttributesUI()) palette->registerFrontClient(client);
}

void LWStyleEditorWindow::returnParagraphPalette(LWParagraphAttributesUIClient* client) {
  if (LWParagraphAttributesUI* palette = LWCurrentParagraphAttributesUI()) LWResignAndHandBack(*palette, client);
}
