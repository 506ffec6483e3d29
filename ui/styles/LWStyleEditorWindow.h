#pragma once
// What the character, paragraph and section style editors share: a modal window over a private working copy of
// one style, with the style's name, Save (or "Create") and Cancel.
//
// The stored style is untouched while the session runs; Save hands the working copy back (the caller applies it:
// a document as one undo step, the style sets window to its own working set) and Cancel drops it. Save is enabled
// once something changed (from the start when creating) and never for a style of a locked set, whose every change
// shows the alert "Locked style set" and changes nothing. An emptied name field keeps the name; Return in the
// name field ends the typing and presses no button; Escape cancels. A change of the person's measure unit ends the
// typing and shows every length again in the new unit.

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

#include <memory>

#include "editing/LWManagersAndPalettesBlock.h"
#include "model/styles/LWStyle.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/NotificationCenter.h"
#include "ui/styles/LWLockedStyleAlert.h"

class LWParagraphAttributesUIClient;

class LWStyleEditorWindow : public QDialog {
  Q_OBJECT
 public:
  ~LWStyleEditorWindow() override;

  // Runs the modal session; true when it ended with Save.
  bool runEditingSession(bool creating);
  // Starts the session without waiting (tests and scenarios drive the window, then press a button).
  void beginSession(bool creating);
  bool finishedOK() const { return finishedOK_; }
  bool madeChanges() const { return madeChanges_; }
  bool inSession() const { return inSession_; }
  LWStyle* originalStyle() const { return originalStyle_.get(); }
  LWStyle* editedStyle() const { return editedStyle_.get(); }
  LWStyleSet* styleSet() const { return styleSet_.get(); }
  bool styleBelongsToLockedSet() const;

  QPointer<QLineEdit> styleNameField;
  QPointer<QPushButton> saveButton, cancelButton;

  void renameAction();
  void saveAction();
  void cancelAction();
  // Shows the working copy in every control.
  virtual void adjustToCurrentStyle() = 0;

 protected:
  // working: the copy the session edits (same identifier as style).
  LWStyleEditorWindow(LWStyle* style, pf::Ref<LWStyle> working, LWStyleSet* styleSet, QWidget* parent);

  // The layout below the name field that the editor fills; finishWindow adds the buttons under it.
  QVBoxLayout* body() const { return body_; }
  void finishWindow();

  // The title, a format with %1 for the name ("Paragraph style: %1").
  virtual QString titleFormat() const = 0;
  virtual void renameWorkingCopy(const pf::String& name) = 0;
  // The shared palettes target the editor for the session and return to their previous clients after it.
  virtual void registerWithPalettes() {}
  virtual void resignFromPalettes() {}
  // What Save keeps for the next session (the preview's text and the like).
  virtual void storeDefaults() {}
  // The shared paragraph palette targets the client for the session; given back, it returns to the client the
  // session displaced (the window behind, modal-blocked meanwhile). The client is admitted over the session's block.
  void lendParagraphPalette(LWParagraphAttributesUIClient* client);
  static void returnParagraphPalette(LWParagraphAttributesUIClient* client);

  // Shows the name, the title and Save's state; editors call it from their refresh.
  void adjustNameAndSaveButton();
  // True (after the alert) when the style may not change.
  bool refusedAsLocked();
  void noteChange() { madeChanges_ = true; }
  // While the controls are being set from the copy, their signals change nothing.
  bool adjusting_ = false;

  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void endSession(bool saved);

  pf::Ref<LWStyle> originalStyle_;
  pf::Ref<LWStyle> editedStyle_;
  pf::Ref<LWStyleSet> styleSet_;
  QPointer<QVBoxLayout> body_;
  bool madeChanges_ = false;
  bool finishedOK_ = false;
  bool inSession_ = false;
  pf::NotificationCenter::Token measureObserver_{};
  // The other palettes and style managers are blocked while the session runs.
  std::unique_ptr<LWManagersAndPalettesBlock> block_;
};
