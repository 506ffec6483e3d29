/*
 * Supplies the line-number alignment rows: 0 natural, 1 center, 2 next-to-text.
 */
#include "model/values/LWLineNumberingAlignment.h"

std::vector<LWEnumInstances> LWLineNumberingAlignment::makeRows() {
  return {
      LWEnumInstancesMake(0, "natural", "Natural"),
      LWEnumInstancesMake(1, "center", "Centre"),
      LWEnumInstancesMake(2, "next-to-text", "Next to text"),
  };
}
