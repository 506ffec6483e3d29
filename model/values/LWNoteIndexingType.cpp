/*
 * Ties the restart values to their strings; row order is not value order, as 3 precedes 2.
 */
#include "model/values/LWNoteIndexingType.h"

std::vector<LWEnumInstances> LWNoteIndexingType::makeRows() {
  return {
      LWEnumInstancesMake(0, "serial"),
      LWEnumInstancesMake(1, "restart-every-page"),
      LWEnumInstancesMake(3, "restart-every-page-range"),
      LWEnumInstancesMake(2, "restart-every-section"),
  };
}
