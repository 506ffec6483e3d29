#pragma once
// The note style editor: a modal window over one note style. The person edits a private working copy (its name,
// placement and numbering, splitting and separation, the separator line, the reference symbol, the note symbol and
// the note text's styles); Save hands the copy back, Cancel drops it. A style of a locked set is shown but not
// changed: every change shows the locked-set alert and Save stays disabled.
//
// The one entry point for a document is LWEditNoteStyle: it runs the editor over a note style of the document and
// gives the document the result as one undo step.

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include <vector>

#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWStyleSet.h"
#include "ui/styles/LWNoteAttributesForm.h"

class LWTavrenDocument;

class LWNoteStyleEditor final : public QDialog {
  Q_OBJECT
 public:
  LWNoteStyleEditor(LWNoteStyle* style, LWStyleSet* styleSet, QWidget* parent = nullptr);
  ~LWNoteStyleEditor() override;

  // Runs the modal session; true when it ended with Save.
  bool runEditingSession();
  // Starts the session without waiting (tests and scenarios drive the window, then press a button).
  void beginSession();
  bool finishedOK() const { return finishedOK_; }
  bool madeChanges() const { return madeChanges_; }
  LWNoteStyle* originalStyle() const { return originalStyle_.get(); }
  LWNoteStyle* editedStyle() const { return editedStyle_.get(); }
  bool styleBelongsToLockedSet() const;

  QPointer<QLineEdit> styleNameField;
  QPointer<QPushButton> saveButton, cancelButton;
  QPointer<LWNoteAttributesForm> form;

  void renameAction();
  void saveAction();
  void cancelAction();
  void adjustToCurrentStyle();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void applyChanges(const std::vector<LWNoteAttributesForm::Change>& changes);
  void endSession(bool saved);

  pf::Ref<LWNoteStyle> originalStyle_;
  pf::Ref<LWNoteStyle> editedStyle_;
  pf::Ref<LWStyleSet> styleSet_;
  bool madeChanges_ = false;
  bool finishedOK_ = false;
  bool inSession_ = false;
};

// Edits a note style of the document; on Save the document takes the result (one undo step) and the answer is
// true. style null: the note style of the stream at the selection (the first stream outside notes).
bool LWEditNoteStyle(LWTavrenDocument& document, LWNoteStyle* style, QWidget* parent);
// The note style LWEditNoteStyle edits when given none: the selected note's stream's, else the first stream's; null
// when the document has no note stream.
LWNoteStyle* LWNoteStyleToEdit(LWTavrenDocument& document);
