#pragma once
// Superscript or subscript position.

#include "model/values/LWEnum.h"

class LWSupersubType final : public LWEnumClass<LWSupersubType> {
 public:
  static constexpr const char* kClassName = "LWSupersubType";
  static constexpr const char* kTag = "position";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWSupersubType* supersubWithValue(int32_t value) { return lookupInstance(value); }
  static LWSupersubType* none() { return lookupInstance(0); }
  static LWSupersubType* superscript() { return lookupInstance(1); }
  static LWSupersubType* subscript() { return lookupInstance(2); }

 private:
  friend class LWEnumClass<LWSupersubType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
