/*
 * Supplies the two column orders; left to right is row 0, the default.
 */
#include "model/values/LWColumnOrder.h"

std::vector<LWEnumInstances> LWColumnOrder::makeRows() {
  return {
      LWEnumInstancesMake(0, "ltr", "Left to right"),
      LWEnumInstancesMake(1, "rtl", "Right to left"),
  };
}
