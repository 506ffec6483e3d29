/*
 * Gives the style tests fonts that need no platform font and a short way from an object to XML and
 * back. FontRegistration makes TraitFont the class behind the font factory for as long as it
 * lives. For archives, every path goes through a root dictionary with the single key "value":
 * archive writes it, unarchive reads it, and readArchive and roundTripSet are built on top. An
 * environment is passed through as a plain pointer, so the caller must keep it alive during the
 * read.
 */
#pragma once
// Helpers of the style tests: a concrete font class whose traits follow the face name, and archive round trips of
// whole style sets through the document archiver.

#include <string>

#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWTavrenXMLUnarchiver.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace styles_test {

// Bold and italic faces answer their traits; no platform font behind it.
class TraitFont final : public LWCharacterFont {
 public:
  // The third argument is ignored; only family and face reach the base class.
  TraitFont(const pf::String& family, const pf::String& face, bool) : LWCharacterFont(family, face) {}
  bool isSubstituted() const override { return family() == pf::String("Lucida Grande"); }
  // The face is first mapped to its generic name, so other spellings known to that mapping count
  // too. Bold contributes 2 and italic 1, so "Bold Italic" gives 3 and "Regular" gives 0.
  uint32_t fontTraits() const override {
    const pf::String generic = faceNameToGenericFaceName(face());
    uint32_t traits = 0;
    if (generic == pf::String("Bold") || generic == pf::String("Bold Italic")) traits |= 2;
    if (generic == pf::String("Italic") || generic == pf::String("Bold Italic")) traits |= 1;
    return traits;
  }
  static pf::Ref<LWCharacterFont> characterFontWithDefaultFaceOfFamily(const pf::String& family) {
    return pf::make<TraitFont>(family, "Regular", false);
  }
  // Fonts are not changed in place: a conversion returns a new font that takes over the other half
  // of the old one, here the face.
  static pf::Ref<LWCharacterFont> convertCharacterFontToFamily(LWCharacterFont* font, const pf::String& family) {
    return pf::make<TraitFont>(family, font->face(), false);
  }
  static pf::Ref<LWCharacterFont> convertCharacterFontToFace(LWCharacterFont* font, const pf::String& face) {
    return pf::make<TraitFont>(font->family(), face, false);
  }
};

// The registration is shared by the whole process. Declare it as the first local of a test, so
// that fonts can be made from then on and it is cleared only after the later locals are destroyed.
struct FontRegistration {
  FontRegistration() { LWCharacterFont::setConcreteSubclass<TraitFont>(); }
  ~FontRegistration() { LWCharacterFont::clearConcreteSubclass(); }
};

// Asks the base class factory instead of making a TraitFont directly, so a FontRegistration has to
// be alive at the call.
inline pf::Ref<LWCharacterFont> font(const char* family, const char* face) {
  return LWCharacterFont::characterFontWithFamily(family, face);
}

// The archive of a root dictionary holding value under "value", and the value read back (under environment).
inline pf::Ref<pf::FileWrapper> archive(const pf::Object* value) {
  auto root = pf::make<pf::MutableDictionary>();
  // The dictionary holds references to non-const objects, so the const has to be cast away here.
  root->setObject(pf::Ref<pf::Object>(const_cast<pf::Object*>(value)), "value");
  return LWXMLArchiver::archivedFileWrapperWithRootObject<LWTavrenXMLArchiver>(root.get());
}

inline pf::Ref<pf::Object> unarchive(pf::Ref<pf::FileWrapper> wrapper, pf::Ref<LWXMLObjectBuilding> builder,
                                     LWXMLUnarchiverEnvironment* environment = nullptr, int32_t* error = nullptr) {
  // The key must be the one archive writes under, otherwise the value would not be found.
  auto rootBuilder = LWXMLDictionaryBuilder::builderWithElementBuilders({{"value", std::move(builder)}});
  pf::Ref<pf::Object> root = LWXMLUnarchiver::unarchivedRootObjectWithFileWrapper<LWTavrenXMLUnarchiver>(
      wrapper, rootBuilder, environment, nullptr, error);
  auto dictionary = pf::cast<pf::Dictionary>(root);
  // A failed read gives null instead of a crash. The value is wrapped in its own reference before
  // the dictionary goes out of scope, so it outlives the root.
  return dictionary ? pf::Ref<pf::Object>(dictionary->objectForKey("value")) : nullptr;
}

// The "value" of a main.xml text.
inline pf::Ref<pf::Object> readArchive(const std::string& xml, pf::Ref<LWXMLObjectBuilding> builder,
                                       LWXMLUnarchiverEnvironment* environment = nullptr, int32_t* error = nullptr) {
  // Wraps the text as a single regular file, so tests can feed in hand-written XML without
  // building a package directory.
  return unarchive(pf::FileWrapper::regularFileWithContents(pf::Data::withBytes(xml.data(), xml.size())),
                   std::move(builder), environment, error);
}

inline pf::Ref<LWStyleSet> roundTripSet(const LWStyleSet* set, LWXMLUnarchiverEnvironment* environment = nullptr) {
  // Null when the read fails, so callers assert on the result before using it.
  return pf::cast<LWStyleSet>(unarchive(archive(set), LWStyleSet::xmlBuilder(), environment));
}

inline std::string mainXML(const pf::FileWrapper& wrapper) {
  // An archive may be a directory with the text under main.xml or a single file holding the text
  // itself; both give the same kind of string.
  pf::Data* data = wrapper.isDirectory() ? wrapper.fileWrapperForKey("main.xml")->regularFileContents()
                                         : wrapper.regularFileContents();
  // Copies by length, since the data is not assumed to end with a zero byte.
  return std::string(reinterpret_cast<const char*>(data->bytes()), data->length());
}

}  // namespace styles_test
