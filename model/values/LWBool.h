/*
 * Represents a boolean as one of two enumeration instances, so it can be handled like the other
 * enumerated attribute values. The accessors look up 0 or 1, and boolValue turns an instance back
 * into a bool.
 */
#pragma once
// A boolean attribute value.

#include "model/values/LWEnum.h"
#include "platform/foundation/String.h"

class LWBool final : public LWEnumClass<LWBool> {
 public:
  static constexpr const char* kClassName = "LWBool";
  static constexpr const char* kTag = "bool";

  static LWBool* no() { return lookupInstance(0); }
  static LWBool* yes() { return lookupInstance(1); }
  // The instance of a boolean.
  static LWBool* boolWithValue(bool value) { return lookupInstance(value ? 1 : 0); }
  bool boolValue() const { return value() != 0; }
  // "yes" or "no".
  pf::String description() const override;

 private:
  // Gives the base template access to the private makeRows.
  friend class LWEnumClass<LWBool>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
