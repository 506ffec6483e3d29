/*
 * Shows a list of fixed-height rows with at most one selected, asking a data source for the row
 * count, contents and permissions. The count is cached on reload, and sizing, drawing and hit
 * testing all work from that cached value, so the source's changes show after a reload. Mouse,
 * keyboard and reload change the selection through one setter, which repaints the rows concerned
 * and tells the source and accessibility. Rows are laid out with y down but drawn with y up, and a
 * paint renders just the exposed band into a picture first.
 */
#include "ui/attributes/LWTableView.h"

#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

#include "layout/render/LWSystemFontString.h"

namespace {

pf::RGBAComponents components(const QColor& color) {
  return {float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF())};
}

}  // namespace

LWTableView::LWTableView(QWidget* parent)
    : LWGraphicsWidget(parent), rtl_(QGuiApplication::layoutDirection() == Qt::RightToLeft) {
  // Promises Qt that each paint covers its whole area, which holds because drawing starts with a
  // white fill.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Focus comes by the Tab key, not by a click.
  setFocusPolicy(Qt::TabFocus);
  setMouseTracking(false);
  installAccessibility();
}

// The scroll area owns the returned view, and the parent owns the scroll area; with a null parent
// the caller must take care of the area.
LWTableView* LWTableView::inScrollArea(QWidget* parent, QScrollArea** area) {
  auto* scroll = new QScrollArea(parent);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The view sets its own size in adjustSize(), so the area must not stretch it.
  scroll->setWidgetResizable(false);
  QPalette palette = scroll->palette();
  palette.setColor(QPalette::Window, Qt::white);
  scroll->setPalette(palette);
  scroll->setBackgroundRole(QPalette::Window);
  scroll->setAutoFillBackground(true);
  // The keyboard goes to the list, not to the area around it.
  scroll->setFocusPolicy(Qt::NoFocus);
  auto* view = new LWTableView(nullptr);
  scroll->setWidget(view);
  // The view follows the viewport's width.
  scroll->viewport()->installEventFilter(view);
  // Has to follow setWidget(), since the area is found by climbing the view's parents.
  view->adjustSize();
  if (area) *area = scroll;
  return view;
}

QScrollArea* LWTableView::scrollArea() const {
  for (QWidget* up = parentWidget(); up; up = up->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(up)) return area;
  return nullptr;
}

// Acts just on resizes of its own area's viewport and passes the event on to the base class, so it
// is not swallowed here.
bool LWTableView::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    QScrollArea* area = scrollArea();
    if (area && watched == area->viewport()) adjustSize();
  }
  return LWGraphicsWidget::eventFilter(watched, event);
}

void LWTableView::adjustSize() {
  QScrollArea* area = scrollArea();
  // Outside a scroll area the present width is kept and just the height follows the rows. With no
  // rows the height is 0.
  const int width = area ? area->viewport()->width() : this->width();
  resize(std::max(width, 1), kRowHeight * numberOfRows_);
}

void LWTableView::reloadData() {
  // The count comes first, because the selection check and the sizing below depend on it. A
  // missing source or a negative answer counts as no rows.
  numberOfRows_ = dataSource_ ? std::max(dataSource_->numberOfRowsForTableView(*this), 0) : 0;
  // A selection past the new end is dropped: with row 4 selected and 3 rows left it becomes -1.
  // Otherwise the index is kept, even if that row now shows something else.
  if (selectedRow_ >= numberOfRows_) setSelectedRow(-1);
  adjustSize();
  update();
  tellAccessibility(QAccessible::ObjectReorder, -1);
}

// False means that the source refused the row. True does not prove a change: the same row, or one
// out of range, also returns true and leaves everything as it was. Clearing with -1 is never put
// to the source.
bool LWTableView::setSelectedRow(int row) {
  if (row != -1 && dataSource_ && !dataSource_->canSelectRow(*this, row)) return false;
  if (row == selectedRow_ || row >= numberOfRows_ || row < -1) return true;
  if (selectedRow_ >= 0) update(itemRectForRowIndex(selectedRow_));
  if (row >= 0) update(itemRectForRowIndex(row));
  // Stored before the source is told, so a source that reads the selection back in its callback
  // sees the new row.
  selectedRow_ = row;
  if (dataSource_) dataSource_->selectedRowIndex(*this, selectedRow_);
  tellAccessibility(QAccessible::Selection, selectedRow_);
  if (selectedRow_ >= 0 && hasFocus()) tellAccessibility(QAccessible::Focus, selectedRow_);
  return true;
}

void LWTableView::scrollToShowSelection() {
  if (selectedRow_ < 0) return;
  if (QScrollArea* area = scrollArea()) {
    const QRect r = itemRectForRowIndex(selectedRow_);
    // The margin is half a row plus a pixel around the row's centre, which brings the whole row
    // into sight and not just its middle.
    area->ensureVisible(r.center().x(), r.center().y(), 0, kRowHeight / 2 + 1);
  }
}

// The selected row is remembered while the list is disabled; it is just not highlighted.
void LWTableView::setListEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  update();
  adjustSize();
}

void LWTableView::setRightToLeft(bool rtl) {
  if (rtl == rtl_) return;
  rtl_ = rtl;
  update();
}

QRect LWTableView::itemRectForRowIndex(int row) const { return QRect(0, row * kRowHeight, width(), kRowHeight); }

float LWTableView::textEdgeForRow() const {
  // Must stay in step with the text position in drawItem(). Left to right, the text starts 3
  // points after the columns in use; right to left, the same distance is taken off the width.
  const float K = drawsCheckmarks_ ? kCheckmarkColumn : 0, M = drawsImages_ ? kImageColumn : 0;
  return rtl_ ? float(width()) - K - M - 3 : K + M + 3;
}

// ---- Drawing ------------------------------------------------------------------------------------------------------

void LWTableView::drawInContext(pf::GraphicsContext& context) {
  const pf::Rect B = bounds();
  context.setFillColor(1, 1, 1, 1);
  context.fillRect(B);
  // The rows the part being drawn shows (y down).
  QRect visible = !paintedRect_.isEmpty() ? paintedRect_ : visibleRegion().boundingRect();
  if (visible.isEmpty()) visible = rect();
  // The division finds the first row touched, and past is one beyond the last. A band from the
  // middle of row 2 to the middle of row 4 draws rows 2 to 4; one ending exactly on a row boundary
  // draws an extra row outside the band, which does no harm.
  const int first = std::max(visible.top() / kRowHeight, 0);
  const int past = std::min((visible.top() + visible.height()) / kRowHeight + 1, numberOfRows_);
  for (int row = first; row < past; ++row) {
    context.saveGState();
    // Inside the row y grows upwards from its bottom edge.
    context.translate(0, B.size.height - float((row + 1) * kRowHeight));
    drawItem(context, B.size.width, row, enabled_ && row == selectedRow_);
    context.restoreGState();
  }
}

void LWTableView::paintEvent(QPaintEvent* event) {
  // Widened to the full width because the picture is placed at x 0 and rows are drawn whole.
  const QRect exposed = QRect(0, event->rect().top(), width(), event->rect().height()) & rect();
  if (exposed.isEmpty()) return;
  paintedRect_ = exposed;
  // The picture covers the exposed band; the drawing, made for the whole view with y up, is moved down onto it.
  const float below = float(height() - (exposed.top() + exposed.height()));
  const QImage picture = LWDrawPicture(
      pf::Size{float(exposed.width()), float(exposed.height())}, devicePixelRatioF(),
      [&](pf::GraphicsContext& context) {
        context.translate(0, -below);
        drawInContext(context);
      },
      true);
  // Emptied again so that drawing outside a paint event falls back to the visible region.
  paintedRect_ = QRect();
  QPainter painter(this);
  painter.drawImage(QPointF(0, exposed.top()), picture);
}

void LWTableView::keyPressEvent(QKeyEvent* event) {
  // Refused rows are stepped over: with row 3 selected and row 4 refused, Down selects row 5. With
  // no row left to try, the selection stays and the key is still accepted.
  const int step = event->key() == Qt::Key_Up ? -1 : event->key() == Qt::Key_Down ? 1 : 0;
  if (!step || !enabled_ || numberOfRows_ == 0) return LWGraphicsWidget::keyPressEvent(event);
  // The next row that may be selected, from the selected one (or from an edge when none is).
  for (int row = selectedRow_ < 0 ? (step > 0 ? 0 : numberOfRows_ - 1) : selectedRow_ + step;
       row >= 0 && row < numberOfRows_; row += step) {
    if (setSelectedRow(row)) {
      if (QScrollArea* area = scrollArea()) {
        const QRect r = itemRectForRowIndex(row);
        area->ensureVisible(r.center().x(), r.center().y(), 0, kRowHeight / 2 + 1);
      }
      break;
    }
  }
  event->accept();
}

// Expects the origin at the row's bottom-left corner and y up. The width is passed in because the
// drag picture uses this method too, outside the normal paint.
void LWTableView::drawItem(pf::GraphicsContext& context, float W, int row, bool selected) {
  if (!dataSource_) return;
  const QString text = dataSource_->stringForRow(row, *this);
  const QPalette& colours = palette();
  if (selected) {
    const QColor fill = colours.color(QPalette::Active, QPalette::Highlight);
    context.setFillColor(float(fill.redF()), float(fill.greenF()), float(fill.blueF()), 1);
    context.fillRect(pf::Rect{0, 0, W, float(kRowHeight)});
  }
  // The column widths do not depend on whether the list is enabled, so hiding the checkmarks of a
  // disabled list does not shift the images or the text.
  const float K = drawsCheckmarks_ ? kCheckmarkColumn : 0, M = drawsImages_ ? kImageColumn : 0;
  if (drawsCheckmarks_ && enabled_) {
    const int state = dataSource_->cellStateForRow(row, *this);
    // State 1 shows the checkmark and -1 the minus; other states leave the column blank.
    const char* name = state == 1 ? "table_view_checkmark" : state == -1 ? "table_view_minus" : nullptr;
    if (name) {
      const pf::Size size = LWInterfaceImageSize(name);
      const float x = rtl_ ? W - size.width - 1 : 2;
      LWDrawInterfaceImage(context, name, pf::Rect{x, 3, size.width, size.height}, 1);
    }
  }
  if (drawsImages_) {
    const QImage image = dataSource_->imageForRow(row, *this);
    if (!image.isNull()) {
      // Pixels are turned into points: an image 32 pixels wide at a ratio of 2 takes 16 points.
      const float w = float(image.width() / image.devicePixelRatio()), h = float(image.height() / image.devicePixelRatio());
      const float x = rtl_ ? W - K - w - 1 : K + 2;
      LWDrawImageUpright(context, image, pf::Rect{x, 2, w, h}, enabled_ ? 1.0f : 0.5f);
    }
  }
  LWTextStyle style;
  style.size = 10;
  style.rtl = rtl_;
  style.color = components(selected   ? colours.color(QPalette::Active, QPalette::HighlightedText)
                           : enabled_ ? colours.color(QPalette::Active, QPalette::Text)
                                      : colours.color(QPalette::Disabled, QPalette::Text));
  const float x = rtl_ ? W - K - M - 3 : K + M + 3;
  LWDrawStringAtPoint(context, pf::String(text.toStdU16String()), pf::Point{x, 1}, style, rtl_, false);
}

// ---- The mouse ----------------------------------------------------------------------------------------------------

void LWTableView::press(QMouseEvent* event, int clicks) {
  if (!enabled_) return;
  pressed_ = true;
  // Travel is measured in scene coordinates, so the list scrolling under a still pointer does not
  // count as movement. The position in the view is kept for the drag's hot spot.
  pressAt_ = event->scenePosition();
  pressInView_ = event->position();
  dragging_ = false;
  // Rounding down gives a position just above the first row -1, where plain truncation would give
  // row 0.
  const int row = int(std::floor(event->position().y() / kRowHeight));
  if (row < 0 || row >= numberOfRows_) {
    setSelectedRow(-1);
    return;
  }
  // The last test is needed because the setter also returns true without selecting the row, and
  // the source may change the selection from its callback.
  if (setSelectedRow(row) && clicks == 2 && dataSource_ && selectedRow_ == row)
    dataSource_->doubleClickInRowIndex(*this, selectedRow_, *event);
}

void LWTableView::mousePressEvent(QMouseEvent* event) { press(event, 1); }

void LWTableView::mouseDoubleClickEvent(QMouseEvent* event) { press(event, 2); }

void LWTableView::mouseMoveEvent(QMouseEvent* event) {
  if (!enabled_ || selectedRow_ < 0 || !pressed_ || dragging_ || !(event->buttons() & Qt::LeftButton) ||
      !dataSource_ || !dataSource_->canDragItems(*this))
    return;
  const QPointF moved = event->scenePosition() - pressAt_;
  if (std::hypot(moved.x(), moved.y()) < kDragDistance) return;
  // Set before exec() runs its own event loop, so further moves of the same press cannot start a
  // second drag. The next press resets it.
  dragging_ = true;
  const int row = selectedRow_;
  auto* data = new QMimeData();
  dataSource_->writeToDragPasteboard(*this, *data, row);
  // The row drawn alone, not selected, on a clear ground.
  const QRect r = itemRectForRowIndex(row);
  const double scale = devicePixelRatioF();
  QImage picture = LWDrawPicture(
      pf::Size{float(r.width()), float(kRowHeight)}, scale,
      [&](pf::GraphicsContext& context) { drawItem(context, float(r.width()), row, false); }, true);
  // The view may be deleted while the drag's event loop runs, so its members are touched
  // afterwards only if this guard still holds.
  QPointer<LWTableView> alive(this);
  auto* drag = new QDrag(this);
  drag->setMimeData(data);
  drag->setPixmap(QPixmap::fromImage(picture));
  // The image keeps its place under the pointer as it was pressed.
  drag->setHotSpot(QPoint(int(pressInView_.x()), int(pressInView_.y()) - r.top()));
  drag->exec(Qt::CopyAction);
  if (alive) pressed_ = false;
}
