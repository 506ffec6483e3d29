#pragma once
// The frame line around an inline image.

#include "model/values/LWEnum.h"

class LWFrameType final : public LWEnumClass<LWFrameType> {
 public:
  static constexpr const char* kClassName = "LWFrameType";
  static constexpr const char* kTag = "frame-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWFrameType* frameTypeWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWFrameType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
