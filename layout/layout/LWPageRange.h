#pragma once
// A run of pages under one page style, starting where a page-style break put it. It keeps the page models it made
// in earlier runs, so a run that lays the same pages out again gets the same page model objects back.
#include <algorithm>

#include "layout/layout/LWNewPageModel.h"
#include "platform/foundation/Object.h"

class LWPageRange final : public pf::Object {
 public:
  // moves: the journal of offset moves the range's page models follow (null: none).
  LWPageRange(const LWPageSettings& settings, bool rtlBinding, LWOffsetMoves* moves = nullptr)
      : settings_(settings), rtlBinding_(rtlBinding), moves_(moves) {}

  const LWPageSettings& settings() const { return settings_; }
  const std::vector<pf::Ref<LWNewPageModel>>& pageModels() const { return pageModels_; }
  void startPageIteration() {
    pageIterator_ = 0;
    reached_ = true;
    appendsKeptPages_ = false;
  }
  // Whether the run handed out pages of the range (cleared when a run starts).
  bool reached() const { return reached_; }
  void setReached(bool reached) { reached_ = reached; }
  // Whether the model is the stored one the next getNextPage answers.
  bool nextPageIs(const LWNewPageModel* model) const {
    return pageIterator_ < pageModels_.size() && pageModels_[pageIterator_].get() == model;
  }
  // The place of the next model handed out.
  uint32_t iterator() const { return pageIterator_; }
  // The stored model at the iterator, or a new one.
  LWNewPageModel* getNextPage();
  // The run gives way at the place `at` to pages kept from an earlier run that stood elsewhere in the range: the
  // models from that place on are dropped; the kept pages' models then follow by appendKeptPage.
  void giveWayToKeptPages(uint32_t at);
  // A page of the run takes another model (its copy, when a kept page goes on holding the model).
  void replaceModel(uint32_t at, pf::Ref<LWNewPageModel> model) { pageModels_[at] = std::move(model); }
  // Appends a kept page's model at the iterator after giveWayToKeptPages; NO at any other time.
  bool appendKeptPage(LWNewPageModel* model);
  // Forgets the models the run did not reach.
  void stopPageIteration();
  // The run goes on after the stored models before `at`, handed out as they stand.
  void skipTo(uint32_t at) { pageIterator_ = std::min<uint32_t>(at, uint32_t(pageModels_.size())); }
  // The run goes on with every model from the iterator on as it stands (pages kept after a change at their
  // places); answers the last model handed out (null: none).
  LWNewPageModel* continueToTheEnd() {
    reached_ = true;
    pageIterator_ = uint32_t(pageModels_.size());
    return pageModels_.empty() ? nullptr : pageModels_.back().get();
  }

 private:
  LWPageSettings settings_;
  bool rtlBinding_;
  LWOffsetMoves* moves_;
  std::vector<pf::Ref<LWNewPageModel>> pageModels_;
  uint32_t pageIterator_ = 0;
  bool reached_ = false;
  bool appendsKeptPages_ = false;
};
