#pragma once
// A band of a page holding the columns of one section. It makes its columns from the section's settings,
// balances them at the end of the section when the section asks for it, and compacts or stretches itself when the
// section, the page or the text ends.
#include "layout/layout/LWLayoutSettings.h"
#include "layout/layout/LWPlannedColumn.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWPlannedFlachta final : public pf::Object {
 public:
  // rect: the band on the page, y growing downwards.
  LWPlannedFlachta(const LWSectionSettings& section, pf::Rect flippedBoundingRect, float spaceAboveColumn,
                   float maxNoteHeightPercent, float footnoteDeviderHeight, float bottomnoteDeviderHeight,
                   float endNoteDeviderHeight, bool isTopFlachta, bool isFirstOfSection,
                   const std::vector<LWWrapZone>& pageZones = {});
  // The band of a blank page.
  explicit LWPlannedFlachta(uint32_t nominalLogicalOffset);

  // The whole-number column width of a section in a content width.
  static float calculatedColumnWidth(const LWSectionSettings& section, float width);
  // Left edge of a column inside the band.
  static float columnPosition(uint32_t index, uint32_t count, float flachtaWidth, int32_t columnOrder,
                              float columnWidth, float gutterWidth);

  const std::vector<pf::Ref<LWPlannedColumn>>& columns() const { return columns_; }
  pf::Size boundingSize() const { return boundingSize_; }
  pf::Point origin() const { return origin_; }
  float spaceAboveColumn() const { return spaceAboveColumn_; }
  bool isFirstOfSection() const { return isFirstOfSection_; }
  bool isBlank() const { return isBlank_; }
  const LWSectionSettings& section() const { return section_; }
  void setNominalLogicalOffset(uint32_t offset);
  uint32_t logicalOffset() const { return columns_.front()->logicalOffset(); }
  uint32_t logicalLength() const;
  uint32_t countLines() const;
  bool hasNoteFrameOfNote(const LWLayoutNote* note) const;
  void renumberNotes(const LWNoteNumberShifts& shifts) {
    for (auto& c : columns_) c->renumberNotes(shifts);
  }
  void moveLogicalOffsets(int32_t delta) {
    for (auto& c : columns_) c->moveLogicalOffsets(delta);
  }
  // What the pass after layout found out once about the finished band: its line numbering (null: none). A band
  // kept by a later run after a text change keeps its section, and so these.
  struct PostLayoutFacts {
    bool known = false;
    pf::Ref<LWLineNumberingAttributes> lineNumbering;
    // How the pass last numbered the band's lines (an LWLineNumberingMemo; null: not numbered yet).
    pf::Ref<pf::Object> numbering;
  };
  PostLayoutFacts& postLayoutFacts() const { return postLayoutFacts_; }

  // Balancing.
  bool canAndShouldBalanceColumns() const;
  // (first column, count) to balance from the column the engine is in, and the balanced height; empty when none.
  pf::Range getRangeOfColumnsToBalanceAndCalculateHeight(float* height, uint32_t unfinishedColumn) const;
  uint32_t balancing_startAtColumn(uint32_t first, float columnHeight, uint32_t flachtaEndOffset);
  // The note references of the lines taken out: their notes are placed again whole with their lines.
  const LWLineNotes& balancing_collectedNotes() const { return balancing_collectedNotes_; }
  // The wrappable images of the lines taken out: they are placed again with their lines.
  const LWWrapableInlineList& balancing_removedInlines() const { return balancing_removedInlines_; }
  void balancing_pushLeftoverNoteFrames();
  void balancing_pushLeftoverEndNoteFrames();
  LWPlannedColumn* balancing_currentColumn() const { return balancing_currColumn_; }
  LWLayoutLine* balancing_lineForOffset(uint32_t logicalOffset, uint32_t secondaryOffset);
  bool balancing_tryToPushLine(LWLayoutLine* line, uint32_t logicalOffset, uint32_t lineFlags);
  // Places an image in the balancing column, moving on to the next column while it does not fit (the last column
  // takes it).
  void balancing_addWrappableInline(LWWrapableInlineElement* element, bool rtl);
  void balancing_finish();
  // compact: the columns take the height of the tallest one (answers whether the band became shorter);
  // otherwise they take the band's whole height (answers NO).
  bool finalizeFlachta(bool compact);

 private:
  void bi_nextColumn();
  void bi_pushPlannedNoteFrame(LWPlannedNoteFrame* frame);
  void pushChunkRetrying(LWLineChunk* chunk, LWLayoutNote* note, bool first, int32_t position, bool firstEndnote,
                         uint32_t offset, uint32_t noteIndex);

  LWSectionSettings section_;
  pf::Point origin_;
  pf::Size boundingSize_;
  float spaceAboveColumn_ = 0;
  bool isFirstOfSection_ = false;
  bool isBlank_ = false;
  std::vector<pf::Ref<LWPlannedColumn>> columns_;
  LWLineList balancing_lineCache_;
  std::vector<uint32_t> balancing_lineOffsets_;
  LWNoteFrameList balancing_leftoverNoteFrames_;
  LWLineNotes balancing_collectedNotes_;
  LWWrapableInlineList balancing_removedInlines_;
  LWNoteFrameList balancing_leftoverEndnoteFrames_;
  uint32_t balancing_flachtaStartOffset_ = 0;
  uint32_t balancing_columnIndex_ = 0;
  LWPlannedColumn* balancing_currColumn_ = nullptr;
  float balancing_columnHeight_ = 0;
  float balancing_maxAdvanceAllowed_ = 0;
  size_t lfo_cursor_ = 0;
  mutable PostLayoutFacts postLayoutFacts_;
};
