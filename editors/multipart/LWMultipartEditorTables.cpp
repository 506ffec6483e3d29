// The multipart editor and tables: entering the table editor of a range of cells, leaving a cell (into its
// neighbour, out of the table, or with Shift into a range of cells), Tab and Shift-Tab, and the commands the cell
// editor hands over for its cell. A command on a cell's table joins the table around the cell through a short-lived
// adapter, changes it and writes back the pieces of the rows it changed as one change of the part's text: one undo
// step.
#include "editing/LWAttributedStringBoundaries.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWStringEditing.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "editors/tables/LWTableCellSteps.h"
#include "model/tables/LWTable.h"
#include "model/text/LWObjectCharacters.h"

namespace {

LWTextLocationRange plainEmptyRange(uint32_t offset) {
  return LWTextLocationRangeMake(LWTextLocationMakePlain(offset), 0);
}

}  // namespace

// ---- The table editor ---------------------------------------------------------------------------------------------

pf::Range LWMultipartEditor::getTableRangeForOffset(uint32_t offset, const LWDocumentPart& part) const {
  const pf::Ref<pf::AttributedString> text = stringForDocumentPart(part);
  if (!text || offset >= text->length() || text->characterAtIndex(offset) != kLWTableCharacter)
    return pf::Range{offset, 0};
  return LWAttributedStringBoundaries::getTableRangeAtOffset(*text, offset);
}

bool LWMultipartEditor::switchToTableWithACellAtOffset(uint32_t offset, pf::Ref<LWDocumentPart> part) {
  if (!part || part->type() == LWDocumentPart::kDPFloatingElement || part->type() == LWDocumentPart::kDPNoteSymbol)
    return false;
  const pf::Range range = getTableRangeForOffset(offset, *part);
  if (range.length == 0) return false;
  if (current_ == SubEditor::kTable && tableModelAdapter_ && currentDocumentPart_->isEqual(part.get()) &&
      tableModelAdapter_->tableOffset() == range.location)
    return true;
  applyHooterEditsBeforeLeaving(part.get(), nullptr);
  stopCurrentEditor();
  setDocumentPart(part, nullptr);
  LWString* string = currentDocumentPartWrapper();
  if (!string) {
    switchToDocumentPart(part);
    return false;
  }
  LWStrikeContainerProvider* provider = containerProviderOfCurrentPart();
  tableModelAdapter_ = pf::make<LWTableStringAdapter>(pf::Ref<LWString>(string), range.location, provider);
  tableEditor_->setModel(tableModelAdapter_.get(), provider);
  current_ = SubEditor::kTable;
  finishSwitch();
  return true;
}

LWNoteStreamContainer* LWMultipartEditor::noteStreamContainerForTableEditor() {
  LWEditableTextModel* model = textModel();
  return model ? model->noteStreamContainer() : nullptr;
}

LWStyleSet* LWMultipartEditor::styleSetForTableEditor() {
  LWEditableTextModel* model = textModel();
  return model ? model->styleSet() : nullptr;
}

void LWMultipartEditor::deleteAllMyCells(LWTableEditorImp*) {
  LWString* string = currentDocumentPartWrapper();
  if (!string || !tableModelAdapter_ || !editingEnabled()) return;
  willPerformEdit();
  const pf::Range table = tableModelAdapter_->tableRange();
  if (table.length == 0) return;
  // Held: the switch below releases the part's editor state.
  const pf::Ref<LWDocumentPart> part = currentDocumentPart_;
  pf::Range left{};
  {
    const LWTableEditorImp::TriggersDisabled triggers(*tableEditor_);
    left = LWStringRemoveCharactersInRange(*string, table, changeAuthor(), shouldHideDeletions(), false);
    switchToDocumentPart(part);
  }
  // A caret after what is left: nothing, or the table marked deleted where deletions stay visible.
  if (LWTextEditor* editor = currentEventResponderEditor()) editor->setSelectedRange(pf::Range{left.max(), 0});
}

void LWMultipartEditor::selectBandForCell(const LWCellSpec& cell, int32_t kind) {
  const pf::Ref<LWCellSpec> held = cell.cellSpecWithOffset(cell.tableOffset());
  const pf::Ref<LWDocumentPart> part = currentDocumentPart_;
  if (!switchToTableWithACellAtOffset(held->tableOffset(), part)) return;
  tableEditor_->userClickedCell(*held);
  if (kind == 0)
    tableEditor_->selectRow();
  else if (kind == 1)
    tableEditor_->selectColumn();
  else
    tableEditor_->selectAllCells();
}

bool LWMultipartEditor::pasteFromPasteboard(pf::Pasteboard& pasteboard, const LWCellSpec& cell) {
  const pf::Ref<LWCellSpec> held = cell.cellSpecWithOffset(cell.tableOffset());
  const pf::Ref<LWDocumentPart> part = currentDocumentPart_;
  if (!switchToTableWithACellAtOffset(held->tableOffset(), part)) return false;
  // The copied block lands with its top-left cell on this cell, the caret coming back into it.
  tableEditor_->selectAllCellsStaringFrom(*held);
  const bool pasted = tableEditor_->pasteFromPasteboard(&pasteboard, false);
  LWString* string = currentDocumentPartWrapper();
  if (string)
    switchToTableCell(tableCellLocationForCellSpec(*string->skankyGetMutableAttributedString(), held.get()), part);
  return pasted;
}

void LWMultipartEditor::setSingleCell(const LWCellSpec& cell, LWAnchoredSelectionSpec selection, LWTableEditorImp*) {
  LWString* string = currentDocumentPartWrapper();
  if (!string) return;
  const pf::Ref<LWDocumentPart> part = currentDocumentPart_;
  if (!switchToTableCell(tableCellLocationForCellSpec(*string->skankyGetMutableAttributedString(), &cell), part))
    return;
  tableCellEditor_->rawSetSelection(selection);
  tableCellEditor_->scrollToShowSelection(0);
}

// ---- Commands on the table of the cell being edited -----------------------------------------------------------------

template <class Change>
bool LWMultipartEditor::changeTableOfCell(const LWCellSpec& cell, const Change& change) {
  LWString* string = currentDocumentPartWrapper();
  if (!string || !editingEnabled()) return false;
  const pf::Range range = getTableRangeForOffset(cell.tableOffset(), *currentDocumentPart_);
  if (range.length == 0 || cell.tableOffset() < range.location) return false;
  auto adapter = pf::make<LWTableStringAdapter>(pf::Ref<LWString>(string), range.location, nullptr);
  LWEditableTable* table = adapter->tableRepresentation();
  if (!table || table->isEmpty()) return false;
  const pf::Ref<LWCellSpec> local = cell.cellSpecBySubtractingTableOffset(range.location);
  // Where the cell being edited stands in the table: its name in the new pieces follows from it.
  const LWGridRect place = table->gridRectFromCellSpec(local);
  LWGridRect follow = place;
  change(*table, *local, follow);
  adapter->madeChangesInTableRepresentation();
  // The written table names its cells as the text now holds them: the caret's cell is found in it.
  LWTableCell* now = table->cellAtGridPoint(follow.origin);
  if (now && currentTableCell_ && current_ == SubEditor::kTableCell) {
    const pf::Ref<LWCellSpec> spec = table->cellSpecFromGridRect(now->gridRect())->cellSpecByAdditingTableOffset(range.location);
    const LWTableCellLocation location = tableCellLocationForCellSpec(*string->skankyGetMutableAttributedString(), spec.get());
    if (location.cellIndex != 0x7FFFFFFF && !LWTableCellLocationsEqual(location, currentTableCell_->cellLocation()))
      currentTableCell_->setCellLocation(location);
  }
  refreshTextMarkings();
  return true;
}

void LWMultipartEditor::splitCell(const LWCellSpec& cell, bool horizontally, LWTableCellEditor*) {
  // The caret stays in the first cell of the split.
  changeTableOfCell(cell, [&](LWEditableTable& table, const LWCellSpec& local, LWGridRect& follow) {
    const LWGridRect area = horizontally ? table.splitCellsHorizontallyFromStart(&local, &local)
                                         : table.splitCellsVerticallyFromStart(&local, &local);
    follow = LWGridRectMake(area.origin.x, area.origin.y, 1, 1);
  });
}

void LWMultipartEditor::setDirection(LWParagraphDirection* direction, const LWCellSpec& cell, LWTableCellEditor*) {
  if (!direction) return;
  changeTableOfCell(cell, [&](LWEditableTable& table, const LWCellSpec&, LWGridRect&) {
    table.setTableDirection(direction);
  });
}

void LWMultipartEditor::addRowToTableWithCell(const LWCellSpec& cell, LWTableCellEditor*) {
  // The new row comes after the cell, at the next boundary no merged cell crosses.
  changeTableOfCell(cell, [&](LWEditableTable& table, const LWCellSpec& local, LWGridRect&) {
    const LWGridRect rect = table.getUnionGridRectForStart(&local, &local);
    table.insertRowAtRowIndex(table.findNextInsertionRowWithRowIndex(LWGridRectMaxY(rect) - 1));
  });
}

void LWMultipartEditor::addColumnToTableWithCell(const LWCellSpec& cell, LWTableCellEditor*) {
  changeTableOfCell(cell, [&](LWEditableTable& table, const LWCellSpec& local, LWGridRect&) {
    const LWGridRect rect = table.getUnionGridRectForStart(&local, &local);
    table.insertColumnAtColumnIndex(table.findNextInsertionColumnWithColumnIndex(LWGridRectMaxX(rect) - 1));
  });
}

void LWMultipartEditor::setCellBorderType(int32_t type, LWBorderSet borders, const LWCellSpec& cell) {
  changeTableOfCell(cell, [&](LWEditableTable& table, const LWCellSpec& local, LWGridRect&) {
    table.setCellBorderTypeForSelectionStart(&local, &local, type, borders);
  });
}

void LWMultipartEditor::setCellBorderWidth(float width, LWBorderSet borders, const LWCellSpec& cell) {
  changeTableOfCell(cell, [&](LWEditableTable& table, const LWCellSpec& local, LWGridRect&) {
    table.setCellBorderWidthForSelectionStart(&local, &local, width, borders);
  });
}

void LWMultipartEditor::setCellBorderColor(const pf::Ref<LWXMLColor>& color, LWBorderSet borders,
                                           const LWCellSpec& cell) {
  changeTableOfCell(cell, [&](LWEditableTable& table, const LWCellSpec& local, LWGridRect&) {
    table.setCellBorderColorForSelectionStart(&local, &local, color, borders);
  });
}

// ---- Column widths and row heights dragged in the window --------------------------------------------------------------

bool LWMultipartEditor::setTableColumns(const std::vector<float>& widths, float leadingSpace, pf::Range tableRange,
                                        const LWDocumentPart& part) {
  LWString* string = textWrapperForDocumentPart(part, true);
  if (!string || !editingEnabled() || getTableRangeForOffset(tableRange.location, part).length == 0) return false;
  return LWSetTableColumnsInString(*string, tableRange.location, widths, leadingSpace, [this] { willPerformEdit(); });
}

bool LWMultipartEditor::setTableRowHeight(float height, int32_t rowIndex, pf::Range tableRange,
                                          const LWDocumentPart& part) {
  LWString* string = textWrapperForDocumentPart(part, true);
  if (!string || !editingEnabled() || getTableRangeForOffset(tableRange.location, part).length == 0) return false;
  return LWSetTableRowHeightInString(*string, tableRange.location, rowIndex, height, [this] { willPerformEdit(); });
}

// ---- Leaving a cell, Tab and Shift-Tab ------------------------------------------------------------------------------

bool LWMultipartEditor::stepOutOfTextEditor(LWTextEditor* editor, int32_t direction, bool extend, bool selectAll) {
  if (editor != tableCellEditor_.get() || current_ != SubEditor::kTableCell || !currentTableCell_) return false;
  LWString* string = currentDocumentPartWrapper();
  if (!string) return false;
  const LWTableCellStep step = LWTableCellStepOut(*string, currentTableCell_->cellLocation(), direction, selectAll);
  if (extend && step.inCell && step.from && step.to) {
    // The selection grows from the cell into a rectangle of cells; shrunk back to the cell it gives back the text
    // selection it had.
    const LWAnchoredSelectionSpec selection = tableCellEditor_->selection().anchoredSelectionSpec();
    if (!switchToTableWithACellAtOffset(step.to->tableOffset(), currentDocumentPart_)) return true;
    tableEditor_->userClickedCell(*step.from);
    tableEditor_->userDraggedToCell(*step.to);
    tableEditor_->setSingleCellSelectionSnapshot(selection);
    return true;
  }
  if (step.inCell)
    selectInTableCell(step.cell, step.offset, step.length, 0);
  else
    selectTextLocationRange(plainEmptyRange(step.offset), currentDocumentPart_, 3);
  return true;
}

bool LWMultipartEditor::stepIntoTableLocation(LWTextLocationEdge location, LWTextEditor*) {
  return selectTextLocationRange(LWTextLocationRangeMake(location.location, 0), currentDocumentPart_, 3);
}

void LWMultipartEditor::switchToCellInReadingOrder(const LWCellSpec& spec, bool next) {
  LWString* string = currentDocumentPartWrapper();
  if (!string || !currentTableCell_ || currentTableCell_->cellLocation().tableOffset != spec.tableOffset()) return;
  // Back from the first cell rolls over to the last; on from the last adds a row.
  const std::optional<LWTableCellLocation> target =
      LWTableCellMoveInReadingOrder(*string, currentTableCell_->cellLocation(), next, true, [this] {
        if (!editingEnabled()) return false;
        willPerformEdit();
        return true;
      });
  if (!target) return;
  selectInTableCell(*target, 0, pf::NotFound, 0);
  tableCellEditor_->scrollToShowCell();
}

void LWMultipartEditor::switchToNextCell(const LWCellSpec& cell, LWTableCellEditor*) {
  switchToCellInReadingOrder(cell, true);
}

void LWMultipartEditor::switchToPreviousCell(const LWCellSpec& cell, LWTableCellEditor*) {
  switchToCellInReadingOrder(cell, false);
}
