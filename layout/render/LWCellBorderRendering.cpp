/*
 * Turns a cell border into one entry in the table's strokes, splitting its cached colour into
 * components.
 */
#include "layout/render/LWCellBorderRendering.h"

#include "model/values/LWCellBorder.h"

void LWCellBorderAddStroke(const LWCellBorder& border, LWCellBorderStrokes& strokes, pf::Point start, pf::Point end,
                           bool onScreen) {
  LWRGBColor c = border.cacheColor();
  strokes.add(border.type(), border.width(), c.Red, c.Green, c.Blue, start, end, onScreen);
}
