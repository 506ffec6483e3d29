/*
 * Flattens the run of table pieces around an offset into one list of cells with row numbers that
 * count through the whole table, then answers moves by list index or by row and column. The list
 * is a snapshot of offsets and indexes, so an edit of the table makes it stale. LWTableCellStepOut
 * only reads the text and computes a landing place. LWTableCellMoveInReadingOrder may insert a
 * row, and then builds a second order to find the cell it has added.
 */
#include "editors/multipart/LWTableCellOrder.h"

#include <algorithm>

#include "editing/LWAttributedStringBoundaries.h"
#include "editing/LWString.h"
#include "editing/LWStringEditing.h"
#include "foundation/unicode/LWUnicodeCharacterDatabase.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"

namespace {

// Both the table character and the attribute are needed. The pointer is borrowed from the text, so
// it must not be kept across a change of that text.
LWTable* pieceAt(const pf::AttributedString& text, uint32_t offset) {
  if (offset >= text.length() || text.characterAtIndex(offset) != kLWTableCharacter) return nullptr;
  return pf::cast<LWTable>(text.borrowedAttributeAtIndex(kInlineTableKey, offset));
}

}  // namespace

LWTableCellOrder::LWTableCellOrder(const pf::AttributedString& text, uint32_t offset) {
  LWTable* first = pieceAt(text, offset);
  if (!first) return;
  tableRange_ = LWAttributedStringBoundaries::getTableRangeAtOffset(text, offset);
  // The direction of the piece at the given offset is taken for the whole run.
  isRTL_ = first->grid() && first->grid()->isRTL();
  // Grid rows start at 0 in each piece, and this base makes them count on. After a piece of 3
  // rows, row 1 of the next piece becomes row 4.
  int32_t rowBase = 0;
  for (uint32_t at = tableRange_.location; at < tableRange_.location + tableRange_.length; ++at) {
    LWTable* piece = pieceAt(text, at);
    if (!piece) continue;
    const size_t from = cells_.size();
    int32_t rows = piece->grid() ? int32_t(piece->grid()->rows().size()) : 0;
    for (uint32_t i = 0; i < piece->cells().size(); ++i) {
      const LWGridRect r = piece->cells()[i]->gridRect();
      // The index i is stored before sorting, so it still names the cell inside its piece. Spans
      // below 1 count as 1; with a span of 0 the half-open tests in neighbour could never hit the
      // cell.
      cells_.push_back({LWTableCellLocationMake(at, i), rowBase + r.origin.y, r.origin.x, std::max(r.size.height, 1),
                        std::max(r.size.width, 1)});
      // A cell may reach below the grid's own rows: with 2 grid rows, a cell at row 1 of height 2
      // raises the count to 3, which keeps the next piece from overlapping it.
      rows = std::max(rows, r.origin.y + r.size.height);
    }
    // Only the cells of this piece are sorted. Those of earlier pieces have smaller row numbers
    // and already stand in front.
    std::stable_sort(cells_.begin() + std::ptrdiff_t(from), cells_.end(), [](const Entry& a, const Entry& b) {
      return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    rowBase += rows;
  }
}

// A location that names no cell of this table gives nullopt, which the moves pass on as "no such
// cell".
std::optional<size_t> LWTableCellOrder::indexOf(LWTableCellLocation cell) const {
  for (size_t i = 0; i < cells_.size(); ++i)
    if (LWTableCellLocationsEqual(cells_[i].cell, cell)) return i;
  return std::nullopt;
}

std::optional<LWTableCellLocation> LWTableCellOrder::first() const {
  if (cells_.empty()) return std::nullopt;
  return cells_.front().cell;
}

std::optional<LWTableCellLocation> LWTableCellOrder::last() const {
  if (cells_.empty()) return std::nullopt;
  return cells_.back().cell;
}

std::optional<LWTableCellLocation> LWTableCellOrder::next(LWTableCellLocation cell) const {
  const std::optional<size_t> i = indexOf(cell);
  if (!i || *i + 1 >= cells_.size()) return std::nullopt;
  return cells_[*i + 1].cell;
}

std::optional<LWTableCellLocation> LWTableCellOrder::previous(LWTableCellLocation cell, bool rollOver) const {
  const std::optional<size_t> i = indexOf(cell);
  if (!i) return std::nullopt;
  // In a table of one cell, roll-over gives back that same cell.
  if (*i == 0) return rollOver ? last() : std::nullopt;
  return cells_[*i - 1].cell;
}

std::optional<LWTableCellLocation> LWTableCellOrder::neighbour(LWTableCellLocation cell, int32_t direction) const {
  const std::optional<size_t> i = indexOf(cell);
  if (!i) return std::nullopt;
  // Sideways moves go by list position, so they run across row ends: right from the last cell of a
  // left-to-right row lands on the first cell of the next row.
  if (direction == 1 || direction == 2) {
    // Right goes on in reading order in a left-to-right table and back in a right-to-left one.
    const bool forward = (direction == 1) != isRTL_;
    if (forward) return *i + 1 < cells_.size() ? std::optional(cells_[*i + 1].cell) : std::nullopt;
    return *i > 0 ? std::optional(cells_[*i - 1].cell) : std::nullopt;
  }
  // Up and down: the cell of the row above (below) that covers this cell's leading column.
  const Entry& from = cells_[*i];
  // Down starts below the whole span: a cell at row 1 that is 2 rows high looks at row 3 going
  // down and at row 0 going up. A direction other than 1, 2 or 3 is taken as down.
  const int32_t row = direction == 3 ? from.row - 1 : from.row + from.rows;
  if (row < 0) return std::nullopt;
  // The test uses half-open spans, so a merged cell over columns 0 and 1 is found from column 1 as
  // well.
  for (const Entry& e : cells_)
    if (row >= e.row && row < e.row + e.rows && from.column >= e.column && from.column < e.column + e.columns)
      return e.cell;
  return std::nullopt;
}

pf::Ref<pf::AttributedString> LWTableCellOrder::newLastRow(const pf::AttributedString& text) const {
  if (cells_.empty()) return nullptr;
  const uint32_t lastOffset = cells_.back().cell.tableOffset;
  LWTable* piece = pieceAt(text, lastOffset);
  if (!piece || !piece->grid() || piece->grid()->rows().empty()) return nullptr;
  const LWTableGrid& grid = *piece->grid();
  const int32_t lastRow = int32_t(grid.rows().size()) - 1;
  std::vector<pf::Ref<LWTableCell>> cells;
  for (const pf::Ref<LWTableCell>& cell : piece->cells()) {
    const LWGridRect r = cell->gridRect();
    // Cells that start higher up but reach into the last row are kept: with 3 rows, one at row 1
    // of height 2 covers row 2.
    if (lastRow < r.origin.y || lastRow >= r.origin.y + std::max(r.size.height, 1)) continue;
    // The empty text of the new cell keeps the attributes of the end of this cell's text.
    const pf::AttributedString* contents = cell->contents();
    pf::Ref<pf::Dictionary> attributes =
        contents && contents->length() ? contents->attributesAtIndex(contents->length() - 1) : pf::make<pf::Dictionary>();
    // The single end-of-text character gives the attributes something to sit on, since a string
    // without characters could not carry them.
    const pf::AttributedString empty(pf::String(u"\u0003"), attributes);
    // The cell sits in row 0 with height 1 whatever span its model had, because the new piece has
    // just one row.
    cells.push_back(pf::make<LWTableCell>(
        LWGridRectMake(r.origin.x, 0, r.size.width, 1), empty, cell->verticalAlignment(), cell->cellPadding(),
        pf::Ref<LWBackgroundColor>(cell->backgroundColor()), pf::Ref<LWCellBorder>(cell->line(LWTableCell::kTop)),
        pf::Ref<LWCellBorder>(cell->line(LWTableCell::kBottom)), pf::Ref<LWCellBorder>(cell->line(LWTableCell::kLeading)),
        pf::Ref<LWCellBorder>(cell->line(LWTableCell::kTrailing)),
        pf::Ref<LWCellBorder>(cell->line(LWTableCell::kAscendingDiagonal)),
        pf::Ref<LWCellBorder>(cell->line(LWTableCell::kDescendingDiagonal))));
  }
  if (cells.empty()) return nullptr;
  const LWTableGrid rowGrid(grid.columns(), {grid.rows().back()}, grid.leadingSpace(), grid.isRTL());
  auto row = pf::make<LWTable>(std::move(cells), rowGrid, piece->leadingBleed(), piece->trailingBleed(),
                               piece->identification());
  // The last piece's other attributes are carried over to the new table character; only the table
  // object is exchanged, in a copy of the dictionary.
  pf::Ref<pf::MutableDictionary> attributes = text.attributesAtIndex(lastOffset)->mutableCopy();
  attributes->setObject(row, kInlineTableKey);
  return pf::make<pf::AttributedString>(pf::String(std::u16string(1, kLWTableCharacter)), attributes);
}

LWTableCellStep LWTableCellStepOut(const pf::AttributedString& text, LWTableCellLocation cell, int32_t direction,
                                   bool selectAll) {
  const LWTableCellOrder order(text, cell.tableOffset);
  LWTableCellStep step;
  if (std::optional<LWTableCellLocation> next = order.neighbour(cell, direction)) {
    const bool backwards = (direction == 1 && order.isRTL()) || (direction == 2 && !order.isRTL());
    step.inCell = true;
    step.cell = *next;
    // pf::NotFound means "as far as the text goes". Moving right in a right-to-left table goes
    // back in reading order, so without selectAll the caret lands at the end of that cell.
    if (selectAll)
      step.length = pf::NotFound;
    else if (direction == 3 || ((direction == 1 || direction == 2) && backwards))
      step.offset = pf::NotFound;
    return step;
  }
  const bool forward = direction == 4 || (direction == 1 && !order.isRTL()) || (direction == 2 && order.isRTL()) ||
                       direction < 1 || direction > 4;
  // If no table is found at the offset, the one character there is treated as the table.
  const pf::Range table = order.empty() ? pf::Range{cell.tableOffset, 1} : order.tableRange();
  if (forward) {
    step.offset = table.location + table.length;
    // With a table at 10 of length 2 and a break at 12, the caret goes to 13. If that break is the
    // text's last character, it stays at 12.
    if (step.offset + 1 < text.length() && LWUDBCharacterIsParagraphBreak(text.characterAtIndex(step.offset)))
      step.offset++;
  } else {
    step.offset = table.location;
    if (step.offset > 0 && LWUDBCharacterIsParagraphBreak(text.characterAtIndex(step.offset - 1))) step.offset--;
  }
  return step;
}

std::optional<LWTableCellLocation> LWTableCellMoveInReadingOrder(LWString& string, LWTableCellLocation cell, bool next,
                                                                 bool rollOver,
                                                                 const std::function<bool()>& mayAddRow) {
  const pf::AttributedString& text = *string.skankyGetMutableAttributedString();
  const LWTableCellOrder order(text, cell.tableOffset);
  if (!next) return order.previous(cell, rollOver);
  if (std::optional<LWTableCellLocation> found = order.next(cell)) return found;
  pf::Ref<pf::AttributedString> row = order.newLastRow(text);
  // The row is built first, so permission is not asked when there is nothing to add. An empty
  // mayAddRow counts as consent.
  if (!row || (mayAddRow && !mayAddRow())) return std::nullopt;
  const uint32_t end = order.tableRange().location + order.tableRange().length;
  {
    const LWString::Modification modification(string);
    LWStringRawInsertAttributedCharacters(string, *row, pf::Range{end, 0});
  }
  // The old order does not know the new row. The cell's own offset still holds, because the
  // insertion lies behind it.
  return LWTableCellOrder(*string.skankyGetMutableAttributedString(), cell.tableOffset).next(cell);
}
