#pragma once
// The scrolling grid of the template windows: the items of one folder as cells of 196 by 226 points, each a
// picture and a name, the default template marked with a ribbon. A click or the arrow keys select an item; the
// data source (the file browser controller) is told of every selection change and of a double click on the
// selected item. Only the cells in the area being painted are asked for; an item without its picture yet is drawn
// with the generic picture and the data source is asked to make it (it is filled in later, never while painting).

#include <QWidget>

class LWFileBrowser;
class LWFileBrowserItem;

class LWFileBrowserDataSource {
 public:
  virtual ~LWFileBrowserDataSource() = default;
  virtual int numberOfItemsInFileBrowser(LWFileBrowser* browser) = 0;
  virtual int indexOfDefaultItem() = 0;
  virtual LWFileBrowserItem* fileBrowserItemAtIndex(int index) = 0;
  virtual void selectedItemChangedInFileBrowser(LWFileBrowser* browser) = 0;
  virtual void doubleClickedItem() = 0;
  // The item is drawn without its picture: make it and repaint the browser once it is there.
  virtual void fileBrowserNeedsImageOfItem(LWFileBrowserItem* item) = 0;
};

class LWFileBrowser final : public QWidget {
  Q_OBJECT
 public:
  static constexpr int LeftMargin = 10;

  explicit LWFileBrowser(QWidget* parent = nullptr);
  ~LWFileBrowser() override;

  // The column count for a width: the width divided by the cell width, at least 1.
  static int numOfItemsPerRowForWidth(float width);

  void setDataSource(LWFileBrowserDataSource* dataSourceBorrowed) { dataSource_ = dataSourceBorrowed; }
  // Reads the count and the default mark again, clears the selection, resizes and repaints.
  void reloadData();
  int numberOfItems() const { return numberOfItems_; }
  int selectedItemIndex() const { return selectedItem_; }
  int defaultItemIndex() const { return defaultItemIndex_; }
  // Takes an index below the count (or -1 for none) without telling the data source.
  void setSelectedItemIndex(int index);
  // Takes the index, scrolls it into view and tells the data source.
  void selectItemWithIndex(int index);
  void scrollToShowSelection();
  // The cell of an item, in the view's coordinates.
  QRect rectOfItem(int index) const;
  // Sized to the enclosing scroll area: its width less the margin, tall enough for every row.
  void adjustSize();
  void adjustSelection(int rowStep, int columnStep);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void clickAt(const QPoint& point, bool doubleClick);

  LWFileBrowserDataSource* dataSource_ = nullptr;
  int numberOfItems_ = 0;
  int selectedItem_ = -1;
  int defaultItemIndex_ = -1;
};
