// The window side of tables: a press in a cell tracked across cells (text selection in the pressed cell, a range of
// cells beyond it), the range drawn over the pages, and the column widths and row heights a drag of a table's lines
// sets.
#include "editing/LWAttributedStringBoundaries.h"
#include "editors/tables/LWTableCellSteps.h"
#include "layout/document/LWTextModelLayout.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

// ---- A press in a cell, tracked ------------------------------------------------------------------------------------

void LWTavrenDocumentWindowController::dragInTableCell(const LWRenderDocumentPart* hit, const LWTextLocationEdge& edge) {
  // A drag counts only between a press that set up the tracker and the release that drops it; at
  // other times it changes nothing, not even the selection notice.
  if (!cellTracker_) return;
  LWMultipartEditor* multipart = document_->multipartEditor();
  // The cell under the pointer, when it is one of the pressed cell's table.
  pf::Ref<LWCellSpec> over;
  // Each test that fails from here on leaves the cell null, which is how the tracker learns that
  // the pointer is outside the pressed table.
  if (multipart && hit && LWTextLocationInTable(edge.location) && !LWTextLocationIsInlineLocation(edge.location)) {
    const pf::Ref<LWDocumentPart> part = documentPartOfHit(*hit);
    // A cell in another part, such as a header while the press was in the main column, yields no
    // text and so no cell.
    pf::Ref<pf::AttributedString> text =
        part && part->isEqualToDocumentPart(trackedPart_.get()) ? multipart->stringForDocumentPart(*part) : nullptr;
    const LWTableCellLocation cell = LWTextLocationGetTableCellLocation(edge.location);
    // The range is looked up from the pressed cell, not from the pointer, so a neighbouring table
    // cannot join the selection. A range of {40, 3} accepts table offsets 40, 41 and 42 and
    // rejects 43.
    const pf::Range table =
        text ? LWAttributedStringBoundaries::getTableRangeAtOffset(*text, LWTextLocationRootOffset(trackedCell_))
             : pf::Range{0, 0};
    if (text && cell.tableOffset >= table.location && cell.tableOffset < table.location + table.length)
      over = LWCellSpecOfTableCellLocation(*text, cell);
  }
  // The tracker is called even without a cell, since the character edge still tells it where the
  // pointer is.
  cellTracker_->drag(over.get(), LWTextLocationEdgeGetCharacterEdge(edge));
  documentSelectionChanged(*document_, true);
}

void LWTavrenDocumentWindowController::mouseReleasedInTableCell() {
  // The release comes before the fields are cleared, so the tracker still finds the pressed part
  // if it asks for an editor switch; once the part is null, tableTrackerSwitchToCellEditor does
  // nothing.
  if (cellTracker_) cellTracker_->release();
  cellTracker_.reset();
  trackedPart_ = nullptr;
}

void LWTavrenDocumentWindowController::tableTrackerSwitchToCellEditor(bool cellEditor) {
  // The click is replayed at the pressed cell, wherever the pointer is now. The last argument is
  // the inverse of the flag: false asks for the cell editor.
  if (trackedPart_) document_->clickInTextLocation(trackedCell_, *trackedPart_, !cellEditor);
}

LWTextEditor* LWTavrenDocumentWindowController::tableTrackerCellEditor() {
  LWMultipartEditor* multipart = document_->multipartEditor();
  LWTextEditor* editor = document_->currentEventResponderEditor();
  // The cell editor is handed out only while it is the one receiving events; another current
  // editor gives null.
  return multipart && editor == multipart->tableCellEditor() ? editor : nullptr;
}

LWTableUIClient* LWTavrenDocumentWindowController::tableTrackerTableEditor() {
  LWMultipartEditor* multipart = document_->multipartEditor();
  return multipart && multipart->isEditingTableRange() ? multipart->tableEditor() : nullptr;
}

// ---- The range of cells, drawn ----------------------------------------------------------------------------------

bool LWTavrenDocumentWindowController::tableRangeSelection(LWRenderDocumentPart::Kind& kind, int32_t& pageIndex,
                                                           const LWNote*& note,
                                                           std::vector<pf::Ref<LWCellSpec>>& cells) const {
  pf::Ref<LWDocumentPart> part;
  // The document gets the caller's cell list directly, so on false only kind, pageIndex and note
  // are sure to be untouched.
  if (!document_->tableRangeSelection(&part, &cells) || !part) return false;
  switch (part->type()) {
    case LWDocumentPart::kDPMainColumn: kind = LWRenderDocumentPart::MainColumn; break;
    case LWDocumentPart::kDPHeader: kind = LWRenderDocumentPart::Header; break;
    case LWDocumentPart::kDPFooter: kind = LWRenderDocumentPart::Footer; break;
    case LWDocumentPart::kDPNote: kind = LWRenderDocumentPart::Note; break;
    // A part of another type has no counterpart among the kinds listed above, so its range is
    // reported as none.
    default: return false;
  }
  pageIndex = part->pageIndex();
  note = part->note();
  return true;
}

// ---- Column widths and row heights --------------------------------------------------------------------------------

pf::Range LWTavrenDocumentWindowController::tableRangeAtOffset(const LWRenderDocumentPart& hit, uint32_t offset) {
  LWMultipartEditor* multipart = document_->multipartEditor();
  const pf::Ref<LWDocumentPart> part = documentPartOfHit(hit);
  // The fallback is an empty range at the offset, for which tablePieceRowCounts returns no
  // entries.
  return multipart && part ? multipart->getTableRangeForOffset(offset, *part) : pf::Range{offset, 0};
}

// Entry i belongs to the character at tableRange.location + i. A table of 5 rows, an ordinary
// character and a table of 3 rows give 5, 0, 3.
std::vector<int32_t> LWTavrenDocumentWindowController::tablePieceRowCounts(const LWRenderDocumentPart& hit,
                                                                           pf::Range tableRange) {
  std::vector<int32_t> rows;
  LWMultipartEditor* multipart = document_->multipartEditor();
  const pf::Ref<LWDocumentPart> part = documentPartOfHit(hit);
  pf::Ref<pf::AttributedString> text = multipart && part ? multipart->stringForDocumentPart(*part) : nullptr;
  // A null text gives an empty list, and a range running past the end of the text is cut short:
  // {40, 3} in a text of length 42 gives two entries.
  for (uint32_t at = tableRange.location; text && at < tableRange.location + tableRange.length && at < text->length();
       ++at) {
    auto* piece = text->characterAtIndex(at) == kLWTableCharacter
                      ? pf::cast<LWTable>(text->borrowedAttributeAtIndex(kInlineTableKey, at))
                      : nullptr;
    // A character without a table or grid still adds a 0, which keeps the later entries in step
    // with their offsets.
    rows.push_back(piece && piece->grid() ? int32_t(piece->grid()->rows().size()) : 0);
  }
  return rows;
}

LWTrackingRuler* LWTavrenDocumentWindowController::trackingRuler() {
  // A hidden ruler counts as no ruler, so callers must be ready for null.
  return ruler_ && ruler_->isVisible() ? ruler_.data() : nullptr;
}

void LWTavrenDocumentWindowController::setTableColumns(const LWRenderDocumentPart& hit, pf::Range tableRange,
                                                       const std::vector<float>& widths, float leadingSpace) {
  if (const pf::Ref<LWDocumentPart> part = documentPartOfHit(hit))
    document_->setTableColumns(widths, leadingSpace, tableRange, *part);
}

void LWTavrenDocumentWindowController::setTableRowHeight(const LWRenderDocumentPart& hit, pf::Range tableRange,
                                                         int32_t row, float height) {
  // The document takes the height before the row, the reverse of this method's order; both are
  // numbers that convert silently, so a swap would still compile.
  if (const pf::Ref<LWDocumentPart> part = documentPartOfHit(hit))
    document_->setTableRowHeight(height, row, tableRange, *part);
}
