#pragma once
// The drawing of one table-cell border: the border's stroke type and width in its colour, from start to end, as a
// cell border (an invisible border shows its guide line on screen), added to the table's strokes.
#include "layout/strikes/LWStrokeDrawing.h"
#include "platform/graphics/GraphicsContext.h"

class LWCellBorder;

void LWCellBorderAddStroke(const LWCellBorder& border, LWCellBorderStrokes& strokes, pf::Point start, pf::Point end,
                           bool onScreen);
