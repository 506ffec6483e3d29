/*
 * Lets a piece of a table act as a line by passing drawing, PDF and post-rendering work on to it.
 * The constructor gathers the piece's flags once, and the later passes read them to skip a piece
 * with nothing to do.
 */
#include "layout/render/LWTableRenderLine.h"

#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWRenderedTableCell.h"

LWTableRenderLine::LWTableRenderLine(pf::Ref<LWRenderedTable> table, uint32_t flags, bool rtl)
    : table_(std::move(table)), rtl_(rtl) {
  flags_ = (flags & ~uint32_t(kLWLineFirstOfParagraph)) | kLWLineTable;
  // Asked through table_, because the table parameter has already been moved from.
  if (table_->firstInTable()) flags_ |= kLWLineFirstOfTable;
  if (table_->lastInTable()) flags_ |= kLWLineLastOfTable;
  if (table_->hasXREF()) flags_ |= kLWLineXRef;
  if (table_->hasHyperlinks()) flags_ |= kLWLineHyperlinks;
  if (table_->hasCitations()) flags_ |= kLWLineCitations;
}

void LWTableRenderLine::renumberNotes(const LWNoteNumberShifts& shifts) {
  if (notes_.empty()) return;
  for (LWLineNoteEntry& entry : notes_) {
    // An entry without a note keeps its number. With a shift of -2, note index 5 becomes 3.
    const int32_t shift = entry.note ? LWNoteNumberShiftOf(shifts, entry.note->stream()) : 0;
    if (shift == 0) continue;
    entry.noteIndex = uint32_t(int64_t(entry.noteIndex) + shift);
    entry.note->noteRenumbered(entry.noteIndex);
  }
  for (const pf::Ref<LWRenderedTableCell>& cell : table_->cells())
    for (const pf::Ref<LWLayoutLine>& line : cell->lines())
      if (LWLineStrike* strike = LWLineStrikeOfLine(line.get())) strike->renumberShownSymbols(shifts);
}

void LWTableRenderLine::drawLine(pf::GraphicsContext& context, pf::Point origin,
                                 const LWRenderDrawOptions& options) const {
  // The rounding extra lies below the piece: with 37 of table and 3 of extra, the band is 40 high
  // and the table starts 3 above its bottom.
  table_->drawAt(context, {origin.x, origin.y + extra_}, options);
}

LWLineHit LWTableRenderLine::hitTestLine(pf::Point point, bool) const {
  bool left = point.x < table_->size().width / 2;
  // The exact middle counts as right: at a width of 200, x 100 gives offset 1, or offset 0 in a
  // right-to-left band.
  if (rtl_) return left ? LWLineHit{1, false} : LWLineHit{0, true};
  return left ? LWLineHit{0, true} : LWLineHit{1, false};
}

void LWTableRenderLine::setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) const {
  if (flags_ & (kLWLineXRef | kLWLineHyperlinks))
    table_->setupPDFAnchorsAndLinks(context, {translation.x, translation.y + extra_});
}

void LWTableRenderLine::performPostRenderingPass(LWXRefMap* xrefMap, LWCitationMap* citationMap,
                                                 uint32_t logicalOffset, int32_t offsetTranslation) {
  // Added in 64 bits so that a negative translation works: 100 with -30 gives 70.
  if (flags_ & (kLWLineXRef | kLWLineCitations))
    table_->performPostRenderingPass(xrefMap, citationMap, uint32_t(int64_t(logicalOffset) + offsetTranslation));
}
