/*
 * Reads and checks typed text, paints a clickable title and a laid-out text, and formats geometry
 * values as strings. Both kinds of line edit wait for Qt's editingFinished: the number field
 * parses its text and either stores the number or puts the old one back, and the text field passes
 * the event on if the person has edited it. The button keeps pointer and press state in flags from
 * which paintEvent picks a colour. The text view separates laying out, which depends on its width,
 * from positioning, which depends on its height, so a change of height alone costs no new layout.
 */
#include "ui/attributes/LWTextControls.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QToolTip>

#include <algorithm>
#include <cstdio>

#include "layout/document/LWFrameTextLayout.h"
#include "layout/strikes/LWStrike.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWSmallValuePopups.h"

// ---- Number fields ------------------------------------------------------------------------------------------------

LWNumberField::LWNumberField(QWidget* parent, pf::Ref<LWMeasureUnitFormatter> formatter)
    : QLineEdit(parent), formatter_(std::move(formatter)) {
  setAlignment(Qt::AlignRight);
  setFloatValue(0);
  // committed() goes out once commitText has returned and its guard is down, so a slot may set a
  // new value or commit again. Code that calls commitText itself gets the answer and no signal.
  connect(this, &QLineEdit::editingFinished, this, [this] {
    if (commitText()) emit committed();
  });
}

LWNumberField::~LWNumberField() = default;

// The stored number stays as it is and is shown again through the new formatter, which also
// replaces text typed but not yet committed.
void LWNumberField::setFormatter(pf::Ref<LWMeasureUnitFormatter> formatter) {
  formatter_ = std::move(formatter);
  setFloatValue(value_);
}

void LWNumberField::setFloatValue(float value) {
  value_ = value;
  if (formatter_)
    setText(toQString(formatter_->stringForObjectValue(pf::Number::withFloat(value).get())));
  else
    setText(LWPlainNumberText(value));
}

void LWNumberField::setTextGrey(bool grey) {
  QPalette p = palette();
  p.setColor(QPalette::Text, grey ? QColor(128, 128, 128) : QColor(0, 0, 0));
  setPalette(p);
}

bool LWNumberField::commitText() {
  // A nested call answers false without touching the value or lastError_. Each way out further
  // down has to lower the flag again, or the field would refuse every later commit.
  if (committing_) return false;
  committing_ = true;
  lastError_.clear();
  float read = 0;
  bool ok = false;
  if (formatter_) {
    pf::Ref<pf::Object> object;
    pf::String error;
    ok = formatter_->getObjectValue(&object, fromQString(text()), &error);
    // A successful parse must still yield a number: the cast gives null for an empty result or
    // another type, and that is turned into a refusal.
    if (auto* number = dynamic_cast<pf::Number*>(object.get()); ok && number)
      read = number->floatValue();
    else if (ok)
      ok = false, error = pf::String("Couldn't convert to float");
    if (!ok) lastError_ = localized(error.isEmpty() ? "Couldn't convert to float" : error.utf8().c_str());
  } else {
    // toFloat reads the C locale's form whatever the system's language: "1.5" gives 1.5, while
    // "1,5" and an empty field leave ok false.
    read = text().trimmed().toFloat(&ok);
    if (!ok) lastError_ = localized("Couldn't convert to float");
    if (ok && !allowsNegative_ && read < 0) ok = false, lastError_ = localized("Negative Values are not allowed");
  }
  if (!ok) {
    // Nothing is changed: the person hears and reads why, and sees the stored value again.
    QApplication::beep();
    if (isVisible()) QToolTip::showText(mapToGlobal(QPoint(0, height())), lastError_, this);
    setFloatValue(value_);
    committing_ = false;
    return false;
  }
  value_ = read;
  // Rewrites what was typed in the form setFloatValue gives any value, so the text and value_
  // agree.
  setFloatValue(read);
  committing_ = false;
  return true;
}

// ---- Text fields --------------------------------------------------------------------------------------------------

LWTextField::LWTextField(QWidget* parent) : QLineEdit(parent) {
  // textEdited reports the person's edits and not setText, so filling the field from code sends no
  // action.
  connect(this, &QLineEdit::textEdited, this, [this] { textChanged_ = true; });
  connect(this, &QLineEdit::editingFinished, this, [this] { sendAction(); });
}

bool LWTextField::sendAction() {
  if (!textChanged_) return false;
  // Lowered before the signal, so a slot that ends editing again, for instance by moving the
  // focus, does not send a second action. Return followed by leaving the field likewise sends one.
  textChanged_ = false;
  emit action();
  return true;
}

void LWTextFieldWithInsert::tavrenInsertSpacialCharacter(const QString& string) {
  // The selection (or the caret) is replaced, as typing would.
  insert(string);
}

// ---- Rollover buttons ---------------------------------------------------------------------------------------------

LWRolloverTextButton::LWRolloverTextButton(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_Hover);
  setMouseTracking(true);
  titleFont_ = font();
  titleFont_.setPointSizeF(12);
}

void LWRolloverTextButton::setMouseOver(bool over) {
  if (over == mouseOver_) return;
  mouseOver_ = over;
  update();
}

void LWRolloverTextButton::setClickHilight(bool hilight) {
  // mouseMoveEvent calls this for each move during a press; the test keeps repaints to real
  // changes.
  if (hilight == clickHilight_) return;
  clickHilight_ = hilight;
  update();
}

QColor LWRolloverTextButton::resolvedTitleColorWithMode(int mode) const {
  QColor color = mode == 2 ? QColor(0, 0, 0) : mode == 1 ? QColor(0, 0, 255) : QColor(128, 128, 128);
  if (!isEnabled()) color.setAlphaF(0.5);
  return color;
}

// The title sits between margins of 4 at either side. In a button 108 wide a title 40 wide starts
// at 4 (left), 64 (right) or 34 (centre). A title wider than the room between the margins starts
// left of 4 when right-aligned or centred.
QRectF LWRolloverTextButton::textBounds() const {
  const QSizeF text = QFontMetricsF(titleFont_).size(Qt::TextSingleLine, title_);
  const double w = width();
  double x = 4;
  if (alignment_ == 2) x = 4 + (w - 8 - text.width()) / 2;
  if (alignment_ == 1) x = 4 + (w - 8 - text.width());
  return QRectF(x, height() / 2.0 - text.height() / 2, text.width(), text.height());
}

void LWRolloverTextButton::paintEvent(QPaintEvent*) {
  if (title_.isEmpty()) return;
  // The order decides: disabled beats pressed, and pressed beats the pointer being over the
  // button.
  const int mode = !isEnabled() ? 0 : clickHilight_ ? 2 : mouseOver_ ? 1 : 0;
  QPainter painter(this);
  painter.setFont(titleFont_);
  painter.setPen(resolvedTitleColorWithMode(mode));
  painter.drawText(textBounds(), Qt::AlignLeft | Qt::AlignTop, title_);
}

void LWRolloverTextButton::enterEvent(QEnterEvent*) { setMouseOver(true); }
void LWRolloverTextButton::leaveEvent(QEvent*) { setMouseOver(false); }

void LWRolloverTextButton::mousePressEvent(QMouseEvent* event) {
  if (!isEnabled() || event->button() != Qt::LeftButton) return;
  pressed_ = true;
  setClickHilight(true);
}

void LWRolloverTextButton::mouseMoveEvent(QMouseEvent* event) {
  // Mouse tracking delivers moves with no button down too, hence the test of pressed_. Dragging
  // out of the button drops the highlight and coming back restores it.
  if (pressed_) setClickHilight(rect().contains(event->position().toPoint()));
}

void LWRolloverTextButton::mouseReleaseEvent(QMouseEvent* event) {
  if (!pressed_ || event->button() != Qt::LeftButton) return;
  // The press is over and the highlight gone before action() is sent, so its slots see the button
  // at rest.
  pressed_ = false;
  const bool inside = rect().contains(event->position().toPoint());
  setClickHilight(false);
  if (inside) emit action();
}

// ---- The static text view -----------------------------------------------------------------------------------------

LWStaticTextView::LWStaticTextView(QWidget* parent) : LWGraphicsWidget(parent) {
  setObjectName("staticTextView");
  // The text leaves most of the view unpainted, so Qt has to draw what lies behind it first.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
}

LWStaticTextView::~LWStaticTextView() = default;

void LWStaticTextView::setTavrenAttributedString(const pf::AttributedString& text) {
  text_ = pf::make<pf::AttributedString>(text);
  flowText();
}

void LWStaticTextView::flowText() {
  const float width = float(this->width()) - 2 * horizontalMargin_;
  strike_ = nullptr;
  frameHeight_ = 0;
  // Recorded before positionStrikeBox, whose resize can call resizeEvent: that finds the width
  // unchanged and only positions the box instead of laying out again.
  laidOutWidth_ = this->width();
  if (text_ && width > 0) {
    LWFrameTextLayout laid = LWLayOutTextInFrame(*text_, width, nullptr, nullptr, nullptr, nullptr);
    strike_ = laid.strike;
    frameHeight_ = laid.frameHeight;
  }
  box_ = pf::Rect(0, 0, std::max(width, 0.0f), frameHeight_);
  positionStrikeBox();
  update();
}

void LWStaticTextView::positionStrikeBox() {
  // As tall as the text with its margins, and at least as tall as what a scroll area around it shows.
  float height = box_.size.height + 2 * verticalMargin_;
  QWidget* viewport = parentWidget();
  if (viewport && qobject_cast<QScrollArea*>(viewport->parentWidget()))
    height = std::max(height, float(viewport->height()));
  // Only a view in a scroll area sets its own height. Text 100.4 high with margins of 2 needs
  // 104.4, so the view becomes 105 high, or 300 in a viewport of that height. The resize comes
  // back here through resizeEvent, and the comparison of rounded heights ends the recursion.
  if (int(std::ceil(height)) != this->height() && qobject_cast<QScrollArea*>(viewport ? viewport->parentWidget() : nullptr))
    resize(this->width(), int(std::ceil(height)));
  // Hung from the top (y grows upwards).
  box_.origin = {horizontalMargin_, float(this->height()) - box_.size.height - verticalMargin_};
}

QSize LWStaticTextView::sizeHint() const {
  return QSize(200, int(std::ceil(box_.size.height + 2 * verticalMargin_)));
}

void LWStaticTextView::resizeEvent(QResizeEvent* event) {
  LWGraphicsWidget::resizeEvent(event);
  if (width() != laidOutWidth_)
    flowText();
  else
    positionStrikeBox();
}

void LWStaticTextView::drawInContext(pf::GraphicsContext& context) {
  if (!strike_) return;
  context.saveGState();
  // Moves the origin to one strike height below the box's top edge, so the strike hangs from the
  // top even if its height differs from the frame's.
  context.translate(box_.origin.x, box_.origin.y + box_.size.height - strike_->advance().height);
  LWDrawingOptions options;
  const pf::Rect dirty = bounds();
  strike_->drawStrikeBackground(context, dirty, options);
  strike_->drawStrike(context, dirty, options);
  context.restoreGState();
}

// ---- The borderless panel -----------------------------------------------------------------------------------------

LWBorderlessWindow::LWBorderlessWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
  setWindowOpacity(1.0);
  setFocusPolicy(Qt::StrongFocus);
}

// ---- Descriptions -------------------------------------------------------------------------------------------------

pf::String LWDescribePoint(pf::Point p) {
  return pf::String::format("x: %.3f, y:%.3f", double(p.x), double(p.y));
}

pf::String LWDescribeSize(pf::Size s) {
  return pf::String::format("width: %.3f, height:%.3f", double(s.width), double(s.height));
}

pf::String LWDescribeRect(const pf::Rect& r) {
  // The parts are nested as they are, giving "origin: x: 0.000, y:0.000, size:width: 10.000,
  // height:5.000".
  return pf::String::format("origin: %@, size:%@", LWDescribePoint(r.origin), LWDescribeSize(r.size));
}

pf::String LWDescribeFourCharCode(uint32_t code) {
  // Mac Roman bytes; the first 128 are ASCII, the rest mapped through the code page.
  static const char16_t high[128] = {
      0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7,
      0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4, 0x00F6, 0x00F5,
      0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF, 0x00AE, 0x00A9,
      0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
      0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248,
      0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D,
      0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7,
      0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1, 0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
      0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD,
      0x02DB, 0x02C7};
  std::u16string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const uint8_t byte = uint8_t(code >> shift);
    // The first zero byte ends the text: 0x54455854 gives "TEXT", 0x41420043 gives "AB", and 0
    // gives an empty string.
    if (byte == 0) break;
    out.push_back(byte < 128 ? char16_t(byte) : high[byte - 128]);
  }
  return pf::String(out);
}
