/*
 * Gathers the lines of one chunk and answers its height, its offsets and where its anchored images
 * stand. addLine fills two parallel lists, one for measuring and one for drawing, and keeps
 * running totals of height and length that the other methods read. calcChunkHeight tries a new
 * height for the first line without storing it, while calcAndSetChunkHeight stores it together
 * with the moved position. renderChunkInlines measures from the position so left.
 */
#include "layout/linesetting/LWLineChunkImp.h"

#include <algorithm>

#include "layout/strikes/LWContainerStrike.h"

namespace {

LWLineStrike* strikeOf(LWLayoutLine& line) {
  return line.layoutLineKind() == LWLayoutLineKind::kStrike ? static_cast<LWLineStrike*>(&line) : nullptr;
}

}  // namespace

float LWResolveChunkHeight(float position, float inlinesBottom, float linesHeight) {
  return std::max(linesHeight, inlinesBottom - position);
}

// The first line's height is overwritten last, since both sums need the old one. With position
// 100, lines height 40 and a first line of 20, a new first line of 15 gives position 105 and lines
// height 35: the bottom stays at 140.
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

void LWLineChunkImp::addLine(pf::Ref<LWLayoutLine> line, pf::Ref<LWLayoutLine> shown) {
  if (!shown) shown = line;
  // The drawn line knows the inline objects it shows.
  const uint32_t flags = line->layoutLineFlags() | shown->layoutLineFlags();
  // Only the first line added can mark the chunk as starting a paragraph, and its height is the
  // one exchanged when the chunk is measured again.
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

// The sums of LWCalculateChunkParams, without storing them. With position 100, lines height 40, a
// first line of 20 and images down to 150, a first line of 15 gives max(35, 150 - 105) = 45.
float LWLineChunkImp::calcChunkHeight(bool atTop, float previousSpaceAfter) {
  if (lines_.empty()) return chunkHeight();
  const float g = lines_.front()->calcLineHeight(atTop, previousSpaceAfter, false);
  const float f = firstLineHeight_;
  return std::max(linesHeight_ - f + g, inlinesBottom_ - (position_ + f - g));
}

float LWLineChunkImp::calcAndSetChunkHeight(bool atTop, LWDivider* divider, float previousSpaceAfter) {
  if (lines_.empty()) return chunkHeight();
  // A text line makes room for the divider above it; a table's band keeps its height.
  LWLayoutLine& front = *lines_.front();
  LWLineStrike* strike = strikeOf(front);
  const float g = strike ? strike->calcAndSetLineHeight(atTop, divider ? divider->height() : 0, previousSpaceAfter,
                                                        false)
                         : front.calcAndSetLineHeight(atTop, previousSpaceAfter, false);
  LWCalculateChunkParams(linesHeight_, firstLineHeight_, position_, g);
  return chunkHeight();
}

uint32_t LWLineChunkImp::setLogicalOffset(uint32_t offset) {
  nominalLineOffset_.logical = offset;
  for (const pf::Ref<LWLayoutLine>& line : lines_) {
    if (LWLineStrike* strike = strikeOf(*line)) {
      offset += strike->setLogicalOffset(offset);
    } else {
      line->moveToLogicalOffset(offset);
      offset += line->logicalLength();
    }
  }
  return logicalLength_;
}

uint32_t LWLineChunkImp::logicalOffset() const {
  const LWLineStrike* strike = lines_.empty() ? nullptr : strikeOf(*lines_.front());
  return strike ? strike->location() : nominalLineOffset_.logical;
}

// A last line without length leaves the logical offset where it is, so the secondary one steps
// instead: after an empty last line at {50, 2} the chunk ends at {50, 3}.
LWLineOffset LWLineChunkImp::endLineOffset() const {
  if (lines_.empty()) return nominalLineOffset_;
  const uint32_t end = logicalOffset() + logicalLength_;
  const LWLayoutLine& last = *lines_.back();
  if (last.logicalLength() > 0) return {end, 0};
  return {end, last.secondaryOffset() + 1};
}

// Lines without length share a logical offset and differ in the secondary one, so the search
// passes over lower secondaries and gives up once the wanted place is behind it.
LWLayoutLine* LWLineChunkImp::lineForLineOffset(LWLineOffset offset) const {
  // A table's band keeps no offset: it stands where the lines before it end.
  uint32_t at = logicalOffset();
  for (const pf::Ref<LWLayoutLine>& line : lines_) {
    if (const LWLineStrike* strike = strikeOf(*line)) at = strike->location();
    const uint32_t location = at;
    at += line->logicalLength();
    if (location < offset.logical) continue;
    if (location > offset.logical || line->secondaryOffset() > offset.secondary) return nullptr;
    if (line->secondaryOffset() == offset.secondary) return line.get();
  }
  return nullptr;
}

// Appends to the frames already in the vector. An image at y 130 in a chunk at 100 lands at 230
// when the chunk goes to 200.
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
