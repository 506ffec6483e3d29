/*
 * Lists the three locking states, each with a number and a name.
 */
#include "model/values/LWStyleSetLockingState.h"

std::vector<LWEnumInstances> LWStyleSetLockingState::makeRows() {
  return {
      LWEnumInstancesMake(0, "unlocked"),
      LWEnumInstancesMake(1, "locked-by-user"),
      LWEnumInstancesMake(2, "locked-by-hardware"),
  };
}
