#pragma once
// The concrete character font of the model fuzz targets: it stands in for the platform's fonts, so that values and
// styles naming any family can be read without installed fonts.

#include "model/storage/LWTavrenXMLTextCodings.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class FuzzFont final : public LWCharacterFont {
 public:
  FuzzFont(const pf::String& family, const pf::String& face, bool) : LWCharacterFont(family, face) {}
  bool isSubstituted() const override { return false; }
  static pf::Ref<LWCharacterFont> characterFontWithDefaultFaceOfFamily(const pf::String& family) {
    return pf::make<FuzzFont>(family, "Regular", false);
  }
  static pf::Ref<LWCharacterFont> convertCharacterFontToFamily(LWCharacterFont* font, const pf::String& family) {
    return pf::make<FuzzFont>(family, font->face(), false);
  }
  static pf::Ref<LWCharacterFont> convertCharacterFontToFace(LWCharacterFont* font, const pf::String& face) {
    return pf::make<FuzzFont>(font->family(), face, false);
  }
};

// Once per process: character fonts made as FuzzFonts and the text codings of document texts installed.
inline void fuzzInstallFontsAndTextCodings() {
  static const bool installed = [] {
    LWCharacterFont::setConcreteSubclass<FuzzFont>();
    LWTavrenXMLInstallTextCodings();
    return true;
  }();
  (void)installed;
}
