/*
 * Draws a row of icon-and-title buttons and switches the window between the panes behind them.
 * getItemRect places the buttons for both painting and hit testing, so what is drawn and what can
 * be pressed agree. A press records a tracked button, moves note whether the pointer is still
 * inside it, and the release hands the choice to setSelectedItemIndex, which hides the old pane,
 * fits the window to the new one and emits paneChanged. The panes must be siblings of the toolbar,
 * because they are placed in its parent's coordinates.
 */
#include "app/LWPreferencesToolbar.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <cmath>

QFont LWPreferencesToolbarItem::titleFont() {
  QFont font = QWidget().font();
  font.setPixelSize(12);
  font.setBold(false);
  return font;
}

double LWPreferencesToolbarItem::width() const {
  const double titleWidth = QFontMetricsF(titleFont()).horizontalAdvance(title_);
  return std::max(double(icon_.width()), titleWidth) + 12;
}

void LWPreferencesToolbarItem::drawInRect(QPainter& painter, const QRectF& r, bool selected, bool tracked,
                                          bool rtl) const {
  painter.save();
  // The icon stands 19 points above the bottom edge; the title sits 3 points above it.
  const QRectF iconRect(r.x() + r.width() / 2 - icon_.width() / 2.0, r.bottom() - 19 - icon_.height(), icon_.width(),
                        icon_.height());
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (selected) {
    painter.fillRect(r.adjusted(1, 0, -1, 0), QColor::fromRgbF(0.8, 0.8, 0.8, 0.6));
    painter.fillRect(QRectF(r.x(), r.y(), 1, r.height()), QColor::fromRgbF(0.5, 0.5, 0.5, 0.5));
    painter.fillRect(QRectF(r.right() - 1, r.y(), 1, r.height()), QColor::fromRgbF(0.5, 0.5, 0.5, 0.5));
  }
  if (tracked) {
    // A black silhouette of the icon under the icon drawn at two thirds: the button looks pressed.
    QImage silhouette = icon_.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
      // SourceIn keeps the icon's alpha and replaces its colour with black. The block ends this
      // painter before the silhouette is drawn below, so the image is finished when it serves as a
      // source.
      QPainter p(&silhouette);
      p.setCompositionMode(QPainter::CompositionMode_SourceIn);
      p.fillRect(silhouette.rect(), Qt::black);
    }
    painter.drawImage(iconRect, silhouette);
    painter.setOpacity(0.6666);
    painter.drawImage(iconRect, icon_);
    painter.setOpacity(1);
  } else {
    painter.drawImage(iconRect, icon_);
  }
  const QFont font = titleFont();
  const QFontMetricsF metrics(font);
  const double titleWidth = metrics.horizontalAdvance(title_);
  QTextOption option;
  option.setTextDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
  painter.setFont(font);
  painter.setPen(QWidget().palette().color(QPalette::WindowText));
  const QRectF titleRect(r.x() + r.width() / 2 - titleWidth / 2, r.bottom() - 3 - metrics.height(), titleWidth + 1,
                         metrics.height());
  painter.drawText(titleRect, title_, option);
  // The second pass darkens the antialiased edges, so the title of a pressed button looks heavier.
  if (tracked) painter.drawText(titleRect, title_, option);
  painter.restore();
}

LWPreferencesToolbar::LWPreferencesToolbar(QWidget* parent) : QWidget(parent) {
  setObjectName("preferencesToolbar");
  setFixedHeight(Height);
  setAccessibleName("Preferences panes");
}

void LWPreferencesToolbar::setItems(std::vector<LWPreferencesToolbarItem> items) {
  items_ = std::move(items);
  for (const LWPreferencesToolbarItem& item : items_)
    if (QWidget* view = item.view()) view->hide();
  // Resetting to -1 lets the next call accept index 0 and keeps it from hiding a pane through an
  // index that belonged to the old items. With an empty list that call returns early and the
  // selection stays at -1.
  selectedItem_ = -1;
  setSelectedItemIndex(0, false);
}

const LWPreferencesToolbarItem* LWPreferencesToolbar::itemWithIdentifier(const QString& identifier) const {
  for (const LWPreferencesToolbarItem& item : items_)
    if (item.identifier() == identifier) return &item;
  return nullptr;
}

QRectF LWPreferencesToolbar::getItemRect(int index) const {
  if (index < 0 || index >= itemCount()) return {};
  // An empty row has returned above, so the division is by at least one. With a width of 640 and
  // six items a slot is 628 / 6 = 104.67; a button 62 wide at index 1 starts at round(52.33 +
  // 104.67 - 31) + 6 = 132.
  const double slot = std::floor(width() - 12.0) / itemCount();
  const double w = items_[size_t(index)].width();
  const double x = std::round(slot * 0.5 + index * slot - w * 0.5) + 6;
  return QRectF(x, 0, w, height());
}

int LWPreferencesToolbar::hitTestItem(const QPointF& point) const {
  for (int i = 0; i < itemCount(); i++)
    if (getItemRect(i).contains(point)) return i;
  return -1;
}

void LWPreferencesToolbar::setSelectedItemIndex(int index, bool animate) {
  (void)animate;  // the window takes its new size at once
  // Choosing the pane already shown does nothing, so paneChanged is not emitted for it.
  if (index == selectedItem_ || index < 0 || index >= itemCount()) return;
  QWidget* old = selectedItem_ >= 0 ? items_[size_t(selectedItem_)].view() : nullptr;
  QWidget* pane = items_[size_t(index)].view();
  selectedItem_ = index;
  if (old) old->hide();
  if (QWidget* w = window(); w && pane) {
    pane->adjustSize();
    // The window keeps its width and its top edge; its content is the toolbar and the pane.
    const int contentHeight = height() + pane->height();
    w->setFixedHeight(contentHeight);
    // A pane 500 wide under a toolbar 640 wide at x 0 lands at x 70, directly below the toolbar.
    pane->move(int(x() + width() / 2.0 - pane->width() / 2.0), y() + height());
    pane->show();
    pane->raise();
    // The keyboard goes to the pane's first control.
    for (QWidget* child : pane->findChildren<QWidget*>())
      if ((child->focusPolicy() & Qt::TabFocus) && child->isVisibleTo(pane) && child->isEnabled()) {
        child->setFocus(Qt::TabFocusReason);
        break;
      }
  }
  update();
  emit paneChanged(index);
}

void LWPreferencesToolbar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setCompositionMode(QPainter::CompositionMode_Plus);
  painter.fillRect(rect(), QColor::fromRgbF(0.3, 0.3, 0.3, 0.1));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  for (int i = 0; i < itemCount(); i++)
    items_[size_t(i)].drawInRect(painter, getItemRect(i), i == selectedItem_, i == trackedItem_ && insideTrackedItem_,
                                 rtl_);
  painter.fillRect(QRectF(0, height() - 1, width(), 1), QColor::fromRgbF(0.623, 0.623, 0.623, 1));
}

void LWPreferencesToolbar::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int i = hitTestItem(event->position());
  if (i < 0) return;
  trackedItem_ = i;
  insideTrackedItem_ = true;
  repaint();
}

void LWPreferencesToolbar::mouseMoveEvent(QMouseEvent* event) {
  if (trackedItem_ < 0) return;
  const bool inside = getItemRect(trackedItem_).contains(event->position());
  // Repaints just when the pointer crosses the button's edge. The press stays tracked outside, so
  // moving back in shows the button pressed again.
  if (inside == insideTrackedItem_) return;
  insideTrackedItem_ = inside;
  repaint();
}

void LWPreferencesToolbar::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || trackedItem_ < 0) return;
  // The choice is copied before the tracking state is cleared, and the button is repainted
  // unpressed before the pane switch starts. A release outside gives -1 and changes nothing.
  const int chosen = insideTrackedItem_ ? trackedItem_ : -1;
  trackedItem_ = -1;
  insideTrackedItem_ = false;
  repaint();
  if (chosen != -1) setSelectedItemIndex(chosen, true);
}
