/*
 * Keeps the autotitles met during layout in one sorted list of entries and derives their numbers
 * by counting through it. Cursors hold the numbers reached after some count of entries and walk
 * forward from there. Rendering an autotitle finds or inserts its entry, brings the generation
 * cursor there, stores the numbers in the entry and formats the text. Later checks count again
 * with cursors of their own and compare with the stored numbers, to tell whether a line or note
 * has to be set again. After an edit, applyDemage has to move the offsets before lookups by offset
 * can match.
 */
#include "layout/layout/LWAutotitleMap.h"

#include "foundation/runtime/LWSaturatingArithmetic.h"

#include <algorithm>
#include "model/text/LWAttributesAdditions.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"

namespace {
constexpr uint32_t kNotFound = 0x7FFFFFFF;
bool legal(LWAutotitleStreamSpec s) { return LWIsLeagalAutotitleStreamSpec(s.level, s.index); }
// Document order: by main-text offset, then among the autotitles of a text held at that offset.
struct Place {
  uint32_t offset;
  uint64_t nested;
  uint32_t inner = 0;
};
// The list has to stay sorted in this order. Searches by offset alone work on it too, because the
// offset is compared first. At offset 40, nested 0 comes before nested 5, and within nested 5
// inner 0 comes before inner 1.
bool before(const LWAutotitleMap::Entry& e, Place p) {
  return e.textOffset < p.offset ||
         (e.textOffset == p.offset && (e.nested < p.nested || (e.nested == p.nested && e.inner < p.inner)));
}
}  // namespace

LWAutotitleMap::LWAutotitleMap() { elements_.reserve(32); }

void LWAutotitleMap::setScheme(LWAutotitleSetup* scheme) {
  scheme_ = pf::Ref<LWAutotitleSetup>(scheme);
  // Emptied first, so with a null scheme, or in cells the scheme does not fill, flowAt gives null
  // and the fallback text is shown. The cursors keep their old numbers until they are restarted,
  // for example by resetPointers.
  for (auto& row : streams_) row.fill(nullptr);
  if (scheme_) scheme_->fillStreamGrid(streams_);
  for (size_t l = 0; l < kLWAutotitleLevelCount; ++l)
    for (size_t i = 0; i < kLWAutotitleMaxFlowsPerLevel; ++i) {
      const LWAutotitleFlow* f = streams_[l][i];
      staringIndexs_[l][i] = f ? f->firstIndex : 0;
      resetNumbering_[l][i] = f && f->resetNumberingForParentLevel;
      increments_[l][i] = f ? f->indexIncrementation : 0;
    }
}

LWAutotitleFlow* LWAutotitleMap::flowAt(LWAutotitleStreamSpec s) const {
  return legal(s) ? streams_[static_cast<size_t>(s.level)][static_cast<size_t>(s.index)] : nullptr;
}

void LWAutotitleMap::applyDemage(const LWTextModelDemage& d) {
  uint32_t start = 0, end = 0;
  int32_t delta = 0;
  if (d.flag == 0) {
    start = d.start > 0 ? static_cast<uint32_t>(d.start) : 0;
    end = d.end > d.start ? static_cast<uint32_t>(d.end) : start;
    delta = d.delta;
  }
  // Entries in [start, end) are removed and later ones move by delta. With start 10, end 20 and
  // delta 5, an entry at 12 goes and one at 25 moves to 30; the damage is then kept as 10 to 25,
  // in the new offsets that shouldRecalculateLine compares with.
  auto first = std::lower_bound(elements_.begin(), elements_.end(), start,
                                [](const Entry& e, uint32_t o) { return e.textOffset < o; });
  auto last = std::lower_bound(first, elements_.end(), end,
                               [](const Entry& e, uint32_t o) { return e.textOffset < o; });
  // Entries of the damaged range go; a line the cache keeps there (between the stretches of a change made of
  // several) is set again so that its autotitles come back.
  droppedEntries_ = first != last;
  auto from = elements_.erase(first, last);
  for (auto it = from; it != elements_.end(); ++it)
    it->textOffset = static_cast<uint32_t>(static_cast<int64_t>(it->textOffset) + delta);
  demageStart_ = start;
  int64_t newEnd = static_cast<int64_t>(end) + delta;
  demageEnd_ = newEnd > start ? static_cast<uint32_t>(newEnd) : start;
  // Counting cursors count entries: after removals they start again.
  if (generationPointer_.currentElement > elements_.size()) restart(generationPointer_);
  if (approvalPointer_.currentElement > elements_.size()) restart(approvalPointer_);
  if (noteCheckPointer_.currentElement > elements_.size()) restart(noteCheckPointer_);
}

void LWAutotitleMap::setTrackChangesDisplayMode(int32_t mode) {
  if (mode == trackChangesDisplayMode_) return;
  trackChangesDisplayMode_ = mode;
  // The mode decides which autotitles have entries: while changes are shown, deleted ones are
  // rendered without one. The list is therefore emptied and fills again as autotitles are
  // rendered.
  elements_.clear();
  restart(generationPointer_);
  restart(approvalPointer_);
  restart(noteCheckPointer_);
  resetHooterPointer();
}

void LWAutotitleMap::restart(Cursor& c) const {
  c.numbers = staringIndexs_;
  c.currentElement = 0;
}

// Counts one entry. The grid holds the number the next autotitle of a stream will get, so the
// increment is added once the entry has had its turn. An entry at index 0 also sets back the
// deeper streams that ask for it: with start 1 and increment 1, a level 0 entry numbered 2 leaves
// 3 at its own level and 1 at level 1. Entries without a legal spec change no number.
void LWAutotitleMap::pass(Cursor& c) const {
  const Entry& e = elements_[c.currentElement++];
  if (!legal(e.streamSpec)) return;
  auto L = static_cast<size_t>(e.streamSpec.level), i = static_cast<size_t>(e.streamSpec.index);
  c.numbers[L][i] = LWSaturatingAdd(c.numbers[L][i], increments_[L][i]);
  if (i != 0) return;
  for (size_t m = L + 1; m < kLWAutotitleLevelCount; ++m)
    for (size_t k = 0; k < kLWAutotitleMaxFlowsPerLevel; ++k)
      if (resetNumbering_[m][k]) c.numbers[m][k] = staringIndexs_[m][k];
}

void LWAutotitleMap::resetPointers() {
  restart(generationPointer_);
  restart(approvalPointer_);
  restart(noteCheckPointer_);
  resetHooterPointer();
}

// Stops with the first n entries counted, so that the grid holds the numbers for entry n. A cursor
// cannot step back: with g at 50, a at 30 and n at 40, the state of a is copied and ten entries
// are counted; with a at 45, g restarts. If g is behind, a cursor between g and n is taken over to
// shorten the walk.
void LWAutotitleMap::advanceGenerationPointerTo(uint32_t n) {
  Cursor& g = generationPointer_;
  const Cursor& a = approvalPointer_;
  if (g.currentElement > n) {
    if (a.currentElement <= n) g = a;
    else restart(g);
  } else if (a.currentElement > g.currentElement && a.currentElement < n) {
    g = a;
  }
  while (g.currentElement < n && g.currentElement < elements_.size()) pass(g);
}

void LWAutotitleMap::advanceApprovalPointerTo(uint32_t n) {
  Cursor& a = approvalPointer_;
  if (a.currentElement > n) {
    if (generationPointer_.currentElement <= n) a = generationPointer_;
    else restart(a);
  }
  while (a.currentElement < n && a.currentElement < elements_.size()) pass(a);
}

uint32_t LWAutotitleMap::lookupOffset(uint32_t offset, uint32_t, uint64_t nested, uint32_t inner) const {
  auto it = std::lower_bound(elements_.begin(), elements_.end(), Place{offset, nested, inner}, before);
  return it != elements_.end() && it->textOffset == offset && it->nested == nested && it->inner == inner
             ? static_cast<uint32_t>(it - elements_.begin())
             : kNotFound;
}

uint32_t LWAutotitleMap::lookupOffsetForRange(pf::Range r, uint32_t) const {
  auto it = std::lower_bound(elements_.begin(), elements_.end(), r.location,
                             [](const Entry& e, uint32_t o) { return e.textOffset < o; });
  if (it == elements_.end() || uint64_t(it->textOffset) >= uint64_t(r.location) + r.length) return kNotFound;
  return static_cast<uint32_t>(it - elements_.begin());
}

// The new entry has its place but no spec yet; stringForAutotitle sets that right away. A cursor
// that has counted exactly loc entries stays valid, since the new one comes behind those.
uint32_t LWAutotitleMap::addOffset(uint32_t offset, uint32_t, uint64_t nested, uint32_t inner) {
  auto it = std::lower_bound(elements_.begin(), elements_.end(), Place{offset, nested, inner}, before);
  auto loc = static_cast<uint32_t>(it - elements_.begin());
  Entry e;
  e.textOffset = offset;
  e.nested = nested;
  e.inner = inner;
  elements_.insert(it, std::move(e));
  // Cursors that counted entries from here on count one entry too few now.
  if (approvalPointer_.currentElement > loc) restart(approvalPointer_);
  if (generationPointer_.currentElement > loc) restart(generationPointer_);
  if (noteCheckPointer_.currentElement > loc) restart(noteCheckPointer_);
  return loc;
}

// Returns the first index and the one past the last. Without inner, the upper 32 bits of nested
// select the entries: 0x200000005 starts the search at 0x200000000 and takes all that have 2 in
// the upper half. With inner, nested has to match in full and the entry with inner 0 is left out.
std::pair<uint32_t, uint32_t> LWAutotitleMap::noteSpan(uint32_t anchorOffset, uint64_t nested, bool inner) const {
  const Place low = inner ? Place{anchorOffset, nested, 1} : Place{anchorOffset, nested & ~uint64_t(0xFFFFFFFF), 0};
  auto first = std::lower_bound(elements_.begin(), elements_.end(), low, before);
  auto last = first;
  while (last != elements_.end() && last->textOffset == anchorOffset &&
         (inner ? last->nested == nested : (last->nested >> 32) == (nested >> 32)))
    ++last;
  return {static_cast<uint32_t>(first - elements_.begin()), static_cast<uint32_t>(last - elements_.begin())};
}

void LWAutotitleMap::dropNestedEntries(uint32_t anchorOffset, uint32_t part) {
  const auto [first, last] = noteSpan(anchorOffset, uint64_t(part) << 32, false);
  if (first == last) return;
  elements_.erase(elements_.begin() + first, elements_.begin() + last);
  // Cursors that counted the dropped entries count too many now.
  if (approvalPointer_.currentElement > first) restart(approvalPointer_);
  if (generationPointer_.currentElement > first) restart(generationPointer_);
  if (noteCheckPointer_.currentElement > first) restart(noteCheckPointer_);
}

void LWAutotitleMap::dropInnerEntries(uint32_t anchorOffset, uint64_t nested) {
  const auto [first, last] = noteSpan(anchorOffset, nested, true);
  if (first == last) return;
  elements_.erase(elements_.begin() + first, elements_.begin() + last);
  if (approvalPointer_.currentElement > first) restart(approvalPointer_);
  if (generationPointer_.currentElement > first) restart(generationPointer_);
  if (noteCheckPointer_.currentElement > first) restart(noteCheckPointer_);
}

void LWAutotitleMap::advanceNoteCheckPointerTo(uint32_t n) {
  // Notes are checked in document order: the cursor walks on, or takes over a layout cursor that stands nearer.
  Cursor& c = noteCheckPointer_;
  // A cursor already past n goes back first, so that the comparison below can pick whichever
  // cursor stands closest before n.
  if (c.currentElement > n) restart(c);
  for (const Cursor* other : {&generationPointer_, &approvalPointer_})
    if (other->currentElement <= n && other->currentElement > c.currentElement) c = *other;
  while (c.currentElement < n && c.currentElement < elements_.size()) pass(c);
}

// True when the number of entries is not the expected one, or when an entry's own number or an
// index 0 number of a level above it no longer matches the count. For a level 2 entry that means
// levels 0 and 1 as well; deeper levels are not compared.
bool LWAutotitleMap::nestedEntriesChanged(uint32_t anchorOffset, uint64_t nested, bool inner, uint32_t count) {
  const auto [first, last] = noteSpan(anchorOffset, nested, inner);
  if (last - first != count) return true;
  // Each entry's numbers as they count now.
  for (uint32_t k = first; k < last; ++k) {
    advanceNoteCheckPointerTo(k);
    const Entry& e = elements_[k];
    if (!legal(e.streamSpec)) continue;
    const LWAutotitleGrid& n = noteCheckPointer_.numbers;
    const auto L = static_cast<size_t>(e.streamSpec.level);
    if (e.number != n[L][static_cast<size_t>(e.streamSpec.index)]) return true;
    for (size_t k2 = 0; k2 < L; ++k2)
      if (e.levelNumbers[k2] != n[k2][0]) return true;
  }
  return false;
}

// An entry at the offset itself does not qualify. The walk goes back from there to the nearest
// entry of the same stream, which is the one a mention at that offset shows.
uint32_t LWAutotitleMap::lastOffsetForSpec(LWAutotitleStreamSpec spec, uint32_t offset) const {
  auto it = std::lower_bound(elements_.begin(), elements_.end(), offset,
                             [](const Entry& e, uint32_t o) { return e.textOffset < o; });
  for (auto k = static_cast<uint32_t>(it - elements_.begin()); k > 0; --k) {
    const Entry& e = elements_[k - 1];
    if (e.streamSpec.level == spec.level && e.streamSpec.index == spec.index) return k - 1;
  }
  return kNotFound;
}

pf::Ref<pf::AttributedString> LWAutotitleMap::fallback(const pf::Dictionary* surrounding,
                                                       pf::Range* titleRange) const {
  if (titleRange) *titleRange = pf::Range{0xFFFFFFFFu, 0};
  pf::Ref<pf::Dictionary> a = surrounding ? dictionaryByExtractingCharacterAttributes(*surrounding) : nullptr;
  return pf::make<pf::AttributedString>(pf::String("<#???#>"), a);
}

// Works from the numbers stored in the entry, so no cursor moves. The grid is shared and written
// again by each call, and cells other than index 0 and the entry's own are left as they were. The
// spec must be legal, since it is used as an index unchecked.
pf::Ref<LWAutotitleRenderingInfo> LWAutotitleMap::infoForEntry(const Entry& e) {
  for (size_t k = 0; k < kLWAutotitleLevelCount; ++k) referenceNumberPositions_[k][0] = e.levelNumbers[k];
  referenceNumberPositions_[static_cast<size_t>(e.streamSpec.level)][static_cast<size_t>(e.streamSpec.index)] =
      e.number;
  return pf::make<LWAutotitleRenderingInfo>(e.streamSpec, &referenceNumberPositions_, &increments_, e.title());
}

pf::Ref<pf::AttributedString> LWAutotitleMap::getStringForAutotitle(
    LWAutotitle* autotitle, const pf::Dictionary* surrounding, uint32_t textOffset, LWTextVariableProvider* variables,
    pf::Range* titleRange, pf::Ref<LWAutotitleRenderingInfo>* renderingInfo, char16_t terminator) {
  return stringForAutotitle(autotitle, surrounding, textOffset, 0, variables, titleRange, renderingInfo, terminator);
}

pf::Ref<pf::AttributedString> LWAutotitleMap::getStringForNestedAutotitle(
    LWAutotitle* autotitle, const pf::Dictionary* surrounding, uint32_t anchorOffset, uint64_t nested,
    LWTextVariableProvider* variables, pf::Range* titleRange, pf::Ref<LWAutotitleRenderingInfo>* renderingInfo,
    char16_t terminator, uint32_t inner) {
  return stringForAutotitle(autotitle, surrounding, anchorOffset, nested, variables, titleRange, renderingInfo,
                            terminator, inner);
}

pf::Ref<pf::AttributedString> LWAutotitleMap::stringForAutotitle(
    LWAutotitle* autotitle, const pf::Dictionary* surrounding, uint32_t textOffset, uint64_t nested,
    LWTextVariableProvider* variables, pf::Range* titleRange, pf::Ref<LWAutotitleRenderingInfo>* renderingInfo,
    char16_t terminator, uint32_t inner) {
  if (renderingInfo) *renderingInfo = nullptr;
  // Tested before the lookup, so a deleted autotitle gets no entry and does not count towards the
  // numbers of those after it. With such attributes a null autotitle ends in the fallback text,
  // otherwise in a null result.
  if (trackChangesDisplayMode_ == kShowChangesDisplayMode && surrounding &&
      surrounding->containsKey(pf::String("characterDeletion")))
    return generateStringForIgnoredAutotitle(autotitle, surrounding, variables, terminator, titleRange);
  if (!autotitle) return nullptr;
  LWAutotitleStreamSpec spec = autotitle->streamSpec();
  LWAutotitleFlow* flow = flowAt(spec);
  if (!flow) return fallback(surrounding, titleRange);
  LWAutotitleRenderFlags flags;
  flags.allowInlineStrings = true;
  if (inReferenceState_) {
    // Set before the search, so exitReferenceState also reports a mention that ended in the
    // fallback text.
    didGenerateWhileInRefState_ = true;
    uint32_t k = lastOffsetForSpec(spec, referenceCharacterOffset_);
    if (k == kNotFound || !legal(elements_[k].streamSpec)) return fallback(surrounding, titleRange);
    pf::Ref<LWAutotitleRenderingInfo> info = infoForEntry(elements_[k]);
    if (renderingInfo) *renderingInfo = info;
    flags.variationsOnly = true;
    return LWAutotitleFormatAttributedString(*flow->format(LWAutotitleFlow::kMention), info.get(), scheme_.get(),
                                             surrounding, flags, referenceStatePageModel_, variables, terminator,
                                             titleRange);
  }
  uint32_t loc = lookupOffset(textOffset, generationPointer_.currentElement, nested, inner);
  if (loc == kNotFound) {
    loc = addOffset(textOffset, generationPointer_.currentElement, nested, inner);
    elements_[loc].streamSpec = spec;
  }
  // Comes after the insertion, which can restart the cursor. It stops short of the entry itself,
  // whose number is then still in the grid; the entry is counted once a later one is asked for.
  advanceGenerationPointerTo(loc);
  const LWAutotitleGrid& numbers = generationPointer_.numbers;
  Entry& e = elements_[loc];
  e.number = numbers[static_cast<size_t>(spec.level)][static_cast<size_t>(spec.index)];
  e.autotitle = pf::Ref<LWAutotitle>(autotitle);
  e.identification = autotitle->identification();
  // For a level above, the stored value is one increment past the number last used: after a level
  // 0 autotitle numbered 1 with increment 1, it is 2. The rendering info is given the increments
  // along with these numbers.
  for (size_t k = 0; k < kLWAutotitleLevelCount; ++k) e.levelNumbers[k] = numbers[k][0];
  auto info = pf::make<LWAutotitleRenderingInfo>(spec, &numbers, &increments_, e.title());
  if (renderingInfo) *renderingInfo = info;
  return LWAutotitleFormatAttributedString(*flow->regularFormat(), info.get(), scheme_.get(), surrounding, flags,
                                           nullptr, variables, terminator, titleRange);
}

pf::Ref<pf::AttributedString> LWAutotitleMap::generateStringForIgnoredAutotitle(LWAutotitle* autotitle,
                                                                                const pf::Dictionary* surrounding,
                                                                                LWTextVariableProvider* variables,
                                                                                char16_t terminator,
                                                                                pf::Range* titleRange) {
  LWAutotitleFlow* flow = autotitle ? flowAt(autotitle->streamSpec()) : nullptr;
  if (!flow) return fallback(surrounding, titleRange);
  // No number grids are needed, because formatForIgnored makes the level numbers "#" before a
  // position is asked for. The title still appears.
  auto info = pf::make<LWAutotitleRenderingInfo>(autotitle->streamSpec(), nullptr, nullptr,
                                                 autotitle->attributedTitle());
  LWAutotitleRenderFlags flags;
  flags.allowInlineStrings = true;
  flags.formatForIgnored = true;
  return LWAutotitleFormatAttributedString(*flow->regularFormat(), info.get(), scheme_.get(), surrounding, flags,
                                           nullptr, variables, terminator, titleRange);
}

pf::Ref<pf::AttributedString> LWAutotitleMap::getStringForExistingAutotitleAtOffset(
    uint32_t offset, const pf::Dictionary* surrounding, LWTextVariableProvider* variables) {
  uint32_t loc = lookupOffset(offset, generationPointer_.currentElement);
  if (loc == kNotFound) return fallback(surrounding, nullptr);
  // Moves the cursor but leaves the stored numbers alone, so later checks still compare with those
  // of the last regular rendering.
  advanceGenerationPointerTo(loc);
  const Entry& e = elements_[loc];
  LWAutotitleFlow* flow = flowAt(e.streamSpec);
  if (!flow) return fallback(surrounding, nullptr);
  auto info = pf::make<LWAutotitleRenderingInfo>(e.streamSpec, &generationPointer_.numbers, &increments_, e.title());
  LWAutotitleRenderFlags flags;
  flags.allowInlineStrings = true;
  return LWAutotitleFormatAttributedString(*flow->regularFormat(), info.get(), scheme_.get(), surrounding, flags,
                                           nullptr, variables, 0x0003, nullptr);
}

pf::Ref<LWAutotitleRenderingInfo> LWAutotitleMap::renderingInfoAtOffset(uint32_t offset) {
  // This finds the nearest entry at or before the offset, hence the second comparison. With
  // several entries at one offset, the last of them is taken.
  uint32_t k = offsetToMapElement(offset);
  if (k == kNotFound || elements_[k].textOffset != offset) return nullptr;
  const Entry& e = elements_[k];
  if (e.number == 0x7FFFFFFF || !legal(e.streamSpec)) return nullptr;
  return infoForEntry(e);
}

bool LWAutotitleMap::shouldRecalculateLine(pf::Range r) {
  // Once entries were dropped, an overlap with the damage is enough. Damage kept as 10 to 25 meets
  // a line {20, 10} but not {25, 10}.
  if (droppedEntries_ && r.location < demageEnd_ && uint64_t(r.location) + r.length > demageStart_) return true;
  if (uint64_t(r.location) + r.length < demageEnd_ || elements_.empty()) return false;
  uint32_t k = lookupOffsetForRange(r, approvalPointer_.currentElement);
  // The approval cursor moves along with the lines, so they are expected in document order; a line
  // whose first entry it has already passed is not examined again.
  if (k == kNotFound || k < approvalPointer_.currentElement) return false;
  // Every autotitle of the line is examined: a second one whose number changed makes the line change too.
  uint64_t end = uint64_t(r.location) + r.length;
  for (; k < elements_.size() && elements_[k].textOffset < end; ++k) {
    advanceApprovalPointerTo(k);
    const Entry& e = elements_[k];
    if (!legal(e.streamSpec)) continue;
    const LWAutotitleGrid& n = approvalPointer_.numbers;
    auto L = static_cast<size_t>(e.streamSpec.level);
    if (e.number != n[L][static_cast<size_t>(e.streamSpec.index)]) return true;
    // An autotitle shown as 2.1 changes when its parent becomes 3, though its own number is still
    // 1.
    for (size_t k2 = 0; k2 < L; ++k2)
      if (e.levelNumbers[k2] != n[k2][0]) return true;
  }
  return false;
}

pf::String LWAutotitleMap::getOutlineCpationForMapLocation(uint32_t location, LWTextVariableProvider* variables) {
  if (location >= elements_.size() || !flowAt(elements_[location].streamSpec)) {
    pf::log("getStringForMapLocation:variableProvider: couldn't provide string");
    return pf::String("???");
  }
  const Entry& e = elements_[location];
  pf::Ref<LWAutotitleRenderingInfo> info = infoForEntry(e);
  LWAutotitleRenderFlags flags;
  // Neither inline strings nor surrounding attributes are given, so the caption reads as plain
  // text. It includes the terminator U+0003, or is U+F41A alone if the format yields nothing.
  flags.allowLineBreaks = false;
  return LWAutotitleFormatAttributedString(*flowAt(e.streamSpec)->format(LWAutotitleFlow::kOutline), info.get(),
                                           scheme_.get(), nullptr, flags, nullptr, variables, 0x0003, nullptr)
      ->string();
}

// Until exitReferenceState is called, autotitles are rendered as mentions and add no entries. The
// page model has to stay valid for that time.
void LWAutotitleMap::enterReferenceStateForOffset(uint32_t offset, LWPageInfoProvider* pageModel) {
  inReferenceState_ = true;
  referenceCharacterOffset_ = offset;
  referenceStatePageModel_ = pageModel;
  didGenerateWhileInRefState_ = false;
}

bool LWAutotitleMap::exitReferenceState() {
  inReferenceState_ = false;
  referenceStatePageModel_ = nullptr;
  return didGenerateWhileInRefState_;
}

// Unlike the counting cursors, this one holds the number of the last autotitle passed and not of
// the next. It therefore begins one increment below the start: with start 1 and increment 1 at 0,
// which the first autotitle brings to 1. currentElement is the index of the last entry passed, and
// -1 means none.
void LWAutotitleMap::resetHooterPointer() {
  for (size_t k = 0; k < kLWAutotitleLevelCount; ++k) {
    hooterPointer_.numbers[k] = LWSaturatingSubtract(staringIndexs_[k][0], increments_[k][0]);
    hooterPointer_.titles[k] = nullptr;
  }
  hooterPointer_.currentElement = -1;
}

void LWAutotitleMap::advanceHooterPointerToOffset(uint32_t offset) {
  if (elements_.empty()) return;
  auto it = std::lower_bound(elements_.begin(), elements_.end(), offset,
                             [](const Entry& e, uint32_t o) { return e.textOffset < o; });
  // The last entry strictly before offset: entries at 10 and 40 with offset 40 give target 0.
  int32_t target = static_cast<int32_t>(it - elements_.begin()) - 1;
  if (target < 0) {
    if (hooterPointer_.currentElement != -1) resetHooterPointer();
    return;
  }
  if (target < hooterPointer_.currentElement) resetHooterPointer();
  while (hooterPointer_.currentElement < target) {
    const Entry& e = elements_[static_cast<size_t>(++hooterPointer_.currentElement)];
    if (!legal(e.streamSpec) || e.streamSpec.index != 0) continue;
    auto L = static_cast<size_t>(e.streamSpec.level);
    hooterPointer_.titles[L] = e.title();
    hooterPointer_.numbers[L] = LWSaturatingAdd(hooterPointer_.numbers[L], increments_[L][0]);
    // Deeper levels go back to one increment below their start, so that the addition for their
    // next autotitle lands on the start itself.
    for (size_t m = L + 1; m < kLWAutotitleLevelCount; ++m)
      if (resetNumbering_[m][0])
        hooterPointer_.numbers[m] = LWSaturatingSubtract(staringIndexs_[m][0], increments_[m][0]);
  }
}

void LWAutotitleMap::writeTitles(Titles& titles, Numbers& numbers, uint32_t offset) {
  advanceHooterPointerToOffset(offset);
  titles = hooterPointer_.titles;
  numbers = hooterPointer_.numbers;
}

// Compares a record made by writeTitles with the state before offset as it counts now; false means
// a title or number has changed since.
bool LWAutotitleMap::approveTitles(const Titles& titles, const Numbers& numbers, uint32_t offset) {
  advanceHooterPointerToOffset(offset);
  return titles == hooterPointer_.titles && numbers == hooterPointer_.numbers;
}

uint32_t LWAutotitleMap::offsetToMapElement(uint32_t offset) const {
  auto it = std::upper_bound(elements_.begin(), elements_.end(), offset,
                             [](uint32_t o, const Entry& e) { return o < e.textOffset; });
  return it == elements_.begin() ? kNotFound : static_cast<uint32_t>(it - elements_.begin()) - 1;
}

pf::Range LWAutotitleMap::textRangeToMapRange(pf::Range r) const {
  // Goes back to the nearest entry with index 0, as entries of other streams do not begin a range.
  // j is one above the index tested, so the unsigned counter can end at 0.
  auto structureAtOrBefore = [this](uint32_t k) {
    if (k == kNotFound) return kNotFound;
    for (uint32_t j = k + 1; j > 0; --j)
      if (elements_[j - 1].streamSpec.index == 0) return j - 1;
    return kNotFound;
  };
  uint32_t start = structureAtOrBefore(offsetToMapElement(r.location));
  if (r.length == 0) return pf::Range{start, 0};
  uint32_t last = structureAtOrBefore(offsetToMapElement(r.location + r.length - 1));
  if (last == kNotFound) return pf::Range{kNotFound, 0};
  // Text that begins before the first such entry counts from entry 0. With index 0 entries at 0,
  // 100 and 200, the range {50, 100} ends with character 149 and gives {0, 1}.
  uint32_t s = start == kNotFound ? 0 : start;
  return pf::Range{s, last - s};
}

pf::Range LWAutotitleMap::mapRangeToTextRange(pf::Range r) const {
  uint64_t end = uint64_t(r.location) + r.length;
  // The text runs up to the entry behind the range or, if the range ends with the list, to
  // totalTextLength_ - 1. With entries at 0, 100 and 200 and a total of 301, {1, 1} gives {100,
  // 100} and {1, 2} gives {100, 200}.
  if (end < elements_.size())
    return pf::Range{elements_[r.location].textOffset,
                     elements_[static_cast<size_t>(end)].textOffset - elements_[r.location].textOffset};
  if (end == elements_.size() && r.location < elements_.size())
    return pf::Range{elements_[r.location].textOffset,
                     totalTextLength_ - 1 - elements_[r.location].textOffset};
  pf::Exception::raise("NSInternalInconsistencyException", "LWAutotitleMap:mapRangeToTextRange range out of bounds");
  return pf::Range{0, 0};
}

uint32_t LWAutotitleMap::mapLocationToTextOffset(uint32_t location) const {
  if (location < elements_.size()) return elements_[location].textOffset;
  // The place one past the last entry is accepted as an end; the test for 0 keeps an empty text
  // from wrapping to a huge offset.
  if (location == elements_.size()) return totalTextLength_ > 0 ? totalTextLength_ - 1 : 0;
  pf::Exception::raise("NSInternalInconsistencyException", "LWAutotitleMap:mapLocationToTextOffset location out of bounds");
  return 0;
}

// The text of an autotitle ends just before the next index 0 autotitle of the same or a higher
// level, or at totalTextLength_ - 1 if none follows. With level 0 at 0, level 1 at 50 and 80, and
// level 0 at 120, offset 0 gives 119 and offset 50 gives 79.
uint32_t LWAutotitleMap::autotitleRangeEndOffsetForAutotitleAtOffset(uint32_t offset) const {
  uint32_t k = offsetToMapElement(offset);
  if (k == kNotFound) {
    pf::log("autotitleRangeEndOffsetForAutotitleAtOffset, got bad start");
    return offset;
  }
  const Entry& e = elements_[k];
  if (e.streamSpec.index != 0) return offset;
  uint32_t end = totalTextLength_;
  for (size_t j = k + 1; j < elements_.size(); ++j)
    if (elements_[j].streamSpec.index == 0 && elements_[j].streamSpec.level <= e.streamSpec.level) {
      end = elements_[j].textOffset;
      break;
    }
  return end > 0 ? end - 1 : 0;
}
