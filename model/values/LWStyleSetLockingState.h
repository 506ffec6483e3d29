#pragma once
// Whether a style set may be edited.

#include "model/values/LWEnum.h"

class LWStyleSetLockingState final : public LWEnumClass<LWStyleSetLockingState> {
 public:
  static constexpr const char* kClassName = "LWStyleSetLockingState";
  static constexpr const char* kTag = "style-set-locking-state";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWStyleSetLockingState* lockingStateWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWStyleSetLockingState>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
