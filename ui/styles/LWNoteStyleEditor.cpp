#include "ui/styles/LWNoteStyleEditor.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "model/notes/LWNote.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/styles/LWLockedStyleAlert.h"

LWNoteStyleEditor::LWNoteStyleEditor(LWNoteStyle* style, LWStyleSet* styleSet, QWidget* parent)
    : QDialog(parent),
      originalStyle_(style),
      editedStyle_(LWNoteStyle::styleWithNoteStyle(style, false)),
      styleSet_(styleSet) {
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  auto* top = new QFormLayout();
  styleNameField = new QLineEdit(this);
  styleNameField->setAccessibleName(localized("Name:"));
  top->addRow(localized("Name:"), styleNameField);
  layout->addLayout(top);
  form = new LWNoteAttributesForm(LWNoteAttributesForm::Mode::style, this);
  form->setStyleSet(styleSet);
  form->changeHandler = [this](const std::vector<LWNoteAttributesForm::Change>& changes) { applyChanges(changes); };
  layout->addWidget(form, 1);
  auto* buttons = new QHBoxLayout();
  buttons->addStretch(1);
  cancelButton = new QPushButton(localized("Cancel"), this);
  saveButton = new QPushButton(localized("Save"), this);
  for (QPushButton* b : {cancelButton.data(), saveButton.data()}) {
    b->setAutoDefault(false);
    b->setAccessibleName(b->text());
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(styleNameField, &QLineEdit::textEdited, this, [this] { renameAction(); });
  connect(styleNameField, &QLineEdit::editingFinished, this, [this] {
    if (styleNameField->text().isEmpty()) adjustToCurrentStyle();
  });
  connect(saveButton, &QPushButton::clicked, this, [this] { saveAction(); });
  connect(cancelButton, &QPushButton::clicked, this, [this] { cancelAction(); });
}

LWNoteStyleEditor::~LWNoteStyleEditor() = default;

bool LWNoteStyleEditor::styleBelongsToLockedSet() const {
  return styleSet_ && styleSet_->isLocked() && styleSet_->containsStyle(originalStyle_.get());
}

void LWNoteStyleEditor::beginSession() {
  inSession_ = true;
  finishedOK_ = false;
  madeChanges_ = false;
  adjustToCurrentStyle();
  show();
  raise();
  activateWindow();
  setFocus();
}

bool LWNoteStyleEditor::runEditingSession() {
  beginSession();
  exec();
  return finishedOK_;
}

void LWNoteStyleEditor::endSession(bool saved) {
  finishedOK_ = saved;
  inSession_ = false;
  if (saved) accept();
  else reject();
}

void LWNoteStyleEditor::applyChanges(const std::vector<LWNoteAttributesForm::Change>& changes) {
  if (styleBelongsToLockedSet()) {
    LWShowLockedStyleAlert();
  } else {
    for (const LWNoteAttributesForm::Change& change : changes)
      editedStyle_->applyOverride(change.second.get(), change.first);
    madeChanges_ = true;
  }
  adjustToCurrentStyle();
}

void LWNoteStyleEditor::renameAction() {
  const pf::String name = fromQString(styleNameField->text());
  if (!name.isEmpty() && name != editedStyle_->styleName()) {
    if (styleBelongsToLockedSet()) {
      LWShowLockedStyleAlert();
    } else {
      editedStyle_->setName(name);
      madeChanges_ = true;
    }
  }
  // An emptied field keeps the style's name; the field shows it again when the person leaves it.
  if (!name.isEmpty()) adjustToCurrentStyle();
}

void LWNoteStyleEditor::saveAction() {
  if (!saveButton->isEnabled()) return;
  renameAction();
  endSession(true);
}

void LWNoteStyleEditor::cancelAction() { endSession(false); }

void LWNoteStyleEditor::closeEvent(QCloseEvent* event) {
  if (inSession_) endSession(false);
  QDialog::closeEvent(event);
}

void LWNoteStyleEditor::keyPressEvent(QKeyEvent* event) {
  // Return leaves the field being typed in and presses no button; Escape cancels.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    setFocus();
    return;
  }
  if (event->key() == Qt::Key_Escape) {
    cancelAction();
    return;
  }
  QDialog::keyPressEvent(event);
}

void LWNoteStyleEditor::adjustToCurrentStyle() {
  const QString name = toQString(editedStyle_->styleName());
  setWindowTitle(localized("Note style: %1").arg(name));
  if (styleNameField->text() != name && !styleNameField->text().isEmpty()) styleNameField->setText(name);
  if (styleNameField->text().isEmpty() && !styleNameField->hasFocus()) styleNameField->setText(name);
  saveButton->setEnabled(madeChanges_);
  const pf::Ref<LWNoteStyle> style = editedStyle_;
  form->showValues([style](const pf::String& key) { return style->attributeForOverrideKey(key); });
}

// ---- The entry point of a document --------------------------------------------------------------------------------

LWNoteStyle* LWNoteStyleToEdit(LWTavrenDocument& document) {
  LWEditableTextModel* model = document.textModel();
  if (!model) return nullptr;
  if (LWNote* note = document.selectedNote(); note && note->stream() && note->stream()->noteStyle())
    return note->stream()->noteStyle();
  LWNoteStreamContainer* container = model->noteStreamContainer();
  return container && !container->streams().empty() ? container->streams().front()->noteStyle() : nullptr;
}

bool LWEditNoteStyle(LWTavrenDocument& document, LWNoteStyle* style, QWidget* parent) {
  LWEditableTextModel* model = document.textModel();
  if (!model) return false;
  if (!style) style = LWNoteStyleToEdit(document);
  if (!style) return false;
  LWNoteStyleEditor editor(style, model->styleSet(), parent);
  if (!editor.runEditingSession()) return false;
  document.applyEditedStyle(style, editor.editedStyle());
  return true;
}
