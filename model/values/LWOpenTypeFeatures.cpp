/*
 * Converts a word of feature bits to archive tags and to readable text, and tags back to bits. One
 * static table drives the writer, the builder that accepts child elements and the reader, so a row
 * added there reaches all three; the readable text has its own list and needs its own entry. The
 * value is not changed after construction, which lets the empty set be shared and lets an edit
 * that changes nothing hand back the receiver.
 */
#include "model/values/LWOpenTypeFeatures.h"

#include <utility>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDummyTagBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

LWOpenTypeFeatures* LWOpenTypeFeatures::noFeatures() {
  // The static reference keeps the set alive, so callers can use the plain pointer without owning
  // it.
  static const pf::Ref<LWOpenTypeFeatures> none = pf::make<LWOpenTypeFeatures>(0);
  return none.get();
}

const std::vector<LWOpenTypeFeatureValueAndTagMapping>& LWOpenTypeFeatures::valueAndTagMapping() {
  // Row order is the order of the written elements, and archives are matched by these tags, so a
  // respelled tag no longer matches existing archives. The row 0x100080 unites 0x80 and 0x100000,
  // which also have rows of their own.
  static const std::vector<LWOpenTypeFeatureValueAndTagMapping> rows = {
      LWOpenTypeFeatureValueAndTagMappingMake(0x1, "ligatures", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x2, "discretionary-ligatures", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x4, "fractions", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x8, "ordinal", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x10, "swash", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x20, "titling-alternates", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x40, "contextual-alternates", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x100080, "all-small-saps", false),
      LWOpenTypeFeatureValueAndTagMappingMake(0x100, "superscript-superior", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x200, "subscript-inferior", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x400, "numerator", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x800, "denominator", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x1000, "tabular-lining", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x2000, "proportional-lining", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x4000, "proportional-oldstyle", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x8000, "tabular-oldstyle", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x10000, "stylistic-alternate", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x20000, "justification-alternate", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x40000, "historical-forms", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x80000, "historical-ligatures", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x80, "small-caps", true),
      LWOpenTypeFeatureValueAndTagMappingMake(0x100000, "small-caps-from-caps", true),
  };
  return rows;
}

pf::Ref<LWOpenTypeFeatures> LWOpenTypeFeatures::featuresWithSequentialValue(uint32_t value) {
  // For example 0x84 becomes 0x100084; a value without 0x80 passes unchanged.
  if (value & kSmallCaps) value |= kSmallCapsFromCaps;
  return featuresWithValue(value);
}

pf::Ref<LWOpenTypeFeatures> LWOpenTypeFeatures::featuresWithBits(uint32_t bits, uint32_t mask) const {
  // With value 0x1001, mask 0xF000 and bits 0x2000, clearing leaves 0x1 and the result is 0x2001.
  // Bits outside the mask are still added, so the mask limits only what is cleared.
  uint32_t newValue = (value_ & ~mask) | bits;
  if (newValue == value_) return pf::Ref<LWOpenTypeFeatures>(const_cast<LWOpenTypeFeatures*>(this));
  if (newValue == 0) return pf::Ref<LWOpenTypeFeatures>(noFeatures());
  return featuresWithValue(newValue);
}

bool LWOpenTypeFeatures::isEqual(const pf::Object* other) const {
  // The cast gives null for null or an object of another class, and the comparison answers false
  // for null.
  return isEqualToOpentypeFeatures(dynamic_cast<const LWOpenTypeFeatures*>(other));
}

bool LWOpenTypeFeatures::isDeeplyEqual(const pf::Object* other, bool) const { return isEqual(other); }

pf::String LWOpenTypeFeatures::stringDescription() const {
  if (value_ == 0) return pf::localizedString("All features off");
  // The order in which features are listed, with their texts.
  static const std::pair<uint32_t, const char*> kDescriptions[] = {
      {0x2, "Discretionary ligatures"},
      {0x4, "Fractions"},
      {0x8, "Ordinal"},
      {0x10, "Swash"},
      {0x20, "Titling alternates"},
      {0x40, "Contextual alternates"},
      {0x80, "Small Capitals"},
      {0x100000, "Small Capitals From Capitals "},
      {0x10000, "Stylistic alternates"},
      {0x20000, "Justification alternates"},
      {0x40000, "Historical forms"},
      {0x80000, "Historical ligatures"},
      {0x100, "Superscript/Superior"},
      {0x200, "Subscript/Inferior"},
      {0x400, "Numerator"},
      {0x800, "Denominator"},
      {0x1000, "Tabular Lining"},
      {0x2000, "Proportional Lining"},
      {0x4000, "Proportional Old Style"},
      {0x8000, "Tabular Old Style"},
  };
  std::vector<pf::String> parts;
  // A non-zero value whose bits have no row here, such as 0x200000, leaves the list empty and
  // gives an empty text.
  for (const auto& [bit, text] : kDescriptions)
    if (value_ & bit) parts.push_back(pf::localizedString(text));
  return parts.empty() ? pf::String(u"") : pf::String::joined(parts, ", ");
}

void LWOpenTypeFeatures::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  // The test is for any shared bit, so without the written flag a set holding only 0x80 would also
  // write the combined tag, and reading that back would add 0x100000.
  for (const LWOpenTypeFeatureValueAndTagMapping& row : valueAndTagMapping())
    if (row.written && (row.value & value_)) coder.standAloneTag(row.tag.utf8());
}

pf::Ref<LWXMLObjectBuilding> LWOpenTypeFeatures::xmlBuilder() {
  static const pf::Ref<LWXMLObjectBuilding> builder = [] {
    LWXMLBuilderTable tags;
    // The elements carry no content; a builder is registered for each tag only so that its
    // presence is recorded for the reader.
    for (const LWOpenTypeFeatureValueAndTagMapping& row : valueAndTagMapping())
      tags.emplace(row.tag, LWXMLDummyTagBuilder::builder());
    return pf::Ref<LWXMLObjectBuilding>(LWXMLObjectBuilder::forClass<LWOpenTypeFeatures>(std::move(tags)));
  }();
  return builder;
}

pf::Ref<pf::Object> LWOpenTypeFeatures::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  uint32_t value = 0;
  // The combined tag together with "fractions" gives 0x100084. With no known tag the result is a
  // new set of value 0, not the shared one, so compare with isEqual rather than by pointer.
  for (const LWOpenTypeFeatureValueAndTagMapping& row : valueAndTagMapping())
    if (coder.containsValueForKey(row.tag)) value |= row.value;
  return featuresWithValue(value);
}
