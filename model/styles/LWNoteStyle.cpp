/*
 * Describes the attributes of a note style as one table and builds, copies, reloads and decodes
 * the style from it. A style is a name, an ID and a list of values whose positions match the table
 * rows and the Index enum. The factories start from the table's defaults or from another style's
 * values, and decoding reads the values through the same rows. Reloading passes the three compound
 * attributes, two symbols and the text dictionary, through their XML builders and puts back the
 * results the table accepts.
 */
#include "model/styles/LWNoteStyle.h"

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWNoteIndexingType.h"
#include "model/values/LWNotePosition.h"
#include "model/values/LWNoteSeperatorPlacement.h"
#include "model/values/LWNoteSplittingPermission.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

using Row = LWTableDrivenStyle::AttributeRow;
using Same = LWTableDrivenStyle::Same;

pf::Ref<pf::Object> floatOf(float value) { return pf::Ref<pf::Object>(LWFloat::floatWithNumber(value)); }
// With three nulls the constructor falls back to type value 0 and format value 0, so the default
// symbol is the plain decimal number without decoration.
pf::Ref<pf::Object> emptySymbol() {
  return pf::Ref<pf::Object>(pf::make<LWNoteSymbolAttributes>(nullptr, nullptr, nullptr));
}
// Turns XML names back into internal keys, the reverse of the mapping in encodeTextAttributes. The
// two mappings have to stay a pair, or text attributes would be written under names that reading
// doesn't find.
pf::Ref<LWXMLObjectBuilding> textAttributesBuilder() {
  return LWXMLDictionaryBuilder::builderWithElementBuilders(par_char_attributeXMLBuilders(),
                                                            par_char_xmlToInternalMapping());
}
// The cast is unchecked, so value must be a dictionary. The table row that uses this encoder also
// names pf::Dictionary as its accepted class.
void encodeTextAttributes(LWXMLEncoder& coder, const pf::Object* value) {
  coder.encodeDictionary(static_cast<const pf::Dictionary*>(value), par_char_internalToXMLMapping());
}

}  // namespace

// Row order is a contract: values[kNoteSymbolAttributes] and rows()[indexes[i]] select by
// position, so a new attribute needs its row and its Index entry at the same place. Each row gives
// the override key, the XML tag, the builder, the class check, the default and two comparison
// modes; the text attributes add their own encoder, because their keys must be translated.
const std::vector<Row>& LWNoteStyle::attributeRows() {
  // Built once on first use and never deleted, so references to the table stay valid even while
  // other static objects are destroyed at exit.
  static const std::vector<Row>* const rows = new std::vector<Row>{
      {&kNoteReferenceSymbolAttributesOverride, "reference-symbol-attributes", &LWNoteSymbolAttributes::xmlBuilder,
       LWIsKindOf<LWNoteSymbolAttributes>, emptySymbol, Same::equal, Same::deep},
      {&kNoteSymbolAttributesOverride, "note-symbol-attributes", &LWNoteSymbolAttributes::xmlBuilder,
       LWIsKindOf<LWNoteSymbolAttributes>, emptySymbol, Same::equal, Same::deep},
      {&kNoteSymbolTabOverride, "note-symbol-tab", &LWBool::xmlBuilder, LWIsKindOf<LWBool>,
       [] { return pf::Ref<pf::Object>(LWBool::yes()); }, Same::object, Same::object},
      {&kNoteTextAttributesOverride, "note-text-attributes", textAttributesBuilder, LWIsKindOf<pf::Dictionary>,
       [] { return pf::Ref<pf::Object>(pf::make<pf::Dictionary>()); }, Same::equal, Same::deep, encodeTextAttributes},
      {&kNotePositionOverride, "note-position", &LWNotePosition::xmlBuilder, LWIsKindOf<LWNotePosition>,
       [] { return pf::Ref<pf::Object>(LWNotePosition::notePositionWithValue(0)); }, Same::object, Same::object},
      {&kNoteSplittingPermissionKey, "note-splitting-permission", &LWNoteSplittingPermission::xmlBuilder,
       LWIsKindOf<LWNoteSplittingPermission>,
       [] { return pf::Ref<pf::Object>(LWNoteSplittingPermission::noteSplittingPermissionWithValue(2)); },
       Same::object, Same::object},
      {&kIndexingTypeOverride, "indexing-type", &LWNoteIndexingType::xmlBuilder, LWIsKindOf<LWNoteIndexingType>,
       [] { return pf::Ref<pf::Object>(LWNoteIndexingType::noteIndexingTypeWithValue(1)); }, Same::object,
       Same::object},
      {&kMaySeperateOverride, "may-separate", &LWBool::xmlBuilder, LWIsKindOf<LWBool>,
       [] { return pf::Ref<pf::Object>(LWBool::no()); }, Same::object, Same::object},
      {&kSpaceAboveSeperatorOverride, "space-above-separator", &LWFloat::xmlBuilder, LWIsKindOf<LWFloat>,
       [] { return floatOf(14); }, Same::equal, Same::equal},
      {&kSpaceBelowSeperatorOverride, "space-below-separator", &LWFloat::xmlBuilder, LWIsKindOf<LWFloat>,
       [] { return floatOf(10); }, Same::equal, Same::equal},
      {&kSeperatorPlacmentOverride, "separator-placment", &LWNoteSeperatorPlacement::xmlBuilder,
       LWIsKindOf<LWNoteSeperatorPlacement>,
       [] { return pf::Ref<pf::Object>(LWNoteSeperatorPlacement::noteSeperatorPlacementWithValue(1)); },
       Same::object, Same::object},
      {&kSeperatorLineTypeOverride, "separator-line-type", &LWStrokeType::xmlBuilder, LWIsKindOf<LWStrokeType>,
       [] { return pf::Ref<pf::Object>(LWStrokeType::strokeTypeWithValue(1)); }, Same::object, Same::object},
      {&kSeperatorColorOverride, "separator-color", &LWXMLColor::xmlBuilder, LWIsKindOf<LWXMLColor>,
       [] { return pf::Ref<pf::Object>(LWXMLColor::blackColor()); }, Same::equal, Same::equal},
      {&kSeperatorLineWidthOverride, "separator-weight", &LWFloat::xmlBuilder, LWIsKindOf<LWFloat>,
       [] { return floatOf(1); }, Same::equal, Same::equal},
      {&kSeperatorCoverageOverride, "separator-coverage", &LWFloat::xmlBuilder, LWIsKindOf<LWFloat>,
       [] { return floatOf(30); }, Same::equal, Same::equal},
  };
  return *rows;
}

// The values are positional: element i belongs to row i of attributeRows(), so callers pass a full
// list in table order.
LWNoteStyle::LWNoteStyle(const pf::String& name, const pf::String& styleID, std::vector<pf::Ref<pf::Object>> values)
    : LWStyleOfKind(name, styleID, attributeRows(), std::move(values)) {}

// Either style may be null; its key is then left out of the dictionaries. With character style C
// and paragraph style P, the note symbol gets {C} and the note text gets {C, P}, while the
// reference symbol keeps its default and refers to neither.
pf::Ref<LWNoteStyle> LWNoteStyle::styleWithNoteStyleName(const pf::String& name, LWCharacterStyle* characterStyle,
                                                         LWParagraphStyle* paragraphStyle) {
  // Starting from the full default list keeps each index valid; the two assignments below replace
  // just the entries that depend on the given styles.
  std::vector<pf::Ref<pf::Object>> values = defaultValues(attributeRows());
  auto symbolAttributes = pf::make<pf::MutableDictionary>();
  auto textAttributes = pf::make<pf::MutableDictionary>();
  if (characterStyle) {
    symbolAttributes->setObject(pf::Ref<pf::Object>(characterStyle), kCharacterStyleKey);
    textAttributes->setObject(pf::Ref<pf::Object>(characterStyle), kCharacterStyleKey);
  }
  if (paragraphStyle) textAttributes->setObject(pf::Ref<pf::Object>(paragraphStyle), kParagraphStyleKey);
  // The paragraph style stays out of this dictionary because the symbol carries character
  // attributes. The null type and format again select value 0 for both.
  values[kNoteSymbolAttributes] = pf::make<LWNoteSymbolAttributes>(symbolAttributes.get(), nullptr, nullptr);
  values[kNoteTextAttributes] = textAttributes;
  return pf::make<LWNoteStyle>(name, generateUniqueStyleID(), std::move(values));
}

// The new style refers to the same value objects as the source, so the copy is shallow. With
// uniqueID false it also keeps the source's ID, which leaves two style objects with one ID; with
// true it gets a new one. The source must not be null.
pf::Ref<LWNoteStyle> LWNoteStyle::styleWithNoteStyle(const LWNoteStyle* style, bool uniqueID) {
  return pf::make<LWNoteStyle>(style->name(), uniqueID ? generateUniqueStyleID() : style->styleID(), style->values());
}

// Styles are reachable from four places here: both symbols, which look up their own character
// style, and the character and paragraph entries of the note text. An attribute that can hold a
// style must be added to this walk, or its style won't reach the set.
void LWNoteStyle::addReferredStylesToStyleSet(LWStyleSet* styleSet) {
  referenceSymbolAttributes()->addRelatedStylesToStyleSet(styleSet);
  noteSymbolAttributes()->addRelatedStylesToStyleSet(styleSet);
  // The lookup gives null when the key is absent, as it is when the factory got no character
  // style.
  if (auto* style = noteTextAttributes()->objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey))
    style->addRelatedStylesToStyleSet(styleSet);
  if (auto* style = noteTextAttributes()->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey))
    style->addRelatedStylesToStyleSet(styleSet);
}

// Runs the compound attributes through their builders with the given environment. The other rows
// hold simple values and are left as they are.
void LWNoteStyle::reloadInternalsWithEnvironment(LWStyleEnvironment* environment) {
  // The text dictionary is translated to XML names first, because textAttributesBuilder expects
  // those names and maps them back to internal keys. The tags used here must match those in the
  // builder list and in the tags array below.
  const pf::Ref<pf::Dictionary> parts = pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
      {"reference-symbol-attributes", pf::Ref<pf::Object>(referenceSymbolAttributes())},
      {"note-symbol-attributes", pf::Ref<pf::Object>(noteSymbolAttributes())},
      {"note-text-attributes", translatedDictionaryWithMapping(*noteTextAttributes(), *par_char_internalToXMLMapping())},
  });
  pf::Ref<pf::Dictionary> read = LWStyleReloadParts(parts.get(),
                                                    {{"reference-symbol-attributes", LWNoteSymbolAttributes::xmlBuilder()},
                                                     {"note-symbol-attributes", LWNoteSymbolAttributes::xmlBuilder()},
                                                     {"note-text-attributes", textAttributesBuilder()}},
                                                    environment);
  // Without a result the style keeps its current values.
  if (!read) return;
  // This array and tags run in parallel: entry i of one names the slot for entry i of the other.
  const size_t indexes[] = {kReferenceSymbolAttributes, kNoteSymbolAttributes, kNoteTextAttributes};
  const char* tags[] = {"reference-symbol-attributes", "note-symbol-attributes", "note-text-attributes"};
  for (size_t i = 0; i < 3; ++i) {
    pf::Object* value = read->objectForKey(tags[i]);
    // A part that is missing or of a class its row refuses leaves the old value in place. This
    // keeps the static casts in the typed getters valid, since they don't check the class
    // themselves.
    if (value && rows()[indexes[i]].accepts(value)) replaceValueAtIndex(indexes[i], pf::Ref<pf::Object>(value));
  }
}

// Other objects store a reference to a pooled style, so this builder reads the reference;
// pooledObjectXMLBuilder reads the style's own contents.
pf::Ref<LWXMLObjectBuilding> LWNoteStyle::xmlBuilder() { return LWXMLPooledObjectReferenceBuilder::builder(); }

pf::Ref<LWXMLObjectBuilding> LWNoteStyle::pooledObjectXMLBuilder() {
  return LWXMLObjectBuilder::forClass<LWNoteStyle>(pooledBuilders(attributeRows()));
}

// Name and ID are read by tag and the rest through the table, which yields the values in row order
// as the constructor needs them. The caller receives what LWStyleUnifyDecoded returns for the new
// style.
pf::Ref<pf::Object> LWNoteStyle::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  return LWStyleUnifyDecoded(pf::make<LWNoteStyle>(decodedString(coder, "name"), decodedString(coder, "unique-id"),
                                                   decodedValues(coder, attributeRows())));
}
