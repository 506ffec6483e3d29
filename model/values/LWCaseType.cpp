/*
 * Supplies the three rows, numbered from 0, with 0 meaning no transformation.
 */
#include "model/values/LWCaseType.h"

std::vector<LWEnumInstances> LWCaseType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none", "None"),
      LWEnumInstancesMake(1, "all-caps", "All Caps"),
      LWEnumInstancesMake(2, "small-caps", "Small Caps"),
  };
}
