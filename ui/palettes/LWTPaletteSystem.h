#pragma once
// The application's palette system on the window system: the shared palette manager over the real screens, one
// frameless floating tool window per heap group (LWTPaletteGroupWidget) drawing its heaps (LWTPaletteHeapWidget:
// the title bar with its surface tabs, close box and heap menu, the tab strip and the selected surface), and the
// mouse: title-bar drags with snapping and joining, tab presses that select and tab drags that rearrange, move and
// tear out palettes. Positions are kept in the palette system's own coordinates (y up from the bottom of the
// primary screen) and set on the windows, so the application runs on a platform that places windows (xcb).

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <unordered_map>
#include <vector>

#include "ui/palettes/framework/LWTPaletteModel.h"
#include "ui/palettes/framework/LWTPaletteTabDragSession.h"

class QMenu;
class LWTPaletteTabItem;
class QScrollArea;
class QVariantAnimation;

// The screens of the window system, the primary one first, in the palette system's coordinates.
class LWTPaletteQtScreens final : public LWTPaletteScreens {
 public:
  std::vector<LWTPaletteScreen> screens() const override;
  // Between window-system points (y down from the top of the virtual desktop) and the palette system's.
  static QRect toQt(const pf::Rect& rect);
  static pf::Point fromQt(QPoint point);
};

class LWTPaletteSystem final {
 public:
  // Made on first use with the application's palettes; kept for the run.
  static LWTPaletteSystem& shared();
  // The palette system of a manager delegate and defaults of its own (tests).
  LWTPaletteSystem(LWTPaletteManagerDelegate* delegate, pf::UserDefaults* defaults);
  ~LWTPaletteSystem();

  LWTPaletteManager& manager() { return *manager_; }
  // At quit: the layout stored, the windows gone while the application can still take them.
  void saveAndClose();
  LWTPalette* palette(const std::string& identification) const;
  // Shows the palette's group with the palette selected in its heap.
  void reveal(const std::string& identification);

  // The mouse: a press in a heap starts one of these; the moves and the release end it wherever they arrive.
  void beginTitleBarDrag(LWTPaletteHeapGroup* group, QPoint globalPress);
  void beginTabDrag(LWTPaletteHeap* heap, int index, pf::Point tabDelta);
  bool isDragging() const { return titleDragGroup_ || tabDrag_; }
  // Mouse locations of a running drag; the release ends it.
  void dragMovedTo(QPoint global);
  void dragEnded(QPoint global);
  // Windows hidden while a drag runs are only moved away until it ends (the window under the mouse keeps it).
  void deferHide(QWidget* window);
  // The tab item of a palette: one per palette, made on first use and moved into the heap that shows the palette
  // (a tab moved into another heap takes its item along instead of a new one being made); a second one only while
  // the first is shown elsewhere.
  LWTPaletteTabItem* tabItemFor(LWTPalette* palette, QWidget* heapWidget);
  // A heap lets an item go: the palette's item waits hidden until a heap shows the palette again, another goes.
  void releaseTabItem(LWTPaletteTabItem* item);

 private:
  class DragFilter;
  std::unique_ptr<LWTPaletteQtScreens> screens_;
  std::unique_ptr<LWTPaletteManager> manager_;
  LWTPaletteManagerDelegate* delegate_;
  std::unique_ptr<DragFilter> filter_;
  pf::Ref<LWTPaletteHeapGroup> titleDragGroup_;
  pf::Point titleDragOffset_;
  pf::Ref<LWTPaletteHeapGroup> snapTarget_;
  std::unique_ptr<LWTPaletteTabDragSession> tabDrag_;
  std::vector<QPointer<QWidget>> deferredHides_;
  std::unordered_map<const LWTPalette*, QPointer<LWTPaletteTabItem>> tabItems_;
  QPointer<QWidget> waitingTabItems_;
};

// A small button of a heap's title bar (the close box, the heap menu's button), named by what it does.
class LWTPaletteTitleButton final : public QAbstractButton {
  Q_OBJECT
 public:
  enum Kind { Close, Menu };
  LWTPaletteTitleButton(Kind kind, QWidget* parent);
  QSize sizeHint() const override { return QSize(12, 12); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  Kind kind_;
  bool hover_ = false;
};

// One palette's tab in a heap's strip (drawn by the heap's measurements; the heap takes its clicks).
class LWTPaletteTabItem final : public QWidget {
  Q_OBJECT
 public:
  LWTPaletteTabItem(LWTPalette* palette, QWidget* parent);
  LWTPalette* palette() const { return palette_; }
  void setState(int mode, int size, bool selected, bool dragged);
  bool isSelected() const { return selected_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  LWTPalette* palette_;  // palettes live for the run
  int mode_ = 2, size_ = 1;
  bool selected_ = false, dragged_ = false;
};

class LWTPaletteHeapWidget final : public QWidget {
  Q_OBJECT
 public:
  LWTPaletteHeapWidget(LWTPaletteSystem& system, pf::Ref<LWTPaletteHeap> heap, QWidget* parent);
  ~LWTPaletteHeapWidget() override;
  LWTPaletteHeap* heap() const { return heap_.get(); }
  // Shows the heap's state: tabs, selected surface, title and close box.
  void refresh();
  // The heap menu as the menu button opens it.
  QMenu* makeHeapMenu();
  const std::vector<QPointer<LWTPaletteTabItem>>& tabItems() const { return tabs_; }
  QWidget* shownSurface() const { return shownSurface_; }
  QAbstractButton* closeBox() const { return closeBox_; }
  QAbstractButton* menuButton() const { return menuButton_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // A point of the widget in the heap's coordinates (y up from its bottom).
  pf::Point toHeap(QPointF point) const;
  void layoutTabs();
  void showSurface();

  LWTPaletteSystem& system_;
  pf::Ref<LWTPaletteHeap> heap_;
  std::vector<QPointer<LWTPaletteTabItem>> tabs_;
  QPointer<QScrollArea> body_;
  QPointer<QWidget> shownSurface_;
  LWTPaletteTitleButton* closeBox_;
  LWTPaletteTitleButton* menuButton_;
  // A press waiting to become a click or a drag.
  enum class Press { None, Tab, TitleTab, TitleBar } press_ = Press::None;
  QPoint pressGlobal_;
  int pressIndex_ = -1;
  pf::Point pressTabDelta_;
};

class LWTPaletteGroupWidget final : public QWidget, public LWTPaletteGroupWindow {
  Q_OBJECT
 public:
  LWTPaletteGroupWidget(LWTPaletteSystem& system, LWTPaletteHeapGroup& group);
  ~LWTPaletteGroupWidget() override;
  LWTPaletteHeapGroup* group() const { return group_; }
  const std::vector<QPointer<LWTPaletteHeapWidget>>& heapWidgets() const { return heapWidgets_; }

  void frameChanged() override;
  void heapsChanged() override;
  void visibilityChanged() override;
  void fadeIn() override;
  void fadeOut() override;
  void updateTitle();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  LWTPaletteSystem& system_;
  LWTPaletteHeapGroup* group_;  // the group owns its window
  std::vector<QPointer<LWTPaletteHeapWidget>> heapWidgets_;
  QPointer<QVariantAnimation> fade_;
};
