/*
 * Holds the settings of one list level (three positions, the symbol's notation, format, character
 * style and variation) and overrides that carry the same values plus a mask of those that count.
 * Equality and writing to XML work through such a bit mask, so one body serves both classes.
 * Reading goes through decoded, which reports the elements it found: an override keeps that report
 * as its mask, a plain level drops it. Resolving an override against a level of a list style gives
 * a new plain level with the gaps filled in.
 */
#include "model/styles/LWListLevelAttributes.h"

#include <cmath>
#include <typeinfo>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWListSymbolFormatType.h"
#include "model/values/LWNumericNotationType.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {


// Positions compare as numbers; a position that is not a number never equals.
bool positionsEqual(float a, float b) { return a == b; }

// Answers 0 both for a stored zero and for a missing or non-numeric element; only the bit set in
// present tells them apart. The caller must clear present first, since bits are only added here.
float numberOf(LWXMLDecoder& coder, const char* tag, uint32_t bit, uint32_t* present) {
  auto* number = dynamic_cast<pf::Number*>(coder.decodeObjectForKey(tag));
  if (!number) return 0;
  *present |= bit;
  return number->floatValue();
}

}  // namespace

// Takes the values as given, without range checks. A symbol format outside the table is dealt with
// when symbolStringForIndex uses it.
LWListLevelAttributes::LWListLevelAttributes(float marginPosition, float indentPosition, float symbolPosition,
                                             int32_t symbolType, int32_t symbolFormat,
                                             LWCharacterStyle* symbolCharacterStyle,
                                             int32_t symbolCharacterStyleVariation)
    : marginPosition_(marginPosition),
      indentPosition_(indentPosition),
      symbolPosition_(symbolPosition),
      symbolType_(symbolType),
      symbolFormat_(symbolFormat),
      symbolCharacterStyle_(symbolCharacterStyle),
      symbolCharacterStyleVariation_(symbolCharacterStyleVariation) {}

// The level has margin and indent at 42 and the symbol at 18, so the symbol starts 24 before the
// text position. Format 1 is the "%@." entry of symbolStringForIndex, which puts a full stop after
// the number. The style may be null.
pf::Ref<LWListLevelAttributes> LWListLevelAttributes::defaultLevelWithCharacterStyle(LWCharacterStyle* style) {
  return pf::make<LWListLevelAttributes>(42.0f, 42.0f, 18.0f, 0, 1, style, 0);
}

// Compares only the attributes named in bits, so values outside the mask may differ freely and a
// mask of 0 makes any two levels equal.
bool LWListLevelAttributes::attributesEqual(const LWListLevelAttributes& o, uint32_t bits, bool ignoreIDs) const {
  if ((bits & kMarginPosition) && !positionsEqual(marginPosition_, o.marginPosition_)) return false;
  if ((bits & kIndentPosition) && !positionsEqual(indentPosition_, o.indentPosition_)) return false;
  if ((bits & kSymbolPosition) && !positionsEqual(symbolPosition_, o.symbolPosition_)) return false;
  if ((bits & kSymbolType) && symbolType_ != o.symbolType_) return false;
  if ((bits & kSymbolFormat) && symbolFormat_ != o.symbolFormat_) return false;
  if ((bits & kSymbolCharacterStyleVariation) && symbolCharacterStyleVariation_ != o.symbolCharacterStyleVariation_)
    return false;
  if (bits & kSymbolCharacterStyle) {
    const LWCharacterStyle* a = symbolCharacterStyle_.get();
    const LWCharacterStyle* b = o.symbolCharacterStyle_.get();
    // Two null styles or the same object match at once, and a null never matches a style.
    // Different objects are compared by content with their names included; ignoreIDs decides
    // whether identifiers count too.
    if (a != b && (!a || !b || !a->isEqualToStyle(b, false, ignoreIDs))) return false;
  }
  return true;
}

bool LWListLevelAttributes::isEqualToListLevelAttributes(const LWListLevelAttributes* other) const {
  if (other == this) return true;
  return other && attributesEqual(*other, kAllAttributes, false);
}

bool LWListLevelAttributes::isEqual(const pf::Object* other) const {
  if (other == this) return true;
  // The exact type is required, not just a common base class. A plain level thus never equals an
  // override, whose own isEqual rejects plain levels in turn, so the answer is the same from both
  // sides.
  if (!other || typeid(*other) != typeid(*this)) return false;
  return isEqualToListLevelAttributes(static_cast<const LWListLevelAttributes*>(other));
}

// Mixes only three of the values; levels that differ elsewhere share a hash and are told apart by
// isEqual. The default level gives 0 * 31 + 1 * 7 + 42 = 49.
size_t LWListLevelAttributes::hash() const {
  return static_cast<size_t>(symbolType_) * 31 + static_cast<size_t>(symbolFormat_) * 7 +
         static_cast<size_t>(std::lround(marginPosition_));
}

bool LWListLevelAttributes::isDeeplyEqual(const pf::Object* other, bool) const { return isEqual(other); }

void LWListLevelAttributes::addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) {
  if (symbolCharacterStyle_) symbolCharacterStyle_->addRelatedStylesToStyleSet(styleSet);
}

pf::String LWListLevelAttributes::description() const {
  return pf::String::format("marginPosition:%.3f, indentPosition:%.3f ,symbolPosition:%.3f",
                            static_cast<double>(marginPosition_), static_cast<double>(indentPosition_),
                            static_cast<double>(symbolPosition_));
}

// Builds the symbol text with the attributes to draw it. With index 2, startIndex 1 and format 2,
// and a notation that writes plain digits, the number is 3 and the text is "3)" followed by
// U+0003. The whole text, including that last character, carries one set of attributes.
pf::Ref<pf::AttributedString> LWListLevelAttributes::symbolStringForIndex(int32_t index, bool isRTL,
                                                                          int32_t startIndex) const {
  // Indexed by the symbol format value, which is also what the XML methods write and read.
  // Reordering the entries would change the look of lists already stored; a new entry also needs
  // the upper bound of 7 below raised.
  static const char* const kFormats[] = {"%@", "%@.", "%@)", "%@>", "(%@)", "[%@]", "%@\u2013", "%@ \u2013"};
  LWNumericNotationType* notation = LWNumericNotationType::numericNotationTypeWithValue(symbolType_);
  // A symbol type without a notation object falls back to plain decimal digits, so a symbol is
  // still produced.
  const pf::String number =
      notation ? notation->stringWithInt(index + startIndex) : pf::String::format("%d", index + startIndex);
  // A format outside 0 to 7 gives the bare number instead of reading past the table.
  const char* format = symbolFormat_ >= 0 && symbolFormat_ <= 7 ? kFormats[symbolFormat_] : "%@";
  const pf::String text = pf::String::format("%@%@", pf::String::format(format, number), pf::String(u"\u0003"));
  auto attributes = pf::make<pf::MutableDictionary>();
  // The symbol gets the default paragraph style, whatever style the list's own paragraph has; only
  // the direction comes from the caller.
  attributes->setObject(pf::Ref<pf::Object>(LWParagraphStyle::defaultParagraphStyle()), kParagraphStyleKey);
  attributes->setObject(pf::Ref<pf::Object>(LWParagraphDirection::paragraphDirectionWithIsRTL(isRTL)),
                        kParagraphDirectionKey);
  // The key is left out when the level has no character style, so readers of the attributes must
  // expect it to be missing. The same goes for the variation below when its value has no object.
  if (symbolCharacterStyle_) attributes->setObject(symbolCharacterStyle_, kCharacterStyleKey);
  if (LWCharacterStyleVariation* variation =
          LWCharacterStyleVariation::characterStyleVariationWithValue(symbolCharacterStyleVariation_))
    attributes->setObject(pf::Ref<pf::Object>(variation), kCharacterStyleVariationKey);
  return pf::make<pf::AttributedString>(text, attributes);
}

// Writes just the active attributes, so an override that sets only the margin yields a single
// "margin-pos" element. The tags must stay in step with elementBuilders and decoded, which read
// them back.
void LWListLevelAttributes::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  const uint32_t bits = activeAttributes();
  if (bits & kMarginPosition) coder.encodeFloat(marginPosition_, "margin-pos");
  if (bits & kIndentPosition) coder.encodeFloat(indentPosition_, "indent-pos");
  if (bits & kSymbolPosition) coder.encodeFloat(symbolPosition_, "symbol-pos");
  if (bits & kSymbolType)
    coder.encodeObject(LWNumericNotationType::numericNotationTypeWithValue(symbolType_), "symbol-type");
  if (bits & kSymbolFormat)
    coder.encodeObject(LWListSymbolFormatType::listSymbolFormatTypeWithValue(symbolFormat_), "symbol-format-type");
  // Style and variation share one element, written when either is active. Each is added under its
  // own key, so a variation can be stored without a style.
  if (bits & (kSymbolCharacterStyle | kSymbolCharacterStyleVariation)) {
    auto symbol = pf::make<pf::MutableDictionary>();
    // The active bit alone is not enough: the style may be null, and then no entry is made for it.
    if ((bits & kSymbolCharacterStyle) && symbolCharacterStyle_)
      symbol->setObject(symbolCharacterStyle_, kCharacterStyleKey);
    if (bits & kSymbolCharacterStyleVariation) {
      if (LWCharacterStyleVariation* variation =
              LWCharacterStyleVariation::characterStyleVariationWithValue(symbolCharacterStyleVariation_))
        symbol->setObject(pf::Ref<pf::Object>(variation), kCharacterStyleVariationKey);
    }
    coder.encodeDictionary(symbol.get(), "symbol-character-attributes", character_internalToXMLMapping());
  }
}

// Both classes read with this table. The builder given for a tag fixes the class of the decoded
// object, which the casts in decoded rely on: a tag whose builder makes another class would be
// treated as absent. The mapping of the last entry is the counterpart of the one used for writing.
LWXMLBuilderTable LWListLevelAttributes::elementBuilders() {
  return {
      {"margin-pos", LWXMLNSNumberBuilder::builder()},
      {"indent-pos", LWXMLNSNumberBuilder::builder()},
      {"symbol-pos", LWXMLNSNumberBuilder::builder()},
      {"symbol-type", LWNumericNotationType::xmlBuilder()},
      {"symbol-format-type", LWListSymbolFormatType::xmlBuilder()},
      {"symbol-character-attributes",
       LWXMLDictionaryBuilder::builderWithElementBuilders(character_attributeXMLBuilders(),
                                                          character_xmlToInternalMapping())},
  };
}

// Reads whatever elements are there and sets one bit in present for each usable one. If the XML
// holds only an "indent-pos" of 36, the result has indent 36, zeros and a null style elsewhere,
// and present equals kIndentPosition.
pf::Ref<LWListLevelAttributes> LWListLevelAttributes::decoded(LWXMLDecoder& coder, uint32_t* present) {
  *present = 0;
  const float margin = numberOf(coder, "margin-pos", kMarginPosition, present);
  const float indent = numberOf(coder, "indent-pos", kIndentPosition, present);
  const float symbol = numberOf(coder, "symbol-pos", kSymbolPosition, present);
  int32_t type = 0, format = 0, variation = 0;
  // A missing element and one of another class both end as a null cast, which leaves the value 0
  // and the bit clear.
  if (auto* t = dynamic_cast<LWNumericNotationType*>(coder.decodeObjectForKey("symbol-type"))) {
    type = t->value();
    *present |= kSymbolType;
  }
  if (auto* f = dynamic_cast<LWListSymbolFormatType*>(coder.decodeObjectForKey("symbol-format-type"))) {
    format = f->value();
    *present |= kSymbolFormat;
  }
  LWCharacterStyle* style = nullptr;
  if (auto* d = dynamic_cast<pf::Dictionary*>(coder.decodeObjectForKey("symbol-character-attributes"))) {
    // The assignment inside the condition is intended: it keeps the style for the constructor call
    // below and marks it present only if one was found.
    if ((style = d->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey))) *present |= kSymbolCharacterStyle;
    // Checked separately from the style, so an override can change the variation and leave the
    // style to the list style.
    if (auto* v = d->objectForKeyOfClass<LWCharacterStyleVariation>(kCharacterStyleVariationKey)) {
      variation = v->value();
      *present |= kSymbolCharacterStyleVariation;
    }
  }
  return pf::make<LWListLevelAttributes>(margin, indent, symbol, type, format, style, variation);
}

pf::Ref<LWXMLObjectBuilding> LWListLevelAttributes::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWListLevelAttributes>(elementBuilders());
}

// The report of present elements is not kept, so in a plain level a missing element cannot be told
// from a stored 0 or a null style.
pf::Ref<pf::Object> LWListLevelAttributes::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  uint32_t present = 0;
  return decoded(coder, &present);
}

// Overrides.

LWListLevelAttributesOverride::LWListLevelAttributesOverride(float marginPosition, float indentPosition,
                                                             float symbolPosition, int32_t symbolType,
                                                             int32_t symbolFormat, LWCharacterStyle* symbolCharacterStyle,
                                                             int32_t symbolCharacterStyleVariation,
                                                             uint32_t activeOverrides)
    : LWListLevelAttributes(marginPosition, indentPosition, symbolPosition, symbolType, symbolFormat,
                            symbolCharacterStyle, symbolCharacterStyleVariation),
      activeOverrides_(activeOverrides) {}

// Copies every value, also those whose bit is clear in activeOverrides. Such values stay stored
// but do not take part in equality, and resolving uses them only when there is no style level to
// read from.
pf::Ref<LWListLevelAttributesOverride> LWListLevelAttributesOverride::overrideWithValues(const LWListLevelAttributes& v,
                                                                                       uint32_t activeOverrides) {
  return pf::make<LWListLevelAttributesOverride>(v.marginPosition(), v.indentPosition(), v.symbolPosition(),
                                                 v.symbolType(), v.symbolFormat(), v.symbolCharacterStyle(),
                                                 v.symbolCharacterStyleVariation(), activeOverrides);
}

// One shared object, created on the first call and kept by the static reference for the life of
// the program. It is a starting point for the adding methods, which leave it unchanged because
// they build new overrides.
LWListLevelAttributesOverride* LWListLevelAttributesOverride::emptyOverride() {
  static const pf::Ref<LWListLevelAttributesOverride> empty =
      pf::make<LWListLevelAttributesOverride>(0.0f, 0.0f, 0.0f, 0, 0, nullptr, 0, 0u);
  return empty.get();
}

// Copies this override with one attribute replaced and its bit switched on. Adding margin 36 to
// the empty override gives margin 36 with only that bit active; adding format 2 to the result
// keeps the margin. An attribute that is already active simply gets the new value. The bit must be
// a single flag: a combination would match none of the comparisons, yet all its bits would become
// active over old values.
pf::Ref<LWListLevelAttributesOverride> LWListLevelAttributesOverride::adding(uint32_t bit, float position,
                                                                             int32_t integer,
                                                                             LWCharacterStyle* style) const {
  return pf::make<LWListLevelAttributesOverride>(
      bit == kMarginPosition ? position : marginPosition_, bit == kIndentPosition ? position : indentPosition_,
      bit == kSymbolPosition ? position : symbolPosition_, bit == kSymbolType ? integer : symbolType_,
      bit == kSymbolFormat ? integer : symbolFormat_,
      bit == kSymbolCharacterStyle ? style : symbolCharacterStyle_.get(),
      bit == kSymbolCharacterStyleVariation ? integer : symbolCharacterStyleVariation_, activeOverrides_ | bit);
}

// The arguments that do not belong to the chosen bit are ignored by adding, so the 0 and null
// passed here and in the methods below overwrite nothing.
pf::Ref<LWListLevelAttributesOverride> LWListLevelAttributesOverride::listLevelAttributesOverrideByAddingMarginPosition(
    float value) const {
  return adding(kMarginPosition, value, 0, nullptr);
}
pf::Ref<LWListLevelAttributesOverride> LWListLevelAttributesOverride::listLevelAttributesOverrideByAddingIndentPosition(
    float value) const {
  return adding(kIndentPosition, value, 0, nullptr);
}
pf::Ref<LWListLevelAttributesOverride> LWListLevelAttributesOverride::listLevelAttributesOverrideByAddingSymbolPosition(
    float value) const {
  return adding(kSymbolPosition, value, 0, nullptr);
}
pf::Ref<LWListLevelAttributesOverride> LWListLevelAttributesOverride::listLevelAttributesOverrideByAddingSymbolType(
    int32_t value) const {
  return adding(kSymbolType, 0, value, nullptr);
}
pf::Ref<LWListLevelAttributesOverride> LWListLevelAttributesOverride::listLevelAttributesOverrideByAddingSymbolFormat(
    int32_t value) const {
  return adding(kSymbolFormat, 0, value, nullptr);
}
// A null style counts as an override too: the bit is set, and resolving then gives no character
// style instead of the one from the list style.
pf::Ref<LWListLevelAttributesOverride>
LWListLevelAttributesOverride::listLevelAttributesOverrideByAddingSymbolCharacterStyle(LWCharacterStyle* style) const {
  return adding(kSymbolCharacterStyle, 0, 0, style);
}
// Leaves the style bit as it is. When that bit is clear, the new variation applies to whatever
// style the list style supplies.
pf::Ref<LWListLevelAttributesOverride>
LWListLevelAttributesOverride::listLevelAttributesOverrideByAddingSymbolCharacterStyleVariation(int32_t value) const {
  return adding(kSymbolCharacterStyleVariation, 0, value, nullptr);
}

pf::Ref<LWListLevelAttributesOverride> LWListLevelAttributesOverride::listLevelAttributeOverrideByAddingOverride(
    const LWListLevelAttributesOverride* other) const {
  if (!other) return nullptr;
  for (uint32_t bit = 1; bit <= kSymbolCharacterStyleVariation; bit <<= 1) {
    if (!(other->activeOverrides_ & bit)) continue;
    const float position = bit == kMarginPosition   ? other->marginPosition_
                           : bit == kIndentPosition ? other->indentPosition_
                                                    : other->symbolPosition_;
    const int32_t integer = bit == kSymbolType     ? other->symbolType_
                            : bit == kSymbolFormat ? other->symbolFormat_
                                                   : other->symbolCharacterStyleVariation_;
    return adding(bit, position, integer, other->symbolCharacterStyle_.get());
  }
  return nullptr;
}

// The active sets must match before any value is compared, and then only active values count. Two
// overrides with just margin 36 active are equal even if one still stores indent 0 and the other
// indent 42.
bool LWListLevelAttributesOverride::isEqualToListLevelAttributesOverride(const LWListLevelAttributesOverride* other,
                                                                         bool ignoreIDs) const {
  if (other == this) return true;
  return other && LWActiveListLevelAttributeOverridesEqual(activeOverrides_, other->activeOverrides_) &&
         attributesEqual(*other, activeAttributes(), ignoreIDs);
}

// The cast turns null and plain levels into null, which the comparison answers with false.
// Identifiers of the character styles count here, while isDeeplyEqual lets the caller leave them
// out.
bool LWListLevelAttributesOverride::isEqual(const pf::Object* other) const {
  return isEqualToListLevelAttributesOverride(dynamic_cast<const LWListLevelAttributesOverride*>(other), false);
}

bool LWListLevelAttributesOverride::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  return isEqualToListLevelAttributesOverride(dynamic_cast<const LWListLevelAttributesOverride*>(other),
                                              ignoreStyleIDs);
}

// A style whose bit is clear is only a leftover value that the override does not apply, so it is
// not reported as related.
void LWListLevelAttributesOverride::addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) {
  if (activeOverrides_ & kSymbolCharacterStyle) LWListLevelAttributes::addRelatedStylesToStyleSet(styleSet);
}

// Answers the margin alone without building a whole resolved level. With no style given, the
// stored margin is used even if its bit is clear.
float LWListLevelAttributesOverride::resolvedMarginPositionWithStyle(const LWListStyle* style, int32_t level) const {
  if ((activeOverrides_ & kMarginPosition) || !style) return marginPosition_;
  return style->listLevelAttributesForLevel(level)->marginPosition();
}

// Takes each active value from the override and the others from the style's level. An override
// with only margin 60 on a default level gives margin 60, indent 42, symbol position 18 and format
// 1. The result is a new plain level and no longer shows which values were overridden.
pf::Ref<LWListLevelAttributes> LWListLevelAttributesOverride::resolveListLevelAttributesWithStyle(
    const LWListStyle* style, int32_t level) const {
  const LWListLevelAttributes* base = style ? style->listLevelAttributesForLevel(level) : nullptr;
  // With nothing to fall back on, the override serves as its own base, so inactive values come out
  // as stored; for the empty override these are zeros and a null style.
  if (!base) base = this;
  const uint32_t bits = activeOverrides_;
  return pf::make<LWListLevelAttributes>(
      bits & kMarginPosition ? marginPosition_ : base->marginPosition(),
      bits & kIndentPosition ? indentPosition_ : base->indentPosition(),
      bits & kSymbolPosition ? symbolPosition_ : base->symbolPosition(),
      bits & kSymbolType ? symbolType_ : base->symbolType(), bits & kSymbolFormat ? symbolFormat_ : base->symbolFormat(),
      bits & kSymbolCharacterStyle ? symbolCharacterStyle_.get() : base->symbolCharacterStyle(),
      bits & kSymbolCharacterStyleVariation ? symbolCharacterStyleVariation_ : base->symbolCharacterStyleVariation());
}

// True when applying the override would change nothing: margin 42 over a level with margin 42 is
// redundant, but format 2 over format 1 is not. An override with no active attributes is redundant
// on any existing level.
bool LWListLevelAttributesOverride::isRedundantOverrideToStyle(const LWListStyle* style, int32_t level) const {
  const LWListLevelAttributes* base = style ? style->listLevelAttributesForLevel(level) : nullptr;
  // Without a level to compare with, the override may still matter, so it is reported as needed.
  if (!base) return false;
  const uint32_t bits = activeAttributes();
  // Character styles must be the same object here; an equal copy does not count as redundant. The
  // style's bit is then taken out of the mask below, since it is already settled.
  if ((bits & kSymbolCharacterStyle) && symbolCharacterStyle_.get() != base->symbolCharacterStyle()) return false;
  return attributesEqual(*base, bits & ~kSymbolCharacterStyle, false);
}

// Lists the active attributes in a fixed order, separated by commas; with none active the text is
// empty. Positions are rounded to whole points, so a margin of 36.4 reads "Margin pos: 36 pt" in
// the untranslated text.
pf::String LWListLevelAttributesOverride::stringDescription() const {
  std::vector<pf::String> parts;
  const uint32_t bits = activeAttributes();
  // The localized text is itself used as the format, so a translation must keep the one
  // placeholder of its key, with the same type.
  auto localized = [](const char* format) { return pf::localizedString(format); };
  if (bits & kMarginPosition)
    parts.push_back(pf::String::format(localized("Margin pos: %.f pt"), static_cast<double>(marginPosition_)));
  if (bits & kIndentPosition)
    parts.push_back(pf::String::format(localized("Indent pos: %.f pt"), static_cast<double>(indentPosition_)));
  if (bits & kSymbolPosition)
    parts.push_back(pf::String::format(localized("Symbol pos: %.f pt"), static_cast<double>(symbolPosition_)));
  if (bits & kSymbolType) {
    LWNumericNotationType* type = LWNumericNotationType::numericNotationTypeWithValue(symbolType_);
    // A value without a matching object still gets its label, followed by empty text; the format
    // and variation entries below do the same.
    parts.push_back(pf::String::format(localized("Symbol type: %@"), type ? type->stringDescription() : pf::String(u"")));
  }
  if (bits & kSymbolFormat) {
    LWListSymbolFormatType* format = LWListSymbolFormatType::listSymbolFormatTypeWithValue(symbolFormat_);
    parts.push_back(
        pf::String::format(localized("Symbol format: %@"), format ? format->stringDescription() : pf::String(u"")));
  }
  if (bits & kSymbolCharacterStyle)
    parts.push_back(pf::String::format(localized("Symbol style: %@"),
                                       symbolCharacterStyle_ ? symbolCharacterStyle_->name() : pf::String(u"")));
  if (bits & kSymbolCharacterStyleVariation) {
    LWCharacterStyleVariation* v = LWCharacterStyleVariation::characterStyleVariationWithValue(symbolCharacterStyleVariation_);
    parts.push_back(pf::String::format(localized("Symbol style variation: %@"), v ? v->stringDescription() : pf::String(u"")));
  }
  pf::String joined(u"");
  // The first part is taken alone so that no comma leads the text. Parts are passed as arguments,
  // not as the format, so a percent sign in a style name is harmless.
  for (size_t i = 0; i < parts.size(); ++i)
    joined = i == 0 ? parts[i] : pf::String::format("%@, %@", joined, parts[i]);
  return joined;
}

// Uses the same table as plain levels; only the class to create differs, and with it whether the
// set of present elements is kept.
pf::Ref<LWXMLObjectBuilding> LWListLevelAttributesOverride::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWListLevelAttributesOverride>(elementBuilders());
}

// The elements found become the active set, so what the XML leaves out stays inherited from the
// list style. An element that stores 0 is a real override, unlike one that is absent.
pf::Ref<pf::Object> LWListLevelAttributesOverride::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  uint32_t present = 0;
  pf::Ref<LWListLevelAttributes> values = decoded(coder, &present);
  return overrideWithValues(*values, present);
}
