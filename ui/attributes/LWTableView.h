#pragma once
// The palettes' single-column list: one line of text per row, optionally preceded by a check-mark column (10
// points) and an image column (13 points), with single selection, double click and dragging a row out. Everything
// about the rows comes from one data source, which also hears of the selection and of double clicks. Rows are 13
// points high; row i lies i rows from the top. In a right-to-left interface the columns are mirrored.
//
// The view sits in a scroll area (inScrollArea makes both) whose viewport it spans; it reads the row count only in
// reloadData, which the data source calls whenever its rows change. A selection outside the new count is dropped.
// Assistive technology reads the list as a list of its rows (LWTableViewAccessibility.cpp).

#include <QAccessible>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QString>

#include "ui/attributes/LWGraphicsWidget.h"

class QMimeData;
class QMouseEvent;
class QScrollArea;
class LWTableView;

class LWTableViewDataSource {
 public:
  virtual ~LWTableViewDataSource() = default;
  virtual int numberOfRowsForTableView(LWTableView& tableView) = 0;
  virtual QString stringForRow(int row, LWTableView& tableView) = 0;
  // Asked only when the view draws images; a null image draws none.
  virtual QImage imageForRow(int /*row*/, LWTableView& /*tableView*/) { return QImage(); }
  // 1 a check mark, -1 a minus (mixed), anything else no mark; asked only when the view draws check marks and is
  // enabled.
  virtual int cellStateForRow(int /*row*/, LWTableView& /*tableView*/) { return 0; }
  // A double click on the selected row.
  virtual void doubleClickInRowIndex(LWTableView& /*tableView*/, int /*row*/, const QMouseEvent& /*event*/) {}
  // The dragged row's data put into the drag's data.
  virtual void writeToDragPasteboard(LWTableView& /*tableView*/, QMimeData& /*data*/, int /*row*/) {}
  virtual bool canDragItems(LWTableView& /*tableView*/) { return false; }
  // The selection changed (-1: none).
  virtual void selectedRowIndex(LWTableView& /*tableView*/, int /*row*/) {}
  virtual bool canSelectRow(LWTableView& /*tableView*/, int /*row*/) { return true; }
};

class LWTableView final : public LWGraphicsWidget {
  Q_OBJECT

 public:
  static constexpr int kRowHeight = 13;
  static constexpr float kCheckmarkColumn = 10, kImageColumn = 13;
  // The distance from the press at which a drag starts, in points.
  static constexpr double kDragDistance = 3;

  explicit LWTableView(QWidget* parent = nullptr);
  // A list in a scroll area with a white background; the area is what goes into a layout.
  static LWTableView* inScrollArea(QWidget* parent, QScrollArea** area);

  // Borrowed: the data source outlives the view or unsets itself first.
  void setDataSource(LWTableViewDataSource* borrowedDataSource) { dataSource_ = borrowedDataSource; }
  LWTableViewDataSource* dataSource() const { return dataSource_; }

  int numberOfRows() const { return numberOfRows_; }
  int rowHeight() const { return kRowHeight; }
  // Reads the row count again, drops a selection past it, sizes the view and draws it again.
  void reloadData();
  // The view spans its scroll area's viewport and is as high as its rows.
  void adjustSize();

  int selectedRow() const { return selectedRow_; }
  // False when the data source refuses the row (nothing changes); true otherwise, also for the selected row and
  // rows past the end (ignored).
  bool setSelectedRow(int row);
  void scrollToShowSelection();

  bool isListEnabled() const { return enabled_; }
  void setListEnabled(bool enabled);
  bool drawsCheckmarks() const { return drawsCheckmarks_; }
  void setDrawsCheckmarks(bool draws) { drawsCheckmarks_ = draws; }
  bool drawsImages() const { return drawsImages_; }
  void setDrawsImages(bool draws) { drawsImages_ = draws; }
  // Mirrored columns; the interface's direction at first.
  bool isRightToLeft() const { return rtl_; }
  void setRightToLeft(bool rtl);

  // Row i's rectangle, in the view's y-down coordinates.
  QRect itemRectForRowIndex(int row) const;
  // Where a row's text starts (left to right) or ends (right to left), in points from the view's left edge.
  float textEdgeForRow() const;

 protected:
  void drawInContext(pf::GraphicsContext& context) override;
  // Only the exposed rows are drawn: a list of thousands of rows never makes a picture of its whole height.
  void paintEvent(QPaintEvent* event) override;
  // Reached with Tab (a click leaves the keyboard where it was): Up and Down move the selection.
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Installs the list's accessible interface once; tells assistive technology of a change (of a row, or -1).
  static void installAccessibility();
  void tellAccessibility(QAccessible::Event kind, int row);
  // One row drawn in a y-up context whose origin is the bottom left of the row.
  void drawItem(pf::GraphicsContext& context, float width, int row, bool selected);
  void press(QMouseEvent* event, int clicks);
  QScrollArea* scrollArea() const;

  LWTableViewDataSource* dataSource_ = nullptr;
  QRect paintedRect_;  // while a paint event draws: the part of the view it draws
  int numberOfRows_ = 0;
  int selectedRow_ = -1;
  bool enabled_ = true;
  bool drawsCheckmarks_ = false;
  bool drawsImages_ = false;
  bool rtl_ = false;
  // The last press (the start of a drag), in window coordinates; none while the view has not been pressed.
  bool pressed_ = false;
  QPointF pressAt_;
  QPointF pressInView_;
  bool dragging_ = false;
};
