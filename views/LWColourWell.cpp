/*
 * Converts colours between the document's type and Qt's, and paints a button as a colour well.
 */
#include "views/LWColourWell.h"

QColor LWQColorOf(const LWXMLColor* color) {
  if (!color) return Qt::black;
  pf::Ref<LWXMLColor> rgb = color->colorUsingColorSpace(LWXMLColor::ColorSpace::DeviceRGB);
  if (!rgb) return Qt::black;
  return QColor::fromRgbF(rgb->component(0), rgb->component(1), rgb->component(2), rgb->alphaComponent());
}

pf::Ref<LWXMLColor> LWXMLColorOf(const QColor& color) {
  return LWXMLColor::colorWithDeviceRed(float(color.redF()), float(color.greenF()), float(color.blueF()),
                                        float(color.alphaF()));
}

void LWShowColourInWell(QPushButton* well, const QColor& color, bool enabled) {
  well->setEnabled(enabled);
  // The name has the form #rrggbb and drops the alpha, so the property below is what keeps the
  // complete colour.
  well->setStyleSheet(QStringLiteral("background-color: %1").arg(color.name()));
  well->setProperty("colour", color);
}
