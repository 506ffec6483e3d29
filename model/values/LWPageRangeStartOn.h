#pragma once
// On which page a page range starts.

#include "model/values/LWEnum.h"

class LWPageRangeStartOn final : public LWEnumClass<LWPageRangeStartOn> {
 public:
  static constexpr const char* kClassName = "LWPageRangeStartOn";
  static constexpr const char* kTag = "page-range-start-on";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWPageRangeStartOn* pageRangeStartOnWidthValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWPageRangeStartOn>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
