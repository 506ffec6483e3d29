/*
 * Presents a box of laid-out note lines in the note's own offsets. The laid-out text starts with
 * prefix_ characters that are not part of the note's text, so the overrides add the prefix on the
 * way into LWStrikeBox and subtract it on the way out. Only the first frame contains the prefix,
 * but the box offsets of later frames still include it. An optional divider takes its height from
 * the box's content area.
 */
#include "layout/render/LWNoteFrame.h"

#include <algorithm>

#include "platform/foundation/Log.h"

LWNoteFrame::LWNoteFrame(pf::Rect box, std::vector<pf::Ref<LWLayoutLine>> lines, uint32_t laidOutOffset,
                         LWLayoutNote* note, bool isFirstFrame, uint32_t prefixCharacterCount,
                         pf::Ref<LWDivider> divider)
    : LWStrikeBox(box, std::move(lines), laidOutOffset),
      note_(note),
      isFirstFrame_(isFirstFrame),
      prefix_(prefixCharacterCount),
      divider_(std::move(divider)) {
  if (divider_) setContentInsets(0, divider_->height());
}

void LWNoteFrame::drawInRect(const pf::Rect& rect, pf::GraphicsContext& context,
                             const LWRenderDrawOptions& options) const {
  LWStrikeBox::drawInRect(rect, context, options);
  if (!divider_) return;
  const pf::Rect b = box();
  divider_->drawInContext(context, {b.origin.x, b.origin.y + b.size.height - divider_->height()}, options.onScreen,
                          options.viewOptions);
}

// Passing the note already held changes nothing, the first-frame flag included.
void LWNoteFrame::setNote(LWLayoutNote* note, bool isFirstFrame) {
  if (note == note_.get()) return;
  note_ = pf::Ref<LWLayoutNote>(note);
  isFirstFrame_ = isFirstFrame;
}

// With a prefix of 2, a first frame of 50 laid-out characters has offset 0 and length 48; the next
// frame's box offset of 50 becomes 48, so the frames join without a gap.
uint32_t LWNoteFrame::logicalOffset() const {
  if (isFirstFrame_) return 0;
  uint32_t o = boxLogicalOffset();
  return o > prefix_ ? o - prefix_ : 0;
}

LWContainerLine LWNoteFrame::lineStrikeAtOffset(uint32_t offset, uint32_t& offsetCorrection,
                                               int32_t& lengthCorrection) const {
  LWContainerLine line = LWStrikeBox::lineStrikeAtOffset(offset + prefix_, offsetCorrection, lengthCorrection);
  if (isFirstFrame_) {
    offsetCorrection = prefix_;
    // Only the first line of the first frame holds the prefix, so only its length is shortened.
    if (line && line.index == 0) lengthCorrection = -int32_t(prefix_);
  }
  return line;
}

uint32_t LWNoteFrame::logicalLength() const {
  if (!isFirstFrame_) return boxLogicalLength();
  uint32_t n = boxLogicalLength();
  return n > prefix_ ? n - prefix_ : 0;
}

LWLineHit LWNoteFrame::hitTestContainer(pf::Point point, bool adjustForClick) const {
  LWLineHit hit = LWStrikeBox::hitTestContainer(point, adjustForClick);
  // A hit in the prefix or right after it becomes the leading edge of offset 0. With a prefix of
  // 2, hits at 1 and 2 both give 0, and a hit at 7 gives 5.
  bool leading = hit.leading || hit.offset <= prefix_;
  return {std::max(hit.offset, prefix_) - prefix_, leading};
}

LWTextLocationEdge LWNoteFrame::deepHitTestContainer(pf::Point point, LWTableHitTestResult* tableResult,
                                                     LWStrikeBox** mostDeepContainer) const {
  LWTextLocationEdge edge = LWStrikeBox::deepHitTestContainer(point, tableResult, mostDeepContainer);
  uint32_t root = LWTextLocationRootOffset(edge.location);
  if (root < prefix_) {
    if (!LWTextLocationIsPlainLocation(edge.location)) {
      pf::log("LWNoteFrame: deepHitTestContainer returned non plain result");
      edge = LWTextLocationEdgeMake(LWTextLocationMakePlain(root), edge.leadingEdge);
    }
    root = prefix_;
  }
  // Only the root offset is shifted, so a hit inside a table keeps its place in the table.
  edge.location.rootOffset = root - prefix_;
  if (LWTextLocationIsPlainLocation(edge.location) && LWTextLocationRootOffset(edge.location) == 0)
    edge.leadingEdge = true;
  return edge;
}

bool LWNoteFrame::clickIsInsideSymbol(pf::Point point) const {
  // Asks the base class directly, because this class's own hit test folds the prefix into offset 0
  // and could not tell the two apart.
  return isFirstFrame_ && LWStrikeBox::hitTestContainer(point, false).offset < prefix_;
}
