#pragma once
// The layout engine's supplier of space: it turns the pages of the page provider into planned pages, opens a band
// for every section on every page, hands out the band's columns one after the other, and carries out column, page,
// page-style and section breaks, including the blank pages that make a section or page range start on an odd or
// even page.
#include <functional>

#include "layout/layout/LWOffsetMoves.h"
#include "layout/layout/LWPageProvider.h"
#include "layout/layout/LWPlannedPage.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

// The engine's view of its column provider.
class LWColumnProvider : public pf::Object, public LWPageInfoProvider {
 public:
  virtual void columnProviderStart(LWEngineStateSnapshot* snapshot) = 0;
  virtual void columnProviderEnd(uint32_t endOffset) = 0;
  virtual LWPlannedColumn* currentColumn() = 0;
  virtual int32_t currentColumnIndex() = 0;
  virtual LWPlannedFlachta* currentLayoutFlachta() = 0;
  virtual LWEngineStateSnapshot* engineStateSnapshot() = 0;
  virtual LWPlannedColumn* previousColumn(bool* didCrossPages) = 0;
  // Answer whether a new page was started.
  virtual bool flushCurrentColumn(uint32_t offset, LWEngineStateSnapshot* snapshot) = 0;
  virtual bool columnBreak(uint32_t offset, LWEngineStateSnapshot* snapshot) = 0;
  virtual void pageBreak(uint32_t offset, LWEngineStateSnapshot* snapshot) = 0;
  virtual void pageStyleBreak(uint32_t offset, LWEngineStateSnapshot* snapshot) = 0;
  virtual void sectionBreak(uint32_t offset, LWEngineStateSnapshot* snapshot, bool continueWithPage) = 0;
  virtual void abandonCurrentFlachta(LWEngineStateSnapshot* snapshot) = 0;
  virtual void abandonPreviousColumnFlachta(LWEngineStateSnapshot* snapshot) = 0;

  // A run after a text change over the previous run's plan (pages in order; see LWPlannedPage::Entry). The page
  // the run is on (null: the provider keeps no planned pages).
  virtual LWPlannedPage* currentPlannedPage() { return nullptr; }
  // Starts the run at the top of the previous plan's page at index, keeping the pages before it, in the state of
  // the snapshot; NO (nothing done) when it cannot.
  virtual bool columnProviderResume(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t index,
                                    LWEngineStateSnapshot* snapshot) {
    (void)pages, (void)index, (void)snapshot;
    return false;
  }
  // Whether the previous plan's pages from index on, which start where the page the run is on starts and in the
  // same page range, may stand in for it and the pages after it although they stood at other places in the
  // range or carry other numbers now: they look as they would look there. pageNumbersShown: lines of those pages
  // show page numbers or totals.
  virtual bool keptPagesMayFollow(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t index,
                                  bool pageNumbersShown) {
    (void)pages, (void)index, (void)pageNumbersShown;
    return false;
  }
  // Ends the run with the previous plan's pages from index on in place of the page the run is on (see
  // keptPagesMayFollow), their offsets moved by delta (movedFrom: the end of the change in the old offsets; their
  // lines take the move when next read), their notes renumbered by the shifts and their states counting the
  // run's endnotes (when endnotes.array is set); NO when the page map does not hold their page models (the run is
  // then spoilt).
  virtual bool columnProviderEndWithKeptPages(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t index,
                                              int32_t delta, uint32_t movedFrom, uint32_t endOffset,
                                              const LWNoteNumberShifts& shifts,
                                              const LWOffsetMoves::Endnotes& endnotes) {
    (void)pages, (void)index, (void)delta, (void)movedFrom, (void)endOffset, (void)shifts, (void)endnotes;
    return false;
  }
};

class LWColumnProviderImp final : public LWColumnProvider {
 public:
  LWColumnProviderImp(LWLayoutSettingsSource* settings, LWPageMap* pageMap);

  void columnProviderStart(LWEngineStateSnapshot* snapshot) override;
  void columnProviderEnd(uint32_t endOffset) override;
  LWPlannedColumn* currentColumn() override { return currentColumn_; }
  int32_t currentColumnIndex() override { return currentColumnIndex_; }
  LWPlannedFlachta* currentLayoutFlachta() override { return currentFlachta_; }
  LWEngineStateSnapshot* engineStateSnapshot() override { return currentEngineStateSnapshot_.get(); }
  LWPlannedColumn* previousColumn(bool* didCrossPages) override {
    if (didCrossPages) *didCrossPages = didCrossPagesForPreviousColumn_;
    return previousColumn_;
  }
  bool flushCurrentColumn(uint32_t offset, LWEngineStateSnapshot* snapshot) override;
  bool columnBreak(uint32_t offset, LWEngineStateSnapshot* snapshot) override {
    return flushCurrentColumn(offset, snapshot);
  }
  void pageBreak(uint32_t offset, LWEngineStateSnapshot* snapshot) override;
  void pageStyleBreak(uint32_t offset, LWEngineStateSnapshot* snapshot) override;
  void sectionBreak(uint32_t offset, LWEngineStateSnapshot* snapshot, bool continueWithPage) override;
  void abandonCurrentFlachta(LWEngineStateSnapshot* snapshot) override;
  void abandonPreviousColumnFlachta(LWEngineStateSnapshot* snapshot) override;
  LWPlannedPage* currentPlannedPage() override { return currentPage_; }
  bool columnProviderResume(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t index,
                            LWEngineStateSnapshot* snapshot) override;
  bool keptPagesMayFollow(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t index,
                          bool pageNumbersShown) override;
  bool columnProviderEndWithKeptPages(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t index, int32_t delta,
                                      uint32_t movedFrom, uint32_t endOffset, const LWNoteNumberShifts& shifts,
                                      const LWOffsetMoves::Endnotes& endnotes) override;

  // Pages of the previous plan the side checks of keptPagesMayFollow read in this run (each at most twice).
  size_t sideScanPages() const { return sideScanPages_; }

  pf::String getPageNumberString() override;
  // The total is not known while the run lasts.
  pf::String getTotalPageNumberString() override { return pf::String("#"); }

  const std::vector<pf::Ref<LWPlannedPage>>& plannedPages() const { return plannedPages_; }
  // The plan of the finished run, handed over without a copy. The pages it kept from the previous plan stand in it
  // without references of their own while the run reads that plan (which holds them); spentPlan, that plan given up
  // by its caller, hands its references over to them (its entries for them become null), so that no kept page is
  // touched. Without it, they take references of their own.
  std::vector<pf::Ref<LWPlannedPage>> takePlannedPages(std::vector<pf::Ref<LWPlannedPage>>* spentPlan = nullptr);
  ~LWColumnProviderImp() override;

 private:
  void setupDeviderHeights();
  void loadNextPage(uint32_t offset);
  void loadSectionAttributes();
  bool addFlachta(LWEngineStateSnapshot* snapshot, bool firstInSection);
  void openFirstColumn();
  void addBlankPage(uint32_t offset);
  // Whether the previous plan's pages from index on look alike on either side up to the range that numbers its
  // pages anew (see keptPagesMayFollow).
  bool keptPagesLookAlikeOnEitherSide(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t index);
  // Appends the previous plan's pages [from, to) to the run's pages, borrowed from it (see takePlannedPages).
  void borrowKeptPages(const std::vector<pf::Ref<LWPlannedPage>>& pages, size_t from, size_t to);
  // Drops the borrowed pages' entries from the run's pages without releasing them (the plan still holds them).
  void forgetBorrowedPages();

  pf::Ref<LWLayoutSettingsSource> settings_;
  pf::Ref<LWPageProvider> pageProvider_;
  LWSectionSettings currentSectionAttributes_;
  LWPlannedPage* currentPage_ = nullptr;
  pf::Ref<LWEngineStateSnapshot> currentEngineStateSnapshot_;
  LWPlannedFlachta* currentFlachta_ = nullptr;
  LWPlannedColumn* currentColumn_ = nullptr;
  int32_t numOfColumnsInFlachta_ = 0;
  int32_t currentColumnIndex_ = 0;
  uint32_t currentColumnOffset_ = 0;
  LWPlannedColumn* previousColumn_ = nullptr;
  bool didCrossPagesForPreviousColumn_ = false;
  std::vector<pf::Ref<LWPlannedPage>> plannedPages_;
  // The first of plannedPages_ that the run laid out (those before it were kept from the previous plan).
  size_t firstRunPage_ = 0;
  // Stretches of plannedPages_ borrowed from the previous plan: plannedPages_[at, at + count) are the pages
  // borrowedPlan_[from, from + count), held by it alone until the run's pages are taken.
  struct BorrowedRun {
    size_t at = 0, from = 0, count = 0;
  };
  std::vector<BorrowedRun> borrowedRuns_;
  const std::vector<pf::Ref<LWPlannedPage>>* borrowedPlan_ = nullptr;
  float maxNoteHeightPercent_ = 50;
  float footnoteDeviderHeight_ = 0, bottomnoteDeviderHeight_ = 0, endnoteDeviderHeight_ = 0;
  // The last side scan: from the page at `from` up to `stop` (the page that refused, the range that numbers anew or
  // the end), and its answer.
  struct SideScan {
    const std::vector<pf::Ref<LWPlannedPage>>* pages = nullptr;
    size_t from = 0, stop = 0;
    bool answer = false;
  };
  SideScan sideScan_;
  size_t sideScanPages_ = 0;
};
