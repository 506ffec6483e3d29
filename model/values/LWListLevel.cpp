/*
 * Tabulates nine list levels and steps between their shared instances.
 */
#include "model/values/LWListLevel.h"

std::vector<LWEnumInstances> LWListLevel::makeRows() {
  return {
      LWEnumInstancesMake(1, "1"),
      LWEnumInstancesMake(2, "2"),
      LWEnumInstancesMake(3, "3"),
      LWEnumInstancesMake(4, "4"),
      LWEnumInstancesMake(5, "5"),
      LWEnumInstancesMake(6, "6"),
      LWEnumInstancesMake(7, "7"),
      LWEnumInstancesMake(8, "8"),
      LWEnumInstancesMake(9, "9"),
  };
}

// Stopping at 9 keeps the lookup from being asked for 10, which has no row and would answer null.
LWListLevel* LWListLevel::incrementListLevel() const {
  return value() >= 9 ? const_cast<LWListLevel*>(this) : listLevelWithValue(value() + 1);
}

// Unlike the upper end, the lower end yields null, so callers must test the result.
LWListLevel* LWListLevel::decrementListLevel() const {
  return value() <= 1 ? nullptr : listLevelWithValue(value() - 1);
}
