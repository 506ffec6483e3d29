#pragma once
// How the document view chooses its zoom.

#include "model/values/LWEnum.h"

class LWZoomMode final : public LWEnumClass<LWZoomMode> {
 public:
  static constexpr const char* kClassName = "LWZoomMode";
  static constexpr const char* kTag = "zoom-mode";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWZoomMode* zoomModeWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWZoomMode>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
