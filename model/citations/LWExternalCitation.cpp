/*
 * Holds a citation's temporary text, final text and XML record, and derives changed citations from
 * it. Most changes go through derived(), which builds a new object with empty caches and the same
 * identification; merging two citations calls the constructor directly to the same effect. Offsets
 * and group indexes refer to the temporary text split at ";", and the record is trusted to match
 * those groups only after the counts have been compared. The rendered string and the record
 * identifiers are computed on first use and kept, so a method that changes a text in place must
 * also drop the rendered string. Storage writes the texts inside the citation's element and the
 * record as a separate binary object, and reading supplies fallbacks for missing parts.
 */
#include "model/citations/LWExternalCitation.h"

#include <cstdlib>
#include <mutex>
#include <string>

#include "foundation/strings/LWBaseAttributedStringAdditions.h"
#include "foundation/xml/LWXMLBinaryObjectReferenceBuilder.h"
#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLGenericXML.h"
#include "foundation/xml/LWXMLGenericXMLExtractor.h"
#include "foundation/xml/LWXMLGenericXMLWriter.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/objects/LWRenderedInline.h"
#include "model/storage/LWXMLHelper.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// Guards gNextIdentification, which citations made on different threads would otherwise read and
// advance at once.
std::mutex gCounterLock;
int32_t gNextIdentification = 1;

// A non-zero number passes through without touching the counter, which is how derived citations
// keep theirs. After handing out 2147483647 the counter goes back to 1, avoiding signed overflow
// and the reserved 0, so numbers can repeat after a full round.
int32_t takeIdentification(int32_t identification) {
  if (identification != 0) return identification;
  std::lock_guard<std::mutex> lock(gCounterLock);
  const int32_t taken = gNextIdentification;
  gNextIdentification = taken == INT32_MAX ? 1 : taken + 1;
  return taken;
}

pf::Ref<pf::AttributedString> emptyText() { return pf::make<pf::AttributedString>(); }

// Turns a null text into an empty one, so the class can dereference both of its texts without
// checks.
pf::Ref<pf::AttributedString> orEmpty(pf::Ref<pf::AttributedString> text) { return text ? text : emptyText(); }

bool isWhitespace(const pf::String& s) { return s.byTrimmingWhitespace().isEmpty(); }

// The first generic element among an element's sub-elements, passing over text.
pf::MutableDictionary* firstElement(const pf::Dictionary& element) {
  // The pointer returned is borrowed from the element's own list and is valid only while that tree
  // lives.
  pf::Array* items = subelements(element);
  if (!items) return nullptr;
  for (const auto& item : *items) {
    if (auto* child = dynamic_cast<pf::MutableDictionary*>(item.get())) return child;
  }
  return nullptr;
}

// The text of a record's "rec-number", or the null string.
pf::String recordNumber(const pf::Dictionary& record, bool* malformed) {
  // Tells two failures apart: a record without the element gives the null string with malformed
  // false, while an element whose first sub-element is absent or not a string sets malformed. Only
  // that first sub-element is looked at.
  pf::Dictionary* number = subelementNamed(record, "rec-number");
  *malformed = false;
  if (!number) return pf::String();
  pf::Array* items = subelements(*number);
  auto* text = items && items->count() ? dynamic_cast<pf::StringObject*>(items->objectAtIndex(0)) : nullptr;
  if (!text) {
    *malformed = true;
    return pf::String();
  }
  return text->value();
}

// Passes the length explicitly because data bytes need not end in a zero byte.
std::string utf8Of(const pf::Data& data) { return std::string(reinterpret_cast<const char*>(data.bytes()), data.length()); }

}  // namespace

// The list element is borrowed from the parsed document, so a caller that asks for listElement
// must also take documentDictionary and hold it while using the pointer. The records are held by
// reference and outlive the document. An empty record returns before documentDictionary is set.
bool LWExtractCitationRecords(const pf::String& xmlRecord, std::vector<pf::Ref<pf::Dictionary>>& records,
                              pf::Ref<pf::MutableDictionary>* documentDictionary, pf::MutableDictionary** listElement) {
  records.clear();
  if (listElement) *listElement = nullptr;
  if (xmlRecord.isEmpty()) return false;
  std::string utf8 = xmlRecord.utf8();
  auto document = LWXMLGenericXMLExtractor::extractDocumentDictionaryWithData(pf::Data::withBytes(utf8.data(), utf8.size()));
  // Handed over before the check below, so the caller sees null after a failed parse.
  if (documentDictionary) *documentDictionary = document;
  if (!document) {
    pf::log("LWExternalCitation: the reference record is not well-formed XML");
    return false;
  }
  pf::MutableDictionary* top = firstElement(*document);
  pf::MutableDictionary* list = top ? firstElement(*top) : nullptr;
  if (!list) {
    pf::log("LWExternalCitation: the reference record holds no list of records");
    return false;
  }
  if (listElement) *listElement = list;
  // A list element without sub-elements still counts as a success, with no records.
  if (pf::Array* items = subelements(*list)) {
    for (const auto& item : *items) {
      // Text between elements, such as the line breaks of indented XML, is passed over silently;
      // only other text is worth a log line.
      if (auto* record = dynamic_cast<pf::Dictionary*>(item.get())) {
        records.push_back(pf::Ref<pf::Dictionary>(record));
      } else if (!isWhitespace(pf::stringValue(item.get()))) {
        pf::log("LWExternalCitation: dropped a reference record that is not an element");
      }
    }
  }
  return true;
}

LWExternalCitation::LWExternalCitation()
    : tempCitation_(emptyText()), finalCitation_(emptyText()), xmlRecord_(""), identification_(takeIdentification(0)) {}

// The texts are moved in and null ones replaced by empty ones. Passing identification 0 uses up a
// number from the counter.
LWExternalCitation::LWExternalCitation(pf::Ref<pf::AttributedString> tempCitation,
                                       pf::Ref<pf::AttributedString> finalCitation, const pf::String& xmlRecord,
                                       bool renderAsFinal, bool selfRemove, bool dontEnclose, bool suppressSuperscript,
                                       int32_t identification)
    : tempCitation_(orEmpty(std::move(tempCitation))),
      finalCitation_(orEmpty(std::move(finalCitation))),
      xmlRecord_(xmlRecord),
      renderAsFinal_(renderAsFinal),
      selfRemove_(selfRemove),
      dontEnclose_(dontEnclose),
      suppressSuperscript_(suppressSuperscript),
      identification_(takeIdentification(identification)) {}

// A record without a "rec-number" is left out silently, so the result can name fewer records than
// the list holds: numbers 12, none and 7 give "12;7".
pf::String LWExternalCitation::extractRecordIDsFromXMLRecord(const pf::String& xmlRecord) {
  std::vector<pf::Ref<pf::Dictionary>> records;
  if (!LWExtractCitationRecords(xmlRecord, records)) return "";
  std::vector<pf::String> identifiers;
  for (const auto& record : records) {
    bool malformed = false;
    pf::String number = recordNumber(*record, &malformed);
    if (malformed) pf::log("LWExternalCitation: dropped a reference record whose rec-number holds no text");
    if (!number.isNull()) identifiers.push_back(number);
  }
  return pf::String::joined(identifiers, ";");
}

// A separate flag marks the value as computed, because "" is itself a valid result and would
// otherwise be worked out again on each call. The cache cannot go stale, as the record is never
// changed after construction.
const pf::String& LWExternalCitation::recordIDs() const {
  if (!haveRecordIDs_) {
    recordIDs_ = xmlRecord_.isEmpty() ? pf::String("") : extractRecordIDsFromXMLRecord(xmlRecord_);
    haveRecordIDs_ = true;
  }
  return recordIDs_;
}

// Compares counts only, not whether each group matches its record. A temporary text of two groups
// with identifiers "12;7" is verified; with "12" it is not. Since it counts identifiers, a record
// without a number does not add to the total.
bool LWExternalCitation::isVerified() const {
  if (xmlRecord_.isEmpty()) return false;
  return tempCitation_->string().componentsSeparatedBy(";").size() == recordIDs().componentsSeparatedBy(";").size();
}

// The string stays owned by the citation, and adaptToSurroundingAttributesIfNeeded discards it.
pf::AttributedString* LWExternalCitation::renderedString() const {
  if (!renderedString_) renderedString_ = LWRenderedInlineString(renderAsFinal_ ? *finalCitation_ : *tempCitation_);
  return renderedString_.get();
}

// The run takes its length from the rendered string, terminator included, so the two must stay
// equally long. The const_cast is needed because the attribute value is a reference to a non-const
// object.
pf::Ref<pf::AttributedString> LWExternalCitation::modelString(const pf::Dictionary* surrounding) const {
  return LWInlineRunString(kLWCitationCharacter, renderedString()->length(), surrounding, kInlineExternalCitationKey,
                           pf::Ref<pf::Object>(const_cast<LWExternalCitation*>(this)));
}

// An empty result is replaced by a single start at 0, which closestComponentIndexForOffset relies
// on when it reads the first start.
std::vector<uint32_t> LWExternalCitation::groupStarts() const {
  std::vector<uint32_t> starts;
  for (const pf::Range& r : rangesOfComponantsSeperatedByString(*tempCitation_, ";")) starts.push_back(r.location);
  if (starts.empty()) starts.push_back(0);
  return starts;
}

uint32_t LWExternalCitation::groupCount() const { return uint32_t(groupStarts().size()); }

// With group starts 0 and 6 and a text length of 11, offset 4 gives 1, offset 10 gives 2 (the
// end), and offset 3, equally far from both starts, gives 0 because a later position must be
// strictly nearer.
uint32_t LWExternalCitation::closestComponentIndexForOffset(uint32_t offset) const {
  const auto starts = groupStarts();
  // Subtracts the smaller from the larger, as an unsigned difference would wrap round to a huge
  // distance.
  auto distance = [offset](uint32_t at) { return at > offset ? at - offset : offset - at; };
  uint32_t best = 0;
  uint32_t bestDistance = distance(starts[0]);
  for (uint32_t i = 1; i < starts.size(); ++i) {
    if (distance(starts[i]) < bestDistance) {
      best = i;
      bestDistance = distance(starts[i]);
    }
  }
  if (distance(tempCitation_->length()) < bestDistance) best = uint32_t(starts.size());
  return best;
}

// An index at or past the group count gives the end of the text, so the result of
// closestComponentIndexForOffset can be passed straight in.
uint32_t LWExternalCitation::characterOffsetForComponantIndex(uint32_t index) const {
  const auto starts = groupStarts();
  if (index == 0) return 0;
  if (index >= starts.size()) return tempCitation_->length();
  return starts[index];
}

// Snaps a drop to a group boundary so that it cannot split a group. With starts 0 and 6 and length
// 11, offset 4 becomes 6 with the flag true, and offset 10 becomes 11 with the flag false, as it
// is at the end of the text.
LWCharacterEdge LWExternalCitation::quantizeDropLocationCharacterEdge(uint32_t offset) const {
  const uint32_t at = characterOffsetForComponantIndex(closestComponentIndexForOffset(offset));
  return LWCharacterEdgeMake(at, at != tempCitation_->length());
}

// The empty text is ruled out first because there is no character at index 0 to ask. The text is
// rebuilt with one set of attributes throughout, and the rendered string is dropped because it may
// have been made from the old text.
void LWExternalCitation::adaptToSurroundingAttributesIfNeeded(const pf::Dictionary* attributes) {
  if (tempCitation_->length() == 0 || tempCitation_->attributeAtIndex(kCharacterStyleKey, 0)) return;
  tempCitation_ = pf::make<pf::AttributedString>(tempCitation_->string(), pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(attributes)));
  renderedString_ = nullptr;
}

// The leading :: is needed to reach the free function, which the member of the same name hides.
void LWExternalCitation::addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) {
  ::addRelatedStylesToStyleSet(*tempCitation_, styleSet, false);
  ::addRelatedStylesToStyleSet(*finalCitation_, styleSet, false);
}

// Passing on the current identification, which is never 0, keeps the constructor from taking a new
// number. The new object computes its own rendered string and identifiers.
pf::Ref<LWExternalCitation> LWExternalCitation::derived(pf::Ref<pf::AttributedString> temp,
                                                        pf::Ref<pf::AttributedString> final, const pf::String& record,
                                                        bool renderAsFinal) const {
  return pf::make<LWExternalCitation>(std::move(temp), std::move(final), record, renderAsFinal, selfRemove_, dontEnclose_,
                                      suppressSuperscript_, identification_);
}

pf::Ref<LWExternalCitation> LWExternalCitation::citationBySettingTempCitation(pf::Ref<pf::AttributedString> temp,
                                                                              pf::Ref<pf::AttributedString> final) const {
  return derived(std::move(temp), std::move(final), xmlRecord_, renderAsFinal_);
}

pf::Ref<LWExternalCitation> LWExternalCitation::citationBySettingRenderAsFinal(bool renderAsFinal) const {
  return derived(tempCitation_, finalCitation_, xmlRecord_, renderAsFinal);
}

// The record is kept, so a verified citation stays verified after its final text is gone.
pf::Ref<LWExternalCitation> LWExternalCitation::citationByRevertingToTemp() const {
  return derived(tempCitation_, emptyText(), xmlRecord_, false);
}

// The old final text stays even though the temporary text and the record are new.
pf::Ref<LWExternalCitation> LWExternalCitation::citationBySettingNewTempCitation(pf::Ref<pf::AttributedString> temp,
                                                                                 const pf::String& xmlRecord,
                                                                                 bool renderAsFinal) const {
  return derived(std::move(temp), finalCitation_, xmlRecord, renderAsFinal);
}

// Copies the text because the argument may be a mutable string that its owner goes on editing.
pf::Ref<LWExternalCitation> LWExternalCitation::citationBySettingNewFinalCitation(const pf::AttributedString& final,
                                                                                  bool renderAsFinal) const {
  return derived(tempCitation_, pf::cast<pf::AttributedString>(final.copy()), xmlRecord_, renderAsFinal);
}

pf::Ref<LWExternalCitation> LWExternalCitation::citationBySettingNewXMLRecord(const pf::String& xmlRecord) const {
  return derived(tempCitation_, finalCitation_, xmlRecord, renderAsFinal_);
}

pf::Ref<LWExternalCitation> LWExternalCitation::citationBySettingNewRenderedString(const pf::AttributedString& rendered) const {
  const uint32_t length = rendered.length();
  // Drops the last character, the terminator: a rendered string of length 6 leaves the first 5.
  // The test for 0 keeps the unsigned subtraction from wrapping.
  auto shown = rendered.attributedSubstring(pf::Range{0, length ? length - 1 : 0});
  if (renderAsFinal_) return derived(tempCitation_, shown, xmlRecord_, renderAsFinal_);
  // A change of styling alone keeps the record. Changed characters may cite something else, so the
  // record becomes null and the citation is no longer verified.
  const bool sameCharacters = shown->string() == tempCitation_->string();
  return derived(shown, finalCitation_, sameCharacters ? xmlRecord_ : pf::String(), renderAsFinal_);
}

// The groups of the other citation go in together, in their order, before the group now at index;
// an index equal to the group count appends them. Flags and identification come from this
// citation, not from the other.
pf::Ref<LWExternalCitation> LWExternalCitation::citationByInsertingCitation(const LWExternalCitation& other,
                                                                            uint32_t index) const {
  const uint32_t count = groupCount();
  // Hands back this same object, not a copy, so a caller can tell by identity that nothing was
  // inserted.
  if (index > count) {
    pf::log("citationByInsertingCitation index out of bounds");
    return pf::Ref<LWExternalCitation>(const_cast<LWExternalCitation*>(this));
  }
  auto separator = pf::make<pf::AttributedString>(pf::String(";"));
  auto temp = pf::make<pf::MutableAttributedString>();
  if (index == 0) {
    temp->appendAttributedString(*other.tempCitation_);
    temp->appendAttributedString(*separator);
    temp->appendAttributedString(*tempCitation_);
  } else if (index == count) {
    temp->appendAttributedString(*tempCitation_);
    temp->appendAttributedString(*separator);
    temp->appendAttributedString(*other.tempCitation_);
  } else {
    // The offset is that of a group start, so the first part already ends in ";" and only one
    // separator is added. Inserting "B" at index 1 of "A;C" splits at 2 and gives "A;" "B" ";"
    // "C".
    const uint32_t at = characterOffsetForComponantIndex(index);
    temp->appendAttributedString(*tempCitation_->attributedSubstring(pf::Range{0, at}));
    temp->appendAttributedString(*other.tempCitation_);
    temp->appendAttributedString(*separator);
    temp->appendAttributedString(*tempCitation_->attributedSubstring(pf::Range{at, tempCitation_->length() - at}));
  }

  // Stays empty unless the merge below succeeds, which leaves the new citation unverified instead
  // of paired with a record that does not fit its text.
  pf::String record("");
  if (isVerified() && other.isVerified()) {
    std::vector<pf::Ref<pf::Dictionary>> mine, theirs;
    pf::Ref<pf::MutableDictionary> document;
    pf::MutableDictionary* list = nullptr;
    // The list element points into document, so changing the list changes what the writer puts out
    // later. Only this citation's document is kept; the other one supplies just its records.
    const bool readMine = LWExtractCitationRecords(xmlRecord_, mine, &document, &list);
    const bool readTheirs = LWExtractCitationRecords(other.xmlRecord_, theirs);
    // isVerified counts identifiers, while the merge works on records, so the record counts are
    // checked as well. This also keeps index within the merged array, as it is at most count.
    if (readMine && readTheirs && mine.size() == count && theirs.size() == other.groupCount()) {
      auto merged = pf::make<pf::MutableArray>();
      for (const auto& r : mine) merged->addObject(r);
      // Adding i keeps the inserted records in order: x and y put into a, c at index 1 give a, x,
      // y, c, the same order as the groups in the text.
      for (uint32_t i = 0; i < theirs.size(); ++i) merged->insertObject(theirs[i], index + i);
      // Replaces all sub-elements of the list, so any text that stood between the records is not
      // written back.
      list->setObject(merged, "sub-elements");
      if (auto data = LWXMLGenericXMLWriter::xmlDataWithDocumentDictionary(document))
        record = pf::String::fromUTF8(utf8Of(*data));
    } else {
      pf::log("citationByInsertingCitation: mismatch between xml record count and temp citation record count");
    }
  }
  // The old final text described fewer references, so the merged citation starts without one and
  // shows its temporary text.
  return pf::make<LWExternalCitation>(temp, emptyText(), record, false, selfRemove_, dontEnclose_, suppressSuperscript_,
                                      identification_);
}

// The identification is left out because it differs from run to run. A null record equals nothing,
// so a citation whose record was dropped after an edit does not compare equal.
bool LWExternalCitation::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  auto* c = dynamic_cast<const LWExternalCitation*>(other);
  return c && c->renderAsFinal_ == renderAsFinal_ && c->selfRemove_ == selfRemove_ && c->dontEnclose_ == dontEnclose_ &&
         c->suppressSuperscript_ == suppressSuperscript_ &&
         LWIsDeeplyEqual(tempCitation_.get(), c->tempCitation_.get(), ignoreStyleIDs) &&
         LWIsDeeplyEqual(finalCitation_.get(), c->finalCitation_.get(), ignoreStyleIDs) &&
         !xmlRecord_.isNull() && xmlRecord_ == c->xmlRecord_;
}

pf::String LWExternalCitation::description() const {
  return pf::String::format("<LWExternalCitation> temp: \"%@\" final: \"%@\"", tempCitation_->string(),
                            finalCitation_->string());
}

// Writes the characters alone; the styling of both texts is not stored on this path.
void LWExternalCitation::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  encodeWithTextWriter(coder, [](LWXMLEncoder& c, const pf::AttributedString& text) { c.pushString(text.string()); });
}

// The flags are added before the first child is opened, while the citation's own element is still
// the current one. Their names are matched in initWithLWXMLCoder, where "exclude-from-final"
// stands for selfRemove.
void LWExternalCitation::encodeWithTextWriter(LWXMLEncoder& coder, const TextWriter& writeText) const {
  coder.addAttributeBoolValue("render-as-final", renderAsFinal_);
  coder.addAttributeBoolValue("exclude-from-final", selfRemove_);
  coder.addAttributeBoolValue("dont-enclose-final", dontEnclose_);
  coder.addAttributeBoolValue("suppress-superscript", suppressSuperscript_);
  coder.startChild("temp-citation");
  writeText(coder, *tempCitation_);
  coder.endChild();
  coder.startChild("final-citation");
  writeText(coder, *finalCitation_);
  coder.endChild();
  // An empty or null record writes no reference at all, and reading turns that absence into the
  // empty record.
  if (!xmlRecord_.isEmpty()) {
    std::string utf8 = xmlRecord_.utf8();
    coder.encodeBinaryObjectReferenceWithTag(pf::Data::withBytes(utf8.data(), utf8.size()).get(),
                                             "Bibliographic References", "reference-record", "xml");
  }
}

// One text builder serves both text tags. Whether it yields styled or plain strings does not
// matter here, since textOf accepts either when the citation is made.
pf::Ref<LWXMLObjectBuilding> LWExternalCitation::xmlBuilder(pf::Ref<LWXMLObjectBuilding> textBuilder) {
  LWXMLBuilderTable builders;
  for (const char* tag : {"temp-citation", "final-citation"})
    builders.emplace(tag, textBuilder ? textBuilder : pf::Ref<LWXMLObjectBuilding>(LWXMLNSStringBuilder::builder()));
  builders.emplace("reference-record", LWXMLBinaryObjectReferenceBuilder::builder());
  return LWXMLObjectBuilder::forClass<LWExternalCitation>(std::move(builders));
}

namespace {

// Gives null for a missing value or one of another class, which lets the caller choose its own
// fallback.
pf::Ref<pf::AttributedString> textOf(pf::Object* read) {
  if (auto* styled = dynamic_cast<pf::AttributedString*>(read)) return pf::Ref<pf::AttributedString>(styled);
  if (auto* plain = dynamic_cast<pf::StringObject*>(read)) return pf::make<pf::AttributedString>(plain->value());
  return nullptr;
}

}  // namespace

pf::Ref<pf::Object> LWExternalCitation::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  // Without an attribute dictionary the flags all read as false.
  auto flag = [attributes](const char* name) { return attributes && lwxml_boolValue(attributes->stringForKey(name)); };
  auto temp = textOf(coder.decodeObjectForKey("temp-citation"));
  if (!temp) {
    pf::String contents = coder.contentsString();
    temp = pf::make<pf::AttributedString>(contents.isEmpty() ? pf::String("???") : contents);
  }
  // May be null, which the constructor turns into an empty text.
  auto final = textOf(coder.decodeObjectForKey("final-citation"));
  pf::String record("");
  if (auto* reference = dynamic_cast<pf::Dictionary*>(coder.decodeObjectForKey("reference-record"))) {
    if (auto* bytes = reference->objectForKeyOfClass<pf::Data>("object")) {
      pf::String text = pf::String::fromUTF8(utf8Of(*bytes));
      // Bytes that do not convert to a string leave the record empty instead of null.
      if (!text.isNull()) record = text;
    }
  }
  // The final 0 asks for a new identification, since the number is not stored with the citation.
  return pf::make<LWExternalCitation>(temp, final, record, flag("render-as-final"), flag("exclude-from-final"),
                                      flag("dont-enclose-final"), flag("suppress-superscript"), 0);
}
