/*
 * Joins a folder list, a grid of the chosen folder's items and a description pane, and acts as the
 * grid's data source. reloadData turns the template manager's folders into sourceListItems_, whose
 * indexes match the rows of the folder list; selectedRow_ picks the folder, and the grid's own
 * index picks the item in it. Because the grid asks for its count through selectedRow_, the row
 * has to be set before the grid is reloaded. Selection changes end in adjustToCurrentSelectedItem,
 * which fills the pane and tells the delegate. Missing pictures are read on worker threads and
 * handed back to the main thread.
 */
#include "app/templates/LWFileBrowserController.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QThreadPool>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "app/LWTavrenDocumentController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LWQtStrings.h"

namespace fs = std::filesystem;

namespace {

// The grid's scroll area: the grid follows its width.
class BrowserScrollArea final : public QScrollArea {
 public:
  using QScrollArea::QScrollArea;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    // Also runs when the vertical scroll bar comes or goes, as that changes the viewport's width
    // and perhaps the column count.
    QScrollArea::resizeEvent(event);
    if (auto* browser = qobject_cast<LWFileBrowser*>(widget())) browser->adjustSize();
  }
};

// The folder part of an identifier: "recent" for a recent item, else what comes before the first "/" of its last
// colon-separated piece.
pf::String folderOfItemID(const pf::String& itemID) {
  if (LWTemplateManager::kindOfTemplateID(itemID) == pf::String(LWTemplateManager::RecentKind))
    return pf::String(LWFileBrowserController::RecentFolderID);
  const std::string id = itemID.utf8();
  // For "a:b/c" the last piece is "b/c" and the result "b". Without a colon the whole identifier
  // is the piece, and without a slash the whole piece is the folder.
  const std::string last = id.substr(id.rfind(':') == std::string::npos ? 0 : id.rfind(':') + 1);
  return pf::String::fromUTF8(last.substr(0, last.find('/')));
}

}  // namespace

LWFileBrowserController::LWFileBrowserController(QWidget* parent) : QWidget(parent) {
  splitView_ = new QSplitter(Qt::Horizontal, this);
  splitView_->setChildrenCollapsible(false);
  folderList_ = new QListWidget(splitView_);
  folderList_->setAccessibleName(localized("Template folders"));
  folderList_->setSelectionMode(QAbstractItemView::SingleSelection);
  folderList_->setMinimumWidth(MinimumSourceListWidth);
  auto* right = new QWidget(splitView_);
  right->setMinimumWidth(MinimumBrowserWidth);
  auto* rightLayout = new QVBoxLayout(right);
  rightLayout->setContentsMargins(0, 0, 0, 0);
  browserScroll_ = new BrowserScrollArea(right);
  // The grid sets its own size in adjustSize; a resizable widget would be sized by the scroll area
  // instead.
  browserScroll_->setWidgetResizable(false);
  browserScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  browserScroll_->setBackgroundRole(QPalette::Base);
  // The keyboard goes to the grid itself, not to its scroll area.
  browserScroll_->setFocusPolicy(Qt::NoFocus);
  fileBrowser_ = new LWFileBrowser;
  fileBrowser_->setDataSource(this);
  // The scroll area takes ownership of the grid, which was made without a parent.
  browserScroll_->setWidget(fileBrowser_);
  rightLayout->addWidget(browserScroll_, 1);
  auto* description = new QWidget(right);
  auto* descriptionLayout = new QVBoxLayout(description);
  fileNameField_ = new QLabel(description);
  fileNameField_->setObjectName("fileNameField");
  QFont bold = fileNameField_->font();
  bold.setBold(true);
  fileNameField_->setFont(bold);
  fileDescriptionField_ = new QLabel(description);
  fileDescriptionField_->setObjectName("fileDescriptionField");
  fileDescriptionField_->setWordWrap(true);
  makeDefaultCheckbox_ = new QCheckBox(localized("Use as Default Template"), description);
  makeDefaultCheckbox_->setObjectName("makeDefaultCheckbox");
  descriptionLayout->addWidget(fileNameField_);
  descriptionLayout->addWidget(fileDescriptionField_);
  descriptionLayout->addWidget(makeDefaultCheckbox_);
  rightLayout->addWidget(description);
  splitView_->addWidget(folderList_);
  splitView_->addWidget(right);
  // Index 1 is the grid's pane: it takes the extra width when the window grows, while the folder
  // list keeps its own.
  splitView_->setStretchFactor(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(splitView_);

  connect(folderList_, &QListWidget::currentRowChanged, this, &LWFileBrowserController::folderSelectionChanged);
  // clicked comes only from the user, so the setChecked in adjustToCurrentSelectedItem does not
  // lead back to setting the default.
  connect(makeDefaultCheckbox_, &QCheckBox::clicked, this, &LWFileBrowserController::makeDefaultCheckboxClicked);
  connect(splitView_, &QSplitter::splitterMoved, this, [this](int position, int) {
    const int allowed =
        constrainedSplitPosition(position, splitView_->width(), splitView_->handleWidth(), optimalSourceListWidth());
    // Only a position that breaks the limits is corrected; the second size is what remains after
    // the folder list and the handle.
    if (allowed != position) splitView_->setSizes({allowed, splitView_->width() - allowed - splitView_->handleWidth()});
  });

  auto& center = pf::NotificationCenter::defaultCenter();
  QPointer<LWFileBrowserController> self(this);
  center.addObserver(this, LWTemplateManager::DidChangeTemplateFolderNotification, nullptr,
                     [self](const pf::Notification&) {
                       if (self) self->templatesFolderDidChange();
                     });
  center.addObserver(this, LWTavrenDocumentController::RecentDocumentsChangedNotification, nullptr,
                     [self](const pf::Notification&) {
                       // The recent list settles first (a document opened notes itself after it is shown).
                       if (self && self->showsRecentDocuments_)
                         QTimer::singleShot(1000, self.data(), [self] {
                           // showsRecentDocuments_ is read again by reloadData, so a group
                           // switched off during the wait does not come back.
                           if (self) self->reloadData();
                         });
                     });
}

LWFileBrowserController::~LWFileBrowserController() { pf::NotificationCenter::defaultCenter().removeObserver(this); }

// Rebuilds the folder list and leaves no folder and no item selected. A caller that wants to keep
// the selection notes the identifiers first and passes them to selectItemWithID afterwards.
void LWFileBrowserController::reloadData() {
  LWTemplateManager* manager = LWTemplateManager::sharedManager();
  std::vector<Row> rows;
  const auto all = manager->templateSubfolders();
  rows.push_back({localized("DEFAULT"), nullptr});
  // This folder is row 1, right after its title, and selectItemWithID relies on that place as its
  // fallback. The manager must return at least one folder, since front() has no meaning on an
  // empty list.
  rows.push_back({QString(), all.front()});
  for (const auto& folder : manager->builtInSubfolders()) rows.push_back({QString(), folder});
  rows.push_back({localized("CUSTOM"), nullptr});
  for (const auto& folder : manager->userSubfolders()) rows.push_back({QString(), folder});
  if (showsRecentDocuments_) {
    std::vector<pf::Ref<LWFileBrowserItem>> recent;
    for (const fs::path& path : LWTavrenDocumentController::sharedDocumentController()->recentDocumentPaths())
      recent.push_back(pf::make<LWFileBrowserItem>(pf::String::format(
          "%@:%@", pf::String(LWTemplateManager::RecentKind), pf::String::fromUTF8(path.string()))));
    // The title is added only along with its folder, so an empty recent list shows no group at
    // all.
    if (!recent.empty()) {
      rows.push_back({localized("RECENT"), nullptr});
      rows.push_back({QString(), pf::make<LWFileBrowserSubfolder>(RecentFolderID, pf::localizedString("Recent Documents"),
                                                                  std::move(recent))});
    }
  }
  // Replaces the rows and drops their references to the old folders, so pointers taken earlier
  // from subfolderAtIndex or selectedItem must not be used past this point.
  sourceListItems_ = std::move(rows);
  optimalSourceListWidth_ = -1;
  selectedRow_ = -1;
  {
    // Clearing the list can change its current row; the flag makes folderSelectionChanged ignore
    // that while the list and the rows do not match.
    reloadingFolderList_ = true;
    folderList_->clear();
    const QIcon folderIcon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const Row& row : sourceListItems_) {
      auto* item = new QListWidgetItem(row.folder ? toQString(row.folder->localizedName()) : row.title, folderList_);
      if (row.folder) {
        item->setIcon(folderIcon);
      } else {
        // A group title: shown, never selected.
        item->setFlags(Qt::ItemIsEnabled);
        QFont font = item->font();
        font.setBold(true);
        font.setPointSizeF(font.pointSizeF() * 0.85);
        item->setFont(font);
        item->setForeground(palette().color(QPalette::PlaceholderText));
      }
    }
    reloadingFolderList_ = false;
  }
  // selectedRow_ is -1 by now, so the grid reads a count of 0 and shows nothing until a folder is
  // chosen.
  fileBrowser_->reloadData();
  adjustToCurrentSelectedItem();
}

QStringList LWFileBrowserController::rowTitles() const {
  QStringList titles;
  for (const Row& row : sourceListItems_) titles << (row.folder ? toQString(row.folder->localizedName()) : row.title);
  return titles;
}

LWFileBrowserSubfolder* LWFileBrowserController::subfolderAtIndex(int row) const {
  // A group title is a valid row but has a null folder, so callers get null for it just as for -1
  // or a row past the end.
  if (row < 0 || size_t(row) >= sourceListItems_.size()) return nullptr;
  return sourceListItems_[row].folder.get();
}

LWFileBrowserSubfolder* LWFileBrowserController::selectedSubfolder() const { return subfolderAtIndex(selectedRow_); }

LWFileBrowserItem* LWFileBrowserController::selectedItem() const {
  LWFileBrowserSubfolder* folder = selectedSubfolder();
  const int index = fileBrowser_->selectedItemIndex();
  // The grid's index is checked against the folder's present items, as the two are held apart. The
  // pointer returned is borrowed from the folder.
  if (!folder || index < 0 || size_t(index) >= folder->templateItems().size()) return nullptr;
  return folder->templateItems()[index].get();
}

pf::String LWFileBrowserController::selectedItemID() const {
  LWFileBrowserItem* item = selectedItem();
  return item ? item->itemID() : pf::String();
}

pf::String LWFileBrowserController::selectedSubfolderID() const {
  LWFileBrowserSubfolder* folder = selectedSubfolder();
  return folder ? folder->subfolderID() : pf::String();
}

// Selects an item, falling back step by step: an unknown folder becomes row 1, and an unknown item
// becomes the first one of the folder found. With no item identifier the result is the first item
// of row 1, whatever folder is passed.
void LWFileBrowserController::selectItemWithID(const pf::String& itemID, const pf::String& subfolderID) {
  const bool noItem = itemID.isNull() || itemID.length() == 0;
  // A folder passed in wins over the one read from the item's identifier.
  const pf::String folderID = !subfolderID.isNull() ? subfolderID : noItem ? pf::String() : folderOfItemID(itemID);
  int row = 1, index = 0;
  if (!noItem) {
    for (size_t r = 0; r < sourceListItems_.size(); r++)
      if (sourceListItems_[r].folder && sourceListItems_[r].folder->subfolderID() == folderID) {
        row = int(r);
        break;
      }
    if (LWFileBrowserSubfolder* folder = subfolderAtIndex(row)) {
      const auto& items = folder->templateItems();
      for (size_t i = 0; i < items.size(); i++)
        if (items[i]->itemID() == itemID) {
          index = int(i);
          break;
        }
    }
  }
  // Row first, then reload, then index: the reload counts the items of the selected row and clears
  // the index. In an empty folder index 0 is refused and nothing is selected.
  selectRow(subfolderAtIndex(row) ? row : -1);
  fileBrowser_->reloadData();
  fileBrowser_->setSelectedItemIndex(index);
  // setSelectedItemIndex tells nobody, so the pane and the delegate are brought up to date here.
  adjustToCurrentSelectedItem();
  fileBrowser_->scrollToShowSelection();
  resetSplitOnce();
}

void LWFileBrowserController::resetSplitOnce() {
  // The divider goes to the folder list's widest row once, when the panes have their real width.
  if (didResetSplit_ || !splitView_->isVisible()) return;
  // Set only past the visibility check, so a call while hidden does not use up the one time. Later
  // calls from selectItemWithID then leave a divider the user has dragged where it is.
  didResetSplit_ = true;
  // The rows' widths, with the list's frame and the room its icons take.
  const int width = std::max(optimalSourceListWidth() + 2 * folderList_->frameWidth() + folderList_->iconSize().width(),
                             int(MinimumSourceListWidth));
  splitView_->setSizes({width, std::max(int(MinimumBrowserWidth), splitView_->width() - width)});
}

void LWFileBrowserController::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Covers a selection made before the window was shown, when resetSplitOnce could do nothing.
  resetSplitOnce();
}

void LWFileBrowserController::setShowsRecentDocuments(bool shows) {
  if (shows == showsRecentDocuments_) return;
  showsRecentDocuments_ = shows;
  reloadData();
}

void LWFileBrowserController::setDefaultTemplateID(const pf::String& identifier) {
  defaultTemplateID_ = identifier;
  // The grid has to reload to read the new default's index, which clears its selection, so the
  // index is kept and put back. The folder's items are unchanged, so it still means the same item.
  const int selected = fileBrowser_->selectedItemIndex();
  fileBrowser_->reloadData();
  fileBrowser_->setSelectedItemIndex(selected);
  adjustToCurrentSelectedItem();
  // A default set from outside does not count as assigned by the user; makeDefaultCheckboxClicked
  // sets the flag again after this call.
  didAssignDefaultTemplate_ = false;
}

int LWFileBrowserController::optimalSourceListWidth() {
  // -1 means not measured yet; reloadData puts it back since the names may have changed.
  if (optimalSourceListWidth_ >= 0) return optimalSourceListWidth_;
  int widest = 0;
  for (int r = 0; r < folderList_->count(); r++) {
    const QListWidgetItem* item = folderList_->item(r);
    const int text = QFontMetrics(item->font()).horizontalAdvance(item->text());
    // Folder rows are given more room than titles: a folder name 100 wide asks for 142, a title
    // 110 wide for 145, and the title wins.
    widest = std::max(widest, text + (subfolderAtIndex(r) ? 42 : 35));
  }
  optimalSourceListWidth_ = widest;
  return widest;
}

int LWFileBrowserController::constrainedSplitPosition(int proposed, int splitWidth, int dividerThickness,
                                                      int optimalWidth) {
  int position = proposed;
  // The divider snaps to the optimal width within 10 points: with an optimum of 180, 173 becomes
  // 180 and 165 stays. The limits are applied afterwards and can still move it.
  if (optimalWidth > 0 && std::abs(position - optimalWidth) <= 10) position = optimalWidth;
  position = std::max(position, int(MinimumSourceListWidth));
  // The grid's limit wins over the folder list's.
  return std::min(position, splitWidth - (MinimumBrowserWidth + dividerThickness));
}

void LWFileBrowserController::selectRow(int row) {
  selectedRow_ = row;
  // setCurrentRow sends currentRowChanged; unguarded, folderSelectionChanged would reload the grid
  // and clear its item.
  reloadingFolderList_ = true;
  if (row >= 0) folderList_->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  else folderList_->clearSelection();
  reloadingFolderList_ = false;
}

void LWFileBrowserController::folderSelectionChanged() {
  if (reloadingFolderList_) return;
  const int row = folderList_->currentRow();
  // Only folders are selected: a click on a group title leaves the selection where it was.
  if (!subfolderAtIndex(row)) {
    // The list's current row can move to a title even though titles can't be selected, so it is
    // put back to the row still in use.
    selectRow(selectedRow_);
    return;
  }
  selectedRow_ = row;
  // The new folder starts with no item selected, so the pane empties and the delegate hears of a
  // selection without an item.
  fileBrowser_->reloadData();
  adjustToCurrentSelectedItem();
}

void LWFileBrowserController::adjustToCurrentSelectedItem() {
  if (LWFileBrowserItem* item = selectedItem()) {
    fileNameField_->setText(toQString(item->itemName()));
    fileDescriptionField_->setText(toQString(item->itemDescription()));
    // A recent document can't be the default template, so the checkbox is hidden and unchecked for
    // it.
    makeDefaultCheckbox_->setVisible(!item->isRecentFileItem());
    makeDefaultCheckbox_->setChecked(!item->isRecentFileItem() && item->itemID() == defaultTemplateID_);
  } else {
    fileNameField_->clear();
    fileDescriptionField_->clear();
    makeDefaultCheckbox_->setVisible(false);
  }
  // The delegate is told on each call, even when the selection is the same as before, so it should
  // read the state and not count the calls.
  if (delegate_) delegate_->fileBrowserSelectionChanged(this);
}

void LWFileBrowserController::makeDefaultCheckboxClicked(bool checked) {
  LWFileBrowserItem* item = selectedItem();
  if (!item || item->isRecentFileItem()) return;
  // Unchecking sets a null identifier, for which indexOfDefaultItem returns -1 and no ribbon is
  // drawn.
  setDefaultTemplateID(checked ? item->itemID() : pf::String());
  didAssignDefaultTemplate_ = true;
}

void LWFileBrowserController::templatesFolderDidChange() {
  // Identifiers and not pointers or row numbers, because reloadData replaces the rows. If the item
  // is gone, selectItemWithID takes the first one of the same folder.
  const pf::String item = selectedItemID(), folder = selectedSubfolderID();
  reloadData();
  if (!item.isNull()) selectItemWithID(item, folder);
}

int LWFileBrowserController::numberOfItemsInFileBrowser(LWFileBrowser*) {
  LWFileBrowserSubfolder* folder = selectedSubfolder();
  return folder ? int(folder->templateItems().size()) : 0;
}

int LWFileBrowserController::indexOfDefaultItem() {
  LWFileBrowserSubfolder* folder = selectedSubfolder();
  // -1 also when the default template lies in another folder: the ribbon shows only where the item
  // itself is listed.
  if (!folder || defaultTemplateID_.isNull()) return -1;
  const auto& items = folder->templateItems();
  for (size_t i = 0; i < items.size(); i++)
    if (items[i]->itemID() == defaultTemplateID_) return int(i);
  return -1;
}

LWFileBrowserItem* LWFileBrowserController::fileBrowserItemAtIndex(int index) {
  LWFileBrowserSubfolder* folder = selectedSubfolder();
  if (!folder || index < 0 || size_t(index) >= folder->templateItems().size()) return nullptr;
  return folder->templateItems()[index].get();
}

void LWFileBrowserController::selectedItemChangedInFileBrowser(LWFileBrowser*) { adjustToCurrentSelectedItem(); }

void LWFileBrowserController::doubleClickedItem() {
  if (delegate_) delegate_->fileBrowserDidDoubleClickItem(this);
}

void LWFileBrowserController::fileBrowserNeedsImageOfItem(LWFileBrowserItem* item) {
  const quintptr key = quintptr(item);
  // The grid asks again at each repaint until the picture is there; an item already pending must
  // not start a second read.
  if (!item || pending_.count(key)) return;
  // The reference keeps the item alive through a reloadData during the read. It also keeps its
  // address from being reused, so the key stays unique.
  pending_.emplace(key, pf::Ref<LWFileBrowserItem>(item));
  // The path is found here (the manager is the main thread's); the file is read on a worker thread.
  const bool recent = item->isRecentFileItem();
  const fs::path path = recent ? fs::path(item->recentFilePath().utf8())
                               : LWTemplateManager::sharedManager()->templatePathForTemplateID(item->itemID());
  QPointer<LWFileBrowserController> self(this);
  // The worker gets only copies and the key as a number; it touches neither the item nor the
  // controller.
  QThreadPool::globalInstance()->start([self, key, recent, path] {
    bool custom = false;
    const QImage image = recent ? LWFileBrowserItem::imageWithPreviewOfFileAtPath(path, &custom)
                                : LWTemplateManager::previewOfTemplateFile(path, &custom);
    if (QCoreApplication* app = QCoreApplication::instance())
      QMetaObject::invokeMethod(app, [self, key, image, custom] {
        // Runs on the application's thread, where the controller lives, so testing self and then
        // using it can't be interrupted by its destruction.
        if (self) self->imageMade(key, image, custom);
      }, Qt::QueuedConnection);
  });
}

void LWFileBrowserController::imageMade(quintptr key, const QImage& image, bool isCustom) {
  auto it = pending_.find(key);
  if (it == pending_.end()) return;
  // The item is set through the pending reference, so this works even when it is no longer in the
  // rows. Erasing the entry may release its last reference, so it comes after.
  it->second->setImage(image, isCustom);
  pending_.erase(it);
  fileBrowser_->update();
}
