#pragma once
// The per-run front end of the page map: starts the iteration with the page range at offset 0, opens a new page
// range at every page-style break and hands out page models.
#include "layout/layout/LWPageMap.h"
#include "platform/foundation/Object.h"

class LWPageProvider final : public pf::Object {
 public:
  LWPageProvider(LWLayoutSettingsSource* settings, LWPageMap* pageMap)
      : settings_(settings), pageMap_(pageMap) {}

  void pageProviderStart() {
    pageMap_->startPageIteration();
    pageMap_->startNewPageRangeAt(0, settings_->pageSettingsAtOffset(0));
  }
  void pageProviderEnd(uint32_t textLength) { pageMap_->stopPageIteration(textLength); }
  LWNewPageModel* getNextPageModel() { return pageMap_->getNextPage(); }
  void skipPageNumber() { pageMap_->skipPageNumber(); }
  bool continueWithKeptPage(LWNewPageModel* model, uint32_t rangeStart) {
    return pageMap_->continueWithKeptPage(model, rangeStart);
  }
  LWPageMap& pageMap() const { return *pageMap_; }
  void loadPageModelForOffset(uint32_t offset) {
    pageMap_->startNewPageRangeAt(offset, settings_->pageSettingsAtOffset(offset));
  }

 private:
  pf::Ref<LWLayoutSettingsSource> settings_;
  pf::Ref<LWPageMap> pageMap_;
};
