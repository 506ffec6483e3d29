/*
 * Feeds the changes of an attribute form into a working copy of a note style, and picks which note
 * style of a document to edit. Each batch from the form goes through applyChanges into the copy
 * and ends in adjustToCurrentStyle, which reads the copy back, so the form shows what was stored
 * and not what was typed.
 */
#include "ui/styles/LWNoteStyleEditor.h"

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "model/notes/LWNote.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/styles/LWStyleEditors.h"

LWNoteStyleEditor::LWNoteStyleEditor(LWNoteStyle* style, LWStyleSet* styleSet, QWidget* parent)
    : LWStyleEditorWindow(style, LWNoteStyle::styleWithNoteStyle(style, false), styleSet, parent) {
  form = new LWNoteAttributesForm(LWNoteAttributesForm::Mode::style, this);
  form->setStyleSet(styleSet);
  form->changeHandler = [this](const std::vector<LWNoteAttributesForm::Change>& changes) { applyChanges(changes); };
  body()->addWidget(form, 1);
  finishWindow();
}

LWNoteStyleEditor::~LWNoteStyleEditor() = default;

QString LWNoteStyleEditor::titleFormat() const { return localized("Note style: %1"); }

void LWNoteStyleEditor::applyChanges(const std::vector<LWNoteAttributesForm::Change>& changes) {
  // A refused batch still reaches the refresh below, which puts the form back to the copy's
  // values.
  if (!refusedAsLocked()) {
    for (const LWNoteAttributesForm::Change& change : changes)
      editedNoteStyle()->applyOverride(change.second.get(), change.first);
    // Reported once for the whole batch, after its last override is in the copy.
    noteChange();
  }
  adjustToCurrentStyle();
}

void LWNoteStyleEditor::adjustToCurrentStyle() {
  adjustNameAndSaveButton();
  const pf::Ref<LWNoteStyle> style(editedNoteStyle());
  form->showValues([style](const pf::String& key) { return style->attributeForOverrideKey(key); });
}

// ---- The entry point of a document --------------------------------------------------------------------------------

LWNoteStyle* LWNoteStyleToEdit(LWTavrenDocument& document) {
  LWEditableTextModel* model = document.textModel();
  if (!model) return nullptr;
  // A selected note whose stream has no style falls through to the container's first stream.
  if (LWNote* note = document.selectedNote(); note && note->stream() && note->stream()->noteStyle())
    return note->stream()->noteStyle();
  LWNoteStreamContainer* container = model->noteStreamContainer();
  return container && !container->streams().empty() ? container->streams().front()->noteStyle() : nullptr;
}

bool LWEditNoteStyle(LWTavrenDocument& document, LWNoteStyle* style, QWidget* parent) {
  return LWEditDocumentStyle(document, LWStyleKind::note, style, parent);
}
