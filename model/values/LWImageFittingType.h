#pragma once
// How an image fills its frame.

#include "model/values/LWEnum.h"

class LWImageFittingType final : public LWEnumClass<LWImageFittingType> {
 public:
  static constexpr const char* kClassName = "LWImageFittingType";
  static constexpr const char* kTag = "image-fitting-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWImageFittingType* imageFittingTypeWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWImageFittingType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
