#pragma once
// Turns a text flow into planned pages: asks the line provider for one finished line at a time and the column
// provider for the column to fill, decides whether the line fits, places the notes the line refers to, applies the
// paragraph keeps (first lines, last lines, with next), carries out page, page-style, section and column breaks,
// and at the end places the endnotes and balances the columns of the last band. The column provider collects
// the result; the engine keeps none.
#include "editing/styles/LWOperationProgressNotifier.h"
#include "layout/layout/LWColumnProvider.h"
#include "layout/layout/LWEndnoteArray.h"
#include "layout/layout/LWNoteChunkArray.h"
#include "layout/layout/LWNoteState.h"
#include "layout/linesetting/LWListSymbol.h"
#include <functional>
#include <unordered_set>
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"


// The rest of the engine's state in a snapshot, for a later run to resume from or to compare with.
struct LWEngineFlowState {
  uint32_t offset = 0;
  uint32_t keepFirstCount = 0, keepLastCount = 0, keepWithNumber = 0, lastKeepWithNumber = 0;
  bool reloadKeepOptions = true;
  // Taken where the flow simply goes on (a full column, a page or column break): no keep backing up, no break of
  // section or page style, no endnotes waiting, no note chunks left over, no wrappable image placed at or after
  // the offset. Only such a state is resumed from.
  bool steady = false;
  bool operator==(const LWEngineFlowState&) const = default;
};

// The state the engine can go back to at the start of a band.
class LWEngineStateSnapshotImp final : public LWEngineStateSnapshot {
 public:
  // endnotes: the run's endnotes, of which the first `endnoteCount` were met before the state (the array only grows
  // during a run, so the state holds it shared).
  LWEngineStateSnapshotImp(const LWNoteState& noteState, const LWListStatus& listStatus, LWLayoutLine* lastLine,
                           const LWEngineFlowState& flow = {}, LWEndnoteArray* endnotes = nullptr,
                           uint32_t endnoteCount = 0)
      : noteState_(pf::make<LWNoteState>(noteState)), listStatus_(listStatus.copyStatus()), lastLine_(lastLine),
        flow_(flow), endnotes_(endnotes), endnoteCount_(endnoteCount) {}
  void didCrossPages() override { noteState_->startNewPageAndStoreState(); }
  void moveLogicalOffsets(int32_t delta) override { flow_.offset = uint32_t(int64_t(flow_.offset) + delta); }
  void renumberNotes(const LWNoteNumberShifts& shifts) override {
    noteState_ = pf::make<LWNoteState>(*noteState_);
    noteState_->renumber(shifts);
  }
  void takeEndnotes(LWEndnoteArray* met, int32_t countDelta) override {
    endnotes_ = pf::Ref<LWEndnoteArray>(met);
    endnoteCount_ = uint32_t(int64_t(endnoteCount_) + countDelta);
  }
  uint32_t logicalOffset() const override { return flow_.offset; }
  LWNoteState* noteState() const { return noteState_.get(); }
  LWListStatus* listStatus() const { return listStatus_.get(); }
  LWLayoutLine* lastLine() const { return lastLine_.get(); }
  const LWEngineFlowState& flow() const { return flow_; }
  // The endnotes met before the state, as a run resuming there starts with them.
  pf::Ref<LWEndnoteArray> endnotesMet() const {
    return endnotes_ ? endnotes_->prefixCopy(endnoteCount_) : pf::make<LWEndnoteArray>();
  }
  // The run's endnotes (null: none met) and how many of them were met before the state.
  LWEndnoteArray* endnotes() const { return endnotes_.get(); }
  uint32_t endnoteCount() const { return endnoteCount_; }
  // The same state at a place moved by delta: the same numbers, list counters, keeps and last line.
  // With shifts given, note streams numbered through the document may stand shifted (appended to shifts).
  // With endnotesDiffer given, endnotes met otherwise (added, removed or renumbered before the state) set it
  // instead of making the states differ.
  bool isSameStateMovedBy(const LWEngineStateSnapshotImp& other, int32_t delta, LWNoteNumberShifts* shifts = nullptr,
                          bool* endnotesDiffer = nullptr) const;

 private:
  pf::Ref<LWNoteState> noteState_;
  pf::Ref<LWListStatus> listStatus_;
  pf::Ref<LWLayoutLine> lastLine_;
  LWEngineFlowState flow_;
  pf::Ref<LWEndnoteArray> endnotes_;
  uint32_t endnoteCount_ = 0;
};

class LWPlannedPage;

class LWNewLayoutEngine final : public pf::Object {
 public:
  LWNewLayoutEngine(LWLineProvider* lineProvider, LWColumnProvider* columnProvider,
                    std::vector<pf::Ref<LWLayoutNoteStream>> noteStreams);

  void runLayout(LWOperationProgressNotifier* progress);

  // A run after a text change (demage as the line cache takes it) with the previous run's plan: the run starts at
  // a page of that plan a full page before the change, and ends where it reaches a page of that plan after the
  // change in the same state, taking that page and the rest of the plan over, moved by the change's delta. Needs a
  // column provider that keeps planned pages; the result is the plan a whole run would make. The pages are
  // borrowed: the caller keeps them until the run has ended.
  // laidOut: the pages of the plan that follow one another from its start (an unfinished plan is followed by
  // pages of an older plan, moved, that wait after a gap): the run resumes only among them and, in an unfinished
  // plan, rejoins only at the waiting pages from keptFrom on. reachesEnd: false for an unfinished plan, whose
  // laid-out pages are followed by a gap even when no pages wait after it (the run then rejoins nowhere).
  void setPreviousPlan(const std::vector<pf::Ref<LWPlannedPage>>& pages, const LWTextModelDemage& demage,
                       size_t laidOut = SIZE_MAX, size_t keptFrom = 0, bool reachesEnd = true);
  // Stops the run once the page after the first `pages` pages is under way, so that those pages are final (keeps
  // reach back one column only); 0: no limit. The pages after them are then left unfinished and the run's end
  // (endnotes, balancing, the column provider's end) is not made.
  void setPageLimit(size_t pages) { pageLimit_ = pages; }
  // A run whose time is up (timeUp answers true, asked as each page opens) stops there as at a page limit, once
  // more than `leastFinalPages` pages are final (so that a run that goes on with earlier pages makes progress).
  void setTimeLimit(size_t leastFinalPages, std::function<bool()> timeUp) {
    leastFinalPages_ = leastFinalPages;
    timeUp_ = std::move(timeUp);
  }
  // A run after a change that has not rejoined the previous plan `pages` pages past the page holding the change's
  // start (and has passed the change's end) stops there as at a page limit (0: never).
  void setDeferralBound(size_t pages) { deferralBound_ = pages; }
  // After a stop: how many pages of the run are final.
  size_t finalPages() const { return finalPages_; }
  // One past the offset of the text's last field that shows a page number or the page count (0: none): pages kept
  // after the change that hold such a field keep their numbers and places.
  void setPageNumberFieldsEnd(uint32_t end) { pageNumberFieldsEnd_ = end; }
  bool stoppedAtPageLimit() const { return stoppedAtPageLimit_; }

  // Pages of the previous plan that the last run kept before and after the change.
  size_t keptPagesBefore() const { return keptBefore_; }
  size_t keptPagesAfter() const { return keptAfter_; }
  // Whether the pages the last run kept after the change follow endnotes added, removed or renumbered before them:
  // the pages at the end that show the endnotes are then stale, and a run resuming before them lays them out again.
  bool endNotesToLayOutAgain() const { return bool(rejoinEndnotes_.array); }
  // A run with a previous plan that resumes in it but never rejoins it (default: it does).
  void setMayRejoin(bool may) { mayRejoin_ = may; }
  // Called each time the run opens a new page (the pages before the one before it are then final); answering
  // false stops the run there, as a page limit does.
  void setPageStartHandler(std::function<bool()> handler) { pageStartHandler_ = std::move(handler); }

  // YES when the line was added to a column; NO when the engine changed its position or state instead.
  bool pushLine(LWLayoutLine* line, uint32_t logicalOffset, uint32_t lineFlags, float lineHeight,
                LWPlannedColumn* currColumn, LWColumnStatus columnStatus);
  pf::Ref<LWEngineStateSnapshot> engineStateSnapshot();
  void setEngineStateSnapshot(LWEngineStateSnapshot* snapshot);

  // Keeps; YES when they backed up.
  bool tryKeepFirstOrKeepWith(LWLayoutLine* line, LWColumnStatus s, LWPlannedColumn* c, uint32_t flags);
  bool tryKeepLast(LWLayoutLine* line, LWColumnStatus s, LWPlannedColumn* c);
  // The chunks of the line's notes that go to a column (null when none) and the note height the line needs.
  pf::Ref<LWNoteChunkArray> generateNotes(const LWLineNotes& notes, LWPlannedColumn* c, const LWColumnStatus& s,
                                          float* requiredHeight, bool* hasFootnotes, bool* hasBottomNotes,
                                          bool* hasEndnotes);
  size_t pushNoteChunksWithNoteChunkArray(const std::vector<LWNoteChunkArray::Record>& records, size_t from,
                                          LWPlannedColumn* c);
  void pushNoteChunks(LWNoteChunkArray* chunks);
  bool hasLeftoverNoteChunks() const { return !leftoverLines_->empty(); }
  void pushLeftoverNoteLines();
  void pushEndnotes(const LWLineNotes& notes);
  void flushEndnotes(uint32_t offset);
  bool balanceColumnsIfNeeded(bool compact);
  // Gives the line's new wrappable images to the current column; YES when the line must be asked for again.
  bool handleWrappableInlinesWithLine(LWLayoutLine* line, uint32_t lineFlags, uint32_t lineOffset);
  // While balancing: the line's new images go to the band's current balancing column.
  bool balancingWrappableInlines(LWLayoutLine* line, uint32_t lineOffset);
  // A table line refused beside the zones: the table's earlier bands in the column are taken back and the zones
  // of a skip line that moves the table below the zone are answered. The advance is the height of the table band
  // that met the zones (not that of the empty line answered in its place), so that the skip line reaches below
  // every zone beside the band and the bands offered again do not meet it once more.
  pf::Ref<LWLineWrappingZones> handleTableWrapInColumn(LWPlannedColumn* column, float rejectedTableLineAdvance);

  uint32_t mainLogicalOffset() const { return mainLogicalOffset_; }

 private:
  void moveOn();
  bool takeNextColumn(LWLayoutLine* line, LWPlannedColumn** c, LWColumnStatus* s, float* h);
  bool keepTest(LWLayoutLine* line, const LWColumnStatus& s, LWPlannedColumn* c, uint32_t f);
  void afterPlacingLine(LWLayoutLine* line, uint32_t f);
  void stepBackOverNotes(const LWLineNotes& n);
  void finishBackUp();
  // Takes the list numbering back to just before the first list symbol among lines taken back.
  void resetListStatusFromLines(const LWLineList& lines);
  void stepListStatus(LWLayoutLine* line, uint32_t flags);
  void forgetInlines(const LWWrapableInlineList& removed);
  bool isPlaced(const LWWrapableInlineElement* e, uint32_t lineOffset) const {
    return placedInlineAnchors_.count(lineOffset + e->offsetInLine()) != 0;
  }
  void setLastLineFromColumns(LWPlannedColumn* c);
  pf::Ref<LWLayoutLine> requestLine(bool mayBeRandom, uint32_t* flags, LWLineWrappingZones* zones = nullptr);
  // NO when the line cannot go into the new column as it is (it was set around zones, or the column has zones
  // where it would stand).
  bool lineFitsNewColumn(LWLayoutLine* line, LWPlannedColumn* c, const LWColumnStatus& s, float h) const;

  pf::Ref<LWLineProvider> lineProvider_;
  pf::Ref<LWColumnProvider> columnProvider_;
  std::vector<pf::Ref<LWLayoutNoteStream>> noteStreams_;
  pf::Ref<LWNoteState> noteState_;
  pf::Ref<LWListStatus> listStatus_;
  pf::Ref<LWLayoutLine> lastLine_;
  pf::Ref<LWEndnoteArray> endNotes_;
  pf::Ref<LWNoteChunkArray> leftoverLines_;
  uint32_t keepFirstCount_ = 0;
  uint32_t keepLastCount_ = 0;
  uint32_t keepWithNumber_ = 0;
  uint32_t lastKeepWithNumber_ = 0;
  uint32_t mainLogicalOffset_ = 0;
  // Text offsets of the wrappable images placed in columns (an image is known by the offset of its character, as a
  // line set again makes new image objects).
  std::unordered_set<uint32_t> placedInlineAnchors_;
  bool reloadKeepOptions_ = true;

  // Resuming and rejoining (setPreviousPlan).
  bool resume();
  // A shift of notes numbered per section or per page range made to end where their numbers start again after
  // page `k` of the previous plan (the rejoined one): at the next page range, and for notes numbered per section at
  // the next section where it opens a page; false where that section starts inside a page.
  bool boundByRestart(size_t k, uint32_t sectionStart, LWNoteNumberShift& shift) const;
  bool tryToRejoin(LWPlannedPage* page);
  pf::Ref<LWEngineStateSnapshot> steadySnapshot() {
    steadyPoint_ = true;
    pf::Ref<LWEngineStateSnapshot> s = engineStateSnapshot();
    steadyPoint_ = false;
    return s;
  }
  bool steadyPoint_ = false;
  const std::vector<pf::Ref<LWPlannedPage>>* previousPagesBorrowed_ = nullptr;
  bool hasPreviousPlan_ = false;
  uint32_t oldDemageStart_ = 0, oldDemageEnd_ = 0, newDemageEnd_ = 0;
  int32_t demageDelta_ = 0;
  LWPlannedPage* checkedPage_ = nullptr;
  size_t keptBefore_ = 0, keptAfter_ = 0;
  size_t rejoinIndex_ = 0;
  // The note numbers the pages kept after the rejoin show shifted (notes added or removed before them).
  LWNoteNumberShifts rejoinShifts_;
  // The endnotes the pages kept after the rejoin count, where they differ from the previous plan's.
  LWOffsetMoves::Endnotes rejoinEndnotes_;
  bool mayRejoin_ = true;
  std::function<bool()> pageStartHandler_;
  const LWPlannedPage* handledPage_ = nullptr;
  uint32_t pageNumberFieldsEnd_ = 0;
  size_t pageLimit_ = 0;
  size_t leastFinalPages_ = 0;
  std::function<bool()> timeUp_;
  const LWPlannedPage* timedPage_ = nullptr;
  bool stoppedAtPageLimit_ = false;
  size_t laidOut_ = 0, keptFrom_ = 0;
  bool planUnfinished_ = false;
  size_t deferralBound_ = 0, deferralLimit_ = 0;
  size_t finalPages_ = 0;
};
