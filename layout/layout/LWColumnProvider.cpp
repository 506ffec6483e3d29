#include "layout/layout/LWColumnProvider.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

LWColumnProviderImp::LWColumnProviderImp(LWLayoutSettingsSource* settings, LWPageMap* pageMap)
    : settings_(settings), pageProvider_(pf::make<LWPageProvider>(settings, pageMap)) {
  setupDeviderHeights();
}

void LWColumnProviderImp::setupDeviderHeights() {
  maxNoteHeightPercent_ = settings_->maxNoteHeightPercent();
  bool foot = false, bottom = false, end = false;
  for (const auto& s : settings_->noteStreams()) {
    int32_t p = s->notePosition();
    if (p == kLWNotePositionFootnote && !foot) { footnoteDeviderHeight_ = s->dividerHeight(); foot = true; }
    if (p == kLWNotePositionBottomNote && !bottom) { bottomnoteDeviderHeight_ = s->dividerHeight(); bottom = true; }
    if (p == kLWNotePositionEndnote && !end) { endnoteDeviderHeight_ = s->dividerHeight(); end = true; }
  }
}

void LWColumnProviderImp::loadNextPage(uint32_t offset) {
  if (currentPage_) currentPage_->setNextPageLogicalOffset(offset);
  auto page = pf::make<LWPlannedPage>(pageProvider_->getNextPageModel());
  LWNewPageModel* m = page->pageModel();
  auto elements = settings_->floatingElementsForPage(m->pageRangeStart(), m->indexInPageRange());
  if (!elements.empty()) page->setFloatingElements(std::move(elements));
  plannedPages_.push_back(page);
  currentPage_ = page.get();
}

void LWColumnProviderImp::loadSectionAttributes() {
  currentSectionAttributes_ = settings_->sectionSettingsAtOffset(currentColumnOffset_);
  if (currentSectionAttributes_.columnCount < 1) currentSectionAttributes_.columnCount = 1;
}

bool LWColumnProviderImp::addFlachta(LWEngineStateSnapshot* p, bool firstInSection) {
  bool top = currentPage_->flachtas().empty();
  float s = top ? 0 : currentSectionAttributes_.spaceAboveColumn;
  pf::Rect up = currentPage_->uncoveredContentRect();
  float pageHeight = currentPage_->pageModel()->pageBounds().height();
  pf::Rect R(up.minX(), pageHeight - (up.minY() + up.height()), up.width(), up.height());
  // A page's first band is always made, however little room the page leaves, so there is always a column.
  if (!top && R.height() <= s) return false;
  if (R.size.height < 0) R.size.height = 0;
  auto f = pf::make<LWPlannedFlachta>(currentSectionAttributes_, R, s, maxNoteHeightPercent_, footnoteDeviderHeight_,
                                      bottomnoteDeviderHeight_, endnoteDeviderHeight_, top, firstInSection,
                                      currentPage_->wrapZones());
  currentEngineStateSnapshot_ = pf::Ref<LWEngineStateSnapshot>(p);
  if (top && p) p->didCrossPages();
  if (top)
    currentPage_->setEntry(
        {pf::Ref<LWEngineStateSnapshot>(p), currentColumnOffset_, pf::Ref<LWPlannedColumn>(previousColumn_)});
  currentPage_->addFlachta(f.get());
  currentFlachta_ = f.get();
  return true;
}

void LWColumnProviderImp::openFirstColumn() {
  numOfColumnsInFlachta_ = static_cast<int32_t>(currentFlachta_->columns().size());
  currentColumnIndex_ = 0;
  currentColumn_ = currentFlachta_->columns().front().get();
}

void LWColumnProviderImp::addBlankPage(uint32_t o) {
  loadNextPage(o);
  currentPage_->setIsBlank(true);
  auto f = pf::make<LWPlannedFlachta>(o);
  currentPage_->addFlachta(f.get());
}

void LWColumnProviderImp::columnProviderStart(LWEngineStateSnapshot* p) {
  currentColumnOffset_ = 0;
  pageProvider_->pageProviderStart();
  loadNextPage(0);
  loadSectionAttributes();
  addFlachta(p, true);
  openFirstColumn();
  previousColumn_ = nullptr;
}

void LWColumnProviderImp::columnProviderEnd(uint32_t e) {
  currentPage_->setNextPageLogicalOffset(e);
  pageProvider_->pageProviderEnd(e);
  currentFlachta_->setNominalLogicalOffset(e);
}

bool LWColumnProviderImp::flushCurrentColumn(uint32_t o, LWEngineStateSnapshot* p) {
  previousColumn_ = currentColumn_;
  currentColumn_->setNominalLogicalOffset(o);
  if (currentColumnIndex_ + 1 < numOfColumnsInFlachta_) {
    didCrossPagesForPreviousColumn_ = false;
    ++currentColumnIndex_;
    currentColumn_ = currentFlachta_->columns()[static_cast<size_t>(currentColumnIndex_)].get();
    currentColumn_->setNominalLogicalOffset(o);
    return false;
  }
  didCrossPagesForPreviousColumn_ = true;
  loadNextPage(o);
  addFlachta(p, false);
  openFirstColumn();
  currentFlachta_->setNominalLogicalOffset(o);
  return true;
}

void LWColumnProviderImp::pageBreak(uint32_t o, LWEngineStateSnapshot* p) {
  previousColumn_ = nullptr;
  didCrossPagesForPreviousColumn_ = false;
  currentFlachta_->setNominalLogicalOffset(o);
  loadNextPage(o);
  addFlachta(p, false);
  openFirstColumn();
  currentFlachta_->setNominalLogicalOffset(o);
}

void LWColumnProviderImp::pageStyleBreak(uint32_t o, LWEngineStateSnapshot* p) {
  previousColumn_ = nullptr;
  didCrossPagesForPreviousColumn_ = false;
  currentFlachta_->setNominalLogicalOffset(o);
  LWPageSettings next = settings_->pageSettingsAtOffset(o);
  int32_t b = next.pageRangeStartOn;
  int32_t c = 0;
  if (b == 0) c = settings_->sectionSettingsAtOffset(o).sectionStartOn;
  bool odd = b == kLWPageRangeStartOdd || c == kLWSectionStartOddPage;
  bool even = b == kLWPageRangeStartEven || c == kLWSectionStartEvenPage;
  bool currentOdd = currentPage_->pageModel()->isOddPage();
  if ((odd && currentOdd) || (even && !currentOdd)) addBlankPage(o);
  pageProvider_->loadPageModelForOffset(o);
  currentColumnOffset_ = o;
  loadNextPage(o);
  // A range that restarts its numbering can start on the wrong side: its first number is raised by one, and so
  // are the numbers of the pages after it.
  LWNewPageModel* m = currentPage_->pageModel();
  if ((odd && !m->isOddPage()) || (even && m->isOddPage())) {
    m->setPageNumber(m->pageNumber() + 1);
    pageProvider_->skipPageNumber();
  }
  loadSectionAttributes();
  addFlachta(p, true);
  openFirstColumn();
  currentFlachta_->setNominalLogicalOffset(o);
}

void LWColumnProviderImp::sectionBreak(uint32_t o, LWEngineStateSnapshot* p, bool cont) {
  int32_t c = settings_->sectionSettingsAtOffset(o).sectionStartOn;
  previousColumn_ = nullptr;
  didCrossPagesForPreviousColumn_ = false;
  if (cont && c == kLWSectionStartSamePage) {
    currentFlachta_->setNominalLogicalOffset(o);
    currentColumnOffset_ = o;
    loadSectionAttributes();
    bool samePage = addFlachta(p, true);
    if (!samePage) {
      loadNextPage(o);
      addFlachta(p, true);
    }
    openFirstColumn();
    currentColumn_->setBelongsToExperimentalFlachta(samePage);
    currentFlachta_->setNominalLogicalOffset(o);
    return;
  }
  bool currentOdd = currentPage_->pageModel()->isOddPage();
  if ((c == kLWSectionStartEvenPage && !currentOdd) || (c == kLWSectionStartOddPage && currentOdd)) addBlankPage(o);
  currentFlachta_->setNominalLogicalOffset(o);
  loadNextPage(o);
  currentColumnOffset_ = o;
  loadSectionAttributes();
  addFlachta(p, true);
  openFirstColumn();
  currentFlachta_->setNominalLogicalOffset(o);
}

void LWColumnProviderImp::abandonCurrentFlachta(LWEngineStateSnapshot* p) {
  // The band's columns go with it.
  previousColumn_ = nullptr;
  didCrossPagesForPreviousColumn_ = false;
  bool first = currentFlachta_->isFirstOfSection();
  currentPage_->removeLastFlachta();
  loadNextPage(currentColumnOffset_);
  addFlachta(p, first);
  openFirstColumn();
  currentFlachta_->setNominalLogicalOffset(currentColumnOffset_);
}

void LWColumnProviderImp::abandonPreviousColumnFlachta(LWEngineStateSnapshot* p) {
  previousColumn_ = nullptr;
  didCrossPagesForPreviousColumn_ = false;
  bool first;
  if (currentColumnIndex_ > 0) {
    first = currentFlachta_->isFirstOfSection();
    currentPage_->removeLastFlachta();
    loadNextPage(currentColumnOffset_);
  } else {
    LWPlannedPage* previous = plannedPages_.size() >= 2 ? plannedPages_[plannedPages_.size() - 2].get() : nullptr;
    first = previous && !previous->flachtas().empty() ? previous->flachtas().back()->isFirstOfSection()
                                                      : currentFlachta_->isFirstOfSection();
    if (previous) previous->removeLastFlachta();
    currentPage_->removeLastFlachta();
  }
  addFlachta(p, first);
  openFirstColumn();
}

namespace {

LWPlannedColumn* lastColumnOf(const LWPlannedPage& page) {
  if (page.flachtas().empty() || page.flachtas().back()->columns().empty()) return nullptr;
  return page.flachtas().back()->columns().back().get();
}

}  // namespace

LWColumnProviderImp::~LWColumnProviderImp() { forgetBorrowedPages(); }

void LWColumnProviderImp::borrowKeptPages(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t from, size_t to) {
  if (to <= from) return;
  PF_ASSERT(!borrowedPlan_ || borrowedPlan_ == &pages);
  borrowedPlan_ = &pages;
  // Only the plan's list is read: the pages themselves stay where they lie in memory, untouched.
  if (!borrowedRuns_.empty() && borrowedRuns_.back().at + borrowedRuns_.back().count == plannedPages_.size() &&
      borrowedRuns_.back().from + borrowedRuns_.back().count == from)
    borrowedRuns_.back().count += to - from;
  else
    borrowedRuns_.push_back(BorrowedRun{plannedPages_.size(), from, to - from});
  // (One page at a time, the list grows as ever.)
  if (to - from > 1) plannedPages_.reserve(plannedPages_.size() + (to - from));
  for (size_t i = from; i < to; i++) plannedPages_.push_back(pf::Ref<LWPlannedPage>::adopt(pages[i].get()));
}

void LWColumnProviderImp::forgetBorrowedPages() {
  for (const BorrowedRun& run : borrowedRuns_)
    for (size_t i = run.at; i < run.at + run.count && i < plannedPages_.size(); i++) plannedPages_[i].leak();
  borrowedRuns_.clear();
  borrowedPlan_ = nullptr;
}

std::vector<pf::Ref<LWPlannedPage>> LWColumnProviderImp::takePlannedPages(
    std::vector<pf::Ref<LWPlannedPage>>* spentPlan) {
  const bool handOver = spentPlan && spentPlan == borrowedPlan_;
  for (const BorrowedRun& run : borrowedRuns_) {
    PF_ASSERT(run.at + run.count <= plannedPages_.size() && run.from + run.count <= borrowedPlan_->size());
    for (size_t i = 0; i < run.count; i++) {
      LWPlannedPage* page = plannedPages_[run.at + i].get();
      PF_DEBUG_ASSERT((*borrowedPlan_)[run.from + i].get() == page);
      if (handOver)
        (*spentPlan)[run.from + i].leak();
      else
        page->retain();
    }
  }
  borrowedRuns_.clear();
  borrowedPlan_ = nullptr;
  return std::move(plannedPages_);
}

bool LWColumnProviderImp::columnProviderResume(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t index,
                                               LWEngineStateSnapshot* p) {
  // Only a page that a column of the flow ran into (no break of any kind, no blank page) is started this way.
  if (index == 0 || index >= pages.size()) return false;
  const LWPlannedPage& page = *pages[index];
  if (page.isBlank() || page.flachtas().empty() || page.flachtas().front()->isFirstOfSection()) return false;
  LWPlannedColumn* previous = page.entry().previousColumn.get();
  if (previous && previous != lastColumnOf(*pages[index - 1])) return false;
  pageProvider_->pageProviderStart();
  if (!pageProvider_->pageMap().continueWithKeptPagesUpTo(pages, index)) {
    // Cannot happen while the map follows the text; the run starts over from the beginning.
    pageProvider_->pageProviderStart();
    return false;
  }
  forgetBorrowedPages();
  plannedPages_.clear();
  borrowKeptPages(pages, 0, index);
  firstRunPage_ = index;
  currentPage_ = plannedPages_.back().get();
  const uint32_t offset = page.logicalOffset();
  currentColumnOffset_ = page.entry().sectionStart;
  loadNextPage(offset);
  loadSectionAttributes();
  addFlachta(p, false);
  openFirstColumn();
  currentFlachta_->setNominalLogicalOffset(offset);
  previousColumn_ = previous;
  didCrossPagesForPreviousColumn_ = previous != nullptr;
  return true;
}

namespace {

// A section that must start on an odd or even page.
bool startsOnASide(const LWPlannedPage& page) {
  for (const auto& band : page.flachtas())
    if (band->isFirstOfSection() && (band->section().sectionStartOn == kLWSectionStartEvenPage ||
                                     band->section().sectionStartOn == kLWSectionStartOddPage))
      return true;
  return false;
}

}  // namespace

bool LWColumnProviderImp::keptPagesMayFollow(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t index,
                                             bool pageNumbersShown) {
  if (!currentPage_ || index == 0 || index >= pages.size()) return false;
  LWNewPageModel* now = currentPage_->pageModel();
  LWNewPageModel* then = pages[index]->pageModel();
  const LWPageMap& map = pageProvider_->pageMap();
  const int64_t numberShift = int64_t(now->pageNumber()) - map.numberBeforeRun(*then);
  // Another place in the range: the range's floating elements are placed by page.
  if (now != then && (now->isFirstPageInRange() || then->isFirstPageInRange() ||
                      settings_->pageRangeHasFloatingElements(now->pageRangeStart())))
    return false;
  // Lines that show page numbers or the page count would show others.
  if ((numberShift != 0 || now->pageIndex() != index) && pageNumbersShown) return false;
  if ((numberShift & 1) == 0) return true;
  return keptPagesLookAlikeOnEitherSide(pages, index);
}

bool LWColumnProviderImp::keptPagesLookAlikeOnEitherSide(const std::vector<pf::Ref<LWPlannedPage>>& pages,
                                                          size_t index) {
  // The run asks at page after page of the same previous plan, each further on: a scan that went past the page
  // asked for without meeting a page that refuses gave the answer for it too (only the page scanned from is
  // exempt from the range checks, and the pages between passed them), so every page is scanned once a run.
  if (sideScan_.pages == &pages && index > sideScan_.from && index < sideScan_.stop) return sideScan_.answer;
  bool answer = true;
  size_t i = index;
  for (; i < pages.size(); i++) {
    const LWPlannedPage& page = *pages[i];
    const LWNewPageModel& m = *page.pageModel();
    if (page.isBlank() || !m.looksAlikeOnEitherSide() || startsOnASide(page)) {
      answer = false;
      break;
    }
    if (i > index && m.isFirstPageInRange()) {
      if (m.settings().pageRangeStartOn != kLWPageRangeStartAny) {
        answer = false;
        break;
      }
      if (m.settings().restartNumbering) break;
    }
  }
  sideScan_ = SideScan{&pages, index, i, answer};
  sideScanPages_ += i - index + (i < pages.size());
  return answer;
}

bool LWColumnProviderImp::columnProviderEndWithKeptPages(const std::vector<pf::Ref<LWPlannedPage>>& pages,
                                                         size_t index, int32_t delta, uint32_t movedFrom,
                                                         uint32_t endOffset, const LWNoteNumberShifts& shifts,
                                                         const LWOffsetMoves::Endnotes& endnotes) {
  // The page the run is on gives way to the kept page that starts where it starts.
  if (plannedPages_.empty() || index >= pages.size()) return false;
  // Held past the page's removal: nothing else may hold the model of a page the run made.
  const pf::Ref<LWNewPageModel> now(plannedPages_.back()->pageModel());
  // The page under way is the run's own, never a borrowed one.
  PF_ASSERT(borrowedRuns_.empty() || borrowedRuns_.back().at + borrowedRuns_.back().count < plannedPages_.size());
  plannedPages_.pop_back();
  LWNewPageModel* first = pages[index]->pageModel();
  LWPageMap& map = pageProvider_->pageMap();
  const int32_t numberShift = now->pageNumber() - map.numberBeforeRun(*first);
  // The same model: the kept page stood at the same place of the range, and its model was handed out already.
  const bool samePlace = now.get() == first;
  if (samePlace) {
    map.setKeptNumberShift(numberShift);
  } else {
    // The run's pages at the places of the range where kept pages stood take copies of the models those hold.
    std::vector<std::pair<uint32_t, pf::Ref<LWNewPageModel>>> copies;
    const uint32_t from = first->indexInPageRange();
    for (size_t back = plannedPages_.size(); back > 0; back--) {
      LWPlannedPage& runPage = *plannedPages_[back - 1];
      LWNewPageModel* m = runPage.pageModel();
      if (m->pageRangeStart() != now->pageRangeStart() || m->indexInPageRange() < from ||
          m->indexInPageRange() >= now->indexInPageRange())
        break;
      const size_t kept = index + (m->indexInPageRange() - from);
      if (kept >= pages.size() || pages[kept]->pageModel() != m) continue;
      pf::Ref<LWNewPageModel> copy = m->copyForAnotherPage();
      runPage.setPageModel(copy);
      copies.emplace_back(m->indexInPageRange(), std::move(copy));
    }
    map.giveWayToKeptPages(numberShift, copies);
  }
  // The kept pages are in the page range the run is in, or in ranges that start after the first of them (and so
  // after the change).
  const uint32_t keptStart = pages[index]->logicalOffset();
  const uint32_t currentRangeStart = now->pageRangeStart();
  const bool sameIndex = now->pageIndex() == index;
  // The change's move, held once: the kept pages and their models take it when next read. The run's own pages and
  // models stand where they stand after it already.
  LWOffsetMoves* moves = map.offsetMoves();
  if ((delta != 0 || !shifts.empty() || endnotes.array) && moves) {
    const uint32_t nowNext = samePlace ? now->nextPageLogicalOffset() : 0;
    // Pages kept before the change lie before it; only where blank pages share the change's place could one of
    // them reach its end: those stand where they stand after the move too.
    size_t before = firstRunPage_;
    while (before > 0 && (plannedPages_[before - 1]->logicalOffset() >= movedFrom ||
                          plannedPages_[before - 1]->pageModel()->nextPageLogicalOffset() >= movedFrom))
      before--;
    moves->add(movedFrom, delta, shifts, endnotes);
    for (size_t i = before; i < plannedPages_.size(); i++) {
      plannedPages_[i]->takeMovesAsSet();
      plannedPages_[i]->pageModel()->takeMovesAsSet();
    }
    if (samePlace) {
      // Handed out by the run, which set its number and place but not yet where the next page starts.
      now->takeMovesAsSet();
      now->setNextPageLogicalOffset(uint32_t(int64_t(nowNext) + delta));
    }
  }
  // Pages that keep their places, indexes and numbers in ranges that start where they started go on without a
  // step per page.
  const bool inPlace = samePlace && sameIndex && numberShift == 0 &&
                       (index + 1 >= pages.size() || pages[index + 1]->pageModel()->isFirstPageInRange() ||
                        pages[index + 1]->pageModel()->pageRangeStart() == currentRangeStart);
  if (inPlace) {
    if (!map.continueWithKeptPagesToTheEnd(pages, index)) return false;
    borrowKeptPages(pages, index, pages.size());
  } else {
    plannedPages_.reserve(plannedPages_.size() + (pages.size() - index));
    for (size_t i = index; i < pages.size(); i++) {
      // Kept pages and their models lie anywhere in memory: fetch them ahead of the step that reads them.
      if (i + 16 < pages.size()) __builtin_prefetch(pages[i + 16].get(), 1);
      if (i + 8 < pages.size()) __builtin_prefetch(pages[i + 8]->pageModel(), 1);
      LWPlannedPage* page = pages[i].get();
      LWNewPageModel* m = page->pageModel();
      if (i > index || !samePlace) {
        // A kept page's model that the run handed out again (to a page that now holds a copy) is as it was.
        map.restoreBeforeRun(*m);
        const uint32_t r = m->pageRangeStart();
        const uint32_t start = i > index && r > uint32_t(int64_t(keptStart) + delta) ? r : currentRangeStart;
        if (!pageProvider_->continueWithKeptPage(m, start)) return false;
      }
      borrowKeptPages(pages, i, i + 1);
    }
  }
  currentPage_ = plannedPages_.back().get();
  currentFlachta_ = currentPage_->flachtas().empty() ? nullptr : currentPage_->flachtas().back().get();
  currentColumn_ = lastColumnOf(*currentPage_);
  previousColumn_ = nullptr;
  currentPage_->setNextPageLogicalOffset(endOffset);
  pageProvider_->pageProviderEnd(endOffset);
  return true;
}

pf::String LWColumnProviderImp::getPageNumberString() {
  return currentPage_ ? currentPage_->pageModel()->getPageNumberString() : pf::String("#");
}
