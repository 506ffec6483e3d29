#include "layout/strikes/LWStrokeDrawing.h"

#include <vector>

#include "platform/foundation/Log.h"
#include "platform/foundation/String.h"

namespace {

struct DashRow {
  uint32_t count;
  float lengths[6];
};

// Dash patterns of types 2 to 9, in units of the line width.
constexpr DashRow kDashRows[] = {
    {2, {0.5f, 0.5f}},                    // dash-1
    {2, {1, 1}},                          // dash-2
    {2, {2, 1}},                          // dash-3
    {2, {1, 2}},                          // dash-4
    {2, {4, 1}},                          // dash-5
    {4, {4, 1, 1, 1}},                    // dash-6
    {6, {4, 1, 1, 1, 1, 1}},              // dash-7
    {2, {8, 1}},                          // dash-8
};

bool isDash(int32_t type) { return type >= LWStrokeTypeFirstDash && type <= LWStrokeTypeLastDash; }

// Types a document may hold that name no stroke draw as the solid one.
int32_t effectiveType(int32_t type) {
  return (type < LWStrokeTypeNone || type > LWStrokeTypeLastDash) ? LWStrokeTypeSolid : type;
}

void setDash(pf::GraphicsContext& context, int32_t type, float width) {
  float pattern[6];
  uint32_t count = LWDashPatternForType(type, width, pattern);
  context.setLineDash(0, std::vector<float>(pattern, pattern + count));
}

}  // namespace

uint32_t LWDashPatternForType(int32_t strokeType, float width, float out[6]) {
  if (strokeType < LWStrokeTypeNone || strokeType > LWStrokeTypeLastDash) return 0;
  if (!isDash(strokeType)) {
    pf::log(pf::String("DashBufferForType: bad type"));
    strokeType = LWStrokeTypeFirstDash;
  }
  const DashRow& row = kDashRows[strokeType - LWStrokeTypeFirstDash];
  for (uint32_t i = 0; i < row.count; i++) out[i] = row.lengths[i] * width;
  return row.count;
}

void LWSetStrokeType(pf::GraphicsContext& context, int32_t strokeType, float width) {
  strokeType = effectiveType(strokeType);
  if (strokeType == LWStrokeTypeNone) return;
  context.setLineCap(pf::LineCap::Butt);
  context.setLineWidth(width);
  if (isDash(strokeType)) {
    setDash(context, strokeType, width);
  } else {
    context.setLineDash(0, {});
  }
}

void LWDrawStroke(pf::GraphicsContext& context, int32_t strokeType, float width, float red, float green, float blue,
                  float x1, float y1, float x2, float y2, bool onScreen, uint32_t viewOptions, bool cellBorder) {
  strokeType = effectiveType(strokeType);
  if (strokeType == LWStrokeTypeNone) {
    if (!cellBorder || !onScreen || !(viewOptions & LWViewOptionShowInvisibleTableLines)) return;
    context.setStrokeColor(0, 0, 1, 1);
    context.setLineWidth(0.2f);
  } else {
    context.setStrokeColor(red, green, blue, 1);
    context.setLineWidth(width);
    if (isDash(strokeType)) {
      context.setLineCap(pf::LineCap::Butt);
      setDash(context, strokeType, width);
    } else {
      context.setLineCap(cellBorder ? pf::LineCap::Round : pf::LineCap::Butt);
      context.setLineDash(0, {});
    }
  }
  context.beginPath();
  context.moveTo({x1, y1});
  context.lineTo({x2, y2});
  context.strokePath();
}
