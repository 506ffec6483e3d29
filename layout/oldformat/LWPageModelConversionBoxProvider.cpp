/*
 * Walks the old page models as the layout asks for frames and notes where the text of each filled
 * frame starts. The offsets stay readable after the layout, until the next frameProviderStart
 * clears them.
 */
#include "layout/oldformat/LWPageModelConversionBoxProvider.h"

#include <cstdint>

#include "model/oldformat/LWPageModel.h"

// A null array becomes an empty one, so count() can be called without a test.
LWPageModelConversionBoxProvider::LWPageModelConversionBoxProvider(pf::Ref<pf::Array> pageModels)
    : pageModels_(pageModels ? std::move(pageModels) : pf::Ref<pf::Array>(pf::make<pf::MutableArray>())) {}

void LWPageModelConversionBoxProvider::frameProviderStart() {
  effectivePageNumber_ = 1;
  pageModelIterator_ = 0;
  offsets_.clear();
  lastPageStart_ = 0;
}

pf::Rect LWPageModelConversionBoxProvider::getNextFrame() {
  const uint32_t count = pageModels_->count();
  if (count == 0) return pf::Rect();
  LWPageModel* page = nullptr;
  if (pageModelIterator_ < count) {
    page = pf::cast<LWPageModel>(pageModels_->objectAtIndex(pageModelIterator_));
    // A restart is honoured on a page's first use; copies of the last page go on counting. A last
    // page with origin 5 is numbered 5, then 6, then 7.
    if (page && page->isStartOfNewCount()) effectivePageNumber_ = page->countOrigin();
  } else {
    // The text goes on into copies of the last page.
    page = pf::cast<LWPageModel>(pageModels_->objectAtIndex(count - 1));
  }
  if (!page) return pf::Rect();
  page->setEffectivePageNumber(effectivePageNumber_);
  if (pageModelIterator_ < 0xFFFFFFFFu) pageModelIterator_++;
  if (effectivePageNumber_ < INT32_MAX) effectivePageNumber_++;
  return page->columnRectMinusHeaderAndFooter();
}

void LWPageModelConversionBoxProvider::setFrameStrike(LWStrike* frameStrike, const LWOldNoteFrameList&,
                                                      const LWOldNoteFrameList&, const LWOldNoteFrameList&, uint32_t) {
  // A frame without main lines starts where the one before it ended: a strike at 0 of length 120,
  // then a null strike, records 0 and 120.
  if (frameStrike) lastPageStart_ = frameStrike->logicalOffset();
  offsets_.push_back(lastPageStart_);
  if (frameStrike) lastPageStart_ += frameStrike->strikeLogicalLength();
}
