/*
 * Implements a font as a pair of names, with bold and italic derived from the face name on demand.
 * The make and toggle conversions read the bits with fontTraits(), change one of them and let
 * withTraits() turn the result back into a face name. Conversions answer a new font or this one
 * and leave the existing font unchanged.
 */
#include "model/values/LWNamedCharacterFont.h"

namespace {

constexpr uint32_t kItalic = 1;
// The bit values fix the order of the table below: kItalic | kBold is 3, the index of "Bold
// Italic".
constexpr uint32_t kBold = 2;

// The generic face of each trait combination, indexed by the trait bits.
constexpr const char* kGenericFaceOfTraits[4] = {"Regular", "Italic", "Bold", "Bold Italic"};

}  // namespace

// The unnamed flag is ignored, as this class makes no substitute font.
LWNamedCharacterFont::LWNamedCharacterFont(const pf::String& family, const pf::String& face, bool)
    : LWCharacterFont(family, face) {}

pf::Ref<LWCharacterFont> LWNamedCharacterFont::characterFontWithDefaultFaceOfFamily(const pf::String& family) {
  return pf::make<LWNamedCharacterFont>(family, pf::String("Regular"), false);
}

pf::Ref<LWCharacterFont> LWNamedCharacterFont::convertCharacterFontToFamily(LWCharacterFont* font,
                                                                          const pf::String& family) {
  // A null font is allowed and gives the face "Regular"; convertCharacterFontToFace gives a null
  // family instead.
  return pf::make<LWNamedCharacterFont>(family, font ? font->face() : pf::String("Regular"), false);
}

pf::Ref<LWCharacterFont> LWNamedCharacterFont::convertCharacterFontToFace(LWCharacterFont* font,
                                                                        const pf::String& face) {
  return pf::make<LWNamedCharacterFont>(font ? font->family() : pf::String(), face, false);
}

void LWNamedCharacterFont::registerUnlessAnotherIs() {
  if (!hasConcreteSubclass()) setConcreteSubclass<LWNamedCharacterFont>();
}

uint32_t LWNamedCharacterFont::fontTraits() const {
  if (face().isNull()) return 0;
  const pf::String generic = faceNameToGenericFaceName(face());
  for (uint32_t traits = 0; traits < 4; ++traits)
    if (generic == pf::String(kGenericFaceOfTraits[traits])) return traits;
  // A face with no match in the table counts as plain, just like "Regular" and a null face.
  return 0;
}

pf::Ref<LWCharacterFont> LWNamedCharacterFont::withTraits(uint32_t traits) {
  // Answering this font keeps its exact face name. Any real change of traits replaces that name
  // with one of the four generic ones.
  if (traits == fontTraits()) return pf::Ref<LWCharacterFont>(this);
  return pf::make<LWNamedCharacterFont>(family(), pf::String(kGenericFaceOfTraits[traits & 3]), false);
}

pf::Ref<LWCharacterFont> LWNamedCharacterFont::convertMakeBold(bool bold) {
  // Clearing bold on "Bold Italic" turns 3 into 1, which gives "Italic".
  return withTraits(bold ? (fontTraits() | kBold) : (fontTraits() & ~kBold));
}
pf::Ref<LWCharacterFont> LWNamedCharacterFont::convertToggleBold() { return withTraits(fontTraits() ^ kBold); }
pf::Ref<LWCharacterFont> LWNamedCharacterFont::convertToggleItalic() { return withTraits(fontTraits() ^ kItalic); }
pf::Ref<LWCharacterFont> LWNamedCharacterFont::convertMakeItalic(bool italic) {
  return withTraits(italic ? (fontTraits() | kItalic) : (fontTraits() & ~kItalic));
}

pf::Ref<LWCharacterFont> LWNamedCharacterFont::convertByApplyingCharacterFont(LWCharacterFont* font) {
  if (!font || font->isNullFont()) return pf::Ref<LWCharacterFont>(this);
  // A null family or face in the applied font means no change to that part.
  return pf::make<LWNamedCharacterFont>(font->family().isNull() ? family() : font->family(),
                                        font->face().isNull() ? face() : font->face(), false);
}
