#pragma once
// A laid-out line as layout and the render tree both see it: a line strike, with the segment containers that stand
// in it (autotitles, citations, hyperlinks, cross-references) at their places on its baseline. It stands in for
// the line strike's own protocols until the line provider hands out line strikes.
#include <optional>
#include <vector>

#include "layout/render/LWSegmentStrikeContainer.h"

class LWTextRenderLine final : public LWLayoutLine, public LWRenderableLine {
 public:
  struct Segment {
    pf::Ref<LWSegmentStrikeContainer> container;
    float x = 0;          // from the line's left edge
    uint32_t offset = 0;  // of the segment's first character, from the line's start
    uint32_t length = 0;  // model characters the segment stands for on the line (0: its container's length)
    uint32_t modelLength() const { return length ? length : container->length(); }
  };
  // A point on one of the line's segments (line-local, y up from the line's bottom): the segment and the offset
  // inside the text it shows, with the edge.
  struct SegmentHit {
    const Segment* segment = nullptr;
    uint32_t offset = 0;
    bool leading = true;
  };
  LWTextRenderLine(pf::Ref<LWLineStrike> strike, uint32_t layoutFlags, std::vector<Segment> segments = {},
                   LWLineNotes notes = {});

  LWLineStrike* strike() const { return strike_.get(); }
  void moveToLogicalOffset(uint32_t offset) override { strike_->moveToLogicalOffset(offset); }
  void renumberNotes(const LWNoteNumberShifts& shifts) override {
    strike_->renumberNotes(shifts);
    notes_ = strike_->getLineNotes();
  }
  const std::vector<Segment>& segments() const { return segments_; }
  std::optional<SegmentHit> hitTestSegment(pf::Point point) const;

  // LWLayoutLine.
  uint32_t logicalLength() const override { return length_; }
  LWLayoutLineKind layoutLineKind() const override { return LWLayoutLineKind::kTextRenderLine; }
  uint32_t layoutLineFlags() const override { return flags_; }
  uint32_t layoutLineKeepOptions() const override { return strike_->layoutLineKeepOptions(); }
  uint32_t secondaryOffset() const override { return strike_->secondaryOffset(); }
  uint32_t layoutLineIndexInParagraph() const override { return index_; }
  void setIndexInParagraph(uint32_t i) override { index_ = i; }
  float calcLineHeight(bool first, float previousSpaceAfter, bool oldStyle) const override;
  float calcAndSetLineHeight(bool first, float previousSpaceAfter, bool oldStyle) override;
  float lineHeight() const override { return strike_->lineHeight(); }
  float spaceAfter() const override { return strike_->spaceAfter(); }
  const LWLineNotes& getLineNotes() const override { return notes_; }
  bool hasMayNotSeparateNotes() const override { return strike_->hasMayNotSeparateNotes(); }
  LWListSymbol* listSymbol() const override { return strike_->listSymbol(); }
  LWWrapableInlineList layoutLineWrappableInlines() const override { return strike_->layoutLineWrappableInlines(); }
  bool layoutLineRTL() const override { return strike_->layoutLineRTL(); }

  // LWRenderableLine.
  void drawLine(pf::GraphicsContext& context, pf::Point origin, const LWRenderDrawOptions& options) const override;
  LWLineHit hitTestLine(pf::Point point, bool adjustForClick) const override;
  float lineBaseline() const override { return strike_->baseline(); }
  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) const override;
  void performPostRenderingPass(LWXRefMap* xrefMap, LWCitationMap* citationMap, uint32_t logicalOffset,
                                int32_t offsetTranslation) override;

 private:
  pf::Ref<LWLineStrike> strike_;
  uint32_t flags_, index_ = 0, length_;
  std::vector<Segment> segments_;
  LWLineNotes notes_;
};
