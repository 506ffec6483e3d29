#pragma once
// The placement of a page background image.

#include "model/values/LWEnum.h"
#include "platform/foundation/String.h"

class LWBackgroundImagePositioning final : public LWEnumClass<LWBackgroundImagePositioning> {
 public:
  static constexpr const char* kClassName = "LWBackgroundImagePositioning";
  static constexpr const char* kTag = "background-image-positioning";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWBackgroundImagePositioning* backgroundImagePositioningWithValue(int32_t value) {
    return lookupInstance(value);
  }
  // The application image of the placement in menus.
  pf::String imageDescription() const override;

 private:
  friend class LWEnumClass<LWBackgroundImagePositioning>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
