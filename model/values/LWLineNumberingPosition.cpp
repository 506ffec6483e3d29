/*
 * Tabulates five placements of line numbers, values 0 to 4; each row holds a value, a hyphenated
 * name and a readable text.
 */
#include "model/values/LWLineNumberingPosition.h"

std::vector<LWEnumInstances> LWLineNumberingPosition::makeRows() {
  return {
      LWEnumInstancesMake(0, "before", "Before"),
      LWEnumInstancesMake(1, "after", "After"),
      LWEnumInstancesMake(2, "before-and-after", "Before & After"),
      LWEnumInstancesMake(3, "alternate-before-and-after", "Alternate before & after"),
      LWEnumInstancesMake(4, "before-after-last-column", "Before, after with last column"),
  };
}
