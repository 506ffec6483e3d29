#pragma once
// Stroke of outlines, lines and borders: none, solid, or one of eight dash patterns.

#include "model/values/LWEnum.h"

class LWStrokeType final : public LWEnumClass<LWStrokeType> {
 public:
  static constexpr const char* kClassName = "LWStrokeType";
  static constexpr const char* kTag = "stroke-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWStrokeType* strokeTypeWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWStrokeType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
