/*
 * Implements small interface controls: an icon that opens a menu, an image that works as a button,
 * an item cell with its image beside the text, and a bar graph of recent activity. The views store
 * what they are given and ask for a repaint, so painting reads only stored state. The graph is
 * driven by a timer that starts when a data source is set. The remaining functions run a popup
 * menu synchronously and build a cursor and a caption item for menus.
 */
#include "ui/attributes/LWSmallControls.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

// ---- The popup menu icon ------------------------------------------------------------------------------------------

LWPopupMenuIconView::LWPopupMenuIconView(QWidget* parent) : LWGraphicsWidget(parent) {
  setObjectName("popupMenuIconView");
}

void LWPopupMenuIconView::setImage(const QImage& image) {
  image_ = image;
  update();
}

// The triangle is aligned to the right edge whatever the icon size: in a view 40 wide, a triangle
// 8 wide starts at x = 32.
void LWPopupMenuIconView::drawInContext(pf::GraphicsContext& context) {
  // Large exactly at 32 points high.
  const bool large = height() == 32;
  const float side = large ? 32 : 24;
  if (!image_.isNull()) LWDrawImageUpright(context, image_, {0, 0, side, side}, 1);
  const pf::Size triangle = LWInterfaceImageSize("toolbar_popup_triangle");
  LWDrawInterfaceImage(context, "toolbar_popup_triangle",
                       {float(width()) - triangle.width, large ? 5.0f : 3.0f, triangle.width, triangle.height}, 1);
}

QPoint LWPopupMenuIconView::menuPosition() const {
  // The view's lower left corner, 1 point in and 5.5 below (y up): just under the icon.
  return QPoint(1, height() + 5);
}

void LWPopupMenuIconView::mousePressEvent(QMouseEvent* event) {
  // Without a menu the press is ignored, so Qt offers it to the parent widget. With one, popup()
  // returns at once and the menu's own actions report the choice.
  if (!menu_) return event->ignore();
  menu_->popup(mapToGlobal(menuPosition()));
}

// ---- The background control ---------------------------------------------------------------------------------------

void LWBackgroundControlView::setImage(const QImage& image) {
  image_ = image;
  update();
}

void LWBackgroundControlView::drawInContext(pf::GraphicsContext& context) {
  if (!image_.isNull()) LWDrawImageUpright(context, image_, bounds(), 1);
}

void LWBackgroundControlView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) tracker_.press();
}

void LWBackgroundControlView::mouseMoveEvent(QMouseEvent* event) {
  tracker_.drag(rect().contains(event->position().toPoint()));
}

void LWBackgroundControlView::mouseReleaseEvent(QMouseEvent* event) {
  // The button test comes first, so releasing another button doesn't end the tracking of a left
  // press.
  if (event->button() == Qt::LeftButton && tracker_.release(rect().contains(event->position().toPoint()))) emit action();
}

// ---- Text and image cells -----------------------------------------------------------------------------------------

void LWTextAndImageCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem text = option;
  initStyleOption(&text, index);
  // The image is read from the model and taken out of the style option, otherwise the style would
  // draw it a second time. This must follow initStyleOption, which fills in the decoration.
  const QImage image = qvariant_cast<QImage>(index.data(Qt::DecorationRole));
  text.icon = QIcon();
  text.features &= ~QStyleOptionViewItem::HasDecoration;
  text.textElideMode = Qt::ElideMiddle;
  if (!image.isNull()) {
    // Pixels become points, rounded up: an image 33 pixels wide at ratio 2 takes 17 points, so the
    // strip is 21 wide and the text rectangle starts 21 points from the left.
    const int imageWidth = int(std::ceil(image.width() / image.devicePixelRatio()));
    const QRect slice(option.rect.left(), option.rect.top(), imageWidth + 4, option.rect.height());
    if (option.backgroundBrush.style() != Qt::NoBrush) painter->fillRect(slice, option.backgroundBrush);
    const int imageHeight = int(image.height() / image.devicePixelRatio());
    painter->drawImage(QPoint(slice.left(), slice.top() + slice.height() / 2 - imageHeight / 2), image);
    text.rect.setLeft(slice.right() + 1);
  }
  QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &text, painter, option.widget);
}

QSize LWTextAndImageCell::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  QStyleOptionViewItem text = option;
  initStyleOption(&text, index);
  text.icon = QIcon();
  text.features &= ~QStyleOptionViewItem::HasDecoration;
  QStyle* style = option.widget ? option.widget->style() : QApplication::style();
  QSize size = style->sizeFromContents(QStyle::CT_ItemViewItem, &text, QSize(), option.widget);
  const QImage image = qvariant_cast<QImage>(index.data(Qt::DecorationRole));
  // Must reserve the same width as paint() takes for the image, including the 4 point gap, or the
  // text would be elided in a column sized to its contents.
  if (!image.isNull()) size.setWidth(size.width() + int(std::ceil(image.width() / image.devicePixelRatio())) + 4);
  return size;
}

// ---- The popup menu helper ----------------------------------------------------------------------------------------

int LWPopupMenuHelper::indexOfAction(QMenu* menu, QAction* chosen) {
  // Separators and disabled items count towards the index. A dismissed menu gives a null action
  // and so -1, as does an action from a submenu, which isn't in this list.
  if (!menu || !chosen) return -1;
  return int(menu->actions().indexOf(chosen));
}

int LWPopupMenuHelper::popupMenu(QMenu* menu, QWidget* view, QPoint position, int selectedItemIndex) {
  if (!menu || !view) return -1;
  const QList<QAction*> items = menu->actions();
  // An index outside the list, such as -1, gives null; the menu then opens with its top left
  // corner at the position instead of placing that item there.
  QAction* under = selectedItemIndex >= 0 && selectedItemIndex < items.size() ? items[selectedItemIndex] : nullptr;
  // The items' own actions stay quiet: only the choice is answered.
  const QSignalBlocker block(menu);
  // The earlier state of each item is kept, so an action that was already silent stays silent
  // afterwards.
  std::vector<bool> blocked;
  for (QAction* item : items) blocked.push_back(item->blockSignals(true));
  QAction* chosen = menu->exec(view->mapToGlobal(position), under);
  for (int i = 0; i < items.size(); ++i) items[i]->blockSignals(blocked[size_t(i)]);
  return indexOfAction(menu, chosen);
}

// ---- Cursors and menu items -----------------------------------------------------------------------------------------

const QCursor& LWMoveTabCursor() {
  static const QCursor cursor(QPixmap::fromImage(LWInterfaceImage("tab_cursor_move", 2.0)), 7, 8);
  return cursor;
}

// This is an ordinary disabled action, not a Qt separator, so the title shows but can't be chosen.
// It still takes up an index in its menu.
QAction* LWLabeledSeparatorMenuItem(const QString& title, QObject* parent) {
  auto* item = new QAction(title, parent);
  item->setEnabled(false);
  item->setShortcut(QKeySequence());
  return item;
}

// ---- The activity monitor -----------------------------------------------------------------------------------------

LWActivityMonitorView::LWActivityMonitorView(QWidget* parent)
    : LWGraphicsWidget(parent), memory_(size_t(kHorizontalResolution), 0) {
  setObjectName("activityMonitorView");
  connect(&timer_, &QTimer::timeout, this, &LWActivityMonitorView::monitorBeat);
}

void LWActivityMonitorView::setDataSource(DataSource source) {
  dataSource_ = std::move(source);
  // Clearing first makes the first beat count only what happens from now on. Samples already in
  // the graph stay.
  if (dataSource_.clearActionCount) dataSource_.clearActionCount();
  timer_.start(1000);
}

void LWActivityMonitorView::monitorBeat() {
  // One sample leaves for each that enters, which keeps the length at kHorizontalResolution;
  // drawing indexes the list on that assumption. The newest sample is last.
  memory_.erase(memory_.begin());
  // The count is read before it is cleared, so each sample covers one interval. A source without a
  // counter records 0.
  memory_.push_back(dataSource_.actionCount ? dataSource_.actionCount() : 0);
  if (dataSource_.clearActionCount) dataSource_.clearActionCount();
  update();
}

void LWActivityMonitorView::drawInContext(pf::GraphicsContext& context) {
  const float W = float(width()), H = float(height());
  context.setFillColor(1, 1, 1, 1);
  context.fillRect(bounds());
  // Columns and rows are rounded to whole points to keep the bars even. The rounding remainder
  // goes to the left, so the newest bar always ends at the right edge, less its 1 point gap.
  const float c = std::round(W / kHorizontalResolution), r = std::round(H / kVerticalResolution);
  for (int i = 0; i < kHorizontalResolution; ++i) {
    const int value = memory_[size_t(i)];
    // A count above the vertical resolution turns the whole bar red; a count equal to it stays
    // black.
    if (value > kVerticalResolution)
      context.setFillColor(1, 0, 0, 1);
    else
      context.setFillColor(0, 0, 0, 1);
    context.fillRect({float(i) * c + (W - kHorizontalResolution * c), 0, c - 1, float(value) * r});
  }
  context.setFillColor(1, 1, 1, 1);
  // Drawn after the bars to cut them into one block per action: with r = 4, a count of 3 is 12
  // high, and lines at 3, 7 and 11 leave three blocks of 3.
  for (int k = 1; k <= kVerticalResolution; ++k) context.fillRect({0, float(k) * r - 1, W, 1});
}
