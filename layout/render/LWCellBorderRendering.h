#pragma once
// The drawing of one table-cell border: the border's stroke type and width in its colour, from start to end, as a
// cell border (an invisible border shows its guide line on screen).
#include "platform/graphics/GraphicsContext.h"

class LWCellBorder;

void LWCellBorderDrawInContext(const LWCellBorder& border, pf::GraphicsContext& context, pf::Point start,
                               pf::Point end, bool onScreen, uint32_t viewOptions);
