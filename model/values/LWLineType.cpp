/*
 * Tabulates the permitted combinations of line bits: 17 is 16 + 1, 18 is 16 + 2, and 5 is 4 + 1.
 * Other sums, such as 3, have no row.
 */
#include "model/values/LWLineType.h"

std::vector<LWEnumInstances> LWLineType::makeRows() {
  return {
      LWEnumInstancesMake(0, "none", "None"),
      LWEnumInstancesMake(1, "under", "Underline"),
      LWEnumInstancesMake(2, "across", "Strikethrough"),
      LWEnumInstancesMake(4, "above", "Above"),
      LWEnumInstancesMake(17, "under double", "Double Underline"),
      LWEnumInstancesMake(18, "across double", "Double Strikethrough"),
      LWEnumInstancesMake(5, "above below", "Underline and Overline"),
  };
}
