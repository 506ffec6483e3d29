#pragma once
// The order of a section's columns.

#include "model/values/LWEnum.h"

class LWColumnOrder final : public LWEnumClass<LWColumnOrder> {
 public:
  static constexpr const char* kClassName = "LWColumnOrder";
  static constexpr const char* kTag = "column-order";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWColumnOrder* columnOrderWithValue(int32_t value) { return lookupInstance(value); }
  static LWColumnOrder* leftToRight() { return lookupInstance(0); }
  static LWColumnOrder* rightToLeft() { return lookupInstance(1); }

 private:
  friend class LWEnumClass<LWColumnOrder>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
