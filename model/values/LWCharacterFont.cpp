/*
 * Describes a font by family and face name and leaves the making of real fonts to callbacks
 * registered through setConcreteSubclass. Registration has to come before fonts are made or
 * decoded, since the factories answer null without it. A null family or face means that part is
 * left open, which isEqualToGenericFont uses for pattern matching and the archive stores as an
 * empty string. Operations that need more than the names throw in this class.
 */
#include "model/values/LWCharacterFont.h"

#include <optional>
#include <typeinfo>
#include <unordered_map>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// The holder is a local static, built on first call, so a registration made during static
// initialisation in another source file finds it ready.
std::optional<LWCharacterFont::ConcreteClass>& concreteClass() {
  static std::optional<LWCharacterFont::ConcreteClass> concrete;
  return concrete;
}

// Being noreturn lets the value-returning methods below end with this call and no return
// statement.
[[noreturn]] void notImplemented(const char* reason) {
  throw pf::Exception(pf::InternalInconsistencyException, reason);
}

// Maps a lower-case face name to one of four generic names. Keys are lowered on entry, so a lookup
// has to lower its name too. The table is built once, on first use.
const std::unordered_map<pf::String, pf::String>& faceNameTable() {
  static const std::unordered_map<pf::String, pf::String> table = [] {
    std::unordered_map<pf::String, pf::String> t;
    auto enter = [&t](const char* generic, std::initializer_list<const char*> names) {
      // Whole names are matched, not parts: "W6" is listed and becomes Bold, while "W5" is not
      // listed and ends up as Regular in faceNameToGenericFaceName. A name entered twice would
      // keep its last group.
      for (const char* name : names) t[pf::String(name).lowercase()] = pf::String(generic);
    };
    enter("Regular", {"regular", "basic", "plain", "normal", "roman", "medium", "book", "w4", "w3",
                      "r (with kozuka)"});
    enter("Bold", {"Bold", "demi", "DemiBold", "Demibold Roman", "Demi Bold", "SemiBold", "Semi-Bold", "Semi Bold",
                   "ExtraBold", "Extra-Bold", "Extra Bold", "Heavy", "Black", "Ultra", "Fat", "UltraBlack",
                   "Ultra-Black", "Ultra Black", "ExtraBlack", "Extra-Black", "Extra Black", "W6", "W8",
                   "H (with Kozuka)", "M (with Kozuka)", "Wide (as with Marker Felt)"});
    enter("Italic", {"Italic", "Oblique", "Slanted"});
    enter("Bold Italic", {"SemiBold Italic", "Bold Italic", "BoldItalic", "Bold-Italic", "Demibold Italic",
                          "MediumItalic", "Medium Italic", "Bold Oblique", "BoldOblique"});
    return t;
  }();
  return table;
}

}  // namespace

void LWCharacterFont::setConcreteSubclass(ConcreteClass concrete) { concreteClass() = std::move(concrete); }

// After this the factories answer null again until another class is registered.
void LWCharacterFont::clearConcreteSubclass() { concreteClass().reset(); }

bool LWCharacterFont::hasConcreteSubclass() { return concreteClass().has_value(); }

pf::Ref<LWCharacterFont> LWCharacterFont::characterFontWithFamily(const pf::String& family, const pf::String& face) {
  return characterFontWithFamily(family, face, false);
}

pf::Ref<LWCharacterFont> LWCharacterFont::characterFontWithFamily(const pf::String& family, const pf::String& face,
                                                                  bool createFMSubstitute) {
  const auto& concrete = concreteClass();
  // A registration may leave single callbacks empty, so both the registration and the callback are
  // tested before the call.
  if (!concrete || !concrete->make) {
    pf::log("LWCharacterFont: no font class is registered, the font \"%@\" \"%@\" is not made (the document storage "
            "and the layout start-up register one)", family, face);
    return nullptr;
  }
  return concrete->make(family, face, createFMSubstitute);
}

pf::Ref<LWCharacterFont> LWCharacterFont::characterFontWithDefaultFaceOfFamily(const pf::String& family) {
  const auto& concrete = concreteClass();
  // A missing callback here, as in the two conversions below, gives null without a log entry,
  // unlike the making of a font above.
  if (!concrete || !concrete->characterFontWithDefaultFaceOfFamily) return nullptr;
  return concrete->characterFontWithDefaultFaceOfFamily(family);
}

pf::Ref<LWCharacterFont> LWCharacterFont::convertCharacterFontToFamily(LWCharacterFont* font,
                                                                       const pf::String& family) {
  const auto& concrete = concreteClass();
  if (!concrete || !concrete->convertCharacterFontToFamily) return nullptr;
  return concrete->convertCharacterFontToFamily(font, family);
}

pf::Ref<LWCharacterFont> LWCharacterFont::convertCharacterFontToFace(LWCharacterFont* font, const pf::String& face) {
  const auto& concrete = concreteClass();
  if (!concrete || !concrete->convertCharacterFontToFace) return nullptr;
  return concrete->convertCharacterFontToFace(font, face);
}

// These are the four names that faceNameTable maps to; a new group there belongs here as well.
pf::Ref<pf::Array> LWCharacterFont::namesOfGenericFaces() {
  return pf::make<pf::Array>(std::initializer_list<pf::Ref<pf::Object>>{
      pf::box("Regular"), pf::box("Bold"), pf::box("Italic"), pf::box("Bold Italic")});
}

// Case is ignored and an unlisted name counts as Regular, so the result is one of the four generic
// names: "OBLIQUE" gives "Italic".
pf::String LWCharacterFont::faceNameToGenericFaceName(const pf::String& faceName) {
  const auto& table = faceNameTable();
  auto it = table.find(faceName.lowercase());
  return it == table.end() ? pf::String("Regular") : it->second;
}

bool LWCharacterFont::isEqualToCharacterFont(const LWCharacterFont* font) const {
  if (font == this) return true;
  return font && family_ == font->family_ && face_ == font->face_;
}

bool LWCharacterFont::isEqual(const pf::Object* other) const {
  if (other == this) return true;
  // Both objects must have exactly the same class, which keeps the comparison symmetric between a
  // class and its subclass and makes the static_cast below valid. The null test must come first,
  // because typeid on a dereferenced null pointer throws.
  if (!other || typeid(*other) != typeid(*this)) return false;
  return isEqualToCharacterFont(static_cast<const LWCharacterFont*>(other));
}

// The factor makes the order of the names count: name hashes 2 and 3 give 65, and swapped they
// give 95.
size_t LWCharacterFont::hash() const { return family_.hash() * 31 + face_.hash(); }

bool LWCharacterFont::isDeeplyEqual(const pf::Object* other, bool) const { return isEqual(other); }

// The null parts of the pattern act as wildcards, so the test is not symmetric: the receiver is
// the font being tested, the argument is the pattern.
bool LWCharacterFont::isEqualToGenericFont(const LWCharacterFont* pattern) const {
  if (!pattern) return false;
  // A pattern with both names set is no wildcard and needs full equality, including the class.
  if (!pattern->family_.isNull() && !pattern->face_.isNull()) return isDeeplyEqual(pattern, false);
  // Past this line exactly one of the pattern's names is null, which the last two tests rely on.
  if (pattern->family_.isNull() && pattern->face_.isNull()) return true;
  // Only the receiver's face is reduced to its generic name, so the pattern must already hold one:
  // a face "Slanted" matches the pattern "Italic".
  if (pattern->family_.isNull()) return !face_.isNull() && faceNameToGenericFaceName(face_) == pattern->face_;
  return pattern->family_ == family_;
}

// This and the methods down to effectiveFont throw an internal inconsistency exception here
// instead of answering a default that could pass for a real font property.
bool LWCharacterFont::isSubstituted() const { notImplemented("LWCharacterFont isSubstituted not implamented "); }
uint32_t LWCharacterFont::fontTraits() const { notImplemented("LWCharacterFont fontTraits not implamented "); }
pf::Ref<LWCharacterFont> LWCharacterFont::convertMakeBold(bool) {
  notImplemented("LWCharacterFont convertMakeBold not implamented ");
}
pf::Ref<LWCharacterFont> LWCharacterFont::convertToggleBold() {
  notImplemented("LWCharacterFont convertToggleBold not implamented ");
}
pf::Ref<LWCharacterFont> LWCharacterFont::convertToggleItalic() {
  notImplemented("LWCharacterFont convertToggleItalic not implamented ");
}
pf::Ref<LWCharacterFont> LWCharacterFont::convertMakeItalic(bool) {
  notImplemented("LWCharacterFont convertMakeItalic not implamented ");
}
pf::Ref<LWCharacterFont> LWCharacterFont::convertByApplyingCharacterFont(LWCharacterFont*) {
  notImplemented("LWCharacterFont convertByApplyingCharacterFont not implamented ");
}
pf::Object* LWCharacterFont::effectiveFont() const {
  notImplemented("LWCharacterFont effectiveFont not implamented ");
}

pf::String LWCharacterFont::description() const {
  return pf::String::format("%@ %@ %@", pf::Object::description(), family_.isNull() ? pf::String("<null>") : family_,
                            face_.isNull() ? pf::String("<null>") : face_);
}

pf::String LWCharacterFont::stringDescription() const {
  // A generic font shows only the name it has: a null family with the face "Bold" gives "Bold".
  // The null font is caught before the last line, which would otherwise pick its null face.
  if (!isGenericFont()) return pf::String::format("%@ %@", family_, face_);
  if (isNullFont()) return pf::String(u"");
  return face_.isNull() ? family_ : face_;
}

void LWCharacterFont::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  // Null names are written as empty strings and initWithLWXMLCoder turns empty ones back into
  // null, so open parts survive a round trip. A name that was empty rather than null comes back as
  // null.
  coder.encodeString(family_.isNull() ? pf::String(u"") : family_, "font-family");
  coder.encodeString(face_.isNull() ? pf::String(u"") : face_, "font-face");
}

pf::Ref<LWXMLObjectBuilding> LWCharacterFont::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWCharacterFont>(
      {{"font-family", LWXMLNSStringBuilder::builder()}, {"font-face", LWXMLNSStringBuilder::builder()}});
}

pf::Ref<pf::Object> LWCharacterFont::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  auto name = [&coder](const char* key) {
    pf::String text = pf::stringValue(coder.decodeObjectForKey(key));
    return text.isEmpty() ? pf::String() : text;
  };
  // Decoding goes through the registered factory, so the result is whatever that callback makes,
  // or null when none is registered.
  return characterFontWithFamily(name("font-family"), name("font-face"), true);
}
