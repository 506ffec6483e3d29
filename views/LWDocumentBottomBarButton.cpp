/*
 * Paints one segment of a bar by hand and turns left presses on it into calls to a delegate. The
 * type steers both halves: paintEvent lays a picture, a text or popup contents over a common
 * frame, and mousePressEvent either starts tracking an image button or opens the popup's menu. An
 * image button's press is followed through move and release by tracking_, while a popup's press
 * ends through the signals of its menu. The popup's selection is a position in the menu's actions,
 * and text(), the drawing and the accessible name are all derived from it.
 */
#include "views/LWDocumentBottomBarButton.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <cmath>

#include "views/LWInterfaceImages.h"

namespace {

// A vertical gradient from the first colour at the rectangle's top to the second at its bottom.
void fillGradient(QPainter& painter, const QRectF& rect, const QColor& top, const QColor& bottom) {
  // Edge and face sizes are found by subtraction, so a very narrow widget can give a width of zero
  // or less: width 1 with both edges leaves 1 - 1 - 1 = -1 for the face.
  if (rect.isEmpty()) return;
  QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
  gradient.setColorAt(0, top);
  gradient.setColorAt(1, bottom);
  painter.fillRect(rect, gradient);
}

constexpr QSize kImageSize(18, 18);
constexpr QSize kArrowsSize(9, 14);

}  // namespace

LWDocumentBottomBarButton::LWDocumentBottomBarButton(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kBarHeight);
  // Qt no longer clears the background before a paint, so drawFrameAndBackground has to cover
  // every pixel; a gap there would show stale contents.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

// The menu is a child widget and would go in QWidget's destructor anyway; deleting it here does so
// while the button's own members still exist.
LWDocumentBottomBarButton::~LWDocumentBottomBarButton() { delete menu_.data(); }

void LWDocumentBottomBarButton::setType(int32_t type) {
  type_ = type;
  if (type != kPopup) {
    delete menu_.data();
    menu_ = nullptr;
  }
  selectedItem_ = -1;
  setAccessibleName(text());
}

// Only the pointers are kept, not copies, so both strings must outlive the button, as string
// literals do. Null means no picture.
void LWDocumentBottomBarButton::setImage(const char* image, const char* altImage) {
  image_ = image;
  altImage_ = altImage;
  update();
}

void LWDocumentBottomBarButton::setStringValue(const QString& value) {
  if (value == stringValue_) return;
  stringValue_ = value;
  setAccessibleName(text());
  update();
}

void LWDocumentBottomBarButton::setDrawsRightEdge(bool draws) {
  if (draws == drawsRightEdge_) return;
  drawsRightEdge_ = draws;
  update();
}

void LWDocumentBottomBarButton::setDrawsLeftEdge(bool draws) {
  if (draws == drawsLeftEdge_) return;
  drawsLeftEdge_ = draws;
  update();
}

void LWDocumentBottomBarButton::setHilight(bool hilight) {
  if (hilight == isHilighted_) return;
  isHilighted_ = hilight;
  update();
}

QMenu* LWDocumentBottomBarButton::menu() {
  if (type_ != kPopup) return nullptr;
  // The QPointer turns null if the menu is destroyed elsewhere, and the next request then makes a
  // fresh one.
  if (!menu_) menu_ = new QMenu(this);
  return menu_;
}

void LWDocumentBottomBarButton::removeAllItems() {
  if (type_ != kPopup || !menu_) return;
  menu_->clear();
  selectedItem_ = -1;
}

void LWDocumentBottomBarButton::selectItem(QAction* item) {
  if (type_ != kPopup) return;
  // An action that is not in this menu gives -1 from indexOf, so it clears the selection just as
  // null does.
  const int32_t index = item && menu_ ? int32_t(menu_->actions().indexOf(item)) : -1;
  if (index == selectedItem_) return;
  selectedItem_ = index;
  setAccessibleName(text());
  update();
}

QAction* LWDocumentBottomBarButton::selectedItem() const {
  // The stored position can outlive its item: with position 2 selected and the menu cut to two
  // actions, the range check returns null instead of reading past the list.
  if (type_ != kPopup || !menu_ || selectedItem_ < 0 || selectedItem_ >= menu_->actions().size()) return nullptr;
  return menu_->actions()[selectedItem_];
}

QString LWDocumentBottomBarButton::text() const {
  if (type_ == kPopup) {
    const QAction* item = selectedItem();
    return item ? item->text() : QString();
  }
  return type_ == kText ? stringValue_ : QString();
}

QRectF LWDocumentBottomBarButton::textAreaBounds() const {
  const QRectF inner = QRectF(rect()).adjusted(2, 2, -2, -2);
  // With the 12 pixel font and the 23 pixel bar, the text height is 15.6 and the inner area runs
  // 19 pixels from y 2. The top is then round(2 + 9.5 - 7.8) = 4, a whole pixel, which keeps the
  // text sharp.
  const qreal height = fontSize_ * 1.3;
  return QRectF(inner.x(), std::round(inner.y() + inner.height() / 2 - height / 2), inner.width(), height);
}

QRectF LWDocumentBottomBarButton::hitZone() const { return type_ == kImageButton ? QRectF(rect()) : QRectF(); }

QSize LWDocumentBottomBarButton::sizeHint() const {
  switch (type_) {
    case kImageButton: return QSize(28, kBarHeight);
    case kPopup: {
      const int text = fontMetrics().horizontalAdvance(this->text().isEmpty() ? QString("1600%") : this->text());
      // The width never falls below that of "1600%", so short or missing titles do not shrink the
      // popup. Of the 44 extra pixels, 40 are what the drawing takes from the text: 2 on each
      // side, 20 for the picture and 16 for the arrows.
      return QSize(std::max(text, fontMetrics().horizontalAdvance("1600%")) + 44, kBarHeight);
    }
    case kText: return QSize(fontMetrics().horizontalAdvance(stringValue_) + 16, kBarHeight);
    default: return QSize(8, kBarHeight);
  }
}

QPixmap LWDocumentBottomBarButton::pictureOf(const char* name) const {
  return name ? LWInterfaceImage(name, kImageSize) : QPixmap();
}

// --- Drawing.

void LWDocumentBottomBarButton::drawFrameAndBackground(QPainter& p, bool hilight, bool leftEdge,
                                                       bool rightEdge) const {
  const qreal w = width(), h = height();
  // An edge takes one pixel column from the face. At 100 by 23 with both edges, the normal face
  // fills columns 1 to 98 from row 2 down, and the right edge is column 99 from row 1. The pressed
  // face has neither the light row nor a left edge and starts at column 0.
  const qreal r = rightEdge ? 1 : 0, l = leftEdge ? 1 : 0;
  // The top line; below it the pressed or the normal face.
  p.fillRect(QRectF(0, 0, w, 1), QColor(114, 117, 121));
  if (hilight) {
    fillGradient(p, QRectF(0, 1, w - r, h - 1), QColor(47, 47, 47), QColor(100, 100, 100));
  } else {
    p.fillRect(QRectF(0, 1, w - r, 1), QColor(228, 228, 228));
    if (leftEdge) fillGradient(p, QRectF(0, 2, 1, h - 2), QColor(231, 231, 231), QColor(177, 177, 177));
    fillGradient(p, QRectF(l, 2, w - r - l, h - 2), QColor(201, 201, 201), QColor(146, 147, 147));
  }
  if (rightEdge) fillGradient(p, QRectF(w - 1, 1, 1, h - 1), rightEdgeStartColor(), rightEdgeEndColor());
}

void LWDocumentBottomBarButton::drawText(QPainter& p, const QString& text, const QRectF& rect, bool hilight) const {
  // The clip, font and pen set here would otherwise leak into whatever the caller paints next with
  // the same painter. Text that is too long is cut at the rectangle, not shortened with dots.
  p.save();
  p.setClipRect(rect);
  QFont font = p.font();
  font.setPixelSize(int(fontSize_));
  p.setFont(font);
  p.setLayoutDirection(QGuiApplication::layoutDirection());
  // The two colours swap roles when pressed: dark text with a light copy on the normal face, light
  // text with a dark copy on the darker one.
  const QColor light = QColor::fromRgbF(0.85, 0.85, 0.85), dark = Qt::black;
  // An embossed text: a copy one pixel to the right and below, then the text.
  p.setPen(hilight ? dark : light);
  p.drawText(rect.translated(1, 1), Qt::AlignCenter, text);
  p.setPen(hilight ? light : dark);
  p.drawText(rect, Qt::AlignCenter, text);
  p.restore();
}

void LWDocumentBottomBarButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  drawFrameAndBackground(p, isHilighted_, drawsLeftEdge_, drawsRightEdge_);
  // Without an alternate picture the normal one stays while pressed.
  const char* shown = isHilighted_ && altImage_ ? altImage_ : image_;
  const QRectF bounds = rect();
  switch (type_) {
    case kPopup: {
      const QPixmap picture = pictureOf(shown);
      if (!picture.isNull())
        p.drawPixmap(QPointF(3, std::round(bounds.height() / 2 - kImageSize.height() / 2.0)), picture);
      const QPixmap arrows = LWInterfaceImage("bottom_bar_popup_arrows", kArrowsSize);
      p.drawPixmap(QPointF(bounds.width() - 3 - kArrowsSize.width(),
                           std::round(bounds.height() / 2 - kArrowsSize.height() / 2.0)),
                   arrows);
      // The picture covers x 3 to 21 and the arrows start 12 pixels from the right. The adjusted
      // text area runs from 22 to 18 pixels before the right side, so it meets neither.
      if (selectedItem()) drawText(p, text(), textAreaBounds().adjusted(20, 0, -16, 0), isHilighted_);
      break;
    }
    case kText:
      if (!stringValue_.isEmpty()) drawText(p, stringValue_, textAreaBounds(), isHilighted_);
      break;
    case kImageButton: {
      const QPixmap picture = pictureOf(shown);
      if (!picture.isNull())
        p.drawPixmap(QPointF(std::round((bounds.width() - kImageSize.width()) / 2),
                             std::round((bounds.height() - kImageSize.height()) / 2)),
                     picture);
      break;
    }
    default: break;
  }
}

// --- The mouse.

void LWDocumentBottomBarButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  // The delegate is asked before any state changes, so a press it takes over leaves no highlight
  // and no tracking behind.
  if (delegate_ && delegate_->wantsToOverrideMouseDown(event, this)) return;
  if (type_ == kImageButton && hitZone().contains(event->position())) {
    tracking_ = true;
    setHilight(true);
  } else if (type_ == kPopup) {
    QMenu* popup = menu();
    setHilight(true);
    QPointer<LWDocumentBottomBarButton> self(this);
    // The item's own action runs when it is chosen; the menu closes before that.
    const auto chosen = connect(popup, &QMenu::triggered, this, [this](QAction* item) {
      if (menu_) selectItem(item);
    });
    // The same menu is reused for later presses, so this connection removes itself after one
    // closing; otherwise handlers would pile up and the delegate would be called several times.
    // The work is put off to the next pass of the event loop, where the guarded pointer covers a
    // button deleted meanwhile.
    connect(
        popup, &QMenu::aboutToHide, this,
        [self, chosen] {
          QObject::disconnect(chosen);
          QTimer::singleShot(0, self, [self] {
            if (!self) return;
            self->setHilight(false);
            self->handlePopupItemSelection();
          });
        },
        Qt::SingleShotConnection);
    if (QAction* selected = selectedItem()) popup->setActiveAction(selected);
    popup->popup(mapToGlobal(QPoint(5, 0)) - QPoint(0, popup->sizeHint().height()), selectedItem());
  }
}

void LWDocumentBottomBarButton::mouseMoveEvent(QMouseEvent* event) {
  // Dragging off the button lifts the highlight and dragging back restores it, so the face shows
  // whether a release would count.
  if (tracking_) setHilight(hitZone().contains(event->position()));
}

void LWDocumentBottomBarButton::mouseReleaseEvent(QMouseEvent* event) {
  if (!tracking_) return QWidget::mouseReleaseEvent(event);
  tracking_ = false;
  // Only a release inside the button counts as a press. Tracking and highlight are reset before
  // the delegate is called, and nothing here touches the button after that call.
  const bool pressed = hitZone().contains(event->position());
  setHilight(false);
  if (pressed && delegate_) delegate_->bottomBarButtonAction(this);
}

void LWDocumentBottomBarButton::handlePopupItemSelection() {
  if (delegate_) delegate_->bottomBarButtonAction(this);
}
