#pragma once
// One column of a band while the engine fills it, and afterwards the plan of the rendered column: its main-flow
// lines, the note frames at its foot and a running account of the height used.
#include "layout/layout/LWPlannedNoteFrame.h"
#include "layout/layout/LWWrappableInlinesContainer.h"
#include "layout/linesetting/LWWrappingZones.h"
#include <functional>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

struct LWColumnStatus {
  float fHeight = 0;
  float fWidth = 0;
  float fAdvance = 0;
  int32_t fMainFlowLineCount = 0;
  float fLastMainLineSpaceAfter = 0;
  float fNoteAdvance = 0;
  bool fHasFootnotes = false;
  float fFirstFootnoteHeightAddition = 0;
  bool fHasBottomNotes = false;
  float fFirstBottomNoteHeightAddition = 0;
  float fMaxTotalNoteHeight = 0;
  float fEndnoteDeviderHeight = 0;
  bool fHasXRef = false;
  bool fHasHyperlinks = false;
  bool fHasCitations = false;
  bool fHasWrappingZones = false;
};

using LWLineList = std::vector<pf::Ref<LWLayoutLine>>;
using LWNoteFrameList = std::vector<pf::Ref<LWPlannedNoteFrame>>;

class LWPlannedColumn final : public pf::Object {
 public:
  LWPlannedColumn(pf::Size frameSize, float maxNoteHeightPercent, float footnoteDeviderHeight,
                  float bottomnoteDeviderHeight, float endNoteDeviderHeight, bool belongsToFirstFlachta,
                  bool mayPullAllColumnLines);

  // Filling.
  void addLine(LWLayoutLine* line, uint32_t logicalOffset, uint32_t lineFlags);
  bool tryToPushLine(LWLayoutLine* line, uint32_t logicalOffset, float maxAdvanceAllowed, uint32_t lineFlags);
  // noteIndex: the number the note's chunks were laid out for.
  bool pushNoteChunk(LWLineChunk* chunk, LWLayoutNote* note, bool isFirstChunkOfNote, int32_t notePosition,
                     bool firstEndnoteChunk, uint32_t logicalOffset, uint32_t noteIndex = 0);

  // Wrapping: the zones floating elements and wrappable images cut out of the column (column coordinates, y down).
  void setWrappingZones(pf::Ref<LWColumnWrappingZones> zones);
  LWColumnWrappingZones* wrappingZones() const { return wrappingZones_.get(); }
  pf::Ref<LWLineWrappingZones> probeForWrappingZone(float top, float height) const;
  pf::Ref<LWLineWrappingZones> probeForExactSkipZone(float top, float height, bool blockWouldHaveBeenTable) const;
  // Places a wrappable image below the text so far (forced in an empty column of the page's top band).
  bool addWrapableInline(LWWrapableInlineElement* element, bool rtl);
  // Takes out the images anchored at or after the line offset; removed (when given) receives them.
  void pullWrappableInlinesAfter(uint32_t lineOffset, LWWrapableInlineList* removed = nullptr);
  LWWrappableInlinesContainer* wrappableInlines() const { return wrappableInlines_.get(); }
  bool hasWrappableInlines() const { return wrappableInlines_ && wrappableInlines_->hasInlines(); }

  // State.
  const LWColumnStatus& columnStatus() const { return status_; }
  float columnWidth() const { return status_.fWidth; }
  void setColumnHeight(float h) { status_.fHeight = h; }
  void setNominalLogicalOffset(uint32_t o) { if (lines_.empty()) mainFrameLogicalOffset_ = o; }
  void setForceAcceptLines(bool v) { forceAcceptLines_ = v; }
  bool forceAcceptLines() const { return forceAcceptLines_; }
  void setIgnoreLimitationFit(bool v) { ignoreLimitationFit_ = v; }
  void setRoundToLastLineHeight(bool v) { roundToLastLineHeight_ = v; }
  void setBelongsToExperimentalFlachta(bool v) { belongsToExperimentalFlachta_ = v; }
  bool belongsToExperimentalFlachta() const { return belongsToExperimentalFlachta_; }
  bool mayPullAllColumnLines() const { return mayPullAllColumnLines_; }
  void snapshotColumnState();
  void restoreStateToSnapshot();

  // Notes.
  LWLineChunk* lastLineOfNoteStream(const LWLayoutNoteStream* stream) const;
  float getPreviousSpaceAfterForNote(const LWLayoutNote* note) const;
  bool hasNoteFrameOfNote(const LWLayoutNote* note) const;
  const LWNoteFrameList& plannedNoteFrames() const {
    if (!renumberedFrames_.empty()) settleRenumberedFrames();
    return noteFrames_;
  }

  // Reading.
  uint32_t logicalOffset() const { return mainFrameLogicalOffset_; }
  uint32_t logicalLength() const;
  uint32_t countLines() const;
  const LWLineList& mainFrameLines() const {
    settleLines();
    return lines_;
  }
  // The number of main-flow lines (their offsets are not read).
  size_t mainFrameLineCount() const { return lines_.size(); }
  LWLayoutLine* lastLine() const {
    settleLines();
    return lines_.empty() ? nullptr : lines_.back().get();
  }
  float lastLineHeight() const { return lines_.empty() ? 0 : lines_.back()->lineHeight(); }
  bool isTerminatedByColumnBreak() const {
    return !lines_.empty() && (lines_.back()->layoutLineFlags() & kLWLineColumnBreak);
  }

  // Taking lines back. Each answers the lines taken (empty when none), adds their length to *removedLength and
  // their note references to notes, and recomputes the status.
  bool canPullLastParagraph() const;
  LWLineList pullLastParagraph(uint32_t* removedLength, LWLineNotes& notes, bool* emptiedColumn);
  bool canPullLastLines(uint32_t count) const { return count < lines_.size(); }
  LWLineList pullLastLines(uint32_t count, uint32_t* removedLength, LWLineNotes& notes, bool* pulledExtraLines,
                           bool* emptiedColumn);
  // Removes the table at the end of the column, never more than the column holds: a table that began in an
  // earlier column is taken back only as far as this column's first line.
  uint32_t pullLastTable(LWLineNotes* notes);
  LWLineList pullAllLines(uint32_t* removedLength, LWLineNotes& notes);
  uint32_t removeAndCollectLines(LWLineList& lines, LWLineNotes& notes, LWNoteFrameList& leftoverNoteFrames,
                                 LWNoteFrameList& leftoverEndnoteFrames);
  void collectEndnoteFrames(LWNoteFrameList& frames);
  void pullNoteLines(const LWLineNotes& notes);
  void recalcColumnStatusAndMore();
  // A column of a previous run kept after a text change: its offset and the anchors of its wrappable images move by
  // delta at once; its lines take their new offsets when they are first read (a kept column far from the change
  // may never be read before the next change, so a keystroke does not visit every later line).
  void moveLogicalOffsets(int32_t delta);
  // A kept column whose notes are numbered further by the shifts: its lines and note frames show the new numbers
  // when next read.
  void renumberNotes(const LWNoteNumberShifts& shifts);
  // Whether the lines still wait for the offsets of a move or for new note numbers (for tests).
  bool linesWaitForMove() const { return linesMoved_; }
  bool notesWaitForRenumbering() const { return !renumbered_.empty() || !renumberedFrames_.empty(); }

 private:
  void settleLines() const {
    if (linesMoved_ || !renumbered_.empty()) settleMovedLines();
  }
  void settleMovedLines() const;
  void settleRenumberedFrames() const;
  void appendLine(LWLayoutLine* line, uint32_t logicalOffset, uint32_t lineFlags, float h);
  static void collectNotes(LWLayoutLine* line, LWLineNotes& notes);
  LWLineList splitOff(size_t from, uint32_t* removedLength, LWLineNotes& notes);

  uint32_t mainFrameLogicalOffset_ = 0;
  LWColumnStatus status_;
  LWLineList lines_;
  LWNoteFrameList noteFrames_;
  pf::Ref<LWWrappableInlinesContainer> wrappableInlines_;
  pf::Ref<LWColumnWrappingZones> wrappingZones_;
  bool belongsToFirstFlachta_;
  bool mayPullAllColumnLines_;
  LWPlannedNoteFrame* currPlannedNoteFrame_ = nullptr;
  LWLayoutNote* currNote_ = nullptr;
  bool forceAcceptLines_ = false;
  bool ignoreLimitationFit_ = false;
  bool roundToLastLineHeight_ = false;
  bool belongsToExperimentalFlachta_ = false;
  LWColumnStatus snapshot_columnStatus_;
  uint32_t snapshot_noteChunkCount_ = 0;
  mutable bool linesMoved_ = false;
  mutable LWNoteNumberShifts renumbered_, renumberedFrames_;
};
