/*
 * Holds one colour, paints it as a swatch over an ordinary push button and translates between it
 * and QColor. A click runs askForColor, which hands the dialog's answer to chooseColor; that
 * stores it through setColor and then emits colorChosen. A direct setColor only repaints, so code
 * that fills the well does not set off its action.
 */
#include "ui/attributes/LWColorWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QStyleOptionButton>

#include "foundation/xml/LWXMLColor.h"
#include "platform/ui/LWQtStrings.h"

LWColorWell::LWColorWell(QWidget* parent) : QPushButton(parent) {
  setMinimumSize(36, 22);
  setMaximumHeight(24);
  connect(this, &QPushButton::clicked, this, &LWColorWell::askForColor);
}

LWColorWell::~LWColorWell() = default;

QColor LWColorWell::toQColor(const LWXMLColor* color) {
  if (!color) return QColor();
  // Red, green and blue are read only after the conversion, as a colour of another space need not
  // have them.
  pf::Ref<LWXMLColor> rgb = color->colorUsingColorSpace(LWXMLColor::ColorSpace::CalibratedRGB);
  if (!rgb) return QColor();
  return QColor::fromRgbF(rgb->component(0), rgb->component(1), rgb->component(2), rgb->alphaComponent());
}

pf::Ref<LWXMLColor> LWColorWell::fromQColor(const QColor& color) {
  return LWXMLColor::colorWithCalibratedRed(float(color.redF()), float(color.greenF()), float(color.blueF()),
                                            float(color.alphaF()));
}

void LWColorWell::setColor(pf::Ref<LWXMLColor> color) {
  color_ = std::move(color);
  update();
}

void LWColorWell::chooseColor(const QColor& color) {
  // A cancelled dialog answers an invalid colour: the well keeps its own and emits nothing.
  if (!color.isValid()) return;
  setColor(fromQColor(color));
  emit colorChosen();
}

void LWColorWell::askForColor() {
  const QColor chosen = QColorDialog::getColor(toQColor(color_.get()), window(), accessibleName(),
                                               QColorDialog::ShowAlphaChannel);
  chooseColor(chosen);
}

void LWColorWell::paintEvent(QPaintEvent* event) {
  QPushButton::paintEvent(event);
  QPainter painter(this);
  const QRect swatch = rect().adjusted(6, 5, -6, -5);
  const QColor color = toQColor(color_.get());
  painter.setPen(QColor(120, 120, 120));
  painter.setBrush(color.isValid() ? color : QColor(0, 0, 0));
  if (!isEnabled()) painter.setOpacity(0.5);
  painter.drawRect(swatch);
}
