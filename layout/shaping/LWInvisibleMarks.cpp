/*
 * Draws the marks for hidden characters as small filled rectangles. Most are fixed figures: the
 * draw function picks a corner from position, advance and direction, and fill moves the pieces
 * there. The space dot and the soft hyphen bar are computed from the size instead.
 */
#include "layout/shaping/LWInvisibleMarks.h"

#include <initializer_list>
#include <vector>

#include "platform/foundation/Range.h"
#include "platform/graphics/GraphicsContext.h"

namespace {

using Figure = std::initializer_list<pf::Rect>;

// Pieces are x, y, width, height from the figure's corner. The right-to-left tab mirrors this one
// across its width of 6: {3, 1, 2, 1} becomes {1, 1, 2, 1}, as 6 - 3 - 2 = 1.
const Figure kTabLTR = {{3, 0, 1, 1}, {3, 1, 2, 1}, {0, 2, 6, 1}, {3, 3, 2, 1}, {3, 4, 1, 1}};
const Figure kTabRTL = {{2, 0, 1, 1}, {1, 1, 2, 1}, {0, 2, 6, 1}, {1, 3, 2, 1}, {2, 4, 1, 1}};
const Figure kReturn = {{0, 4, 1, 2}, {1, 3, 1, 4}, {2, 0, 1, 7}, {3, 6, 1, 1}, {4, 0, 1, 7}};
const Figure kLineBreak = {{2, 0, 1, 7}, {0, 2, 5, 1}, {1, 1, 3, 1}};
const Figure kPageBreak = {{0, 0, 1, 8}, {6, 0, 1, 8}, {1, 7, 5, 1}, {2, 0, 3, 1}, {3, -1, 1, 7}};
const Figure kPageStyleBreak = {{0, 0, 8, 1}, {0, 2, 8, 1}, {0, 10, 6, 1}, {0, 3, 1, 7}, {7, 3, 1, 6}, {5, 8, 2, 2}};
const Figure kSectionBreak = {{0, 2, 8, 1}, {0, 4, 6, 1}, {0, 5, 1, 6},  {1, 10, 3, 1}, {5, 5, 1, 4},
                              {3, 8, 2, 2}, {5, 10, 2, 2}, {2, 12, 4, 1}, {7, 6, 1, 5}};
const Figure kColumnBreak = {{0, 2, 3, 1}, {0, 4, 3, 1}, {0, 6, 3, 1}, {0, 8, 3, 1}, {4, 0, 3, 1},
                             {4, 2, 3, 1}, {4, 4, 3, 1}, {4, 6, 3, 1}, {4, 8, 3, 1}};

// Only moves the pieces, never scales them, so figures stay the same whatever size is passed.
void fill(pf::GraphicsContext& context, const Figure& figure, float ox, float oy) {
  std::vector<pf::Rect> rects;
  rects.reserve(figure.size());
  for (const pf::Rect& r : figure) rects.push_back(pf::Rect{{ox + r.origin.x, oy + r.origin.y}, r.size});
  context.fillRects(rects.data(), rects.size());
}

}  // namespace

void drawHiddenSpace(pf::GraphicsContext& context, float x, float y, float advance, float size, bool rightToLeft) {
  // Half the dot's width comes off to centre it: x 10 and advance 6 give 12.5. Without a positive
  // advance it stands one unit clear of x on either side.
  float ox = advance > 0 ? x + advance / 2 - 0.5f : (rightToLeft ? x - 2 : x + 1);
  pf::Rect dot{{ox, y + size / 3 - 1}, {1, 1}};
  context.fillRects(&dot, 1);
}

void drawHiddenTab(pf::GraphicsContext& context, float x, float y, float advance, float size, bool rightToLeft) {
  // 6 is the figure's width, so right to left it ends exactly at x + advance.
  fill(context, rightToLeft ? kTabRTL : kTabLTR, rightToLeft ? x + advance - 6 : x, y + size * 0.25f - 2);
}

void drawHiddenReturn(pf::GraphicsContext& context, float x, float y, float, float, bool rightToLeft) {
  fill(context, kReturn, rightToLeft ? x - 6 : x + 1, y - 1);
}

void drawHiddenLineBreak(pf::GraphicsContext& context, float x, float y, float advance, float, bool rightToLeft) {
  fill(context, kLineBreak, rightToLeft ? x + advance - 5 : x, y - 1);
}

void drawHiddenPageBreak(pf::GraphicsContext& context, float x, float y, float advance, float, bool rightToLeft) {
  // The figure is 7 wide; taking off 8 leaves a gap of one unit, as x + 1 does left to right.
  fill(context, kPageBreak, rightToLeft ? x + advance - 8 : x + 1, y - 1);
}

void drawHiddenPageStyleBreak(pf::GraphicsContext& context, float x, float y, float advance, float,
                              bool rightToLeft) {
  fill(context, kPageStyleBreak, rightToLeft ? x + advance - 8 : x + 1, y - 3);
}

void drawHiddenSectionBreak(pf::GraphicsContext& context, float x, float y, float advance, float, bool rightToLeft) {
  fill(context, kSectionBreak, rightToLeft ? x + advance - 9 : x + 1, y - 3);
}

void drawHiddenColumnBreak(pf::GraphicsContext& context, float x, float y, float advance, float, bool rightToLeft) {
  fill(context, kColumnBreak, rightToLeft ? x + advance - 8 : x + 1, y);
}

void drawHiddenSoftHyphen(pf::GraphicsContext& context, float x, float y, float, float size) {
  // Size 16 gives a bar from y - 2 to y + 10, just before x.
  pf::Rect bar{{x - 1, y - size * 0.125f}, {1, size * 0.75f}};
  context.fillRects(&bar, 1);
}
