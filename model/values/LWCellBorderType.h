#pragma once
// Cell borders of documents in the older binary format only.
// Only read from older binary documents, where it stood for a cell border: it is turned into a stroke type.

#include "model/values/LWEnum.h"
#include "model/values/LWStrokeType.h"

class LWCellBorderType final : public LWEnumClass<LWCellBorderType> {
 public:
  static constexpr const char* kClassName = "LWCellBorderType";
  static constexpr const char* kTag = nullptr;

  // The stroke type a decoded cell border type stands for: "solid" for 1, "none" for any other integer.
  static LWStrokeType* instanceWithSequentialValue(int32_t value);

 private:
  friend class LWEnumClass<LWCellBorderType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
