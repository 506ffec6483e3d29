#pragma once
// The part of one note that lies in one column: a run of the note's chunks with their total height.
#include "layout/layout/LWLayoutProtocols.h"
#include "platform/foundation/Object.h"

class LWPlannedNoteFrame final : public pf::Object {
 public:
  LWPlannedNoteFrame(LWLayoutNote* note, int32_t notePosition, bool isFirstFrameInNote, bool isFirstEndnoteFrame,
                     uint32_t logicalOffset, uint32_t noteIndex = 0)
      : note_(note), notePosition_(notePosition), isFirstFrameInNote_(isFirstFrameInNote),
        isFirstEndnoteFrame_(isFirstEndnoteFrame), logicalOffset_(logicalOffset), noteIndex_(noteIndex) {}

  LWLayoutNote* note() const { return note_; }
  int32_t notePosition() const { return notePosition_; }
  bool isFirstFrameInNote() const { return isFirstFrameInNote_; }
  bool isFirstEndnoteFrame() const { return isFirstEndnoteFrame_; }
  uint32_t logicalOffset() const { return logicalOffset_; }
  // The number the chunks show.
  uint32_t noteIndex() const { return noteIndex_; }
  // The note numbered `shift` further: its chunks are laid out again for the new number at the width (a symbol of
  // the same width gives chunks of the same lengths and heights) and take the place of the frame's.
  void renumber(int32_t shift, float width);
  const LWChunkList& chunks() const { return chunks_; }
  float totalHeight() const { return totalHeight_; }
  bool hasXREF() const { return hasXREF_; }
  bool hasHyperlinks() const { return hasHyperlinks_; }
  bool hasCitations() const { return hasCitations_; }
  uint32_t countLines() const;

  // Appends the chunk; answers the height it added.
  float addChunk(LWLineChunk* chunk, float chunkHeight, uint32_t chunkFlags);
  // Removes chunks [location, location + length); the total height drops by the heights they added, so a column
  // recomputed after a snapshot restore or a pull measures what it really holds.
  void removeChunksInRange(uint32_t location, uint32_t length);

 private:
  LWLayoutNote* note_;  // not retained: the note belongs to the text model
  int32_t notePosition_;
  bool isFirstFrameInNote_;
  bool isFirstEndnoteFrame_;
  uint32_t logicalOffset_;
  uint32_t noteIndex_;
  LWChunkList chunks_;
  std::vector<float> chunkHeights_;
  float totalHeight_ = 0;
  bool hasXREF_ = false, hasHyperlinks_ = false, hasCitations_ = false;
};
