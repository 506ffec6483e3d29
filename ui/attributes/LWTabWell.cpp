/*
 * Draws six tab markers side by side and turns mouse actions on them into calls on a delegate or
 * into a drag. Slots number the markers from left to right, while type values are what the
 * delegate and the marker drawing take; one table maps between the two. A press records its slot,
 * and the release, the travel limit, the hold timer or a double click, whichever comes first,
 * clears that record, so a press is not acted on twice. Geometry is in points with y up, and Qt
 * positions are converted before use.
 */
#include "ui/attributes/LWTabWell.h"

#include <QDrag>
#include <QHelpEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPixmap>
#include <QToolTip>

#include <cmath>

#include "model/values/LWTabType.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWTabDrawer.h"

namespace {

// An entry's index plus one is its slot number. The type is a separate number: slot 2 holds type 3
// and slot 3 holds type 2, so the two must not be mixed.
struct Slot {
  int32_t type;
  const char* dragString;
  const char* toolTip;
};

// Slots 1 to 6, left to right.
constexpr Slot kSlots[6] = {{0, "LWComboTabDrag", "Combo Tab"},     {3, "LWStrongTabDrag", "Indent Tab"},
                            {2, "LWRegularTabDrag", "Regular Tab"}, {5, "LWCenterTabDrag", "Centre Tab"},
                            {4, "LWOppositeTabDrag", "Reverse Tab"}, {6, "LWDecimalTabDrag", "Decimal Tab"}};

bool isSlot(int32_t slot) { return slot >= 1 && slot <= 6; }

// Whole points, halves away from zero.
float whole(float x) { return std::round(x); }

const float kComboGrey = 0.267f;

void drawCombo(pf::GraphicsContext& c, float x, float y, bool selected) {
  LWTabDrawer::drawTabAtPosition(c, 0, x - 3, y, selected, false, false);
  LWTabDrawer::drawTabAtPosition(c, 1, x + 3, y, selected, false, false);
  c.setStrokeColor(kComboGrey, kComboGrey, kComboGrey, 1);
  c.strokeLineSegments({{x - 3, y + 7.5f}, {x + 3, y + 7.5f}});
}

}  // namespace

LWTabWell::LWTabWell(QWidget* parent) : LWGraphicsWidget(parent) {
  setObjectName("tabWell");
  setAccessibleName(localized("Tab Well"));
  setFixedSize(68, 21);
  // Fires once per press. If the press has ended by then, the zero slot makes the callback do
  // nothing.
  holdTimer_.setSingleShot(true);
  holdTimer_.setInterval(500);
  connect(&holdTimer_, &QTimer::timeout, this, [this] {
    if (pressedSlot_) startDrag();
  });
  observer_ = pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String("LWMarginRulerViewDefaultTabChanged"), nullptr, [this](const pf::Notification&) { update(); });
}

// The callback captured this, so it must not stay registered once the widget is gone.
LWTabWell::~LWTabWell() { pf::NotificationCenter::defaultCenter().removeObserverToken(observer_); }

// Redraws because the highlighted marker is read from the delegate. Null is accepted and
// highlights the regular tab.
void LWTabWell::setDelegate(LWTabWellDelegate* borrowedDelegate) {
  borrowedDelegate_ = borrowedDelegate;
  update();
}

void LWTabWell::setWellEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  update();
}

void LWTabWell::setIsRTL(bool rtl) {
  if (rtl == isRTL_) return;
  isRTL_ = rtl;
  update();
}

// ---- Geometry -------------------------------------------------------------------------------------------------------

pf::Rect LWTabWell::activeBounds() const {
  // At the fixed size of 68 by 21 this gives x 7 to 60 and y 4 to 19.
  const pf::Rect b = bounds();
  return pf::Rect(b.origin.x + 7, b.origin.y + 4, b.size.width - 15, 15);
}

pf::Point LWTabWell::getTabPosition(int32_t slot) const {
  if (!isSlot(slot)) return {0, 0};
  const pf::Rect a = activeBounds();
  // The pitch is 53 / 6, about 8.83 points, which puts slot 1 at x 11.4, slot 2 at 22.25 and slot
  // 6 at 57.6.
  const float pitch = a.size.width / 6;
  // Slots 2 to 6 stand two points further right than the even pitch puts them.
  return {a.origin.x + (float(slot) - 0.5f) * pitch + (slot > 1 ? 2.0f : 0.0f), a.origin.y + 2};
}

pf::Rect LWTabWell::tabRectForType(int32_t slot) const {
  if (!isSlot(slot)) slot = 1;
  const pf::Rect a = activeBounds();
  // The cell width is rounded, here from 8.83 to 9, and the markers' two-point shift is left out,
  // so slot 2 covers x 16 to 25.
  const float c = whole(a.size.width / 6);
  return pf::Rect(a.origin.x + float(slot - 1) * c, a.origin.y, c, a.size.height);
}

int32_t LWTabWell::hitTestTabWell(pf::Point p) const {
  const pf::Rect a = activeBounds();
  if (p.x < a.minX() || p.x > a.maxX() || p.y < a.minY() || p.y > a.maxY()) return 0;
  // Inside the bounds some slot is always found, as the gaps go to the nearest marker. Slots 1 and
  // 2 meet near x 16.8, so 16 gives slot 1 and 17 gives slot 2.
  int32_t best = 0;
  float distance = 10000;
  for (int32_t slot = 1; slot <= 6; ++slot) {
    const float d = std::abs(getTabPosition(slot).x - p.x);
    if (d < distance) {
      distance = d;
      best = slot;
    }
  }
  return best;
}

int32_t LWTabWell::tabTypeForTabWellTabType(int32_t slot) { return isSlot(slot) ? kSlots[slot - 1].type : 2; }

const char* LWTabWell::dragStringForSlot(int32_t slot) { return isSlot(slot) ? kSlots[slot - 1].dragString : nullptr; }

// Gives the type, not the slot: "LWStrongTabDrag" sits in slot 2 but yields 3. The match is exact,
// including case.
int32_t LWTabWell::tabTypeForDragString(const QString& dragString) {
  for (const Slot& slot : kSlots)
    if (dragString == QLatin1String(slot.dragString)) return slot.type;
  return -1;
}

// The combo picture is larger because it holds two markers, and it ignores the text direction. The
// others are drawn for the direction the well has at the call.
QImage LWTabWell::getTabImage(int32_t slot) const {
  if (!isSlot(slot)) return QImage();
  const int32_t type = kSlots[slot - 1].type;
  const bool rtl = isRTL_;
  if (type == 0)
    return LWDrawPicture(pf::Size{10, 10}, devicePixelRatioF(),
                         [](pf::GraphicsContext& c) { drawCombo(c, 5, 0, false); }, true);
  return LWDrawPicture(pf::Size{5, 8}, devicePixelRatioF(),
                       [type, rtl](pf::GraphicsContext& c) {
                         LWTabDrawer::drawTabAtPosition(c, type, 2.5f, 0, false, rtl, false);
                       },
                       true);
}

// ---- Drawing --------------------------------------------------------------------------------------------------------

void LWTabWell::drawInContext(pf::GraphicsContext& c) {
  const pf::Rect b = bounds();
  // The frame: a light rounded well with a grey edge.
  c.saveGState();
  c.setFillColor(0.96f, 0.96f, 0.96f, 1);
  c.setStrokeColor(0.6f, 0.6f, 0.6f, 1);
  c.beginPath();
  c.addRoundedRect(pf::Rect(b.origin.x + 0.5f, b.origin.y + 0.5f, b.size.width - 1, b.size.height - 1), 4, 4);
  c.fillPath();
  c.beginPath();
  c.addRoundedRect(pf::Rect(b.origin.x + 0.5f, b.origin.y + 0.5f, b.size.width - 1, b.size.height - 1), 4, 4);
  c.strokePath();
  c.restoreGState();
  // With no delegate, or no default from it, the regular kind (2) is highlighted.
  const int32_t v = borrowedDelegate_ && borrowedDelegate_->defaultTabType() ? borrowedDelegate_->defaultTabType()->value() : 2;
  const float y = getTabPosition(1).y;
  // Types 0 and 1 both light the combo marker, since no slot stands for type 1 alone.
  drawCombo(c, whole(getTabPosition(1).x), y, v == 0 || v == 1);
  for (int32_t slot = 2; slot <= 6; ++slot) {
    const int32_t type = kSlots[slot - 1].type;
    LWTabDrawer::drawTabAtPosition(c, type, whole(getTabPosition(slot).x), getTabPosition(slot).y, v == type, isRTL_,
                                   false);
  }
  // The half-transparent wash goes on last so that it dims the frame and the markers alike.
  if (!enabled_) {
    c.setFillColor(0.867f, 0.867f, 0.867f, 0.5f);
    c.fillRect(b);
  }
}

// ---- The mouse ------------------------------------------------------------------------------------------------------

void LWTabWell::mousePressEvent(QMouseEvent* event) {
  // Cleared before the checks, so a refused press leaves no slot behind for a later move, release
  // or timer to act on.
  pressedSlot_ = 0;
  if (!enabled_ || event->button() != Qt::LeftButton) return;
  pressPoint_ = pointFromQt(event->position());
  pressedSlot_ = hitTestTabWell(pressPoint_);
  if (pressedSlot_) holdTimer_.start();
}

void LWTabWell::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt delivers a press and a release before the double click, so the first click has already set
  // the default. Clearing the slot keeps the release that follows from setting it again.
  holdTimer_.stop();
  pressedSlot_ = 0;
  if (!enabled_ || event->button() != Qt::LeftButton) return;
  // Outside the markers this asks for regular tabs.
  const int32_t slot = hitTestTabWell(pointFromQt(event->position()));
  if (borrowedDelegate_) borrowedDelegate_->populateRulerWithTabOfType(tabTypeForTabWellTabType(slot));
}

void LWTabWell::mouseMoveEvent(QMouseEvent* event) {
  if (!pressedSlot_) return;
  const pf::Point q = pointFromQt(event->position());
  // Travel counts along either axis: from x 20, 22 is still a click and 22.5 starts a drag.
  if (std::abs(q.x - pressPoint_.x) > 2 || std::abs(q.y - pressPoint_.y) > 2) startDrag();
}

void LWTabWell::mouseReleaseEvent(QMouseEvent*) {
  holdTimer_.stop();
  // This is the slot that was pressed, not the one under the pointer now. It is zero after a drag
  // or a double click, which leaves the default alone.
  const int32_t slot = pressedSlot_;
  pressedSlot_ = 0;
  if (slot && borrowedDelegate_) borrowedDelegate_->setDefaultTabType(LWTabType::tabTypeWithValue(tabTypeForTabWellTabType(slot)));
}

void LWTabWell::startDrag() {
  holdTimer_.stop();
  const int32_t slot = pressedSlot_;
  // Cleared before exec(), which runs its own event loop: a move, release or timer handled there
  // must find no pressed slot.
  pressedSlot_ = 0;
  if (!slot) return;
  // The drag takes ownership of the data, and Qt deletes the drag object when it is done.
  auto* data = new QMimeData();
  data->setData(kTabPasteboardType, QByteArray(dragStringForSlot(slot)));
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  const QImage image = getTabImage(slot);
  const QPixmap pixmap = QPixmap::fromImage(image);
  drag->setPixmap(pixmap);
  // The ruler takes the image's centre as the new tab's place.
  drag->setHotSpot(QPoint(int(pixmap.deviceIndependentSize().width() / 2),
                          int(pixmap.deviceIndependentSize().height() / 2)));
  drag->exec(Qt::CopyAction, Qt::CopyAction);
}

bool LWTabWell::event(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    const pf::Point p = pointFromQt(help->pos());
    const pf::Rect a = activeBounds();
    for (int32_t slot = 1; slot <= 6; ++slot) {
      const float x = getTabPosition(slot).x;
      // Slot 1 answers from x 8.4 to 15.4 and slot 2 from 19.25 on. Between them no tip shows,
      // though a click there still picks the nearest slot.
      if (p.x >= x - 3 && p.x < x + 4 && p.y >= a.minY() && p.y <= a.maxY()) {
        QToolTip::showText(help->globalPos(), localized(kSlots[slot - 1].toolTip), this);
        return true;
      }
    }
    QToolTip::hideText();
    event->ignore();
    return true;
  }
  return LWGraphicsWidget::event(event);
}
