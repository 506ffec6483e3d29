/*
 * Supplies the default row, 0, and the two explicit directions, 1 and 2.
 */
#include "model/values/LWCharacterDirection.h"

std::vector<LWEnumInstances> LWCharacterDirection::makeRows() {
  return {
      LWEnumInstancesMake(0, "default", "Default"),
      LWEnumInstancesMake(1, "ltr", "Left to Right"),
      LWEnumInstancesMake(2, "rtl", "Right to Left"),
  };
}
