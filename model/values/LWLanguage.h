#pragma once
// The language of a run in documents of older versions, with its OpenType language-system tag.
// Text languages replace it when older documents are read; it has no lookup by value of its own.

#include "model/values/LWEnum.h"

class LWLanguage final : public LWEnumClass<LWLanguage> {
 public:
  static constexpr const char* kClassName = "LWLanguage";
  static constexpr const char* kTag = "language";

  // The OpenType language-system tag as a four-character code; 0x21212121 ("!!!!") for "None" and for values
  // above 58.
  uint32_t openTypeLanguage() const { return openTypeLanguageWithValue(value()); }
  static uint32_t openTypeLanguageWithValue(int32_t value);

 private:
  friend class LWEnumClass<LWLanguage>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
