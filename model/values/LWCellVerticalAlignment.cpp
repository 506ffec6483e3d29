/*
 * Supplies the four rows; their numbers are the ones the named accessors look up.
 */
#include "model/values/LWCellVerticalAlignment.h"

std::vector<LWEnumInstances> LWCellVerticalAlignment::makeRows() {
  return {
      LWEnumInstancesMake(0, "top"),
      LWEnumInstancesMake(1, "middle"),
      LWEnumInstancesMake(2, "bottom"),
      LWEnumInstancesMake(3, "justify"),
  };
}
