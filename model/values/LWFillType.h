#pragma once
// Fill of text, backgrounds and image frames.

#include "model/values/LWEnum.h"

class LWFillType final : public LWEnumClass<LWFillType> {
 public:
  static constexpr const char* kClassName = "LWFillType";
  static constexpr const char* kTag = "fill-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWFillType* fillTypeWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWFillType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
