/*
 * Offers two fits that start from the same clamped count: one keeps the gutter and only lowers the
 * count, the other gives up gutter first and then columns before rounding to whole points.
 */
#include "LWColumnFitting.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"

namespace {
constexpr float kMinimumColumnWidth = kLWMinimumColumnWidth;
}

int32_t LWClampColumnCount(int32_t count) { return std::clamp(count, kLWMinimumColumnCount, kLWMaximumColumnCount); }

int32_t LWColumnsThatFit(float width, int32_t count, float gutter) {
  int32_t n = LWClampColumnCount(count);
  if (n == 1) return 1;
  double g = gutter > 0 ? gutter : 0;
  // n columns take n * minimum + (n - 1) * gutter.
  double fit = std::floor((double(width) + g) / (double(kMinimumColumnWidth) + g));
  // The negated test also turns a NaN into 1. Below, the cast happens only when fit is under n, so
  // a huge width cannot overflow it.
  if (!(fit >= 1)) return 1;
  return fit < n ? int32_t(fit) : n;
}

int32_t LWFitColumnsToFrameWidth(float frameWidth, int32_t* columnCount, float* gutterWidth) {
  if (!(frameWidth >= kMinimumColumnWidth)) {
    pf::log("adjustAndLimitForFrameWidth: frame too narrow");
    *columnCount = 1;
    *gutterWidth = 0;
    return static_cast<int32_t>(kMinimumColumnWidth);
  }
  float width = std::floor(frameWidth);
  float gutter = *gutterWidth > 0 ? *gutterWidth : 0;
  int32_t n = LWClampColumnCount(*columnCount);
  float c = n > 1 ? (width - (n - 1) * gutter) / n : width;
  // Width 20 with 3 columns and gutter 4 gives 4 points a column; gutter 3 gives 4.67 and gutter 2
  // gives 5.33, which ends the loop.
  while (n > 1 && c < kMinimumColumnWidth) {
    if (gutter > 0)
      gutter = std::max(0.0f, gutter - 1);
    else
      --n;
    c = n > 1 ? (width - (n - 1) * gutter) / n : width;
  }
  int32_t columnWidth;
  if (n == 1) {
    gutter = 0;
    columnWidth = static_cast<int32_t>(width);
  } else if (gutter == 0) {
    columnWidth = static_cast<int32_t>(std::floor(c));
  } else {
    float up = std::ceil(c), down = std::floor(c);
    float gutterUp = (width - up * n) / (n - 1);
    // Rounds up only when that is nearer and leaves a gutter of at least 1. Width 100, 3 columns,
    // gutter 10: c is 26.67, so columns become 27 and the gutter 9.
    if (gutterUp >= 1 && n * c - n * down > n * up - n * c) {
      columnWidth = static_cast<int32_t>(up);
      gutter = std::floor(gutterUp);
    } else {
      columnWidth = static_cast<int32_t>(down);
      gutter = std::floor((width - n * down) / (n - 1));
    }
  }
  *columnCount = n;
  *gutterWidth = gutter;
  return columnWidth;
}
