/*
 * Keeps bookmarks sorted as they arrive. addBookmark finds each new item's place with
 * LWBookmarksMapItemCompare, and itemAtIndex then returns items by that order, as copies.
 * Locations compare by root offset first and fine offset second.
 */
#include "layout/render/LWBookmarksMap.h"

#include "platform/foundation/Exception.h"

namespace {
int32_t compareLocations(LWTextLocation a, LWTextLocation b) {
  uint32_t ra = LWTextLocationRootOffset(a), rb = LWTextLocationRootOffset(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  uint32_t fa = LWTextLocationGetFineOffset(a), fb = LWTextLocationGetFineOffset(b);
  return fa < fb ? -1 : fa > fb ? 1 : 0;
}
}  // namespace

int32_t LWBookmarksMapItemCompare(const LWBookmarksMapItem& a, const LWBookmarksMapItem& b) {
  // Two notes can share an anchor, so the place in the main text decides first and the place
  // inside the note breaks the tie.
  if (a.inNote && b.inNote) {
    int32_t r = compareLocations(a.noteTextLocation, b.noteTextLocation);
    return r != 0 ? r : compareLocations(a.location, b.location);
  }
  return compareLocations(a.inNote ? a.noteTextLocation : a.location, b.inNote ? b.noteTextLocation : b.location);
}

void LWBookmarksMap::addBookmark(LWBookmarkRendering* rendering, LWTextLocation location, bool inNote,
                                 LWTextLocation noteLocation) {
  if (items_.size() == items_.capacity()) items_.reserve(items_.capacity() + 16);
  LWBookmarksMapItem item{rendering, location, inNote, noteLocation};
  // Searches back from the end, so a bookmark that arrives in order costs one comparison.
  size_t position = items_.size();
  while (position > 0 && LWBookmarksMapItemCompare(item, items_[position - 1]) < 0) --position;
  items_.insert(items_.begin() + std::ptrdiff_t(position), item);
}

LWBookmarksMapItem LWBookmarksMap::itemAtIndex(size_t index) const {
  if (index >= items_.size())
    throw pf::Exception("NSInternalInconsistencyException",
                        pf::String::format("LWBookmarksMap: index %lu outside bounds", (unsigned long)index));
  return items_[index];
}
