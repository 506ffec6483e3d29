#pragma once
// The alignment of line numbers.

#include "model/values/LWEnum.h"

class LWLineNumberingAlignment final : public LWEnumClass<LWLineNumberingAlignment> {
 public:
  static constexpr const char* kClassName = "LWLineNumberingAlignment";
  static constexpr const char* kTag = "line-numbering-alignment";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWLineNumberingAlignment* lineNumberingAlignmentWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWLineNumberingAlignment>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
