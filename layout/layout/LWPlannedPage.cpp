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

void LWPlannedPage::settleWithLines() const {
  // A page out of the journal is read no more: its lines may stand on a run's pages now.
  if (leftMoves()) return;
  for (const auto& band : flachtas())
    for (const auto& column : band->columns()) (void)column->mainFrameLines();
}

void LWPlannedPage::settleMove() const {
  // The page's first offset decides which moves reach it (a kept page lies wholly after its change, a page kept
  // before a change wholly before it); the bands and the entry state move alike by what they add up to.
  const uint32_t from = movesTaken_;
  movesTaken_ = moves_->count();
  uint32_t start = 0;
  if (!flachtas_.empty()) start = flachtas_.front()->logicalOffset();
  else if (auto* state = entry_.snapshot.get()) start = state->logicalOffset();
  LWNoteNumberShifts renumbered;
  LWOffsetMoves::Endnotes endnotes;
  bool moved = false;
  const auto delta = int32_t(int64_t(moves_->follow(start, from, &renumbered, &endnotes, &moved)) - start);
  entry_.sectionStart = moves_->follow(entry_.sectionStart, from);
  if (!renumbered.empty()) {
    for (const auto& b : flachtas_) b->renumberNotes(renumbered);
    if (entry_.snapshot) entry_.snapshot->renumberNotes(renumbered);
  }
  if (endnotes.array && entry_.snapshot) entry_.snapshot->takeEndnotes(endnotes.array.get(), endnotes.countDelta);
  // Moves that add up to nothing still place the lines again: a run that took a line of the page (the first
  // line of the page it rejoined at) moved it by its own change.
  if (!moved) return;
  for (const auto& b : flachtas_) b->moveLogicalOffsets(delta);
  if (entry_.snapshot) entry_.snapshot->moveLogicalOffsets(delta);
}
