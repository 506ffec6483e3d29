#pragma once
// Which of the eight variations of a character style applies (value 0 is the style itself).
// The user names the variations; the names are kept in the user default "characterStyleVariationNames" (an array
// indexed by value), read once and cached. A list shorter than eight entries, or an entry that is not a string,
// gives the built-in name of the variation ("Base", "B" ... "H", localized).

#include "model/values/LWEnum.h"
#include "platform/foundation/String.h"

class LWCharacterStyleVariation final : public LWEnumClass<LWCharacterStyleVariation> {
 public:
  static constexpr const char* kClassName = "LWCharacterStyleVariation";
  static constexpr const char* kTag = "style-variation";

  // The shared instance of value; null (logged) for a value that is not in the table.
  static LWCharacterStyleVariation* characterStyleVariationWithValue(int32_t value) { return lookupInstance(value); }
  // The user's name of the variation.
  pf::String variationName() const;
  // Replaces the user's name of the variation, stores the whole list in the user defaults and posts
  // "characterStyleVarianNameChanged" with the variation as object.
  void setVariationName(const pf::String& name) const;
  pf::String stringDescription() const override { return variationName(); }
  // Drops the cached names, so that the next use reads the user defaults again.
  static void forgetCachedNames();

 private:
  friend class LWEnumClass<LWCharacterStyleVariation>;
  using LWEnumClass::LWEnumClass;
  static std::vector<LWEnumInstances> makeRows();
  static void classSetUp();
};
