#pragma once
// The vertical alignment of a table cell's text.

#include "model/values/LWEnum.h"

class LWCellVerticalAlignment final : public LWEnumClass<LWCellVerticalAlignment> {
 public:
  static constexpr const char* kClassName = "LWCellVerticalAlignment";
  static constexpr const char* kTag = "vertical-alignment";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWCellVerticalAlignment* tableCellVerticalAlignmentWithValue(int32_t value) { return lookupInstance(value); }
  static LWCellVerticalAlignment* top() { return lookupInstance(0); }
  static LWCellVerticalAlignment* middle() { return lookupInstance(1); }
  static LWCellVerticalAlignment* bottom() { return lookupInstance(2); }
  static LWCellVerticalAlignment* justify() { return lookupInstance(3); }

 private:
  friend class LWEnumClass<LWCellVerticalAlignment>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
