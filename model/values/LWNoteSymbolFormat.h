#pragma once
// Punctuation around a note symbol.

#include "model/values/LWEnum.h"

class LWNoteSymbolFormat final : public LWEnumClass<LWNoteSymbolFormat> {
 public:
  static constexpr const char* kClassName = "LWNoteSymbolFormat";
  static constexpr const char* kTag = "note-symbol-format";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWNoteSymbolFormat* noteSymbolFormatWithValue(int32_t value) { return lookupInstance(value); }
  static LWNoteSymbolFormat* none() { return lookupInstance(0); }
  static LWNoteSymbolFormat* roundBrackets() { return lookupInstance(1); }
  static LWNoteSymbolFormat* squareBrackets() { return lookupInstance(2); }
  static LWNoteSymbolFormat* dotAfter() { return lookupInstance(3); }
  static LWNoteSymbolFormat* dashAfter() { return lookupInstance(4); }

 private:
  friend class LWEnumClass<LWNoteSymbolFormat>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
