#pragma once
// Paragraph alignment, relative to the writing direction.

#include "model/values/LWEnum.h"

class LWParagraphAlignment final : public LWEnumClass<LWParagraphAlignment> {
 public:
  static constexpr const char* kClassName = "LWParagraphAlignment";
  static constexpr const char* kTag = "paragraph-alignment";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWParagraphAlignment* alignmentWithValue(int32_t value) { return lookupInstance(value); }

 private:
  friend class LWEnumClass<LWParagraphAlignment>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
