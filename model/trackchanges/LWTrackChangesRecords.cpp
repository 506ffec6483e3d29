/*
 * Holds the author colour table and implements the comparison, copying and archiving of authors
 * and of insertion or deletion records. Where one of these objects is used, just a pooled
 * reference is written; its own attributes go into the pooled element. Reading a record resolves
 * its author reference through the decoder first, because a record is not made without one. Text
 * values that aren't recognised fall back to value 0, while numeric types outside the range are
 * brought to 0 before they are turned into text.
 */
#include "model/trackchanges/LWTrackChangesRecords.h"

#include <cmath>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "model/storage/LWXMLHelper.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

// Rows are indexed by colour value and must stay in step with the XML values below. Frame and
// canonical colour are the same in every row but the first.
const LWAuthorColorComponents kAuthorColors[6] = {
    {{72, 123, 225}, {193, 204, 226}, {173, 190, 225}, {126, 159, 226}},
    {{203, 180, 90}, {240, 230, 196}, {224, 208, 154}, {203, 180, 90}},
    {{79, 166, 51}, {198, 228, 189}, {159, 203, 145}, {79, 166, 51}},
    {{151, 97, 181}, {228, 198, 245}, {187, 145, 210}, {151, 97, 181}},
    {{89, 90, 101}, {210, 211, 223}, {158, 160, 179}, {89, 90, 101}},
    {{214, 96, 45}, {228, 200, 188}, {218, 136, 101}, {214, 96, 45}},
};
// These words are stored in archives. Renaming one would make existing archives read that colour
// as blue.
const char* const kAuthorColorXMLValues[6] = {"blue", "yellow", "green", "purple", "gray", "orange"};
// Indexed by kLWNoChange, kLWInsertion and kLWDeletion, and also written to archives.
const char* const kTypeNames[3] = {"none", "insertion", "deletion"};

}  // namespace

const LWAuthorColorComponents& LWAuthorColorComponentsForValue(int32_t value) {
  return kAuthorColors[value >= 0 && value <= 5 ? value : 0];
}

pf::String LWAuthorColorXMLValue(int32_t value) { return kAuthorColorXMLValues[value >= 0 && value <= 5 ? value : 0]; }

int32_t LWAuthorColorValueForXMLValue(const pf::String& xmlValue) {
  for (int32_t i = 0; i < 6; ++i)
    if (xmlValue == kAuthorColorXMLValues[i]) return i;
  return 0;
}

// The flag that can change in place takes part in equality but not in the hash, so toggling it
// leaves the author's hash as it was. Colour is left out of the hash too; equal authors still hash
// alike.
bool LWChangeAuthor::isEqualToChangeAuthor(const LWChangeAuthor& other) const {
  return name_ == other.name_ && color_ == other.color_ && authorID_ == other.authorID_ &&
         markupVisible_ == other.markupVisible_;
}

bool LWChangeAuthor::isEqual(const pf::Object* other) const {
  if (other == this) return true;
  auto* author = dynamic_cast<const LWChangeAuthor*>(other);
  return author && isEqualToChangeAuthor(*author);
}

pf::String LWChangeAuthor::description() const {
  return pf::String::format("<LWChangeAuthor %@ id %d colour %@>", name_, int32_t(authorID_),
                            LWAuthorColorXMLValue(color_));
}

LWCharacterInsertionDeletion::LWCharacterInsertionDeletion(int32_t type, bool isReplace, pf::Ref<LWChangeAuthor> author,
                                                           double timeStamp, bool hidden,
                                                           const pf::AttributedString* contents,
                                                           const pf::Dictionary* nextRangingAttributes)
    : type_(type), isReplace_(isReplace), author_(std::move(author)), timeStamp_(timeStamp), hidden_(hidden) {
  // Both arguments are copied because packing passes mutable objects, and a record must not change
  // after it is made.
  if (contents) contents_ = pf::cast<pf::AttributedString>(contents->copy());
  if (nextRangingAttributes) nextRangingAttributes_ = pf::cast<pf::Dictionary>(nextRangingAttributes->copy());
}

// Relies on the constructor's defaults for the hidden flag, the contents and the following
// attributes, so a new field with a default would be dropped here unless it is passed on.
pf::Ref<LWCharacterInsertionDeletion> LWCharacterInsertionDeletion::copyByRemovingContents() const {
  return pf::make<LWCharacterInsertionDeletion>(type_, isReplace_, author_, timeStamp_);
}

pf::Ref<LWCharacterInsertionDeletion> LWCharacterInsertionDeletion::copyBySettingContents(
    const pf::AttributedString* contents, const pf::Dictionary* nextRangingAttributes) const {
  // The hidden flag is set to true whatever this record had, so a visible record becomes hidden by
  // being packed.
  return pf::make<LWCharacterInsertionDeletion>(type_, isReplace_, author_, timeStamp_, true, contents,
                                                nextRangingAttributes);
}

bool LWCharacterInsertionDeletion::isEqualToCharacterInsertionDeletion(const LWCharacterInsertionDeletion& other) const {
  // Authors are compared by identity: two author objects with the same name, colour and number
  // still make the records differ. The cheap fields come first, so the deep comparison of the
  // contents runs when all else agrees.
  return type_ == other.type_ && isReplace_ == other.isReplace_ && author_.get() == other.author_.get() &&
         timeStamp_ == other.timeStamp_ && hidden_ == other.hidden_ &&
         LWObjectsOrNilsDeeplyEqual(contents_.get(), other.contents_.get(), false);
}

bool LWCharacterInsertionDeletion::isEqual(const pf::Object* other) const {
  if (other == this) return true;
  auto* record = dynamic_cast<const LWCharacterInsertionDeletion*>(other);
  return record && isEqualToCharacterInsertionDeletion(*record);
}

// Contents are left out, which is allowed since equal records still hash alike. Types 0 to 2 fill
// bits 1 and 2 and the hidden flag bit 3, so a hidden deletion adds 4 and 8 without overlap. The
// author's address takes part, so the value can't be stored between runs of the program.
size_t LWCharacterInsertionDeletion::hash() const {
  return std::hash<double>()(timeStamp_) ^ (size_t(type_) << 1) ^ (size_t(hidden_) << 3) ^
         reinterpret_cast<uintptr_t>(author_.get());
}

pf::String LWCharacterInsertionDeletion::description() const {
  // The type is brought into range first, because the conversion raises for other values and a
  // description should not.
  return pf::String::format("<LWCharacterInsertionDeletion %@%@ by %@ at %@>",
                            characterInsertionDeletionTypeToString(type_ >= 0 && type_ <= 2 ? type_ : 0),
                            pf::String(hidden_ ? " hidden" : ""), author_ ? author_->name() : pf::String("nobody"),
                            pf::String::fromUTF8(std::to_string(timeStamp_)));
}

pf::String LWCharacterInsertionDeletion::characterInsertionDeletionTypeToString(int32_t type) {
  if (type < 0 || type > 2)
    pf::Exception::raise("NSInternalInconsistencyException", "unknown value for LWCharacterInsertionDeletionType");
  return kTypeNames[type];
}

// Unlike the opposite conversion this doesn't raise: an unknown word gives kLWNoChange, and the
// record is still made.
int32_t LWCharacterInsertionDeletion::characterInsertionDeletionTypeFromString(const pf::String& string) {
  for (int32_t i = 0; i < 3; ++i)
    if (string == kTypeNames[i]) return i;
  return 0;
}

void LWChangeAuthor::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodePooledObjectReference(this, pooledObjectTag());
}

void LWChangeAuthor::encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.addAttributeBoolValue("markup-visible", markupVisible_);
  // The number is written as signed and cast back on reading, so 4294967295 goes out as -1 and
  // comes back unchanged.
  coder.addAttributeIntValue("author-id", int32_t(authorID_));
  coder.addAttributeStringValue("color", LWAuthorColorXMLValue(color_));
  // A null name is written as an empty string, the same value that reading gives when the child is
  // missing.
  coder.encodeString(name_.isNull() ? pf::String("") : name_, "name");
}

pf::Ref<LWXMLObjectBuilding> LWChangeAuthor::xmlBuilder() { return LWXMLPooledObjectReferenceBuilder::builder(); }

// The name is a child element and needs a builder; the other values are attributes and reach
// initWithLWXMLCoder in its dictionary.
pf::Ref<LWXMLObjectBuilding> LWChangeAuthor::pooledObjectXMLBuilder() {
  LWXMLBuilderTable builders;
  builders.emplace("name", LWXMLNSStringBuilder::builder());
  return LWXMLObjectBuilder::forClass<LWChangeAuthor>(std::move(builders));
}

pf::Ref<pf::Object> LWChangeAuthor::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  // Without a dictionary each lookup gives a null string, so the conversions below still have
  // something to work on.
  auto attribute = [attributes](const char* key) { return attributes ? attributes->stringForKey(key) : pf::String(); };
  pf::Object* name = coder.decodeObjectForKey("name");
  return pf::make<LWChangeAuthor>(name ? pf::stringValue(name) : pf::String(""),
                                  LWAuthorColorValueForXMLValue(attribute("color")),
                                  uint32_t(attribute("author-id").intValue()), lwxml_boolValue(attribute("markup-visible")));
}

void LWCharacterInsertionDeletion::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodePooledObjectReference(this, pooledObjectTag());
}

void LWCharacterInsertionDeletion::encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const {
  // A type out of range is archived as "none" instead of raising in the middle of writing.
  coder.addAttributeStringValue("type", characterInsertionDeletionTypeToString(type_ >= 0 && type_ <= 2 ? type_ : 0));
  coder.addAttributeBoolValue("is-replace", isReplace_);
  // Asking for the reference gives the identifier to store. A record with no author is written
  // without the attribute and is dropped when read back.
  if (author_) coder.addAttributeStringValue("author", coder.getPooledObjectReference(author_.get(), LWChangeAuthor::pooledObjectTag()));
  coder.addAttributeDoubleValue("time-stamp", timeStamp_);
  coder.addAttributeBoolValue("hidden", hidden_);
}

pf::Ref<LWXMLObjectBuilding> LWCharacterInsertionDeletion::xmlBuilder() {
  return LWXMLPooledObjectReferenceBuilder::builder();
}

pf::Ref<LWXMLObjectBuilding> LWCharacterInsertionDeletion::pooledObjectXMLBuilder() {
  // No child builders are needed, since everything archived about the record is an attribute.
  return LWXMLObjectBuilder::forClass<LWCharacterInsertionDeletion>();
}

pf::Ref<pf::Object> LWCharacterInsertionDeletion::initWithLWXMLCoder(LWXMLDecoder& coder,
                                                                     const pf::Dictionary* attributes) {
  auto attribute = [attributes](const char* key) { return attributes ? attributes->stringForKey(key) : pf::String(); };
  pf::String reference = attribute("author");
  // A missing attribute and a reference that gives no change author both end as a null author.
  auto author = reference.isEmpty() ? nullptr : pf::cast<LWChangeAuthor>(coder.decodePooledObjectForReference(reference));
  if (!author) {
    pf::log("LWCharacterInsertionDeletion: a record without an author is dropped");
    return nullptr;
  }
  double timeStamp = attribute("time-stamp").doubleValue();
  // A NaN would make the record unequal to any other record with the same values, since NaN
  // differs from itself.
  if (!std::isfinite(timeStamp)) timeStamp = 0;
  // A record read as hidden has no contents yet, so expanding it answers 0 until packing replaces
  // it with one that has them.
  return pf::make<LWCharacterInsertionDeletion>(characterInsertionDeletionTypeFromString(attribute("type")),
                                                lwxml_boolValue(attribute("is-replace")), author, timeStamp,
                                                lwxml_boolValue(attribute("hidden")));
}
