/*
 * Hands out stored page models in order through an iterator and makes new ones once they run out,
 * cutting the list where a run stops or gives way.
 */
#include "layout/layout/LWPageRange.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

LWNewPageModel* LWPageRange::getNextPage() {
  if (pageIterator_ < pageModels_.size()) return pageModels_[pageIterator_++].get();
  uint32_t k = static_cast<uint32_t>(pageModels_.size());
  pf::Rect bounds(0, 0, settings_.pageSize.width, settings_.pageSize.height);
  // The new model's place is the old list size, and only place 0 is flagged as first.
  pageModels_.push_back(pf::make<LWNewPageModel>(bounds, settings_.margins, rtlBinding_, settings_, k, k == 0));
  pageModels_.back()->followMoves(moves_);
  ++pageIterator_;
  return pageModels_.back().get();
}

void LWPageRange::stopPageIteration() {
  // Six models with the iterator at 4 leave four.
  if (pageIterator_ < pageModels_.size()) pageModels_.resize(pageIterator_);
}

void LWPageRange::giveWayToKeptPages(uint32_t at) {
  if (at < pageModels_.size()) pageModels_.resize(at);
  pageIterator_ = uint32_t(pageModels_.size());
  appendsKeptPages_ = true;
}

bool LWPageRange::appendKeptPage(LWNewPageModel* model) {
  // The iterator must be at the end, so that the place recorded in the model matches where it is
  // stored.
  if (!appendsKeptPages_ || pageIterator_ != pageModels_.size()) return false;
  model->setIndexInPageRange(pageIterator_);
  pageModels_.push_back(pf::Ref<LWNewPageModel>(model));
  ++pageIterator_;
  return true;
}
