/*
 * Puts the palette manager's groups, heaps and tabs on screen with Qt widgets and turns mouse
 * input back into calls on that model. The model decides frames, order and visibility; each group
 * window reaches its changes through a GroupWindowHandle, and each heap widget through a change
 * handler that runs refresh(). A press is recorded by the heap widget, and once it becomes a drag
 * the application-wide event filter feeds moves and the release to LWTPaletteSystem. The model
 * measures y upward from the bottom of the primary screen while Qt measures downward, so positions
 * are converted at each crossing. Palette surfaces are borrowed: they move between scroll areas
 * and a hidden stash and must never be deleted along with a heap.
 */
#include "ui/palettes/LWTPaletteSystem.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVariantAnimation>

#include <cmath>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "platform/ui/LWQtStrings.h"
#include "platform/ui/WindowSystem.h"
#include "ui/palettes/LWTApplicationPalettes.h"

namespace {

// The window-system height the palette system's y is measured from: the primary screen's bottom edge.
int primaryBottom() {
  // Uses y plus height because QRect::bottom() is one pixel less for historical reasons. Without a
  // primary screen the result is 0, and the conversions then merely negate y.
  QScreen* primary = QGuiApplication::primaryScreen();
  return primary ? primary->geometry().y() + primary->geometry().height() : 0;
}

// Flips the rectangle, so that its Qt bottom edge becomes its minimum y. With a primary bottom of
// 1080, a rectangle at y 100 and 200 high gets y 1080 - 300 = 780.
pf::Rect fromQtRect(const QRect& r) {
  const int bottom = primaryBottom();
  return pf::Rect(float(r.x()), float(bottom - (r.y() + r.height())), float(r.width()), float(r.height()));
}

// Where surfaces wait while no heap shows them: a hidden widget, so that they are never windows of their own.
QWidget* surfaceStash() {
  // The QPointer turns null if the stash is destroyed, and the next call then makes a new one
  // instead of handing out a dead widget.
  static QPointer<QWidget> stash;
  if (!stash) {
    stash = new QWidget(nullptr);
    stash->setObjectName("paletteSurfaceStash");
    stash->hide();
  }
  return stash;
}

// The group's window as the group holds it: the widget goes when the group does, after the event that ended the
// group has been handled.
class GroupWindowHandle final : public LWTPaletteGroupWindow {
 public:
  explicit GroupWindowHandle(LWTPaletteGroupWidget* widget) : widget_(widget) {}
  // The widget is hidden at once because its deletion waits for the event loop. The QPointer
  // covers the case that Qt has already destroyed it, and the forwarding calls below test it for
  // the same reason.
  ~GroupWindowHandle() override {
    if (!widget_) return;
    widget_->hide();
    widget_->deleteLater();
  }
  void frameChanged() override { if (widget_) widget_->frameChanged(); }
  void heapsChanged() override { if (widget_) widget_->heapsChanged(); }
  void visibilityChanged() override { if (widget_) widget_->visibilityChanged(); }
  void fadeIn() override { if (widget_) widget_->fadeIn(); }
  void fadeOut() override { if (widget_) widget_->fadeOut(); }
  QWidget* widget() const override { return widget_; }

 private:
  QPointer<LWTPaletteGroupWidget> widget_;
};

// Used for painting and for hit testing in the heap widget. refresh() places the body by the
// metrics' titleBarHeight instead, so the two heights have to agree.
const float kTitleBar = 16;

}  // namespace

// ---- Screens ------------------------------------------------------------------------------------------------------

std::vector<LWTPaletteScreen> LWTPaletteQtScreens::screens() const {
  std::vector<LWTPaletteScreen> out;
  QList<QScreen*> list = QGuiApplication::screens();
  QScreen* primary = QGuiApplication::primaryScreen();
  // The primary screen is taken out and put back in front, so it is listed once and comes first
  // whatever order Qt reports.
  if (primary) {
    list.removeAll(primary);
    list.prepend(primary);
  }
  for (QScreen* s : list) out.push_back({fromQtRect(s->geometry()), fromQtRect(s->availableGeometry())});
  return out;
}

// The inverse of fromQtRect(): the top edge in Qt comes from maxY. With a primary bottom of 1080,
// y 780 and height 200 give 1080 - 980 = 100. Values are rounded, not truncated, so 99.9 becomes
// 100.
QRect LWTPaletteQtScreens::toQt(const pf::Rect& r) {
  const int bottom = primaryBottom();
  return QRect(int(std::lround(r.minX())), int(std::lround(float(bottom) - r.maxY())), int(std::lround(r.width())),
               int(std::lround(r.height())));
}

// Points flip without a height: with a primary bottom of 1080, a mouse at Qt y 300 is at 780.
pf::Point LWTPaletteQtScreens::fromQt(QPoint p) { return {float(p.x()), float(primaryBottom() - p.y())}; }

// ---- The system ---------------------------------------------------------------------------------------------------

// Sees every mouse move and release of the application while a drag runs, whichever window they reach.
class LWTPaletteSystem::DragFilter final : public QObject {
 public:
  explicit DragFilter(LWTPaletteSystem& system) : system_(system) {}
  // Show and activation are looked at first, drag or no drag, and are still delivered. During a
  // drag, moves and the left button's release are consumed, so no widget under the mouse reacts to
  // them; releases of other buttons pass through and do not end the drag.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) keepAbove(watched);
    if (!system_.isDragging()) return QObject::eventFilter(watched, event);
    if (event->type() == QEvent::MouseMove) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      system_.dragMovedTo(mouse->globalPosition().toPoint());
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        system_.dragEnded(mouse->globalPosition().toPoint());
        return true;
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  // Palettes float above the document windows: a document window shown or activated puts them back on top
  // (dialogs and menus stay above them).
  void keepAbove(QObject* watched) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Just plain top-level windows count. Tool windows, dialogs, popups and the palette windows
    // themselves are left out, so raising a palette cannot set off another round.
    if (!widget || !widget->isWindow() || widget->windowType() != Qt::Window ||
        qobject_cast<LWTPaletteGroupWidget*>(widget))
      return;
    // The zero timer lets the show or activation finish first, since raising during it could be
    // undone by the window coming up. With the widget as context, the call is dropped if that
    // window is destroyed before the timer fires.
    QTimer::singleShot(0, widget, [this] {
      for (const auto& group : system_.manager().visibleGroups())
        if (auto* window = dynamic_cast<LWTPaletteGroupWidget*>(group->window() ? group->window()->widget() : nullptr))
          window->raise();
    });
  }

  LWTPaletteSystem& system_;
};

// The palettes are declared before the system, and so are destroyed after it, because the system
// keeps a plain pointer to them. The flag makes sure the observer is added once, however often
// shared() is called.
LWTPaletteSystem& LWTPaletteSystem::shared() {
  static LWTApplicationPalettes palettes;
  static LWTPaletteSystem system(&palettes, nullptr);
  static bool observing = false;
  if (!observing) {
    observing = true;
    // Focusing the character attributes well shows the character palette.
    pf::NotificationCenter::defaultCenter().addObserver(
        &system, LWCharacterPaletteRevealRequestNotification, nullptr, [](const pf::Notification&) {
          LWTPaletteSystem::shared().reveal("character");
        });
  }
  return system;
}

LWTPaletteSystem::LWTPaletteSystem(LWTPaletteManagerDelegate* delegate, pf::UserDefaults* defaults)
    : screens_(std::make_unique<LWTPaletteQtScreens>()), delegate_(delegate), filter_(std::make_unique<DragFilter>(*this)) {
  // The manager is given a plain pointer to screens_, so the screens must live as long as it does.
  manager_ = std::make_unique<LWTPaletteManager>(delegate, screens_.get(), defaults);
  // The factory captures this, so the manager must not outlive the system; the destructor resets
  // it explicitly. Without an application object no widget can be made, and the group gets no
  // window.
  manager_->setWindowFactory([this](LWTPaletteHeapGroup& group) -> std::unique_ptr<LWTPaletteGroupWindow> {
    if (!qApp) return nullptr;
    return std::make_unique<GroupWindowHandle>(new LWTPaletteGroupWidget(*this, group));
  });
  if (qApp) qApp->installEventFilter(filter_.get());
}

// One tab item per palette is kept and moved from heap to heap. An item that is waiting or has no
// parent is adopted, and one already in this heap is returned as it is. If a heap widget destroyed
// the item, the QPointer is null and a new one is made.
LWTPaletteTabItem* LWTPaletteSystem::tabItemFor(LWTPalette* palette, QWidget* heapWidget) {
  QPointer<LWTPaletteTabItem>& kept = tabItems_[palette];
  LWTPaletteTabItem* item = kept;
  if (!item) {
    item = new LWTPaletteTabItem(palette, heapWidget);
    kept = item;
  } else if (item->parentWidget() == waitingTabItems_.data() || !item->parentWidget()) {
    item->setParent(heapWidget);
  } else if (item->parentWidget() != heapWidget) {
    // The kept item still sits in another heap widget, so this heap gets an extra one. It is not
    // entered in tabItems_, which is how releaseTabItem() recognizes it as disposable.
    item = new LWTPaletteTabItem(palette, heapWidget);
  }
  item->show();
  return item;
}

void LWTPaletteSystem::releaseTabItem(LWTPaletteTabItem* item) {
  if (!item) return;
  auto kept = tabItems_.find(item->palette());
  // An item that is not the kept one for its palette is an extra and is deleted, later rather than
  // now because its events may still be running.
  if (kept == tabItems_.end() || kept->second.data() != item) {
    item->deleteLater();
    return;
  }
  // The holder is never shown. Moving the kept item there takes it out of the heap widget, whose
  // destruction would otherwise take the item with it.
  if (!waitingTabItems_) waitingTabItems_ = new QWidget(nullptr);
  item->hide();
  item->setParent(waitingTabItems_);
}

// The order matters. The filter goes first so that no event reaches a system half taken down; the
// drag session refers to the manager and goes before it, as do the held groups. The waiting widget
// is deleted just while an application exists, because widgets cannot outlive it.
LWTPaletteSystem::~LWTPaletteSystem() {
  if (qApp) qApp->removeEventFilter(filter_.get());
  tabDrag_.reset();
  titleDragGroup_ = nullptr;
  snapTarget_ = nullptr;
  manager_.reset();
  if (qApp) delete waitingTabItems_.data();
}

// The layout has to be saved before the groups are disposed of, while there is still something to
// save. The group windows are queued with deleteLater(), so sending the deferred deletions here
// removes them before this returns, without waiting for the event loop.
void LWTPaletteSystem::saveAndClose() {
  manager_->saveCurrentConfiguration();
  manager_->disposeHeapGroups();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Unknown identifiers are ignored without loading any layout.
void LWTPaletteSystem::reveal(const std::string& identification) {
  LWTPalette* shown = palette(identification);
  if (!shown) return;
  // Before the first layout (or after the windows were closed) the stored layout is applied first.
  if (manager_->paletteHeapGroups().empty()) manager_->loadDefaultConfiguration();
  manager_->revealPalette(shown);
}

LWTPalette* LWTPaletteSystem::palette(const std::string& identification) const {
  return delegate_ ? delegate_->paletteWithID(identification) : nullptr;
}

void LWTPaletteSystem::beginTitleBarDrag(LWTPaletteHeapGroup* group, QPoint globalPress) {
  if (!group || isDragging()) return;
  // The reference keeps the group alive for the whole drag, even if the manager lets go of it.
  titleDragGroup_ = pf::Ref<LWTPaletteHeapGroup>(group);
  const pf::Point mouse = LWTPaletteQtScreens::fromQt(globalPress);
  // The offset runs from the frame's lower left corner to the mouse. A press at (210, 800) on a
  // frame starting at (200, 500) gives (10, 300), which mouseDraggedTo() receives with each later
  // mouse position.
  titleDragOffset_ = {mouse.x - group->frame().minX(), mouse.y - group->frame().minY()};
  group->orderFront();
}

// The session is kept just if start() accepts the drag; otherwise tabDrag_ stays empty and the
// press comes to nothing. The group's canDragPalettesOut() is passed along at the start.
void LWTPaletteSystem::beginTabDrag(LWTPaletteHeap* heap, int index, pf::Point tabDelta) {
  if (!heap || !heap->group() || isDragging()) return;
  auto session = std::make_unique<LWTPaletteTabDragSession>(*manager_);
  if (session->start(index, heap, tabDelta, heap->group()->canDragPalettesOut())) tabDrag_ = std::move(session);
}

void LWTPaletteSystem::dragMovedTo(QPoint global) {
  const pf::Point mouse = LWTPaletteQtScreens::fromQt(global);
  if (titleDragGroup_) {
    // The target is replaced on each move and may become null again, so what counts at the release
    // is the last position, not a group passed on the way.
    snapTarget_ = pf::Ref<LWTPaletteHeapGroup>(titleDragGroup_->mouseDraggedTo(mouse, titleDragOffset_));
  } else if (tabDrag_) {
    tabDrag_->moveTo(mouse);
  }
}

// The release position is handled as a last move, so that the snap target or the dragged tab
// matches where the button went up.
void LWTPaletteSystem::dragEnded(QPoint global) {
  dragMovedTo(global);
  if (titleDragGroup_) {
    pf::Ref<LWTPaletteHeapGroup> group = titleDragGroup_;
    pf::Ref<LWTPaletteHeapGroup> target = snapTarget_;
    // The members are cleared before the model is changed. appendGroup() and release() can hide
    // windows, and visibilityChanged() asks isDragging() whether to hide at once or to defer.
    titleDragGroup_ = nullptr;
    snapTarget_ = nullptr;
    // A target whose manager is gone is no longer part of the layout and takes no group.
    if (target && target->manager()) target->appendGroup(group.get());
  } else if (tabDrag_) {
    std::unique_ptr<LWTPaletteTabDragSession> session = std::move(tabDrag_);
    session->release();
  }
  // Windows put aside during the drag are really hidden now. Their opacity is restored after
  // hiding, so they do not flash up and are not invisible when next shown.
  for (auto& window : deferredHides_)
    if (window) {
      window->hide();
      window->setWindowOpacity(1);
    }
  deferredHides_.clear();
}

// Hiding the window in which the button was pressed could cut off the moves and the release that
// the drag needs. It therefore stays shown but transparent, and far off screen for systems that do
// not honor opacity.
void LWTPaletteSystem::deferHide(QWidget* window) {
  window->setWindowOpacity(0);
  window->move(-30000, -30000);
  deferredHides_.emplace_back(window);
}

// ---- Title buttons ------------------------------------------------------------------------------------------------

LWTPaletteTitleButton::LWTPaletteTitleButton(Kind kind, QWidget* parent) : QAbstractButton(parent), kind_(kind) {
  const QString name = kind == Close ? localized("Close") : localized("Palette Menu");
  setAccessibleName(name);
  setToolTip(name);
  // Pressing a title button must not take the keyboard focus from the control that has it.
  setFocusPolicy(Qt::NoFocus);
  resize(sizeHint());
}

void LWTPaletteTitleButton::enterEvent(QEnterEvent* event) {
  hover_ = true;
  update();
  QAbstractButton::enterEvent(event);
}

void LWTPaletteTitleButton::leaveEvent(QEvent* event) {
  hover_ = false;
  update();
  QAbstractButton::leaveEvent(event);
}

void LWTPaletteTitleButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
  // Pressed wins over hover, and hover over the resting color.
  const QColor fill = isDown() ? QColor(90, 90, 90) : hover_ ? QColor(150, 150, 150) : QColor(190, 190, 190);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawEllipse(r);
  p.setPen(QPen(QColor(40, 40, 40), 1.2));
  if (kind_ == Close) {
    p.drawLine(r.center() + QPointF(-2.5, -2.5), r.center() + QPointF(2.5, 2.5));
    p.drawLine(r.center() + QPointF(-2.5, 2.5), r.center() + QPointF(2.5, -2.5));
  } else {
    QPainterPath arrow;
    arrow.moveTo(r.center() + QPointF(-3, -1.5));
    arrow.lineTo(r.center() + QPointF(3, -1.5));
    arrow.lineTo(r.center() + QPointF(0, 2));
    arrow.closeSubpath();
    p.setBrush(QColor(40, 40, 40));
    p.drawPath(arrow);
  }
}

// ---- Tabs ---------------------------------------------------------------------------------------------------------

LWTPaletteTabItem::LWTPaletteTabItem(LWTPalette* palette, QWidget* parent) : QWidget(parent), palette_(palette) {
  // Presses go through to the heap widget, which finds the tab by its position and decides between
  // a click and a drag.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAccessibleName(palette->paletteTitle());
  setToolTip(palette->paletteTitle());
}

// Called for every tab at each layout, so it repaints just when something really changed.
void LWTPaletteTabItem::setState(int mode, int size, bool selected, bool dragged) {
  if (mode == mode_ && size == size_ && selected == selected_ && dragged == dragged_) return;
  mode_ = mode;
  size_ = size;
  selected_ = selected;
  dragged_ = dragged;
  update();
}

void LWTPaletteTabItem::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(dragged_ ? 0.75 : 1.0);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -1.5, -0.5);
  p.setPen(QColor(120, 120, 120));
  p.setBrush(selected_ ? QColor(250, 250, 250) : QColor(200, 200, 204));
  p.drawRoundedRect(r, 4, 4);
  // The measurements are fitted to the height the heap actually gave this item, not to the nominal
  // height of the mode and size.
  const LWTPaletteTabMeasurements m =
      LWTPaletteShrinkTabMeasurements(LWTPaletteTabMeasurementsFor(mode_, size_), float(height()));
  // The icon, above the title; its bottom at the bottom inset, the text and the gap.
  if (mode_ != kTabTextOnly && m.iconHeight > 0) {
    // Counted up from the bottom edge. With a height of 60, an inset of 4, text of 12, a gap of 2
    // and an icon of 32, the top is 60 - 50 = 10.
    const int top = height() - (m.bottomInset + m.textHeight + m.iconTextGap + m.iconHeight);
    const QRect iconRect((width() - m.iconHeight) / 2, top, m.iconHeight, m.iconHeight);
    const QIcon icon = palette_->paletteIcon();
    if (!icon.isNull()) {
      icon.paint(&p, iconRect);
    } else {
      // Without artwork: the palette's initial in a disc.
      p.setBrush(selected_ ? QColor(70, 110, 170) : QColor(110, 110, 120));
      p.setPen(Qt::NoPen);
      p.drawEllipse(iconRect.adjusted(2, 2, -2, -2));
      QFont f = font();
      f.setPixelSize(std::max(8, m.iconHeight / 2));
      f.setBold(true);
      p.setFont(f);
      p.setPen(Qt::white);
      p.drawText(iconRect, Qt::AlignCenter, palette_->paletteShortTitle().left(1));
    }
  }
  if (mode_ != kTabIconOnly && m.textHeight > 0) {
    QFont f = font();
    float size = float(m.fontSize);
    f.setPointSizeF(size);
    // Tightened until it fits: kerning first (to -80/1000 em), then smaller type (down to 7 points).
    int kerning = 0;
    const QString title = palette_->paletteShortTitle();
    // Kerning is in thousandths of the type size, so -80 at 9 points means -0.72. It falls by 4 a
    // round and reaches -80 after twenty; from then on the size drops by 1, as 9, 8, 7, with the
    // kerning kept. A title still too wide at the smallest size ends the loop and is cut off by
    // the clip below.
    for (;;) {
      f.setPointSizeF(size);
      f.setLetterSpacing(QFont::AbsoluteSpacing, double(kerning) * double(size) / 1000.0);
      if (QFontMetricsF(f).horizontalAdvance(title) <= m.contentWidth) break;
      if (kerning > -80)
        kerning -= 4;
      else if (size > 7)
        size -= 1;
      else
        break;
    }
    p.setFont(f);
    p.setPen(QColor(0, 0, 0));
    // One unit taller than the text at top and bottom, so the clip leaves a little room for the
    // letters.
    const QRectF box(m.leftInset, height() - m.bottomInset - m.textHeight - 1, m.contentWidth, m.textHeight + 2);
    p.setClipRect(box);
    p.drawText(box, Qt::AlignHCenter | Qt::AlignBottom, title);
  }
}

// ---- Heaps --------------------------------------------------------------------------------------------------------

LWTPaletteHeapWidget::LWTPaletteHeapWidget(LWTPaletteSystem& system, pf::Ref<LWTPaletteHeap> heap, QWidget* parent)
    : QWidget(parent), system_(system), heap_(std::move(heap)) {
  setAccessibleName(localized("Palettes"));
  body_ = new QScrollArea(this);
  body_->setFrameShape(QFrame::NoFrame);
  // The surface keeps its own size and the area scrolls over it; showSurface() sizes it for that
  // reason.
  body_->setWidgetResizable(false);
  body_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  closeBox_ = new LWTPaletteTitleButton(LWTPaletteTitleButton::Close, this);
  menuButton_ = new LWTPaletteTitleButton(LWTPaletteTitleButton::Menu, this);
  connect(closeBox_, &QAbstractButton::clicked, this, [this] {
    if (LWTPaletteHeapGroup* group = heap_->group()) group->closeButtonPressed();
  });
  connect(menuButton_, &QAbstractButton::clicked, this, [this] {
    QMenu* menu = makeHeapMenu();
    // A new menu is built for each click, so its entries and check marks match the current layout,
    // and it frees itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(menuButton_->mapToGlobal(QPoint(1, menuButton_->height())));
  });
  body_->setFocusPolicy(Qt::NoFocus);
  // The handler is registered under this widget and must be cleared with the same key in the
  // destructor, because it captures this. It also updates the window title, which names the first
  // heap's selected palette.
  heap_->setChangeHandler(this, [this] {
    refresh();
    if (auto* group = qobject_cast<LWTPaletteGroupWidget*>(parentWidget())) group->updateTitle();
  });
  refresh();
}

// A scroll area deletes the widget it holds, and the surface belongs to a shared palette, so it is
// moved to the stash first. If its parent is no longer this viewport, another heap has taken it
// over and it must be left there.
LWTPaletteHeapWidget::~LWTPaletteHeapWidget() {
  if (heap_) heap_->clearChangeHandler(this);
  if (shownSurface_ && body_ && shownSurface_->parentWidget() == body_->viewport()) {
    body_->takeWidget();
    shownSurface_->setParent(surfaceStash());
  }
}

// Heap coordinates start at the lower left. In a widget 300 high, a press at y 20 is at 280.
pf::Point LWTPaletteHeapWidget::toHeap(QPointF p) const { return {float(p.x()), float(height() - p.y())}; }

// Brings size, buttons, tab items and surface in line with the heap. It can be run at any time:
// items and a surface that are still right are kept, so focus and scroll position survive.
void LWTPaletteHeapWidget::refresh() {
  const pf::Size size = heap_->size();
  if (QSize(int(size.width), int(size.height)) != this->size()) resize(int(size.width), int(size.height));
  const LWTPaletteMetrics m = LWTPaletteGetMetrics();
  const pf::Rect strip = heap_->tabStripFrame();
  body_->setGeometry(int(m.surfaceOriginX), int(m.titleBarHeight), int(strip.minX() - m.surfaceOriginX),
                     int(m.heapBodyHeight));
  // The topmost heap of a group alone shows the close box, since that box closes the whole group.
  const bool topmost = heap_->group() && heap_->group()->heapIsTopmost(heap_.get());
  closeBox_->setVisible(topmost);
  closeBox_->move(4, 2);
  menuButton_->move(width() - 3 - menuButton_->width(), 2);
  // The tab items, one per palette in order.
  std::vector<QPointer<LWTPaletteTabItem>> items;
  for (LWTPalette* palette : heap_->palettes()) {
    LWTPaletteTabItem* item = nullptr;
    for (auto& old : tabs_)
      if (old && old->palette() == palette) {
        item = old;
        // A matched entry is emptied, so whatever is left in tabs_ after the loop belongs to
        // palettes this heap no longer has.
        old = nullptr;
        break;
      }
    if (!item) item = system_.tabItemFor(palette, this);
    items.emplace_back(item);
  }
  // Items another heap took along are no longer ours.
  for (auto& old : tabs_)
    if (old && old->parentWidget() == this) system_.releaseTabItem(old);
  tabs_ = std::move(items);
  layoutTabs();
  showSurface();
  // The title bar and the strip are drawn here; the surface draws itself.
  update(QRect(0, 0, width(), int(m.titleBarHeight)));
  update(QRect(int(strip.minX()), 0, width() - int(strip.minX()), height()));
}

// Tabs fill slots from the top, and the dragged one takes none. With four tabs, tab 1 dragged and
// the drop cursor at 2, tab 0 goes to slot 0, tab 2 to slot 1, slot 2 stays open as the gap, and
// tab 3 goes to slot 3.
void LWTPaletteHeapWidget::layoutTabs() {
  const pf::Rect strip = heap_->tabStripFrame();
  const float tabHeight = heap_->tabHeight();
  const int top = height() - int(strip.maxY());
  const int dragged = heap_->draggedPaletteIndex();
  const int cursor = heap_->dropCursorIndex();
  int slot = 0;
  for (int i = 0; i < int(tabs_.size()); ++i) {
    LWTPaletteTabItem* item = tabs_[size_t(i)];
    if (!item) continue;
    item->setState(heap_->displayMode(), heap_->displaySize(), heap_->selectedPaletteIndex() == i, i == dragged);
    if (i == dragged) {
      // It follows the mouse, in front of the others.
      const int y = top + int(strip.height() - heap_->draggedTabY() - tabHeight);
      item->setGeometry(int(strip.minX()), std::clamp(y, top, top + int(strip.height() - tabHeight)),
                        int(strip.width()), int(tabHeight));
      item->raise();
      continue;
    }
    if (slot == cursor) slot++;
    item->setGeometry(int(strip.minX()), top + int(float(slot) * tabHeight), int(strip.width()), int(tabHeight));
    slot++;
  }
}

void LWTPaletteHeapWidget::showSurface() {
  LWTPalette* palette = heap_->selectedPalette();
  QWidget* surface = palette ? palette->surfaceView(palette->selectedSurfaceIndex()) : nullptr;
  // The same surface is not enough: another heap may have taken it meanwhile, so its parent is
  // checked too. If it has moved, it is fetched back below.
  if (surface == shownSurface_ && (!surface || surface->parentWidget() == body_->viewport())) return;
  if (shownSurface_ && shownSurface_->parentWidget() == body_->viewport()) {
    // setWidget() would delete the surface still in place, so the old one is taken out first.
    // takeWidget() leaves it without a parent, and the stash keeps it from being a window of its
    // own.
    body_->takeWidget();
    shownSurface_->setParent(surfaceStash());
  }
  shownSurface_ = surface;
  if (surface) {
    // The area does not resize its widget, so the surface takes its preferred size here. It also
    // needs an explicit show(), because a widget added to a visible scroll area stays hidden.
    surface->adjustSize();
    body_->setWidget(surface);
    surface->show();
  }
}

QMenu* LWTPaletteHeapWidget::makeHeapMenu() {
  auto* menu = new QMenu(this);
  menu->setObjectName("heapMenu");
  LWTPaletteManager& manager = system_.manager();
  // The actions hold their own reference, so the heap stays alive as long as the menu does.
  pf::Ref<LWTPaletteHeap> heap = heap_;
  std::vector<LWTPalette*> others;
  for (LWTPalette* palette : manager.allAvailablePalettes()) {
    LWTPaletteHeap* holder = manager.heapForPalette(palette);
    // Offers palettes that sit in another heap which allows their removal; one held by no heap is
    // not listed.
    if (holder && holder != heap.get() && holder->canRemovePalette(palette)) others.push_back(palette);
  }
  if (!others.empty()) {
    menu->addSection(localized("Add Palette"));
    for (LWTPalette* palette : others)
      menu->addAction("    " + palette->paletteTitle(), menu, [&manager, heap, palette] {
        // Asked again when chosen, because the layout may have changed while the menu was open.
        LWTPaletteHeap* holder = manager.heapForPalette(palette);
        if (!holder || holder == heap.get() || !holder->canRemovePalette(palette)) return;
        // The reference keeps the old heap alive while it loses its palette. It is ended last, and
        // just if nothing is left in it.
        pf::Ref<LWTPaletteHeap> old(holder);
        old->removePalette(palette);
        heap->addPalette(palette);
        if (old->palettes().empty()) old->killHeap();
      });
  }
  if (heap->palettes().size() > 1) {
    if (!menu->isEmpty()) menu->addSeparator();
    menu->addSection(localized("Remove Palette"));
    for (LWTPalette* palette : heap->palettes())
      menu->addAction("    " + palette->paletteTitle(), menu, [&manager, heap, palette] {
        // A heap has to keep at least one palette, so the last one cannot be detached even if the
        // menu offered it earlier.
        if (heap->indexOfPalette(palette) < 0 || heap->palettes().size() < 2) return;
        LWTPaletteHeapGroup* group = heap->group();
        pf::Point origin{0, 0};
        if (group) {
          const pf::Rect f = group->heapFrame(group->indexOfHeap(heap.get()));
          // The detached palette appears 20 to the left of its old heap and 20 below it, y
          // pointing up, so it does not cover it exactly. Without a group the origin stays (0, 0).
          origin = {group->frame().minX() + f.minX() - 20, group->frame().minY() + f.minY() - 20};
        }
        manager.packHeap(heap->newDetachPalette(palette), origin);
      });
  }
  menu->addSeparator();
  // The first number is the display mode passed to the manager; the order is that of the menu, not
  // of the numbers.
  const std::pair<int, const char*> modes[] = {{2, "Icon and Text"}, {0, "Icon Only"}, {1, "Text Only"}};
  for (const auto& [mode, title] : modes) {
    QAction* item = menu->addAction(localized(title), menu, [&manager, mode = mode] { manager.setTabDisplayMode(mode); });
    item->setCheckable(true);
    item->setChecked(heap->displayMode() == mode);
  }
  menu->addSeparator();
  QAction* small = menu->addAction(localized("Use Small Size"), menu, [&manager, heap] {
    // Size 0 is the small one, so the action flips between 0 and 1 and is checked at 0.
    manager.setTabDisplaySize(heap->displaySize() == 0 ? 1 : 0);
  });
  small->setCheckable(true);
  small->setChecked(heap->displaySize() == 0);
  return menu;
}

void LWTPaletteHeapWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const pf::Rect strip = heap_->tabStripFrame();
  // The body, running under the tab strip by 6 points, and the title bar.
  p.fillRect(QRectF(0, kTitleBar, strip.minX() + 6, height() - kTitleBar), QColor(236, 236, 238));
  p.setPen(QColor(150, 150, 150));
  p.drawRect(QRectF(0.5, kTitleBar + 0.5, strip.minX() + 5, height() - kTitleBar - 1));
  p.fillRect(QRectF(0, 0, width(), kTitleBar), QColor(178, 180, 186));
  LWTPalette* palette = heap_->selectedPalette();
  if (!palette) return;
  const pf::Rect bar(0, float(height()) - kTitleBar, float(width()), kTitleBar);
  const int n = palette->surfaceCount();
  const float bulge = 18;
  QFont f = font();
  f.setPointSizeF(8);
  p.setFont(f);
  // With a single surface the tab carries the palette's own title and is drawn as unselected, in
  // the title bar's way; the surface title is used from two surfaces on.
  auto drawTab = [&](int i, bool selected) {
    const pf::Rect r = LWTPaletteTitleTabRect(bar, strip.width(), bulge, i, n);
    const QRectF q(r.minX(), 0, r.width(), kTitleBar);
    p.setPen(QColor(120, 120, 120));
    p.setBrush(selected ? QColor(236, 236, 238) : QColor(196, 198, 204));
    p.drawRect(q.adjusted(0.5, 0.5, -0.5, 0));
    p.setPen(Qt::black);
    const QString title = n == 1 ? palette->paletteTitle() : palette->surfaceTitle(i);
    p.drawText(q.adjusted(16, 0, -16, 0), Qt::AlignCenter, title);
  };
  // Neighboring tabs can overlap by the bulge, so the selected one is left out here and drawn
  // last, on top.
  for (int i = 0; i < n; ++i)
    if (i != palette->selectedSurfaceIndex() || n == 1) drawTab(i, n == 1);
  if (n > 1) drawTab(palette->selectedSurfaceIndex(), true);
}

// A press on a tab, or on a title tab that is not selected, is just noted: the release selects it,
// or a move turns it into a drag. A press elsewhere in the title bar starts a drag at once.
void LWTPaletteHeapWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (LWTPaletteHeapGroup* group = heap_->group()) {
    group->orderFront();
    if (QWidget* w = window()) w->raise();
  }
  const pf::Point p = toHeap(event->position());
  pressGlobal_ = event->globalPosition().toPoint();
  press_ = Press::None;
  const int tab = heap_->tabIndexAtLocation(p);
  if (tab >= 0 && tab < int(heap_->palettes().size())) {
    const pf::Rect r = heap_->tabRectForPaletteIndex(tab);
    if (p.y <= r.maxY()) {
      press_ = Press::Tab;
      pressIndex_ = tab;
      // The distance from the tab's lower left corner to the mouse, which the tab drag gets as its
      // starting offset.
      pressTabDelta_ = {p.x - r.minX(), p.y - r.minY()};
      if (tabs_.size() > size_t(tab) && tabs_[size_t(tab)]) tabs_[size_t(tab)]->raise();
    }
    // Returns even when the press lies above the tab's rectangle, so that a press which mapped to
    // a tab never starts a window drag as well.
    return;
  }
  if (event->position().y() < kTitleBar) {
    LWTPalette* palette = heap_->selectedPalette();
    press_ = Press::TitleBar;
    if (palette && palette->surfaceCount() > 1) {
      const pf::Rect bar(0, float(height()) - kTitleBar, float(width()), kTitleBar);
      for (int i = 0; i < palette->surfaceCount(); ++i) {
        // The bulge of 18 must be the one paintEvent() uses, or the areas that react would differ
        // from the tabs drawn.
        const pf::Rect r = LWTPaletteTitleTabRect(bar, heap_->tabStripFrame().width(), 18, i, palette->surfaceCount());
        if (r.containsPoint(p) && i != palette->selectedSurfaceIndex()) {
          press_ = Press::TitleTab;
          pressIndex_ = i;
        }
      }
    }
    if (press_ == Press::TitleBar)
      if (LWTPaletteHeapGroup* group = heap_->group()) system_.beginTitleBarDrag(group->groupToDragForHeap(heap_.get()), pressGlobal_);
  }
}

void LWTPaletteHeapWidget::mouseMoveEvent(QMouseEvent* event) {
  if (press_ != Press::Tab && press_ != Press::TitleTab) return;
  // A drag needs more than 2 pixels in total: (1, 1) adds up to 2 and is still a click, (2, 1)
  // adds up to 3 and starts it.
  if ((event->globalPosition().toPoint() - pressGlobal_).manhattanLength() <= 2) return;
  const Press press = press_;
  // Cleared so that the release cannot also select the tab that was dragged.
  press_ = Press::None;
  if (press == Press::Tab) {
    system_.beginTabDrag(heap_.get(), pressIndex_, pressTabDelta_);
  } else if (LWTPaletteHeapGroup* group = heap_->group()) {
    system_.beginTitleBarDrag(group->groupToDragForHeap(heap_.get()), pressGlobal_);
  }
  // The drag starts from the press position, so the current one is passed on at once and the
  // distance already moved is not lost. The check covers a drag that was refused.
  if (system_.isDragging()) system_.dragMovedTo(event->globalPosition().toPoint());
}

void LWTPaletteHeapWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const Press press = press_;
  press_ = Press::None;
  if (press == Press::Tab)
    heap_->setSelectedPaletteIndex(pressIndex_);
  else if (press == Press::TitleTab)
    heap_->selectSurface(pressIndex_);
}

// ---- Group windows ------------------------------------------------------------------------------------------------

LWTPaletteGroupWidget::LWTPaletteGroupWidget(LWTPaletteSystem& system, LWTPaletteHeapGroup& group)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), system_(system), group_(&group) {
  setObjectName("paletteGroupWindow");
  setAccessibleName(localized("Palettes"));
  // Clicks in a palette leave the document window's keyboard focus where it was.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Closing must not delete the window, since its GroupWindowHandle does that when the group ends.
  setAttribute(Qt::WA_DeleteOnClose, false);
  heapsChanged();
  frameChanged();
}

LWTPaletteGroupWidget::~LWTPaletteGroupWidget() = default;

// A window that is not shown takes the new size but is not moved; visibilityChanged() puts it in
// place when it appears.
void LWTPaletteGroupWidget::frameChanged() {
  if (!group_) return;
  const QRect r = LWTPaletteQtScreens::toQt(group_->frame());
  if (r.size() != size()) resize(r.size());
  if (r.topLeft() != pos() && isVisible()) move(r.topLeft());
}

// Widgets of heaps still in the group are reused, so their scroll position and focus survive a
// change of order. New heaps get a widget, and leftover ones are deleted later because the change
// may come from an event inside one of them.
void LWTPaletteGroupWidget::heapsChanged() {
  if (!group_) return;
  std::vector<QPointer<LWTPaletteHeapWidget>> widgets;
  for (const auto& heap : group_->heaps()) {
    LWTPaletteHeapWidget* widget = nullptr;
    for (auto& old : heapWidgets_)
      if (old && old->heap() == heap.get()) {
        widget = old;
        old = nullptr;
        break;
      }
    if (!widget) {
      widget = new LWTPaletteHeapWidget(system_, heap, this);
      widget->show();
    }
    widgets.emplace_back(widget);
  }
  for (auto& old : heapWidgets_)
    if (old) {
      old->hide();
      old->deleteLater();
    }
  heapWidgets_ = std::move(widgets);
  int y = 0;
  for (auto& widget : heapWidgets_) {
    // refresh() sets the widget's height, which the next position depends on, so it comes first.
    // Heaps 300 and 200 high end up at y 0 and 300.
    widget->refresh();
    widget->move(0, y);
    y += widget->height();
  }
  updateTitle();
  update();
}

void LWTPaletteGroupWidget::updateTitle() {
  // Named by what its first heap shows.
  LWTPalette* shown = group_ && !group_->heaps().empty() ? group_->heaps().front()->selectedPalette() : nullptr;
  const QString title = shown ? shown->paletteTitle() : localized("Palettes");
  if (windowTitle() != title) setWindowTitle(title);
}

void LWTPaletteGroupWidget::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::ActivationChange || !isActiveWindow() || heapWidgets_.empty() || !heapWidgets_[0])
    return;
  // The keyboard goes to the first control of what the first heap shows, unless a shown control has it.
  QWidget* focus = focusWidget();
  if (focus && focus->isVisible() && focus->isEnabled() && isAncestorOf(focus)) return;
  QWidget* surface = heapWidgets_[0]->shownSurface();
  if (!surface) return;
  // The focus chain is a ring, so the walk ends when it comes back to the surface. It can pass
  // through widgets of other heaps, hence the ancestor test; if no control accepts Tab, the focus
  // stays as it was.
  for (QWidget* w = surface->nextInFocusChain(); w && w != surface; w = w->nextInFocusChain()) {
    if (surface->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
      w->setFocus(Qt::TabFocusReason);
      return;
    }
  }
}

void LWTPaletteGroupWidget::visibilityChanged() {
  if (!group_) return;
  if (group_->isVisible()) {
    // A fade that was stopped halfway, or deferHide(), can have left the window transparent.
    setWindowOpacity(1);
    const QRect r = LWTPaletteQtScreens::toQt(group_->frame());
    resize(r.size());
    move(r.topLeft());
    show();
    // Placed again once shown: a window system may move a window as it maps it.
    move(r.topLeft());
    raise();
  } else if (system_.isDragging()) {
    // During a drag this may be the window that receives the mouse, so it stays open out of sight
    // until dragEnded().
    system_.deferHide(this);
  } else {
    hide();
  }
}

void LWTPaletteGroupWidget::fadeIn() {
  // A running fade is stopped first, or two animations would set the opacity in turn. Stopping
  // also deletes it, as it was started with DeleteWhenStopped.
  if (fade_) fade_->stop();
  auto* fade = new QVariantAnimation(this);
  fade->setDuration(200);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  fade->setEasingCurve(QEasingCurve::InOutQuad);
  connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setWindowOpacity(v.toDouble()); });
  fade_ = fade;
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void LWTPaletteGroupWidget::fadeOut() {
  if (fade_) fade_->stop();
  // The window is about to go: a picture of it, taken now, fades away where it stood, while the window itself is
  // free to change or close. Without a compositing manager a fade shows nothing, so the window goes at once.
  if (!isVisible() || !pf::windowSystemShowsOpacity()) return;
  // The picture has no parent, so it outlives this window. It takes neither focus nor mouse, and
  // clicks reach what lies beneath it.
  auto* snapshot = new QLabel(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
  snapshot->setObjectName("paletteFadeSnapshot");
  snapshot->setAttribute(Qt::WA_ShowWithoutActivating);
  snapshot->setAttribute(Qt::WA_TransparentForMouseEvents);
  snapshot->setPixmap(grab());
  snapshot->setGeometry(geometry());
  snapshot->show();
  // The animation belongs to the picture, not to this window, which may be deleted before the 200
  // milliseconds are over. When it finishes, the picture deletes itself.
  auto* fade = new QVariantAnimation(snapshot);
  fade->setDuration(200);
  fade->setStartValue(1.0);
  fade->setEndValue(0.0);
  fade->setEasingCurve(QEasingCurve::InOutQuad);
  connect(fade, &QVariantAnimation::valueChanged, snapshot,
          [snapshot](const QVariant& v) { snapshot->setWindowOpacity(v.toDouble()); });
  connect(fade, &QVariantAnimation::finished, snapshot, &QObject::deleteLater);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void LWTPaletteGroupWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // This gray shows behind the tabs, because a heap widget paints just its title bar and the body,
  // which ends 6 points into the strip.
  p.fillRect(rect(), QColor(160, 162, 168));
}

// orderFront() changes the order in the model and raise() the one on screen, so both are needed to
// keep them alike.
void LWTPaletteGroupWidget::mousePressEvent(QMouseEvent* event) {
  if (group_) group_->orderFront();
  raise();
  QWidget::mousePressEvent(event);
}
