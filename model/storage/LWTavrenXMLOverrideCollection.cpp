/*
 * Turns an attribute dictionary into a pooled collection holding just the keys of one level, and
 * supplies the row of data that tells the shared code which keys, name mappings, child builders
 * and tags apply. The constructor picks the entries once; equality, hashing and encoding then work
 * from that result and the row. Each row is a function-local static, so the reference a collection
 * keeps to it stays valid after construction.
 */
#include "model/storage/LWTavrenXMLOverrideCollection.h"

#include <functional>
#include <string_view>
#include <typeinfo>

#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

// These wrap the key lists in functions returning a pointer, the signature Level::overrideKeys
// needs, so that a null function can mean no filtering.
const std::vector<pf::String>* characterKeys() { return &allCharacterOverrideKeys(); }
const std::vector<pf::String>* paragraphKeys() { return &allParagraphOverrideKeys(); }
const std::vector<pf::String>* listKeys() { return &allListLevelOverrideKeys(); }
const std::vector<pf::String>* sectionKeys() { return &allSectionOverrideKeys(); }
const std::vector<pf::String>* pageKeys() { return &allPageOverrideKeys(); }

}  // namespace

const LWTavrenXMLOverrideCollection::Level& LWTavrenXMLCharacterOverrideCollection::levelInfo() {
  static const Level level{"LWTavrenXMLCharacterOverrideCollection", characterKeys, character_internalToXMLMapping,
                           character_xmlToInternalMapping, character_attributeXMLBuilders, "character-overrides", "co"};
  return level;
}

const LWTavrenXMLOverrideCollection::Level& LWTavrenXMLParagraphOverrideCollection::levelInfo() {
  static const Level level{"LWTavrenXMLParagraphOverrideCollection", paragraphKeys, paragraph_internalToXMLMapping,
                           paragraph_xmlToInternalMapping, paragraph_attributeXMLBuilders, "paragraph-overrides", "po"};
  return level;
}

const LWTavrenXMLOverrideCollection::Level& LWTavrenXMLListOverrideCollection::levelInfo() {
  static const Level level{"LWTavrenXMLListOverrideCollection", listKeys, list_internalToXMLMapping,
                           list_xmlToInternalMapping, list_attributeXMLBuilders, "list-overrides", "lo"};
  return level;
}

const LWTavrenXMLOverrideCollection::Level& LWTavrenXMLSectionOverrideCollection::levelInfo() {
  static const Level level{"LWTavrenXMLSectionOverrideCollection", sectionKeys, section_internalToXMLMapping,
                           section_xmlToInternalMapping, section_attributeXMLBuilders, "section-overrides", "so"};
  return level;
}

const LWTavrenXMLOverrideCollection::Level& LWTavrenXMLPageOverrideCollection::levelInfo() {
  static const Level level{"LWTavrenXMLPageOverrideCollection", pageKeys, page_internalToXMLMapping,
                           page_xmlToInternalMapping, page_attributeXMLBuilders, "page-overrides", "pgo"};
  return level;
}

const LWTavrenXMLOverrideCollection::Level& LWTavrenXMLTableCellAttributeCollection::levelInfo() {
  // The null key function makes the constructor keep the dictionary whole, and the null mappings
  // leave entry names as they are in both directions.
  static const Level level{"LWTavrenXMLTableCellAttributeCollection", nullptr, nullptr, nullptr,
                           table_cell_attributeXMLBuilders, "cell-attributes", "ca"};
  return level;
}

LWTavrenXMLOverrideCollection::LWTavrenXMLOverrideCollection(const Level& level, const pf::Dictionary* attributes)
    : level_(level) {
  if (!level.overrideKeys) {
    // Table cells: the whole dictionary, shared.
    dict_ = attributes ? pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(attributes)) : pf::make<pf::Dictionary>();
    // Set without looking at the contents, so isEqual and hash go on to the dictionary even when
    // it has no entries.
    isEmpty_ = false;
    return;
  }
  auto picked = pf::make<pf::MutableDictionary>();
  if (attributes) {
    // Walks the level's keys and not the input, so entries of other levels drop out and values are
    // stored in key list order, whatever order the attributes had.
    for (const pf::String& key : *level.overrideKeys()) {
      if (pf::Object* value = attributes->objectForKey(key)) picked->setObject(pf::Ref<pf::Object>(value), key);
    }
  }
  isEmpty_ = picked->isEmpty();
  dict_ = picked;
}

bool LWTavrenXMLOverrideCollection::isEqual(const pf::Object* other) const {
  if (other == this) return true;
  // Comparing exact types makes the cast below valid and keeps equal entries of two different
  // levels from counting as equal.
  if (!other || typeid(*other) != typeid(*this)) return false;
  auto* collection = static_cast<const LWTavrenXMLOverrideCollection*>(other);
  if (isEmpty_ != collection->isEmpty_) return false;
  return isEmpty_ || dict_->isEqualToDictionary(*collection->dict_);
}

size_t LWTavrenXMLOverrideCollection::hash() const {
  // An empty collection hashes by class name alone, in line with isEqual, which then ignores the
  // dictionary. The added 1 keeps a dictionary whose hash is 0 from looking like the empty case.
  return std::hash<std::string_view>()(level_.className) ^ (isEmpty_ ? 0 : dict_->hash() + 1);
}

void LWTavrenXMLOverrideCollection::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodePooledObjectReference(this, level_.pooledTag);
}

void LWTavrenXMLOverrideCollection::encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeDictionary(dict_.get(), level_.internalToXML ? level_.internalToXML() : nullptr);
}

pf::Ref<LWXMLObjectBuilding> LWTavrenXMLOverrideCollection::pooledObjectXMLBuilderForLevel(const Level& level) {
  return LWXMLDictionaryBuilder::builderWithElementBuilders(
      level.builders(), level.xmlToInternal ? pf::Ref<pf::Dictionary>(level.xmlToInternal()) : nullptr);
}
