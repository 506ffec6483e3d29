#pragma once
// The writing direction of a paragraph.

#include "model/values/LWEnum.h"

class LWParagraphDirection final : public LWEnumClass<LWParagraphDirection> {
 public:
  static constexpr const char* kClassName = "LWParagraphDirection";
  static constexpr const char* kTag = "paragraph-direction";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWParagraphDirection* paragraphDirectionWithValue(int32_t value) { return lookupInstance(value); }
  static LWParagraphDirection* leftToRight() { return lookupInstance(0); }
  static LWParagraphDirection* rightToLeft() { return lookupInstance(1); }
  static LWParagraphDirection* paragraphDirectionWithIsRTL(bool isRTL) { return isRTL ? rightToLeft() : leftToRight(); }
  // Right to left for the Hebrew (4, 5, 6), Arabic and Farsi (16 to 19) encodings; left to right for every other
  // number.
  static LWParagraphDirection* paragraphDirectionWithEncodingValue(int32_t encoding);
  bool isRTL() const { return value() == 1; }

 private:
  friend class LWEnumClass<LWParagraphDirection>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
};
