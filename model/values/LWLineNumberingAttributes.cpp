/*
 * Builds, copies, compares and archives the full set of line-numbering settings. The constructor
 * and the copying setters replace missing values by defaults, so the other methods can use the
 * members without null checks. Changes go through copyWith, which alters a fresh copy and leaves
 * the source as it was. Reading runs from xmlBuilder to initWithLWXMLCoder and ends in the same
 * constructor, so archived values get the same defaults. One process-wide source of a default
 * character style is shared by all instances and is consulted only when character attributes are
 * resolved.
 */
#include "model/values/LWLineNumberingAttributes.h"

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

namespace {

// The static is made on first use, so it does not depend on the initialization order of other
// globals. It is empty until a source is set, and it is returned by reference so that the setter
// can replace it.
LWLineNumberingAttributes::CharacterStyleSource& characterStyleSource() {
  static LWLineNumberingAttributes::CharacterStyleSource source;
  return source;
}

// Only a null pointer triggers the lookup. The default is given by its XML name rather than its
// number, so it must match a name in T's table.
template <class T>
T* orDefault(T* value, const char* xmlValue) {
  return value ? value : T::instanceWithXMLValue(xmlValue);
}

// The replacement is 1 whatever the minimum is. With minimum 1, a null, 0 or -3 becomes 1, while 5
// comes back as the same object.
pf::Ref<pf::Number> countOrDefault(pf::Ref<pf::Number> number, int32_t minimum) {
  if (!number || number->intValue() < minimum) return pf::Number::withInt(1);
  return number;
}

// Only a missing number is replaced; 0 and negative numbers are kept as given.
pf::Ref<LWFloat> floatOrDefault(pf::Ref<LWFloat> number, float defaultValue) {
  return number ? number : LWFloat::floatWithNumber(defaultValue);
}

// Equal objects; a missing one equals nothing.
bool equalObjects(const pf::Object* a, const pf::Object* b) { return a && b && a->isEqual(b); }

// Field names in the archive.
const char* const kRestartMode = "restart-mode";
// These names are shared by encodeWithLWXMLCoder, xmlBuilder and initWithLWXMLCoder. Changing one
// keeps the three in step but stops archives written with the old name from being read into that
// field.
const char* const kIncrement = "number-increment";
const char* const kNumberType = "number-type";
const char* const kChannel = "numbering-channel";
const char* const kNumberWhat = "number-what";
const char* const kDisplayEvery = "display-every";
const char* const kAlwaysDisplayFirst = "always-display-first";
const char* const kAlwaysDisplayLast = "always-display-last";
const char* const kOnlyCountNumbered = "only-count-numbered";
// The archive spelling differs from the member name here, as it does for the separator fields, so
// use the constants rather than deriving a name from the member.
const char* const kIgnoreEmptyLines = "ignored-empty-lines";
const char* const kPosition = "position";
const char* const kDistanceFromLine = "distance-from-line";
const char* const kAlignment = "alignment";
const char* const kSeparatorLineType = "separator-line-type";
const char* const kSeparatorWeight = "separator-weight";
const char* const kSeparatorColor = "separator-color";
const char* const kSeparatorDistance = "separator-distance-from-line";
const char* const kCharacterAttributes = "character-attributes";

}  // namespace

// Replaces the source for the whole process. Install it before attributes are resolved, because an
// instance that has resolved them once keeps its stored dictionary.
void LWLineNumberingAttributes::setDefaultLineNumberingCharacterStyleSource(CharacterStyleSource source) {
  characterStyleSource() = std::move(source);
}

// Null is accepted for each argument and means "use the default". The increment is checked only
// for null, so 0 or a negative step stays, while displayEvery is also raised to 1 when it is
// lower. The character attributes are copied, so later changes to the caller's dictionary do not
// reach this value.
LWLineNumberingAttributes::LWLineNumberingAttributes(
    LWLineNumberingRestartMode* restartMode, pf::Ref<pf::Number> increment, LWNumericNotationType* numberingType,
    LWLineNumberingChannel* numberingChannel, LWLineNumberingWhat* numberWhat, pf::Ref<pf::Number> displayEvery,
    LWBool* alwaysDisplayFirst, LWBool* alwaysDisplayLast, LWBool* onlyCountNumbered, LWBool* ignoreEmptyLines,
    LWLineNumberingPosition* numberingPosition, pf::Ref<LWFloat> numberingDistanceFromLine,
    LWLineNumberingAlignment* numberingAlignment, LWStrokeType* seperatorLineType, pf::Ref<LWFloat> seperatorWeight,
    pf::Ref<LWXMLColor> seperatorColor, pf::Ref<LWFloat> seperatorDistanceFromLine,
    const pf::Dictionary* numberingCharacterAttributes)
    : restartMode_(orDefault(restartMode, "continuous")),
      increment_(increment ? std::move(increment) : pf::Number::withInt(1)),
      numberingType_(orDefault(numberingType, "arabic")),
      numberingChannel_(orDefault(numberingChannel, "1")),
      numberWhat_(orDefault(numberWhat, "lines")),
      displayEvery_(countOrDefault(std::move(displayEvery), 1)),
      alwaysDisplayFirst_(alwaysDisplayFirst ? alwaysDisplayFirst : LWBool::no()),
      alwaysDisplayLast_(alwaysDisplayLast ? alwaysDisplayLast : LWBool::no()),
      onlyCountNumbered_(onlyCountNumbered ? onlyCountNumbered : LWBool::no()),
      ignoreEmptyLines_(ignoreEmptyLines ? ignoreEmptyLines : LWBool::yes()),
      numberingPosition_(orDefault(numberingPosition, "before")),
      numberingDistanceFromLine_(floatOrDefault(std::move(numberingDistanceFromLine), 12)),
      numberingAlignment_(orDefault(numberingAlignment, "natural")),
      seperatorLineType_(orDefault(seperatorLineType, "none")),
      seperatorWeight_(floatOrDefault(std::move(seperatorWeight), 1)),
      seperatorColor_(seperatorColor ? std::move(seperatorColor) : LWXMLColor::blackColor()),
      seperatorDistanceFromLine_(floatOrDefault(std::move(seperatorDistanceFromLine), 6)),
      numberingCharacterAttributes_(numberingCharacterAttributes
                                        ? pf::cast<pf::Dictionary>(numberingCharacterAttributes->copy())
                                        : pf::make<pf::Dictionary>()) {}

// Leaves out resolvedAttributes_ on purpose. A copy may be given other character attributes by
// copyWith, and a dictionary carried over would then be stale, so the copy resolves its own on
// demand. The bases are constructed afresh instead of being copied from the source. A new member
// must be added to this list by hand, or the setters will lose its value.
LWLineNumberingAttributes::LWLineNumberingAttributes(const LWLineNumberingAttributes& o)
    : pf::Object(),
      LWXMLCoding(),
      LWDeepComparing(),
      restartMode_(o.restartMode_),
      increment_(o.increment_),
      numberingType_(o.numberingType_),
      numberingChannel_(o.numberingChannel_),
      numberWhat_(o.numberWhat_),
      displayEvery_(o.displayEvery_),
      alwaysDisplayFirst_(o.alwaysDisplayFirst_),
      alwaysDisplayLast_(o.alwaysDisplayLast_),
      onlyCountNumbered_(o.onlyCountNumbered_),
      ignoreEmptyLines_(o.ignoreEmptyLines_),
      numberingPosition_(o.numberingPosition_),
      numberingDistanceFromLine_(o.numberingDistanceFromLine_),
      numberingAlignment_(o.numberingAlignment_),
      seperatorLineType_(o.seperatorLineType_),
      seperatorWeight_(o.seperatorWeight_),
      seperatorColor_(o.seperatorColor_),
      seperatorDistanceFromLine_(o.seperatorDistanceFromLine_),
      numberingCharacterAttributes_(o.numberingCharacterAttributes_) {}

// The 18 nulls let the constructor choose everything: continuous arabic numbers with increment 1,
// shown on every line, placed before the text at distance 12, with empty lines ignored and no
// separator line.
pf::Ref<LWLineNumberingAttributes> LWLineNumberingAttributes::defaultLineNumberingAttributes() {
  return pf::make<LWLineNumberingAttributes>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                             nullptr, nullptr);
}

// Builds the merged dictionary on the first call and returns that same object afterwards. This is
// sound for the instance's own attributes because they do not change once it has been handed out.
pf::Ref<pf::Dictionary> LWLineNumberingAttributes::resolvedCharacterAttributes() const {
  if (!resolvedAttributes_) {
    auto resolved = pf::make<pf::MutableDictionary>();
    // Without a source, or when the source returns null, no style entry is made and the result
    // holds just the instance's own attributes.
    if (const auto& source = characterStyleSource()) {
      if (pf::Ref<pf::Object> style = source()) resolved->setObject(style, kCharacterStyleKey);
    }
    // Added after the default style so that an own entry under kCharacterStyleKey takes its place.
    // In the opposite order the default would override an explicit choice.
    resolved->addEntriesFromDictionary(*numberingCharacterAttributes_);
    resolvedAttributes_ = resolved;
  }
  return resolvedAttributes_;
}

// Duplicates all settings and applies the change before the copy is returned, so no caller sees a
// half-changed value. adopt takes over the reference that new created. A new object is made even
// if the change sets the value already there.
template <class F>
pf::Ref<LWLineNumberingAttributes> LWLineNumberingAttributes::copyWith(F change) const {
  auto copy = pf::Ref<LWLineNumberingAttributes>::adopt(new LWLineNumberingAttributes(*this));
  change(*copy);
  return copy;
}

using Attributes = LWLineNumberingAttributes;

// Here, as in the setters below that take a value, null resets the field to its default. The
// defaults are repeated from the constructor, so both places must change together.
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingRestartMode(LWLineNumberingRestartMode* v) const {
  return copyWith([&](Attributes& a) { a.restartMode_ = orDefault(v, "continuous"); });
}
// Checks only for null, so an increment of 0 or -1 is kept, unlike the count in displayEvery.
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingIncrement(pf::Ref<pf::Number> v) const {
  return copyWith([&](Attributes& a) { a.increment_ = v ? v : pf::Number::withInt(1); });
}
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingNumberingType(LWNumericNotationType* v) const {
  return copyWith([&](Attributes& a) { a.numberingType_ = orDefault(v, "arabic"); });
}
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingNumberingChannel(LWLineNumberingChannel* v) const {
  return copyWith([&](Attributes& a) { a.numberingChannel_ = orDefault(v, "1"); });
}
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingNumberWhat(LWLineNumberingWhat* v) const {
  return copyWith([&](Attributes& a) { a.numberWhat_ = orDefault(v, "lines"); });
}
// Applies the constructor's lower limit: 0 becomes 1, and 5 stays 5.
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingDisplayEvery(pf::Ref<pf::Number> v) const {
  return copyWith([&](Attributes& a) { a.displayEvery_ = countOrDefault(v, 1); });
}
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingAlwaysDisplayFirst(LWBool* v) const {
  return copyWith([&](Attributes& a) { a.alwaysDisplayFirst_ = v ? v : LWBool::no(); });
}
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingAlwaysDisplayLast(LWBool* v) const {
  return copyWith([&](Attributes& a) { a.alwaysDisplayLast_ = v ? v : LWBool::no(); });
}
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingOnlyCountNumbered(LWBool* v) const {
  return copyWith([&](Attributes& a) { a.onlyCountNumbered_ = v ? v : LWBool::no(); });
}
// Null means yes here, whereas it means no for the other three flags.
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingIgnoreEmptyLines(LWBool* v) const {
  return copyWith([&](Attributes& a) { a.ignoreEmptyLines_ = v ? v : LWBool::yes(); });
}
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingNumberingPosition(LWLineNumberingPosition* v) const {
  return copyWith([&](Attributes& a) { a.numberingPosition_ = orDefault(v, "before"); });
}
// Null gives 12, while the separator's own distance falls back to 6.
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingNumberingDistanceFromLine(pf::Ref<LWFloat> v) const {
  return copyWith([&](Attributes& a) { a.numberingDistanceFromLine_ = floatOrDefault(v, 12); });
}
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingNumberingAlignment(
    LWLineNumberingAlignment* v) const {
  return copyWith([&](Attributes& a) { a.numberingAlignment_ = orDefault(v, "natural"); });
}
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingSeperatorLineType(LWStrokeType* v) const {
  return copyWith([&](Attributes& a) { a.seperatorLineType_ = orDefault(v, "none"); });
}
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingSeperatorWeight(pf::Ref<LWFloat> v) const {
  return copyWith([&](Attributes& a) { a.seperatorWeight_ = floatOrDefault(v, 1); });
}
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingSeperatorColor(pf::Ref<LWXMLColor> v) const {
  return copyWith([&](Attributes& a) { a.seperatorColor_ = v ? v : LWXMLColor::blackColor(); });
}
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingSeperatorDistanceFromLine(pf::Ref<LWFloat> v) const {
  return copyWith([&](Attributes& a) { a.seperatorDistanceFromLine_ = floatOrDefault(v, 6); });
}
// Null gives an empty dictionary, not a null member, which resolvedCharacterAttributes and the
// comparison rely on. Since the copy starts without a resolved dictionary, the new attributes take
// effect at its next resolve.
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingNumberingCharacterAttributes(
    const pf::Dictionary* v) const {
  return copyWith([&](Attributes& a) {
    a.numberingCharacterAttributes_ = v ? pf::cast<pf::Dictionary>(v->copy()) : pf::make<pf::Dictionary>();
  });
}
pf::Ref<Attributes> Attributes::lineNumberingAttributesBySettingStartAt(const pf::Object*) const {
  return copyWith([](Attributes&) {});
}

// The flag for ignoring style IDs is unnamed and has no effect; character attributes are compared
// by plain isEqual either way.
bool Attributes::isDeeplyEqual(const pf::Object* other, bool) const {
  if (other == this) return true;
  auto* o = dynamic_cast<const Attributes*>(other);
  if (!o) return false;
  // Enumeration and LWBool values are shared instances, so comparing pointers is enough and is
  // done first because it is cheap. Numbers, colors and dictionaries are compared by content: two
  // LWFloat objects of 12 made separately have different addresses but are equal. The resolved
  // dictionary is left out because it is derived and may not exist yet.
  return restartMode_ == o->restartMode_ && numberingType_ == o->numberingType_ &&
         numberingChannel_ == o->numberingChannel_ && numberWhat_ == o->numberWhat_ &&
         alwaysDisplayFirst_ == o->alwaysDisplayFirst_ && alwaysDisplayLast_ == o->alwaysDisplayLast_ &&
         onlyCountNumbered_ == o->onlyCountNumbered_ && ignoreEmptyLines_ == o->ignoreEmptyLines_ &&
         numberingPosition_ == o->numberingPosition_ && numberingAlignment_ == o->numberingAlignment_ &&
         seperatorLineType_ == o->seperatorLineType_ &&
         equalObjects(numberingDistanceFromLine_, o->numberingDistanceFromLine_) &&
         equalObjects(seperatorWeight_, o->seperatorWeight_) &&
         equalObjects(seperatorDistanceFromLine_, o->seperatorDistanceFromLine_) &&
         equalObjects(increment_, o->increment_) && equalObjects(displayEvery_, o->displayEvery_) &&
         equalObjects(seperatorColor_, o->seperatorColor_) &&
         equalObjects(numberingCharacterAttributes_, o->numberingCharacterAttributes_);
}

bool Attributes::isEqual(const pf::Object* other) const { return isDeeplyEqual(other, false); }

// Uses three fields that isDeeplyEqual also compares, so equal values hash alike. Values that
// differ only elsewhere, such as in color, share a hash and are told apart by isEqual. With
// restart value 1, notation value 2 and an increment hash of h, the result is 31 + 14 + h.
size_t Attributes::hash() const {
  return size_t(restartMode_->value()) * 31 + size_t(numberingType_->value()) * 7 + increment_->hash();
}

// Passes on each field, defaults included, so an archive does not depend on the defaults in force
// when it is read. A new field needs a line here, an entry in xmlBuilder and an argument in
// initWithLWXMLCoder.
void Attributes::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeObject(restartMode_, kRestartMode);
  coder.encodeObject(increment_, kIncrement);
  coder.encodeObject(numberingType_, kNumberType);
  coder.encodeObject(numberingChannel_, kChannel);
  coder.encodeObject(numberWhat_, kNumberWhat);
  coder.encodeObject(displayEvery_, kDisplayEvery);
  coder.encodeObject(alwaysDisplayFirst_, kAlwaysDisplayFirst);
  coder.encodeObject(alwaysDisplayLast_, kAlwaysDisplayLast);
  coder.encodeObject(onlyCountNumbered_, kOnlyCountNumbered);
  coder.encodeObject(ignoreEmptyLines_, kIgnoreEmptyLines);
  coder.encodeObject(numberingPosition_, kPosition);
  coder.encodeObject(numberingDistanceFromLine_, kDistanceFromLine);
  coder.encodeObject(numberingAlignment_, kAlignment);
  coder.encodeObject(seperatorLineType_, kSeparatorLineType);
  coder.encodeObject(seperatorWeight_, kSeparatorWeight);
  coder.encodeObject(seperatorColor_, kSeparatorColor);
  coder.encodeObject(seperatorDistanceFromLine_, kSeparatorDistance);
  // Dictionary keys are translated from internal to XML names, and xmlBuilder uses the reverse
  // mapping. The instance's own attributes are written rather than the resolved ones, so the
  // process-wide default style does not get into the archive.
  coder.encodeDictionary(numberingCharacterAttributes_, kCharacterAttributes, character_internalToXMLMapping());
}

pf::Ref<LWXMLObjectBuilding> Attributes::xmlBuilder() {
  // One number builder serves both the increment and the display interval.
  pf::Ref<LWXMLObjectBuilding> number = LWXMLNSNumberBuilder::builder();
  // Each entry ties a field name to the builder for its kind of value. That kind must agree with
  // the cast in initWithLWXMLCoder, since a mismatch would compile and silently give the default.
  return LWXMLObjectBuilder::forClass<Attributes>({
      {kRestartMode, LWLineNumberingRestartMode::xmlBuilder()},
      {kIncrement, number},
      {kNumberType, LWNumericNotationType::xmlBuilder()},
      {kChannel, LWLineNumberingChannel::xmlBuilder()},
      {kNumberWhat, LWLineNumberingWhat::xmlBuilder()},
      {kDisplayEvery, number},
      {kAlwaysDisplayFirst, LWBool::xmlBuilder()},
      {kAlwaysDisplayLast, LWBool::xmlBuilder()},
      {kOnlyCountNumbered, LWBool::xmlBuilder()},
      {kIgnoreEmptyLines, LWBool::xmlBuilder()},
      {kPosition, LWLineNumberingPosition::xmlBuilder()},
      {kDistanceFromLine, LWFloat::xmlBuilder()},
      {kAlignment, LWLineNumberingAlignment::xmlBuilder()},
      {kSeparatorLineType, LWStrokeType::xmlBuilder()},
      {kSeparatorWeight, LWFloat::xmlBuilder()},
      {kSeparatorColor, LWXMLColor::xmlBuilder()},
      {kSeparatorDistance, LWFloat::xmlBuilder()},
      {kCharacterAttributes, LWXMLDictionaryBuilder::builderWithElementBuilders(character_attributeXMLBuilders(),
                                                                                pf::Ref<pf::Dictionary>(character_xmlToInternalMapping()))},
  });
}

pf::Ref<pf::Object> Attributes::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  // Each field is taken only when the element held a value of its kind; anything else leaves the default.
  auto get = [&coder](const char* key) { return coder.decodeObjectForKey(key); };
  // Whole numbers only: 3 is passed on, while a floating-point 2.5 becomes null and then the
  // default 1. The range is not checked here, so a display interval of 0 is raised to 1 by the
  // constructor.
  auto number = [&get](const char* key) {
    auto* n = dynamic_cast<pf::Number*>(get(key));
    return n && !n->isFloatingPoint() ? pf::Ref<pf::Number>(n) : nullptr;
  };
  // A null result from the cast leads to the constructor's own default for that field: 12 for the
  // number's distance, 1 for the separator's weight, 6 for its distance.
  auto lwfloat = [&get](const char* key) { return pf::Ref<LWFloat>(dynamic_cast<LWFloat*>(get(key))); };
  auto boolean = [&get](const char* key) { return dynamic_cast<LWBool*>(get(key)); };
  // Arguments are matched by position. The four flags share one type, as do the three LWFloat
  // values, so swapping two of them would still compile but load settings into the wrong fields.
  return pf::make<Attributes>(
      dynamic_cast<LWLineNumberingRestartMode*>(get(kRestartMode)), number(kIncrement),
      dynamic_cast<LWNumericNotationType*>(get(kNumberType)), dynamic_cast<LWLineNumberingChannel*>(get(kChannel)),
      dynamic_cast<LWLineNumberingWhat*>(get(kNumberWhat)), number(kDisplayEvery), boolean(kAlwaysDisplayFirst),
      boolean(kAlwaysDisplayLast), boolean(kOnlyCountNumbered), boolean(kIgnoreEmptyLines),
      dynamic_cast<LWLineNumberingPosition*>(get(kPosition)), lwfloat(kDistanceFromLine),
      dynamic_cast<LWLineNumberingAlignment*>(get(kAlignment)), dynamic_cast<LWStrokeType*>(get(kSeparatorLineType)),
      lwfloat(kSeparatorWeight), pf::Ref<LWXMLColor>(dynamic_cast<LWXMLColor*>(get(kSeparatorColor))),
      lwfloat(kSeparatorDistance), dynamic_cast<pf::Dictionary*>(get(kCharacterAttributes)));
}
