#pragma once
#include <cstdint>

#include "foundation/geometry/LWGridGeometry.h"

// What a point of a table is over.
struct LWTableHitTestResult {
  enum Kind : int32_t { Outside = 0, Cell = 1, VerticalBorder = 2, HorizontalBorder = 3 };
  int32_t kind = Outside;
  LWGridRect gridRect{{0, 0}, {0, 0}};
  uint32_t cellIndex = 0x7FFFFFFF;  // no cell
  bool flag = false;                // vertical border: the cell's leading border; cell: always
};
