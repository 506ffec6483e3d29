#pragma once
// The direction override of a run of characters.

#include "model/values/LWEnum.h"

class LWCharacterDirection final : public LWEnumClass<LWCharacterDirection> {
 public:
  static constexpr const char* kClassName = "LWCharacterDirection";
  static constexpr const char* kTag = "direction-override";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWCharacterDirection* characterDirectionWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWCharacterDirection>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
