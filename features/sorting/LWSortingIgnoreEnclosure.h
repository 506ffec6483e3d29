#pragma once
// The bracket pairs that sorting may skip at the start of a key.

#include "model/values/LWEnum.h"

class LWSortingIgnoreEnclosure final : public LWEnumClass<LWSortingIgnoreEnclosure> {
 public:
  static constexpr const char* kClassName = "LWSortingIgnoreEnclosure";
  static constexpr const char* kTag = "sorting-ignore-enclosure";

  // The shared instance of a value; null (logged) for a value outside the table.
  static LWSortingIgnoreEnclosure* sortingIgnoreEnclosureWithValue(int32_t value) { return lookupInstance(value); }
  static pf::String erxmlTag() { return pf::String(kTag); }

  // The opening and closing marks; empty for a value outside the table.
  pf::String opening() const;
  pf::String closing() const;

 private:
  friend class LWEnumClass<LWSortingIgnoreEnclosure>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
