#pragma once
// What the layout engine reads of lines, note chunks, notes and note streams, and the protocols of the line
// provider, the page-information provider and the engine-state snapshot. The line strike, the line chunk and the
// note model implement these; tests implement them with lines of fixed height.
#include <cstdint>
#include <vector>
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

// Flags every line answers (layoutLineFlags).
enum : uint32_t {
  kLWLineFirstOfParagraph = 0x1,
  kLWLineLastOfParagraph = 0x2,
  kLWLinePageBreak = 0x4,
  kLWLinePageStyleBreak = 0x8,
  kLWLineSectionBreak = 0x10,
  kLWLineColumnBreak = 0x20,
  kLWLineListSymbol = 0x40,
  kLWLineHasNotes = 0x80,
  kLWLineFirstOfTable = 0x100,
  kLWLineLastOfTable = 0x200,
  kLWLineSpaceAfter = 0x400,
  kLWLineXRef = 0x800,
  kLWLineCitations = 0x1000,
  kLWLineWrappableInlines = 0x2000,
  kLWLineTableRejected = 0x4000,
  kLWLineTable = 0x8000,
  kLWLineHyperlinks = 0x10000,
};

// A line's place in the text: its text offset and, to tell apart lines of length 0 at one offset, a secondary
// offset.
struct LWLineOffset {
  uint32_t logical = 0, secondary = 0;
  bool operator==(const LWLineOffset&) const = default;
  friend bool operator<(const LWLineOffset& a, const LWLineOffset& b) {
    return a.logical < b.logical || (a.logical == b.logical && a.secondary < b.secondary);
  }
  friend bool operator<=(const LWLineOffset& a, const LWLineOffset& b) { return !(b < a); }
};

// Where a note stream's notes go.
enum : int32_t { kLWNotePositionFootnote = 0, kLWNotePositionBottomNote = 1, kLWNotePositionEndnote = 2 };
// How a note stream numbers its notes: through the document, or starting again every page, section or page range.
enum : int32_t {
  kLWNoteIndexingSerial = 0,
  kLWNoteIndexingPerPage = 1,
  kLWNoteIndexingPerSection = 2,
  kLWNoteIndexingPerPageRange = 3,
};

class LWLayoutNote;
class LWLayoutLine;
class LWLineWrappingZones;
class LWListSymbol;
// What layout reads and sets of a wrappable inline image (an image anchored in a line that text wraps around).
class LWWrapableInlineElement : public pf::Object {
 public:
  virtual uint32_t lineOffset() const = 0;
  virtual void setLineOffset(uint32_t offset) = 0;
  virtual uint32_t offsetInLine() const = 0;
  virtual int32_t wrapAroundTypeValue() const = 0;
  virtual float wrapAroundExtraSpace() const = 0;
  virtual pf::Size effectiveSize() const = 0;
  // The image's size with its border, scaled down proportionally when wider than the column.
  virtual pf::Size calculateAndSetEffectiveSizeWithColumnWidth(float width) = 0;
  virtual void setFlippedOrigin(pf::Point origin) = 0;
  virtual pf::Point flippedOrigin() const = 0;
  pf::Rect flippedFrame() const { return pf::Rect(flippedOrigin(), effectiveSize()); }
};

using LWWrapableInlineList = std::vector<pf::Ref<LWWrapableInlineElement>>;

// A note stream as layout sees it.
class LWLayoutNoteStream : public pf::Object {
 public:
  virtual int32_t notePosition() const = 0;
  // 0 nowhere, 1 between paragraphs, 2 anywhere.
  virtual int32_t noteSplittingPermission() const = 0;
  // The note may be placed in a later column than its reference.
  virtual bool maySeparate() const = 0;
  // Height of the divider above the first note of this stream in a column.
  virtual float dividerHeight() const { return 0; }
  // One of kLWNoteIndexing…; numbered through the document unless the stream says otherwise.
  virtual int32_t noteIndexingType() const { return kLWNoteIndexingSerial; }
  // The stream of the text model the layout stream stands for (the one a note symbol's glypher names).
  virtual const pf::Object* streamObject() const { return nullptr; }
  // Whether every note of the stream numbered from `first` to `last` (UINT32_MAX: on to the last) shows its
  // symbols, at the reference and before the note's text, exactly as wide when numbered `shift` further: then lines
  // and notes renumbered by the shift keep their places. No by default.
  virtual bool keepsSymbolWidthsRenumbered(uint32_t first, uint32_t last, int32_t shift) {
    (void)first, (void)last, (void)shift;
    return false;
  }
};

// The notes of a stream numbered `shift` further than before (kept pages after a change that added or removed
// notes before them).
struct LWNoteNumberShift {
  const LWLayoutNoteStream* stream = nullptr;
  const pf::Object* modelStream = nullptr;
  int32_t shift = 0;
  // The shift reaches the pages that start before this offset (of the text after its change): the next section's
  // start for a stream numbered per section, whose numbers start again there.
  uint32_t until = UINT32_MAX;
};
using LWNoteNumberShifts = std::vector<LWNoteNumberShift>;
// Adds the shifts of `more` to `into`, stream by stream.
inline void LWAddNoteNumberShifts(LWNoteNumberShifts& into, const LWNoteNumberShifts& more) {
  for (const LWNoteNumberShift& m : more) {
    bool found = false;
    for (LWNoteNumberShift& s : into)
      if (s.stream == m.stream) {
        s.shift += m.shift;
        found = true;
      }
    if (!found) into.push_back(m);
  }
}
// The shift of the stream (0 when none).
inline int32_t LWNoteNumberShiftOf(const LWNoteNumberShifts& shifts, const LWLayoutNoteStream* stream) {
  for (const LWNoteNumberShift& s : shifts)
    if (s.stream == stream) return s.shift;
  return 0;
}
// The same by the model's note stream.
inline int32_t LWNoteNumberShiftOfModel(const LWNoteNumberShifts& shifts, const pf::Object* modelStream) {
  for (const LWNoteNumberShift& s : shifts)
    if (s.modelStream == modelStream) return s.shift;
  return 0;
}

// One piece of a note's laid-out text (one or more of its lines).
// The protocols a line strike adopts together share one counted object (virtual base).
class LWLineChunk : public virtual pf::Object {
 public:
  virtual float calcChunkHeight(bool firstInFrame, float previousSpaceAfter) = 0;
  // The height where the chunk is placed, its first line set to it (the spacing before it as it lands there), so
  // that its lines draw as they were planned.
  virtual float calcAndSetChunkHeight(bool firstInFrame, float previousSpaceAfter) = 0;
  virtual uint32_t logicalLength() const = 0;
  virtual uint32_t lineChunkFlags() const = 0;
  virtual bool lastChunkOfParagraph() const = 0;
  virtual float spaceAfter() const = 0;
  virtual float lastLineHeight() const = 0;
  virtual uint32_t chunkLineCount() const { return 1; }
  // Where the chunk starts and where the next one starts, in its text; the line that starts exactly at an offset
  // pair (null when none); renumbering from an offset (answers the chunk's length).
  virtual LWLineOffset startLineOffset() const { return LWLineOffset{}; }
  virtual LWLineOffset endLineOffset() const { return LWLineOffset{startLineOffset().logical + logicalLength(), 0}; }
  virtual LWLayoutLine* lineForLineOffset(LWLineOffset offset) const {
    (void)offset;
    return nullptr;
  }
  virtual uint32_t setLogicalOffset(uint32_t offset) {
    (void)offset;
    return logicalLength();
  }
};

using LWChunkList = std::vector<pf::Ref<LWLineChunk>>;

// A note as layout sees it: it lays its text out in chunks for a width.
class LWLayoutNote : public pf::Object {
 public:
  virtual LWLayoutNoteStream* stream() const = 0;
  // The note's chunks for its number and width; the three heights are of all chunks, of the first chunk and of
  // the first paragraph. The note keeps the last chunks it made (grabLastNoteChunkCache).
  virtual LWChunkList generateChunks(uint32_t noteIndex, float frameWidth, float* totalHeight,
                                     float* firstChunkHeight, float* firstParagraphHeight) = 0;
  virtual LWChunkList grabLastNoteChunkCache() = 0;
  // The note's reference on a kept line now shows the number (the note's symbol is shaped with it from now on).
  virtual void noteRenumbered(uint32_t noteIndex) { (void)noteIndex; }
};

// A note reference in a line: the note and the number shown.
struct LWLineNoteEntry {
  pf::Ref<LWLayoutNote> note;
  uint32_t noteIndex = 0;
};
using LWLineNotes = std::vector<LWLineNoteEntry>;

// The kinds of line the layout tells apart on every line it takes again (answered without a cast).
enum class LWLayoutLineKind : uint8_t { kOther, kStrike, kTextRenderLine, kTableRowBand };

// What the engine reads of a finished line.
class LWLayoutLine : public virtual pf::Object {
 public:
  virtual LWLayoutLineKind layoutLineKind() const { return LWLayoutLineKind::kOther; }
  virtual uint32_t logicalLength() const = 0;
  virtual uint32_t secondaryOffset() const { return 0; }
  virtual uint32_t layoutLineFlags() const = 0;
  // Byte 0 keep-first count (255 all lines), byte 1 keep-last count, byte 2 keep-with-next count.
  virtual uint32_t layoutLineKeepOptions() const = 0;
  virtual uint32_t layoutLineIndexInParagraph() const = 0;
  virtual void setIndexInParagraph(uint32_t index) = 0;
  // A line kept from an earlier run moves to its new offset in the text (a line that keeps no offset ignores it).
  virtual void moveToLogicalOffset(uint32_t offset) { (void)offset; }
  // A line kept after a change renumbered its notes: the numbers it holds and shows move by the shifts (whose
  // symbols keep their widths).
  virtual void renumberNotes(const LWNoteNumberShifts& shifts) { (void)shifts; }
  // The height the line would take (first in its column or not, after the given space after).
  virtual float calcLineHeight(bool firstInColumn, float previousSpaceAfter, bool oldStyle) const = 0;
  virtual float calcAndSetLineHeight(bool firstInColumn, float previousSpaceAfter, bool oldStyle) = 0;
  virtual float lineHeight() const = 0;
  virtual float spaceAfter() const = 0;
  virtual const LWLineNotes& getLineNotes() const = 0;
  virtual bool hasMayNotSeparateNotes() const { return false; }
  // The list symbol of a paragraph's first line (flag kLWLineListSymbol), or null.
  virtual LWListSymbol* listSymbol() const { return nullptr; }
  // The wrapping zones the line was set around, or null.
  virtual LWLineWrappingZones* wrappingZones() const { return nullptr; }
  // The wrappable inline images anchored in the line (flag kLWLineWrappableInlines), in text order.
  virtual LWWrapableInlineList layoutLineWrappableInlines() const { return {}; }
  virtual bool layoutLineRTL() const { return false; }
};

// A line of a box of lines found by a text offset, for moving the caret through the laid-out lines: the line
// (borrowed from the box), its index in the box and the offset of its first character counted from the box's start.
struct LWContainerLine {
  LWLayoutLine* line = nullptr;
  size_t index = 0;
  uint32_t lineOffset = 0;
  explicit operator bool() const { return line != nullptr; }
};

// Answers the page number fields of lines.
class LWPageInfoProvider {
 public:
  virtual ~LWPageInfoProvider() = default;
  virtual pf::String getPageNumberString() = 0;
  virtual pf::String getTotalPageNumberString() = 0;
};

class LWEndnoteArray;

// A state the engine can return to (at the start of a band).
class LWEngineStateSnapshot : public pf::Object {
 public:
  virtual void didCrossPages() = 0;
  // The state of a page kept after a text change: its text offsets move by delta.
  virtual void moveLogicalOffsets(int32_t delta) { (void)delta; }
  // ... and its streams' note numbers by the shifts.
  virtual void renumberNotes(const LWNoteNumberShifts& shifts) { (void)shifts; }
  // ... and it counts the endnotes of `met` (a run's, through the page), countDelta more than it counted.
  virtual void takeEndnotes(LWEndnoteArray* met, int32_t countDelta) {
    (void)met;
    (void)countDelta;
  }
  // The text offset the state stood at.
  virtual uint32_t logicalOffset() const { return 0; }
};

class LWNoteState;

// The engine's source of lines.
class LWLineProvider : public pf::Object {
 public:
  virtual uint32_t textLength() = 0;
  // Lines of a previous layout the run renumbered in place that start at or after the offset: they return to their
  // old numbers (the run rejoins the previous layout there, whose kept pages renumber them when read).
  virtual void undoRenumberingFrom(uint32_t offset) { (void)offset; }
  virtual void lineProviderStart() = 0;
  virtual void lineProviderEnd() = 0;
  virtual void setColumnWidth(float width) = 0;
  // The line that starts at the offset (after lastLine: a zero-length last line means the next secondary offset).
  // The note state may be stepped while the line is built but is put back before the answer.
  virtual pf::Ref<LWLayoutLine> lineForOffset(uint32_t offset, LWNoteState* noteState, LWLayoutLine* lastLine,
                                               LWPageInfoProvider* pageInfo, bool mayBeRandom,
                                               uint32_t* lineFlags) = 0;
  virtual void resetSequanceCaches() = 0;
  // The same, with the wrapping zones that cut into the line's place (null when none). A provider that does not
  // wrap answers lineForOffset.
  virtual pf::Ref<LWLayoutLine> lineForOffsetWithZones(uint32_t offset, LWNoteState* noteState,
                                                        LWLayoutLine* lastLine, LWLineWrappingZones* zones,
                                                        LWPageInfoProvider* pageInfo, bool mayBeRandom,
                                                        uint32_t* lineFlags) {
    (void)zones;
    return lineForOffset(offset, noteState, lastLine, pageInfo, mayBeRandom, lineFlags);
  }
};

// Two sets of line wrapping zones that are both absent or equal.
bool LWLineWrappingZonesEqual(const LWLineWrappingZones* a, const LWLineWrappingZones* b);
