#include "layout/layout/LWPlannedPage.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/foundation/Range.h"

pf::Rect LWPlannedPage::uncoveredContentRect() const {
  pf::Rect c = pageModel_->calcContentBounds();
  bool hh = false, hf = false;
  float h = 0, f = 0;
  pageModel_->getHasHeader(&hh, &h, &hf, &f);
  float used = 0;
  for (const auto& b : flachtas_) used += b->boundingSize().height;
  return pf::Rect(c.minX(), c.minY() + f, c.width(), c.height() - (h + f) - used);
}

uint32_t LWPlannedPage::logicalLength() const {
  settle();
  uint32_t n = 0;
  for (const auto& b : flachtas_) n += b->logicalLength();
  return n;
}

uint32_t LWPlannedPage::countLines() const {
  uint32_t n = 0;
  for (const auto& b : flachtas_) n += b->countLines();
  return n;
}

bool LWPlannedPage::hasNoteFrameOfNote(const LWLayoutNote* note) const {
  for (const auto& b : flachtas_)
    if (b->hasNoteFrameOfNote(note)) return true;
  return false;
}

void LWPlannedPage::setFloatingElements(std::vector<pf::Ref<LWFloatingElement>> elements) {
  floatingElements_ = std::move(elements);
  wrapZones_.clear();
  float pageHeight = pageModel_->pageBounds().height();
  for (const auto& e : floatingElements_) {
    LWInlineImage* image = e->image();
    if (!image) continue;
    LWWrapAroundType* kind = image->wrapAroundType();
    if (!kind || kind->value() == LWWrapNone) continue;
    pf::Rect f = e->frame();
    wrapZones_.push_back(LWWrapZone{pf::Rect(f.minX(), pageHeight - f.maxY(), f.width(), f.height()),
                                    image->wrapAroundExtraSpace(), kind->value()});
  }
}

void LWPlannedPage::moveLogicalOffsets(int32_t delta, uint32_t movedFrom) {
  pendingDelta_ += delta;
  pageModel_->setNextPageLogicalOffset(uint32_t(int64_t(pageModel_->nextPageLogicalOffset()) + delta));
  if (entry_.sectionStart >= movedFrom) entry_.sectionStart = uint32_t(int64_t(entry_.sectionStart) + delta);
}

void LWPlannedPage::settleMove() const {
  // Moves add up: offsets are whole positions and every move keeps them inside the text.
  const auto delta = int32_t(pendingDelta_);
  pendingDelta_ = 0;
  for (const auto& b : flachtas_) b->moveLogicalOffsets(delta);
  if (entry_.snapshot) entry_.snapshot->moveLogicalOffsets(delta);
}
