/*
 * Fills one column with main-flow lines and note chunks, and takes them back again. Lines and
 * chunks are measured, tested against the space left and appended, while status_ keeps the height
 * used: fAdvance counts lines and notes together, fNoteAdvance the notes alone. The methods that
 * take lines back drop the note frames anchored in those lines, then rebuild status_ from what
 * remains. Offset moves and new note numbers are merely recorded at first and reach the lines and
 * frames when these are next read, so code that hands out or regroups lines settles them
 * beforehand.
 */
#include "layout/layout/LWPlannedColumn.h"

#include <algorithm>
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

// Notes may take the given percentage of the height, capped at the column itself: for a height of
// 600, 50 percent gives a limit of 300 and 150 percent is cut back to 600. A later
// setColumnHeight() leaves this limit as it was.
LWPlannedColumn::LWPlannedColumn(pf::Size size, float percent, float footDiv, float bottomDiv, float endDiv,
                                 bool belongsToFirstFlachta, bool mayPullAll)
    : belongsToFirstFlachta_(belongsToFirstFlachta), mayPullAllColumnLines_(mayPullAll) {
  status_.fHeight = size.height;
  status_.fWidth = size.width;
  status_.fFirstFootnoteHeightAddition = footDiv;
  status_.fFirstBottomNoteHeightAddition = bottomDiv;
  status_.fEndnoteDeviderHeight = endDiv;
  status_.fMaxTotalNoteHeight = std::min(size.height, percent / 100.0f * size.height);
}

void LWPlannedColumn::setWrappingZones(pf::Ref<LWColumnWrappingZones> zones) {
  wrappingZones_ = std::move(zones);
  status_.fHasWrappingZones = wrappingZones_ && !wrappingZones_->isEmpty();
}

pf::Ref<LWLineWrappingZones> LWPlannedColumn::probeForWrappingZone(float top, float height) const {
  if (!wrappingZones_) return pf::Ref<LWLineWrappingZones>();
  return wrappingZones_->lineWrappingZonesAt(top, height);
}

pf::Ref<LWLineWrappingZones> LWPlannedColumn::probeForExactSkipZone(float top, float height, bool table) const {
  if (!wrappingZones_) return pf::Ref<LWLineWrappingZones>();
  return wrappingZones_->skipZoneAt(top, height, table);
}

// Images are placed against the text alone, so the notes' height comes off both figures: with a
// height of 600, an advance of 250 and notes of 50, the container gets 550 and 200. The zones are
// handed over too, hence the flag is read afresh afterwards.
bool LWPlannedColumn::addWrapableInline(LWWrapableInlineElement* e, bool rtl) {
  bool force = forceAcceptLines_ || (status_.fAdvance == 0 && belongsToFirstFlachta_);
  if (!wrappableInlines_) wrappableInlines_ = pf::make<LWWrappableInlinesContainer>(status_.fWidth);
  bool placed = wrappableInlines_->addWrapableInline(e, rtl, force, status_.fHeight - status_.fNoteAdvance,
                                                     status_.fAdvance - status_.fNoteAdvance, wrappingZones_);
  status_.fHasWrappingZones = wrappingZones_ && !wrappingZones_->isEmpty();
  return placed;
}

void LWPlannedColumn::pullWrappableInlinesAfter(uint32_t lineOffset, LWWrapableInlineList* removed) {
  if (!wrappableInlines_) return;
  wrappableInlines_->pullWrappableInlinesAfter(lineOffset, wrappingZones_, removed);
  status_.fHasWrappingZones = wrappingZones_ && !wrappingZones_->isEmpty();
}

void LWPlannedColumn::appendLine(LWLayoutLine* line, uint32_t offset, uint32_t flags, float h) {
  // Pending moves and renumberings concern the lines already held; settling them first keeps them
  // from being applied to the new line as well.
  settleLines();
  // The first line fixes the column's offset, from which settleMovedLines() later counts the
  // offsets of all its lines.
  if (lines_.empty()) mainFrameLogicalOffset_ = offset;
  lines_.push_back(pf::Ref<LWLayoutLine>(line));
  status_.fAdvance += h;
  status_.fMainFlowLineCount += 1;
  status_.fLastMainLineSpaceAfter = (flags & kLWLineSpaceAfter) ? line->spaceAfter() : 0;
  if (flags & kLWLineXRef) status_.fHasXRef = true;
  if (flags & kLWLineHyperlinks) status_.fHasHyperlinks = true;
  if (flags & kLWLineCitations) status_.fHasCitations = true;
}

void LWPlannedColumn::addLine(LWLayoutLine* line, uint32_t offset, uint32_t flags) {
  float h = line->calcAndSetLineHeight(lines_.empty(), status_.fLastMainLineSpaceAfter, false);
  appendLine(line, offset, flags, h);
}

bool LWPlannedColumn::tryToPushLine(LWLayoutLine* line, uint32_t offset, float maxAdvanceAllowed, uint32_t flags) {
  float h = line->calcAndSetLineHeight(lines_.empty(), status_.fLastMainLineSpaceAfter, false);
  // A column without lines or notes takes its first line however tall it is; otherwise a line
  // higher than the column could find no place. A column that holds just notes does not count as
  // empty here.
  if (!forceAcceptLines_ && !(lines_.empty() && status_.fAdvance == 0)) {
    // This ceiling also binds a column that may round up, so rounding cannot carry it past
    // maxAdvanceAllowed.
    if (maxAdvanceAllowed < status_.fAdvance + h) return false;
    float r = status_.fHeight - status_.fAdvance - h;
    // With rounding on, a line may stick out by less than 0.6 of its height: in a column of 100
    // with 90 used, a line of 20 overshoots by 10 and is taken (limit 12); with 93 used it
    // overshoots by 13 and is refused.
    if (r < 0 && !(roundToLastLineHeight_ && r > -0.6f * h)) return false;
  }
  appendLine(line, offset, flags, h);
  return true;
}

// A refused chunk leaves frames and status untouched, so the caller can offer it to another
// column. An accepted one joins the current frame if that belongs to the same note, or else opens
// a new frame.
bool LWPlannedColumn::pushNoteChunk(LWLineChunk* chunk, LWLayoutNote* note, bool isFirstChunkOfNote,
                                    int32_t position, bool firstEndnoteChunk, uint32_t offset, uint32_t noteIndex) {
  uint32_t flags = chunk->lineChunkFlags();
  float p = (flags & kLWLineFirstOfParagraph) ? getPreviousSpaceAfterForNote(note) : 0;
  // The chunk's first line takes the height it has where it lands (at the top of the notes, or after the note
  // before it), so that the frame draws its lines as they are planned here.
  float h;
  // The first chunk of each kind also pays for the divider above it. The flags for footnotes and
  // bottom notes are set after acceptance, so a first chunk that was refused is charged for the
  // divider again on the next try.
  if (firstEndnoteChunk) {
    h = chunk->calcAndSetChunkHeight(true, 0) + status_.fEndnoteDeviderHeight;
  } else if (position == kLWNotePositionEndnote) {
    h = chunk->calcAndSetChunkHeight(false, p);
  } else if (position == kLWNotePositionBottomNote) {
    h = status_.fHasBottomNotes ? chunk->calcAndSetChunkHeight(false, p)
                                : chunk->calcAndSetChunkHeight(true, 0) + status_.fFirstBottomNoteHeightAddition;
  } else {
    h = status_.fHasFootnotes ? chunk->calcAndSetChunkHeight(false, p)
                              : chunk->calcAndSetChunkHeight(true, 0) + status_.fFirstFootnoteHeightAddition;
  }
  bool fitsColumn = status_.fHeight - status_.fAdvance >= h;
  // Endnotes are bound by the column height alone; footnotes and bottom notes must also keep the
  // total within fMaxTotalNoteHeight, unless that limit is switched off for balancing.
  bool fitsLimit = ignoreLimitationFit_ ? fitsColumn
                   : position == kLWNotePositionEndnote ? true
                                                        : status_.fMaxTotalNoteHeight >= status_.fNoteAdvance + h;
  // The overshoot is measured against the chunk's last line: with 20 left, a chunk of 30 whose
  // last line is 20 high sticks out by 10, less than 12, and fits. The note limit still applies
  // unless it is being ignored.
  if (roundToLastLineHeight_ && !fitsColumn) {
    fitsColumn = status_.fHeight - status_.fAdvance - h > -0.6f * chunk->lastLineHeight();
    if (ignoreLimitationFit_) fitsLimit = fitsColumn;
  }
  if (!forceAcceptLines_ && (!fitsColumn || !fitsLimit)) return false;
  if (note != currNote_ || !currPlannedNoteFrame_) {
    currNote_ = note;
    auto frame = pf::make<LWPlannedNoteFrame>(note, position, isFirstChunkOfNote, firstEndnoteChunk, offset,
                                               noteIndex);
    noteFrames_.push_back(frame);
    currPlannedNoteFrame_ = frame.get();
  }
  // The advance grows by the height addChunk() answers, which need not be taken for h.
  float a = currPlannedNoteFrame_->addChunk(chunk, h, flags);
  snapshot_noteChunkCount_ += 1;
  status_.fAdvance += a;
  status_.fNoteAdvance += a;
  if (flags & kLWLineXRef) status_.fHasXRef = true;
  if (flags & kLWLineHyperlinks) status_.fHasHyperlinks = true;
  if (flags & kLWLineCitations) status_.fHasCitations = true;
  if (position == kLWNotePositionBottomNote) status_.fHasBottomNotes = true;
  if (position == kLWNotePositionFootnote) status_.fHasFootnotes = true;
  return true;
}

// Starts counting note chunks from zero, so that a restore knows how many to take off the end of
// the current frame.
void LWPlannedColumn::snapshotColumnState() {
  snapshot_columnStatus_ = status_;
  snapshot_noteChunkCount_ = 0;
}

// Undoes the note chunks pushed since the snapshot. They must all lie in the current frame: of 5
// chunks with 2 pushed since, the range starting at 3 with length 2 goes. Without any such chunk
// nothing changes, not even the status.
void LWPlannedColumn::restoreStateToSnapshot() {
  if (snapshot_noteChunkCount_ == 0) return;
  uint32_t c = snapshot_noteChunkCount_;
  uint32_t n = currPlannedNoteFrame_ ? static_cast<uint32_t>(currPlannedNoteFrame_->chunks().size()) : 0;
  if (c < n) {
    currPlannedNoteFrame_->removeChunksInRange(n - c, c);
  } else if (c == n) {
    noteFrames_.pop_back();
    // The frame just dropped was the current one; clearing both pointers makes the next chunk open
    // a frame of its own instead of using a stale pointer.
    currPlannedNoteFrame_ = nullptr;
    currNote_ = nullptr;
  } else {
    pf::log("restoreStateToSnapshot snapshot_noteChunkCount is bigger then line count in planned note frame!");
  }
  status_ = snapshot_columnStatus_;
  snapshot_noteChunkCount_ = 0;
}

LWLineChunk* LWPlannedColumn::lastLineOfNoteStream(const LWLayoutNoteStream* stream) const {
  for (auto it = noteFrames_.rbegin(); it != noteFrames_.rend(); ++it)
    if ((*it)->note()->stream() == stream && !(*it)->chunks().empty()) return (*it)->chunks().back().get();
  return nullptr;
}

// The space after comes from the note's own last chunk if it is the current note, else from the
// last chunk of the same stream in this column, so notes of another stream in between do not
// count.
float LWPlannedColumn::getPreviousSpaceAfterForNote(const LWLayoutNote* note) const {
  if (note == currNote_ && currPlannedNoteFrame_ && !currPlannedNoteFrame_->chunks().empty())
    return currPlannedNoteFrame_->chunks().back()->spaceAfter();
  LWLineChunk* last = lastLineOfNoteStream(note->stream());
  return last ? last->spaceAfter() : 0;
}

bool LWPlannedColumn::hasNoteFrameOfNote(const LWLayoutNote* note) const {
  for (const auto& f : noteFrames_)
    if (f->note() == note) return true;
  return false;
}

uint32_t LWPlannedColumn::logicalLength() const {
  uint32_t n = 0;
  for (const auto& l : lines_) n += l->logicalLength();
  return n;
}

uint32_t LWPlannedColumn::countLines() const {
  uint32_t n = static_cast<uint32_t>(lines_.size());
  for (const auto& f : noteFrames_) n += f->countLines();
  return n;
}

void LWPlannedColumn::collectNotes(LWLayoutLine* line, LWLineNotes& notes) {
  const LWLineNotes& n = line->getLineNotes();
  notes.insert(notes.end(), n.begin(), n.end());
}

// Cuts the column before line index from. The length is added to *removedLength, so callers zero
// it first. Settling comes before the cut because the lines taken out no longer get pending
// offsets or numbers from this column.
LWLineList LWPlannedColumn::splitOff(size_t from, uint32_t* removedLength, LWLineNotes& notes) {
  settleLines();
  LWLineList out(lines_.begin() + static_cast<ptrdiff_t>(from), lines_.end());
  // Collected apart from notes, which may already hold references from elsewhere whose frames must
  // stay.
  LWLineNotes pulled;
  for (const auto& l : out) {
    *removedLength += l->logicalLength();
    collectNotes(l.get(), pulled);
  }
  lines_.resize(from);
  pullNoteLines(pulled);
  notes.insert(notes.end(), pulled.begin(), pulled.end());
  recalcColumnStatusAndMore();
  return out;
}

// The last line's index in its paragraph tells whether the paragraph starts below the column's
// first line: of 5 lines, index 2 leaves two lines standing, while index 4 or more would empty the
// column and needs mayPullAllColumnLines_.
bool LWPlannedColumn::canPullLastParagraph() const {
  size_t n = lines_.size();
  if (n <= 1) return n == 1 && mayPullAllColumnLines_;
  return lines_.back()->layoutLineIndexInParagraph() + 1 < n || mayPullAllColumnLines_;
}

// Walks up from the end with i as the number of lines that stay. Nothing is removed until the walk
// is over, so an empty answer means an unchanged column.
LWLineList LWPlannedColumn::pullLastParagraph(uint32_t* removedLength, LWLineNotes& notes, bool* emptied) {
  *removedLength = 0;
  if (emptied) *emptied = false;
  size_t i = lines_.size();
  size_t k0 = i;
  bool pulledFirst = false;
  while (i > 0) {
    LWLayoutLine* line = lines_[i - 1].get();
    if (pulledFirst) {
      // A paragraph was pulled whole: go on into the previous one only when it keeps with the next.
      if (!(line->layoutLineKeepOptions() & 0xFF0000)) break;
      pulledFirst = false;
    }
    uint32_t k = line->layoutLineIndexInParagraph();
    // Going up a paragraph, k and i fall together, so this test gives the same answer for all its
    // lines and the paragraph goes whole or not at all. If the whole column may be emptied, a
    // paragraph begun in an earlier column goes as far as its first line here.
    if (!(k + 1 < i || mayPullAllColumnLines_)) break;
    --i;
    if (k == 0) pulledFirst = true;
  }
  if (i == k0) return {};
  LWLineList out = splitOff(i, removedLength, notes);
  if (emptied) *emptied = lines_.empty();
  return out;
}

LWLineList LWPlannedColumn::pullLastLines(uint32_t c, uint32_t* removedLength, LWLineNotes& notes,
                                          bool* pulledExtraLines, bool* emptied) {
  *removedLength = 0;
  *pulledExtraLines = false;
  if (emptied) *emptied = false;
  size_t n = lines_.size();
  if (n == 0) return {};
  uint32_t k = lines_.back()->layoutLineIndexInParagraph();
  if (k + 1 < n) {
    // The line just above the last paragraph carries a count in these bits. If fewer lines of the
    // paragraph than that would remain, the whole paragraph is pulled: with k = 2, c = 2 and K =
    // 2, one line would remain, so all three go. The signed arithmetic covers a c larger than the
    // paragraph.
    uint32_t K = (lines_[n - k - 2]->layoutLineKeepOptions() >> 16) & 0xFF;
    if (K > 0 && static_cast<int64_t>(k) - c + 1 < K) {
      *pulledExtraLines = true;
      return pullLastParagraph(removedLength, notes, emptied);
    }
  }
  // A count beyond the lines held takes nothing rather than what there is.
  if (c == 0 || c > n) return {};
  LWLineList out = splitOff(n - c, removedLength, notes);
  if (emptied) *emptied = lines_.empty();
  return out;
}

// The column must end in a table: the walk stops at a line flagged as first of a table, and
// without one it takes every line. The lines themselves are dropped and just their length is
// answered.
uint32_t LWPlannedColumn::pullLastTable(LWLineNotes* notes) {
  settleLines();
  size_t i = lines_.size();
  uint32_t length = 0;
  LWLineNotes pulled;
  while (i > 0) {
    LWLayoutLine* line = lines_[i - 1].get();
    uint32_t f = line->layoutLineFlags();
    length += line->logicalLength();
    if (f & kLWLineHasNotes) collectNotes(line, pulled);
    --i;
    if (f & kLWLineFirstOfTable) break;
  }
  if (i == lines_.size()) return 0;
  lines_.resize(i);
  pullNoteLines(pulled);
  if (notes) notes->insert(notes->end(), pulled.begin(), pulled.end());
  recalcColumnStatusAndMore();
  return length;
}

LWLineList LWPlannedColumn::pullAllLines(uint32_t* removedLength, LWLineNotes& notes) {
  *removedLength = 0;
  return splitOff(0, removedLength, notes);
}

// Empties the column for balancing. Frames of notes referenced by the lines are dropped, as those
// notes are laid in again with their lines; the other frames are handed over as leftovers.
uint32_t LWPlannedColumn::removeAndCollectLines(LWLineList& lines, LWLineNotes& notes,
                                                LWNoteFrameList& leftoverNoteFrames,
                                                LWNoteFrameList& leftoverEndnoteFrames) {
  settleLines();
  uint32_t length = 0;
  LWLineNotes pulled;
  for (auto& l : lines_) {
    length += l->logicalLength();
    collectNotes(l.get(), pulled);
    lines.push_back(std::move(l));
  }
  lines_.clear();
  if (!noteFrames_.empty()) {
    // Endnote frames leave first, so that pullNoteLines() cannot erase one whose reference sits in
    // the lines taken out.
    collectEndnoteFrames(leftoverEndnoteFrames);
    pullNoteLines(pulled);
    for (auto& f : noteFrames_) leftoverNoteFrames.push_back(std::move(f));
    noteFrames_.clear();
  }
  notes.insert(notes.end(), pulled.begin(), pulled.end());
  recalcColumnStatusAndMore();
  return length;
}

void LWPlannedColumn::collectEndnoteFrames(LWNoteFrameList& frames) {
  LWNoteFrameList keep;
  for (auto& f : noteFrames_) {
    if (f->notePosition() == kLWNotePositionEndnote)
      frames.push_back(std::move(f));
    else
      keep.push_back(std::move(f));
  }
  noteFrames_.swap(keep);
}

// Erases at most one frame per reference, searching from the end; a note without a frame here is
// passed over. Status and current frame are left stale, so recalcColumnStatusAndMore() has to
// follow.
void LWPlannedColumn::pullNoteLines(const LWLineNotes& notes) {
  for (auto e = notes.rbegin(); e != notes.rend(); ++e) {
    for (size_t j = noteFrames_.size(); j > 0; --j) {
      if (noteFrames_[j - 1]->note() == e->note.get()) {
        noteFrames_.erase(noteFrames_.begin() + static_cast<ptrdiff_t>(j - 1));
        break;
      }
    }
  }
}

// Replays the height account line by line, since a line's height depends on being first and on the
// space after the one before. The last frame becomes current again, so further chunks of its note
// continue it.
void LWPlannedColumn::recalcColumnStatusAndMore() {
  currPlannedNoteFrame_ = noteFrames_.empty() ? nullptr : noteFrames_.back().get();
  currNote_ = currPlannedNoteFrame_ ? currPlannedNoteFrame_->note() : nullptr;
  status_.fAdvance = 0;
  status_.fNoteAdvance = 0;
  status_.fMainFlowLineCount = 0;
  status_.fLastMainLineSpaceAfter = 0;
  status_.fHasFootnotes = status_.fHasBottomNotes = false;
  status_.fHasXRef = status_.fHasHyperlinks = status_.fHasCitations = false;
  for (size_t i = 0; i < lines_.size(); ++i) {
    LWLayoutLine* l = lines_[i].get();
    uint32_t f = l->layoutLineFlags();
    status_.fAdvance += l->calcLineHeight(i == 0, status_.fLastMainLineSpaceAfter, false);
    status_.fMainFlowLineCount += 1;
    status_.fLastMainLineSpaceAfter = (f & kLWLineSpaceAfter) ? l->spaceAfter() : 0;
    if (f & kLWLineXRef) status_.fHasXRef = true;
    if (f & kLWLineHyperlinks) status_.fHasHyperlinks = true;
    if (f & kLWLineCitations) status_.fHasCitations = true;
  }
  for (const auto& fr : noteFrames_) {
    status_.fAdvance += fr->totalHeight();
    status_.fNoteAdvance += fr->totalHeight();
    if (fr->hasXREF()) status_.fHasXRef = true;
    if (fr->hasHyperlinks()) status_.fHasHyperlinks = true;
    if (fr->hasCitations()) status_.fHasCitations = true;
    if (fr->notePosition() == kLWNotePositionBottomNote) status_.fHasBottomNotes = true;
    if (fr->notePosition() == kLWNotePositionFootnote) status_.fHasFootnotes = true;
  }
}

// The sum is formed in 64 bits so that a negative delta works: 100 moved by -30 gives 70. Several
// moves before a read add up in the column's offset and cost one pass over the lines.
void LWPlannedColumn::moveLogicalOffsets(int32_t delta) {
  mainFrameLogicalOffset_ = uint32_t(int64_t(mainFrameLogicalOffset_) + delta);
  if (!lines_.empty()) linesMoved_ = true;
  if (wrappableInlines_)
    for (const auto& e : wrappableInlines_->inlines()) e->setLineOffset(uint32_t(int64_t(e->lineOffset()) + delta));
}

// Lines and frames keep separate lists because they are settled by different readers at different
// times.
void LWPlannedColumn::renumberNotes(const LWNoteNumberShifts& shifts) {
  if (!lines_.empty()) LWAddNoteNumberShifts(renumbered_, shifts);
  if (!noteFrames_.empty()) LWAddNoteNumberShifts(renumberedFrames_, shifts);
}

// Offsets are rebuilt from the column's start: from 40, lines of length 12 and 9 land at 40 and
// 52. Being const, it works on mutable fields, and clears the pending state before visiting the
// lines.
void LWPlannedColumn::settleMovedLines() const {
  if (linesMoved_) {
    linesMoved_ = false;
    uint32_t offset = mainFrameLogicalOffset_;
    for (const auto& line : lines_) {
      line->moveToLogicalOffset(offset);
      offset += line->logicalLength();
    }
  }
  if (!renumbered_.empty()) {
    const LWNoteNumberShifts shifts = std::move(renumbered_);
    renumbered_.clear();
    for (const auto& line : lines_)
      if (line->layoutLineFlags() & kLWLineHasNotes) line->renumberNotes(shifts);
  }
}

void LWPlannedColumn::settleRenumberedFrames() const {
  // The list is cleared explicitly because a moved-from container is not guaranteed to be empty,
  // and a remaining shift would be applied twice.
  const LWNoteNumberShifts shifts = std::move(renumberedFrames_);
  renumberedFrames_.clear();
  for (const auto& frame : noteFrames_) {
    const int32_t shift = frame->note() ? LWNoteNumberShiftOf(shifts, frame->note()->stream()) : 0;
    if (shift != 0) frame->renumber(shift, status_.fWidth);
  }
}
