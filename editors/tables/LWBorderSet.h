#pragma once
// The border lines of a rectangle of cells a change applies to, as the table palette's edge selector names them:
// the four outer edges, the inner horizontal and vertical lines, and the two diagonals of each cell. Left and right
// are what the user sees; for a right-to-left table the set is mirrored before it reaches the cells, whose lines are
// leading and trailing.

#include <cstdint>

struct LWBorderSet {
  uint8_t top = 0;
  uint8_t bottom = 0;
  uint8_t left = 0;
  uint8_t right = 0;
  uint8_t horizontal = 0;
  uint8_t vertical = 0;
  uint8_t diagonalLTR = 0;
  uint8_t diagonalRTL = 0;

  bool any() const { return top || bottom || left || right || horizontal || vertical || diagonalLTR || diagonalRTL; }
};

// Left and right exchanged, and the two diagonals: after it left is the leading side (grid column 0's), diagonalLTR
// the ascending diagonal.
inline LWBorderSet LWBorderSetMirror(LWBorderSet set) {
  LWBorderSet mirrored = set;
  mirrored.left = set.right;
  mirrored.right = set.left;
  mirrored.diagonalLTR = set.diagonalRTL;
  mirrored.diagonalRTL = set.diagonalLTR;
  return mirrored;
}
