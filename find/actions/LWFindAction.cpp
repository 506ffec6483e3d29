/*
 * Turns a find action and a list of find-action names into XML and back, compares and hashes
 * actions, and works out the formatting a search or replacement uses. Encoding writes under fixed
 * keys; on reading, the builder from xmlBuilder declares what each key holds and
 * initWithLWXMLCoder collects the decoded objects, so the three must agree on the keys. Missing
 * parts reach the constructor as null and become empty objects there, which lets the other methods
 * dereference the members without checks. The match bits pass through two key tables that serve
 * both directions. Formatting is resolved in layers, where a later layer replaces an earlier one.
 */
#include "find/actions/LWFindAction.h"

#include <algorithm>

#include "find/regex/LWRegexXML.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Values.h"

namespace {

// Pairs one bit of a mask with its name in the stored dictionary. The names are part of the file
// format: after a rename, files holding the old name read that bit as off.
struct BitKey {
  const char* key;
  uint16_t bit;
};

// The keys of the two bit dictionaries, once.
constexpr BitKey kLocationKeys[] = {{"document-text", 0x1},     {"notes", 0x2},     {"auto-titles", 0x4},
                                    {"headers-and-footers", 0x8}, {"citations", 0x10}, {"hyperlinks", 0x20},
                                    {"selection", 0x4000}};
// Mask 0x9, for example, stands for ignore-case (0x1) and whole-words (0x8). The bits in a table
// must stay distinct, or setting one name would switch on another when read back.
constexpr BitKey kOptionKeys[] = {{"ignore-case", 0x1}, {"ignore-diacritics", 0x2}, {"literal", 0x4},
                                  {"whole-words", 0x8}, {"from-top", 0x10}};

// N is deduced from the array, so both tables share this code whatever their length.
template <size_t N>
pf::Ref<pf::Dictionary> dictionaryOfBits(const BitKey (&keys)[N], uint16_t bits) {
  auto d = pf::make<pf::MutableDictionary>();
  // Names whose bit is clear are written as false rather than left out: options 0x9 give two true
  // and three false entries. A bit that has no name in the table is dropped here.
  for (const BitKey& k : keys) d->setObject(pf::Number::withBool(bits & k.bit), k.key);
  return d;
}

// The inverse of dictionaryOfBits for the bits named in the table. A null dictionary gives 0.
template <size_t N>
uint16_t bitsOfDictionary(const BitKey (&keys)[N], const pf::Dictionary* d) {
  uint16_t bits = 0;
  if (!d) return 0;
  for (const BitKey& k : keys) {
    pf::Object* o = d->objectForKey(k.key);
    // The cast fails for an absent entry as well as for one that is not a number, and both leave
    // the bit clear. Damaged data therefore switches options off instead of failing the load.
    if (auto n = dynamic_cast<pf::Number*>(o); n && n->boolValue()) bits |= k.bit;
  }
  return bits;
}

// Stands in for an absent dictionary, so that isEqual can call through the pointer.
pf::Ref<pf::Dictionary> orEmpty(pf::Ref<pf::Dictionary> d) { return d ? d : pf::make<pf::MutableDictionary>(); }
// Stands in for an absent expression with a group of no elements. isEqual and hash go straight to
// its elements() without a null check.
pf::Ref<LWRegexGroup> orEmptyGroup(pf::Ref<LWRegexGroup> g) {
  return g ? g : LWRegexGroup::groupWithElements({}, "", false, true, false, 1, 1, true);
}

}  // namespace

// Brings absent input into one form: null expressions and dictionaries become empty ones, and null
// names become the same empty text the decoder gives for a missing name. An action made in memory
// without these parts can therefore equal the one read back from its file.
LWFindAction::LWFindAction(pf::Ref<LWRegexGroup> findExpression, pf::Ref<pf::Dictionary> findCharacterOverrides,
                           pf::String findCharacterStyleName, pf::String findStyleSetName,
                           pf::Ref<LWRegexGroup> replaceExpression, pf::Ref<pf::Dictionary> replaceOverrides,
                           pf::String replaceCharacterStyleName, pf::String replaceStyleSetName,
                           uint16_t matchLocation, uint16_t matchOptions)
    : findExpression_(orEmptyGroup(std::move(findExpression))),
      findCharacterOverrides_(orEmpty(std::move(findCharacterOverrides))),
      findCharacterStyleName_(findCharacterStyleName.isNull() ? pf::String("") : findCharacterStyleName),
      findStyleSetName_(findStyleSetName.isNull() ? pf::String("") : findStyleSetName),
      replaceExpression_(orEmptyGroup(std::move(replaceExpression))),
      replaceOverrides_(orEmpty(std::move(replaceOverrides))),
      replaceCharacterStyleName_(replaceCharacterStyleName.isNull() ? pf::String("") : replaceCharacterStyleName),
      replaceStyleSetName_(replaceStyleSetName.isNull() ? pf::String("") : replaceStyleSetName),
      matchLocation_(matchLocation), matchOptions_(matchOptions) {}

// Null and objects of another class both fail the cast and compare as unequal.
bool LWFindAction::isEqual(const pf::Object* other) const {
  auto o = dynamic_cast<const LWFindAction*>(other);
  if (!o) return false;
  // The roots' own settings are not kept in files, so only their elements count.
  auto sameElements = [](const LWRegexGroup* a, const LWRegexGroup* b) {
    // Must come before the loop, which uses the indexes of the first list on the second. Order
    // counts too: the same elements in another order are not equal.
    if (a->elements().size() != b->elements().size()) return false;
    for (size_t i = 0; i < a->elements().size(); ++i)
      if (!a->elements()[i]->isEqual(b->elements()[i].get())) return false;
    return true;
  };
  // A field added to the class and stored in the file belongs in this chain. It may be left out of
  // hash, but hash must not use anything this chain ignores, or equal actions could hash
  // differently.
  return sameElements(findExpression_.get(), o->findExpression_.get()) &&
         sameElements(replaceExpression_.get(), o->replaceExpression_.get()) &&
         findCharacterOverrides_->isEqual(o->findCharacterOverrides_.get()) &&
         replaceOverrides_->isEqual(o->replaceOverrides_.get()) &&
         findCharacterStyleName_ == o->findCharacterStyleName_ && findStyleSetName_ == o->findStyleSetName_ &&
         replaceCharacterStyleName_ == o->replaceCharacterStyleName_ &&
         replaceStyleSetName_ == o->replaceStyleSetName_ && matchLocation_ == o->matchLocation_ &&
         matchOptions_ == o->matchOptions_;
}

// The location fills the bits above the 16 option bits, so the two do not overlap: location 0x1
// with options 0x9 starts the hash at 0x10009. The overrides are left out, so actions that differ
// only in them share a hash and are told apart by isEqual.
size_t LWFindAction::hash() const {
  // What isEqual compares that hashes cheaply: the elements of both expressions, the style names and the options.
  size_t h = static_cast<size_t>(matchLocation_) << 16 | matchOptions_;
  // Multiplying before mixing in the next element makes the result depend on the order of the
  // elements.
  for (const LWRegexGroup* expression : {findExpression_.get(), replaceExpression_.get()})
    for (const auto& element : expression->elements()) h = h * 1000003u ^ element->hash();
  for (const pf::String* name : {&findCharacterStyleName_, &findStyleSetName_, &replaceCharacterStyleName_,
                                 &replaceStyleSetName_})
    h = h * 31 + name->hash();
  return h;
}

// The key of the find side's style set is "style-set-name", without the "find-" the other find
// keys carry. The override dictionaries have their attribute keys translated by the mapping, and
// xmlBuilder passes the opposite mapping for reading.
void LWFindAction::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeObject(findExpression_.get(), "find-expression");
  coder.encodeDictionary(findCharacterOverrides_.get(), "find-overrides", character_internalToXMLMapping());
  coder.encodeString(findCharacterStyleName_, "find-character-style-name");
  coder.encodeString(findStyleSetName_, "style-set-name");
  coder.encodeObject(replaceExpression_.get(), "replace-expression");
  coder.encodeDictionary(replaceOverrides_.get(), "replace-overrides", character_internalToXMLMapping());
  coder.encodeString(replaceCharacterStyleName_, "replace-character-style-name");
  coder.encodeString(replaceStyleSetName_, "replace-style-set-name");
  // No mapping is needed for the two bit dictionaries, because their keys are already the names
  // used in the file.
  coder.encodeDictionary(dictionaryWithRegexMatchLocation(matchLocation_).get(), "match-location", nullptr);
  coder.encodeDictionary(dictionaryWithRegexMatchOptions(matchOptions_).get(), "match-options", nullptr);
}

// Each key must match one written by encodeWithLWXMLCoder and one asked for in initWithLWXMLCoder.
// The two lambdas make a new builder at each call, so the find and replace entries do not share
// one.
pf::Ref<LWXMLObjectBuilding> LWFindAction::xmlBuilder() {
  auto overrides = [] {
    return LWXMLDictionaryBuilder::builderWithElementBuilders(character_attributeXMLBuilders(),
                                                              character_xmlToInternalMapping());
  };
  // One number builder serves every entry of a bit dictionary, whatever its key, so a new name in
  // a table needs no change here.
  auto bits = [] { return LWXMLDictionaryBuilder::builderWithSingleBuilder(LWXMLNSNumberBuilder::builder()); };
  return LWXMLObjectBuilder::forClass<LWFindAction>({
      {"find-expression", pf::make<LWRegexGroupXMLBuilder>()},
      {"find-overrides", overrides()},
      {"find-character-style-name", LWXMLNSStringBuilder::builder()},
      {"style-set-name", LWXMLNSStringBuilder::builder()},
      {"replace-expression", pf::make<LWRegexGroupXMLBuilder>()},
      {"replace-overrides", overrides()},
      {"replace-character-style-name", LWXMLNSStringBuilder::builder()},
      {"replace-style-set-name", LWXMLNSStringBuilder::builder()},
      {"match-location", bits()},
      {"match-options", bits()},
  });
}

// Each lambda casts what the decoder holds for a key, so a missing value and one of the wrong kind
// end alike: null for groups and dictionaries, empty text for names. The constructor and
// bitsOfDictionary accept these, so an incomplete file still gives an action.
pf::Ref<LWFindAction> LWFindAction::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  auto group = [&](const char* key) { return pf::Ref<LWRegexGroup>(dynamic_cast<LWRegexGroup*>(coder.decodeObjectForKey(key))); };
  auto dictionary = [&](const char* key) {
    return pf::Ref<pf::Dictionary>(dynamic_cast<pf::Dictionary*>(coder.decodeObjectForKey(key)));
  };
  auto string = [&](const char* key) -> pf::String {
    if (auto s = dynamic_cast<pf::StringObject*>(coder.decodeObjectForKey(key))) return s->value();
    return "";
  };
  // The arguments follow the constructor's order, where several neighbours have the same type.
  // Swapping two names would compile and silently exchange their meaning.
  return pf::make<LWFindAction>(group("find-expression"), dictionary("find-overrides"),
                                string("find-character-style-name"), string("style-set-name"),
                                group("replace-expression"), dictionary("replace-overrides"),
                                string("replace-character-style-name"), string("replace-style-set-name"),
                                regexMatchLocation(dictionary("match-location").get()),
                                regexMatchOptions(dictionary("match-options").get()));
}

// Location 0x4001 becomes a dictionary with document-text and selection true and the other five
// false, and regexMatchLocation turns that back into 0x4001.
pf::Ref<pf::Dictionary> LWFindAction::dictionaryWithRegexMatchLocation(uint16_t location) {
  return dictionaryOfBits(kLocationKeys, location);
}
uint16_t LWFindAction::regexMatchLocation(const pf::Dictionary* d) { return bitsOfDictionary(kLocationKeys, d); }
pf::Ref<pf::Dictionary> LWFindAction::dictionaryWithRegexMatchOptions(uint16_t options) {
  return dictionaryOfBits(kOptionKeys, options);
}
uint16_t LWFindAction::regexMatchOptions(const pf::Dictionary* d) { return bitsOfDictionary(kOptionKeys, d); }

// The names are wrapped in string objects because the array holds objects. The element name
// "string" must be the one xmlBuilder expects. Order and repeated names are kept.
void LWFindSet::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  auto names = pf::make<pf::MutableArray>();
  for (const pf::String& n : findActionNames_) names->addObject(pf::make<pf::StringObject>(n));
  coder.encodeArray(names.get(), "find-action-names", "string");
}

pf::Ref<LWXMLObjectBuilding> LWFindSet::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWFindSet>(
      {{"find-action-names", LWXMLNSArrayBuilder::builderWithElementBuilder(LWXMLNSStringBuilder::builder(), "string")}});
}

// A missing array gives a set with no names, and entries that are not strings are skipped while
// the rest keep their order.
pf::Ref<LWFindSet> LWFindSet::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  std::vector<pf::String> names;
  if (auto array = dynamic_cast<pf::Array*>(coder.decodeObjectForKey("find-action-names")))
    for (uint32_t i = 0; i < array->count(); ++i)
      if (auto s = dynamic_cast<pf::StringObject*>(array->objectAtIndex(i))) names.push_back(s->value());
  return pf::make<LWFindSet>(std::move(names));
}

// Builds the result in four steps, each writing over the entries of the one before: open values,
// open fonts, the named style, the overrides. The order of the steps decides which value wins.
pf::Ref<pf::Dictionary> LWFindAction::resolvedAttributesWithUnresolvedAttributes(const pf::Dictionary* overrides,
                                                                                const pf::String& characterStyleName,
                                                                                const LWStyleSet* styleSet) {
  auto resolved = pf::make<pf::MutableDictionary>();
  const std::vector<pf::String> unsupported = allCharacterOverridesUnsupportedByRegex();
  for (const pf::String& key : allCharacterAttributeKeys())
    if (std::find(unsupported.begin(), unsupported.end(), key) == unsupported.end())
      resolved->setObject(pf::Ref<pf::Object>(pf::Null::shared()), key);
  // Has to follow the loop, so that these fonts replace any plain null it put under the two font
  // keys.
  resolved->setObject(LWCharacterFont::characterFontWithFamily(pf::String(), pf::String()), kCharacterMainFontKey);
  resolved->setObject(LWCharacterFont::characterFontWithFamily(pf::String(), pf::String()),
                      kCharacterSecondaryFontKey);
  // Without a style set, without a name, or when the set has no style of that name, the style
  // entry stays as the loop left it, so an unknown name is not an error.
  if (styleSet && !characterStyleName.isEmpty())
    if (LWCharacterStyle* style = styleSet->matchCharacterStyleWithName(characterStyleName))
      resolved->setObject(pf::Ref<pf::Object>(style), kCharacterStyleKey);
  // Comes last so that an explicit override wins, even over the style found by name when the
  // overrides hold a character style themselves.
  if (overrides)
    for (const auto& [key, value] : *overrides) resolved->setObject(value, key);
  return resolved;
}

// Only the character style name is looked up, in the set the caller passes; the stored style set
// name plays no part here.
pf::Ref<pf::Dictionary> LWFindAction::resolvedFindAttributes(const LWStyleSet* styleSet) const {
  return resolvedAttributesWithUnresolvedAttributes(findCharacterOverrides_.get(), findCharacterStyleName_, styleSet);
}

pf::Ref<pf::Dictionary> LWFindAction::resolvedReplaceAttributes(const LWStyleSet* styleSet) const {
  return resolvedAttributesWithUnresolvedAttributes(replaceOverrides_.get(), replaceCharacterStyleName_, styleSet);
}
