#pragma once
// Lines drawn with the text; the value is a bit set: 1 under, 2 across, 4 above, 16 double.

#include "model/values/LWEnum.h"

class LWLineType final : public LWEnumClass<LWLineType> {
 public:
  static constexpr const char* kClassName = "LWLineType";
  static constexpr const char* kTag = "line-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWLineType* lineTypeWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWLineType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
