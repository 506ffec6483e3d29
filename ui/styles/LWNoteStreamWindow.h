#pragma once
// The note streams window: every note stream of one document at once, on a session (an editable copy of the
// document's streams and note settings). The person adds, deletes, renames and reorders streams (by dragging a row),
// gives each a shortcut, sets the document-wide note settings, and for the selected stream its preset (a note style
// of the set) and any value of the note style, which becomes an override of that stream. The preset commands (save
// the overrides into the preset, a new preset from them, delete the preset) change the set only when the session
// is applied, and refuse a locked set. The window edits only the session; OK ends it for the document to apply.
//
// The one entry point for a document is LWEditNoteStreams: it runs the window over a session of the document's
// streams and gives the document the result as one undo step.

#include <QCheckBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <vector>

#include "editing/LWStreamChangeSession.h"
#include "ui/styles/LWNoteAttributesForm.h"

class LWNumberField;
class LWTavrenDocument;
class LWValuePopup;

// The stream list: one row per stream, the name and the shortcut; a row is dragged to reorder.
class LWNoteStreamList final : public QTableWidget {
  Q_OBJECT
 public:
  explicit LWNoteStreamList(QWidget* parent = nullptr);
  // The drag data of a row: the row index under the list's own type.
  static QMimeData* mimeDataForRow(int row);
  // The row a drop at a point of the viewport lands before (rowCount() at the end); -1 on a row's middle or outside.
  int dropRowAt(const QPoint& position) const;
  std::function<bool(const QMimeData*, int row)> dropHandler;

 protected:
  void startDrag(Qt::DropActions supportedActions) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

class LWNoteStreamWindow final : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kDragType = "application/x-tavren-note-stream-row";
  // The seven letters a shortcut may be, after the modifiers.
  static constexpr const char* kShortcutLetters = "ZXCVBNM";

  explicit LWNoteStreamWindow(QWidget* parent = nullptr);
  ~LWNoteStreamWindow() override;

  // Shows the session (not owned: the caller keeps it until endSession).
  void startSession(LWStreamChangeSession* session);
  // Forgets the session; true when the window was closed with OK.
  bool endSession();
  bool sessionOK() const { return sessionOK_; }
  LWNoteStream* currentStream() const { return currentStream_; }

  // ---- Controls ----
  QPointer<LWNoteStreamList> streamList;
  QPointer<QPushButton> okButton, cancelButton, addStreamButton, deleteStreamButton;
  QPointer<LWValuePopup> presetPopup;
  QPointer<QPushButton> savePresetButton, newPresetButton, deletePresetButton;
  QPointer<QCheckBox> markNotesOnScreen, markNotesOnPrint;
  QPointer<LWNumberField> heightLimit;
  QPointer<LWNoteAttributesForm> form;

  // ---- Actions ----
  void addStream();
  void deleteStream();
  void selectRow(int row);
  // Name (column 0) or shortcut (column 1, "" or one of the letters) of a row, as the person sets it.
  void setStreamName(int row, const QString& name);
  void setStreamShortcut(int row, const QString& shortcut);
  // A row dropped before row (the data carries the source row); false when refused.
  bool dropRow(const QMimeData* data, int row);
  void presetChosen();
  void savePreset();
  void newPreset();
  void deletePreset();
  void okAction();
  void cancelAction();
  void adjustToCurrentStream();

  // The questions the window asks (a yes/no question; a name, null when cancelled): dialogs unless replaced.
  std::function<bool(const QString& title, const QString& text, const QString& yes)> askQuestion;
  std::function<QString(const QString& title, const QString& initial)> askName;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void reloadList();
  void buildPresetMenu();
  void applyChanges(const std::vector<LWNoteAttributesForm::Change>& changes);
  bool setLocked();
  void endSheet(bool ok);

  LWStreamChangeSession* sessionBorrowed_ = nullptr;
  LWNoteStream* currentStream_ = nullptr;
  bool sessionOK_ = false;
  bool reloading_ = false;
};

// Edits the note streams of the document; on OK the document takes the result (one undo step) and the answer is
// true. Notes of deleted streams go into a stream the person chooses; declining applies nothing.
bool LWEditNoteStreams(LWTavrenDocument& document, QWidget* parent);

// Gives the document a session the window ended with OK. When streams the session deleted still hold notes,
// chooseTarget picks the stream of the session they go into from the remaining ones; null applies nothing.
using LWNoteStreamChooser = std::function<LWNoteStream*(const std::vector<LWNoteStream*>& candidates)>;
bool LWApplyNoteStreamSession(LWTavrenDocument& document, LWStreamChangeSession& session,
                              const LWNoteStreamChooser& chooseTarget);
