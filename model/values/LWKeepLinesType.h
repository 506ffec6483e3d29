#pragma once
// Whether the whole paragraph or only its first and last lines stay together.

#include "model/values/LWEnum.h"

class LWKeepLinesType final : public LWEnumClass<LWKeepLinesType> {
 public:
  static constexpr const char* kClassName = "LWKeepLinesType";
  static constexpr const char* kTag = "keep-together-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWKeepLinesType* keepLinesTypeWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWKeepLinesType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
