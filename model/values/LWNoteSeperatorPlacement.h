#pragma once
// The placement of the separator line above notes.

#include "model/values/LWEnum.h"

class LWNoteSeperatorPlacement final : public LWEnumClass<LWNoteSeperatorPlacement> {
 public:
  static constexpr const char* kClassName = "LWNoteSeperatorPlacement";
  static constexpr const char* kTag = "note-separator-placement";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWNoteSeperatorPlacement* noteSeperatorPlacementWithValue(int32_t value) { return lookupInstance(value); }
  static LWNoteSeperatorPlacement* none() { return lookupInstance(0); }
  static LWNoteSeperatorPlacement* left() { return lookupInstance(1); }
  static LWNoteSeperatorPlacement* right() { return lookupInstance(2); }
  static LWNoteSeperatorPlacement* center() { return lookupInstance(3); }

 private:
  friend class LWEnumClass<LWNoteSeperatorPlacement>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
