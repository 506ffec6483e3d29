/*
 * Tabulates three restart rules, values 0 to 2, each with a hyphenated name and a readable text.
 */
#include "model/values/LWLineNumberingRestartMode.h"

std::vector<LWEnumInstances> LWLineNumberingRestartMode::makeRows() {
  return {
      LWEnumInstancesMake(0, "restart-with-page", "Restart with page"),
      LWEnumInstancesMake(1, "restart-with-section", "Restart with section"),
      LWEnumInstancesMake(2, "continuous", "Continuous"),
  };
}
