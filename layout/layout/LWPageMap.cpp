/*
 * Drives a run over the page ranges: opening a range closes the one before, pages are taken from
 * the current range and get their number and index from counters here, and ending the run prunes
 * what it didn't reach. Kept pages can join one by one, as a leading block or as the whole
 * remainder, and each way leaves the counters ready for the next page. Models stay owned by their
 * ranges, so the lookups between runs walk those.
 */
#include "layout/layout/LWPageMap.h"

#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

LWPageMap::LWPageMap() : pageRanges_(pf::make<LWOffsetMappedArray>()), moves_(pf::make<LWOffsetMoves>()) {}

void LWPageMap::setRTLBinding(bool rtl) {
  if (rtl == rtlBinding_) return;
  rtlBinding_ = rtl;
  // Ranges hand the binding they were built with to their models, so the stored ones can't be
  // reused under the other binding.
  pageRanges_->removeAllObjects();
}

void LWPageMap::applyDemage(const LWTextModelDemage& d) {
  uint32_t start = d.start > 0 ? static_cast<uint32_t>(d.start) : 0;
  // An end not past the start gives an empty range, a pure insertion. Start 10, end 14 gives a
  // range at 10 of length 4.
  uint32_t end = d.end > d.start ? static_cast<uint32_t>(d.end) : start;
  pageRanges_->demageRange(pf::Range{start, end - start}, d.delta);
}

void LWPageMap::startPageIteration() {
  // Pruning at the end of the run depends on these marks, so they must be cleared before any range
  // is opened.
  for (pf::Object* o : *pageRanges_) static_cast<LWPageRange*>(o)->setReached(false);
  currPageNumber_ = 1;
  currPgaeIndex_ = 0;
  currPageRange_ = nullptr;
  // A new run value lets models tell whether this run or an earlier one handed them out.
  ++run_;
  numberShift_ = 0;
}

void LWPageMap::startNewPageRangeAt(uint32_t offset, const LWPageSettings& settings) {
  // A range found here keeps the settings it was made with; the ones passed in serve only a new
  // range.
  auto* range = static_cast<LWPageRange*>(pageRanges_->objectAtOffset(offset));
  if (!range) {
    auto made = pf::make<LWPageRange>(settings, rtlBinding_, moves_.get());
    pageRanges_->setObject(made.get(), offset);
    range = made.get();
  }
  if (currPageRange_) currPageRange_->stopPageIteration();
  currPageRange_ = range;
  currPageRangeStart_ = offset;
  // Without a restart the numbering runs on from the previous range. The page index never restarts
  // here.
  if (range->settings().restartNumbering) currPageNumber_ = range->settings().firstPageNumber;
  range->startPageIteration();
}

LWNewPageModel* LWPageMap::getNextPage() {
  LWNewPageModel* m = currPageRange_->getNextPage();
  // Must come before the new number is set, since it saves the number that numberBeforeRun and
  // restoreBeforeRun go back to.
  m->rememberBeforeRun(run_);
  m->setPageNumber(currPageNumber_++);
  m->setPageIndex(currPgaeIndex_++);
  m->setPageRangeStart(currPageRangeStart_);
  return m;
}

void LWPageMap::stopPageIteration(uint32_t textLength) {
  // Trims the last range first, so that a range left without models is seen as empty below.
  if (currPageRange_) currPageRange_->stopPageIteration();
  currPageRange_ = nullptr;
  // Ranges the run did not reach (their page-style break is gone, though the text after it stays) are dropped.
  for (uint32_t i = pageRanges_->count(); i > 0; --i) {
    auto* r = static_cast<LWPageRange*>(pageRanges_->objectAtIndex(i - 1));
    // Going backwards, a removal doesn't shift the indexes still to be visited.
    if (!r->reached() || r->pageModels().empty() || pageRanges_->offsetAtIndex(i - 1) > textLength)
      pageRanges_->removeObjectAtIndex(i - 1);
  }
  pageRanges_->setEndOffset(textLength);
}

bool LWPageMap::continueWithKeptPage(LWNewPageModel* model, uint32_t rangeStart) {
  if (!currPageRange_ || rangeStart != currPageRangeStart_) {
    auto* range = static_cast<LWPageRange*>(pageRanges_->objectAtOffset(rangeStart));
    if (!range) return false;
    if (currPageRange_) currPageRange_->stopPageIteration();
    currPageRange_ = range;
    currPageRangeStart_ = rangeStart;
    range->startPageIteration();
    // A range that restarts its numbering numbers its pages as before.
    if (range->settings().restartNumbering) numberShift_ = 0;
  }
  // A model standing at the iterator is just stepped over; any other can only be appended, which
  // the range allows solely after it gave way.
  if (currPageRange_->nextPageIs(model)) currPageRange_->getNextPage();
  else if (!currPageRange_->appendKeptPage(model)) return false;
  if (numberShift_ != 0) model->setPageNumber(model->pageNumber() + numberShift_);
  // The counter follows the model, not the reverse, so gaps left by skipped numbers survive. Kept
  // pages 3 and 5 with a shift of 2 become 5 and 7, and the next new page is 8.
  currPageNumber_ = model->pageNumber() + 1;
  model->setPageIndex(currPgaeIndex_++);
  model->setPageRangeStart(rangeStart);
  return true;
}

uint32_t LWPageMap::indexOfRange(const LWPageRange* range) const {
  uint32_t i = 0;
  while (i < pageRanges_->count() && pageRanges_->objectAtIndex(i) != range) i++;
  // Equals the range count when the range isn't in the map.
  return i;
}

bool LWPageMap::continueWithKeptPagesUpTo(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t end) {
  if (end == 0 || end > pages.size()) return false;
  LWNewPageModel* last = pages[end - 1]->pageModel();
  auto* range = static_cast<LWPageRange*>(pageRanges_->objectAtOffset(last->pageRangeStart()));
  const uint32_t at = last->indexInPageRange();
  // All checks come before the first change, so a refusal leaves the iteration state as it was.
  if (!range || at >= range->pageModels().size() || range->pageModels()[at].get() != last) return false;
  const uint32_t rangeIndex = indexOfRange(range);
#ifndef NDEBUG
  {
    // The ranges hold the kept pages' models in their order.
    size_t i = 0;
    for (uint32_t r = 0; r <= rangeIndex; r++) {
      auto* each = static_cast<LWPageRange*>(pageRanges_->objectAtIndex(r));
      const size_t count = r < rangeIndex ? each->pageModels().size() : at + 1;
      for (size_t k = 0; k < count; k++, i++)
        PF_DEBUG_ASSERT(i < end && pages[i]->pageModel() == each->pageModels()[k].get());
    }
    PF_DEBUG_ASSERT(i == end);
  }
#endif
  // This also marks the earlier ranges as reached; otherwise stopPageIteration would drop them.
  for (uint32_t r = 0; r < rangeIndex; r++) static_cast<LWPageRange*>(pageRanges_->objectAtIndex(r))->continueToTheEnd();
  currPageRange_ = range;
  currPageRangeStart_ = pageRanges_->offsetAtIndex(rangeIndex);
  range->startPageIteration();
  // Has to follow startPageIteration, which sets the iterator to zero. With the last kept page at
  // place 4, the next page handed out is at place 5.
  range->skipTo(at + 1);
  numberShift_ = 0;
  currPageNumber_ = last->pageNumber() + 1;
  currPgaeIndex_ = last->pageIndex() + 1;
  return true;
}

bool LWPageMap::continueWithKeptPagesToTheEnd(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t from) {
  if (!currPageRange_) return false;
#ifndef NDEBUG
  {
    // The ranges hold the kept pages' models in their order: the current one from its iterator on (its first kept
    // page handed out already), the later ones whole.
    uint32_t at = currPageRange_->iterator();
    uint32_t range = indexOfRange(currPageRange_);
    size_t i = from + 1;
    for (; range < pageRanges_->count(); range++, at = 0) {
      auto* r = static_cast<LWPageRange*>(pageRanges_->objectAtIndex(range));
      for (; at < r->pageModels().size(); at++, i++)
        PF_DEBUG_ASSERT(i < pages.size() && pages[i]->pageModel() == r->pageModels()[at].get());
    }
    PF_DEBUG_ASSERT(i == pages.size());
  }
#else
  (void)pages, (void)from;
#endif
  LWNewPageModel* last = currPageRange_->continueToTheEnd();
  for (uint32_t i = indexOfRange(currPageRange_) + 1; i < pageRanges_->count(); i++) {
    currPageRange_ = static_cast<LWPageRange*>(pageRanges_->objectAtIndex(i));
    currPageRangeStart_ = pageRanges_->offsetAtIndex(i);
    // An empty range answers null, so the last real model found so far is kept for the counters.
    if (LWNewPageModel* m = currPageRange_->continueToTheEnd()) last = m;
  }
  if (last) {
    currPageNumber_ = last->pageNumber() + 1;
    currPgaeIndex_ = last->pageIndex() + 1;
  }
  return true;
}

void LWPageMap::giveWayToKeptPages(int32_t numberShift,
                                   const std::vector<std::pair<uint32_t, pf::Ref<LWNewPageModel>>>& copies) {
  numberShift_ = numberShift;
  if (!currPageRange_) return;
  // Copies go in before the range is cut, while every place they name still exists.
  for (const auto& [at, copy] : copies) currPageRange_->replaceModel(at, copy);
  // The page handed out last gives way, with every model after it.
  --currPgaeIndex_;
  // Needs at least one page handed out. With the iterator at 4, the models from place 3 on go and
  // the first kept page is appended at place 3.
  currPageRange_->giveWayToKeptPages(currPageRange_->iterator() - 1);
}

LWPageRange* LWPageMap::pageRangeForOffset(uint32_t offset) const {
  return static_cast<LWPageRange*>(pageRanges_->objectAtOffset(offset));
}

LWNewPageModel* LWPageMap::pageModelForPageIndex(uint32_t index) const {
  uint32_t base = 0;
  for (pf::Object* o : *pageRanges_) {
    auto* r = static_cast<LWPageRange*>(o);
    uint32_t n = static_cast<uint32_t>(r->pageModels().size());
    // With ranges of 3 and 4 pages, index 5 is past the first (base 3) and gives place 2 of the
    // second.
    if (index < base + n) return r->pageModels()[index - base].get();
    base += n;
  }
  return nullptr;
}

uint32_t LWPageMap::pageRangeStartForPageIndex(uint32_t index) const {
  uint32_t base = 0;
  for (uint32_t i = 0; i < pageRanges_->count(); ++i) {
    auto* r = static_cast<LWPageRange*>(pageRanges_->objectAtIndex(i));
    uint32_t n = static_cast<uint32_t>(r->pageModels().size());
    if (index < base + n) return pageRanges_->offsetAtIndex(i);
    base += n;
  }
  // An index past the last page also gives 0, the same answer as for a first range starting at 0.
  return 0;
}

LWNewPageModel* LWPageMap::pageModelForOffset(uint32_t offset) const {
  // Within the range, the first page ending after the offset wins. With next-page offsets 100 and
  // 180, offset 100 belongs to the second page; an offset no page ends after is logged and gives
  // null.
  auto* r = static_cast<LWPageRange*>(pageRanges_->objectContainingOffset(offset));
  if (r)
    for (const auto& m : r->pageModels())
      if (m->nextPageLogicalOffset() > offset) return m.get();
  pf::log("pageModelForOffset: couldn't find page model for offset: %d", static_cast<int32_t>(offset));
  return nullptr;
}
