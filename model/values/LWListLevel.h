#pragma once
// The level of a list paragraph, 1 to 9.

#include "model/values/LWEnum.h"
#include "platform/foundation/String.h"

class LWListLevel final : public LWEnumClass<LWListLevel> {
 public:
  static constexpr const char* kClassName = "LWListLevel";
  static constexpr const char* kTag = "list-level";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWListLevel* listLevelWithValue(int32_t value) { return lookupInstance(value); }
  static LWListLevel* lowestLevel() { return lookupInstance(1); }
  // The next level; level 9 answers itself.
  LWListLevel* incrementListLevel() const;
  // The previous level; level 1 answers null.
  LWListLevel* decrementListLevel() const;
  // The level in decimal digits.
  pf::String listLevel() const { return pf::String::format("%d", value()); }

 private:
  friend class LWEnumClass<LWListLevel>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
