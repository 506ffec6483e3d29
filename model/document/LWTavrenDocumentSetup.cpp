/*
 * Keeps a document's layout settings and its descriptive texts in mutable dictionaries, and writes
 * both to XML and reads them back. Neither class relies on stored data being complete. The setup
 * lets a stored dictionary replace its defaults and then calls verifyDictionary, while the info
 * calls fixDictionary in its constructor, so decoding only has to collect entries and pass them
 * on. Later code depends on that order, above all the info's methods that use the variable list
 * without a null check. The template image and description travel as named binaries beside the XML
 * elements.
 */
#include "model/document/LWTavrenDocumentSetup.h"

#include <string>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/values/LWBool.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

const pf::String kVariablesKey = "diDocumentVariables";
const pf::String kTemplateFolder = "Template info";
// The position in this table is the variable index that fixDictionary moves the old text to:
// "diSubject" at 1 ends up in entry 1 of the variable list.
const char* const kOldVariableKeys[3] = {"diTitle", "diSubject", "diAuthor"};

// A value that is not a number reads as 0 just as an absent key does, so a partly filled
// dictionary still gives usable margins.
float numberOrZero(const pf::Dictionary& d, const pf::String& key) {
  auto* n = d.objectForKeyOfClass<pf::Number>(key);
  return n ? n->floatValue() : 0;
}

// A counter start that differs between objects, as the object's identity does.
int32_t counterStartFor(const void* object) {
  // The shift drops the four lowest address bits and the cast keeps the low 32 bits of the rest:
  // an object at 0x7f0012345670 starts at 0x01234567. The start says nothing about how many
  // changes were made; only two readings from the same object can be compared.
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(object) >> 4);
}

}  // namespace

// MARK: - Setup

LWTavrenDocumentSetup::LWTavrenDocumentSetup(LWParagraphDirection* bindingDirection, bool backgroundColorOn,
                                             pf::Ref<LWXMLColor> backgroundColor)
    : dictionary_(pf::make<pf::MutableDictionary>()) {
  // Going through the setters applies their null handling, so a null direction or colour is stored
  // as its default and all three keys exist from the start.
  setBindingDirection(bindingDirection);
  setBackgroundColorOn(backgroundColorOn);
  setBackgroundColor(std::move(backgroundColor));
}

pf::Ref<LWTavrenDocumentSetup> LWTavrenDocumentSetup::defaultDocumentSetup() {
  return pf::make<LWTavrenDocumentSetup>(LWParagraphDirection::leftToRight(), false,
                                         LWXMLColor::colorWithCalibratedWhite(1, 1));
}

// Reading through the getters also settles gaps: a direction absent from the other's dictionary is
// stored explicitly as left-to-right here, and a null colour becomes white.
pf::Ref<LWTavrenDocumentSetup> LWTavrenDocumentSetup::initWithDocumentSetup(const LWTavrenDocumentSetup& other) {
  return pf::make<LWTavrenDocumentSetup>(other.bindingDirection(), other.backgroundColorOn(),
                                         pf::Ref<LWXMLColor>(other.backgroundColor()));
}

// The fallback matters for stored dictionaries without this key, because verifyDictionary does not
// add it.
LWParagraphDirection* LWTavrenDocumentSetup::bindingDirection() const {
  auto* direction = dictionary_->objectForKeyOfClass<LWParagraphDirection>(kDSBindingDirectionKey);
  return direction ? direction : LWParagraphDirection::leftToRight();
}

// An absent or foreign value reads as off.
bool LWTavrenDocumentSetup::backgroundColorOn() const {
  auto* on = dictionary_->objectForKeyOfClass<LWBool>(kDSBackgroundColorOnKey);
  return on && on->boolValue();
}

// Unlike bindingDirection(), this has no fallback and answers null for a missing or foreign value.
// It relies on the setter and verifyDictionary having put a colour in the dictionary.
LWXMLColor* LWTavrenDocumentSetup::backgroundColor() const {
  return dictionary_->objectForKeyOfClass<LWXMLColor>(kDSBackgroundColorKey);
}

void LWTavrenDocumentSetup::setBindingDirection(LWParagraphDirection* direction) {
  dictionary_->setObject(pf::Ref<pf::Object>(direction ? direction : LWParagraphDirection::leftToRight()),
                         kDSBindingDirectionKey);
}

void LWTavrenDocumentSetup::setBackgroundColorOn(bool on) {
  dictionary_->setObject(pf::Ref<pf::Object>(LWBool::boolWithValue(on)), kDSBackgroundColorOnKey);
}

// Null stands for white, so passing nullptr is the way to reset the colour; verifyDictionary uses
// it like that.
void LWTavrenDocumentSetup::setBackgroundColor(pf::Ref<LWXMLColor> color) {
  dictionary_->setObject(color ? pf::Ref<pf::Object>(color) : pf::Ref<pf::Object>(LWXMLColor::colorWithCalibratedWhite(1, 1)),
                         kDSBackgroundColorKey);
}

void LWTavrenDocumentSetup::verifyDictionary() {
  pf::Object* on = dictionary_->objectForKey(kDSBackgroundColorOnKey);
  if (!dynamic_cast<LWBool*>(on)) {
    // A plain number is accepted as the flag and rewritten as an LWBool: a stored 1 becomes yes
    // and a 0 no. The cast also copes with a null value, which ends up as no.
    auto* number = dynamic_cast<pf::Number*>(on);
    setBackgroundColorOn(number ? number->boolValue() : false);
  }
  if (!dictionary_->objectForKeyOfClass<LWXMLColor>(kDSBackgroundColorKey)) setBackgroundColor(nullptr);
  // Only a foreign value is replaced. An absent key stays absent, so reading an old document does
  // not add an entry to its dictionary.
  if (dictionary_->objectForKey(kDSBindingDirectionKey) &&
      !dictionary_->objectForKeyOfClass<LWParagraphDirection>(kDSBindingDirectionKey))
    setBindingDirection(nullptr);
}

pf::Ref<LWPageMarginsAndOrientation> LWTavrenDocumentSetup::producePost29MarginsAndOrientation() const {
  // The facing-pages value may still be an LWBool or a plain number, since verifyDictionary
  // converts only the background flag. Anything else counts as single pages.
  pf::Object* facing = dictionary_->objectForKey(kDSFacingPagesKey);
  bool facingPages = false;
  if (auto* b = dynamic_cast<LWBool*>(facing)) facingPages = b->boolValue();
  else if (auto* n = dynamic_cast<pf::Number*>(facing)) facingPages = n->boolValue();
  // The right margin goes before the left one, and swapping them would exchange the outer and
  // inner margins. A dictionary that holds only a left margin of 72 gives 0, 0, 0 and 72.
  return pf::make<LWPageMarginsAndOrientation>(facingPages, false, numberOrZero(*dictionary_, kDSTopMarginKey),
                                               numberOrZero(*dictionary_, kDSBottomMarginKey),
                                               numberOrZero(*dictionary_, kDSRightMarginKey),
                                               numberOrZero(*dictionary_, kDSLeftMarginKey));
}

// The whole dictionaries are compared, not the three getters, so old margin keys left in one of
// them count as well.
bool LWTavrenDocumentSetup::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  auto* setup = dynamic_cast<const LWTavrenDocumentSetup*>(other);
  return setup && LWIsDeeplyEqual(dictionary_.get(), setup->dictionary_.get(), ignoreStyleIDs);
}

pf::String LWTavrenDocumentSetup::description() const {
  return pf::String::format("<LWTavrenDocumentSetup %@>", dictionary_->description());
}

void LWTavrenDocumentSetup::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  // The whole dictionary is handed over, including keys that have no getter here. The child's name
  // has to stay the same in xmlBuilder and initWithLWXMLCoder.
  coder.encodeDictionary(dictionary_.get(), "dictionary", document_setup_internalToXMLMaping());
}

pf::Ref<LWXMLObjectBuilding> LWTavrenDocumentSetup::xmlBuilder() {
  LWXMLBuilderTable builders;
  builders.emplace("dictionary", LWXMLDictionaryBuilder::builderWithElementBuilders(
                                     document_setup_attributeXMLBuilders(), document_setup_xmlToInternalMapping()));
  return LWXMLObjectBuilder::forClass<LWTavrenDocumentSetup>(std::move(builders));
}

pf::Ref<LWTavrenDocumentSetup> LWTavrenDocumentSetup::setupWithStoredDictionary(const pf::Dictionary* stored) {
  auto setup = defaultDocumentSetup();
  // The copy takes the place of the default dictionary and is not merged into it, so the defaults
  // are gone at this point. Without the verification that follows, a stored dictionary lacking a
  // colour would make backgroundColor() answer null.
  if (stored) setup->dictionary_ = stored->mutableCopy();
  setup->verifyDictionary();
  return setup;
}

pf::Ref<pf::Object> LWTavrenDocumentSetup::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  // A missing child, or one that is not a dictionary, arrives as null and gives the plain
  // defaults.
  return setupWithStoredDictionary(dynamic_cast<pf::Dictionary*>(coder.decodeObjectForKey("dictionary")));
}

// MARK: - Info

LWTavrenDocumentInfo::LWTavrenDocumentInfo(const pf::Dictionary* dictionary)
    : dictionary_(dictionary ? dictionary->mutableCopy() : pf::make<pf::MutableDictionary>()),
      changeCount_(counterStartFor(this)) {
  // Has to run before any other method: it stores the pf::MutableArray that variables() looks up
  // and that its callers dereference unchecked.
  fixDictionary();
}

pf::Ref<pf::Array> LWTavrenDocumentInfo::defaultDocumentVariableValues() {
  auto values = pf::make<pf::MutableArray>();
  for (const char* key : {"<title>", "<subject>", "<author>"}) values->addObject(pf::box(pf::localizedString(key)));
  // Counting starts at 4 because the first three variables have names of their own; 3 named and 17
  // numbered entries make the 20 of kVariableCount.
  for (uint32_t i = 4; i <= kVariableCount; ++i)
    values->addObject(pf::box(pf::localizedString(pf::String::fromUTF8("<variable#" + std::to_string(i) + ">"))));
  return values;
}

// Can run again on a repaired dictionary without changing it: strings already in place are kept,
// empty ones included, and the old keys are gone after the first run.
void LWTavrenDocumentInfo::fixDictionary() {
  const struct {
    const char* key;
    const char* defaultKey;
  } properties[] = {{"diKeywords", "<keywords>"}, {"diCategory", "<category>"}, {"diComments", "<comments>"}};
  // A value of another class counts as missing and is overwritten by the localized placeholder.
  for (const auto& p : properties)
    if (!dictionary_->objectForKeyOfClass<pf::StringObject>(p.key))
      dictionary_->setObject(pf::box(pf::localizedString(p.defaultKey)), p.key);
  if (!dictionary_->objectForKeyOfClass<pf::StringObject>("templateDescription"))
    dictionary_->setObject(pf::box(""), "templateDescription");

  // Exactly twenty strings: a shorter list is completed with the defaults, foreign entries take their default
  // and a longer list is cut, so that every variable index reads a string.
  auto defaults = defaultDocumentVariableValues();
  // The result is a new mutable array whatever class the stored list has, because variables() asks
  // for a pf::MutableArray.
  auto fixed = pf::make<pf::MutableArray>();
  auto* stored = dictionary_->objectForKeyOfClass<pf::Array>(kVariablesKey);
  // With five stored entries of which the third is a number, indexes 0, 1, 3 and 4 keep their
  // text, while 2 and 5 to 19 take their defaults.
  for (uint32_t i = 0; i < kVariableCount; ++i) {
    pf::Object* entry = stored && i < stored->count() ? stored->objectAtIndex(i) : nullptr;
    fixed->addObject(dynamic_cast<pf::StringObject*>(entry) ? pf::Ref<pf::Object>(entry)
                                                            : pf::Ref<pf::Object>(defaults->objectAtIndex(i)));
  }
  // Comes after the list is filled, so an old title wins over entry 0. The old key is removed even
  // when its value was no string; if it stayed, a later run would put the old title back over a
  // newer one.
  for (uint32_t i = 0; i < 3; ++i) {
    if (auto* old = dictionary_->objectForKeyOfClass<pf::StringObject>(kOldVariableKeys[i]))
      fixed->replaceObjectAtIndex(i, pf::Ref<pf::Object>(old));
    dictionary_->removeObjectForKey(kOldVariableKeys[i]);
  }
  dictionary_->setObject(fixed, kVariablesKey);
}

// Hands out the stored list itself, so replacing an entry in it changes the info.
pf::MutableArray* LWTavrenDocumentInfo::variables() const {
  return dictionary_->objectForKeyOfClass<pf::MutableArray>(kVariablesKey);
}

pf::Ref<LWTavrenDocumentInfo> LWTavrenDocumentInfo::infoCopy() const {
  // The copy's change counter starts from its own address and not from the receiver's count, so
  // the counters of the two must not be compared.
  auto copy = pf::make<LWTavrenDocumentInfo>(dictionary_.get());
  // The copy's variables are a list of its own, so that changing them leaves the receiver's alone.
  copy->dictionary_->setObject(variables()->mutableCopy(), kVariablesKey);
  return copy;
}

pf::String LWTavrenDocumentInfo::variableWithIndex(uint32_t index) const {
  // The index is unsigned, so a caller's -1 arrives as 4294967295 and is caught by the same test.
  if (index >= kVariableCount) {
    pf::log("LWTavrenDocumentInfo:variableWithIndex:ilegal variable index");
    return "";
  }
  return pf::stringValue(variables()->objectAtIndex(index));
}

void LWTavrenDocumentInfo::setVariable(const pf::String& value, uint32_t index) {
  if (index >= kVariableCount) {
    pf::log("LWTavrenDocumentInfo:setVariable:withIndex:ilegal variable index");
    return;
  }
  // A null text is stored as an empty one, which keeps each entry a string. Setting the text a
  // variable already has still counts as a change.
  variables()->replaceObjectAtIndex(index, pf::box(value.isNull() ? pf::String("") : value));
  ++changeCount_;
}

// The array is the live list and not a snapshot: a later setVariable shows up in it.
pf::Ref<pf::Array> LWTavrenDocumentInfo::variablesArray() const { return pf::Ref<pf::Array>(variables()); }

void LWTavrenDocumentInfo::setVariablesArray(const pf::Array& values) {
  auto* stored = variables();
  // A short array changes only the leading entries, and values that are not strings are passed
  // over: "A", a number and "C" set entries 0 and 2 and leave 1 as it was. The counter goes up by
  // one for the whole call.
  for (uint32_t i = 0; i < kVariableCount && i < values.count(); ++i)
    if (dynamic_cast<pf::StringObject*>(values.objectAtIndex(i)))
      stored->replaceObjectAtIndex(i, pf::Ref<pf::Object>(values.objectAtIndex(i)));
  ++changeCount_;
}

// Keywords, category and comments pass true for counts. The template description passes false, so
// changing it does not make anyone show the variables again.
void LWTavrenDocumentInfo::setProperty(const pf::String& value, const pf::String& key, bool counts) {
  dictionary_->setObject(pf::box(value.isNull() ? pf::String("") : value), key);
  if (counts) ++changeCount_;
}

void LWTavrenDocumentInfo::clearTemplateInfo() {
  templateImage_ = nullptr;
  // The description becomes an empty string instead of being removed, and encodeWithLWXMLCoder
  // then writes no file for it.
  setTemplateDescription("");
}

pf::Ref<pf::Data> LWTavrenDocumentInfo::getBestImageData(pf::String* type) const {
  // The caller's type is reset before the early return, so it never keeps a value from an earlier
  // call when there is no image.
  if (type) *type = pf::String();
  if (!templateImage_ || !templateImage_->data()) return nullptr;
  pf::String chosen;
  pf::Ref<pf::Data> bytes;
  switch (templateImage_->kind()) {
    case pf::ImageKind::PDF: chosen = "pdf"; break;
    case pf::ImageKind::EPS: chosen = "eps"; break;
    case pf::ImageKind::PNG: chosen = "png"; break;
    case pf::ImageKind::JPEG:
    case pf::ImageKind::GIF:
    case pf::ImageKind::TIFF:
      // These three kinds are converted. The other cases leave bytes null, which makes the code
      // after the switch take the image's own data.
      bytes = templateImage_->TIFFRepresentation();
      chosen = "tiff";
      break;
    default: chosen = pf::imageKindExtension(templateImage_->kind()); break;
  }
  if (!bytes) bytes = pf::Ref<pf::Data>(templateImage_->data());
  if (chosen.isNull()) chosen = "tiff";
  if (type) *type = chosen;
  return bytes;
}

bool LWTavrenDocumentInfo::isDeeplyEqual(const pf::Object* other, bool) const {
  auto* info = dynamic_cast<const LWTavrenDocumentInfo*>(other);
  if (!info) return false;
  // Two infos without an image pass the pointer comparison, as null equals null; an image on one
  // side only fails both tests.
  const bool sameImage = templateImage_.get() == info->templateImage_.get() ||
                         (templateImage_ && info->templateImage_ && templateImage_->size() == info->templateImage_->size());
  return sameImage && dictionary_->isEqual(info->dictionary_.get());
}

pf::String LWTavrenDocumentInfo::description() const {
  return pf::String::format("<LWTavrenDocumentInfo %@>", dictionary_->description());
}

void LWTavrenDocumentInfo::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  pf::String type;
  // Gives a name such as "template-image.png". The reader asks for "template-image" without the
  // extension, so the type can vary.
  if (auto bytes = getBestImageData(&type))
    coder.encodeNamedBinary(bytes.get(), pf::String::format("%@.%@", pf::String("template-image"), type), kTemplateFolder);
  // An empty description is not written. On reading, the key is then absent and fixDictionary puts
  // the empty string back.
  if (!templateDescription().isEmpty()) {
    std::string utf8 = templateDescription().utf8();
    coder.encodeNamedBinary(pf::Data::withBytes(utf8.data(), utf8.size()).get(), "template-description.txt",
                            kTemplateFolder);
  }
  coder.startChild("variables");
  // The position is all that identifies a variable in the XML, so the list has to be written in
  // full and in index order.
  for (const auto& variable : *variables()) coder.encodeString(pf::stringValue(variable.get()), "variable");
  coder.endChild();
  coder.encodeString(keywords(), "keywords");
  coder.encodeString(category(), "category");
  coder.encodeString(comments(), "comments");
}

pf::Ref<LWXMLObjectBuilding> LWTavrenDocumentInfo::xmlBuilder() {
  LWXMLBuilderTable builders;
  // The template image and description have no builder here, because initWithLWXMLCoder fetches
  // them as binaries by reference.
  builders.emplace("variables", LWXMLNSArrayBuilder::builderWithElementBuilder(LWXMLNSStringBuilder::builder(), "variable"));
  for (const char* tag : {"keywords", "category", "comments"}) builders.emplace(tag, LWXMLNSStringBuilder::builder());
  return LWXMLObjectBuilder::forClass<LWTavrenDocumentInfo>(std::move(builders));
}

pf::Ref<pf::Object> LWTavrenDocumentInfo::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  auto read = pf::make<pf::MutableDictionary>();
  // The list is taken as it comes, with any length and any kind of entry, since the constructor
  // called below repairs it.
  if (auto* variables = dynamic_cast<pf::Array*>(coder.decodeObjectForKey("variables")))
    read->setObject(pf::Ref<pf::Object>(variables), kVariablesKey);
  const struct {
    const char* tag;
    const char* key;
  } properties[] = {{"keywords", "diKeywords"}, {"category", "diCategory"}, {"comments", "diComments"}};
  for (const auto& p : properties)
    if (auto* value = dynamic_cast<pf::StringObject*>(coder.decodeObjectForKey(p.tag)))
      read->setObject(pf::Ref<pf::Object>(value), p.key);

  if (auto record = pf::cast<pf::Dictionary>(coder.decodeBinaryObjectForReference("template-description"))) {
    if (auto* bytes = record->objectForKeyOfClass<pf::Data>("object")) {
      // The length bounds the text, so the file needs no terminating zero.
      pf::String text = pf::String::fromUTF8(std::string_view(reinterpret_cast<const char*>(bytes->bytes()), bytes->length()));
      if (!text.isNull()) read->setObject(pf::box(text), "templateDescription");
    }
  }
  // The image is set after construction because it lives in a member of its own and not in the
  // dictionary that the constructor takes.
  auto info = pf::make<LWTavrenDocumentInfo>(read.get());
  if (auto record = pf::cast<pf::Dictionary>(coder.decodeBinaryObjectForReference("template-image"))) {
    if (auto* bytes = record->objectForKeyOfClass<pf::Data>("object"))
      info->setTemplateImage(pf::Image::withData(pf::Ref<pf::Data>(bytes), record->stringForKey("extension")));
  }
  return info;
}
