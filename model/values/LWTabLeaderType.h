#pragma once
// The characters that fill the space before a tab stop.

#include "model/values/LWEnum.h"

class LWTabLeaderType final : public LWEnumClass<LWTabLeaderType> {
 public:
  static constexpr const char* kClassName = "LWTabLeaderType";
  static constexpr const char* kTag = "leader-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWTabLeaderType* tabLeaderTypeWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWTabLeaderType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
