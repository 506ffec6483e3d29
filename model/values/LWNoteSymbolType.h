/*
 * Gives named access to the shared instances of an enum class whose rows come from makeRows(). The
 * accessors pass fixed numbers to lookupInstance, so a number here and its row must be changed
 * together.
 */
#pragma once
// The numeral system of note symbols.

#include "model/values/LWEnum.h"

class LWNoteSymbolType final : public LWEnumClass<LWNoteSymbolType> {
 public:
  static constexpr const char* kClassName = "LWNoteSymbolType";
  static constexpr const char* kTag = "note-symbol-type";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWNoteSymbolType* noteRuleWithValue(int32_t value) { return lookupInstance(value); }
  static LWNoteSymbolType* arabic() { return lookupInstance(0); }
  static LWNoteSymbolType* asterisk() { return lookupInstance(1); }
  static LWNoteSymbolType* romanSmall() { return lookupInstance(2); }
  static LWNoteSymbolType* romanCaps() { return lookupInstance(3); }
  static LWNoteSymbolType* latinSmall() { return lookupInstance(4); }
  static LWNoteSymbolType* latinCaps() { return lookupInstance(5); }
  // Value 6 has the string "alternate".
  static LWNoteSymbolType* alternateOne() { return lookupInstance(6); }
  static LWNoteSymbolType* hebrew() { return lookupInstance(7); }
  static LWNoteSymbolType* arabicIndic() { return lookupInstance(8); }
  static LWNoteSymbolType* persian() { return lookupInstance(9); }
  static LWNoteSymbolType* greek() { return lookupInstance(10); }
  // Value 11 has the string "greek-academy", while greek() is the separate value 10.
  static LWNoteSymbolType* greekNonStandard() { return lookupInstance(11); }

 private:
  // makeRows() is private, so the base template needs friendship to reach the rows.
  friend class LWEnumClass<LWNoteSymbolType>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
