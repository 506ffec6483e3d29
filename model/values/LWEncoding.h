#pragma once
// The character encoding of plain-text files; the values are the converters' encoding numbers and 65535 stands for
// automatic detection.

#include "model/values/LWEnum.h"

class LWEncoding final : public LWEnumClass<LWEncoding> {
 public:
  static constexpr const char* kClassName = "LWEncoding";
  static constexpr const char* kTag = "encoding";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWEncoding* encodingWithValue(int32_t value) { return lookupInstance(value); }
  // The encoding stored under the user default "defaultEncodingForPlainTextOpening"; "Roman-Mac" when the stored
  // number is not an encoding.
  static LWEncoding* defaultForPlainTextOpen();
  void makeDefaultForPlainTextOpen() const;

 private:
  friend class LWEnumClass<LWEncoding>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
  static void classSetUp();
};
