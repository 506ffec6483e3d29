/*
 * Merges a document's autotitles and bookmarks into one list and translates indexes between that
 * list and the two maps. updateWithMaps drives it: merge builds a fresh list, which replaces the
 * stored one only when it differs or a rebuild is forced, after the user's disclosure flags have
 * been carried over. The index and range methods read the stored list and the map sizes taken at
 * the last update, so updateWithMaps has to run after the maps change and before indexes are
 * translated again.
 */
#include "features/outline/LWOutlineMap.h"

#include <unordered_map>

#include "layout/render/LWBookmarkRendering.h"
#include "platform/foundation/Log.h"

namespace {

// Where a bookmark stands in the main text: its note's anchor when it lies in a note.
LWTextLocation bookmarkPlace(const LWBookmarksMapItem& item) { return item.inNote ? item.noteTextLocation : item.location; }

bool bookmarkBefore(const LWBookmarksMapItem& item, uint32_t autotitleOffset) {
  LWTextLocation place = bookmarkPlace(item);
  uint32_t root = LWTextLocationRootOffset(place);
  if (root != autotitleOffset) return root < autotitleOffset;
  return false;  // at the same place the autotitle comes first
}

uint32_t identificationOfBookmark(const LWBookmarksMapItem& item) {
  // The rendering names its target; its identifier stays the same across layouts.
  pf::String target = item.rendering ? item.rendering->xRefTargetID() : pf::String();
  // Bookmarks without a rendering all get the same value here, so the identification alone does
  // not tell them apart.
  return static_cast<uint32_t>(target.hash());
}

// Leaves out the disclosed flag on purpose of the comparison: opening or closing an element must
// not count as a change of the outline. The object pointer is compared because the list does not
// own it, so a map that now holds other objects forces a rebuild.
bool sameElement(const LWOutlineElement& a, const LWOutlineElement& b) {
  return a.isAutotitle == b.isAutotitle && a.mapIndex == b.mapIndex && a.object == b.object &&
         a.identification == b.identification && a.level == b.level &&
         a.autotitleStream.level == b.autotitleStream.level &&
         a.autotitleStream.index == b.autotitleStream.index;
}

}  // namespace

std::vector<LWOutlineElement> LWOutlineMap::merge(const LWAutotitleMap& autotitleMap,
                                                  const LWBookmarksMap& bookmarksMap) const {
  const std::vector<LWAutotitleMap::Entry>& autotitles = autotitleMap.elements();
  const size_t bookmarks = bookmarksMap.count();
  std::vector<LWOutlineElement> out;
  out.reserve(autotitles.size() + bookmarks);
  size_t a = 0, b = 0;
  // A two-way merge that relies on both maps being in text order already. With autotitles at 10
  // and 40 and bookmarks at 10 and 25 the result is autotitle 10, bookmark 10, bookmark 25,
  // autotitle 40. Once one map runs out, the rest of the other follows.
  while (a < autotitles.size() || b < bookmarks) {
    bool takeBookmark = a >= autotitles.size() ||
                        (b < bookmarks && bookmarkBefore(bookmarksMap.itemAtIndex(b), autotitles[a].textOffset));
    LWOutlineElement e;
    if (takeBookmark) {
      LWBookmarksMapItem item = bookmarksMap.itemAtIndex(b);
      e.isAutotitle = false;
      // The index is the element's place in its own map, not in the outline. Level and stream of a
      // bookmark keep their defaults, whose stream index of 1 keeps it out of the disclosure step
      // in updateWithMaps.
      e.mapIndex = static_cast<uint32_t>(b++);
      e.object = item.rendering;
      e.identification = identificationOfBookmark(item);
    } else {
      const LWAutotitleMap::Entry& entry = autotitles[a];
      e.isAutotitle = true;
      e.mapIndex = static_cast<uint32_t>(a++);
      e.object = entry.autotitle.get();
      e.identification = entry.identification;
      e.level = entry.streamSpec.level;
      e.autotitleStream = entry.streamSpec;
    }
    out.push_back(e);
  }
  return out;
}

bool LWOutlineMap::updateWithMaps(const LWAutotitleMap& autotitleMap, const LWBookmarksMap& bookmarksMap,
                                  bool forceUpdate) {
  std::vector<LWOutlineElement> fresh = merge(autotitleMap, bookmarksMap);
  autotitleMapMax_ = autotitleMap.elementsCount();
  bookmarkMapMax_ = static_cast<uint32_t>(bookmarksMap.count());
  bool rebuild = forceUpdate || fresh.size() != elements_.size();
  for (size_t i = 0; !rebuild && i < fresh.size(); ++i) rebuild = !sameElement(fresh[i], elements_[i]);
  if (!rebuild) return false;
  // Structure autotitles keep the disclosure the user gave them, found by identification.
  std::unordered_map<uint32_t, bool> disclosed;
  // When two old autotitles share an identification, emplace keeps the flag of the first.
  for (const LWOutlineElement& e : elements_)
    if (e.isAutotitle) disclosed.emplace(e.identification, e.disclosed);
  for (LWOutlineElement& e : fresh) {
    // Bookmarks and autotitles of other streams are skipped and so come out of a rebuild open,
    // whatever their flag was before.
    if (!e.isAutotitle || e.autotitleStream.index != 0) continue;
    auto found = disclosed.find(e.identification);
    // An autotitle that was not in the old list starts open.
    e.disclosed = found == disclosed.end() ? true : found->second;
  }
  // The old list may be replaced only now, since its flags were read just above.
  elements_ = std::move(fresh);
  return true;
}

pf::Ref<pf::Array> LWOutlineMap::disclosureStates() const {
  auto states = pf::make<pf::MutableArray>();
  for (const LWOutlineElement& e : elements_) states->addObject(pf::Ref<pf::Object>(LWBool::boolWithValue(e.disclosed)));
  return states;
}

void LWOutlineMap::setDisclosureStates(const pf::Array& states) {
  if (states.count() != elements_.size()) return;
  for (uint32_t i = 0; i < states.count(); ++i) {
    // An entry that is not an LWBool leaves its element's flag as it was; the others are still
    // applied.
    if (auto* value = dynamic_cast<LWBool*>(states[i])) elements_[i].disclosed = value->boolValue();
  }
}

void LWOutlineMap::setDisclosed(uint32_t index, bool disclosed) {
  if (index < elements_.size()) elements_[index].disclosed = disclosed;
}

uint32_t LWOutlineMap::autotitleMapIndexWithOutlineMapIndex(uint32_t index) const {
  // An index at or past the end maps to the size of the autotitle map, so it can serve as an
  // exclusive end. A bookmark's index is logged and gives 0, which a caller cannot tell from the
  // first autotitle.
  if (index >= elements_.size()) return autotitleMapMax_;
  if (elements_[index].isAutotitle) return elements_[index].mapIndex;
  pf::log(pf::String("autotitleMapIndexWithOutlineMapIndex, not an autotitle element"));
  return 0;
}

uint32_t LWOutlineMap::bookmarkMapIndexWithOutlineMapIndex(uint32_t index) const {
  if (index >= elements_.size()) return bookmarkMapMax_;
  if (!elements_[index].isAutotitle) return elements_[index].mapIndex;
  pf::log(pf::String("autotitleMapIndexWithOutlineMapIndex, not a bookamrk element"));
  return 0;
}

uint32_t LWOutlineMap::outlineMapIndexWithAutotitleMapIndex(uint32_t index) const {
  if (elements_.empty()) return 0;
  for (uint32_t i = 0; i < elements_.size(); ++i)
    if (elements_[i].isAutotitle && elements_[i].mapIndex == index) return i;
  // An autotitle index that is not in the outline gives the outline's size, the matching exclusive
  // end.
  return count();
}

pf::Range LWOutlineMap::autotitleMapRangeWithOutlineMapRange(pf::Range range) const {
  const uint32_t end = range.location + range.length;
  // A range reaching the end of the outline has no element after it, so the map's size closes it.
  // In an outline of autotitle 0, bookmark 0, autotitle 1, autotitle 2, the range {2, 2} becomes
  // {1, 2}.
  if (range.location < elements_.size() && elements_[range.location].isAutotitle && end == elements_.size()) {
    uint32_t start = elements_[range.location].mapIndex;
    return pf::Range{start, autotitleMapMax_ - start};
  }
  // Otherwise both the first element and the one just after the range must be autotitles, since
  // their map indexes give the bounds. In the same outline {0, 2} becomes {0, 1}: the bookmark
  // inside drops out. A range that starts or stops at a bookmark is logged and comes back empty.
  if (range.location < elements_.size() && end < elements_.size() && elements_[range.location].isAutotitle &&
      elements_[end].isAutotitle) {
    uint32_t start = elements_[range.location].mapIndex;
    return pf::Range{start, elements_[end].mapIndex - start};
  }
  pf::log(pf::String("autotitleMapRangeWithOutlineMapRange, bad range"));
  return pf::Range{0, 0};
}

// The end is looked up as the outline place of the autotitle after the range, so bookmarks
// standing between are included: with the outline above, {0, 1} becomes {0, 2}.
pf::Range LWOutlineMap::outlineMapRangeWithAutotitleRange(pf::Range range) const {
  uint32_t start = outlineMapIndexWithAutotitleMapIndex(range.location);
  uint32_t end = outlineMapIndexWithAutotitleMapIndex(range.location + range.length);
  return pf::Range{start, end >= start ? end - start : 0};
}
