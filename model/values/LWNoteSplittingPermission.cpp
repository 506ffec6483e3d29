/*
 * Ties values 0 to 2 to their strings, from "nowhere" to "anywhere".
 */
#include "model/values/LWNoteSplittingPermission.h"

std::vector<LWEnumInstances> LWNoteSplittingPermission::makeRows() {
  return {
      LWEnumInstancesMake(0, "nowhere"),
      LWEnumInstancesMake(1, "between-paragraphs"),
      LWEnumInstancesMake(2, "anywhere"),
  };
}
