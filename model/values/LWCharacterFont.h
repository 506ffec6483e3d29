#pragma once
// The typeface of a run of text: a family name and a face name (the point size is an attribute of its own).
//
// Values are immutable and shared. The class is a cluster: this abstract base holds the two names, their
// comparison, archiving and the generic-face vocabulary; everything that needs the platform's fonts is answered by
// the one concrete subclass that start-up registers with setConcreteSubclass<T>(). Every font made through this
// class (its factories, the XML reader) is an instance of that subclass; before registration none can be made.
//
// A null name (pf::String()) stands for "any": a font with a null family or face is a generic font, a pattern that
// find and replace matches runs with and that changes only the half it names when applied; with both null it is the
// null font, no font at all. An empty name is not null.

#include <functional>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWXMLDecoder;

class LWCharacterFont : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  // What the registered concrete subclass provides.
  struct ConcreteClass {
    // A new font of the family and face; createFMSubstitute asks for a default font in place of a missing one.
    std::function<pf::Ref<LWCharacterFont>(const pf::String& family, const pf::String& face,
                                           bool createFMSubstitute)>
        make;
    std::function<pf::Ref<LWCharacterFont>(const pf::String& family)> characterFontWithDefaultFaceOfFamily;
    std::function<pf::Ref<LWCharacterFont>(LWCharacterFont* font, const pf::String& family)>
        convertCharacterFontToFamily;
    std::function<pf::Ref<LWCharacterFont>(LWCharacterFont* font, const pf::String& face)> convertCharacterFontToFace;
  };

  // Registers the concrete subclass, replacing the one registered before.
  static void setConcreteSubclass(ConcreteClass concrete);
  // The same for a class T with a constructor T(family, face, createFMSubstitute) and the static operations
  // characterFontWithDefaultFaceOfFamily(family), convertCharacterFontToFamily(font, family) and
  // convertCharacterFontToFace(font, face).
  template <class T>
  static void setConcreteSubclass() {
    setConcreteSubclass(ConcreteClass{
        [](const pf::String& family, const pf::String& face, bool substitute) -> pf::Ref<LWCharacterFont> {
          return pf::make<T>(family, face, substitute);
        },
        [](const pf::String& family) { return T::characterFontWithDefaultFaceOfFamily(family); },
        [](LWCharacterFont* font, const pf::String& family) { return T::convertCharacterFontToFamily(font, family); },
        [](LWCharacterFont* font, const pf::String& face) { return T::convertCharacterFontToFace(font, face); },
    });
  }
  // Forgets the registration (for tests).
  static void clearConcreteSubclass();
  static bool hasConcreteSubclass();

  // A font of the concrete subclass made without substitution; null before registration.
  static pf::Ref<LWCharacterFont> characterFontWithFamily(const pf::String& family, const pf::String& face);
  // The same with substitution asked for, as fonts read from documents are made.
  static pf::Ref<LWCharacterFont> characterFontWithFamily(const pf::String& family, const pf::String& face,
                                                          bool createFMSubstitute);
  // Answered by the concrete subclass; null before registration.
  static pf::Ref<LWCharacterFont> characterFontWithDefaultFaceOfFamily(const pf::String& family);
  static pf::Ref<LWCharacterFont> convertCharacterFontToFamily(LWCharacterFont* font, const pf::String& family);
  static pf::Ref<LWCharacterFont> convertCharacterFontToFace(LWCharacterFont* font, const pf::String& face);

  // "Regular", "Bold", "Italic", "Bold Italic".
  static pf::Ref<pf::Array> namesOfGenericFaces();
  // The generic face of a face name, ignoring case; "Regular" for names the table does not know.
  static pf::String faceNameToGenericFaceName(const pf::String& faceName);

  const pf::String& family() const { return family_; }
  const pf::String& face() const { return face_; }

  bool isEqualToCharacterFont(const LWCharacterFont* font) const;
  // The same class and the same family and face.
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  // Whether the receiver matches the pattern: a pattern naming both halves matches equal fonts, the null font
  // matches every font, a face-only pattern (one of the generic face names) matches fonts of that generic face, a
  // family-only pattern matches every face of the family.
  bool isEqualToGenericFont(const LWCharacterFont* pattern) const;
  bool isNullFont() const { return family_.isNull() && face_.isNull(); }
  bool isGenericFont() const { return family_.isNull() || face_.isNull(); }

  // Answered by the concrete subclass; the base raises an internal-inconsistency exception.
  virtual bool isSubstituted() const;
  // Trait bits of the face: 1 italic, 2 bold.
  virtual uint32_t fontTraits() const;
  virtual pf::Ref<LWCharacterFont> convertMakeBold(bool bold);
  virtual pf::Ref<LWCharacterFont> convertToggleBold();
  virtual pf::Ref<LWCharacterFont> convertToggleItalic();
  virtual pf::Ref<LWCharacterFont> convertMakeItalic(bool italic);
  // The receiver changed by the halves that the (possibly generic) font names.
  virtual pf::Ref<LWCharacterFont> convertByApplyingCharacterFont(LWCharacterFont* font);
  // The platform font object used to draw.
  virtual pf::Object* effectiveFont() const;

  // "<default description> <family> <face>".
  pf::String description() const override;
  // The text shown to users: "family face"; "" for the null font; the named half of a generic font.
  pf::String stringDescription() const;

  // Writes "font-family" and "font-face" with their names as text (a null name as empty text).
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // Empty or missing texts read as null names; the font is made with substitution. Null before registration.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 protected:
  LWCharacterFont(const pf::String& family, const pf::String& face) : family_(family), face_(face) {}

 private:
  pf::String family_;
  pf::String face_;
};
