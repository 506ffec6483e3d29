#pragma once
// How text flows around a floating or wrappable element.

#include "model/values/LWEnum.h"

class LWWrapAroundType final : public LWEnumClass<LWWrapAroundType> {
 public:
  static constexpr const char* kClassName = "LWWrapAroundType";
  static constexpr const char* kTag = "wrap-around-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWWrapAroundType* wrapAroundTypeWithValue(int32_t value) { return lookupInstance(value); }
  // The type to use for a floating element (floating) or for an element in the text.
  LWWrapAroundType* wrapAroundTypeSuitableForFloating(bool floating) const;

 private:
  friend class LWEnumClass<LWWrapAroundType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
