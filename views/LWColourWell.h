#pragma once
// Colour wells of the dialogs and palettes: a push button painted in its colour (kept in its "colour" property),
// and the conversions between the document's colours and Qt's.

#include <QColor>
#include <QPushButton>

#include "foundation/xml/LWXMLColor.h"

// The colour as Qt draws it (black for none, or one that has no device RGB form).
QColor LWQColorOf(const LWXMLColor* color);
// The document's colour of a Qt colour (device RGB).
pf::Ref<LWXMLColor> LWXMLColorOf(const QColor& color);
// Paints the well in the colour, keeps it as its "colour" property, and enables or disables it.
void LWShowColourInWell(QPushButton* well, const QColor& color, bool enabled);
