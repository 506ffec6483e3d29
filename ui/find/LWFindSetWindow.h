#pragma once
// The find-set window: the saved find actions on one side, the set being composed on the other (an ordered list of
// action names with a status each). Actions are added by button, double-click or drag, reordered by drag, and the
// set is saved and loaded as a find set. Running it applies every action to the front document as a replace all, one
// after the other, each its own undo step, with the progress shown in the window and the count of each action in
// its row.
//
// Also here: the modal dialog that picks one name from a list (the find panel loads find actions with it) and the
// progress bar that keeps its place in the window while hidden.

#include <QDialog>
#include <QProgressBar>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

#include "editing/styles/LWOperationProgressNotifier.h"
#include "find/actions/LWFindAction.h"
#include "ui/attributes/LWTableView.h"
#include "ui/find/LWNameQuestions.h"

class LWTavrenDocument;
class LWNewFindPanel;
class QLabel;
class QListWidget;
class QMimeData;
class QPushButton;
class QTableWidget;

// A modal dialog that picks one name of a list; Open is enabled while a row is selected.
class LWSelectFromListDialog final : public QDialog {
  Q_OBJECT

 public:
  explicit LWSelectFromListDialog(QWidget* parent = nullptr);
  // The chosen name, or the null string when cancelled or nothing was selected.
  static pf::String browseForNameInList(const std::vector<pf::String>& names, const QString& title,
                                        QWidget* parentWindow);
  pf::String runDialogWithNameList(const std::vector<pf::String>& names, const QString& title,
                                   QWidget* parentWindow);
  QListWidget* list() const { return list_; }

 private:
  QListWidget* list_;
  QPushButton* open_;
  std::vector<pf::String> nameList_;
};

// A progress bar that can be hidden without giving up its place in the layout.
class LWHiddenableProgressIndicator final : public QProgressBar {
 public:
  explicit LWHiddenableProgressIndicator(QWidget* parent = nullptr);
  bool lwIsVisible() const { return !lwIsHidden_; }
  void setLWIsVisible(bool visible);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool lwIsHidden_ = false;
};

class LWFindSetWindow final : public QWidget, public LWOperationProgressNotifier, public LWNameQuestions {
  Q_OBJECT

 public:
  // The drag types of the set table: the name of an available action, and the row of a moved entry.
  static constexpr const char* kAddDragType = "LWFindActionAddDragType";
  static constexpr const char* kMoveDragType = "LWFindActionMoveDragType";

  explicit LWFindSetWindow(QWidget* parent = nullptr);
  ~LWFindSetWindow() override;

  // The front document (null when none), asked when a set runs.
  void setFrontDocumentProvider(std::function<LWTavrenDocument*()> provider) { frontDocument_ = std::move(provider); }
  // The find panel a double-click opens with the action loaded.
  void setFindPanelProvider(std::function<LWNewFindPanel*()> provider) { findPanel_ = std::move(provider); }

  void showWindow();
  void updateAvilableActionsList();
  void adjustButtons();
  void clearStatus();

  pf::Ref<LWFindSet> getFindSet() const;
  void setFindSet(const LWFindSet& set);
  const pf::String& findSetName() const { return findSetName_; }

  // --- Commands.
  void addAction();
  void deleteAction();
  void saveFindSet();
  void loadFindSet();
  void runFindSetButton();
  void availableActionsDoubleAction(int row);
  void findSetContentsDoubleAction(int row);

  // --- The set table as a drag source and drop target. A drop lands above `row` (the row count: at the end).
  QMimeData* mimeDataForAvailableAction(int row) const;
  QMimeData* mimeDataForSetRow(int row) const;
  Qt::DropAction validateDrop(const QMimeData& data, int row, bool fromSetTable) const;
  bool acceptDrop(const QMimeData& data, int row);

  // --- What the window shows.
  LWTableView* availableActionsList() const { return availableActionsList_; }
  QTableWidget* findSetContentsTable() const { return findSetContentsTable_; }
  QString statusOfRow(int row) const;
  QString operationTitle() const;
  LWHiddenableProgressIndicator* progressBar() const { return progressBar_; }

  // --- Progress of the running action, drawn at once because the run holds the event loop.
  void operationDidStart(const pf::String& title) override;
  void operationDidFinish() override;
  void phaseDidStart(const pf::String& title) override;
  void phaseDidFinish() override;
  void updatePhaseProgress(float percent) override;

 private:
  struct Entry {
    pf::String name;
    QString status;
  };
  void reloadSet();
  void redrawNow();
  int selectedSetRow() const;
  bool approveName(const pf::String& name);

  std::function<LWTavrenDocument*()> frontDocument_;
  std::function<LWNewFindPanel*()> findPanel_;
  LWTableView* availableActionsList_ = nullptr;
  // The saved actions' list reads its rows here.
  class AvailableActions;
  std::unique_ptr<AvailableActions> availableActions_;
  QTableWidget* findSetContentsTable_ = nullptr;
  QPushButton* deleteAction_ = nullptr;
  QPushButton* addAction_ = nullptr;
  QPushButton* runFindSetButton_ = nullptr;
  QPushButton* loadFindSet_ = nullptr;
  QPushButton* saveFindSet_ = nullptr;
  LWHiddenableProgressIndicator* progressBar_ = nullptr;
  QLabel* statusOperationField_ = nullptr;
  QLabel* statusPhaseField_ = nullptr;
  pf::String findSetName_;
  std::vector<Entry> findSetContents_;
  std::vector<pf::String> availableFindActions_;
  size_t observer_ = 0;
};
