#pragma once
// When line numbers restart.

#include "model/values/LWEnum.h"

class LWLineNumberingRestartMode final : public LWEnumClass<LWLineNumberingRestartMode> {
 public:
  static constexpr const char* kClassName = "LWLineNumberingRestartMode";
  static constexpr const char* kTag = "line-numbering-restart-mode";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWLineNumberingRestartMode* lineNumberingRestartModeWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWLineNumberingRestartMode>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
