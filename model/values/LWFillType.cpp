/*
 * Supplies the fill rows: 0 is none, 1 is solid.
 */
#include "model/values/LWFillType.h"

std::vector<LWEnumInstances> LWFillType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none", "None"),
      LWEnumInstancesMake(1, "solid", "Solid"),
  };
}
