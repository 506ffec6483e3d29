#pragma once
// One note, or the part of it that fits in one column, in a column's note area. Its lines are laid out from the
// note's text with the symbol prefix in front; to everything outside, the frame shows the note's own text: offsets
// in and out are shifted by the prefix, which is not part of the frame's logical range.
#include "layout/render/LWStrikeBox.h"
#include "layout/strikes/LWContainerStrike.h"

class LWNoteFrame final : public LWStrikeBox {
 public:
  // prefixCharacterCount: characters of the symbol prefix (the symbol, and a tab after it when there is one).
  // divider: the rule above the column's first notes of a kind (null: none); its height is the top of the box and
  // the lines hang below it.
  LWNoteFrame(pf::Rect box, std::vector<pf::Ref<LWLayoutLine>> lines, uint32_t laidOutOffset, LWLayoutNote* note,
              bool isFirstFrame, uint32_t prefixCharacterCount, pf::Ref<LWDivider> divider = {});

  LWDivider* divider() const { return divider_.get(); }
  void drawInRect(const pf::Rect& rect, pf::GraphicsContext& context, const LWRenderDrawOptions& options) const override;

  LWLayoutNote* note() const { return note_.get(); }
  bool isFirstFrame() const { return isFirstFrame_; }
  uint32_t prefixCharacterCount() const { return prefix_; }
  // The same note again changes nothing (not even the flag).
  void setNote(LWLayoutNote* note, bool isFirstFrame);

  uint32_t logicalOffset() const override;
  uint32_t logicalLength() const override;
  // At offset + the prefix; in the first frame the offset correction is the prefix, and its first line is the
  // prefix shorter in the note's text.
  LWContainerLine lineStrikeAtOffset(uint32_t offset, uint32_t& offsetCorrection,
                                     int32_t& lengthCorrection) const override;
  // A click in the symbol or at the note's start lands at offset 0, leading edge.
  LWLineHit hitTestContainer(pf::Point point, bool adjustForClick) const override;
  bool clickIsInsideSymbol(pf::Point point) const;
  // The box's deep answer in the note's own offsets: a point in the symbol lands at the note's start, leading edge.
  LWTextLocationEdge deepHitTestContainer(pf::Point point, LWTableHitTestResult* tableResult,
                                          LWStrikeBox** mostDeepContainer) const override;

 private:
  pf::Ref<LWLayoutNote> note_;
  bool isFirstFrame_;
  uint32_t prefix_;
  pf::Ref<LWDivider> divider_;
};
