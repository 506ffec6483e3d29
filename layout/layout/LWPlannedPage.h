#pragma once
// One page of the layout plan: its page model and the bands stacked on it from the top of the content area down.
#include "layout/layout/LWNewPageModel.h"
#include "layout/layout/LWPlannedFlachta.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWPlannedPage final : public pf::Object {
 public:
  // Where the run stood when it opened the page's first band: the engine's state then (null: not known), the
  // offset where the page's section started and the column of the flow the page followed (null after a page
  // break), whose last lines keeps may still take. A later run after a text change resumes at such a page before
  // the change, and takes the page and the ones after it over when it reaches the same place after the change in
  // the same state.
  struct Entry {
    pf::Ref<LWEngineStateSnapshot> snapshot;
    uint32_t sectionStart = 0;
    pf::Ref<LWPlannedColumn> previousColumn;
  };

  explicit LWPlannedPage(LWNewPageModel* model) : pageModel_(model) {}
  const Entry& entry() const {
    settle();
    return entry_;
  }
  void setEntry(Entry entry) {
    settle();
    entry_ = std::move(entry);
  }
  // A page of a previous run kept after a text change: its columns (their lines when next read), its page model's
  // next-page offset and its entry move by delta (the entry's section start only when at or after movedFrom, the
  // end of the change). Only the page and its model are written here; its bands, columns and entry state take the
  // move when the page is next read, so a relayout that keeps thousands of pages does not visit them.
  void moveLogicalOffsets(int32_t delta, uint32_t movedFrom);
  // Whether a move waits for the page to be read.
  bool waitsForMove() const { return pendingDelta_ != 0; }

  LWNewPageModel* pageModel() const { return pageModel_.get(); }
  // The page takes a copy of its model (a kept page goes on holding the model).
  void setPageModel(pf::Ref<LWNewPageModel> model) { pageModel_ = std::move(model); }
  const std::vector<pf::Ref<LWPlannedFlachta>>& flachtas() const {
    settle();
    return flachtas_;
  }
  void addFlachta(LWPlannedFlachta* f) {
    settle();
    flachtas_.push_back(pf::Ref<LWPlannedFlachta>(f));
  }
  void removeLastFlachta() {
    settle();
    if (!flachtas_.empty()) flachtas_.pop_back();
  }
  bool isBlank() const { return isBlank_; }
  // The page's floating elements in drawing order, and the zones they cut out (page coordinates, y down).
  const std::vector<pf::Ref<LWFloatingElement>>& floatingElements() const { return floatingElements_; }
  const std::vector<LWWrapZone>& wrapZones() const { return wrapZones_; }
  void setFloatingElements(std::vector<pf::Ref<LWFloatingElement>> elements);
  void setIsBlank(bool b) { isBlank_ = b; }
  void setNextPageLogicalOffset(uint32_t o) { pageModel_->setNextPageLogicalOffset(o); }
  // The content left below the bands and between the header and footer zones (page-model coordinates, y up).
  pf::Rect uncoveredContentRect() const;
  uint32_t logicalOffset() const {
    settle();
    return flachtas_.empty() ? 0 : flachtas_.front()->logicalOffset();
  }
  uint32_t logicalLength() const;
  uint32_t logicalEnd() const { return logicalOffset() + logicalLength(); }
  uint32_t countLines() const;
  bool hasNoteFrameOfNote(const LWLayoutNote* note) const;

 private:
  // Applies a move recorded by moveLogicalOffsets and not yet taken by the bands and the entry state.
  void settle() const {
    if (pendingDelta_ != 0) settleMove();
  }
  void settleMove() const;

  mutable int64_t pendingDelta_ = 0;
  pf::Ref<LWNewPageModel> pageModel_;
  std::vector<pf::Ref<LWPlannedFlachta>> flachtas_;
  bool isBlank_ = false;
  std::vector<pf::Ref<LWFloatingElement>> floatingElements_;
  std::vector<LWWrapZone> wrapZones_;
  Entry entry_;
};
