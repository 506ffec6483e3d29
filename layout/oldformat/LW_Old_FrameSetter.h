#pragma once
// The frame being filled by the old layout: its size, the height its main lines and note lines use, the lines of
// each note, and at the end the frame's main strike and note frames (footnotes, bottom notes, endnotes). Heights
// follow the old line-spacing rules.
#include <functional>
#include <vector>

#include "layout/layout/LWLayoutProtocols.h"
#include "layout/oldformat/LWFrameProvider.h"
#include "layout/oldformat/LW_Old_NoteFrameBuilder.h"
#include "layout/strikes/LWContainerStrike.h"

class LW_Old_FrameSetter final : public pf::Object {
 public:
  struct FrameStatus {
    float fHeight = 0, fWidth = 0, fAdvance = 0, fNoteAdvance = 0;
    bool fHasFootnotes = false;
    float fFirstFootnoteHeightAddition = 0;
    bool fHasBottomNotes = false;
    float fFirstBottomNoteHeightAddition = 0;
    float fMaxTotalNoteHeight = 0;
  };
  // The divider a stream draws above its notes in a frame of the width (null: none).
  using DividerMaker = std::function<pf::Ref<LWDivider>(LWLayoutNoteStream& stream, float frameWidth)>;

  // streams: the document's note streams in order; heightLimit: the most height notes may take, as a percentage of
  // the frame's height.
  LW_Old_FrameSetter(std::vector<pf::Ref<LWLayoutNoteStream>> streams, float heightLimit, DividerMaker dividers);

  float frameWidth() const { return status_.fWidth; }
  FrameStatus frameStatus() const { return status_; }
  void setFrameSize(float width, float height);
  void setupNoteDividers();
  // A main line that starts at the offset in the text.
  void addLine(pf::Ref<LWLayoutLine> line, uint32_t logicalOffset);
  // Adds a note line when it fits; NO changes nothing.
  bool pushNoteLine(pf::Ref<LWLineChunk> line, LWLayoutNote* note, bool isFirstLineOfNote, int32_t notePosition,
                    bool firstEndnoteLine);
  void flushCurrentNote();
  pf::Ref<LWStrike> buildFrameStrike();
  LWOldNoteFrameList buildFootnoteFrames() { return buildNoteFrames(kLWNotePositionFootnote); }
  LWOldNoteFrameList buildBottomnoteFrames() { return buildNoteFrames(kLWNotePositionBottomNote); }
  LWOldNoteFrameList buildEndnoteFrames() { return buildNoteFrames(kLWNotePositionEndnote); }
  bool hasPendingLines() const;
  LWDivider* dividerAt(int32_t position) const { return position >= 0 && position < 3 ? dividers_[position].get() : nullptr; }

 private:
  using StreamBuilders = std::vector<std::pair<const LWLayoutNoteStream*, std::vector<pf::Ref<LW_Old_NoteFrameBuilder>>>>;
  LWOldNoteFrameList buildNoteFrames(int32_t position);

  std::vector<pf::Ref<LWLayoutNoteStream>> noteStreams_;
  float heightLimit_;
  DividerMaker makeDivider_;
  std::vector<pf::Ref<LWLayoutLine>> mainLines_;
  uint32_t firstLineOffset_ = 0;
  uint32_t mainLength_ = 0;
  pf::Ref<LW_Old_NoteFrameBuilder> currNoteFrameBuilder_;
  // Per note position (0 footnotes, 1 bottom notes, 2 endnotes): the filed builders of each stream, in filing order.
  StreamBuilders noteData_[3];
  FrameStatus status_;
  pf::Ref<LWDivider> dividers_[3];
  bool hasFirstEndnoteInFrame_ = false;
  bool sized_ = false;
};
