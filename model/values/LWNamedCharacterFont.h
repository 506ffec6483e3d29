#pragma once
// The font class of programs without the layout library (storage tools, the indexer, converters): a font is its
// family and face names and nothing else. Traits are read from the generic face name ("Bold", "Italic", "Bold
// Italic"), conversions change the names, and there is no platform font to draw with (effectiveFont is null). The
// document storage registers it when no other font class is registered, so that reading and saving a document
// keeps every font; the layout library registers its own class, which replaces this one.

#include "model/values/LWCharacterFont.h"

class LWNamedCharacterFont final : public LWCharacterFont {
 public:
  LWNamedCharacterFont(const pf::String& family, const pf::String& face, bool createFMSubstitute);

  static pf::Ref<LWCharacterFont> characterFontWithDefaultFaceOfFamily(const pf::String& family);
  static pf::Ref<LWCharacterFont> convertCharacterFontToFamily(LWCharacterFont* font, const pf::String& family);
  static pf::Ref<LWCharacterFont> convertCharacterFontToFace(LWCharacterFont* font, const pf::String& face);

  // Registers this class unless another font class is registered already.
  static void registerUnlessAnotherIs();

  bool isSubstituted() const override { return false; }
  uint32_t fontTraits() const override;
  pf::Ref<LWCharacterFont> convertMakeBold(bool bold) override;
  pf::Ref<LWCharacterFont> convertToggleBold() override;
  pf::Ref<LWCharacterFont> convertToggleItalic() override;
  pf::Ref<LWCharacterFont> convertMakeItalic(bool italic) override;
  pf::Ref<LWCharacterFont> convertByApplyingCharacterFont(LWCharacterFont* font) override;
  pf::Object* effectiveFont() const override { return nullptr; }

 private:
  pf::Ref<LWCharacterFont> withTraits(uint32_t traits);
};
