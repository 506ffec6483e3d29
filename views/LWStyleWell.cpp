/*
 * Draws two lines of text in one frame and makes each act as a button. The text setters store a
 * value and schedule a paint; painting and mouse handling both take their areas from rectForPart,
 * so a line is hit where it is drawn. Two fields carry a press: trackedPart_ is the line the press
 * began on, hilitedPart_ the line now drawn in bold. Moving the pointer alters only the second,
 * and a left release over the tracked line calls the delegate.
 */
#include "views/LWStyleWell.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "platform/ui/LWQtStrings.h"

LWStyleWell::LWStyleWell(QWidget* parent) : QWidget(parent) {
  setObjectName("styleWell");
  setAccessibleName(localized("Style Well"));
  setMinimumSize(minSize());
  setMaximumSize(maxSize());
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void LWStyleWell::setCharacterStyleText(const QString& text) {
  if (text == characterStyleText_) return;
  characterStyleText_ = text;
  update();
}

void LWStyleWell::setParagraphStyleText(const QString& text) {
  if (text == paragraphStyleText_) return;
  paragraphStyleText_ = text;
  update();
}

// Disabling also drops a press in progress: with trackedPart_ at 0 the coming release calls no
// delegate.
void LWStyleWell::setWellEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) hilitedPart_ = trackedPart_ = 0;
  update();
}

QRect LWStyleWell::rectForPart(int part) const {
  const QRect bounds = rect();
  if (part != CharacterPart && part != ParagraphPart) return bounds;
  // The inner rectangle: 5 points in at the sides, 4 at the top and 2 at the bottom.
  const QRect inner(bounds.x() + 5, bounds.y() + 4, bounds.width() - 10, bounds.height() - 6);
  // At the fixed height of 30 the inner height is 24 and half is 12, so the lines cover y 4 to 15
  // and 16 to 27. An odd inner height such as 23 rounds up to 12 as well, and the halves then
  // share one row.
  const int half = int(std::lround(inner.height() * 0.5));
  if (part == CharacterPart) return {inner.x(), inner.y(), inner.width(), half};
  return {inner.x(), inner.y() + inner.height() - half, inner.width(), half};
}

QFont LWStyleWell::lineFont(bool bold) const {
  QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  font.setPointSizeF(9);
  font.setBold(bold);
  return font;
}

QString LWStyleWell::lineText(int part) const {
  const bool character = part == CharacterPart;
  const QString& name = character ? characterStyleText_ : paragraphStyleText_;
  const QString longForm = localized(character ? "Character: %1" : "Paragraph: %1").arg(name);
  const QString shortForm = localized(character ? "Char: %1" : "Par: %1").arg(name);
  // Measured in the regular face even while the line is drawn bold, so pressing it does not switch
  // between the long and short forms.
  const QFontMetricsF metrics(lineFont(false));
  const qreal width = rectForPart(part).width();
  if (metrics.horizontalAdvance(longForm) <= width) return longForm;
  if (metrics.horizontalAdvance(shortForm) <= width) return shortForm;
  return name;
}

void LWStyleWell::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The frame: a rounded, lightly shaded well, at half strength while disabled.
  painter.setOpacity(enabled_ ? 1.0 : 0.5);
  QPainterPath frame;
  frame.addRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 4, 4);
  painter.fillPath(frame, QColor(250, 250, 250));
  painter.setPen(QPen(QColor(150, 150, 150), 1));
  painter.drawPath(frame);
  painter.setOpacity(1.0);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  for (int part : {int(CharacterPart), int(ParagraphPart)}) {
    const QRect line = rectForPart(part);
    painter.setFont(lineFont(hilitedPart_ == part));
    painter.setPen(enabled_ ? palette().color(QPalette::WindowText) : QColor(128, 128, 128));
    // A bare name wider than the line runs past it: no elision.
    painter.drawText(line.adjusted(0, 0, 0, 0), Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) |
                                                    Qt::TextDontClip,
                     lineText(part));
  }
}

void LWStyleWell::setHilight(bool on, int part) {
  const int now = on ? part : 0;
  if (now == hilitedPart_) return;
  hilitedPart_ = now;
  update();
}

void LWStyleWell::mousePressEvent(QMouseEvent* event) {
  trackedPart_ = 0;
  // Without a delegate there is nothing to open: the lines do not act as buttons.
  if (!enabled_ || !delegate_ || event->button() != Qt::LeftButton) return;
  const QPoint at = event->position().toPoint();
  // The character line is tested first: where the halves overlap it wins.
  if (rectForPart(CharacterPart).contains(at))
    trackedPart_ = CharacterPart;
  else if (rectForPart(ParagraphPart).contains(at))
    trackedPart_ = ParagraphPart;
  if (trackedPart_) setHilight(true, trackedPart_);
}

void LWStyleWell::mouseMoveEvent(QMouseEvent* event) {
  // trackedPart_ stays set when the pointer leaves the line, so coming back highlights it again.
  if (trackedPart_) setHilight(rectForPart(trackedPart_).contains(event->position().toPoint()), trackedPart_);
}

void LWStyleWell::mouseReleaseEvent(QMouseEvent* event) {
  // Tracking ends before the delegate is called, so nothing the delegate does finds a press still
  // open.
  const int part = std::exchange(trackedPart_, 0);
  if (!part || event->button() != Qt::LeftButton) return;
  setHilight(false, part);
  // update() only schedules a paint; repaint() shows the line in its normal face before the
  // delegate starts its work.
  repaint();
  if (!rectForPart(part).contains(event->position().toPoint()) || !delegate_) return;
  if (part == CharacterPart)
    delegate_->styleWellEditCharacterStyle(this);
  else
    delegate_->styleWellEditParagraphStyle(this);
}
