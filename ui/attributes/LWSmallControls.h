#pragma once
// Small pieces of interface that windows and menus place: a toolbar icon that pops up a menu, a background image
// that acts on a click, a list cell with an image before its text, a menu popped up at a mouse event that answers
// the chosen index, the cursor of a tab moved on the ruler, a labelled separator for menus, and a bar chart of a
// per-second activity count.

#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QWidgetAction>

#include <functional>
#include <vector>

#include "ui/attributes/LWGraphicsWidget.h"

// Toolbar item views that size themselves for the toolbar's size mode (1 regular, others small).
class LWNormalToolbarItemView {
 public:
  virtual ~LWNormalToolbarItemView() = default;
  virtual QSize sizeForSizeMode(unsigned mode) const = 0;
};

class LWPopupMenuIconView final : public LWGraphicsWidget, public LWNormalToolbarItemView {
  Q_OBJECT
 public:
  explicit LWPopupMenuIconView(QWidget* parent = nullptr);
  void setImage(const QImage& image);
  void setMenu(QMenu* menu) { menu_ = menu; }
  QMenu* menu() const { return menu_; }
  QSize sizeForSizeMode(unsigned mode) const override { return mode == 1 ? QSize(37, 32) : QSize(29, 24); }
  // Where the menu opens, in the view's (Qt) coordinates: just below the icon's lower left corner.
  QPoint menuPosition() const;

 protected:
  void drawInContext(pf::GraphicsContext& context) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QImage image_;
  QPointer<QMenu> menu_;
};

// The press rule of click controls: the action goes when the press is released inside, however the pointer
// wandered meanwhile.
class LWPressTracker {
 public:
  void press() { pressed_ = true, inside_ = true; }
  void drag(bool inside) {
    if (pressed_) inside_ = inside;
  }
  // Whether the press ends inside.
  bool release(bool inside) {
    const bool act = pressed_ && inside;
    pressed_ = false;
    return act;
  }
  bool pressed() const { return pressed_; }
  bool inside() const { return pressed_ && inside_; }

 private:
  bool pressed_ = false;
  bool inside_ = false;
};

class LWBackgroundControlView final : public LWGraphicsWidget {
  Q_OBJECT
 public:
  explicit LWBackgroundControlView(QWidget* parent = nullptr) : LWGraphicsWidget(parent) {}
  void setImage(const QImage& image);
  const QImage& image() const { return image_; }

 signals:
  void action();

 protected:
  void drawInContext(pf::GraphicsContext& context) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage image_;
  LWPressTracker tracker_;
};

// A list cell that draws the image of its item (Qt::DecorationRole) in a slice 4 points wider than the image before
// the text; the text is truncated in the middle.
class LWTextAndImageCell final : public QStyledItemDelegate {
  Q_OBJECT
 public:
  explicit LWTextAndImageCell(QObject* parent = nullptr) : QStyledItemDelegate(parent) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Pops a menu up at a mouse event's point with an item under the pointer; answers the chosen item's index, -1 when
// nothing was chosen. The items' own actions do not run.
class LWPopupMenuHelper {
 public:
  static int popupMenu(QMenu* menu, QWidget* view, QPoint position, int selectedItemIndex);
  // The choice as the popup's loop reports it (for tests that choose without a person).
  static int indexOfAction(QMenu* menu, QAction* chosen);
};

// The cursor shown while a tab is moved on the ruler (made once).
const QCursor& LWMoveTabCursor();

// A disabled menu item that serves as a labelled separator.
QAction* LWLabeledSeparatorMenuItem(const QString& title, QObject* parent);

// A bar chart of a per-second activity count: every second the count of the data source is added as the newest of
// 40 columns and cleared; counts above 25 are drawn red.
class LWActivityMonitorView final : public LWGraphicsWidget {
  Q_OBJECT
 public:
  struct DataSource {
    std::function<int()> actionCount;
    std::function<void()> clearActionCount;
  };
  explicit LWActivityMonitorView(QWidget* parent = nullptr);
  void setDataSource(DataSource source);
  // One tick of the timer.
  void monitorBeat();
  const std::vector<int>& memory() const { return memory_; }
  static constexpr int kVerticalResolution = 25;
  static constexpr int kHorizontalResolution = 40;

 protected:
  void drawInContext(pf::GraphicsContext& context) override;

 private:
  DataSource dataSource_;
  std::vector<int> memory_;
  QTimer timer_;
};
