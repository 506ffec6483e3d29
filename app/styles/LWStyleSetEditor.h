#pragma once
// The style sets window (Styles › Edit style sets..., Format › Styles…): the global sets and the open documents'
// own sets in one table, the styles of the selected set in six tables (one tab per kind), the buttons of each, a
// message, Save and Cancel. It works on an LWStyleSetEditingSession: nothing reaches a set or a file before Save,
// and Cancel (or closing the window) drops every change. The window is application-modal while it is open, so no
// document, palette or menu acts on a set behind it.
//
// Names are edited in place by a slow second click on the selected row's name (LWSoftEditTable) or right after a
// set or style is made. A style is dragged within its table to reorder it, or onto another global set's row to
// copy it there with the styles it refers to.

#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <functional>
#include <memory>

#include "editing/LWManagersAndPalettesBlock.h"
#include "features/styles/LWStyleSetEditingSession.h"


// A table that starts editing the name of the selected row when it is clicked again, slowly: 0.2 s after a single
// click on the row that was already selected, unless a second click, a drag or the click that focused the table
// came in between, and only where canEditRow allows.
class LWSoftEditTable final : public QTableWidget {
  Q_OBJECT
 public:
  static constexpr int kSoftEditDelayMs = 200;

  explicit LWSoftEditTable(QWidget* parent = nullptr);
  void setCanEditRow(std::function<bool(int row)> canEditRow) { canEditRow_ = std::move(canEditRow); }
  // The drag types of the rows (one per kind; none for the sets table) and what a drop does.
  void setDragTypeName(const QString& type) { dragType_ = type; }
  void setDropHandlers(std::function<Qt::DropAction(const QMimeData*, int row, bool between)> validate,
                       std::function<bool(const QMimeData*, int row)> accept) {
    validateDrop_ = std::move(validate);
    acceptDrop_ = std::move(accept);
  }
  bool softEditPending() const { return timer_.isActive(); }
  // What a drop of the data at a point of the viewport would do, and doing it (the drag events end in these).
  Qt::DropAction validateDropAt(const QMimeData* mime, const QPoint& pos) const;
  bool performDropAt(const QMimeData* mime, const QPoint& pos);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void startDrag(Qt::DropActions actions) override;
  QMimeData* mimeData(const QList<QTableWidgetItem*>& items) const override;
  QStringList mimeTypes() const override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void softEditFired();
  // The row a drop at pos goes to, and whether it falls between rows.
  int dropRow(const QPoint& pos, bool* between) const;

  std::function<bool(int)> canEditRow_;
  std::function<Qt::DropAction(const QMimeData*, int, bool)> validateDrop_;
  std::function<bool(const QMimeData*, int)> acceptDrop_;
  QString dragType_;
  QTimer timer_;
  QElapsedTimer lastPress_;
  int rememberedRow_ = -1;
  bool ignoreNextClick_ = false;
};

class LWStyleSetEditor final : public QDialog {
  Q_OBJECT
 public:
  // The window of the application, over the shared style-set manager and the open documents (made on first use).
  static LWStyleSetEditor* sharedStyleSetEditor();

  // The session is borrowed and outlives the window.
  explicit LWStyleSetEditor(LWStyleSetEditingSession& sessionBorrowed, QWidget* parent = nullptr);
  ~LWStyleSetEditor() override;

  // Opens a session for the document (or none) and shows the window; a second start brings it to the front.
  void startSession(pf::Object* document);
  LWStyleSetEditingSession& session() { return session_; }
  // Opens the editor of a style of the current set; until one is given the Edit buttons stay disabled.
  void setStyleEditorOpener(std::function<void(LWStyle*, LWStyleSet*)> opener);

  LWSoftEditTable* setsTable() const { return setsTable_; }
  LWSoftEditTable* stylesTable(LWStyleKind kind) const { return kinds_[static_cast<int>(kind)].table; }
  QPushButton* styleButton(LWStyleKind kind, int which) const { return kinds_[static_cast<int>(kind)].buttons[which]; }
  QLabel* messageField() const { return message_; }
  QTabWidget* kindTabs() const { return tabs_; }

  void saveButton();
  void cancelButton();

 protected:
  void reject() override;
  // Return in a name being edited ends the editing only (the name is taken); elsewhere it saves.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  struct Kind {
    QPointer<LWSoftEditTable> table;
    QPointer<QPushButton> buttons[4];  // add, duplicate, delete, edit
  };

  void buildWindow();
  void reloadSets();
  void reloadStyles(LWStyleKind kind);
  void reloadAllStyles();
  void adjustToNewSetSelection();
  void selectSetRow(int row);
  void selectStyleRow(LWStyleKind kind, int row, bool edit);
  int selectedRow(const QTableWidget* table) const;
  void setCellChanged(QTableWidgetItem* item);
  void styleCellChanged(LWStyleKind kind, QTableWidgetItem* item);
  void styleAction(LWStyleKind kind, int which);
  void setAction(int which);
  void endEditing();

  LWStyleSetEditingSession& session_;
  QPointer<LWSoftEditTable> setsTable_;
  QPointer<QTabWidget> tabs_;
  QPointer<QLabel> message_;
  QPointer<QPushButton> setButtons_[4];  // add, duplicate, delete, make global
  Kind kinds_[LWStyleKindCount];
  std::function<void(LWStyle*, LWStyleSet*)> opener_;
  bool reloading_ = false;
  // The palettes and style managers are blocked while the session runs.
  std::unique_ptr<LWManagersAndPalettesBlock> block_;
};
