/*
 * Supplies the two page models, shared or split by even and odd.
 */
#include "model/values/LWPageStyleType.h"

std::vector<LWEnumInstances> LWPageStyleType::makeRows() {
  return {
      LWEnumInstancesMake(0, "any-page", "All pages"),
      LWEnumInstancesMake(1, "even-odd", "Even/Odd"),
  };
}
