#pragma once
// Moves of the text editing of a table cell into another cell, through the table's editable form: out of the cell in
// an arrow's direction (1 right, 2 left, 3 up, 4 down; right and left follow the table's direction) and to the next
// or previous cell in reading order (row by row from the top, each row from the leading column), as Tab and Shift-Tab
// move. Shared by the multipart editor of a document and the text-area editor of a field.

#include <cstdint>
#include <functional>
#include <optional>

#include "editing/LWCellSpec.h"
#include "foundation/text/LWTextLocation.h"

class LWString;

// Where a move out of a cell lands: the neighbouring cell in the arrow's direction with the caret at its start (at
// the end going up, or going back in reading order), or its whole text selected; without such a cell, a caret in the
// text around the table: after the paragraph break that follows it going forward, before the one that precedes it
// going back. Offsets and lengths in a cell are clamped by the caller to the cell's text. from and to are the two
// cells' absolute specs (to null when the move leaves the table).
struct LWTableCellStep {
  bool inCell = false;
  LWTableCellLocation cell{};
  uint32_t offset = 0;
  uint32_t length = 0;
  pf::Ref<LWCellSpec> from;
  pf::Ref<LWCellSpec> to;
};
LWTableCellStep LWTableCellStepOut(LWString& string, LWTableCellLocation cell, int32_t direction, bool selectAll);

// The next (previous) cell in reading order. On from the last cell a row is added at the table's end in one
// modification of the string, when mayAddRow agrees (it is asked just before); back from the first cell the last
// one with roll-over, none without.
std::optional<LWTableCellLocation> LWTableCellMoveInReadingOrder(LWString& string, LWTableCellLocation cell, bool next,
                                                                 bool rollOver,
                                                                 const std::function<bool()>& mayAddRow);

// The spec of a cell location of a text (its piece's character and the cell's rectangle); null when no cell is there.
pf::Ref<LWCellSpec> LWCellSpecOfTableCellLocation(const pf::AttributedString& text, LWTableCellLocation cell);
