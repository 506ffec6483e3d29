/*
 * Compares two optional sets of wrapping zones: two nulls are equal, one null is not.
 */
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWLayoutProtocols.h"

#include "Libraries/LWTavrenLayoutAndRendering/Source/linesetting/LWWrappingZones.h"

bool LWLineWrappingZonesEqual(const LWLineWrappingZones* a, const LWLineWrappingZones* b) {
  if (!a || !b) return a == b;
  return a == b || a->isEqualToWrappingZones(*b);
}
