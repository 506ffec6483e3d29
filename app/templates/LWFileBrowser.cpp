/*
 * Lays out, paints and drives a grid of fixed-size cells whose items come from a borrowed data
 * source. reloadData caches the item count and the default index and drops the selection; layout,
 * painting, hit testing and arrow keys then work from those cached numbers and from the column
 * count of the view's present width. Items are fetched by index during painting and are not kept.
 * A change in the source's data therefore needs a reloadData, and a selection that should survive
 * it has to be set again afterwards.
 */
#include "app/templates/LWFileBrowser.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <algorithm>

#include "app/LWAppResources.h"
#include "app/templates/LWTemplateManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/LWQtStrings.h"
#include "views/LWTavrenUIColorManager.h"

namespace {

constexpr int CellWidth = int(LWFileBrowserItem::ItemWidth), CellHeight = int(LWFileBrowserItem::ItemHeight);

// Climbs through the ancestors because a scroll area's widget is a child of its viewport, not of
// the area itself. Null when the grid stands outside any scroll area.
QScrollArea* enclosingScrollArea(QWidget* view) {
  for (QWidget* w = view->parentWidget(); w; w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w)) return area;
  return nullptr;
}

// The ribbon of the default template: the bundle's picture, else a blue corner band drawn here.
const QImage& ribbonImage() {
  // Made once, on the first default item drawn, and shared by later calls. A picture that fails to
  // load gives a null QImage, which leads to the drawn band.
  static const QImage ribbon = [] {
    QImage image(toQPath(LWAppResources::imagePath("template_browser_ribbon")));
    if (!image.isNull()) return image;
    QImage drawn(48, 48, QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter p(&drawn);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(56, 117, 215));
    p.drawPolygon(QPolygonF({{0, 20}, {20, 0}, {36, 0}, {0, 36}}));
    return drawn;
  }();
  return ribbon;
}

}  // namespace

void LWFileBrowserItem::drawInRect(QPainter& painter, const QRectF& rect, bool selected, bool isDefault) {
  const float W = ItemWidth, H = ItemHeight, L = ImageLimit;
  // paintEvent draws its cells with one painter, so the shift, clip, font and hints set here must
  // be undone before the next cell.
  painter.save();
  painter.translate(rect.topLeft());
  painter.setRenderHint(QPainter::Antialiasing);
  const float x0 = std::round(rect.width() / 2 - W / 2);
  const QRectF box(x0, 8, W, W);
  if (selected) {
    QPainterPath fill;
    fill.addRoundedRect(box.adjusted(2, 2, -2, -2), 4, 4);
    painter.fillPath(fill, QColor(0, 0, 0, int(0.05 * 255)));
    QPainterPath stroke;
    stroke.addRoundedRect(box.adjusted(1, 1, -1, -1), 4, 4);
    painter.strokePath(stroke, QPen(QColor(255, 255, 255, int(0.4 * 255)), 1));
  }
  const QImage* made = imageIfMade();
  const QImage picture = made ? *made : LWTemplateManager::genericTemplateIcon();
  if (!picture.isNull() && picture.width() > 0 && picture.height() > 0) {
    float w, h;
    // The longer side becomes L and the other keeps the proportion: 400 by 200 gives L by L / 2. A
    // square takes the else branch and gets L by L. Smaller pictures are enlarged too.
    if (picture.width() > picture.height()) {
      w = L;
      h = L * picture.height() / picture.width();
    } else {
      h = L;
      w = L * picture.width() / picture.height();
    }
    // Centred in the box: 98 is half of 196, and 106 is the box's top of 8 plus 98. The floor puts
    // the corner on whole coordinates.
    const QRectF target(std::floor(x0 + 98 - w / 2), std::floor(106 - h / 2), w, h);
    if (made && cache_isCustom_) {
      // A soft shadow under the template's own picture.
      QPainterPath shadow;
      shadow.addRect(target.translated(0, 1).adjusted(-1, -1, 1, 1));
      painter.fillPath(shadow, QColor(0, 0, 26, 90));
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    if (isDefault) painter.drawImage(QPointF(target.left() - 4, target.top() - 4), ribbonImage());
  }
  // The name, centred under the picture, smaller and then cut in the middle when it is too long.
  const QRectF band(x0, W + 10, W, H - W - 10);
  QFont font = QApplication::font();
  font.setPointSizeF(10);
  QString name = toQString(itemName());
  if (QFontMetricsF(font).horizontalAdvance(name) > 172) {
    font.setPointSizeF(9);
    font.setKerning(false);
  }
  const QFontMetricsF metrics(font);
  // Measured again with the font finally chosen, so a name just too wide at 10 points may fit
  // uncut at 9. The 172 is the cell's 196 less 12 on either side.
  name = metrics.elidedText(name, Qt::ElideMiddle, 172);
  const float textWidth = std::min<float>(metrics.horizontalAdvance(name), 172);
  const float textHeight = std::min<float>(metrics.height(), 20);
  if (selected) {
    QPainterPath back;
    back.addRoundedRect(QRectF(x0 + 12 + 86 - textWidth / 2 - 6, 216 - textHeight / 2, textWidth + 12, textHeight), 6,
                        6);
    painter.fillPath(back, QColor(56, 117, 215));
  }
  // The band runs from 206 to 226, and the text is centred on 216 with its height held to 20, so
  // it stays inside the cell.
  painter.setClipRect(band);
  painter.setFont(font);
  painter.setPen(selected ? Qt::white : Qt::black);
  painter.drawText(QRectF(x0 + 12, 216 - textHeight / 2, 172, textHeight), Qt::AlignHCenter | Qt::AlignVCenter, name);
  painter.restore();
}

LWFileBrowser::LWFileBrowser(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setAccessibleName(localized("Templates"));
  // The template browser's background is the person's choice; a new one shows at once.
  pf::NotificationCenter::defaultCenter().addObserver(
      this, pf::String(LWTavrenUIColorManager::ColorChangedNotification),
      LWTavrenUIColorManager::typeObject(LWTavrenUIColorManager::TemplateBrowserBackgroundColorType),
      [this](const pf::Notification&) { update(); });
}

// The observer's block holds a bare this and must not outlive the view.
LWFileBrowser::~LWFileBrowser() { pf::NotificationCenter::defaultCenter().removeObserver(this); }

// A width of 590 gives 3 columns (590 / 196 = 3.01). The minimum of 1 also keeps the callers from
// dividing by zero.
int LWFileBrowser::numOfItemsPerRowForWidth(float width) { return std::max(1, int(width / CellWidth)); }

void LWFileBrowser::reloadData() {
  numberOfItems_ = dataSource_ ? std::max(0, dataSource_->numberOfItemsInFileBrowser(this)) : 0;
  defaultItemIndex_ = dataSource_ ? dataSource_->indexOfDefaultItem() : -1;
  selectedItem_ = -1;
  // Needs the new count, from which it works out the number of rows.
  adjustSize();
  update();
}

void LWFileBrowser::setSelectedItemIndex(int index) {
  // An index out of range is ignored and the old selection stays, whereas selectItemWithIndex
  // turns it into no selection.
  if (index < numberOfItems_ && index >= -1 && index != selectedItem_) {
    selectedItem_ = index;
    update();
  }
}

void LWFileBrowser::selectItemWithIndex(int index) {
  selectedItem_ = index >= 0 && index < numberOfItems_ ? index : -1;
  update();
  scrollToShowSelection();
  if (dataSource_) dataSource_->selectedItemChangedInFileBrowser(this);
}

void LWFileBrowser::scrollToShowSelection() {
  if (selectedItem_ < 0) return;
  if (QScrollArea* area = enclosingScrollArea(this)) {
    const QRect cell = rectOfItem(selectedItem_);
    // The margins are half a cell around the cell's centre, so the whole cell comes into view and
    // not just its middle.
    area->ensureVisible(cell.center().x(), cell.center().y(), cell.width() / 2, cell.height() / 2);
  }
}

QRect LWFileBrowser::rectOfItem(int index) const {
  const int n = numOfItemsPerRowForWidth(width());
  // With 3 columns, item 7 is in column 1 of row 2: x = 10 + 196 = 206, y = 2 * 226 = 452.
  return QRect(LeftMargin + (index % n) * CellWidth, (index / n) * CellHeight, CellWidth, CellHeight);
}

void LWFileBrowser::adjustSize() {
  QScrollArea* area = enclosingScrollArea(this);
  const QSize content = area ? area->viewport()->size() : size();
  const int w = std::max(1, content.width() - LeftMargin);
  const int n = numOfItemsPerRowForWidth(w);
  // Rounds up, so a partly filled last row counts: 7 items in 3 columns make (7 + 2) / 3 = 3 rows.
  const int rows = (numberOfItems_ + n - 1) / n;
  resize(w, std::max(content.height(), rows * CellHeight));
}

void LWFileBrowser::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect area = event->rect();
  painter.fillRect(area, LWTavrenUIColorManager::sharedManager()->defaultColorForType(
                             LWTavrenUIColorManager::TemplateBrowserBackgroundColorType));
  if (!dataSource_ || numberOfItems_ == 0) return;
  const int n = numOfItemsPerRowForWidth(width());
  // Only the rows in the area are visited.
  const int firstRow = std::max(0, area.top() / CellHeight);
  // Starts at the first item of the topmost row touched: an area from y = 500 starts at row 2.
  // Cell tops never decrease with the index, so the first cell below the area ends the loop.
  for (int i = firstRow * n; i < numberOfItems_; i++) {
    const QRect cell = rectOfItem(i);
    if (cell.top() > area.bottom()) break;
    if (!cell.intersects(area)) continue;
    LWFileBrowserItem* item = dataSource_->fileBrowserItemAtIndex(i);
    if (!item) continue;
    if (!item->imageIfMade()) dataSource_->fileBrowserNeedsImageOfItem(item);
    item->drawInRect(painter, cell, i == selectedItem_, i == defaultItemIndex_);
  }
}

void LWFileBrowser::clickAt(const QPoint& point, bool doubleClick) {
  if (numberOfItems_ == 0 || !dataSource_) return;
  const int n = numOfItemsPerRowForWidth(width());
  // A click in the left margin counts as column 0, since the difference is held at 0 before the
  // division.
  const int c = std::max(0, (point.x() - LeftMargin)) / CellWidth, r = point.y() / CellHeight;
  if (c >= n) return;
  const int index = r * n + c;
  // An index past the last item is refused here and the selection stays; the data source is told
  // either way.
  setSelectedItemIndex(index);
  dataSource_->selectedItemChangedInFileBrowser(this);
  // The comparison keeps a double click on the empty space after the last item from opening the
  // item still selected.
  if (doubleClick && index == selectedItem_) dataSource_->doubleClickedItem();
}

void LWFileBrowser::mousePressEvent(QMouseEvent* event) {
  // The mouse reason tells focusInEvent not to select the first item ahead of the one being
  // clicked.
  setFocus(Qt::MouseFocusReason);
  clickAt(event->position().toPoint(), false);
}

void LWFileBrowser::mouseDoubleClickEvent(QMouseEvent* event) { clickAt(event->position().toPoint(), true); }

// Moves by one cell from the selection, or takes the first item when there is none. A move off
// either end beeps and changes nothing.
void LWFileBrowser::adjustSelection(int rowStep, int columnStep) {
  if (selectedItem_ < 0) {
    if (numberOfItems_ > 0) selectItemWithIndex(0);
    else QApplication::beep();
    return;
  }
  const int n = numOfItemsPerRowForWidth(width());
  const int rows = (numberOfItems_ + n - 1) / n;
  int row = selectedItem_ / n, column = selectedItem_ % n;
  if (columnStep) {
    column += columnStep;
    // Sideways moves run on across rows: with 3 columns, right from item 2 gives column 0 of row
    // 1, item 3, and left from item 3 goes back to item 2.
    if (column >= n) column = 0, row++;
    else if (column < 0) column = n - 1, row--;
  }
  if (rowStep) {
    row += rowStep;
    // Moving into a short last row lands on its last item: with 7 items in 3 columns, down from
    // item 5 aims at 8 and takes column 6 % 3 = 0, item 6. Down from item 6 gives row 3, which is
    // no row, and beeps below.
    if (row >= 0 && row < rows && row * n + column >= numberOfItems_) column = (numberOfItems_ - 1) % n;
  }
  const int index = row * n + column;
  if (row < 0 || index >= numberOfItems_) {
    QApplication::beep();
    return;
  }
  selectItemWithIndex(index);
}

void LWFileBrowser::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Right: adjustSelection(0, 1); break;
    case Qt::Key_Left: adjustSelection(0, -1); break;
    case Qt::Key_Up: adjustSelection(-1, 0); break;
    case Qt::Key_Down: adjustSelection(1, 0); break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (selectedItem_ >= 0 && dataSource_) dataSource_->doubleClickedItem();
      break;
    // Returns before accept(), so a key not used here can go on to the parent widget.
    default: QWidget::keyPressEvent(event); return;
  }
  event->accept();
}

void LWFileBrowser::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Focus that arrives by keyboard gives the arrow keys a starting point.
  if (selectedItem_ < 0 && numberOfItems_ > 0 && event->reason() != Qt::MouseFocusReason) selectItemWithIndex(0);
}

bool LWFileBrowser::event(QEvent* event) {
  // The grid follows its scroll area's width.
  if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) adjustSize();
  return QWidget::event(event);
}
