/*
 * Lists the three positions; none(), superscript() and subscript() look up 0, 1 and 2.
 */
#include "model/values/LWSupersubType.h"

std::vector<LWEnumInstances> LWSupersubType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none", "Normal"),
      LWEnumInstancesMake(1, "superscript", "Superscript"),
      LWEnumInstancesMake(2, "subscript", "Subscript"),
  };
}
