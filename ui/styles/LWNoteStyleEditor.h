#pragma once
// The note style editor: a modal window over one note style. The person edits a private working copy (its name,
// placement and numbering, splitting and separation, the separator line, the reference symbol, the note symbol and
// the note text's styles); Save hands the copy back, Cancel drops it. A style of a locked set is shown but not
// changed: every change shows the locked-set alert and Save stays disabled.
//
// A document opens it through LWEditDocumentStyle (LWEditNoteStyle is its note form), which gives the document the
// result as one undo step.

#include <QPointer>

#include <vector>

#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWStyleSet.h"
#include "ui/styles/LWNoteAttributesForm.h"
#include "ui/styles/LWStyleEditorWindow.h"

class LWTavrenDocument;

class LWNoteStyleEditor final : public LWStyleEditorWindow {
  Q_OBJECT
 public:
  LWNoteStyleEditor(LWNoteStyle* style, LWStyleSet* styleSet, QWidget* parent = nullptr);
  ~LWNoteStyleEditor() override;

  LWNoteStyle* editedNoteStyle() const { return static_cast<LWNoteStyle*>(editedStyle()); }

  QPointer<LWNoteAttributesForm> form;

  void adjustToCurrentStyle() override;

 protected:
  QString titleFormat() const override;
  void renameWorkingCopy(const pf::String& name) override { editedNoteStyle()->setName(name); }

 private:
  void applyChanges(const std::vector<LWNoteAttributesForm::Change>& changes);
};

// Edits a note style of the document; on Save the document takes the result (one undo step) and the answer is
// true. style null: the note style of the stream at the selection (the first stream outside notes).
bool LWEditNoteStyle(LWTavrenDocument& document, LWNoteStyle* style, QWidget* parent);
// The note style LWEditNoteStyle edits when given none: the selected note's stream's, else the first stream's; null
// when the document has no note stream.
LWNoteStyle* LWNoteStyleToEdit(LWTavrenDocument& document);
