/*
 * Supplies the four spread-mode rows, numbered 0 to 3, that the header's lookup relies on.
 */
#include "model/values/LWSpreadMode.h"

std::vector<LWEnumInstances> LWSpreadMode::makeRows() {
  return {
      LWEnumInstancesMake(0, "one-up", "One up"),
      LWEnumInstancesMake(1, "two-up", "Two up"),
      LWEnumInstancesMake(2, "four-up", "Four up"),
      LWEnumInstancesMake(3, "spread", "Spread"),
  };
}
