#pragma once
// Where the notes of a stream are placed.

#include "model/values/LWEnum.h"

class LWNotePosition final : public LWEnumClass<LWNotePosition> {
 public:
  static constexpr const char* kClassName = "LWNotePosition";
  static constexpr const char* kTag = "note-position";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWNotePosition* notePositionWithValue(int32_t value) { return lookupInstance(value); }
  static LWNotePosition* bottomOfPage() { return lookupInstance(0); }
  static LWNotePosition* afterText() { return lookupInstance(1); }
  static LWNotePosition* endOfText() { return lookupInstance(2); }

 private:
  friend class LWEnumClass<LWNotePosition>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
