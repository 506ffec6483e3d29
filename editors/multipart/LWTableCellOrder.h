#pragma once
// The cells of one table in a text (the run of table pieces around an offset), in reading order: piece by piece,
// within a piece row by row from the top, within a row from the leading column. Answers the next and previous cell
// and the neighbour in an arrow's direction (1 right, 2 left, 3 up, 4 down; right and left follow the table's
// direction), and makes the row that moving on from the last cell adds. Built from the text on each use: it costs
// what the table holds.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Range.h"

class LWTableCellOrder {
 public:
  // offset: any character of the table; an offset that holds no table gives an empty order.
  LWTableCellOrder(const pf::AttributedString& text, uint32_t offset);

  bool empty() const { return cells_.empty(); }
  pf::Range tableRange() const { return tableRange_; }
  bool isRTL() const { return isRTL_; }
  std::optional<LWTableCellLocation> first() const;
  std::optional<LWTableCellLocation> last() const;
  std::optional<LWTableCellLocation> next(LWTableCellLocation cell) const;
  // Before the first cell: the last one with roll-over, none without.
  std::optional<LWTableCellLocation> previous(LWTableCellLocation cell, bool rollOver) const;
  std::optional<LWTableCellLocation> neighbour(LWTableCellLocation cell, int32_t direction) const;

  // A piece of one row for the table's end: a cell for each cell of the last row, with its column span, borders,
  // padding, alignment and background, and an empty text in the attributes that cell's text ends with. Null for
  // an empty order.
  pf::Ref<pf::AttributedString> newLastRow(const pf::AttributedString& text) const;

 private:
  struct Entry {
    LWTableCellLocation cell;
    int32_t row, column, rows, columns;
  };
  std::optional<size_t> indexOf(LWTableCellLocation cell) const;

  pf::Range tableRange_{0, 0};
  bool isRTL_ = false;
  std::vector<Entry> cells_;
};

class LWString;

// Where a move out of a cell lands: the neighbouring cell in the arrow's direction with the caret at its start (at
// the end going up, or going back in reading order), or its whole text selected; without such a cell, a caret in
// the text around the table: after the paragraph break that follows it going forward, before the one that precedes
// it going back. Offsets and lengths in a cell are clamped by the caller to the cell's text.
struct LWTableCellStep {
  bool inCell = false;
  LWTableCellLocation cell{};
  uint32_t offset = 0;
  uint32_t length = 0;
};
LWTableCellStep LWTableCellStepOut(const pf::AttributedString& text, LWTableCellLocation cell, int32_t direction,
                                   bool selectAll);

// The next (previous) cell in reading order. On from the last cell a row is added at the table's end in one
// modification of the string, when mayAddRow agrees (it is asked just before); back from the first cell the last
// one with roll-over, none without.
std::optional<LWTableCellLocation> LWTableCellMoveInReadingOrder(LWString& string, LWTableCellLocation cell, bool next,
                                                                 bool rollOver,
                                                                 const std::function<bool()>& mayAddRow);
