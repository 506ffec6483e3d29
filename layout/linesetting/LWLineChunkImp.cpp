#include "layout/linesetting/LWLineChunkImp.h"

#include <algorithm>

#include "layout/strikes/LWContainerStrike.h"

float LWResolveChunkHeight(float position, float inlinesBottom, float linesHeight) {
  return std::max(linesHeight, inlinesBottom - position);
}

void LWCalculateChunkParams(float& linesHeight, float& firstLineHeight, float& position, float newFirstLineHeight) {
  position += firstLineHeight - newFirstLineHeight;
  linesHeight += newFirstLineHeight - firstLineHeight;
  firstLineHeight = newFirstLineHeight;
}

LWLineChunkImp::LWLineChunkImp(float position, std::vector<LWChunkInline> inlines, float inlinesBottom,
                               LWLineOffset nominalLineOffset)
    : nominalLineOffset_(nominalLineOffset),
      inlines_(std::move(inlines)),
      position_(position),
      inlinesBottom_(inlinesBottom) {}

void LWLineChunkImp::addLine(pf::Ref<LWLineStrike> line, pf::Ref<LWLayoutLine> shown) {
  if (!shown) shown = line;
  // The drawn line knows the inline objects it shows.
  const uint32_t flags = line->layoutLineFlags() | shown->layoutLineFlags();
  if (lines_.empty()) {
    if (flags & kLWLineFirstOfParagraph) flags_ |= kLWLineFirstOfParagraph;
    firstLineHeight_ = line->lineHeight();
  }
  linesHeight_ += line->lineHeight();
  logicalLength_ += line->logicalLength();
  flags_ |= flags & (kLWLineXRef | kLWLineCitations | kLWLineHyperlinks);
  lines_.push_back(std::move(line));
  shown_.push_back(std::move(shown));
}

bool LWLineChunkImp::lastChunkOfParagraph() const {
  return !lines_.empty() && (lines_.back()->layoutLineFlags() & kLWLineLastOfParagraph);
}

float LWLineChunkImp::calcChunkHeight(bool atTop, float previousSpaceAfter) {
  if (lines_.empty()) return chunkHeight();
  const float g = lines_.front()->calcLineHeight(atTop, previousSpaceAfter, false);
  const float f = firstLineHeight_;
  return std::max(linesHeight_ - f + g, inlinesBottom_ - (position_ + f - g));
}

float LWLineChunkImp::calcAndSetChunkHeight(bool atTop, LWDivider* divider, float previousSpaceAfter) {
  if (lines_.empty()) return chunkHeight();
  const float g =
      lines_.front()->calcAndSetLineHeight(atTop, divider ? divider->height() : 0, previousSpaceAfter, false);
  LWCalculateChunkParams(linesHeight_, firstLineHeight_, position_, g);
  return chunkHeight();
}

uint32_t LWLineChunkImp::setLogicalOffset(uint32_t offset) {
  nominalLineOffset_.logical = offset;
  for (const pf::Ref<LWLineStrike>& line : lines_) offset += line->setLogicalOffset(offset);
  return logicalLength_;
}

uint32_t LWLineChunkImp::logicalOffset() const {
  return lines_.empty() ? nominalLineOffset_.logical : lines_.front()->location();
}

LWLineOffset LWLineChunkImp::endLineOffset() const {
  if (lines_.empty()) return nominalLineOffset_;
  const uint32_t end = logicalOffset() + logicalLength_;
  const LWLineStrike& last = *lines_.back();
  if (last.logicalLength() > 0) return {end, 0};
  return {end, last.secondaryOffset() + 1};
}

LWLineStrike* LWLineChunkImp::lineForLineOffset(LWLineOffset offset) const {
  for (const pf::Ref<LWLineStrike>& line : lines_) {
    if (line->location() < offset.logical) continue;
    if (line->location() > offset.logical || line->secondaryOffset() > offset.secondary) return nullptr;
    if (line->secondaryOffset() == offset.secondary) return line.get();
  }
  return nullptr;
}

float LWLineChunkImp::renderChunkInlines(std::vector<pf::Rect>& frames, float position) const {
  float bottom = 0;
  for (const LWChunkInline& image : inlines_) {
    const pf::Rect& f = image.flippedFrame;
    const float top = f.origin.y - position_ + position;
    frames.push_back(pf::Rect(f.origin.x, top, f.size.width, f.size.height));
    bottom = std::max(bottom, top + f.size.height);
  }
  return bottom;
}

LWWrapableInlineList LWLineChunkImp::inlineElements() const {
  LWWrapableInlineList elements;
  for (const LWChunkInline& image : inlines_)
    if (image.element) elements.push_back(image.element);
  return elements;
}
