#pragma once
// On which side of the text line numbers stand.

#include "model/values/LWEnum.h"

class LWLineNumberingPosition final : public LWEnumClass<LWLineNumberingPosition> {
 public:
  static constexpr const char* kClassName = "LWLineNumberingPosition";
  static constexpr const char* kTag = "line-numbering-position";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWLineNumberingPosition* lineNumberingPositionWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWLineNumberingPosition>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
