/*
 * Supplies the three choices for the page on which a range may start.
 */
#include "model/values/LWPageRangeStartOn.h"

std::vector<LWEnumInstances> LWPageRangeStartOn::makeRows() {
  return {
      LWEnumInstancesMake(0, "any-page", "Any Page"),
      LWEnumInstancesMake(1, "odd-page", "Odd Page"),
      LWEnumInstancesMake(2, "even-page", "Even Page"),
  };
}
