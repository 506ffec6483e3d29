/*
 * Names a text of the document with a part, joins it with a location range, and keeps that pair in
 * place while text elsewhere grows or shrinks. LWNotifyElementLengthChange passes an edit to its
 * clients, and a range that is told either adjusts its own location or moves the page range start
 * inside its part. Parts are shared between ranges through references, so a moved start means a
 * new part, never a change to the old one. Part equality decides which edits concern a range, so
 * it and the hash must agree on the fields they use.
 */
#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

// Null entries are skipped. The loop walks the vector itself, so a client must not add or remove
// clients while it is being told.
void LWNotifyElementLengthChange(const std::vector<LWElementLengthChangeNotificationClient*>& clients,
                                 const LWDocumentTextRange& changed, int32_t delta) {
  for (LWElementLengthChangeNotificationClient* client : clients)
    if (client) client->elementLengthChangedAtTextLocationRange(changed, delta);
}

LWDocumentPart::LWDocumentPart(int32_t type, int32_t pageIndex, int32_t pageType, uint32_t pageRangeStart,
                               pf::Ref<LWNote> note, const pf::String& floatingElementID,
                               LWTextLocation noteTextLocationHint)
    : type_(type),
      pageIndex_(pageIndex),
      pageType_(pageType),
      pageRangeStart_(pageRangeStart),
      note_(std::move(note)),
      floatingElementID_(floatingElementID),
      hint_(noteTextLocationHint) {}

// Page index 0 and page type 1 are mere fillers here, as in the note and floating element parts;
// equality doesn't look at them for these types.
pf::Ref<LWDocumentPart> LWDocumentPart::mainColumnPart() {
  return pf::make<LWDocumentPart>(kDPMainColumn, 0, 1, kNoPageRangeStart, nullptr, pf::String(),
                                  LWTextLocationMakeNotFound());
}
pf::Ref<LWDocumentPart> LWDocumentPart::documentPartWithNote(pf::Ref<LWNote> note, LWTextLocation hint) {
  return pf::make<LWDocumentPart>(kDPNote, 0, 1, kNoPageRangeStart, std::move(note), pf::String(), hint);
}
pf::Ref<LWDocumentPart> LWDocumentPart::documentPartWithNoteSymbol(pf::Ref<LWNote> note) {
  return pf::make<LWDocumentPart>(kDPNoteSymbol, 0, 1, kNoPageRangeStart, std::move(note), pf::String(),
                                  LWTextLocationMakeNotFound());
}
pf::Ref<LWDocumentPart> LWDocumentPart::documentPartWithHeader(int32_t pageIndex, int32_t pageType,
                                                               uint32_t rangeStart) {
  return pf::make<LWDocumentPart>(kDPHeader, pageIndex, pageType, rangeStart, nullptr, pf::String(),
                                  LWTextLocationMakeNotFound());
}
pf::Ref<LWDocumentPart> LWDocumentPart::documentPartWithFooter(int32_t pageIndex, int32_t pageType,
                                                               uint32_t rangeStart) {
  return pf::make<LWDocumentPart>(kDPFooter, pageIndex, pageType, rangeStart, nullptr, pf::String(),
                                  LWTextLocationMakeNotFound());
}
pf::Ref<LWDocumentPart> LWDocumentPart::documentPartWithFloatingElement(uint32_t rangeStart,
                                                                        const pf::String& elementID) {
  return pf::make<LWDocumentPart>(kDPFloatingElement, 0, 1, rangeStart, nullptr, elementID,
                                  LWTextLocationMakeNotFound());
}

// Builds a new part because other ranges may hold this one; changing it in place would move them
// too.
pf::Ref<LWDocumentPart> LWDocumentPart::documentPartByChangingPageRangeStart(uint32_t start) const {
  return pf::make<LWDocumentPart>(type_, pageIndex_, pageType_, start, note_, floatingElementID_, hint_);
}

// The note is shared, not duplicated, so the copy stays equal to the original under the identity
// test for notes.
pf::Ref<pf::Object> LWDocumentPart::copy() const {
  return pf::make<LWDocumentPart>(type_, pageIndex_, pageType_, pageRangeStart_, note_, floatingElementID_, hint_);
}

// The type decides which fields count. Two header parts with page index 0 and page type 1 but
// range starts 0 and 120 are different texts.
bool LWDocumentPart::isEqualToDocumentPart(const LWDocumentPart* other) const {
  if (!other || other->type_ != type_) return false;
  switch (type_) {
    case kDPHeader:
    case kDPFooter:
      return pageIndex_ == other->pageIndex_ && pageType_ == other->pageType_ &&
             pageRangeStart_ == other->pageRangeStart_;
    // Note symbols are reported in the log, yet still compared like notes.
    case kDPNoteSymbol:
      pf::log("isEqualToDocumentPart called with kDPNoteSymbol");
      [[fallthrough]];
    case kDPNote:
      return note_.get() == other->note_.get();
    case kDPFloatingElement:
      return pageRangeStart_ == other->pageRangeStart_ && floatingElementID_ == other->floatingElementID_;
    default:
      return true;
  }
}

// The exact class match makes the cast valid and gives the same answer whichever of the two
// objects is asked.
bool LWDocumentPart::isEqual(const pf::Object* other) const {
  if (!other || typeid(*other) != typeid(*this)) return false;
  return isEqualToDocumentPart(static_cast<const LWDocumentPart*>(other));
}

// Mixes in only fields that isEqualToDocumentPart compares for the type, so equal parts hash
// alike. The hint must stay out: it can change while the part sits in a hashed collection.
size_t LWDocumentPart::hash() const {
  size_t h = static_cast<size_t>(type_) * 0x9E3779B97F4A7C15ull;
  switch (type_) {
    case kDPHeader:
    case kDPFooter:
      h ^= (static_cast<size_t>(pageIndex_) << 20) ^ (static_cast<size_t>(pageType_) << 8) ^ pageRangeStart_;
      break;
    case kDPNote:
    case kDPNoteSymbol:
      // Aligned addresses have constant low bits, so these are shifted away.
      h ^= reinterpret_cast<uintptr_t>(note_.get()) >> 4;
      break;
    case kDPFloatingElement:
      h ^= floatingElementID_.hash() ^ pageRangeStart_;
      break;
    default:
      break;
  }
  return h;
}

pf::String LWDocumentPart::description() const {
  return pf::String::format("%@ type: %d, page index: %d, page type: %d, range start: %u", pf::Object::description(),
                            type_, pageIndex_, pageType_, pageRangeStart_);
}

// A null part becomes the main column. The methods below use part_ without a check, and
// setDocumentPart stores what it gets, so it must be given a part.
LWDocumentTextRange::LWDocumentTextRange(pf::Ref<LWDocumentPart> part, LWTextLocationRange range)
    : part_(part ? std::move(part) : LWDocumentPart::mainColumnPart()), range_(range) {}

pf::Ref<LWDocumentTextRange> LWDocumentTextRange::rangeWithLocation(pf::Ref<LWDocumentPart> part,
                                                                    LWTextLocation location) {
  return pf::make<LWDocumentTextRange>(std::move(part), LWTextLocationRangeMake(location, 0));
}
pf::Ref<LWDocumentTextRange> LWDocumentTextRange::zeroRange() { return plainRange(pf::Range{0, 0}); }
pf::Ref<LWDocumentTextRange> LWDocumentTextRange::plainRange(pf::Range range) {
  return pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(), LWTextLocationRangeMakeFromNSRange(range));
}

bool LWDocumentTextRange::isEqualToDocumentTextRange(const LWDocumentTextRange* other) const {
  return other && LWTextLocationRangesEqual(range_, other->range_) && part_->isEqualToDocumentPart(other->part_.get());
}

// Equality is tested first, so identical ranges count as intersecting even when both are empty,
// whatever the range test says about empty ranges.
bool LWDocumentTextRange::intersectsWithDocumentTextRange(const LWDocumentTextRange* other) const {
  if (isEqualToDocumentTextRange(other)) return true;
  return other && part_->isEqual(other->part_.get()) && LWTextLocationRangesIntersect(range_, other->range_);
}

// Compares only the start locations; the lengths play no role.
bool LWDocumentTextRange::fitsWithDocumentTextRange(const LWDocumentTextRange* other) const {
  return other && part_->isEqualToDocumentPart(other->part_.get()) &&
         LWTextLocationsFit(range_.location, other->range_.location);
}

pf::Ref<LWDocumentTextRange> LWDocumentTextRange::documentTextRangeBySettingRange(LWTextLocationRange range) const {
  return pf::make<LWDocumentTextRange>(part_, range);
}

// Only the fine offset of the location is replaced: {5, 3} gives fine offset 5 and length 3, with
// the same part.
pf::Ref<LWDocumentTextRange> LWDocumentTextRange::documentTextRangeBySettingFineRange(pf::Range range) const {
  return pf::make<LWDocumentTextRange>(
      part_, LWTextLocationRangeMake(LWTextLocationMakeByChangingFineOffset(range_.location, range.location),
                                     range.length));
}

// Returns this very object, not a snapshot, so later length changes show through the result.
pf::Ref<LWDocumentTextRange> LWDocumentTextRange::getLengthChangeReferencePointRange() {
  return pf::Ref<LWDocumentTextRange>(this);
}

void LWDocumentTextRange::setLengthChangeReferencePointRange(const LWDocumentTextRange& range) {
  part_ = range.part_;
  range_ = range.range_;
}

// A change in the same text adjusts the range. A change in the main column instead moves the
// anchor of a header, footer or floating element, whose own text and range_ stay as they are.
// Other changes, such as one in another note, are ignored.
void LWDocumentTextRange::elementLengthChangedAtTextLocationRange(const LWDocumentTextRange& changed, int32_t delta) {
  if (changed.part_->isEqualToDocumentPart(part_.get())) {
    range_ = LWTextLocationRangeAdjustForChangeInRange(range_, changed.range_, delta);
    return;
  }
  const int32_t type = part_->type();
  if (changed.part_->isMainColumn() && (part_->isHooterType() || type == LWDocumentPart::kDPFloatingElement)) {
    // The anchor is treated as an empty main column range so that it follows the same rule as
    // ordinary ranges. With an anchor at 100, five characters inserted at 20 (delta 5) move it to
    // 105.
    const LWTextLocationRange start = LWTextLocationRangeMake(LWTextLocationMakePlain(part_->pageRangeStart()), 0);
    const uint32_t moved =
        LWTextLocationGetFineOffset(LWTextLocationRangeAdjustForChangeInRange(start, changed.range_, delta).location);
    // The part is replaced only when the anchor really moved, which keeps it shared otherwise.
    if (moved != part_->pageRangeStart()) part_ = part_->documentPartByChangingPageRangeStart(moved);
  }
}

pf::String LWDocumentTextRange::description() const {
  return pf::String::format("<LWDocumentTextRange: %@> document part: %@, location: %@, length: %u",
                            pf::Object::description(), part_->description(), LWTextLocationDescription(range_.location),
                            range_.length);
}
