/*
 * Shows a value in a small popup, lets it be typed over, and draws a guide line. The view keeps
 * the value and the typed text apart: digits, the separator and Backspace change the typed text
 * alone, and Return parses it into the value before the action callback runs. The popup makes the
 * view on first need, forwards the view's callbacks with itself as argument, and places the view
 * by a remembered position. The guide shares no state with either.
 */
#include "views/LWRulerValuePopup.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>

#include <cmath>

#include "model/values/LWMeasureUnitFormatter.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"

namespace {

QFont popupFont() {
  QFont font;
  font.setPointSizeF(10);
  return font;
}

}  // namespace

// ---- The popup's view -----------------------------------------------------------------------------------------------

LWRulerValuePopupView::LWRulerValuePopupView(QWidget* parent) : QWidget(parent) {
  setObjectName("LWRulerValuePopupView");
  setAccessibleName(localized("Value"));
  setFocusPolicy(Qt::StrongFocus);
  setFont(popupFont());
}

QString LWRulerValuePopupView::valueString(bool withUnit) const {
  auto formatter = pf::make<LWMeasureUnitFormatter>();
  formatter->setDontTrimZeros(true);
  formatter->setShowsUnit(withUnit);
  const pf::String text = formatter->stringForObjectValue(pf::box(value_).get());
  return toQString(text);
}

QString LWRulerValuePopupView::presentationString() const { return typed_ ? *typed_ : valueString(true); }

QSize LWRulerValuePopupView::calculateFrameSize() const {
  const QFontMetrics metrics(font());
  // Must match paintEvent, which leaves a 2 pixel margin and a 2 pixel text inset on either side:
  // text 40 wide needs a frame 48 wide.
  return QSize(metrics.horizontalAdvance(presentationString()) + 4 + 4, metrics.height() + 4);
}

void LWRulerValuePopupView::adjustFrameSize() {
  const QSize size = calculateFrameSize();
  if (size == this->size()) return;
  // The popup grows and shrinks around its centre.
  const QPoint centre = geometry().center();
  resize(size);
  // A hidden view is not moved here, since show() places it once its size is fitted.
  if (isVisible()) move(centre.x() - size.width() / 2, y());
}

void LWRulerValuePopupView::setValue(float value, bool updateDisplay) {
  // valueSet_ lets the first call through even for 0, the initial value, so that the size gets
  // fitted.
  if (value == value_ && !typed_ && valueSet_) return;
  typed_.reset();
  value_ = value;
  if (updateDisplay) {
    adjustFrameSize();
    update();
    ++redraws_;
  }
  valueSet_ = true;
}

void LWRulerValuePopupView::setInputEnabled(bool enabled) {
  if (enabled == inputEnabled_) return;
  inputEnabled_ = enabled;
  update();
}

void LWRulerValuePopupView::insertText(const QString& text) {
  // Typing replaces the shown value.
  QString next = typed_ ? *typed_ : QString();
  // Takes one character at a time; longer input is refused whole.
  if (text.size() != 1) {
    pf::beep();
    return;
  }
  const QChar c = text.front();
  const QString separator = toQString(LWMeasureUnitFormatter::userDecimalSeparator());
  if (c.isDigit()) {
    next.append(c);
  } else if (QString(c) == separator && !next.contains(separator)) {
    next.append(c);
  } else {
    pf::beep();
    return;
  }
  typed_ = next;
  adjustFrameSize();
  update();
}

void LWRulerValuePopupView::deleteBackward() {
  // With nothing typed, Backspace starts from the shown number without its unit, so 12.50 becomes
  // 12.5, whereas a digit starts from nothing. Deleting the last character leaves typed text that
  // is present but empty, and the popup then shows no text.
  if (!typed_) typed_ = valueString(false);
  if (typed_->isEmpty()) {
    pf::beep();
    return;
  }
  typed_->chop(1);
  adjustFrameSize();
  update();
}

void LWRulerValuePopupView::insertNewline() {
  if (typed_ && !typed_->isEmpty()) {
    auto formatter = pf::make<LWMeasureUnitFormatter>();
    pf::Ref<pf::Object> parsed;
    pf::String error;
    float next = value_;
    // Text that does not parse to a finite number leaves the value as it was, and the action still
    // runs.
    if (formatter->getObjectValue(&parsed, fromQString(*typed_), &error))
      if (auto* number = dynamic_cast<pf::Number*>(parsed.get())) next = number->floatValue();
    setValue(std::isfinite(next) ? next : value_, false);
  }
  // setValue has already dropped a parsed text; this also drops an empty one, which keeps the old
  // value.
  typed_.reset();
  if (action) action();
}

void LWRulerValuePopupView::cancelOperation() {
  if (cancel) cancel();
}

void LWRulerValuePopupView::keyPressEvent(QKeyEvent* event) {
  if (!inputEnabled_) {
    QWidget::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      insertNewline();
      return;
    case Qt::Key_Escape:
      cancelOperation();
      return;
    case Qt::Key_Backspace:
      deleteBackward();
      return;
    default:
      break;
  }
  // Keys that carry no text, such as Shift alone, are passed over without a beep.
  if (!event->text().isEmpty()) insertText(event->text());
}

// Hiding is left to the cancel callback. Focus lost to a popup menu does not cancel.
void LWRulerValuePopupView::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  // Clicking elsewhere takes the popup away.
  if (inputEnabled_ && event->reason() != Qt::PopupFocusReason) cancelOperation();
}

void LWRulerValuePopupView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
  painter.setPen(QColor(128, 128, 128));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
  const QFontMetrics metrics(font());
  const QRect text(2, 2, metrics.horizontalAdvance(presentationString()) + 4, metrics.height());
  if (inputEnabled_) painter.fillRect(text, palette().color(QPalette::Highlight));
  painter.setPen(inputEnabled_ ? palette().color(QPalette::HighlightedText) : QColor(Qt::black));
  painter.drawText(text.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, presentationString());
}

// ---- The popup ------------------------------------------------------------------------------------------------------

LWRulerValuePopup::~LWRulerValuePopup() {
  // The view's callbacks hold a pointer to this popup, so the view must not outlive it. The
  // QPointer is null when the window has already deleted the view, and the delete then does
  // nothing.
  close();
  delete view_.data();
}

LWRulerValuePopupView* LWRulerValuePopup::popoverView() {
  // When the window has taken an earlier view with it, a new one is made, which starts again at
  // value 0 with input off.
  if (view_) return view_;
  QWidget* window = parentView_ ? parentView_->window() : nullptr;
  view_ = new LWRulerValuePopupView(window);
  view_->hide();
  // The popup's own callbacks are looked up at the time of the call, so they may be set after the
  // view is made.
  view_->action = [this] {
    if (action) action(*this);
  };
  view_->cancel = [this] {
    if (escape) escape(*this);
  };
  return view_;
}

void LWRulerValuePopup::place() {
  if (!view_ || !parentView_) return;
  QWidget* window = view_->parentWidget();
  const QPoint at = window ? parentView_->mapTo(window, position_) : position_;
  // Centres the view on the position with its bottom edge there: position (100, 50) and a view of
  // 48 by 16 give the top-left corner (76, 34).
  view_->move(at.x() - view_->width() / 2, at.y() - view_->height());
}

void LWRulerValuePopup::setPopupPosition(QPoint position) {
  position_ = position;
  place();
}

void LWRulerValuePopup::show() {
  LWRulerValuePopupView* view = popoverView();
  view->resize(view->size().isEmpty() ? QSize(40, 16) : view->size());
  // The size is fitted before place(), which computes the corner from the view's width and height.
  view->setValue(view->value(), true);
  place();
  view->show();
  view->raise();
  if (view->inputEnabled()) view->setFocus(Qt::PopupFocusReason);
}

void LWRulerValuePopup::close() {
  if (view_) view_->hide();
}

// ---- The guide ------------------------------------------------------------------------------------------------------

LWTrackingGuideView::LWTrackingGuideView(QWidget* parent) : QWidget(parent) {
  setObjectName("LWTrackingGuideView");
  // Mouse events pass through to the widgets below, so the overlay does not block work in the
  // text.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
}

void LWTrackingGuideView::setGuidePosition(float x) {
  if (x == position_) return;
  position_ = x;
  update();
}

void LWTrackingGuideView::setGuideHidden(bool hidden) {
  if (hidden == hidden_) return;
  hidden_ = hidden;
  update();
}

void LWTrackingGuideView::paintEvent(QPaintEvent*) {
  if (hidden_) return;
  QPainter painter(this);
  // Rounding to a whole x keeps the line from being spread over two columns: 41.6 draws at 42.
  painter.fillRect(QRectF(std::round(position_), 0, 1, height()), QColor(0, 0, 255, 128));
}
