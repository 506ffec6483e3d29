/*
 * Keeps the header, footer and background values of one page kind in a vector indexed by Field,
 * with a table row per field that ties the index to its page keys, XML tag, value class and
 * builder. The factories, the setters and the XML reader gather such a vector and hand it to the
 * constructor, which fills gaps with defaults and copies the texts, so the typed getters can cast
 * without checking. Texts are written and read through one process-wide coding, which has to be
 * set before a part is encoded or an XML builder is made.
 */
#include "model/styles/LWSpreadPartAttributes.h"

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWPageBackgroundImage.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

using Field = LWSpreadPartAttributes::Field;

// A function-local static is built on first use, so setTextCoding may run during static
// initialisation. It starts with three empty functions, which is why callers test each one before
// using it.
LWSpreadPartAttributes::TextCoding& textCoding() {
  static LWSpreadPartAttributes::TextCoding coding;
  return coding;
}

// Answers false for null as well, since dynamic_cast of a null pointer gives null.
template <class T>
bool isA(const pf::Object* value) {
  return dynamic_cast<const T*>(value) != nullptr;
}

// One row per field, in field order: its key for each page kind, its element and the class of its values.
struct FieldRow {
  // The row holds addresses of the key strings and reads them only when a key is looked up.
  const pf::String* oddKey;
  const pf::String* evenKey;
  const pf::String* firstKey;
  const char* xmlTag;
  // The guard for the typed getters: a value this test refuses must not reach its slot, because
  // they use static_cast.
  bool (*accepts)(const pf::Object*);
  pf::Ref<LWXMLObjectBuilding> (*builder)();  // null: the registered text coding reads it
};

// Rows are found by Field value, so they must stay in enum order. A field added without a row
// still compiles: the last row is then zero-filled, and fieldForKey would dereference its null
// keys.
const FieldRow* fieldRows() {
  static const FieldRow rows[LWSpreadPartAttributes::kFieldCount] = {
      {&kOddHeaderVisibleOverride, &kEvenHeaderVisibleOverride, &kFirstPageHeaderVisibleOverride, "header-visible",
       isA<LWBool>, &LWBool::xmlBuilder},
      {&kOddFooterVisibleOverride, &kEvenFooterVisibleOverride, &kFirstPageFooterVisibleOverride, "footer-visible",
       isA<LWBool>, &LWBool::xmlBuilder},
      {&kOddHeaderTextOverride, &kEvenHeaderTextOverride, &kFirstPageHeaderTextOverride, "header-text",
       isA<pf::AttributedString>, nullptr},
      {&kOddFooterTextOverride, &kEvenFooterTextOverride, &kFirstPageFooterTextOverride, "footer-text",
       isA<pf::AttributedString>, nullptr},
      {&kOddHeaderHeightOverride, &kEvenHeaderHeightOverride, &kFirstPageHeaderHeightOverride, "header-height",
       isA<LWFloat>, &LWFloat::xmlBuilder},
      {&kOddFooterHeightOverride, &kEvenFooterHeightOverride, &kFirstPageFooterHeightOverride, "footer-height",
       isA<LWFloat>, &LWFloat::xmlBuilder},
      {&kOddAutoHeaderHeightOverride, &kEvenAutoHeaderHeightOverride, &kFirstPageAutoHeaderHeightOverride,
       "auto-header-height", isA<LWBool>, &LWBool::xmlBuilder},
      {&kOddAutoFooterHeightOverride, &kEvenAutoFooterHeightOverride, &kFirstPageAutoFooterHeightOverride,
       "auto-footer-height", isA<LWBool>, &LWBool::xmlBuilder},
      {&kOddBackgroundColorKey, &kEvenBackgroundColorKey, &kFirstPageBackgroundColorKey, "page-color",
       isA<LWXMLColor>, &LWXMLColor::xmlBuilder},
      {&kOddBackgroundImageKey, &kEvenBackgroundImageKey, &kFirstPageBackgroundImageKey, "background-image",
       isA<LWPageBackgroundImage>, &LWPageBackgroundImage::xmlBuilder},
  };
  return rows;
}

// The defaults of a spread part whose texts are in the given styles, with the given heights.
std::vector<pf::Ref<pf::Object>> defaults(pf::Object* paragraphStyle, pf::Object* characterStyle, float height) {
  auto text = [&] {
    return pf::Ref<pf::Object>(emptyTavrenAttributedStringWithCharacterStyle(
        pf::Ref<pf::Object>(characterStyle), pf::Ref<pf::Object>(paragraphStyle),
        pf::Ref<pf::Object>(LWParagraphDirection::leftToRight())));
  };
  // Every slot starts null and has to be assigned below, because the constructor takes these
  // values as its fallback without testing them again.
  std::vector<pf::Ref<pf::Object>> values(LWSpreadPartAttributes::kFieldCount);
  values[LWSpreadPartAttributes::kHasHeader] = pf::Ref<pf::Object>(LWBool::no());
  values[LWSpreadPartAttributes::kHasFooter] = pf::Ref<pf::Object>(LWBool::no());
  values[LWSpreadPartAttributes::kHeaderText] = text();
  values[LWSpreadPartAttributes::kFooterText] = text();
  values[LWSpreadPartAttributes::kHeaderHeight] = LWFloat::floatWithNumber(height);
  values[LWSpreadPartAttributes::kFooterHeight] = LWFloat::floatWithNumber(height);
  values[LWSpreadPartAttributes::kAutoHeaderHeight] = pf::Ref<pf::Object>(LWBool::yes());
  values[LWSpreadPartAttributes::kAutoFooterHeight] = pf::Ref<pf::Object>(LWBool::yes());
  values[LWSpreadPartAttributes::kBackgroundColor] = LWXMLColor::colorWithCalibratedWhite(1, 1);
  // No image is represented by this shared object rather than by null; encoding recognises it by
  // its address.
  values[LWSpreadPartAttributes::kBackgroundImage] = pf::Ref<pf::Object>(LWPageBackgroundImage::nullImage());
  return values;
}

}  // namespace

// Replaces all three functions together. One left empty in coding counts as absent, even if an
// earlier coding had it.
void LWSpreadPartAttributes::setTextCoding(TextCoding coding) { textCoding() = std::move(coding); }

void LWSpreadPartAttributes::processTextForCompatibility(pf::Ref<pf::AttributedString>& text, int kind,
                                                         uint32_t version) {
  // The text is passed by reference, so the function may put another object in its place. A null
  // text is never handed on.
  if (text && textCoding().compatibility) textCoding().compatibility(text, kind, version);
}

// Establishes what the other methods rely on: exactly kFieldCount slots, each holding an object of
// its field's class. Null or wrongly typed values are replaced here, not reported.
LWSpreadPartAttributes::LWSpreadPartAttributes(std::vector<pf::Ref<pf::Object>> values) : values_(std::move(values)) {
  // A short vector is padded with nulls and a long one is cut. Given 3 values, slots 3 to 9 become
  // null and then take their defaults.
  values_.resize(kFieldCount);
  std::vector<pf::Ref<pf::Object>> fallback;
  for (size_t f = 0; f < kFieldCount; ++f) {
    if (values_[f] && fieldRows()[f].accepts(values_[f].get())) continue;
    // Built at the first gap only, so a complete vector creates no defaults. The fallback height
    // is 0 whatever the part was derived from: clearing a height of 20 through
    // spreadPartWithFields gives 0, not 20.
    if (fallback.empty())
      fallback = defaults(LWParagraphStyle::defaultParagraphStyle(), LWCharacterStyle::defaultCharacterStyle(), 0);
    values_[f] = fallback[f];
  }
  // Texts are owned copies: a caller's mutable text never changes the spread part.
  for (Field f : {kHeaderText, kFooterText})
    values_[f] = pf::make<pf::AttributedString>(*static_cast<pf::AttributedString*>(values_[f].get()));
}

pf::Ref<LWSpreadPartAttributes> LWSpreadPartAttributes::defaultSpreadPart() {
  return pf::make<LWSpreadPartAttributes>(
      defaults(LWParagraphStyle::defaultParagraphStyle(), LWCharacterStyle::defaultCharacterStyle(), 0));
}

pf::Ref<LWSpreadPartAttributes> LWSpreadPartAttributes::spreadPartWithStyles(pf::Object* paragraphStyle,
                                                                             pf::Object* characterStyle) {
  return pf::make<LWSpreadPartAttributes>(defaults(paragraphStyle, characterStyle, 20));
}

// The casts in these getters rest on the constructor's class check. The pointers are borrowed from
// values_, so a caller that outlives the part needs its own reference.
LWBool* LWSpreadPartAttributes::hasHeader() const { return static_cast<LWBool*>(field(kHasHeader)); }
LWBool* LWSpreadPartAttributes::hasFooter() const { return static_cast<LWBool*>(field(kHasFooter)); }
pf::AttributedString* LWSpreadPartAttributes::headerText() const {
  return static_cast<pf::AttributedString*>(field(kHeaderText));
}
pf::AttributedString* LWSpreadPartAttributes::footerText() const {
  return static_cast<pf::AttributedString*>(field(kFooterText));
}
LWFloat* LWSpreadPartAttributes::headerHeight() const { return static_cast<LWFloat*>(field(kHeaderHeight)); }
LWFloat* LWSpreadPartAttributes::footerHeight() const { return static_cast<LWFloat*>(field(kFooterHeight)); }
LWBool* LWSpreadPartAttributes::autoHeaderHeight() const { return static_cast<LWBool*>(field(kAutoHeaderHeight)); }
LWBool* LWSpreadPartAttributes::autoFooterHeight() const { return static_cast<LWBool*>(field(kAutoFooterHeight)); }
LWXMLColor* LWSpreadPartAttributes::backgroundColor() const {
  return static_cast<LWXMLColor*>(field(kBackgroundColor));
}
LWPageBackgroundImage* LWSpreadPartAttributes::backgroundImage() const {
  return static_cast<LWPageBackgroundImage*>(field(kBackgroundImage));
}

// The page kind is dropped: the odd, even and first page keys for the header height all give 4.
// Choosing the part that belongs to a page kind is therefore up to the caller.
int LWSpreadPartAttributes::fieldForKey(const pf::String& key) {
  for (size_t f = 0; f < kFieldCount; ++f) {
    const FieldRow& row = fieldRows()[f];
    if (*row.oddKey == key || *row.evenKey == key || *row.firstKey == key) return static_cast<int>(f);
  }
  return -1;
}

pf::Object* LWSpreadPartAttributes::attributeForKey(const pf::String& key) const {
  const int f = fieldForKey(key);
  // The test has to come before the cast below, as -1 turned into size_t would index far outside
  // the vector.
  if (f < 0)
    pf::Exception::raise(pf::InternalInconsistencyException, "attributeForKey:key unknown key: %@ object: %@", key,
                         description());
  return values_[static_cast<size_t>(f)].get();
}

pf::Ref<LWSpreadPartAttributes> LWSpreadPartAttributes::spreadPartAttributesBySettingAttributes(
    const std::vector<pf::String>& keys, const pf::Dictionary* dictionary) const {
  // Works on a copy of the references, so the receiver keeps its values.
  std::vector<pf::Ref<pf::Object>> values = values_;
  bool replaced = false;
  for (const pf::String& key : keys) {
    pf::Object* value = dictionary ? dictionary->objectForKey(key) : nullptr;
    const int f = fieldForKey(key);
    // A value of the wrong class is skipped here because the constructor would otherwise swap it
    // for the default and lose the current value.
    if (!value || f < 0 || !fieldRows()[f].accepts(value)) continue;
    // When two keys name the same field, such as the odd and the even header height, the later one
    // in keys wins.
    values[static_cast<size_t>(f)] = pf::Ref<pf::Object>(value);
    // Set even when the value equals the current one, so the result may be a new part that is
    // equal to the receiver.
    replaced = true;
  }
  // The cast is needed because the result type is a reference to a non-const part; nothing is
  // modified through it here.
  if (!replaced) return pf::Ref<LWSpreadPartAttributes>(const_cast<LWSpreadPartAttributes*>(this));
  return pf::make<LWSpreadPartAttributes>(std::move(values));
}

pf::Ref<LWSpreadPartAttributes> LWSpreadPartAttributes::spreadPartAttributesBySettingValue(pf::Object* value,
                                                                                           const pf::String& key) const {
  // This reference keeps the dictionary alive during the call, which takes only a plain pointer.
  const pf::Ref<pf::Dictionary> one = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{key, pf::Ref<pf::Object>(value)}});
  return spreadPartAttributesBySettingAttributes({key}, one.get());
}

pf::Ref<LWSpreadPartAttributes> LWSpreadPartAttributes::spreadPartWithFields(
    std::initializer_list<std::pair<Field, pf::Ref<pf::Object>>> fields) const {
  std::vector<pf::Ref<pf::Object>> values = values_;
  // Values are not tested here, unlike in the setters by key: a null or wrongly typed one resets
  // its field to the default through the constructor. An empty list still gives a new part.
  for (const auto& [f, value] : fields) values[f] = value;
  return pf::make<LWSpreadPartAttributes>(std::move(values));
}

bool LWSpreadPartAttributes::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  auto* part = dynamic_cast<const LWSpreadPartAttributes*>(other);
  // Covers a null other too.
  if (!part) return false;
  const auto& o = part->values_;
  // The four flags are compared by address, so they match only when both parts hold the same
  // LWBool object. The chain stops at the first difference, so the texts are compared only once
  // the first two flags and the heights agree.
  return values_[kHasHeader] == o[kHasHeader] && values_[kHasFooter] == o[kHasFooter] &&
         pf::objectsEqual(values_[kHeaderHeight], o[kHeaderHeight]) &&
         pf::objectsEqual(values_[kFooterHeight], o[kFooterHeight]) &&
         LWIsDeeplyEqual(values_[kHeaderText], o[kHeaderText], ignoreStyleIDs) &&
         LWIsDeeplyEqual(values_[kFooterText], o[kFooterText], ignoreStyleIDs) &&
         values_[kAutoHeaderHeight] == o[kAutoHeaderHeight] && values_[kAutoFooterHeight] == o[kAutoFooterHeight] &&
         pf::objectsEqual(values_[kBackgroundColor], o[kBackgroundColor]) &&
         LWObjectsOrNilsDeeplyEqual(values_[kBackgroundImage], o[kBackgroundImage], ignoreStyleIDs);
}

// Parts that differ only in texts, automatic heights, colour or image share a hash, and isEqual
// tells them apart. Any value added here must also be one that isDeeplyEqual compares, or equal
// parts could hash differently.
size_t LWSpreadPartAttributes::hash() const {
  // From what equality compares by identity or value: the two flags and the two heights.
  auto identity = [](const pf::Object* o) { return reinterpret_cast<uintptr_t>(o) >> 4; };
  // The flags contribute their addresses, so the result can change from run to run and is not fit
  // for storing.
  return identity(values_[kHasHeader].get()) * 31 + identity(values_[kHasFooter].get()) * 7 +
         values_[kHeaderHeight]->hash() * 3 + values_[kFooterHeight]->hash();
}

// Plain equality takes style identifiers into account; callers that want to disregard them use
// isDeeplyEqual.
bool LWSpreadPartAttributes::isEqual(const pf::Object* other) const { return isDeeplyEqual(other, false); }

// The leading :: is required: inside the class the bare name would find this member and hide the
// free function that takes a text.
void LWSpreadPartAttributes::addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) {
  ::addRelatedStylesToStyleSet(*headerText(), styleSet, false);
  ::addRelatedStylesToStyleSet(*footerText(), styleSet, false);
}

void LWSpreadPartAttributes::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  // The reader runs the compatibility step on texts when the version is 0 or missing, so writing 1
  // keeps it away from texts written here.
  coder.addAttributeIntValue("version", 1);
  // The order of the elements in the output, which differs from field order. The reader asks for
  // each element by tag and does not depend on it. The image is left out because it is written
  // conditionally at the end.
  static const Field order[] = {kBackgroundColor, kHasHeader,    kHasFooter,        kHeaderText,      kFooterText,
                                kHeaderHeight,    kFooterHeight, kAutoHeaderHeight, kAutoFooterHeight};
  const TextCoding& texts = textCoding();
  for (Field f : order) {
    if (f == kHeaderText || f == kFooterText) {
      // Without an encode function the element is omitted, and the part read back gets the empty
      // default text. Only a text with content is logged, since an empty one loses no characters.
      if (!texts.encode) {
        auto* text = static_cast<pf::AttributedString*>(values_[f].get());
        if (text && text->length() > 0)
          pf::log("LWSpreadPartAttributes: a header or footer text is not written: no text coding is installed "
                  "(the document storage and the layout start-up install it)");
        continue;
      }
      // The coding writes inside an element that is already open, so opening and closing it stay
      // paired here.
      coder.startChild(fieldRows()[f].xmlTag);
      texts.encode(coder, *static_cast<pf::AttributedString*>(values_[f].get()));
      coder.endChild();
      continue;
    }
    coder.encodeObject(values_[f].get(), fieldRows()[f].xmlTag);
  }
  // A missing element decodes to no value, which the constructor turns back into nullImage, so
  // leaving it out survives a round trip.
  if (backgroundImage() != LWPageBackgroundImage::nullImage())
    coder.encodeObject(values_[kBackgroundImage].get(), fieldRows()[kBackgroundImage].xmlTag);
}

pf::Ref<LWXMLObjectBuilding> LWSpreadPartAttributes::xmlBuilder() {
  LWXMLBuilderTable builders;
  for (size_t f = 0; f < kFieldCount; ++f) {
    // The two text rows have a null builder and are skipped here; they are added below from the
    // registered coding.
    if (fieldRows()[f].builder) builders.emplace(fieldRows()[f].xmlTag, fieldRows()[f].builder());
  }
  // The coding is consulted when the builder is made, so one installed later has no effect on a
  // builder already handed out. The two tags must match those in the text rows.
  if (textCoding().builder) {
    builders.emplace("header-text", textCoding().builder());
    builders.emplace("footer-text", textCoding().builder());
  }
  return LWXMLObjectBuilder::forClass<LWSpreadPartAttributes>(std::move(builders));
}

pf::Ref<pf::Object> LWSpreadPartAttributes::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  std::vector<pf::Ref<pf::Object>> values(kFieldCount);
  // Absent elements need no handling at this point, because the constructor supplies their
  // defaults.
  for (size_t f = 0; f < kFieldCount; ++f) values[f] = pf::Ref<pf::Object>(coder.decodeObjectForKey(fieldRows()[f].xmlTag));
  // Texts of the first XML form (no version) are brought up to date.
  if (!attributes || attributes->stringForKey("version").intValue() == 0) {
    for (Field f : {kHeaderText, kFooterText}) {
      // A separate reference that the compatibility function may redirect, hence the store back
      // into the slot. This happens before construction because a finished part is immutable.
      auto text = pf::cast<pf::AttributedString>(values[f]);
      processTextForCompatibility(text, kOldXMLTextKind, 0);
      if (text) values[f] = text;
    }
  }
  return pf::make<LWSpreadPartAttributes>(std::move(values));
}
