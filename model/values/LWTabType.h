#pragma once
// The kind of a tab stop.
// The two combo values are the halves of one combo tab (a margin and an indent stop).

#include "model/values/LWEnum.h"
#include "platform/foundation/String.h"

class LWTabType final : public LWEnumClass<LWTabType> {
 public:
  static constexpr const char* kClassName = "LWTabType";
  static constexpr const char* kTag = "tab-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWTabType* tabTypeWithValue(int32_t value) { return lookupInstance(value); }
  static LWTabType* marginTab() { return lookupInstance(0); }
  static LWTabType* indentTab() { return lookupInstance(1); }
  static LWTabType* regularTab() { return lookupInstance(2); }
  static LWTabType* strongTab() { return lookupInstance(3); }
  static LWTabType* oppositeTab() { return lookupInstance(4); }
  static LWTabType* centerTab() { return lookupInstance(5); }
  static LWTabType* decimalTab() { return lookupInstance(6); }
  // Every kind except the two combo halves.
  bool isSingularTab() const { return value() > 1; }
  // The application image of the kind in menus and tab wells.
  pf::String imageDescription() const override;
  // The application image of the ruler's cursor while a tab of this kind is dragged.
  pf::String cursorImage() const;

 private:
  friend class LWEnumClass<LWTabType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
