#pragma once
// Turns a text flow into planned pages: asks the line provider for one finished line at a time and the column
// provider for the column to fill, decides whether the line fits, places the notes the line refers to, applies the
// paragraph keeps (first lines, last lines, with next), carries out page, page-style, section and column breaks,
// and at the end places the endnotes and balances the columns of the last band. The column provider collects
// the result; the engine keeps none.
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWColumnProvider.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWEndnoteArray.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWNoteChunkArray.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/layout/LWNoteState.h"
#include "Libraries/LWTavrenLayoutAndRendering/Source/linesetting/LWListSymbol.h"
#include <unordered_set>
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

// Reports the progress of a long operation.
class LWOperationProgressNotifier {
 public:
  virtual ~LWOperationProgressNotifier() = default;
  virtual void phaseDidStart(const pf::String& title) = 0;
  virtual void updatePhaseProgress(float percent) = 0;
  virtual void phaseDidFinish() = 0;
};

// The state the engine can go back to at the start of a band.
class LWEngineStateSnapshotImp final : public LWEngineStateSnapshot {
 public:
  LWEngineStateSnapshotImp(const LWNoteState& noteState, const LWListStatus& listStatus, LWLayoutLine* lastLine)
      : noteState_(pf::make<LWNoteState>(noteState)), listStatus_(listStatus.copyStatus()), lastLine_(lastLine) {}
  void didCrossPages() override { noteState_->startNewPageAndStoreState(); }
  LWNoteState* noteState() const { return noteState_.get(); }
  LWListStatus* listStatus() const { return listStatus_.get(); }
  LWLayoutLine* lastLine() const { return lastLine_.get(); }

 private:
  pf::Ref<LWNoteState> noteState_;
  pf::Ref<LWListStatus> listStatus_;
  pf::Ref<LWLayoutLine> lastLine_;
};

class LWNewLayoutEngine final : public pf::Object {
 public:
  LWNewLayoutEngine(LWLineProvider* lineProvider, LWColumnProvider* columnProvider,
                    std::vector<pf::Ref<LWLayoutNoteStream>> noteStreams);

  void runLayout(LWOperationProgressNotifier* progress);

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
  // of a skip line that moves the table below the zone are answered.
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
};
