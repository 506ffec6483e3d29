/*
 * Compares two optional wrapping zone sets, by identity before content.
 */
#include "layout/layout/LWLayoutProtocols.h"

#include "layout/linesetting/LWWrappingZones.h"

bool LWLineWrappingZonesEqual(const LWLineWrappingZones* a, const LWLineWrappingZones* b) {
  // Past this line neither is null, so `*b` is valid.
  if (!a || !b) return a == b;
  return a == b || a->isEqualToWrappingZones(*b);
}
