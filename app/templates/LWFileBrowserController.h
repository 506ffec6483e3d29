#pragma once
// The two panes of the template windows: the folder list on the left (group titles "DEFAULT", "CUSTOM" and, where
// asked, "RECENT", then the folders of the template manager and the recently opened documents), the grid of the
// selected folder's items on the right, the selected item's name and description under it and the checkbox that
// makes it the default template. The controller fills both panes from the template manager, keeps the same
// template selected when the templates folder changes, and tells its delegate of selection changes and double
// clicks. Pictures are made on a worker thread and filled in as they come; painting never waits for a file.

#include <QPointer>
#include <QWidget>
#include <unordered_map>
#include <vector>

#include "app/templates/LWFileBrowser.h"
#include "app/templates/LWTemplateManager.h"

class LWFileBrowserController;
class QCheckBox;
class QLabel;
class QListWidget;
class QScrollArea;
class QSplitter;

class LWFileBrowserControllerDelegate {
 public:
  virtual ~LWFileBrowserControllerDelegate() = default;
  virtual void fileBrowserSelectionChanged(LWFileBrowserController* controller) = 0;
  virtual void fileBrowserDidDoubleClickItem(LWFileBrowserController* controller) = 0;
};

class LWFileBrowserController final : public QWidget, public LWFileBrowserDataSource {
  Q_OBJECT
 public:
  // The narrowest folder list and the narrowest grid pane, in points.
  static constexpr int MinimumSourceListWidth = 110, MinimumBrowserWidth = 150;
  static constexpr const char* RecentFolderID = "recent";

  explicit LWFileBrowserController(QWidget* parent = nullptr);
  ~LWFileBrowserController() override;

  void setDelegate(LWFileBrowserControllerDelegate* delegateBorrowed) { delegate_ = delegateBorrowed; }
  // Rebuilds the folder rows and reloads both panes.
  void reloadData();
  // Selects the folder (derived from the item identifier when null) and the item in it; the all-templates folder
  // and its first item when they match nothing.
  void selectItemWithID(const pf::String& itemID, const pf::String& subfolderID = pf::String());
  LWFileBrowserSubfolder* selectedSubfolder() const;
  LWFileBrowserSubfolder* subfolderAtIndex(int row) const;
  LWFileBrowserItem* selectedItem() const;
  pf::String selectedItemID() const;
  pf::String selectedSubfolderID() const;
  void setShowsRecentDocuments(bool shows);
  bool showsRecentDocuments() const { return showsRecentDocuments_; }
  void setDefaultTemplateID(const pf::String& identifier);
  const pf::String& defaultTemplateID() const { return defaultTemplateID_; }
  bool didAssignDefaultTemplate() const { return didAssignDefaultTemplate_; }
  // The width the folder list wants: its widest row.
  int optimalSourceListWidth();
  // The divider position allowed for a proposed one in a split view of the given width.
  static int constrainedSplitPosition(int proposed, int splitWidth, int dividerThickness, int optimalWidth);

  // The folder rows as shown: group titles and folder names.
  QStringList rowTitles() const;
  LWFileBrowser* fileBrowser() const { return fileBrowser_; }
  QListWidget* folderList() const { return folderList_; }
  QLabel* fileNameField() const { return fileNameField_; }
  QLabel* fileDescriptionField() const { return fileDescriptionField_; }
  QCheckBox* makeDefaultCheckbox() const { return makeDefaultCheckbox_; }
  // Whether pictures are still being made.
  bool isMakingImages() const { return !pending_.empty(); }

  // LWFileBrowserDataSource
  int numberOfItemsInFileBrowser(LWFileBrowser* browser) override;
  int indexOfDefaultItem() override;
  LWFileBrowserItem* fileBrowserItemAtIndex(int index) override;
  void selectedItemChangedInFileBrowser(LWFileBrowser* browser) override;
  void doubleClickedItem() override;
  void fileBrowserNeedsImageOfItem(LWFileBrowserItem* item) override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void resetSplitOnce();
  struct Row {
    QString title;
    pf::Ref<LWFileBrowserSubfolder> folder;
  };
  void adjustToCurrentSelectedItem();
  void makeDefaultCheckboxClicked(bool checked);
  void folderSelectionChanged();
  // Selects a folder row (-1: none) without reloading the grid.
  void selectRow(int row);
  void templatesFolderDidChange();
  void imageMade(quintptr key, const QImage& image, bool isCustom);

  LWFileBrowserControllerDelegate* delegate_ = nullptr;
  QSplitter* splitView_ = nullptr;
  QListWidget* folderList_ = nullptr;
  QScrollArea* browserScroll_ = nullptr;
  LWFileBrowser* fileBrowser_ = nullptr;
  QLabel* fileNameField_ = nullptr;
  QLabel* fileDescriptionField_ = nullptr;
  QCheckBox* makeDefaultCheckbox_ = nullptr;
  std::vector<Row> sourceListItems_;
  bool showsRecentDocuments_ = false;
  int optimalSourceListWidth_ = -1;
  bool didResetSplit_ = false;
  bool didAssignDefaultTemplate_ = false;
  bool reloadingFolderList_ = false;
  int selectedRow_ = -1;
  pf::String defaultTemplateID_;
  // The items whose pictures are being made, by their address, held until the picture comes.
  std::unordered_map<quintptr, pf::Ref<LWFileBrowserItem>> pending_;
};
