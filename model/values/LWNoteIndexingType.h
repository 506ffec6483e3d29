#pragma once
// When note numbering restarts.

#include "model/values/LWEnum.h"

class LWNoteIndexingType final : public LWEnumClass<LWNoteIndexingType> {
 public:
  static constexpr const char* kClassName = "LWNoteIndexingType";
  static constexpr const char* kTag = "note-indexing-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWNoteIndexingType* noteIndexingTypeWithValue(int32_t value) { return lookupInstance(value); }
  static LWNoteIndexingType* serial() { return lookupInstance(0); }
  static LWNoteIndexingType* restartAtEveryPage() { return lookupInstance(1); }
  static LWNoteIndexingType* restartAtEveryPageRange() { return lookupInstance(3); }
  static LWNoteIndexingType* restartAtEverySection() { return lookupInstance(2); }

 private:
  friend class LWEnumClass<LWNoteIndexingType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
