#pragma once
// Where a new section starts.

#include "model/values/LWEnum.h"

class LWSectionStartOn final : public LWEnumClass<LWSectionStartOn> {
 public:
  static constexpr const char* kClassName = "LWSectionStartOn";
  static constexpr const char* kTag = "section-start-on";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWSectionStartOn* sectionStartOnWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWSectionStartOn>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
