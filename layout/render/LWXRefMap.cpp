/*
 * Records targets and references as a pass places them, then works out which references need their
 * text flowed again. The page, note and table setters hold the current position; kambeaTarget and
 * kambeaReference stamp it into a new record, and the key goes on changed_ when the rendering
 * answers that its record differs. Position must therefore be set before the items it applies to,
 * and finishKimboa comes after the last of them. buildRefreshList and
 * processChangedItemsWithString turn changed_ into reference ids and paragraph ranges. Keys in
 * changed_ and order_ have an entry in items_, which the at() lookups rely on.
 */
#include "layout/render/LWXRefMap.h"

#include <algorithm>
#include <unordered_set>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Hashing.h"
#include "platform/foundation/Log.h"
#include "layout/render/LWBookmarkRendering.h"
#include "layout/render/LWPostLayoutJournal.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/autotitles/LWAutotitle.h"

LWXRefKimboaInfo* LWXRefKimboaInfo::nullKimboaInfo() {
  // Made on first use and kept for the process.
  static pf::Ref<LWXRefKimboaInfo> shared =
      pf::make<LWXRefKimboaInfo>(pf::String(), pf::String(), pf::String(), 0, false, LWTextLocationMakePlain(0), false);
  return shared.get();
}

pf::Ref<LWXRefKimboaInfo> LWXRefKimboaInfo::kimboaInfoWithAutotitle(const LWAutotitle& autotitle) {
  auto info = pf::make<LWAutotitleRenderingInfo>(autotitle.streamSpec(), nullptr, nullptr, autotitle.attributedTitle());
  return pf::make<LWXRefKimboaInfo>(pf::String(), pf::String(), pf::String(), 0, false, LWTextLocationMakePlain(0),
                                    false, info);
}

pf::Ref<LWXRefKimboaInfo> LWXRefKimboaInfo::kimboaInfoWithImageTitle(const pf::String& imageTitle) {
  return pf::make<LWXRefKimboaInfo>(pf::String(), pf::String(), imageTitle, 0, false, LWTextLocationMakePlain(0),
                                    false);
}

bool LWXRefKimboaInfo::isEqualToKimboaInfo(const LWXRefKimboaInfo* o, bool compareTextLocation) const {
  if (o == this) return true;
  if (!o) return false;
  // Two absent infos count as equal, one absent and one present as different.
  auto sameInfo = [](const LWAutotitleRenderingInfo* a, const LWAutotitleRenderingInfo* b) {
    return a == b || (a && b && a->isEqualToAutotitleRenderingInfo(*b));
  };
  return noteNumberString_ == o->noteNumberString_ && pageNumberString_ == o->pageNumberString_ &&
         imageTitle_ == o->imageTitle_ && autotitleRangeEndString_ == o->autotitleRangeEndString_ &&
         sameInfo(autotitleRenderingInfo_.get(), o->autotitleRenderingInfo_.get()) && pageIndex_ == o->pageIndex_ &&
         isOnOddPage_ == o->isOnOddPage_ &&
         (!compareTextLocation || LWTextLocationsEqual(textLocation_, o->textLocation_)) && inNote_ == o->inNote_;
}

bool LWXRefKimboaInfo::isEqual(const pf::Object* other) const {
  auto* o = dynamic_cast<const LWXRefKimboaInfo*>(other);
  return o && isEqualToKimboaInfo(o, false);
}

// Uses only fields that isEqual compares, so equal records hash alike. The text location must stay
// out, because isEqual ignores it.
size_t LWXRefKimboaInfo::hash() const {
  return pageNumberString_.hash() * 31 + size_t(pageIndex_) * 7 + (isOnOddPage_ ? 1 : 0) + (inNote_ ? 2 : 0);
}

// A missing record counts as earlier. The note flag decides before the offsets do: offset 5 in a
// note lies after offset 900 in the main text.
int32_t LWXRefKimboaInfo::compareLocationWithKimboaInfo(const LWXRefKimboaInfo* o) const {
  if (!o) return 1;
  if (inNote_ != o->inNote_) return inNote_ ? 1 : -1;
  uint32_t a = LWTextLocationRootOffset(textLocation_), b = LWTextLocationRootOffset(o->textLocation_);
  return a < b ? -1 : a > b ? 1 : 0;
}

void LWXRefMap::setCurrentPageNumberString(const pf::String& pageNumber, int32_t pageIndex, bool isOdd) {
  pageNumber_ = pageNumber;
  pageIndex_ = pageIndex;
  pageIsOdd_ = isOdd;
}

void LWXRefMap::setCurrentNote(const LWLayoutNote* note, const pf::String& noteNumberString, LWTextLocation anchor) {
  if (journal_) {
    LWPostLayoutJournal::Entry e(LWPostLayoutJournal::Call::kNote);
    e.moves = note != nullptr;
    e.location = anchor;
    e.note = note;
    e.text = noteNumberString;
    journal_->add(std::move(e));
  }
  note_ = note;
  // A null note ends the current one: anchor and number are reset whatever was passed, so that
  // main-text records made afterwards don't carry the last note's number.
  noteAnchor_ = note ? anchor : LWTextLocationMakePlain(0);
  noteNumber_ = note ? noteNumberString : pf::String();
}

void LWXRefMap::enterTableAtOffset(uint32_t offset) {
  if (journal_) {
    LWPostLayoutJournal::Entry e(LWPostLayoutJournal::Call::kEnterTable);
    e.moves = note_ == nullptr;
    e.offset = offset;
    journal_->add(std::move(e));
  }
  // Only one table level is kept: a second enter is logged and replaces the first, and a single
  // exitTable leaves both.
  if (inTable_) pf::log("LWXRefMap:enterTableAtOffset called while in table");
  inTable_ = true;
  tableOffset_ = offset;
  cellIndex_ = 0;
}

void LWXRefMap::exitTable() {
  if (journal_) journal_->add(LWPostLayoutJournal::Entry(LWPostLayoutJournal::Call::kExitTable));
  if (!inTable_) pf::log("LWXRefMap:exitTable called while not in table");
  inTable_ = false;
  cellIndex_ = 0xFFFFFFFF;
}

void LWXRefMap::enterCellAtIndex(uint32_t index) {
  if (journal_) {
    LWPostLayoutJournal::Entry e(LWPostLayoutJournal::Call::kEnterCell);
    e.offset = index;
    journal_->add(std::move(e));
  }
  if (!inTable_) pf::log("LWXRefMap:enterCellAtIndex called while not in table");
  cellIndex_ = index;
}

// With tableOffset_ 120 and cellIndex_ 2, offset 5 becomes the table location (120, 2, 5); outside
// a table it is the plain location 5.
LWTextLocation LWXRefMap::locationAt(uint32_t offset) const {
  return inTable_ ? LWTextLocationMakeTable(tableOffset_, cellIndex_, offset) : LWTextLocationMakePlain(offset);
}

pf::Ref<LWXRefKimboaInfo> LWXRefMap::currentKimboaInfo(LWTextLocation location, const pf::String& imageTitle,
                                                       LWAutotitleRenderingInfo* autotitleInfo) const {
  // Sections are main-text ranges: an autotitle in a note or a cell has no section end.
  pf::String rangeEnd;
  if (autotitleInfo && rangeEndPage_ && !note_ && !LWTextLocationInTable(location))
    rangeEnd = rangeEndPage_(LWTextLocationRootOffset(location));
  return pf::make<LWXRefKimboaInfo>(noteNumber_, pageNumber_, imageTitle, pageIndex_, pageIsOdd_, location,
                                    note_ != nullptr, pf::Ref<LWAutotitleRenderingInfo>(autotitleInfo), rangeEnd);
}

// An id first met through a reference gets a virtual entry, so a reference may come before its
// target. An id already recorded as a reference throws, since one entry cannot play both parts.
LWXRefMap::Item& LWXRefMap::getOrMakeTargetForID(const pf::String& id) {
  auto it = items_.find(id);
  if (it != items_.end()) {
    if (it->second.isReference)
      throw pf::Exception("NSInternalInconsistencyException",
                          pf::String::format("LWXRefMap: getOrMakeTargetForID id:%@ already used for reference", id));
    return it->second;
  }
  order_.push_back(id);
  Item& item = items_[id];
  item.type = kLWXRefItemVirtualTarget;
  return item;
}

void LWXRefMap::kambeaTarget(LWXRefTargetRendering* rendering, pf::Object* owner, uint32_t offset) {
  pf::String id = rendering->xRefTargetID();
  if (id.isEmpty()) return;
  if (journal_) {
    LWPostLayoutJournal::Entry e(LWPostLayoutJournal::Call::kTarget);
    // Set only for an item outside notes and cells, where the offset is a plain main-text one.
    e.moves = note_ == nullptr && !inTable_;
    e.offset = offset;
    e.rendering = rendering;
    e.owner = pf::Ref<pf::Object>(owner);
    journal_->add(std::move(e));
  }
  Item& item = getOrMakeTargetForID(id);
  // A second rendering for the same id is logged, and the later one takes over the entry.
  if (item.rendering && item.rendering != rendering)
    pf::log("LWXRefMapTargetItem: setRendering called while rendering is already set");
  item.rendering = rendering;
  item.renderingOwner = pf::Ref<pf::Object>(owner);
  item.type = rendering->xRefItemType();
  item.location = locationAt(offset);
  item.inNote = note_ != nullptr;
  // A target recorded twice in a pass with differing records, say on page 3 and then page 4, puts
  // its id on changed_ twice; readers of the list must accept repeats.
  if (rendering->setKimboaInfo(
          currentKimboaInfo(item.location, rendering->xRefImageTitle(), rendering->xRefAutotitleRenderingInfo())))
    changed_.push_back(id);
  // A bookmark in a note is also given the place of the note's anchor; outside notes that anchor
  // is the plain location 0.
  if (auto* bookmark = dynamic_cast<LWBookmarkRendering*>(rendering))
    bookmarks_->addBookmark(bookmark, item.location, note_ != nullptr, noteAnchor_);
}

void LWXRefMap::kambeaReference(LWXRefTargetRendering* rendering, pf::Object* owner, const pf::String& uniqueID,
                                uint32_t offset) {
  if (journal_) {
    LWPostLayoutJournal::Entry e(LWPostLayoutJournal::Call::kReference);
    e.moves = note_ == nullptr && !inTable_;
    e.offset = offset;
    e.rendering = rendering;
    e.owner = pf::Ref<pf::Object>(owner);
    e.text = uniqueID;
    journal_->add(std::move(e));
  }
  // A reference without a unique id gets neither entry nor record, but it is still journaled and
  // still told referenceRecorded.
  if (!uniqueID.isEmpty()) {
    pf::String target = rendering->xRefTargetID();
    // Done before the reference's own entry is made: an unseen target precedes its first reference
    // in order_, and a target id that belongs to a reference throws before this one is entered.
    if (!target.isEmpty()) getOrMakeTargetForID(target).references.push_back(uniqueID);
    if (!items_.count(uniqueID)) order_.push_back(uniqueID);
    Item& item = items_[uniqueID];
    item.type = kLWXRefItemReference;
    item.isReference = true;
    item.rendering = rendering;
    item.renderingOwner = pf::Ref<pf::Object>(owner);
    item.location = locationAt(offset);
    item.inNote = note_ != nullptr;
    if (rendering->setKimboaInfo(currentKimboaInfo(item.location))) changed_.push_back(uniqueID);
  }
  // Comes last, with entry and record in place, so that the rendering can ask targetInfo about its
  // target.
  rendering->referenceRecorded(*this);
}

// Say changed_ holds target t, referenced by r2 and r3, and reference r5: the result is r2, r3,
// and r5 only if isRelative accepts it. Without isRelative, changed references are left out. Ids
// can repeat.
std::vector<pf::String> LWXRefMap::buildRefreshList(bool (*isRelative)(const Item&)) const {
  std::vector<pf::String> out;
  for (const pf::String& key : changed_) {
    const Item& item = items_.at(key);
    if (item.isReference) {
      if (isRelative && isRelative(item)) out.push_back(key);
    } else {
      out.insert(out.end(), item.references.begin(), item.references.end());
    }
  }
  return out;
}

void LWXRefMap::markChangedReferencesAsPotentiallyProblematic() {
  for (const pf::String& key : changed_) {
    Item& item = items_.at(key);
    if (item.isReference) item.potentiallyProblematic = true;
    for (const pf::String& r : item.references) {
      auto it = items_.find(r);
      if (it != items_.end()) it->second.potentiallyProblematic = true;
    }
  }
}

const LWXRefMap::Item* LWXRefMap::xRefItemForKey(const pf::String& key) const {
  auto it = items_.find(key);
  return it == items_.end() ? nullptr : &it->second;
}

// Includes virtual targets, that is, ids that have only been referenced so far.
std::vector<pf::String> LWXRefMap::allTargetIDs() const {
  std::vector<pf::String> out;
  for (const pf::String& k : order_)
    if (!items_.at(k).isReference) out.push_back(k);
  return out;
}

std::vector<pf::String> LWXRefMap::allVirtualTargetKeys() const {
  std::vector<pf::String> out;
  for (const pf::String& k : order_)
    if (items_.at(k).type == kLWXRefItemVirtualTarget) out.push_back(k);
  return out;
}

// An id that is only referenced is still free for a target to take; one held by a placed target or
// by a reference is not.
bool LWXRefMap::xRefItemIDIsUnique(const pf::String& id) const {
  const Item* item = xRefItemForKey(id);
  return !item || item->type == kLWXRefItemVirtualTarget;
}

// Once the pass is finished the previous map is no longer asked, so a target that has since been
// deleted gives null instead of its old record.
LWXRefKimboaInfo* LWXRefMap::targetInfo(const pf::String& targetID) const {
  const Item* item = xRefItemForKey(targetID);
  if (item && !item->isReference && item->rendering) return item->rendering->kimboaInfo();
  return previous_ && !finished_ ? previous_->targetInfo(targetID) : nullptr;
}

void LWXRefMap::finishKimboa() {
  finished_ = true;
  rangeEndPage_ = nullptr;  // it may hold the pages of the pass
  if (!previous_) return;
  for (const pf::String& key : order_) {
    const Item& item = items_.at(key);
    // kambeaTarget overwrites the virtual type, so an entry still virtual here was referenced but
    // not placed in this pass.
    if (item.type != kLWXRefItemVirtualTarget || item.references.empty()) continue;
    const Item* before = previous_->xRefItemForKey(key);
    // The previous map must have had a rendering for it. A target that was missing last time too
    // is no change, and its references are not flowed again on every run.
    if (before && !before->isReference && before->rendering &&
        std::find(changed_.begin(), changed_.end(), key) == changed_.end())
      changed_.push_back(key);
  }
}

void LWXRefMap::settleAutotitleRangeEnds(const std::function<pf::String(uint32_t)>& rangeEndPage) {
  for (const pf::String& key : order_) {
    const Item& item = items_.at(key);
    if (item.isReference || !item.rendering || item.inNote || LWTextLocationInTable(item.location)) continue;
    LWXRefKimboaInfo* info = item.rendering->kimboaInfo();
    if (!info || !info->autotitleRenderingInfo()) continue;
    const pf::String end = rangeEndPage(LWTextLocationRootOffset(item.location));
    if (end == info->autotitleRangeEnd()) continue;
    // Records are immutable, so a new one copies everything except the section end. The answer of
    // setKimboaInfo is not used: changed_ stays as it was.
    item.rendering->setKimboaInfo(pf::make<LWXRefKimboaInfo>(
        info->noteNumberString(), info->pageNumberString(), info->imageTitle(), info->pageIndex(),
        info->isOnOddPage(), info->textLocation(), info->inNote(),
        pf::Ref<LWAutotitleRenderingInfo>(info->autotitleRenderingInfo()), end));
  }
}

void LWXRefMap::keepChangedItemsOf(const LWXRefMap& unfinished) {
  if (&unfinished == this || unfinished.changed_.empty()) return;
  // Drops keys already listed here as well as repeats in the other list: a here and a, b, b there
  // give a, b.
  std::unordered_set<pf::String> known(changed_.begin(), changed_.end());
  for (const pf::String& key : unfinished.changed_)
    if (items_.count(key) && known.insert(key).second) changed_.push_back(key);
}

pf::Ref<LWRefreshRangeArray> LWXRefMap::processChangedItemsWithString(const pf::String& text,
                                                                     bool (*isRelative)(const Item&)) const {
  auto ranges = pf::make<LWRefreshRangeArray>(text.length());
  // Paragraphs end where the line provider ends them: at a carriage return or a break character.
  auto isEnd = [](char16_t c) { return LWUDBCharacterIsParagraphBreak(c); };
  std::u16string_view units = text.view();
  // The paragraph found last: many references in one long paragraph find it once.
  uint32_t lastStart = 1, lastEnd = 0;
  for (const pf::String& key : buildRefreshList(isRelative)) {
    const Item* item = xRefItemForKey(key);
    if (!item || item->inNote) continue;
    // An offset beyond the text is pulled back to its end, which keeps the scans below within
    // bounds.
    uint32_t at = std::min<uint32_t>(LWTextLocationRootOffset(item->location), uint32_t(units.size()));
    // The starting pair 1 and 0 contains no offset, so the first reference is always looked up.
    if (at >= lastStart && at < lastEnd) continue;
    // In "ab\rcde\rf" a reference at 4 scans back to 3 and forward to the break at 6, which is
    // then included: the range is {3, 4}. A reference on the break itself gives the same range.
    uint32_t start = at, end = at;
    while (start > 0 && !isEnd(units[start - 1])) --start;
    while (end < units.size() && !isEnd(units[end])) ++end;
    if (end < units.size()) ++end;  // the paragraph's end belongs to it
    lastStart = start;
    lastEnd = end;
    // At the end of an empty text, or of one that ends in a break, start and end coincide; the
    // minimum of 1 keeps the range from being empty.
    ranges->addRefreshRange({start, std::max<uint32_t>(end - start, 1)});
  }
  return ranges;
}
