#pragma once
// Walks the annotation locations of a document page by page from a position, forwards or backwards, around the end
// of the document, and ends when it comes back to where it started. With supplyFirst, the location at the starting
// position comes first; without, the walk begins just after (or before) it. A page's locations are fetched once
// while the walk is on it. The walk ends from any start and gives each location once: a start that no position meets
// again (backwards from after a page's last location, a page that is not there) ends when the walk comes back to
// the first location it gave, and a document without locations once every page was passed twice.

#include <cstdint>
#include <functional>
#include <vector>

#include "layout/render/LWAnnotationLocation.h"

class LWAnnotationLocationEnumerator {
 public:
  using PageLocations = std::function<std::vector<pf::Ref<LWAnnotationLocation>>(uint32_t pageIndex)>;

  LWAnnotationLocationEnumerator(uint32_t pageCount, PageLocations locationsOfPage, uint32_t pageIndex,
                                 uint32_t indexInPage, bool forward, bool supplyFirst);

  // The next location, or null once the walk is over.
  pf::Ref<LWAnnotationLocation> nextAnnotation();

 private:
  const std::vector<pf::Ref<LWAnnotationLocation>>& pageAnnotationLocations();
  int32_t count() { return int32_t(pageAnnotationLocations().size()); }
  bool atStart() const { return page_ == startPage_ && index_ == startIndex_; }
  // The next page (wrapping) at its first position, or the previous one at its last; false once every page was
  // passed twice.
  bool advancePage();

  uint32_t pages_;
  PageLocations locationsOfPage_;
  int32_t page_, index_;
  int32_t startPage_ = 0, startIndex_ = 0;
  bool forward_, supplyFirst_;
  uint32_t advances_ = 0;
  int32_t firstGivenPage_ = -1, firstGivenIndex_ = -1;
  bool gotPageAnnotationLocations_ = false;
  std::vector<pf::Ref<LWAnnotationLocation>> pageAnnotationLocations_;
};
