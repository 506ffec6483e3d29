#pragma once
// One page model for all pages, or separate even and odd ones.

#include "model/values/LWEnum.h"

class LWPageStyleType final : public LWEnumClass<LWPageStyleType> {
 public:
  static constexpr const char* kClassName = "LWPageStyleType";
  static constexpr const char* kTag = "page-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWPageStyleType* pageStyleTypeWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWPageStyleType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
