#pragma once
// Where a note may be split.

#include "model/values/LWEnum.h"

class LWNoteSplittingPermission final : public LWEnumClass<LWNoteSplittingPermission> {
 public:
  static constexpr const char* kClassName = "LWNoteSplittingPermission";
  static constexpr const char* kTag = "note-splitting-permission";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWNoteSplittingPermission* noteSplittingPermissionWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWNoteSplittingPermission>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
