#pragma once
// Stroke types: the look of every line the renderer draws (text outlines, underlines, strike-throughs, dividers,
// cell borders, gutter lines). 0 "none", 1 "solid", 2 to 9 "dash-1" to "dash-8". A type read from a document that
// is negative or above 9 draws as the solid stroke.

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/graphics/GraphicsContext.h"

enum : int32_t {
  LWStrokeTypeNone = 0,
  LWStrokeTypeSolid = 1,
  LWStrokeTypeFirstDash = 2,
  LWStrokeTypeLastDash = 9,
};

// Shows invisible table lines on screen.
inline constexpr uint32_t LWViewOptionShowInvisibleTableLines = 0x40000000;

// The dash pattern of a type scaled by the width, written to out (room for 6): answers the count (2, 4 or 6). Types
// 0 and 1 have no pattern of their own and get the "dash-1" pattern; any other type answers 0 and leaves out alone.
uint32_t LWDashPatternForType(int32_t strokeType, float width, float out[6]);

// Line cap, width and dash of a type on the context (butt caps; the solid stroke has no dash). Types outside 0...9
// are set as the solid stroke; type 0 leaves the context unchanged.
void LWSetStrokeType(pf::GraphicsContext& context, int32_t strokeType, float width);

// Draws one straight segment from (x1, y1) to (x2, y2) in the type and colour. Type 0 draws only a cell border's
// blue guide line, on screen with invisible table lines shown. A solid cell border has round caps.
void LWDrawStroke(pf::GraphicsContext& context, int32_t strokeType, float width, float red, float green, float blue,
                  float x1, float y1, float x2, float y2, bool onScreen, uint32_t viewOptions, bool cellBorder);

// Cell borders drawn as LWDrawStroke draws them, the segments of one look that follow one another stroked as one
// path: a table's thousands of edges cost a few strokes, not one each. Segments are drawn in the order added (a
// change of look strokes what came before); the last ones when flushed or at the end of the object's scope. The
// context's stroke settings are left as the last stroke set them.
class LWCellBorderStrokes {
 public:
  LWCellBorderStrokes(pf::GraphicsContext& context, uint32_t viewOptions) : context_(context), viewOptions_(viewOptions) {}
  ~LWCellBorderStrokes() { flush(); }
  LWCellBorderStrokes(const LWCellBorderStrokes&) = delete;
  LWCellBorderStrokes& operator=(const LWCellBorderStrokes&) = delete;

  void add(int32_t strokeType, float width, float red, float green, float blue, pf::Point from, pf::Point to,
           bool onScreen);
  void flush();

 private:
  struct Style {
    int32_t type = 0;
    float width = 0, red = 0, green = 0, blue = 0;
    bool onScreen = false;
    bool operator==(const Style&) const = default;
  };
  pf::GraphicsContext& context_;
  uint32_t viewOptions_;
  Style style_;
  std::vector<std::pair<pf::Point, pf::Point>> segments_;
};
