#pragma once
// A run of pages under one page style, starting where a page-style break put it. It keeps the page models it made
// in earlier runs, so a run that lays the same pages out again gets the same page model objects back.
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWNewPageModel.h"
#include "platform/foundation/Object.h"

class LWPageRange final : public pf::Object {
 public:
  LWPageRange(const LWPageSettings& settings, bool rtlBinding) : settings_(settings), rtlBinding_(rtlBinding) {}

  const LWPageSettings& settings() const { return settings_; }
  const std::vector<pf::Ref<LWNewPageModel>>& pageModels() const { return pageModels_; }
  void startPageIteration() { pageIterator_ = 0; }
  // The stored model at the iterator, or a new one.
  LWNewPageModel* getNextPage();
  // Forgets the models the run did not reach.
  void stopPageIteration();

 private:
  LWPageSettings settings_;
  bool rtlBinding_;
  std::vector<pf::Ref<LWNewPageModel>> pageModels_;
  uint32_t pageIterator_ = 0;
};
