#pragma once
// The script for which a character style gives a secondary font.

#include "model/values/LWEnum.h"
#include "platform/foundation/String.h"

class LWScript final : public LWEnumClass<LWScript> {
 public:
  static constexpr const char* kClassName = "LWScript";
  static constexpr const char* kTag = "script";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWScript* scriptWithValue(int32_t value) { return lookupInstance(value); }
  // The localized name of the script.
  pf::String caption() const { return stringDescription(); }

 private:
  friend class LWEnumClass<LWScript>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
