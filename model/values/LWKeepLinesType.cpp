/*
 * Supplies the keep-together rows: 0 is all, 1 is separate-first-last.
 */
#include "model/values/LWKeepLinesType.h"

std::vector<LWEnumInstances> LWKeepLinesType::makeRows() {
  return {
      LWEnumInstancesMake(0, "all", "Keep entire paragraph together"),
      LWEnumInstancesMake(1, "separate-first-last", "Separate Start and End"),
  };
}
