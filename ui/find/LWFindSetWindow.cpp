/*
 * Composes an ordered list of saved find actions and applies them one after another to the front
 * document. findSetContents_ is the state behind it: an entry holds an action's name and the
 * status of its last run, and the right-hand table is a copy that reloadSet redraws. Buttons and
 * drops change the vector first, then clear the statuses, reload the table and select a row.
 * Saving and loading turn the names into an LWFindSet and back. A run blocks the event loop, so
 * the window repaints itself directly to show statuses and progress.
 */
#include "ui/find/LWFindSetWindow.h"

#include <QApplication>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollArea>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>

#include "document/LWTavrenDocument.h"
#include "find/actions/LWFindActionManager.h"
#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/Alert.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/find/LWNewFindPanel.h"
#include "ui/find/LWFindStyleSets.h"

namespace {

// The type tells the two drags apart: the first carries the name of an action to insert, the
// second the row number of an entry to move.
const QString AddMime = QString::fromLatin1(LWFindSetWindow::kAddDragType);
const QString MoveMime = QString::fromLatin1(LWFindSetWindow::kMoveDragType);
// A status after a run: the check mark and the number of replacements.
const QString CheckMark = QString(QChar(0x2713));

// The set being composed: single rows are dragged within it, actions dropped onto it land above a row.
class SetTable final : public QTableWidget {
 public:
  explicit SetTable(LWFindSetWindow* window) : QTableWidget(0, 2, window), window_(window) {
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
  }

 protected:
  // Replaces Qt's own item drag, so that the data is the row number acceptDrop expects. The result
  // of exec() is not used: acceptDrop has already changed the vector and redrawn the table by the
  // time it returns.
  void startDrag(Qt::DropActions) override {
    const QModelIndexList rows = selectionModel()->selectedRows();
    if (rows.size() != 1) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(window_->mimeDataForSetRow(rows.front().row()));
    drag->exec(Qt::MoveAction);
  }
  int dropRow(QDropEvent* event) const {
    // Above the row under the pointer; below every row: at the end.
    const int row = rowAt(event->position().toPoint().y());
    return row < 0 ? rowCount() : row;
  }
  // Entering is judged by the data type alone; whether the row under the pointer will do is
  // decided anew in dragMoveEvent as the pointer moves.
  void dragEnterEvent(QDragEnterEvent* event) override {
    if (event->mimeData()->hasFormat(AddMime) || event->mimeData()->hasFormat(MoveMime))
      event->acceptProposedAction();
    else
      event->ignore();
  }
  void dragMoveEvent(QDragMoveEvent* event) override {
    const Qt::DropAction action = window_->validateDrop(*event->mimeData(), dropRow(event), event->source() == this);
    if (action == Qt::IgnoreAction) return event->ignore();
    event->setDropAction(action);
    event->accept();
  }
  void dropEvent(QDropEvent* event) override {
    // The row is worked out and validated again for the point of release. acceptDrop can still
    // refuse, for instance an empty name, and the drop is then ignored as a whole.
    const int row = dropRow(event);
    if (window_->validateDrop(*event->mimeData(), row, event->source() == this) == Qt::IgnoreAction ||
        !window_->acceptDrop(*event->mimeData(), row))
      return event->ignore();
    // The entry is already where it belongs: the table is not to remove the dragged row itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
  }

 private:
  LWFindSetWindow* window_;
};

}  // namespace

// The list of saved actions: a row dragged out carries the action's name; a double click opens it in the find panel.
class LWFindSetWindow::AvailableActions final : public LWTableViewDataSource {
 public:
  explicit AvailableActions(LWFindSetWindow& window) : window_(window) {}
  int numberOfRowsForTableView(LWTableView&) override { return int(window_.availableFindActions_.size()); }
  QString stringForRow(int row, LWTableView&) override {
    return row >= 0 && size_t(row) < window_.availableFindActions_.size()
               ? toQString(window_.availableFindActions_[size_t(row)])
               : QString();
  }
  void selectedRowIndex(LWTableView&, int) override { window_.adjustButtons(); }
  void doubleClickInRowIndex(LWTableView&, int row, const QMouseEvent&) override {
    window_.availableActionsDoubleAction(row);
  }
  bool canDragItems(LWTableView&) override { return true; }
  void writeToDragPasteboard(LWTableView&, QMimeData& data, int row) override {
    // mimeDataForAvailableAction hands over a new object, or null for a row out of range. The
    // table supplies its own QMimeData here, so the bytes are copied across and the temporary one
    // is deleted.
    const std::unique_ptr<QMimeData> made(window_.mimeDataForAvailableAction(row));
    if (made) data.setData(AddMime, made->data(AddMime));
  }

 private:
  LWFindSetWindow& window_;
};

// --- The name-list dialog ------------------------------------------------------------------------------------------

LWSelectFromListDialog::LWSelectFromListDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("SelectFromListDialog");
  auto* layout = new QVBoxLayout(this);
  list_ = new QListWidget(this);
  list_->setObjectName("list");
  list_->setAccessibleName("list");
  layout->addWidget(list_);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* cancel = new QPushButton(localized("Cancel"), this);
  cancel->setObjectName("cancel");
  open_ = new QPushButton(localized("Open"), this);
  open_->setObjectName("open");
  open_->setDefault(true);
  open_->setEnabled(false);
  buttons->addWidget(cancel);
  buttons->addWidget(open_);
  layout->addLayout(buttons);
  // The result codes are 0 for Cancel and 1 for a choice. Escape ends a QDialog with 0 as well, so
  // runDialogWithNameList treats it as Cancel.
  connect(cancel, &QPushButton::clicked, this, [this] { done(0); });
  connect(open_, &QPushButton::clicked, this, [this] { done(1); });
  connect(list_, &QListWidget::itemDoubleClicked, this, [this] { done(1); });
  connect(list_, &QListWidget::itemSelectionChanged, this,
          [this] { open_->setEnabled(!list_->selectedItems().isEmpty()); });
}

// Shows the names, blocks until the dialog closes and returns the chosen one, or a null string
// when it was cancelled or nothing was selected. The list can be run again with other names, as
// everything from the last run is replaced first.
pf::String LWSelectFromListDialog::runDialogWithNameList(const std::vector<pf::String>& names, const QString& title,
                                                         QWidget* parentWindow) {
  // The strings are kept so that the answer is taken from them by row number, not converted back
  // from the text on display. This relies on the list widget showing them in the same order.
  nameList_ = names;
  setWindowTitle(title);
  list_->clear();
  for (const pf::String& name : names) list_->addItem(toQString(name));
  list_->clearSelection();
  open_->setEnabled(false);
  // Subtracting the dialog's own middle gives its top left corner: with the screen's centre at
  // (960, 540) and a dialog of 400 by 300, whose rect().center() is (199, 149), it moves to (761,
  // 391).
  if (QScreen* screen = QApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
  const int code = exec();
  if (parentWindow) {
    parentWindow->raise();
    parentWindow->activateWindow();
  }
  const QList<QListWidgetItem*> selected = list_->selectedItems();
  // The code is tested as well as the selection, because a name can be selected and the dialog
  // cancelled all the same.
  if (code != 1 || selected.isEmpty()) return pf::String();
  const int row = list_->row(selected.front());
  return row >= 0 && size_t(row) < nameList_.size() ? nameList_[size_t(row)] : pf::String();
}

pf::String LWSelectFromListDialog::browseForNameInList(const std::vector<pf::String>& names, const QString& title,
                                                       QWidget* parentWindow) {
  LWSelectFromListDialog dialog(parentWindow);
  return dialog.runDialogWithNameList(names, title, parentWindow);
}

// --- The progress bar that keeps its place -----------------------------------------------------------------------

LWHiddenableProgressIndicator::LWHiddenableProgressIndicator(QWidget* parent) : QProgressBar(parent) {
  setRange(0, 100);
  setTextVisible(false);
}

// Sets a flag of its own instead of calling setVisible: a widget hidden by Qt gives up its place
// in the layout, and the rest of the window would shift at the start and end of each operation.
void LWHiddenableProgressIndicator::setLWIsVisible(bool visible) {
  if (visible == !lwIsHidden_) return;
  lwIsHidden_ = !visible;
  update();
}

void LWHiddenableProgressIndicator::paintEvent(QPaintEvent* event) {
  if (lwIsHidden_) return;
  QProgressBar::paintEvent(event);
}

// --- The window ------------------------------------------------------------------------------------------------------

LWFindSetWindow::LWFindSetWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("FindSetWindow");
  setWindowTitle(localized("Find Sets"));
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(localized("Find Actions"), this));
  QScrollArea* availableArea = nullptr;
  availableActionsList_ = LWTableView::inScrollArea(this, &availableArea);
  availableActionsList_->setObjectName("availableActionsList");
  availableActionsList_->setAccessibleName("availableActionsList");
  // The window owns the data source and the list is given a plain pointer, so the source has to
  // outlive its use there; the destructor detaches it for that reason.
  availableActions_ = std::make_unique<AvailableActions>(*this);
  availableActionsList_->setDataSource(availableActions_.get());
  left->addWidget(availableArea);
  lists->addLayout(left, 1);

  auto* middle = new QVBoxLayout;
  middle->addStretch(1);
  auto makeButton = [this](const char* title, const char* name, auto slot, QChar key) {
    QPushButton* button = LWMakeFindButton(this, title, name, key);
    connect(button, &QPushButton::clicked, this, slot);
    return button;
  };
  addAction_ = makeButton("Add", "addAction", [this] { addAction(); }, 'A');
  deleteAction_ = makeButton("Delete", "deleteAction", [this] { deleteAction(); }, 'D');
  middle->addWidget(addAction_);
  middle->addWidget(deleteAction_);
  middle->addStretch(1);
  lists->addLayout(middle);

  auto* right = new QVBoxLayout;
  right->addWidget(new QLabel(localized("FindSet"), this));
  findSetContentsTable_ = new SetTable(this);
  findSetContentsTable_->setObjectName("findSetContentsTable");
  findSetContentsTable_->setAccessibleName("findSetContentsTable");
  findSetContentsTable_->setHorizontalHeaderLabels({localized("Find Action"), localized("Status")});
  findSetContentsTable_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  findSetContentsTable_->verticalHeader()->hide();
  right->addWidget(findSetContentsTable_);
  lists->addLayout(right, 2);
  layout->addLayout(lists, 1);

  statusOperationField_ = new QLabel(this);
  statusOperationField_->setObjectName("statusOperationField");
  statusPhaseField_ = new QLabel(this);
  statusPhaseField_->setObjectName("statusPhaseField");
  progressBar_ = new LWHiddenableProgressIndicator(this);
  progressBar_->setObjectName("progressBar");
  progressBar_->setLWIsVisible(false);
  layout->addWidget(statusOperationField_);
  layout->addWidget(statusPhaseField_);
  layout->addWidget(progressBar_);

  auto* commands = new QHBoxLayout;
  loadFindSet_ = makeButton("Load…", "loadFindSet", [this] { loadFindSet(); }, 'L');
  saveFindSet_ = makeButton("Save…", "saveFindSet", [this] { saveFindSet(); }, 'S');
  runFindSetButton_ = makeButton("Run", "runFindSetButton", [this] { runFindSetButton(); }, 'R');
  commands->addWidget(loadFindSet_);
  commands->addWidget(saveFindSet_);
  commands->addStretch(1);
  commands->addWidget(runFindSetButton_);
  layout->addLayout(commands);

  connect(findSetContentsTable_, &QTableWidget::itemSelectionChanged, this, [this] { adjustButtons(); });
  connect(findSetContentsTable_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { findSetContentsDoubleAction(row); });

  // The list of saved actions follows every save.
  observer_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, "LWFindActionNotificationFindActionAddedOrChanged", nullptr,
      [this](const pf::Notification&) { updateAvilableActionsList(); });

  // The cast makes this assignment replace just the LWNameQuestions part of the window and leave
  // its other members alone.
  static_cast<LWNameQuestions&>(*this) = LWNameQuestions::dialogsOver(this);

  // These come last because both end in adjustButtons, which uses the two tables and the Add,
  // Delete, Save and Run buttons; all of them must exist by now.
  updateAvilableActionsList();
  reloadSet();
  resize(620, 420);
}

LWFindSetWindow::~LWFindSetWindow() {
  // The observer's callback captures this window, so it must be gone before the members it uses
  // are destroyed.
  pf::NotificationCenter::defaultCenter().removeObserverToken(observer_);
  // The list goes with the window's children, after its data source.
  availableActionsList_->setDataSource(nullptr);
}

void LWFindSetWindow::showWindow() {
  // The names are read again on each showing, so the list is current even if no notification
  // announced a change.
  updateAvilableActionsList();
  show();
  raise();
  activateWindow();
}

void LWFindSetWindow::updateAvilableActionsList() {
  // The names must be replaced before reloadData, because the data source answers row counts and
  // texts straight from this vector.
  availableFindActions_ = LWFindActionManager::findActions().nameList();
  availableActionsList_->reloadData();
  availableActionsList_->update();
  adjustButtons();
}

int LWFindSetWindow::selectedSetRow() const {
  const QModelIndexList rows = findSetContentsTable_->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.front().row();
}

// Has to run after a change to the set or to either selection. Save and Run need an entry, Delete
// also needs a selected row, and Add depends on the left-hand list alone.
void LWFindSetWindow::adjustButtons() {
  const bool hasEntries = !findSetContents_.empty();
  saveFindSet_->setEnabled(hasEntries);
  runFindSetButton_->setEnabled(hasEntries);
  deleteAction_->setEnabled(hasEntries && selectedSetRow() >= 0);
  addAction_->setEnabled(availableActionsList_->selectedRow() >= 0);
}

// Redraws the table from findSetContents_. The selection goes by row number and is not moved along
// with an entry, so callers that inserted or moved one select its row afterwards.
void LWFindSetWindow::reloadSet() {
  // Shrinking the table can change the selection and would call adjustButtons halfway through the
  // fill. With the signals held back it runs once, at the end.
  const QSignalBlocker block(findSetContentsTable_);
  findSetContentsTable_->setRowCount(int(findSetContents_.size()));
  for (size_t i = 0; i < findSetContents_.size(); ++i) {
    findSetContentsTable_->setItem(int(i), 0, new QTableWidgetItem(toQString(findSetContents_[i].name)));
    findSetContentsTable_->setItem(int(i), 1, new QTableWidgetItem(findSetContents_[i].status));
  }
  adjustButtons();
}

// repaint() draws at once, where update() would wait for the event loop, which does not turn while
// runFindSetButton is working. The table draws its cells in its viewport, hence the separate call.
void LWFindSetWindow::redrawNow() {
  findSetContentsTable_->viewport()->repaint();
  repaint();
}

// Changes the entries alone; the old marks stay on screen until reloadSet. Edits of the set call
// it because the results belong to the set as it was last run.
void LWFindSetWindow::clearStatus() {
  for (Entry& entry : findSetContents_) entry.status.clear();
}

QString LWFindSetWindow::statusOfRow(int row) const {
  return row >= 0 && size_t(row) < findSetContents_.size() ? findSetContents_[size_t(row)].status : QString();
}

QString LWFindSetWindow::operationTitle() const { return statusOperationField_->text(); }

// Takes the names in table order, repeated ones included; statuses are not part of a saved set.
pf::Ref<LWFindSet> LWFindSetWindow::getFindSet() const {
  std::vector<pf::String> names;
  for (const Entry& entry : findSetContents_) names.push_back(entry.name);
  return pf::make<LWFindSet>(std::move(names));
}

// Replaces the whole list and starts it with empty statuses. findSetName_ is left to the caller,
// and loadFindSet sets it just before.
void LWFindSetWindow::setFindSet(const LWFindSet& set) {
  findSetContents_.clear();
  for (const pf::String& name : set.findActionNames()) findSetContents_.push_back({name, QString()});
  reloadSet();
}

// --- Editing the set -------------------------------------------------------------------------------------------------

void LWFindSetWindow::addAction() {
  const int available = availableActionsList_->selectedRow();
  if (available < 0 || size_t(available) >= availableFindActions_.size()) return;
  const int selected = selectedSetRow();
  // A new action goes below the selected one, or at the end without a selection: with row 1 of 4
  // selected it lands at 2, with none at 4.
  const size_t at = selected >= 0 ? size_t(selected) + 1 : findSetContents_.size();
  findSetContents_.insert(findSetContents_.begin() + std::ptrdiff_t(at), {availableFindActions_[size_t(available)], {}});
  clearStatus();
  reloadSet();
  // Selecting the new row makes the next Add land below it, so several actions added in turn keep
  // their order.
  findSetContentsTable_->selectRow(int(at));
}

void LWFindSetWindow::deleteAction() {
  const int row = selectedSetRow();
  if (row < 0 || size_t(row) >= findSetContents_.size()) return;
  findSetContents_.erase(findSetContents_.begin() + row);
  clearStatus();
  // The table loses its last row, not the deleted one, so the selection stays on the same number:
  // after deleting row 1 of 4, row 1 is still selected and shows the former row 2.
  reloadSet();
  // The last row gone: the one before it is selected.
  if (size_t(row) == findSetContents_.size() && !findSetContents_.empty())
    findSetContentsTable_->selectRow(int(findSetContents_.size()) - 1);
  adjustButtons();
}

// The caller owns the result, which is null for a row out of range. The name travels as UTF-8
// bytes, and acceptDrop reads it back the same way.
QMimeData* LWFindSetWindow::mimeDataForAvailableAction(int row) const {
  if (row < 0 || size_t(row) >= availableFindActions_.size()) return nullptr;
  auto* data = new QMimeData;
  data->setData(AddMime, QByteArray::fromStdString(availableFindActions_[size_t(row)].utf8()));
  return data;
}

QMimeData* LWFindSetWindow::mimeDataForSetRow(int row) const {
  if (row < 0 || size_t(row) >= findSetContents_.size()) return nullptr;
  auto* data = new QMimeData;
  // The row is written as decimal text, 12 as "12", and has a meaning just for the set as it
  // stands during the drag.
  data->setData(MoveMime, QByteArray::number(row));
  return data;
}

namespace {

// The row a move drag carries; -1 when it carries none that exists.
int movedRow(const QMimeData& data, size_t rows) {
  // Missing or unreadable data makes toInt fail, and ok tells that apart from a genuine row 0.
  bool ok = false;
  const int row = data.data(MoveMime).toInt(&ok);
  return ok && row >= 0 && size_t(row) < rows ? row : -1;
}

}  // namespace

// Decides without changing anything, so it can be asked on each move of the pointer. The row is a
// place between entries: 0 is above the first, and the number of entries, which is allowed, is
// below the last.
Qt::DropAction LWFindSetWindow::validateDrop(const QMimeData& data, int row, bool fromSetTable) const {
  if (row < 0 || size_t(row) > findSetContents_.size()) return Qt::IgnoreAction;
  if (data.hasFormat(AddMime)) return fromSetTable ? Qt::IgnoreAction : Qt::CopyAction;
  // A row number from another window's table would point at an unrelated entry here, so moves are
  // taken from this table alone.
  if (!fromSetTable || !data.hasFormat(MoveMime)) return Qt::IgnoreAction;
  const int dragged = movedRow(data, findSetContents_.size());
  if (dragged < 0) return Qt::IgnoreAction;
  // Dropped where it already is (just above itself or just below): nothing to move.
  const int landing = row > dragged ? row - 1 : row;
  // With A, B, C and B dragged (row 1), dropping at 1 or 2 gives landing 1 and is refused;
  // dropping at 3 gives landing 2 and puts B last.
  return landing == dragged ? Qt::IgnoreAction : Qt::MoveAction;
}

bool LWFindSetWindow::acceptDrop(const QMimeData& data, int row) {
  // Keeps the insert position within the vector even when the caller did not ask validateDrop
  // first; an insert beyond end() would be undefined.
  row = std::clamp(row, 0, int(findSetContents_.size()));
  if (data.hasFormat(AddMime)) {
    const pf::String name = pf::String::fromUTF8(data.data(AddMime).toStdString());
    if (name.isEmpty()) return false;
    findSetContents_.insert(findSetContents_.begin() + row, {name, {}});
  } else if (data.hasFormat(MoveMime)) {
    const int dragged = movedRow(data, findSetContents_.size());
    if (dragged < 0) return false;
    // Copied out before the erase, which destroys the entry in the vector.
    Entry entry = findSetContents_[size_t(dragged)];
    findSetContents_.erase(findSetContents_.begin() + dragged);
    // Removing the entry moves those below it up by one, so a target below it must move too. With
    // A, B, C and A dropped at 3, the erase leaves B, C; row becomes 2 and the result is B, C, A.
    // The row selected at the end is then the entry's new place.
    if (row > dragged) --row;
    findSetContents_.insert(findSetContents_.begin() + row, entry);
  } else {
    return false;
  }
  clearStatus();
  reloadSet();
  findSetContentsTable_->selectRow(row);
  return true;
}

void LWFindSetWindow::availableActionsDoubleAction(int row) {
  // findPanel_ is a callback that may not be set, and its answer may be null; in both cases the
  // double click does nothing.
  if (row < 0 || size_t(row) >= availableFindActions_.size() || !findPanel_) return;
  if (LWNewFindPanel* panel = findPanel_()) panel->showPanelAndLoadActionNamed(availableFindActions_[size_t(row)]);
}

void LWFindSetWindow::findSetContentsDoubleAction(int row) {
  if (row < 0 || size_t(row) >= findSetContents_.size() || !findPanel_) return;
  if (LWNewFindPanel* panel = findPanel_()) panel->showPanelAndLoadActionNamed(findSetContents_[size_t(row)].name);
}

// --- Saving and loading ---------------------------------------------------------------------------------------------

bool LWFindSetWindow::approveName(const pf::String& name) {
  // (A name that cannot be a file name is approved here and refused by the save, with its alert.)
  if (!LWFindActionManager::findSets().existsWithName(name)) return true;
  return confirmReplace(
      localized("The FindSet \"%@\" already exists. Do you want to replace it?").replace("%@", toQString(name)),
      localized("A FindSet with that name already exists. Replacing it will overwrite its current contents."));
}

void LWFindSetWindow::saveFindSet() {
  if (findSetContents_.empty()) return QApplication::beep();
  // Offers the name under which the set was last saved or loaded, so saving again under the same
  // name takes a single confirmation.
  const pf::String initial = findSetName_.isEmpty() ? fromQString(localized("untitled FindSet")) : findSetName_;
  const pf::String name = askForName(localized("Save FindSet"), initial);
  if (name.isEmpty() || !approveName(name)) return;
  // Remembered before the write, so after a failed save the next attempt offers the name just
  // typed.
  findSetName_ = name;
  // A name that cannot be a file name in the folder fails like a write: nothing is written, the old file stays.
  if (!LWFindActionManager::findSets().save(getFindSet().get(), name))
    pf::runAlert({fromQString(localized("Can't save FindSet")), pf::String(u""), fromQString(localized("OK"))});
}

void LWFindSetWindow::loadFindSet() {
  const pf::String name = chooseName(localized("Load FindSet"), LWFindActionManager::findSets().nameList());
  if (name.isEmpty()) return;
  pf::Ref<LWFindSet> set = LWFindActionManager::findSets().loadFindSetWithName(name);
  // A set that cannot be read changes nothing: the entries and the name stay as they were, because
  // both are replaced after this test.
  if (!set) return QApplication::beep();
  findSetName_ = name;
  setFindSet(*set);
}

// --- Running ------------------------------------------------------------------------------------------------------

void LWFindSetWindow::runFindSetButton() {
  // The marks of the last run go first, so a status seen during this run comes from this run.
  clearStatus();
  reloadSet();
  LWTavrenDocument* document = frontDocument_ ? frontDocument_() : nullptr;
  if (document && !findSetContents_.empty()) {
    // Holds the document until the run is over. It is declared before the triggers guard, and
    // locals are destroyed in reverse order, so the guard ends while the document is still held.
    pf::Ref<LWTavrenDocument> keep(document);
    document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                      *LWDocumentPart::mainColumnPart(), 0);
    // The document's deferred work waits until every action ran; each action is still its own undo step.
    const LWTavrenDocument::TriggersDisabled triggers(*document);
    // May be null when the document has no text model; the style lookups below receive it as it
    // is.
    LWStyleSet* styles = document->textModel() ? document->textModel()->styleSet() : nullptr;
    for (Entry& entry : findSetContents_) {
      // Loaded by name at the moment of running, so an action edited and saved after it was added
      // to the set runs in its latest form.
      pf::Ref<LWFindAction> action = LWFindActionManager::findActions().loadFindActionWithName(entry.name);
      // An action that was deleted, or finds nothing anywhere, is passed over and keeps an empty status.
      if (!action || !action->findExpression() || action->findExpression()->isEmpty() || action->matchLocation() == 0)
        continue;
      // Shown and painted before the replacement begins, because nothing else draws the window
      // until it returns.
      entry.status = QStringLiteral("...");
      reloadSet();
      redrawNow();
      operationDidStart(fromQString(localized("Applying \"%@\"").replace("%@", toQString(entry.name))));
      // An action without formatting finds any text and leaves the replacement's as it comes.
      auto formatted = [](const pf::Dictionary* overrides, const pf::String& styleName) {
        // A null or empty dictionary together with an empty style name means no formatting; either
        // one alone is enough to count as some.
        return (overrides && overrides->count()) || !styleName.isEmpty();
      };
      // Style names are read in the application's style set the action names, then become the document's own
      // styles of the same name.
      pf::Ref<pf::Dictionary> find =
          formatted(action->findCharacterOverrides(), action->findCharacterStyleName())
              ? LWFindAttributesInDocumentStyles(
                    action->resolvedFindAttributes(LWFindActionStyleSet(action->findStyleSetName(), styles)).get(),
                    styles)
              : nullptr;
      pf::Ref<pf::Dictionary> replace =
          formatted(action->replaceOverrides(), action->replaceCharacterStyleName())
              ? LWFindAttributesInDocumentStyles(
                    action->resolvedReplaceAttributes(LWFindActionStyleSet(action->replaceStyleSetName(), styles)).get(),
                    styles)
              : nullptr;
      // Each action works on the text the earlier ones left, so the order of the set matters:
      // replacing a with b and then b with c turns an a into c.
      const uint32_t count = document->replaceAllRegex(action->findExpression(), find.get(), action->matchOptions(),
                                                       action->matchLocation(), action->replaceExpression(),
                                                       replace.get(), this, true);
      operationDidFinish();
      // An action whose search stopped (its work limit ran out) replaced nothing, and says so.
      if (document->lastSearchWasCut())
        entry.status = document->lastSearchCutPage() == 0
                           ? localized("Stopped")
                           : localized("Stopped at page %d").replace("%d", QString::number(document->lastSearchCutPage()));
      else
        entry.status = CheckMark + QString::number(count);
      reloadSet();
      redrawNow();
    }
  }
  // Sounds at the end of each call, also when there was no document or no entry to run.
  QApplication::beep();
}

// Prepares the fields and the bar for one action and paints them at once, so the title is readable
// while the replacement blocks the window.
void LWFindSetWindow::operationDidStart(const pf::String& title) {
  progressBar_->setLWIsVisible(true);
  statusOperationField_->setText(toQString(title));
  statusPhaseField_->clear();
  progressBar_->setValue(0);
  redrawNow();
}

// Does not paint by itself; runFindSetButton calls redrawNow after it has also written the status,
// so both appear together.
void LWFindSetWindow::operationDidFinish() {
  statusOperationField_->clear();
  statusPhaseField_->clear();
  progressBar_->setValue(0);
  progressBar_->setLWIsVisible(false);
}

void LWFindSetWindow::phaseDidStart(const pf::String& title) {
  statusPhaseField_->setText(toQString(title));
  redrawNow();
}

// Fills the bar whatever the last reported value was. The phase's title stays until the next phase
// or the end of the operation.
void LWFindSetWindow::phaseDidFinish() {
  progressBar_->setValue(100);
  progressBar_->repaint();
}

void LWFindSetWindow::updatePhaseProgress(float percent) {
  // Cut to whole percent, so 42.1 and 42.9 both give 42 and the second one returns without
  // painting. Frequent reports thus cost few repaints, and values outside 0 to 100 are pulled to
  // the nearer end.
  const int value = int(std::clamp(percent, 0.0f, 100.0f));
  if (value == progressBar_->value()) return;
  progressBar_->setValue(value);
  progressBar_->repaint();
}
