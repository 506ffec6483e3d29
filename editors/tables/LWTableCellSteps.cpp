/*
 * Finds where the caret goes from a table cell: to a neighbouring cell, out of the table, or on in
 * reading order with a row added if needed. Both movers turn the cell's location into a cell spec,
 * make it relative to the start of the whole table, ask the editable table for the neighbour, and
 * convert the answer back to a location in the text.
 */
#include "editors/tables/LWTableCellSteps.h"

#include "editors/tables/LWTableStringAdapter.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"

// Null unless the offset lies in the text, holds a table character with a table attached, and the
// index names one of its cells. The tests run in this order because each relies on the one before.
pf::Ref<LWCellSpec> LWCellSpecOfTableCellLocation(const pf::AttributedString& text, LWTableCellLocation cell) {
  if (cell.tableOffset >= text.length() || text.characterAtIndex(cell.tableOffset) != kLWTableCharacter) return nullptr;
  auto* piece = pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, cell.tableOffset));
  if (!piece || cell.cellIndex >= piece->cells().size()) return nullptr;
  return LWCellSpec::cellSpecWithTableOffset(cell.tableOffset, piece->cells()[cell.cellIndex]->gridRect());
}

LWTableCellStep LWTableCellStepOut(LWString& string, LWTableCellLocation cell, int32_t direction, bool selectAll) {
  const pf::AttributedString& text = *string.skankyGetMutableAttributedString();
  LWTableCellStep step;
  step.from = LWCellSpecOfTableCellLocation(text, cell);
  auto adapter = pf::make<LWTableStringAdapter>(pf::Ref<LWString>(&string), cell.tableOffset, nullptr);
  // The cell's offset may be that of a later piece of the table, so the adapter is moved to the
  // start of the whole range. Without a valid cell, the single character at the offset stands for
  // the table and the step leads out of it.
  const pf::Range table = step.from ? adapter->tableRange() : pf::Range{cell.tableOffset, 1};
  adapter->setTableOffset(table.location);
  LWEditableTable* editable = step.from ? adapter->tableRepresentation() : nullptr;
  const bool rtl = editable && editable->grid()->isRTL();
  const pf::Ref<LWCellSpec> relative = step.from ? step.from->cellSpecBySubtractingTableOffset(table.location) : nullptr;
  pf::Ref<LWCellSpec> next = editable ? editable->getNextCell(relative.get(), direction) : nullptr;
  if (next) {
    step.to = next->cellSpecByAdditingTableOffset(table.location);
    const bool backwards = (direction == 1 && rtl) || (direction == 2 && !rtl);
    step.inCell = true;
    step.cell = tableCellLocationForCellSpec(text, step.to.get());
    // Selecting all marks the length and leaves the offset at its default. Otherwise the offset is
    // marked only when the cell is entered backwards: direction 3, direction 1 in a right-to-left
    // table, or direction 2 in a left-to-right one.
    if (selectAll)
      step.length = pf::NotFound;
    else if (direction == 3 || ((direction == 1 || direction == 2) && backwards))
      step.offset = pf::NotFound;
    return step;
  }
  // No neighbour, so the step leaves the table. Directions outside 1 to 4 count as forward.
  const bool forward =
      direction == 4 || (direction == 1 && !rtl) || (direction == 2 && rtl) || direction < 1 || direction > 4;
  if (forward) {
    step.offset = table.location + table.length;
    // Passes one paragraph break, but only if a character follows it. With the table at 10, length
    // 2, and a break at 12, the offset becomes 13 in a text of length 14 but stays 12 in one of
    // length 13.
    if (step.offset + 1 < text.length() && LWUDBCharacterIsParagraphBreak(text.characterAtIndex(step.offset)))
      step.offset++;
  } else {
    step.offset = table.location;
    // Going back, the offset lands before a break that precedes the table: 9 for a table at 10. A
    // table at 0 stays at 0.
    if (step.offset > 0 && LWUDBCharacterIsParagraphBreak(text.characterAtIndex(step.offset - 1))) step.offset--;
  }
  return step;
}

std::optional<LWTableCellLocation> LWTableCellMoveInReadingOrder(LWString& string, LWTableCellLocation cell, bool next,
                                                                 bool rollOver,
                                                                 const std::function<bool()>& mayAddRow) {
  pf::Ref<LWCellSpec> from = LWCellSpecOfTableCellLocation(*string.skankyGetMutableAttributedString(), cell);
  if (!from) return std::nullopt;
  auto adapter = pf::make<LWTableStringAdapter>(pf::Ref<LWString>(&string), cell.tableOffset, nullptr);
  const uint32_t first = adapter->tableRange().location;
  adapter->setTableOffset(first);
  const pf::Ref<LWCellSpec> relative = from->cellSpecBySubtractingTableOffset(first);
  LWEditableTable* table = adapter->tableRepresentation();
  // rollOver matters only when going back.
  pf::Ref<LWCellSpec> found = next ? table->getNextCell(relative) : table->getPrevCell(relative, rollOver);
  // mayAddRow is asked last, only when a row is really needed; an empty function counts as
  // consent.
  if (!found && next && !table->isEmpty() && (!mayAddRow || mayAddRow())) {
    // On from the last cell: a row like the last one at the table's end, written back as one change.
    table->addRow();
    adapter->madeChangesInTableRepresentation();
    found = table->getNextCell(relative);
  }
  if (!found) return std::nullopt;
  const pf::Ref<LWCellSpec> absolute = found->cellSpecByAdditingTableOffset(first);
  // The string is fetched again because adding a row has changed the text since the start.
  const LWTableCellLocation location = tableCellLocationForCellSpec(*string.skankyGetMutableAttributedString(), absolute.get());
  if (location.cellIndex == 0x7FFFFFFF) return std::nullopt;
  return location;
}
