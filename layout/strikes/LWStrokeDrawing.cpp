#include "layout/strikes/LWStrokeDrawing.h"

#include <algorithm>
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

namespace {

// Sets the context up for strokes of the type and colour; answers false when nothing is drawn (type 0 outside a
// shown invisible cell border).
bool setUpStroke(pf::GraphicsContext& context, int32_t strokeType, float width, float red, float green, float blue,
                 bool onScreen, uint32_t viewOptions, bool cellBorder) {
  strokeType = effectiveType(strokeType);
  if (strokeType == LWStrokeTypeNone) {
    if (!cellBorder || !onScreen || !(viewOptions & LWViewOptionShowInvisibleTableLines)) return false;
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
  return true;
}

}  // namespace

void LWDrawStroke(pf::GraphicsContext& context, int32_t strokeType, float width, float red, float green, float blue,
                  float x1, float y1, float x2, float y2, bool onScreen, uint32_t viewOptions, bool cellBorder) {
  if (!setUpStroke(context, strokeType, width, red, green, blue, onScreen, viewOptions, cellBorder)) return;
  context.beginPath();
  context.moveTo({x1, y1});
  context.lineTo({x2, y2});
  context.strokePath();
}

void LWCellBorderStrokes::add(int32_t strokeType, float width, float red, float green, float blue, pf::Point from,
                              pf::Point to, bool onScreen) {
  const Style style{effectiveType(strokeType), width, red, green, blue, onScreen};
  // A border that draws nothing (no line, its guide not shown) leaves the run of the ones around it whole.
  if (style.type == LWStrokeTypeNone && (!onScreen || !(viewOptions_ & LWViewOptionShowInvisibleTableLines))) return;
  if (!segments_.empty() && !(style == style_)) flush();
  style_ = style;
  segments_.push_back({from, to});
}

namespace {

// Solid segments of one look along one horizontal or vertical line that meet or overlap drawn as one: the edges
// neighbouring cells share (a cell's bottom and the next row's top, a row's cells side by side) cost one segment.
// Dashed ones keep their own pattern starts.
void joinCollinear(std::vector<std::pair<pf::Point, pf::Point>>& segments) {
  struct Run {
    bool vertical;
    float line, from, to;
  };
  std::vector<Run> runs;
  std::vector<std::pair<pf::Point, pf::Point>> others;
  for (const auto& [a, b] : segments) {
    if (a.y == b.y) runs.push_back({false, a.y, std::min(a.x, b.x), std::max(a.x, b.x)});
    else if (a.x == b.x) runs.push_back({true, a.x, std::min(a.y, b.y), std::max(a.y, b.y)});
    else others.push_back({a, b});
  }
  std::sort(runs.begin(), runs.end(), [](const Run& l, const Run& r) {
    if (l.vertical != r.vertical) return r.vertical;
    if (l.line != r.line) return l.line < r.line;
    return l.from < r.from;
  });
  segments.clear();
  for (size_t i = 0; i < runs.size();) {
    Run run = runs[i++];
    while (i < runs.size() && runs[i].vertical == run.vertical && runs[i].line == run.line && runs[i].from <= run.to)
      run.to = std::max(run.to, runs[i++].to);
    if (run.vertical) segments.push_back({{run.line, run.from}, {run.line, run.to}});
    else segments.push_back({{run.from, run.line}, {run.to, run.line}});
  }
  segments.insert(segments.end(), others.begin(), others.end());
}

}  // namespace

void LWCellBorderStrokes::flush() {
  if (segments_.empty()) return;
  if (!isDash(style_.type)) joinCollinear(segments_);
  if (setUpStroke(context_, style_.type, style_.width, style_.red, style_.green, style_.blue, style_.onScreen,
                  viewOptions_, true)) {
    // Each segment its own subpath: its caps and its dash pattern start as a stroke of its own would.
    context_.beginPath();
    for (const auto& [from, to] : segments_) {
      context_.moveTo(from);
      context_.lineTo(to);
    }
    context_.strokePath();
  }
  segments_.clear();
}
