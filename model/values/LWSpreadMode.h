#pragma once
// How many pages the document view shows side by side.

#include "model/values/LWEnum.h"

class LWSpreadMode final : public LWEnumClass<LWSpreadMode> {
 public:
  static constexpr const char* kClassName = "LWSpreadMode";
  static constexpr const char* kTag = "spread-mode";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWSpreadMode* spreadModeWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWSpreadMode>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
