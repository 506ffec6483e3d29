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

  // The page follows the offset moves its model follows, from those made after it on.
  explicit LWPlannedPage(LWNewPageModel* model)
      : pageModel_(model), moves_(model ? model->offsetMoves() : nullptr), movesTaken_(moves_ ? moves_->count() : 0) {}
  const Entry& entry() const {
    settle();
    return entry_;
  }
  void setEntry(Entry entry) {
    settle();
    entry_ = std::move(entry);
  }
  // Pages of a previous run kept after a text change move with it through the journal of offset moves (see
  // LWOffsetMoves): when the page is next read, its bands, columns (their lines when next read) and entry state take
  // every move made since it last did whose start its first offset reaches, and the entry's section start the
  // moves it reaches itself. A relayout that keeps thousands of pages writes none of them.
  // Whether moves wait for the page to be read.
  bool waitsForMove() const { return moves_ && movesTaken_ < moves_->count(); }
  // The run set the page where it stands after its own move: every move so far counts as taken.
  void takeMovesAsSet() const {
    if (moves_ && movesTaken_ != LWOffsetMoves::kDetached) movesTaken_ = moves_->count();
  }
  // A page the run replaced leaves the journal: it never moves again (its lines may stand on the run's pages).
  void leaveMoves() const { movesTaken_ = LWOffsetMoves::kDetached; }
  bool leftMoves() const { return movesTaken_ == LWOffsetMoves::kDetached; }
  // Takes every move made so far now, lines included (a page whose lines another page of the plan holds too).
  void settleWithLines() const;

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
  // Lets the bands (their lines and notes) and floating elements go once the page is drawn and no later page
  // reaches back to it (with the entry state, which holds the column before it); the page model stays. The page
  // then reads as empty.
  void releaseContents() {
    settle();
    flachtas_.clear();
    floatingElements_.clear();
    wrapZones_.clear();
    postLayoutJournal_ = nullptr;
    entry_ = Entry{};
  }
  // What the pass after layout recorded when it walked the finished page (null: not walked yet); a later pass over
  // a plan that kept the page plays it again instead of reading the page's lines.
  pf::Ref<pf::Object>& postLayoutJournal() const { return postLayoutJournal_; }

 private:
  // Applies the moves not yet taken by the bands and the entry state.
  void settle() const {
    if (moves_ && movesTaken_ < moves_->count()) settleMove();
  }
  void settleMove() const;

  pf::Ref<LWNewPageModel> pageModel_;
  pf::Ref<LWOffsetMoves> moves_;
  mutable uint32_t movesTaken_ = 0;
  std::vector<pf::Ref<LWPlannedFlachta>> flachtas_;
  bool isBlank_ = false;
  std::vector<pf::Ref<LWFloatingElement>> floatingElements_;
  std::vector<LWWrapZone> wrapZones_;
  mutable Entry entry_;
  mutable pf::Ref<pf::Object> postLayoutJournal_;
};
