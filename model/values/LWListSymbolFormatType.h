#pragma once
// Punctuation around a list number.

#include "model/values/LWEnum.h"
#include "platform/foundation/String.h"

class LWListSymbolFormatType final : public LWEnumClass<LWListSymbolFormatType> {
 public:
  static constexpr const char* kClassName = "LWListSymbolFormatType";
  static constexpr const char* kTag = "list-symbol-format-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWListSymbolFormatType* listSymbolFormatTypeWithValue(int32_t value) { return lookupInstance(value); }
  // "None" (localized) for 0; the pattern around the number ("#." ... "# –") for the others.
  pf::String stringDescription() const override;

 private:
  friend class LWEnumClass<LWListSymbolFormatType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
