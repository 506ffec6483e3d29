/*
 * Ties a family and face name to a font that can be drawn, and derives new character fonts by
 * changing family, face, bold or italic. The conversions go from the effective font's PostScript
 * name through the platform font manager to a new PostScript name, which the font manager turns
 * back into family and face names. They return a character font rather than changing the one they
 * start from, and a conversion that finds no match gives back the font it was given.
 */
#include "layout/fonts/LWCharacterFontConcrete.h"

#include "layout/fonts/LWFontManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

LWCharacterFontConcrete::LWCharacterFontConcrete(const pf::String& family, const pf::String& face,
                                                 bool createFMSubstitute)
    : LWCharacterFont(family, face) {
  // Without both names nothing is looked up and there is no effective font; drawingFont,
  // fontTraits and the conversions allow for that.
  if (family.isNull() || face.isNull()) return;
  LWFontManager& manager = LWFontManager::fontManager();
  effectiveFont_ = manager.getFontWithFamily(family, face, &isSubstituted_);
  // When createFMSubstitute is false, a font that is not found leaves the effective font empty.
  if (!effectiveFont_ && createFMSubstitute) {
    // The family's nearest face, or the family that stands in for it; the value keeps the names it was given.
    effectiveFont_ = manager.substituteFontForFamily(family, face);
    manager.addSubstitutedFontToSystemFontList(family, face, effectiveFont_.get());
    isSubstituted_ = true;
  }
}

void LWCharacterFontConcrete::registerConcreteSubclass() {
  LWCharacterFont::setConcreteSubclass<LWCharacterFontConcrete>();
}

pf::Ref<LWFont> LWCharacterFontConcrete::drawingFont() const {
  // Drawing falls back to the default font, but fontTraits does not: without an effective font it
  // reports no traits rather than the default font's.
  return effectiveFont_ ? effectiveFont_ : LWFontManager::fontManager().getDefaultFont();
}

uint32_t LWCharacterFontConcrete::fontTraits() const {
  if (!effectiveFont_ || effectiveFont_->postscriptName().isEmpty()) return 0;
  return LWPlatformFontManager::sharedManager().traitsOfFontWithName(effectiveFont_->postscriptName());
}

// Tries the platform's conversion first, then falls back to the default face of the wanted family.
// A null font gives null; a family that is unknown or has no members is logged and gives the same
// font back.
pf::Ref<LWCharacterFont> LWCharacterFontConcrete::convertCharacterFontToFamily(LWCharacterFont* font,
                                                                              const pf::String& family) {
  if (!font) return nullptr;
  if (font->family() == family) return pf::Ref<LWCharacterFont>(font);
  LWFontManager& manager = LWFontManager::fontManager();
  auto* concrete = dynamic_cast<LWCharacterFontConcrete*>(font);
  if (concrete && concrete->effectiveFont_) {
    pf::String name = concrete->effectiveFont_->postscriptName();
    pf::String converted = LWPlatformFontManager::sharedManager().convertFontWithNameToFamily(name, family);
    // The same name back means the platform found nothing in the other family, so the fallback
    // below is tried.
    if (!converted.isNull() && converted != name) {
      pf::String newFamily, newFace;
      // The new font takes the names the font manager has for the converted font, not the family
      // name asked for.
      manager.getFontFamily(&newFamily, &newFace, converted);
      if (!newFamily.isNull() && !newFace.isNull()) return LWCharacterFont::characterFontWithFamily(newFamily, newFace);
    }
  }
  auto entry = manager.getFamilyDictionary(family);
  if (!entry || entry->familyMembers.empty()) {
    pf::log("convertCharacterFont: failed to convert font: %@ %@ to family: %@", font->family(), font->face(), family);
    return pf::Ref<LWCharacterFont>(font);
  }
  return LWCharacterFont::characterFontWithFamily(family, manager.defaultFaceOfFamily(*entry)->faceName);
}

pf::Ref<LWCharacterFont> LWCharacterFontConcrete::convertCharacterFontToFace(LWCharacterFont* font,
                                                                            const pf::String& face) {
  if (!font) return nullptr;
  if (font->face() == face) return pf::Ref<LWCharacterFont>(font);
  pf::String converted = LWFontManager::fontManager().convertGenericFaceName(face, font->family());
  // No matching face in this family: the font stays as it is, without a log message.
  if (converted.isNull()) return pf::Ref<LWCharacterFont>(font);
  return LWCharacterFont::characterFontWithFamily(font->family(), converted);
}

// Unlike the conversions, this has no font to fall back on, so an unknown or empty family gives
// null.
pf::Ref<LWCharacterFont> LWCharacterFontConcrete::characterFontWithDefaultFaceOfFamily(const pf::String& family) {
  LWFontManager& manager = LWFontManager::fontManager();
  auto entry = manager.getFamilyDictionary(family);
  if (!entry || entry->familyMembers.empty()) return nullptr;
  return LWCharacterFont::characterFontWithFamily(family, manager.defaultFaceOfFamily(*entry)->faceName);
}

// Names missing in the other font are filled from this one. With both names the other font
// replaces this one; with only a face, this family is kept and the face converted; with only a
// family, the move to that family chooses the face.
pf::Ref<LWCharacterFont> LWCharacterFontConcrete::convertByApplyingCharacterFont(LWCharacterFont* other) {
  if (!other) return pf::Ref<LWCharacterFont>(this);
  bool hasFamily = !other->family().isNull(), hasFace = !other->face().isNull();
  if (hasFamily && hasFace) return pf::Ref<LWCharacterFont>(other);
  if (!hasFamily && !hasFace) return pf::Ref<LWCharacterFont>(this);
  if (hasFace) return convertCharacterFontToFace(this, other->face());
  return convertCharacterFontToFamily(this, other->family());
}

// The trait is a bit mask tested against the platform's traits: 1 for italic and 2 for bold, as
// the callers below pass it. A font with traits 3 toggled with 2 has the bit, so the platform is
// asked for a font without it.
pf::Ref<LWCharacterFont> LWCharacterFontConcrete::convertTrait(uint32_t trait, Change change, const char* failure) {
  if (!effectiveFont_ || effectiveFont_->postscriptName().isEmpty()) return pf::Ref<LWCharacterFont>(this);
  const pf::String name = effectiveFont_->postscriptName();
  LWPlatformFontManager& platform = LWPlatformFontManager::sharedManager();
  bool has = (platform.traitsOfFontWithName(name) & trait) != 0;
  bool want = change == Change::Toggle ? !has : change == Change::On;
  // Asking for a state the font already has returns it untouched, so making a bold font bold needs
  // no conversion.
  if (want == has) return pf::Ref<LWCharacterFont>(this);
  pf::String converted = want ? platform.convertFontWithNameToHaveTrait(name, trait)
                              : platform.convertFontWithNameToNotHaveTrait(name, trait);
  if (converted.isNull() || converted == name) return pf::Ref<LWCharacterFont>(this);
  pf::String family, face;
  LWFontManager::fontManager().getFontFamily(&family, &face, converted);
  if (family.isNull() || face.isNull()) {
    // The failure text serves as the format, with the converted name as its one argument, so each
    // caller's message must hold exactly one %@.
    pf::log(pf::String(failure), converted);
    return pf::Ref<LWCharacterFont>(this);
  }
  return LWCharacterFont::characterFontWithFamily(family, face);
}

pf::Ref<LWCharacterFont> LWCharacterFontConcrete::convertToggleBold() {
  return convertTrait(2, Change::Toggle, "convertToggleBold: couldn't find font with postscript name: \"%@\"");
}
pf::Ref<LWCharacterFont> LWCharacterFontConcrete::convertToggleItalic() {
  return convertTrait(1, Change::Toggle, "convertToggleItalic: couldn't match font with postscript name: \"%@\"");
}
pf::Ref<LWCharacterFont> LWCharacterFontConcrete::convertMakeBold(bool bold) {
  return convertTrait(2, bold ? Change::On : Change::Off,
                      "convertMakeBold: couldn't match font with postscript name: \"%@\"");
}
pf::Ref<LWCharacterFont> LWCharacterFontConcrete::convertMakeItalic(bool italic) {
  return convertTrait(1, italic ? Change::On : Change::Off,
                      "convertMakeItalic: couldn't match font with postscript name: \"%@\"");
}
