/*
 * Measures note chunks by the old line heights and turns the chunks gathered for one note into a
 * note frame. The frame setter uses the measure to decide whether a chunk fits, and buildNoteFrame
 * later sets the heights on the lines themselves.
 */
#include "layout/oldformat/LW_Old_NoteFrameBuilder.h"

#include "layout/render/LWRenderableLine.h"

float LWOldNoteLineHeight(LWLineChunk& chunk, bool first) {
  if (auto* line = dynamic_cast<LWLayoutLine*>(&chunk)) return line->calcLineHeight(first, 0, true);
  if (auto* renderable = dynamic_cast<LWRenderableChunk*>(&chunk)) {
    const std::vector<pf::Ref<LWLayoutLine>> lines = renderable->chunkLines();
    if (!lines.empty()) {
      float height = 0;
      // Only the first line of a chunk can be first in the frame; the others are measured as
      // following lines.
      for (size_t i = 0; i < lines.size(); i++) height += lines[i]->calcLineHeight(first && i == 0, 0, true);
      return height;
    }
  }
  return chunk.calcChunkHeight(first, 0);
}

namespace {
// The lines a chunk shows.
void appendLinesOf(LWLineChunk& chunk, std::vector<pf::Ref<LWLayoutLine>>& lines) {
  if (auto* line = dynamic_cast<LWLayoutLine*>(&chunk)) {
    lines.push_back(pf::Ref<LWLayoutLine>(line));
  } else if (auto* renderable = dynamic_cast<LWRenderableChunk*>(&chunk)) {
    for (pf::Ref<LWLayoutLine>& line : renderable->chunkLines()) lines.push_back(std::move(line));
  }
}
}  // namespace

LW_Old_NoteFrameBuilder::LW_Old_NoteFrameBuilder(LWLayoutNote* note, float frameWidth, bool isFirstFrameOfNote,
                                                 int32_t notePosition)
    : frameWidth_(frameWidth), isFirstFrameOfNote_(isFirstFrameOfNote), notePosition_(notePosition), note_(note) {}

pf::Ref<LWNoteFrame> LW_Old_NoteFrameBuilder::buildNoteFrame(pf::Ref<LWDivider> divider) {
  std::vector<pf::Ref<LWLayoutLine>> lines;
  for (const pf::Ref<LWLineChunk>& chunk : lines_) appendLinesOf(*chunk, lines);
  float height = 0;
  // The first line gets first-line treatment only below a divider. Two lines of 12 under a divider
  // of 8 make a frame 32 high.
  for (size_t i = 0; i < lines.size(); i++) height += lines[i]->calcAndSetLineHeight(i == 0 && divider, 0, true);
  if (divider) height += divider->height();
  // The height has to be complete by now, because lines and divider are moved into the frame here.
  auto frame = pf::make<LWNoteFrame>(pf::Rect(0, 0, frameWidth_, height), std::move(lines), 0, note_,
                                     isFirstFrameOfNote_, 0, std::move(divider));
  frame->setNote(note_, isFirstFrameOfNote_);
  lines_.clear();
  return frame;
}
