#pragma once
// A concrete character font with no platform font behind it, for the benchmarks and fuzz targets: values and styles
// naming any family and face can be made and read without installed fonts.

#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class StandInCharacterFont final : public LWCharacterFont {
 public:
  StandInCharacterFont(const pf::String& family, const pf::String& face, bool) : LWCharacterFont(family, face) {}
  bool isSubstituted() const override { return false; }
  static pf::Ref<LWCharacterFont> characterFontWithDefaultFaceOfFamily(const pf::String& family) {
    return pf::make<StandInCharacterFont>(family, "Regular", false);
  }
  static pf::Ref<LWCharacterFont> convertCharacterFontToFamily(LWCharacterFont* font, const pf::String& family) {
    return pf::make<StandInCharacterFont>(family, font->face(), false);
  }
  static pf::Ref<LWCharacterFont> convertCharacterFontToFace(LWCharacterFont* font, const pf::String& face) {
    return pf::make<StandInCharacterFont>(font->family(), face, false);
  }
};
