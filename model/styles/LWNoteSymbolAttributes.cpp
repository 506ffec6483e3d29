/*
 * Holds how a note symbol looks and turns a note index into attributed text. The number type picks
 * a numeral function, the format picks the characters around the number, and the character
 * attributes are laid over those of the surrounding text. The three fields are set in the
 * constructor and not changed afterwards, so equality, hashing and sharing between styles can rely
 * on them. Encoding, the XML builder and decoding use the same three element names.
 */
#include "model/styles/LWNoteSymbolAttributes.h"

#include "foundation/strings/LWStringNumerals.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWNoteSymbolFormat.h"
#include "model/values/LWNoteSymbolType.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

// The methods below use the three fields without a null check, so the constructor has to fill each
// of them. Null input is normal here: default symbols pass null for all three arguments.
LWNoteSymbolAttributes::LWNoteSymbolAttributes(const pf::Dictionary* characterAttributes,
                                               LWNoteSymbolType* symbolType, LWNoteSymbolFormat* symbolFormat)
    : characterAttributes_(LWCharacterStyle::checkedCharacterAttributes(characterAttributes)),
      symbolType_(symbolType ? symbolType : LWNoteSymbolType::noteRuleWithValue(0)),
      symbolFormat_(symbolFormat ? symbolFormat : LWNoteSymbolFormat::noteSymbolFormatWithValue(0)) {}

// The order matters: the symbol's own entries go in second and win, and the filter runs last so
// that it covers entries from both sources. If the surroundings hold K=A and the symbol holds K=B,
// the result holds K=B. The mutable copy leaves the caller's dictionary unchanged, and null
// surroundings count as empty.
pf::Ref<pf::Dictionary> LWNoteSymbolAttributes::noteSymbolAttributesWithSurroundingAttributes(
    const pf::Dictionary* surrounding) const {
  pf::Ref<pf::MutableDictionary> attributes =
      surrounding ? surrounding->mutableCopy() : pf::make<pf::MutableDictionary>();
  attributes->addEntriesFromDictionary(*characterAttributes_);
  removeNonCharacterAttributes(*attributes);
  return attributes;
}

// For index 7 with type 0 and format 2, the number becomes "7" and the pattern "[%@]" makes "[7]".
// With format false the same call gives "7".
pf::Ref<pf::AttributedString> LWNoteSymbolAttributes::generateNoteSymbolStringWithIndex(int32_t index,
                                                                                         const pf::Dictionary* base,
                                                                                         bool format) const {
  static const char* const kDecorations[] = {"%@", "(%@)", "[%@]", "%@.", "%@-"};
  const int32_t formatValue = symbolFormat_->value();
  // The range check protects the array access: a format value outside 0 to 4 falls back to the
  // bare number. A new decoration needs both an array entry and a higher upper bound.
  const char* decoration = format && formatValue >= 0 && formatValue <= 4 ? kDecorations[formatValue] : "%@";
  pf::String number;
  // Type 0 has no case of its own; it and unknown values take the default branch and print decimal
  // digits, so a symbol still gets a number.
  switch (symbolType_->value()) {
    case 1: number = asteriskNumeralsWithInt(index); break;
    case 2: number = smallCapsRomanNumeralsWithInt(index); break;
    case 3: number = capitalRomanNumeralsWithInt(index); break;
    case 4: number = smallCapsLatinNumeralsWithInt(index); break;
    case 5: number = capitalLatinNumeralsWithInt(index); break;
    case 6: number = symbolNumeralsWithInt(index); break;
    case 7: number = hebrewNumeralsWithInt(index); break;
    case 8: number = arabicIndicNumeralsWithInt(index); break;
    case 9: number = persianNumeralsWithInt(index); break;
    // Types 10 and 11 share one numeral function and differ just in its flag.
    case 10: number = greekNumeralsWithInt(index, true); break;
    case 11: number = greekNumeralsWithInt(index, false); break;
    default: number = pf::String::format("%d", index); break;
  }
  // One attribute dictionary covers the whole string, so brackets, full stop or dash look like the
  // number they surround.
  return pf::make<pf::AttributedString>(pf::String::format(decoration, number),
                                        noteSymbolAttributesWithSurroundingAttributes(base));
}

// Type and format are compared by == on their references, the character attributes by content.
bool LWNoteSymbolAttributes::isEqualToNoteSymbolAttributes(const LWNoteSymbolAttributes* other) const {
  if (other == this) return true;
  return other && symbolType_ == other->symbolType_ && symbolFormat_ == other->symbolFormat_ &&
         characterAttributes_->isEqualToDictionary(*other->characterAttributes_);
}

// A null or an object of another class fails the cast and compares unequal.
bool LWNoteSymbolAttributes::isEqual(const pf::Object* other) const {
  auto* symbol = dynamic_cast<const LWNoteSymbolAttributes*>(other);
  return symbol && isEqualToNoteSymbolAttributes(symbol);
}

// Uses just the count of the character attributes, which equal dictionaries share, so equal
// symbols get equal hashes. Type value 1, format value 2 and three attributes give (1 * 31 + 2) *
// 31 + 3 = 1026. Symbols that differ only in attribute values collide, and isEqual tells them
// apart.
size_t LWNoteSymbolAttributes::hash() const {
  return (static_cast<size_t>(symbolType_->value()) * 31 + static_cast<size_t>(symbolFormat_->value())) * 31 +
         characterAttributes_->count();
}

// Differs from isEqual in the last step, where ignoreStyleIDs is handed down to the comparison of
// the attributes, which may contain a character style.
bool LWNoteSymbolAttributes::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  auto* symbol = dynamic_cast<const LWNoteSymbolAttributes*>(other);
  if (!symbol || symbolType_ != symbol->symbolType_ || symbolFormat_ != symbol->symbolFormat_) return false;
  return LWIsDeeplyEqual(characterAttributes_.get(), symbol->characterAttributes_.get(), ignoreStyleIDs);
}

// A symbol without a character style adds nothing.
void LWNoteSymbolAttributes::addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) {
  if (auto* style = characterAttributes_->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey))
    style->addRelatedStylesToStyleSet(styleSet);
}

// The element names must match those in xmlBuilder and initWithLWXMLCoder letter for letter. A
// name changed in one place would no longer be found on reading, and that field would fall back to
// its default.
void LWNoteSymbolAttributes::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeObject(symbolType_.get(), "note-symbol-type");
  coder.encodeObject(symbolFormat_.get(), "note-symbol-fromat");
  coder.encodeDictionary(characterAttributes_.get(), "note-symbol-char-attributes", character_internalToXMLMapping());
}

// The dictionary builder maps XML names to internal keys, undoing the mapping applied in
// encodeWithLWXMLCoder.
pf::Ref<LWXMLObjectBuilding> LWNoteSymbolAttributes::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWNoteSymbolAttributes>({
      {"note-symbol-type", LWNoteSymbolType::xmlBuilder()},
      {"note-symbol-fromat", LWNoteSymbolFormat::xmlBuilder()},
      {"note-symbol-char-attributes",
       LWXMLDictionaryBuilder::builderWithElementBuilders(character_attributeXMLBuilders(),
                                                          character_xmlToInternalMapping())},
  });
}

// The casts turn an object of an unexpected class into null, which the constructor then replaces
// with its default, so incomplete input still gives a usable symbol.
pf::Ref<pf::Object> LWNoteSymbolAttributes::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  return pf::make<LWNoteSymbolAttributes>(
      dynamic_cast<pf::Dictionary*>(coder.decodeObjectForKey("note-symbol-char-attributes")),
      dynamic_cast<LWNoteSymbolType*>(coder.decodeObjectForKey("note-symbol-type")),
      dynamic_cast<LWNoteSymbolFormat*>(coder.decodeObjectForKey("note-symbol-fromat")));
}
