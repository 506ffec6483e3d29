#pragma once
// Cross-references. A reference is the object a run of U+F6FA characters carries under "inlineReferenceKey": it
// points at a target (an autotitle, a bookmark, a note, an image or a floating element) by its target identifier
// and renders, after layout, what its format lists. A format is a named list of elements (free text, the target's
// page number, note symbol, autotitle parts, image title); each element may carry character attributes of its own.
// All three classes are values: a change makes a new object.

#include <cstdint>
#include <vector>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "foundation/xml/LWXMLPooledObjectCoding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLDecoder;

// What format elements of references and of autotitles share.
class LWFormatElement : public pf::Object {
 public:
  // The element's title in popup menus.
  virtual pf::String menuTitle() const;
};

class LWReferenceFormatElement final : public LWFormatElement, public LWXMLCoding, public LWDeepComparing {
 public:
  enum Type : int32_t {
    kFreeText, kPageNumber, kNoteSymbol, kAutotitleFormat, kAutotitleTitle, kAutotitleCurrentNumber,
    kAutotitlePreviousNumber, kAutotitleRangeStart, kAutotitleRangeEnd, kImageTitle, kTypeCount
  };

  // Contents copied; only the character attributes of the given dictionary are kept.
  LWReferenceFormatElement(int32_t type, const pf::Dictionary* contents, const pf::Dictionary* characterAttributes);
  static pf::Ref<LWReferenceFormatElement> freeTextElementWithText(const pf::String& text);
  static pf::Ref<LWReferenceFormatElement> pageNumberElement();
  // Elements of the types without contents (2 to 9).
  static pf::Ref<LWReferenceFormatElement> elementOfType(Type type);

  int32_t type() const { return type_; }
  const pf::Dictionary* contents() const { return contents_.get(); }
  const pf::Dictionary* characterAttributes() const { return characterAttributes_.get(); }
  // A page-number element with a relative text besides "default".
  bool isRelaive() const;
  bool isStyled() const { return characterAttributes_ && characterAttributes_->count() > 0; }

  pf::Ref<LWReferenceFormatElement> elementByChangingCharacterAttributes(const pf::Dictionary* attributes) const;
  pf::Ref<LWReferenceFormatElement> elementByChangingContents(const pf::Dictionary* contents) const;
  // A one-space string carrying the character attributes; null when unstyled.
  pf::Ref<pf::AttributedString> styledComponant() const;
  pf::Ref<LWReferenceFormatElement> elementWithStyledComponant(const pf::AttributedString& component) const;

  pf::String menuTitle() const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  static pf::String referenceFormatElementTypeToString(int32_t type);
  static int32_t stringToReferenceFormatElementType(const pf::String& name);

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  int32_t type_;
  pf::Ref<pf::Dictionary> contents_;
  pf::Ref<pf::Dictionary> characterAttributes_;
};

class LWReferenceFormat final : public pf::Object, public LWXMLPooledObjectCoding, public LWDeepComparing {
 public:
  // A null name is a format that was never named.
  LWReferenceFormat(std::vector<pf::Ref<LWReferenceFormatElement>> elements, const pf::String& formatName);

  const std::vector<pf::Ref<LWReferenceFormatElement>>& elements() const { return elements_; }
  const pf::String& formatName() const { return formatName_; }
  bool hasRelativeElements() const;
  // The receiver when the name is the same, else a new format with the new name.
  pf::Ref<LWReferenceFormat> referenceFormatBySettingName(const pf::String& name) const;
  // One component per styled element, in order; empty when none is styled.
  std::vector<pf::Ref<pf::AttributedString>> styledComponants() const;
  // Each styled element takes the attributes of the next component; missing components leave elements as they are.
  pf::Ref<LWReferenceFormat> formatWithNewStyledComponants(const std::vector<pf::Ref<pf::AttributedString>>& components) const;

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  bool isEqual(const pf::Object* other) const override { return isDeeplyEqual(other, false); }
  size_t hash() const override;

  // Elsewhere than in its pool a format is its pool reference, as the element's text.
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder();
  static pf::String pooledObjectTag() { return "reference-format"; }
  static pf::String pooledObjectPrefix() { return "rf"; }
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  std::vector<pf::Ref<LWReferenceFormatElement>> elements_;
  pf::String formatName_;
  mutable bool didCheckRelative_ = false;
  mutable bool isRelative_ = false;
};

class LWReference final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  // The length of a reference read without one.
  static constexpr uint32_t kDefaultModelStringLength = 50;
  // "xr-" and a new lower-case UUID.
  static pf::String generateReferenceUniqueID();

  LWReference(const pf::String& targetID, pf::Ref<LWReferenceFormat> format, const pf::String& uniqueID,
              uint32_t modelStringLength);

  const pf::String& xRefTargetID() const { return targetID_; }
  LWReferenceFormat* format() const { return format_.get(); }
  const pf::String& uniqueID() const { return uniqueID_; }
  uint32_t modelStringLength() const { return modelStringLength_; }

  pf::Ref<LWReference> referenceWithNewModelLength(uint32_t length) const;
  pf::Ref<LWReference> referenceWithNewTargetID(const pf::String& targetID) const;
  pf::Ref<LWReference> referenceWithNewUniqueID(const pf::String& uniqueID) const;
  pf::Ref<LWReference> referenceWithNewFormat(pf::Ref<LWReferenceFormat> format) const;

  // The run: modelStringLength times U+F6FA with the surrounding attributes (no inline objects, no insertion or
  // deletion records) and this reference; null for length 0.
  pf::Ref<pf::AttributedString> modelString(const pf::Dictionary* surroundingAttributes) const;

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // A stored length of 0 (or beyond what a run may hold) reads as 1, so that the reference always has a run.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::String targetID_;
  pf::Ref<LWReferenceFormat> format_;
  pf::String uniqueID_;
  uint32_t modelStringLength_;
};
