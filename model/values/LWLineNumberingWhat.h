#pragma once
// Whether lines or paragraphs are numbered.

#include "model/values/LWEnum.h"

class LWLineNumberingWhat final : public LWEnumClass<LWLineNumberingWhat> {
 public:
  static constexpr const char* kClassName = "LWLineNumberingWhat";
  static constexpr const char* kTag = "line-numbering-what";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWLineNumberingWhat* lineNumberingWhatWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWLineNumberingWhat>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
