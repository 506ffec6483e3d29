#include <gtest/gtest.h>

#include <cmath>

#include "layout/text/LWColumnFitting.h"

namespace {

TEST(LWColumnFitting, FitsColumnsAndGutterToTheFrame) {
  struct Case {
    float frame;
    int32_t count;
    float gutter;
    int32_t columnWidth, fittedCount;
    float fittedGutter;
  } cases[] = {
      {14, 3, 10, 7, 2, 0},      // the gutter falls to 0, then a column is dropped
      {101, 2, 12, 44, 2, 13},   // rounding up is not strictly nearer: round down, the gutter takes the rest
      {103, 2, 12, 45, 2, 13},   // a tie at 45.5 also rounds down
      {100, 3, 10, 27, 3, 9},    // 26.67: rounding up is nearer and leaves a gutter of 9.5, floored
      {100.7f, 2, 10, 45, 2, 10},
      {300, 1, 12, 300, 1, 0},   // one column takes the whole (floored) width, no gutter
      {8, 2, -4, 8, 1, 0},       // negative gutter read as 0; two columns of 4 are too narrow
      {3, 4, 10, 5, 1, 0},       // frame too narrow
      {NAN, 2, 10, 5, 1, 0},
  };
  for (const Case& c : cases) {
    int32_t count = c.count;
    float gutter = c.gutter;
    EXPECT_EQ(LWFitColumnsToFrameWidth(c.frame, &count, &gutter), c.columnWidth) << c.frame;
    EXPECT_EQ(count, c.fittedCount) << c.frame;
    EXPECT_EQ(gutter, c.fittedGutter) << c.frame;
  }
}

}  // namespace
