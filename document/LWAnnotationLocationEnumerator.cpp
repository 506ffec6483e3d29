/*
 * Moves a position of page and index through the lists of locations of the pages, wrapping at
 * either end of the document. nextAnnotation() steps the position, leaves it to advancePage() to
 * cross pages that are empty or used up, and hands out what stands there. count() fetches the
 * current page's list on demand, so a page change has to drop the kept list before anything is
 * counted again.
 */
#include "document/LWAnnotationLocationEnumerator.h"

#include <algorithm>

LWAnnotationLocationEnumerator::LWAnnotationLocationEnumerator(uint32_t pageCount, PageLocations locationsOfPage,
                                                               uint32_t pageIndex, uint32_t indexInPage, bool forward,
                                                               bool supplyFirst)
    : pages_(pageCount),
      locationsOfPage_(std::move(locationsOfPage)),
      page_(int32_t(std::min<uint32_t>(pageIndex, INT32_MAX))),
      index_(int32_t(std::min<uint32_t>(indexInPage, INT32_MAX))),
      forward_(forward),
      supplyFirst_(supplyFirst) {
  // Backwards from after the last location of its page, the first one given is that page's last.
  if (pages_ != 0 && !forward_ && supplyFirst_ && index_ > 0 && index_ >= count()) index_ = count() - 1;
  startPage_ = page_;
  startIndex_ = index_;
}

const std::vector<pf::Ref<LWAnnotationLocation>>& LWAnnotationLocationEnumerator::pageAnnotationLocations() {
  if (!gotPageAnnotationLocations_) {
    pageAnnotationLocations_ = locationsOfPage_ ? locationsOfPage_(uint32_t(page_))
                                                : std::vector<pf::Ref<LWAnnotationLocation>>{};
    gotPageAnnotationLocations_ = true;
  }
  return pageAnnotationLocations_;
}

bool LWAnnotationLocationEnumerator::advancePage() {
  // The counter runs over the whole walk and is not reset: with 3 pages, the ninth call returns
  // false.
  if (++advances_ > 2 * pages_ + 2) return false;
  gotPageAnnotationLocations_ = false;
  pageAnnotationLocations_.clear();
  if (forward_) {
    page_ = page_ + 1 >= int32_t(pages_) ? 0 : page_ + 1;
    index_ = 0;
  } else {
    page_ = page_ == 0 ? int32_t(pages_) - 1 : page_ - 1;
    // count() fetches the list of the new page here, so page_ must be set first. An empty page
    // gives 0, not -1, and the caller's loop passes over it.
    index_ = std::max(count() - 1, 0);
  }
  return true;
}

pf::Ref<LWAnnotationLocation> LWAnnotationLocationEnumerator::nextAnnotation() {
  if (pages_ == 0) return nullptr;
  if (forward_) {
    // The step comes before the test; the other way round, the first call would already stand at
    // the start and end the walk.
    if (!supplyFirst_ && (++index_, atStart())) return nullptr;
    supplyFirst_ = false;
    while (index_ >= count()) {
      if (!advancePage() || atStart()) return nullptr;
    }
  } else {
    if (!supplyFirst_ && (--index_, atStart())) return nullptr;
    supplyFirst_ = false;
    if (index_ < 0 && (!advancePage() || atStart())) return nullptr;
    while (index_ >= count()) {
      if (!advancePage() || atStart()) return nullptr;
    }
  }
  // A start that no position meets again: the walk ends when it comes back to the first location it gave.
  if (firstGivenPage_ < 0) {
    firstGivenPage_ = page_;
    firstGivenIndex_ = index_;
  } else if (page_ == firstGivenPage_ && index_ == firstGivenIndex_) {
    return nullptr;
  }
  return pageAnnotationLocations()[size_t(index_)];
}
