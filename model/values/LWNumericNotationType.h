#pragma once
// The numeral system or symbol of list and autotitle numbers.
// The ten numeral rows write a number in their numeral system; the fourteen symbol rows and "blank" stand for one
// fixed character whatever the number.

#include "model/values/LWEnum.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWNumericNotationType final : public LWEnumClass<LWNumericNotationType> {
 public:
  static constexpr const char* kClassName = "LWNumericNotationType";
  static constexpr const char* kTag = "numeric-notation-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWNumericNotationType* numericNotationTypeWithValue(int32_t value) { return lookupInstance(value); }
  // The instance of value; "arabic" (after the lookup's log line) for a value that is not in the table.
  static LWNumericNotationType* lookupInstance(int32_t value);
  // The ten numeral systems, in the order of the values 0 to 8 and 24.
  static pf::Ref<pf::Array> allNumbericInstances();
  // The localized name, with the notation's sample characters filled in.
  pf::String stringDescription() const override;
  // number in this notation (for the symbol rows, their one character).
  pf::String stringWithInt(int32_t number) const;

 private:
  friend class LWEnumClass<LWNumericNotationType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
