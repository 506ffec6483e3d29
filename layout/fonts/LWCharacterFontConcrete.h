#pragma once
// The character font of the document model bound to a real font: the family and face of an LWCharacterFont value
// find their LWFont through the font manager; a value whose family and face are not installed is marked
// substituted and, when asked for, drawn with the default font. It also answers the face conversions of the font
// menus and the style system.

#include "layout/fonts/LWFont.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWCharacterFontConcrete final : public LWCharacterFont {
 public:
  LWCharacterFontConcrete(const pf::String& family, const pf::String& face, bool createFMSubstitute);

  // Registers this class as the one every character font is made of; start-up calls it before any document opens.
  static void registerConcreteSubclass();

  pf::Object* effectiveFont() const override { return effectiveFont_.get(); }
  LWFont* effectiveLWFont() const { return effectiveFont_.get(); }
  // The font that draws the value: the effective font, or the manager's default font where there is none (a
  // missing face made without substitution), so that drawing never meets a null font.
  pf::Ref<LWFont> drawingFont() const;
  bool isSubstituted() const override { return isSubstituted_; }
  uint32_t fontTraits() const override;

  static pf::Ref<LWCharacterFont> convertCharacterFontToFamily(LWCharacterFont* font, const pf::String& family);
  static pf::Ref<LWCharacterFont> convertCharacterFontToFace(LWCharacterFont* font, const pf::String& face);
  static pf::Ref<LWCharacterFont> characterFontWithDefaultFaceOfFamily(const pf::String& family);
  pf::Ref<LWCharacterFont> convertByApplyingCharacterFont(LWCharacterFont* other) override;
  pf::Ref<LWCharacterFont> convertToggleBold() override;
  pf::Ref<LWCharacterFont> convertToggleItalic() override;
  pf::Ref<LWCharacterFont> convertMakeBold(bool bold) override;
  pf::Ref<LWCharacterFont> convertMakeItalic(bool italic) override;

 private:
  enum class Change { Toggle, On, Off };
  pf::Ref<LWCharacterFont> convertTrait(uint32_t trait, Change change, const char* failure);

  pf::Ref<LWFont> effectiveFont_;
  bool isSubstituted_ = false;
};
