#pragma once
// Case transformation of a run.

#include "model/values/LWEnum.h"

class LWCaseType final : public LWEnumClass<LWCaseType> {
 public:
  static constexpr const char* kClassName = "LWCaseType";
  static constexpr const char* kTag = "case-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWCaseType* caseTypeWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWCaseType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
