#pragma once
// A group of lines laid out together, placed by the layout engine as one unit: a note's lines (text lines, or the
// bands of a table's rows), each with the containers of its inline objects as it is drawn, and the wrappable inline
// images anchored to them. Its height never leaves the anchored images hanging out of it. Vertical positions grow
// downwards in the frame the chunk was laid out in.

#include <vector>

#include "layout/layout/LWLayoutProtocols.h"
#include "layout/linesetting/LWLineStrike.h"
#include "platform/foundation/Object.h"

// An image anchored in a chunk: where it was placed in the frame the chunk was laid out in, and the placed image
// it is drawn from (none where only the room counts).
struct LWChunkInline {
  pf::Rect flippedFrame;  // y grows downwards
  pf::Ref<LWWrapableInlineElement> element;
};

class LWDivider;

// max(lines height, inlines bottom - position).
float LWResolveChunkHeight(float position, float inlinesBottom, float linesHeight);
// The first line's height changes to the new one and the chunk's bottom stays: the position moves down by old - new.
void LWCalculateChunkParams(float& linesHeight, float& firstLineHeight, float& position, float newFirstLineHeight);

class LWLineChunkImp final : public LWLineChunk, public LWRenderableChunk {
 public:
  LWLineChunkImp(float position, std::vector<LWChunkInline> inlines, float inlinesBottom,
                 LWLineOffset nominalLineOffset);

  // shown: the line as it is drawn (the line with the containers of its inline objects); none: the line itself.
  void addLine(pf::Ref<LWLayoutLine> line, pf::Ref<LWLayoutLine> shown = {});

  bool lastChunkOfParagraph() const override;
  uint32_t lineChunkFlags() const override { return flags_; }
  float chunkHeight() const { return LWResolveChunkHeight(position_, inlinesBottom_, linesHeight_); }
  float calcChunkHeight(bool atTop, float previousSpaceAfter) override;
  float calcAndSetChunkHeight(bool atTop, LWDivider* divider, float previousSpaceAfter);
  float calcAndSetChunkHeight(bool atTop, float previousSpaceAfter) override {
    return calcAndSetChunkHeight(atTop, nullptr, previousSpaceAfter);
  }
  float spaceAfter() const override { return lines_.empty() ? 0 : lines_.back()->spaceAfter(); }
  float lastLineHeight() const override { return lines_.empty() ? 0 : lines_.back()->lineHeight(); }
  uint32_t setLogicalOffset(uint32_t offset) override;
  uint32_t chunkLineCount() const override { return uint32_t(lines_.size()); }
  uint32_t logicalLength() const override { return logicalLength_; }
  LWLineOffset startLineOffset() const override { return nominalLineOffset_; }
  // Just past the chunk: the chunk covers [startLineOffset, endLineOffset).
  LWLineOffset endLineOffset() const override;
  LWLayoutLine* lineAtIndex(uint32_t index) const { return index < lines_.size() ? lines_[index].get() : nullptr; }
  // The line that starts exactly there, or null.
  LWLayoutLine* lineForLineOffset(LWLineOffset offset) const override;
  uint32_t logicalOffset() const;
  bool hasInlines() const { return !inlines_.empty(); }
  // The anchored images moved to a chunk placed at the position; answers the lowest bottom (0 without images).
  float renderChunkInlines(std::vector<pf::Rect>& frames, float position) const;
  // The lines as they are drawn.
  std::vector<pf::Ref<LWLayoutLine>> chunkLines() const override { return shown_; }
  // The placed images anchored in the chunk, as their frame placed them.
  LWWrapableInlineList inlineElements() const;

  float position() const { return position_; }
  float linesHeight() const { return linesHeight_; }
  float firstLineHeight() const { return firstLineHeight_; }

 private:
  uint32_t logicalLength_ = 0;
  LWLineOffset nominalLineOffset_;
  std::vector<LWChunkInline> inlines_;
  float position_;
  float firstLineHeight_ = 0, linesHeight_ = 0;
  float inlinesBottom_;
  std::vector<pf::Ref<LWLayoutLine>> lines_;
  std::vector<pf::Ref<LWLayoutLine>> shown_;
  uint32_t flags_ = 0;
};
