/*
 * Makes text languages and shares them through a process-wide registry that is searched by
 * identifier. Reading an archive element builds a language from its attributes, then offers it to
 * the registry, which either adopts it or answers the one it already holds. The None language
 * enters the registry before anything else, because matching creates it first. The setters
 * compare, store and then post, so an observer reads the new value from the language it receives.
 */
#include "model/values/LWTextLanguage.h"

#include <vector>

#include "foundation/geometry/LWIdentifiers.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "model/storage/LWXMLHelper.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

// A function-local static is made on first use, so the lookup can be installed or asked for during
// start-up whatever the order in which globals are initialised.
LWTextLanguage::ImageLookup& imageLookup() {
  static LWTextLanguage::ImageLookup lookup;
  return lookup;
}

std::vector<pf::Ref<LWTextLanguage>>& registry() {
  static std::vector<pf::Ref<LWTextLanguage>> languages;
  return languages;
}

// Answers null while no lookup is installed, so languages can be made without an application; they
// then have no icon.
pf::Ref<pf::Object> applicationImage(const pf::String& name) {
  const auto& lookup = imageLookup();
  return lookup ? lookup(name) : nullptr;
}

void post(const char* name, LWTextLanguage* language) {
  pf::NotificationCenter::defaultCenter().postNotification(pf::String(name), language);
}

}  // namespace

void LWTextLanguage::setApplicationImageLookup(ImageLookup lookup) { imageLookup() = std::move(lookup); }

LWTextLanguage::LWTextLanguage(const pf::String& name, const pf::String& identifier, uint32_t openTypeLanguage,
                               const pf::String& spellingLanguage, const pf::String& inputMethodID,
                               pf::Ref<pf::Object> icon)
    : identifier_(identifier),
      name_(name),
      openTypeLanguage_(openTypeLanguage),
      spellingLanguage_(spellingLanguage),
      inputMethodID_(inputMethodID),
      icon_(std::move(icon)) {}

pf::Ref<LWTextLanguage> LWTextLanguage::languageWithName(const pf::String& name, const pf::String& identifier,
                                                         uint32_t openTypeLanguage, const pf::String& spellingLanguage,
                                                         const pf::String& inputMethodID) {
  // The icon is settled here once, from the identifier: "none" asks for "lang_icon_none" and,
  // failing that, "lang_icon_custom". A lookup installed later does not reach languages that
  // already exist.
  pf::Ref<pf::Object> icon = applicationImage(pf::String::format("lang_icon_%@", identifier));
  if (!icon) icon = applicationImage(pf::String::format("lang_icon_%@", pf::String("custom")));
  return pf::make<LWTextLanguage>(name, identifier, openTypeLanguage, spellingLanguage, inputMethodID,
                                  std::move(icon));
}

pf::String LWTextLanguage::generateUniqueIdentifier() { return generateUUIDWithFormat(LWTextLanguageIDFormat); }

LWTextLanguage* LWTextLanguage::noneLanguage() {
  // Registered as it is made, so that a document's "none" language is this one shared object.
  static const pf::Ref<LWTextLanguage> none = [] {
    pf::Ref<LWTextLanguage> language = languageWithName("None", "none", 0x21212121, pf::String(u""), pf::String());
    // Added directly, not through matchAndRegisterInContext(): that method calls noneLanguage()
    // and would re-enter the initialisation of this static.
    registry().emplace_back(language);
    return language;
  }();
  return none.get();
}

LWTextLanguage* LWTextLanguage::skankyApplyLanguageOnNone(const LWTextLanguage* language) {
  LWTextLanguage* none = noneLanguage();
  // Null and the None language itself leave it as it is. Otherwise the shared object is changed in
  // place and keeps its own icon.
  if (!language || language == none) return none;
  none->skankySetIdentitier(language->identifier_);
  none->setName(language->name_, false);
  none->setOpenTypeLanguage(language->openTypeLanguage_, false);
  none->setSpellingLanguage(language->spellingLanguage_, false);
  none->setInputMethodID(language->inputMethodID_, false);
  return none;
}

pf::Ref<LWTextLanguage> LWTextLanguage::matchAndRegisterInContext(LWTextLanguage* language) {
  if (!language) return nullptr;
  // Makes sure None is registered before the search, so that a document's language with the
  // identifier "none" resolves to the shared object.
  noneLanguage();
  // Only the identifier decides. If "x" is registered under one name and a second "x" arrives
  // under another, the first object is answered and its fields stay as they were.
  for (const pf::Ref<LWTextLanguage>& registered : registry())
    if (registered->identifier_ == language->identifier_) return registered;
  // The registry holds a strong reference and nothing here removes entries, so a registered
  // language lives as long as the process.
  registry().emplace_back(language);
  return nullptr;
}

void LWTextLanguage::setName(const pf::String& name, bool notify) {
  if (name == name_) return;
  name_ = name;
  if (notify) post(LWTextLanguageDidChangeMiscNotification, this);
}

void LWTextLanguage::setOpenTypeLanguage(uint32_t tag, bool notify) {
  if (tag == openTypeLanguage_) return;
  openTypeLanguage_ = tag;
  if (notify) post(LWTextLanguageDidChangeRenderingNotification, this);
}

void LWTextLanguage::setSpellingLanguage(const pf::String& spellingLanguage, bool notify) {
  // The null test comes first so that replacing null by an empty string is stored and posted,
  // however the two compare.
  if (!spellingLanguage_.isNull() && spellingLanguage == spellingLanguage_) return;
  spellingLanguage_ = spellingLanguage;
  if (notify) post(LWTextLanguageDidChangeMiscNotification, this);
}

void LWTextLanguage::setInputMethodID(const pf::String& inputMethodID, bool notify) {
  if (!inputMethodID_.isNull() && inputMethodID == inputMethodID_) return;
  inputMethodID_ = inputMethodID;
  if (notify) post(LWTextLanguageDidChangeMiscNotification, this);
}

bool LWTextLanguage::isDeeplyEqual(const pf::Object* other, bool) const { return isEqual(other); }

pf::String LWTextLanguage::description() const {
  return pf::String::format("%@: identification=%@", pf::Object::description(), identifier_);
}

void LWTextLanguage::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodePooledObjectReference(this, pooledObjectTag());
}

void LWTextLanguage::encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.addAttributeStringValue("unique-id", identifier_);
  coder.addAttributeStringValue("name", name_);
  coder.addAttributeFourCharCodeValue("open-type-language-tag", openTypeLanguage_);
  coder.addAttributeStringValue("spelling-language", spellingLanguage_);
  // Left out when null, so that "no input method" is not written as an empty one; the reader
  // passes this attribute on without substituting an empty string.
  if (!inputMethodID_.isNull()) coder.addAttributeStringValue("input-method-id", inputMethodID_);
}

pf::Ref<LWXMLObjectBuilding> LWTextLanguage::xmlBuilder() { return LWXMLPooledObjectReferenceBuilder::builder(); }

// Builds the pool's own entry from its attributes, whereas xmlBuilder() handles the references
// that point to it.
pf::Ref<LWXMLObjectBuilding> LWTextLanguage::pooledObjectXMLBuilder() {
  return LWXMLObjectBuilder::forClass<LWTextLanguage>();
}

pf::Ref<pf::Object> LWTextLanguage::initWithLWXMLCoder(LWXMLDecoder&, const pf::Dictionary* attributes) {
  auto attribute = [attributes](const char* key) {
    // A missing dictionary reads like a set of absent attributes, so the defaults below cover
    // both.
    return attributes ? attributes->stringForKey(key) : pf::String();
  };
  // A language stored without an identifier cannot be matched; it gets one of its own so that it stays distinct
  // and is written back with an identifier.
  pf::String identifier = attribute("unique-id");
  if (identifier.isEmpty()) identifier = generateUniqueIdentifier();
  pf::String name = attribute("name");
  pf::String spelling = attribute("spelling-language");
  pf::Ref<LWTextLanguage> language =
      languageWithName(name.isNull() ? pf::String(u"") : name, identifier,
                       lwxml_FourCharCodeValue(attribute("open-type-language-tag")),
                       spelling.isNull() ? pf::String(u"") : spelling, attribute("input-method-id"));
  // When the identifier is already known, the language just built is dropped and the document's
  // name, tag and other values go with it.
  if (pf::Ref<LWTextLanguage> registered = matchAndRegisterInContext(language.get())) return registered;
  return language;
}
