/*
 * Supplies the two rows, 0 and 1, and prints a value as its yes or no word.
 */
#include "model/values/LWBool.h"
#include "platform/foundation/String.h"

std::vector<LWEnumInstances> LWBool::makeRows() {
  return {
      LWEnumInstancesMake(0, "no", "Off"),
      LWEnumInstancesMake(1, "yes", "On"),
  };
}

pf::String LWBool::description() const { return pf::String(boolValue() ? "yes" : "no"); }
