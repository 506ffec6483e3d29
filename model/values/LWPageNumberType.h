#pragma once
// The numeral system of page numbers.

#include "model/values/LWEnum.h"

class LWPageNumberType final : public LWEnumClass<LWPageNumberType> {
 public:
  static constexpr const char* kClassName = "LWPageNumberType";
  static constexpr const char* kTag = "page-number-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWPageNumberType* pageNumberTypeWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWPageNumberType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
