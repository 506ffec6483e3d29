#include "layout/render/LWCellBorderRendering.h"

#include "layout/strikes/LWStrokeDrawing.h"
#include "model/values/LWCellBorder.h"

void LWCellBorderDrawInContext(const LWCellBorder& border, pf::GraphicsContext& context, pf::Point start,
                               pf::Point end, bool onScreen, uint32_t viewOptions) {
  LWRGBColor c = border.cacheColor();
  LWDrawStroke(context, border.type(), border.width(), c.Red, c.Green, c.Blue, start.x, start.y, end.x, end.y, onScreen,
               viewOptions, true);
}
