#pragma once
// The lines of one note in one frame of the old layout, and the note frame they make.
#include <vector>

#include "layout/layout/LWLayoutProtocols.h"
#include "layout/render/LWNoteFrame.h"

class LW_Old_NoteFrameBuilder final : public pf::Object {
 public:
  LW_Old_NoteFrameBuilder(LWLayoutNote* note, float frameWidth, bool isFirstFrameOfNote, int32_t notePosition);

  LWLayoutNote* note() const { return note_; }
  int32_t notePosition() const { return notePosition_; }
  size_t lineCount() const { return lines_.size(); }
  void addLine(pf::Ref<LWLineChunk> line) { lines_.push_back(std::move(line)); }
  // The note frame of the lines, the divider (may be null) above the first; the builder's lines are dropped.
  pf::Ref<LWNoteFrame> buildNoteFrame(pf::Ref<LWDivider> divider);

 private:
  float frameWidth_;
  bool isFirstFrameOfNote_;
  std::vector<pf::Ref<LWLineChunk>> lines_;
  int32_t notePosition_;
  LWLayoutNote* note_;  // not owned: the note stream container keeps the note
};

// A note line's height by the old line-spacing rules: its lines' old-style heights (the chunk's own height for a
// chunk that shows no lines).
float LWOldNoteLineHeight(LWLineChunk& chunk, bool first);
