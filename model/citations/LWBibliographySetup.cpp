/*
 * Builds, compares, stores and edits the style choices for a document's bibliography and
 * citations. Both mapping lists pass through completedMappings in the constructor, whether they
 * come from a style set, from XML or from an edited copy, so later code can rely on their length
 * and on entries being dictionaries. The XML methods share a set of tag names: the encoder writes
 * them, the builder table says how to read them, and the decoding method fetches the results by
 * the same names. Editing goes through the mutable class, which takes its own lists from a setup
 * and returns through the constructor in copy().
 */
#include "model/citations/LWBibliographySetup.h"

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// Makes a new dictionary on each call, so two defaulted rows never share one object.
pf::Ref<pf::Dictionary> defaultEntry(bool withVariation) {
  auto entry = pf::make<pf::MutableDictionary>();
  if (withVariation)
    entry->setObject(pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(0)),
                     kCharacterStyleVariationKey);
  return entry;
}

// Yields exactly count entries whatever is given. With count 8, a list of 3 keeps its rows 0 to 2
// and gets defaults in 3 to 7, a list of 12 loses rows 8 to 11, and a null list gives 8 defaults.
pf::Ref<pf::Array> completedMappings(const pf::Array* given, uint32_t count, bool withVariation) {
  auto mappings = pf::make<pf::MutableArray>();
  for (uint32_t i = 0; i < count; ++i) {
    // The index is tested before the read because a given list may be shorter than count. A null
    // entry then fails the cast below and takes the default.
    pf::Object* entry = given && i < given->count() ? given->objectAtIndex(i) : nullptr;
    if (auto* dictionary = dynamic_cast<pf::Dictionary*>(entry)) mappings->addObject(pf::cast<pf::Dictionary>(dictionary->copy()));
    else mappings->addObject(defaultEntry(withVariation));
  }
  return mappings;
}

}  // namespace

// Either style may be null and is kept so; only the mapping lists are filled in.
LWBibliographySetup::LWBibliographySetup(pf::Ref<LWParagraphStyle> paragraphStyle,
                                         pf::Ref<LWCharacterStyle> characterStyle,
                                         const pf::Array* bibliographyCharacterStyleMappings,
                                         bool citationStyleMappingActive, const pf::Array* citationStyleMappings)
    : paragraphStyle_(std::move(paragraphStyle)),
      characterStyle_(std::move(characterStyle)),
      bibliographyMappings_(completedMappings(bibliographyCharacterStyleMappings, kBibliographyMappingCount, false)),
      citationStyleMappingActive_(citationStyleMappingActive),
      citationMappings_(completedMappings(citationStyleMappings, kCitationMappingCount, true)) {}

pf::Ref<LWBibliographySetup> LWBibliographySetup::setupWithStyleSet(const LWStyleSet& styleSet) {
  return pf::make<LWBibliographySetup>(pf::Ref<LWParagraphStyle>(styleSet.getDefaultParagraphStyle(true)),
                                       pf::Ref<LWCharacterStyle>(styleSet.getDefaultCharacterStyle(true)), nullptr,
                                       false, nullptr);
}

// The two styles go through the comparison that accepts nulls, since a setup may lack them. The
// mapping lists are never null after construction.
bool LWBibliographySetup::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  auto* setup = dynamic_cast<const LWBibliographySetup*>(other);
  return setup && LWObjectsOrNilsDeeplyEqual(paragraphStyle_.get(), setup->paragraphStyle_.get(), ignoreStyleIDs) &&
         LWObjectsOrNilsDeeplyEqual(characterStyle_.get(), setup->characterStyle_.get(), ignoreStyleIDs) &&
         LWIsDeeplyEqual(bibliographyMappings_.get(), setup->bibliographyMappings_.get(), ignoreStyleIDs) &&
         citationStyleMappingActive_ == setup->citationStyleMappingActive_ &&
         LWIsDeeplyEqual(citationMappings_.get(), setup->citationMappings_.get(), ignoreStyleIDs);
}

pf::String LWBibliographySetup::description() const {
  return pf::String::format("<LWBibliographySetup citation mapping %@>", pf::String(citationStyleMappingActive_ ? "on" : "off"));
}

// A null style writes no element, and decoding a setup without that element gives a null style
// again.
void LWBibliographySetup::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  if (paragraphStyle_) coder.encodeObject(paragraphStyle_.get(), "bibliography-paragraph-style");
  if (characterStyle_) coder.encodeObject(characterStyle_.get(), "bibliography-character-style");
  auto writeMappings = [&](const pf::Array& mappings, std::string_view tag) {
    coder.startChild(tag);
    // The unchecked cast to a dictionary rests on completedMappings, which admits nothing else to
    // either list.
    for (const auto& entry : mappings)
      coder.encodeDictionary(static_cast<const pf::Dictionary*>(entry.get()), "mapping", character_internalToXMLMapping());
    coder.endChild();
  };
  writeMappings(*bibliographyMappings_, "bibliography-style-mappings");
  coder.encodeBool(citationStyleMappingActive_, "citation-style-mapping-active");
  writeMappings(*citationMappings_, "citation-style-mappings");
}

// The tags here must match those in encodeWithLWXMLCoder and initWithLWXMLCoder; a tag changed in
// one place alone would lose that value on reading. Each mapping list gets its own builder from
// mappingList.
pf::Ref<LWXMLObjectBuilding> LWBibliographySetup::xmlBuilder() {
  auto mappingList = [] {
    return LWXMLNSArrayBuilder::builderWithElementBuilder(
        LWXMLDictionaryBuilder::builderWithElementBuilders(character_attributeXMLBuilders(), character_xmlToInternalMapping()),
        "mapping");
  };
  LWXMLBuilderTable builders;
  builders.emplace("bibliography-paragraph-style", LWParagraphStyle::xmlBuilder());
  builders.emplace("bibliography-character-style", LWCharacterStyle::xmlBuilder());
  builders.emplace("bibliography-style-mappings", mappingList());
  builders.emplace("citation-style-mapping-active", LWXMLNSNumberBuilder::builder());
  builders.emplace("citation-style-mappings", mappingList());
  return LWXMLObjectBuilder::forClass<LWBibliographySetup>(std::move(builders));
}

// Values of an unexpected class become null through the casts. The constructor then supplies
// default mappings, and a missing or non-number flag reads as off.
pf::Ref<pf::Object> LWBibliographySetup::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  auto* active = dynamic_cast<pf::Number*>(coder.decodeObjectForKey("citation-style-mapping-active"));
  return pf::make<LWBibliographySetup>(
      pf::Ref<LWParagraphStyle>(dynamic_cast<LWParagraphStyle*>(coder.decodeObjectForKey("bibliography-paragraph-style"))),
      pf::Ref<LWCharacterStyle>(dynamic_cast<LWCharacterStyle*>(coder.decodeObjectForKey("bibliography-character-style"))),
      dynamic_cast<pf::Array*>(coder.decodeObjectForKey("bibliography-style-mappings")), active && active->boolValue(),
      dynamic_cast<pf::Array*>(coder.decodeObjectForKey("citation-style-mappings")));
}

// Takes mutable copies of the lists so that replacing a row here leaves the source setup as it
// was.
LWMutableBibliographySetup::LWMutableBibliographySetup(const LWBibliographySetup& setup)
    : paragraphStyle_(setup.bibliographyParagraphStyle()),
      characterStyle_(setup.bibliographyCharacterStyle()),
      bibliographyMappings_(setup.bibliographyCharacterStyleMappings()->mutableCopy()),
      citationStyleMappingActive_(setup.citationStyleMappingActive()),
      citationMappings_(setup.citationStyleMappings()->mutableCopy()) {}

// Replaces the whole row with a copy of the mapping instead of changing the old dictionary, which
// the source setup may still hold.
void LWMutableBibliographySetup::setBibliographyCharacterStyleMapping(uint32_t index, const pf::Dictionary& mapping) {
  if (index < bibliographyMappings_->count())
    bibliographyMappings_->replaceObjectAtIndex(index, pf::cast<pf::Dictionary>(mapping.copy()));
}

void LWMutableBibliographySetup::setCitationStyleMapping(uint32_t index, const pf::Dictionary& mapping) {
  if (index < citationMappings_->count())
    citationMappings_->replaceObjectAtIndex(index, pf::cast<pf::Dictionary>(mapping.copy()));
}

// The constructor builds new lists from the working ones, so this object can be edited further
// without changing the setup returned.
pf::Ref<LWBibliographySetup> LWMutableBibliographySetup::copy() const {
  return pf::make<LWBibliographySetup>(paragraphStyle_, characterStyle_, bibliographyMappings_.get(),
                                       citationStyleMappingActive_, citationMappings_.get());
}
