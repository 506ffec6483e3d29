#pragma once
// The layout engine's supplier of space: it turns the pages of the page provider into planned pages, opens a band
// for every section on every page, hands out the band's columns one after the other, and carries out column, page,
// page-style and section breaks, including the blank pages that make a section or page range start on an odd or
// even page.
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWPageProvider.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWPlannedPage.h"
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

  pf::String getPageNumberString() override;
  // The total is not known while the run lasts.
  pf::String getTotalPageNumberString() override { return pf::String("#"); }

  const std::vector<pf::Ref<LWPlannedPage>>& plannedPages() const { return plannedPages_; }

 private:
  void setupDeviderHeights();
  void loadNextPage(uint32_t offset);
  void loadSectionAttributes();
  bool addFlachta(LWEngineStateSnapshot* snapshot, bool firstInSection);
  void openFirstColumn();
  void addBlankPage(uint32_t offset);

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
  float maxNoteHeightPercent_ = 50;
  float footnoteDeviderHeight_ = 0, bottomnoteDeviderHeight_ = 0, endnoteDeviderHeight_ = 0;
};
