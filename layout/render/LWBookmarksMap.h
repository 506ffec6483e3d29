#pragma once
// The bookmarks of one layout in document order, filled by the post-layout pass: a bookmark inside a note is placed
// by its note's anchor. The map keeps its renderings without owning them; it is valid while the layout whose lines
// own them is current.
#include <vector>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/Object.h"

class LWBookmarkRendering;

struct LWBookmarksMapItem {
  LWBookmarkRendering* rendering = nullptr;
  LWTextLocation location;
  bool inNote = false;
  LWTextLocation noteTextLocation;  // the note's anchor in the main text, when in a note
};

int32_t LWBookmarksMapItemCompare(const LWBookmarksMapItem& a, const LWBookmarksMapItem& b);

class LWBookmarksMap final : public pf::Object {
 public:
  explicit LWBookmarksMap(size_t capacity = 16) { items_.reserve(capacity ? capacity : 16); }
  // An item equal to existing ones goes after them.
  void addBookmark(LWBookmarkRendering* rendering, LWTextLocation location, bool inNote, LWTextLocation noteLocation);
  size_t count() const { return items_.size(); }
  // Throws NSInternalInconsistencyException "LWBookmarksMap: index %lu outside bounds" at or past the count.
  LWBookmarksMapItem itemAtIndex(size_t index) const;

 private:
  std::vector<LWBookmarksMapItem> items_;
};
