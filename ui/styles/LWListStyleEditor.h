#pragma once
// The list style editor: a modal window over one list style of nine levels. The nine levels show as samples; the
// person picks one and sets its margin, indent and symbol positions, numbering type, symbol format and the
// symbol's character style and variation, copies the selected level's layout to all others, and flips the samples
// between left to right and right to left (remembered in "LWListStylePreviewDirection" on Save). Every change goes
// to a private working copy; Save hands it back, Cancel drops it. A style of a locked set shows the locked-set alert
// at every change and is not changed.
//
// The one entry point for a document is LWEditListStyle: it runs the editor over a list style of the document and
// gives the document the result as one undo step.

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>

#include "model/styles/LWListStyle.h"
#include "model/styles/LWStyleSet.h"
#include "ui/styles/LWListAttributesEditorView.h"

class LWCharacterStylePopup;
class LWCharacterStyleVariationPopup;
class LWListSymbolFormatTypePopup;
class LWNumberField;
class LWNumericNotationTypePopup;
class LWTavrenDocument;

class LWListStyleEditor final : public QDialog, public LWListAttributesEditorViewOwner {
  Q_OBJECT
 public:
  LWListStyleEditor(LWListStyle* style, LWStyleSet* styleSet, QWidget* parent = nullptr);
  ~LWListStyleEditor() override;

  // Runs the modal session; true when it ended with Save. Creating: the button reads "Create" and is enabled.
  bool runEditingSession(bool creating);
  void beginSession(bool creating);
  bool finishedOK() const { return finishedOK_; }
  bool madeChanges() const { return madeChanges_; }
  bool isRTL() const { return isRTL_; }
  LWListStyle* originalStyle() const { return originalStyle_.get(); }
  LWListStyle* editedStyle() const { return editedStyle_.get(); }
  bool styleBelongsToLockedSet() const;
  // The level being edited, 1 to 9.
  int32_t selectedListLevel() const;

  // ---- Controls ----
  QPointer<QLineEdit> styleNameField;
  QPointer<QPushButton> saveButton, cancelButton, directionButton, replicateToAll;
  QPointer<LWListAttributesEditorView> attributesEditor;
  QPointer<QLabel> levelLabel;
  QPointer<LWNumberField> marginPosition, indentPosition, symbolPosition;
  QPointer<LWNumericNotationTypePopup> symbolType;
  QPointer<LWListSymbolFormatTypePopup> symbolFormat;
  QPointer<LWCharacterStylePopup> symbolCharacterStyle;
  QPointer<LWCharacterStyleVariationPopup> symbolCharacterVariation;

  // ---- Actions ----
  // One attribute of the selected level (an LWListLevelAttributes bit) from its control.
  void setLevelAttribute(uint32_t attribute);
  void replicateToAllAction();
  void directionAction();
  void renameAction();
  void saveAction();
  void cancelAction();
  void adjustToCurrentStyle();
  void adjustToCurrentLevel();

  // ---- LWListAttributesEditorViewOwner ----
  LWListStyle* listStyle() override { return editedStyle_.get(); }
  LWParagraphDirection* paragraphDirection() override;
  void selectedLevelChanged() override { adjustToCurrentLevel(); }
  LWStyleSet* styleSet() override { return styleSet_.get(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void endSession(bool saved);

  pf::Ref<LWListStyle> originalStyle_;
  pf::Ref<LWListStyle> editedStyle_;
  pf::Ref<LWStyleSet> styleSet_;
  bool madeChanges_ = false;
  bool finishedOK_ = false;
  bool inSession_ = false;
  bool isRTL_ = false;
  bool adjusting_ = false;
};

// Edits a list style of the document; on Save the document takes the result (one undo step) and the answer is
// true. style null: the list style of the paragraph at the selection, else the set's first list style.
bool LWEditListStyle(LWTavrenDocument& document, LWListStyle* style, QWidget* parent);
