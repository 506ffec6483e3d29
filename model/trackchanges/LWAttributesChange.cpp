/*
 * Records a tracked change of attributes: its author, its time and the attributes as they were
 * before. Five levels (character, paragraph, list, section and page) share this code and differ in
 * their levelRow, which supplies the tag, the extraction function and the XML mappings. In XML, a
 * change is written as a reference where it is used, while its body goes into the object pool;
 * reading follows the same split through xmlBuilder and pooledObjectXMLBuilder.
 */
#include "model/trackchanges/LWAttributesChange.h"

#include <cmath>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWPageStyle.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

// The attributes are copied, so later changes to the caller's dictionary do not alter the record.
// Null becomes an empty dictionary, which is why the other methods use originalAttributes_ without
// a check.
LWAttributesChange::LWAttributesChange(pf::Ref<LWChangeAuthor> author, double timeStamp,
                                       const pf::Dictionary* originalAttributes)
    : author_(std::move(author)),
      timeStamp_(timeStamp),
      originalAttributes_(originalAttributes ? pf::cast<pf::Dictionary>(originalAttributes->copy())
                                             : pf::make<pf::Dictionary>()) {}

bool LWAttributesChange::isEqualToAttributesChange(const LWAttributesChange& other) const {
  return timeStamp_ == other.timeStamp_ && pf::objectsEqual(author_.get(), other.author_.get()) &&
         originalAttributes_->isEqual(other.originalAttributes_.get());
}

// The exact type has to match as well, because isEqualToAttributesChange does not look at the
// level. A paragraph and a list change with the same author, time and attributes are therefore
// different.
bool LWAttributesChange::isEqual(const pf::Object* other) const {
  if (other == this) return true;
  auto* change = dynamic_cast<const LWAttributesChange*>(other);
  return change && typeid(*change) == typeid(*this) && isEqualToAttributesChange(*change);
}

// Uses only values that equal changes share, so equal changes get equal hashes. The author is left
// out: two changes with the same time and three attributes each collide, and isEqual tells them
// apart.
size_t LWAttributesChange::hash() const {
  return std::hash<double>()(timeStamp_) ^ (originalAttributes_->count() * 0x9E3779B97F4A7C15ull);
}

pf::String LWAttributesChange::description() const {
  return pf::String::format("<%@ by %@: %@>", pf::String(level().pooledObjectTag),
                            author_ ? author_->name() : pf::String("nobody"), originalAttributes_->description());
}

// Writes only a reference under the level's tag. The contents are written by
// encodeAsPooledObjectWithLWXMLCoder.
void LWAttributesChange::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodePooledObjectReference(this, level().pooledObjectTag);
}

void LWAttributesChange::encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const {
  // The author is itself a pooled object and appears here as a reference. Without one the
  // attribute is omitted, and initWithLWXMLCoder answers null for such a record.
  if (author_) coder.addAttributeStringValue("author", coder.getPooledObjectReference(author_.get(), LWChangeAuthor::pooledObjectTag()));
  coder.addAttributeDoubleValue("time-stamp", timeStamp_);
  coder.encodeDictionary(originalAttributes_.get(), "original-attributes", level().internalToXMLMapping());
}

template <class Self>
pf::Ref<LWXMLObjectBuilding> LWAttributesChangeOfLevel<Self>::xmlBuilder() {
  return LWXMLPooledObjectReferenceBuilder::builder();
}

template <class Self>
pf::Ref<LWXMLObjectBuilding> LWAttributesChangeOfLevel<Self>::pooledObjectXMLBuilder() {
  const LWAttributesChangeLevel& row = Self::levelRow();
  LWXMLBuilderTable builders;
  // Uses the reverse of the mapping the encoder applies, so the keys come back in their internal
  // form.
  builders.emplace("original-attributes", LWXMLDictionaryBuilder::builderWithElementBuilders(
                                              row.attributeXMLBuilders(), row.xmlToInternalMapping()));
  return LWXMLObjectBuilder::forClass<Self>(std::move(builders));
}

template <class Self>
pf::Ref<pf::Object> LWAttributesChangeOfLevel<Self>::initWithLWXMLCoder(LWXMLDecoder& coder,
                                                                        const pf::Dictionary* attributes) {
  // Null attributes leave the reference empty, so the function returns below and the time stamp is
  // read only when attributes exist.
  pf::String reference = attributes ? attributes->stringForKey("author") : pf::String();
  auto author = reference.isEmpty() ? nullptr : pf::cast<LWChangeAuthor>(coder.decodePooledObjectForReference(reference));
  if (!author) {
    pf::log(pf::String::format("%@: a record without an author is dropped", pooledObjectTag()));
    return nullptr;
  }
  double timeStamp = attributes->stringForKey("time-stamp").doubleValue();
  // A NaN would never equal itself, so two records with the same contents could not compare equal;
  // anything not finite becomes 0.
  if (!std::isfinite(timeStamp)) timeStamp = 0;
  pf::Ref<pf::Dictionary> original(dynamic_cast<pf::Dictionary*>(coder.decodeObjectForKey("original-attributes")));
  // A missing or wrongly typed child counts as no original attributes, and the conversion below
  // always receives a dictionary.
  if (!original) original = pf::make<pf::Dictionary>();
  // Called through Self, so the page level's own conversion is chosen at compile time. It has to
  // come before the record is made, since the constructor copies the dictionary.
  original = Self::convertArchivedAttributes(original, coder.archiveFormatVersion());
  return pf::make<Self>(author, timeStamp, original.get());
}

namespace {

// Keeps the paragraph keys that are present, and the list level in addition. Keys without a value
// are skipped and not stored as null.
pf::Ref<pf::Dictionary> extractParagraphChange(const pf::Dictionary& full) {
  auto kept = pf::make<pf::MutableDictionary>();
  for (const pf::String& key : allParagraphAttributeKeys())
    if (auto* value = full.objectForKey(key)) kept->setObject(pf::Ref<pf::Object>(value), key);
  if (auto* level = full.objectForKey(kListLevelKey)) kept->setObject(pf::Ref<pf::Object>(level), kListLevelKey);
  return kept;
}

// These wrappers give the extraction functions the one-argument form used in the level rows; the
// list one fixes its second argument as false.
pf::Ref<pf::Dictionary> extractListChange(const pf::Dictionary& full) { return dictionaryByExtractingListAttributes(full, false); }
pf::Ref<pf::Dictionary> extractSectionChange(const pf::Dictionary& full) { return dictionaryByExtractingSectionAttributes(full); }
pf::Ref<pf::Dictionary> extractPageChange(const pf::Dictionary& full) { return dictionaryByExtractingPageAttributes(full); }

}  // namespace

// The row is built on the first call and lives until the program ends, so the returned reference
// stays valid. The mappings and builders are stored as functions and called only when coding needs
// them.
const LWAttributesChangeLevel& LWCharacterAttributesChange::levelRow() {
  static const LWAttributesChangeLevel row{"character-attributes-change", "cac", &dictionaryByExtractingCharacterAttributes,
                                           &character_internalToXMLMapping, &character_xmlToInternalMapping,
                                           &character_attributeXMLBuilders};
  return row;
}

const LWAttributesChangeLevel& LWParagraphAttributesChange::levelRow() {
  // Takes the paragraph_change_ tables, which have to cover the list level too, since
  // extractParagraphChange keeps it.
  static const LWAttributesChangeLevel row{"paragraph-attributes-change", "pac", &extractParagraphChange,
                                           &paragraph_change_internalToXMLMapping,
                                           &paragraph_change_xmlToInternalMapping,
                                           &paragraph_change_attributeXMLBuilders};
  return row;
}

const LWAttributesChangeLevel& LWListAttributesChange::levelRow() {
  static const LWAttributesChangeLevel row{"list-attributes-change", "lac", &extractListChange, &list_internalToXMLMapping,
                                           &list_xmlToInternalMapping, &list_attributeXMLBuilders};
  return row;
}

const LWAttributesChangeLevel& LWSectionAttributesChange::levelRow() {
  static const LWAttributesChangeLevel row{"section-attributes-change", "sac", &extractSectionChange,
                                           &section_internalToXMLMapping, &section_xmlToInternalMapping,
                                           &section_attributeXMLBuilders};
  return row;
}

const LWAttributesChangeLevel& LWPageAttributesChange::levelRow() {
  // The short string is pgac because pac already belongs to the paragraph level.
  static const LWAttributesChangeLevel row{"page-attributes-change", "pgac", &extractPageChange, &page_internalToXMLMapping,
                                           &page_xmlToInternalMapping, &page_attributeXMLBuilders};
  return row;
}

// Converts only records of format 15 or older; format 16 passes through unchanged. The conversion
// needs the page style stored among the attributes, and without one, or when it yields nothing,
// the dictionary is returned as it was.
pf::Ref<pf::Dictionary> LWPageAttributesChange::convertArchivedAttributes(pf::Ref<pf::Dictionary> attributes,
                                                                          int32_t formatVersion) {
  if (formatVersion > 15 || !attributes) return attributes;
  auto* style = attributes->objectForKeyOfClass<LWPageStyle>(kPageStyleKey);
  if (!style) return attributes;
  auto converted = style->convertOverridesFromPre29(attributes.get());
  return converted ? converted : attributes;
}

// The template members are defined in this file, so each level has to be instantiated here. A new
// level without its line would fail to link where other files use these members.
template class LWAttributesChangeOfLevel<LWCharacterAttributesChange>;
template class LWAttributesChangeOfLevel<LWParagraphAttributesChange>;
template class LWAttributesChangeOfLevel<LWListAttributesChange>;
template class LWAttributesChangeOfLevel<LWSectionAttributesChange>;
template class LWAttributesChangeOfLevel<LWPageAttributesChange>;
