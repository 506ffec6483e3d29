/*
 * Models cross references in text and moves them to and from XML. A reference holds a target ID, a
 * unique ID, a run length and a format; the format is a named, ordered list of elements such as
 * free text or a page number, each with contents and character attributes. In the text,
 * modelString stands for the reference as a run of placeholder characters carrying the reference
 * object. In XML, a reference stores only a pool reference to its format, whose elements are
 * written separately as a pooled object. The methods that change something return new objects,
 * because formats and elements are shared.
 */
#include "model/references/LWReference.h"

#include <algorithm>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/text/LWAttributesAdditions.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/Values.h"

namespace {

// The longest run a reference read from a document may ask for.
constexpr uint32_t kMaximumModelStringLength = 1u << 16;

// One element type: its name in XML and its title in menus.
struct TypeRow {
  const char* xmlName;
  const char* menuTitle;
};
// Indexed by the type number, and stringToReferenceFormatElementType returns the row index as the
// type, so the rows must keep the order of the enum. The XML names are stored in documents: a
// renamed row would make existing ones read as free text. Free text has no title because menuTitle
// answers with the element's own text.
const TypeRow kTypeRows[LWReferenceFormatElement::kTypeCount] = {
    {"free-text", nullptr},
    {"page-number", "Page number"},
    {"note-symbol", "Note symbol"},
    {"autotitle-format", "Auto-title format"},
    {"autotitle-title", "Auto-title title"},
    {"autotitle-current-number", "Auto-title current level number"},
    {"autotitle-previous-number", "Auto-title previous level number"},
    {"autotitle-range-start", "Auto-title range start"},
    {"autotitle-range-end", "Auto-title range end"},
    {"image-title", "Image title"},
};

// Content keys read back as strings. The one numeric key, "previous-level-index", gets its own
// builder in xmlBuilder.
const char* const kContentStringKeys[] = {"default",         "above",         "below",     "above-same-page",
                                           "below-same-page", "previous-page", "next-page", "opposite-page"};

// Lets callers pass the full attributes of a text run: just the character attributes are kept.
// Null stays null, meaning no style.
pf::Ref<pf::Dictionary> characterAttributesOf(const pf::Dictionary* attributes) {
  return attributes ? dictionaryByExtractingCharacterAttributes(*attributes) : nullptr;
}

}  // namespace

// Fallback for element classes that don't supply a title of their own; reaching it is logged.
pf::String LWFormatElement::menuTitle() const {
  pf::log("LWFormatElement:menuTitle not implemented");
  return "???";
}

// ---------------------------------------------------------------------------------------------------------------
// LWReferenceFormatElement

LWReferenceFormatElement::LWReferenceFormatElement(int32_t type, const pf::Dictionary* contents,
                                                   const pf::Dictionary* characterAttributes)
    : type_(type),
      contents_(contents ? pf::Ref<pf::Dictionary>(contents->mutableCopy()) : nullptr),
      characterAttributes_(characterAttributesOf(characterAttributes)) {}

// The dictionary is a local, which works because the constructor takes its own mutable copy of the
// contents.
pf::Ref<LWReferenceFormatElement> LWReferenceFormatElement::freeTextElementWithText(const pf::String& text) {
  pf::Dictionary contents{{"default", pf::make<pf::StringObject>(text)}};
  return pf::make<LWReferenceFormatElement>(kFreeText, &contents, nullptr);
}

// Starts with the "default" entry alone, so the new element is not relative.
pf::Ref<LWReferenceFormatElement> LWReferenceFormatElement::pageNumberElement() {
  pf::Dictionary contents{{"default", pf::make<pf::StringObject>(pf::String("#"))}};
  return pf::make<LWReferenceFormatElement>(kPageNumber, &contents, nullptr);
}

// Makes the element without contents or style; both can be added through the elementByChanging
// methods.
pf::Ref<LWReferenceFormatElement> LWReferenceFormatElement::elementOfType(Type type) {
  return pf::make<LWReferenceFormatElement>(type, nullptr, nullptr);
}

// Judged by the number of entries, not by their keys: "default" alone counts 1 and is not
// relative, while "default" plus "above" counts 2 and is.
bool LWReferenceFormatElement::isRelaive() const { return type_ == kPageNumber && contents_ && contents_->count() > 1; }

// The attributes pass through the constructor's filter again, and null removes the style. The
// contents are kept.
pf::Ref<LWReferenceFormatElement> LWReferenceFormatElement::elementByChangingCharacterAttributes(
    const pf::Dictionary* attributes) const {
  return pf::make<LWReferenceFormatElement>(type_, contents_.get(), attributes);
}

pf::Ref<LWReferenceFormatElement> LWReferenceFormatElement::elementByChangingContents(
    const pf::Dictionary* contents) const {
  return pf::make<LWReferenceFormatElement>(type_, contents, characterAttributes_.get());
}

// Attributes need at least one character to sit on, so a single space carries them. The space is
// no part of the element's text, and elementWithStyledComponant ignores it on the way back.
pf::Ref<pf::AttributedString> LWReferenceFormatElement::styledComponant() const {
  if (!isStyled()) return nullptr;
  return pf::make<pf::AttributedString>(pf::String(" "), characterAttributes_);
}

pf::Ref<LWReferenceFormatElement> LWReferenceFormatElement::elementWithStyledComponant(
    const pf::AttributedString& component) const {
  // An empty string has no index 0 to take attributes from, so it is handled first and clears the
  // style.
  if (component.length() == 0) return pf::make<LWReferenceFormatElement>(type_, contents_.get(), nullptr);
  return elementByChangingCharacterAttributes(component.attributesAtIndex(0).get());
}

pf::String LWReferenceFormatElement::menuTitle() const {
  if (type_ == kFreeText) return contents_ ? contents_->stringForKey("default") : pf::String();
  // Free text is dealt with above, so the null title in its row never reaches localizedString.
  if (type_ > kFreeText && type_ < kTypeCount) return pf::localizedString(kTypeRows[type_].menuTitle);
  return pf::String("");
}

// ignoreStyleIDs affects the character attributes alone; type and contents must match in any case.
bool LWReferenceFormatElement::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* element = dynamic_cast<const LWReferenceFormatElement*>(other);
  if (!element || type_ != element->type_) return false;
  // No contents and an empty dictionary count as different here, which is why initWithLWXMLCoder
  // turns empty dictionaries into null.
  const bool contentsEqual = (!contents_ && !element->contents_) ||
                             (contents_ && element->contents_ && contents_->isEqual(element->contents_.get()));
  return contentsEqual &&
         LWObjectsOrNilsDeeplyEqual(characterAttributes_.get(), element->characterAttributes_.get(), ignoreStyleIDs);
}

pf::String LWReferenceFormatElement::description() const {
  return pf::String::format("%@, type: %@, attributes: %@", pf::Object::description(), menuTitle(),
                            characterAttributes_ ? characterAttributes_->description() : pf::String("(null)"));
}

pf::String LWReferenceFormatElement::referenceFormatElementTypeToString(int32_t type) {
  if (type >= 0 && type < kTypeCount) return kTypeRows[type].xmlName;
  pf::log(pf::String::format("referenceFormatElementTypeToString: unknown type: %d", type));
  return pf::String("");
}

// An unknown name is logged and read as free text, so the element still loads and keeps its
// contents.
int32_t LWReferenceFormatElement::stringToReferenceFormatElementType(const pf::String& name) {
  for (int32_t t = 0; t < kTypeCount; ++t)
    if (name == kTypeRows[t].xmlName) return t;
  pf::log(pf::String::format("stringToReferenceFormatElementType: unknown string: %@", name));
  return kFreeText;
}

// Empty contents and attributes are left out and come back as null.
void LWReferenceFormatElement::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeString(referenceFormatElementTypeToString(type_), "type");
  if (contents_ && contents_->count() > 0) {
    coder.startChild("contents");
    // Each key becomes a tag name, so content keys must be valid XML names.
    for (const auto& [key, value] : contents_->entries()) {
      const std::string tag = key.utf8();
      // Numbers are tested first so that they are written as integers, the form the number builder
      // for "previous-level-index" expects. Any other value goes out as a string.
      if (const auto* number = dynamic_cast<const pf::Number*>(value.get()))
        coder.encodeInteger(number->intValue(), tag);
      else
        coder.encodeString(pf::stringValue(value.get()), tag);
    }
    coder.endChild();
  }
  if (characterAttributes_ && characterAttributes_->count() > 0)
    coder.encodeDictionary(characterAttributes_.get(), "character-attributes", character_internalToXMLMapping());
}

// Reads what encodeWithLWXMLCoder writes. The attribute mapping is the reverse of the one used for
// writing, so the two must be changed together.
pf::Ref<LWXMLObjectBuilding> LWReferenceFormatElement::xmlBuilder() {
  LWXMLBuilderTable contents;
  for (const char* key : kContentStringKeys) contents.emplace(key, LWXMLNSStringBuilder::builder());
  contents.emplace("previous-level-index", LWXMLNSNumberBuilder::builder());
  return LWXMLObjectBuilder::forClass<LWReferenceFormatElement>({
      {"type", LWXMLNSStringBuilder::builder()},
      {"contents", LWXMLDictionaryBuilder::builderWithElementBuilders(std::move(contents))},
      {"character-attributes", LWXMLDictionaryBuilder::builderWithElementBuilders(character_attributeXMLBuilders(),
                                                                                  character_xmlToInternalMapping())},
  });
}

// The decoder's results may be absent or of another class; the casts turn both cases into null,
// and the element is made without that part.
pf::Ref<pf::Object> LWReferenceFormatElement::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  const int32_t type = stringToReferenceFormatElementType(pf::stringValue(coder.decodeObjectForKey("type")));
  const auto* contents = dynamic_cast<const pf::Dictionary*>(coder.decodeObjectForKey("contents"));
  const auto* attributes = dynamic_cast<const pf::Dictionary*>(coder.decodeObjectForKey("character-attributes"));
  return pf::make<LWReferenceFormatElement>(type, contents && contents->count() ? contents : nullptr,
                                            attributes && attributes->count() ? attributes : nullptr);
}

// ---------------------------------------------------------------------------------------------------------------
// LWReferenceFormat

LWReferenceFormat::LWReferenceFormat(std::vector<pf::Ref<LWReferenceFormatElement>> elements,
                                     const pf::String& formatName)
    : elements_(std::move(elements)), formatName_(formatName) {}

// The answer is computed once and cached. This holds only as long as elements_ stays as
// constructed, so a changed list needs a new format, as in formatWithNewStyledComponants.
bool LWReferenceFormat::hasRelativeElements() const {
  if (!didCheckRelative_) {
    isRelative_ = std::any_of(elements_.begin(), elements_.end(), [](const auto& e) { return e->isRelaive(); });
    didCheckRelative_ = true;
  }
  return isRelative_;
}

// A null name and an empty one are distinct, hence the separate isNull comparison. For an
// unchanged name the same object is returned; otherwise the new format shares the element objects
// with this one.
pf::Ref<LWReferenceFormat> LWReferenceFormat::referenceFormatBySettingName(const pf::String& name) const {
  if (name.isNull() == formatName_.isNull() && name == formatName_)
    return pf::Ref<LWReferenceFormat>(const_cast<LWReferenceFormat*>(this));
  return pf::make<LWReferenceFormat>(elements_, name);
}

// Unstyled elements are skipped, so an index in the result counts styled elements only. For
// styled, plain, styled the result has two entries, and entry 1 belongs to the third element.
std::vector<pf::Ref<pf::AttributedString>> LWReferenceFormat::styledComponants() const {
  std::vector<pf::Ref<pf::AttributedString>> components;
  for (const auto& element : elements_)
    if (element->isStyled()) components.push_back(element->styledComponant());
  return components;
}

// Counterpart of styledComponants: next advances only on styled elements, so entry 1 lands on the
// third element of styled, plain, styled. With too few components the remaining elements stay as
// they are, and surplus ones are ignored.
pf::Ref<LWReferenceFormat> LWReferenceFormat::formatWithNewStyledComponants(
    const std::vector<pf::Ref<pf::AttributedString>>& components) const {
  std::vector<pf::Ref<LWReferenceFormatElement>> elements;
  size_t next = 0;
  for (const auto& element : elements_) {
    if (element->isStyled() && next < components.size() && components[next])
      elements.push_back(element->elementWithStyledComponant(*components[next++]));
    else
      elements.push_back(element);
  }
  return pf::make<LWReferenceFormat>(std::move(elements), formatName_);
}

bool LWReferenceFormat::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* format = dynamic_cast<const LWReferenceFormat*>(other);
  // The sizes must be compared before the loop, which indexes both lists with the same i.
  if (!format || format->formatName_.isNull() != formatName_.isNull() || format->formatName_ != formatName_ ||
      format->elements_.size() != elements_.size())
    return false;
  for (size_t i = 0; i < elements_.size(); ++i)
    if (!elements_[i]->isDeeplyEqual(format->elements_[i].get(), ignoreStyleIDs)) return false;
  return true;
}

// Uses the name, the element count and the types in order, all of which isDeeplyEqual requires to
// match, so equal formats hash alike. Formats that differ only in contents or attributes share a
// hash and are told apart by comparison.
size_t LWReferenceFormat::hash() const {
  size_t h = formatName_.hash() ^ (elements_.size() * 0x9E3779B97F4A7C15ull);
  // Adding 1 lets type 0 change the hash too, and multiplying after each step makes the order of
  // the elements count.
  for (const auto& e : elements_) h = (h ^ static_cast<size_t>(e->type() + 1)) * 0x100000001B3ull;
  return h;
}

// Writes just the reference; the name and elements go out through
// encodeAsPooledObjectWithLWXMLCoder.
void LWReferenceFormat::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodePooledObjectReference(this, pooledObjectTag());
}

void LWReferenceFormat::encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const {
  // Attributes belong to the start tag, so the name comes before the first child. A null name is
  // omitted and read back as null, which keeps the null and empty cases apart.
  if (!formatName_.isNull()) coder.addAttributeStringValue("name", formatName_);
  coder.startChild("elements");
  for (const auto& element : elements_) coder.encodeObject(element.get(), "element");
  coder.endChild();
}

pf::Ref<LWXMLObjectBuilding> LWReferenceFormat::xmlBuilder() { return LWXMLPooledObjectReferenceBuilder::builder(); }

pf::Ref<LWXMLObjectBuilding> LWReferenceFormat::pooledObjectXMLBuilder() {
  // Built on the first call and shared afterwards, so the nested element builders are made once.
  static const pf::Ref<LWXMLObjectBuilding> builder = LWXMLObjectBuilder::forClass<LWReferenceFormat>({
      {"elements", LWXMLNSArrayBuilder::builderWithElementBuilder(LWReferenceFormatElement::xmlBuilder(), "element")},
  });
  return builder;
}

pf::Ref<pf::Object> LWReferenceFormat::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  std::vector<pf::Ref<LWReferenceFormatElement>> elements;
  if (const auto* array = dynamic_cast<const pf::Array*>(coder.decodeObjectForKey("elements")))
    for (const auto& item : array->items())
      if (auto* element = dynamic_cast<LWReferenceFormatElement*>(item.get())) elements.emplace_back(element);
  const pf::String name =
      attributes && attributes->containsKey("name") ? attributes->stringForKey("name") : pf::String();
  return pf::make<LWReferenceFormat>(std::move(elements), name);
}

// ---------------------------------------------------------------------------------------------------------------
// LWReference

pf::String LWReference::generateReferenceUniqueID() { return pf::String("xr-") + pf::makeUUIDString(); }

LWReference::LWReference(const pf::String& targetID, pf::Ref<LWReferenceFormat> format, const pf::String& uniqueID,
                         uint32_t modelStringLength)
    : targetID_(targetID), format_(std::move(format)), uniqueID_(uniqueID), modelStringLength_(modelStringLength) {}

// The length is taken as given, without the limits applied on reading. Since isDeeplyEqual leaves
// the length out, the result still counts as equal to this reference when both IDs are set.
pf::Ref<LWReference> LWReference::referenceWithNewModelLength(uint32_t length) const {
  return pf::make<LWReference>(targetID_, format_, uniqueID_, length);
}
pf::Ref<LWReference> LWReference::referenceWithNewTargetID(const pf::String& targetID) const {
  return pf::make<LWReference>(targetID, format_, uniqueID_, modelStringLength_);
}
// Passing a fresh ID from generateReferenceUniqueID gives a distinct reference with the same
// target, format and length.
pf::Ref<LWReference> LWReference::referenceWithNewUniqueID(const pf::String& uniqueID) const {
  return pf::make<LWReference>(targetID_, format_, uniqueID, modelStringLength_);
}
// A null format is accepted; encoding then omits the "format" attribute.
pf::Ref<LWReference> LWReference::referenceWithNewFormat(pf::Ref<LWReferenceFormat> format) const {
  return pf::make<LWReference>(targetID_, std::move(format), uniqueID_, modelStringLength_);
}

// A length of 3 gives three placeholder characters that all carry this same reference object. A
// length of 0 gives null rather than an empty string, so callers must check.
pf::Ref<pf::AttributedString> LWReference::modelString(const pf::Dictionary* surroundingAttributes) const {
  if (modelStringLength_ == 0) return nullptr;
  // Works on a mutable copy, so the caller's dictionary is untouched. Inline attributes of the
  // surroundings are stripped before this reference is set; in the reverse order its own key could
  // be stripped as well.
  pf::Ref<pf::MutableDictionary> attributes =
      surroundingAttributes ? dictionaryByRemovingInlineAttributes(*surroundingAttributes, false)->mutableCopy()
                            : pf::make<pf::MutableDictionary>();
  // The run must not inherit an insertion or deletion mark from the text around it.
  attributes->removeObjectForKey(kCharacterInsertionKey);
  attributes->removeObjectForKey(kCharacterDeletionKey);
  attributes->setObject(pf::Ref<pf::Object>(const_cast<LWReference*>(this)), kInlineReferenceKey);
  const std::u16string run(modelStringLength_, kLWReferenceCharacter);
  return pf::make<pf::AttributedString>(pf::String::fromUTF16(run.data(), run.size()),
                                        pf::Ref<pf::Dictionary>(attributes));
}

// A reference with a null target or unique ID equals only itself. The run length doesn't count, so
// references that differ just in their placeholder length are equal.
bool LWReference::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* reference = dynamic_cast<const LWReference*>(other);
  if (!reference || targetID_.isNull() || uniqueID_.isNull()) return false;
  return targetID_ == reference->targetID_ && uniqueID_ == reference->uniqueID_ &&
         LWObjectsOrNilsDeeplyEqual(format_.get(), reference->format_.get(), ignoreStyleIDs);
}

pf::String LWReference::description() const {
  return pf::String::format("%@ target: %@, unique id: %@, length: %u", pf::Object::description(), targetID_,
                            uniqueID_, modelStringLength_);
}

// The format, unique ID and length are attributes and must be written before the "target-id"
// child, which ends the start tag.
void LWReference::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  if (format_)
    coder.addAttributeStringValue("format", coder.getPooledObjectReference(format_.get(), LWReferenceFormat::pooledObjectTag()));
  coder.addAttributeStringValue("unique-id", uniqueID_);
  coder.addAttributeIntValue("model-string-length", static_cast<int32_t>(modelStringLength_));
  coder.encodeString(targetID_, "target-id");
}

// Only the target is a child element; the other values reach initWithLWXMLCoder through its
// attributes dictionary.
pf::Ref<LWXMLObjectBuilding> LWReference::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWReference>({{"target-id", LWXMLNSStringBuilder::builder()}});
}

pf::Ref<pf::Object> LWReference::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  pf::Ref<LWReferenceFormat> format;
  if (attributes && attributes->containsKey("format"))
    format = pf::cast<LWReferenceFormat>(coder.decodePooledObjectForReference(attributes->stringForKey("format")));
  // Applies when the attribute is absent; a stored value replaces it.
  uint32_t length = kDefaultModelStringLength;
  if (attributes && attributes->containsKey("model-string-length")) {
    // Read as 64 bits and limited before narrowing, so a huge value can't wrap round: 0 and -5
    // become 1, 70000 becomes 65536. The limit matters because modelString allocates a run of this
    // length.
    const int64_t stored = attributes->stringForKey("model-string-length").longLongValue();
    length = stored < 1 ? 1 : static_cast<uint32_t>(std::min<int64_t>(stored, kMaximumModelStringLength));
  }
  const pf::String uniqueID = attributes ? attributes->stringForKey("unique-id") : pf::String();
  pf::String targetID = pf::stringValue(coder.decodeObjectForKey("target-id"));
  // isDeeplyEqual rejects null targets, so a missing one is replaced by a non-null string.
  if (targetID.isNull()) targetID = pf::String("");
  return pf::make<LWReference>(targetID, format, uniqueID, length);
}
