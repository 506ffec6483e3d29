#pragma once
// A line band holding one piece of a table: its height is the piece's (plus the extra that rounds a table to whole
// fixed line heights), it has no slop, and for clicks the whole band counts as one character.
#include "layout/render/LWRenderedTable.h"

class LWTableRenderLine final : public LWLayoutLine, public LWRenderableLine {
 public:
  // flags: the line's flags; first-of-paragraph is dropped, the table and the piece's flags are added.
  LWTableRenderLine(pf::Ref<LWRenderedTable> table, uint32_t flags, bool rtl);

  LWRenderedTable* renderedTable() const { return table_.get(); }
  // The band stands in a right-to-left paragraph.
  bool lineIsRTL() const { return rtl_; }
  void setHeightRoundingExtra(float extra) { extra_ = extra; }
  float heightRoundingExtra() const { return extra_; }

  uint32_t logicalLength() const override { return 1; }
  LWLayoutLineKind layoutLineKind() const override { return LWLayoutLineKind::kTableRowBand; }
  uint32_t layoutLineFlags() const override { return flags_; }
  uint32_t layoutLineKeepOptions() const override { return 0; }
  uint32_t layoutLineIndexInParagraph() const override { return 0; }
  void setIndexInParagraph(uint32_t) override {}
  float calcLineHeight(bool, float, bool) const override { return table_->size().height + extra_; }
  float calcAndSetLineHeight(bool, float, bool) override { return lineHeight(); }
  float lineHeight() const override { return table_->size().height + extra_; }
  float spaceAfter() const override { return 0; }
  const LWLineNotes& getLineNotes() const override { return notes_; }
  // The notes of the piece's cells, numbered in the order of its cells; the band then has notes.
  void setLineNotes(LWLineNotes notes) {
    notes_ = std::move(notes);
    if (!notes_.empty()) flags_ |= kLWLineHasNotes;
  }

  // The band kept after a change renumbered its cells' notes: its note entries and the symbols its cells' lines
  // show take the new numbers.
  void renumberNotes(const LWNoteNumberShifts& shifts) override;

  void drawLine(pf::GraphicsContext& context, pf::Point origin, const LWRenderDrawOptions& options) const override;
  // Left of the middle: before the table (after it in a right-to-left band); at or right of it: the other side.
  LWLineHit hitTestLine(pf::Point point, bool adjustForClick) const override;
  float lineBaseline() const override { return extra_; }
  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) const override;
  void performPostRenderingPass(LWXRefMap* xrefMap, LWCitationMap* citationMap, uint32_t logicalOffset,
                                int32_t offsetTranslation) override;

 private:
  pf::Ref<LWRenderedTable> table_;
  uint32_t flags_;
  bool rtl_;
  float extra_ = 0;
  LWLineNotes notes_;
};
