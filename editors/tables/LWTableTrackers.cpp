/*
 * Turns pointer movement during a press in a table into cell text selection, a range of cells, or
 * a changed grid. The cell tracker is a two-state switch: inCell_ says whether the text editor or
 * the table editor gets the movement. For a press on a line, LWTableLinePressInFrame joins the
 * pieces a frame shows into one grid and numbers the line. A grid tracker then records its limits
 * and the pointer's offset from the line once, at construction, and each drag computes sizes from
 * the current pointer position. Both grid trackers also move origin_ in a right-to-left table, so
 * grid() and gridOrigin() must be read together after a drag.
 */
#include "editors/tables/LWTableTrackers.h"

#include <algorithm>

#include "editors/tables/LWTableUIClient.h"
#include "editors/text/LWTextEditor.h"
#include "layout/render/LWRenderedTable.h"
#include "layout/render/LWStrikeBox.h"

namespace {

constexpr float kMinimumRowHeight = 2;
constexpr float kMinimumColumnWidth = 4;

// A grid line's place in view points: column line i (x) and row line j (y), the grid's origin at the top-left.
float viewX(const LWTableGrid& grid, pf::Point origin, int32_t i) {
  return origin.x + grid.pointFromGridPoint(LWGridPointMake(i, 0)).x;
}
float viewY(const LWTableGrid& grid, pf::Point origin, int32_t j) {
  // The grid measures y upwards, so the height minus y flips it: in a grid 100 high, a row line at
  // 70 stands 30 below the origin.
  return origin.y + grid.pixelSize().height - grid.pointFromGridPoint(LWGridPointMake(0, j)).y;
}

}  // namespace

// ---- A press in a cell ------------------------------------------------------------------------------------------

LWTableTracker::LWTableTracker(LWTableTrackerOwner& owner, pf::Ref<LWCellSpec> pressed, LWCharacterEdge pressEdge,
                               int32_t clickCount, uint32_t modifierFlags)
    : owner_(owner), pressed_(std::move(pressed)), pressEdge_(pressEdge), clickCount_(clickCount),
      modifierFlags_(modifierFlags) {}

void LWTableTracker::drag(const LWCellSpec* cell, LWCharacterEdge edgeInCell) {
  if (cell && cell->isEqualToCellSpec(pressed_)) {
    if (!inCell_) {
      // Back into the pressed cell: text selection again, from the press.
      owner_.tableTrackerSwitchToCellEditor(true);
      if (LWTextEditor* editor = owner_.tableTrackerCellEditor())
        editor->userClicked(std::min(pressEdge_.fOffset, editor->textLength()), pressEdge_.fLeadingEdge, clickCount_,
                            false, modifierFlags_);
      inCell_ = true;
    }
    if (LWTextEditor* editor = owner_.tableTrackerCellEditor())
      editor->userDragged(std::min(edgeInCell.fOffset, editor->textLength()), edgeInCell.fLeadingEdge);
    return;
  }
  // A null cell also counts as leaving: the range then holds the pressed cell alone until the
  // pointer reaches another one.
  if (inCell_) {
    // Out of the pressed cell: the text selection ends and a range of cells starts there.
    if (LWTextEditor* editor = owner_.tableTrackerCellEditor()) editor->userReleasedMouseButton();
    owner_.tableTrackerSwitchToCellEditor(false);
    if (LWTableUIClient* table = owner_.tableTrackerTableEditor()) table->userClickedCell(*pressed_);
    inCell_ = false;
  }
  // Over no cell the range stays as it was last reached.
  if (cell)
    if (LWTableUIClient* table = owner_.tableTrackerTableEditor()) table->userDraggedToCell(*cell);
}

void LWTableTracker::release() {
  // Once the press has become a range, the cell editor is no longer current and nothing is left to
  // end.
  if (!inCell_) return;
  if (LWTextEditor* editor = owner_.tableTrackerCellEditor()) editor->userReleasedMouseButton();
}

// ---- Guides -------------------------------------------------------------------------------------------------------

LWTableGuides LWTableGuidesOfGrid(const LWTableGrid& grid, pf::Point origin) {
  LWTableGuides guides;
  const LWGridSize size = grid.gridSize();
  const float top = viewY(grid, origin, 0), bottom = viewY(grid, origin, size.height);
  const float start = viewX(grid, origin, 0), end = viewX(grid, origin, size.width);
  // Both loops include the outer lines, so 3 columns and 2 rows give 4 + 3 = 7 guides.
  for (int32_t i = 0; i <= size.width; ++i) {
    const float x = viewX(grid, origin, i);
    guides.lines.push_back({pf::Point{x, top}, pf::Point{x, bottom}});
  }
  for (int32_t j = 0; j <= size.height; ++j) {
    const float y = viewY(grid, origin, j);
    guides.lines.push_back({pf::Point{start, y}, pf::Point{end, y}});
  }
  guides.area = pf::Rect(origin, grid.pixelSize());
  return guides;
}

// ---- A press on a line -------------------------------------------------------------------------------------------

std::optional<LWTableLinePress> LWTableLinePressInFrame(const LWStrikeBox& frame, pf::Range tableRange,
                                                        uint32_t pressedPiece, const LWTableHitTestResult& hit) {
  const bool column = hit.kind == LWTableHitTestResult::VerticalBorder;
  if (!column && hit.kind != LWTableHitTestResult::HorizontalBorder) return std::nullopt;
  LWTableLinePress press;
  press.column = column;
  press.grid = pf::make<LWTableGrid>();
  bool first = true;
  int32_t rowsBeforePressed = 0;
  float width = 0;
  // Each offset of the range stands for one piece of the table; pieces this frame does not render,
  // or that have no grid, are skipped.
  for (uint32_t at = tableRange.location; at < tableRange.location + tableRange.length; ++at) {
    pf::Point gridOrigin{};
    const LWRenderedTable* table = frame.renderedTableAtOffset(at, &gridOrigin);
    if (!table || !table->grid()) continue;
    if (first) {
      press.grid->setGrid(*table->grid());
      press.firstPiece = at;
      // The box's y grows upwards, so the top-left corner lies one grid height above the grid's
      // origin.
      press.topLeftInBox = pf::Point{gridOrigin.x, gridOrigin.y + table->grid()->pixelSize().height};
      width = table->size().width - (table->leadingBleed() + table->trailingBleed());
      first = false;
    } else {
      press.grid->addGrid(*table->grid());
    }
    // The hit counts rows within its own piece, while the joined grid counts from the first piece
    // shown, so the rows of earlier shown pieces are added below.
    if (at < pressedPiece) rowsBeforePressed += int32_t(table->grid()->rows().size());
  }
  if (first || press.grid->gridSize().width <= 0) return std::nullopt;
  // A table already wider than its container keeps its present width as the limit, so that a drag
  // does not force it narrower at once.
  press.maxTableWidth = std::max(width, press.grid->pixelSize().width);
  const bool near = hit.flag;
  // A near hit takes the line before the hit cell, otherwise the one after it. With 3 rows in
  // earlier pieces, a far hit on a one-row cell at row 1 gives 1 + 3 + 1 = 5.
  press.index = column ? hit.gridRect.origin.x + (near ? 0 : hit.gridRect.size.width)
                       : hit.gridRect.origin.y + rowsBeforePressed + (near ? 0 : hit.gridRect.size.height);
  // The table's top line is no row's bottom line: a press there goes into the cell below it.
  if (!column && press.index == 0) return std::nullopt;
  return press;
}

// ---- A column or row line ---------------------------------------------------------------------------------------

LWTableGridTracker::LWTableGridTracker(pf::Ref<LWTableGrid> grid, pf::Point gridOrigin, bool trackingRow,
                                       int32_t index, float maxTableWidth, pf::Point press)
    : grid_(std::move(grid)), origin_(gridOrigin), trackingRow_(trackingRow), index_(std::max(index, 1)),
      maxTableWidth_(maxTableWidth) {
  const LWGridSize size = grid_->gridSize();
  // In a grid without rows or columns this can bring the index down to 0, which drag() and
  // result() both guard against.
  index_ = std::min(index_, trackingRow_ ? size.height : size.width);
  // The line keeps its distance to the pointer.
  grab_ = linePosition() - (trackingRow_ ? press.y : press.x);
  if (!trackingRow_) {
    const std::vector<float>& columns = grid_->columns();
    if (index_ < size.width) {
      // For an inner line span_ is the width the two neighbours share; for the last line it is
      // everything except the last column, leading space included.
      span_ = columns[size_t(index_ - 1)] + columns[size_t(index_)];
    } else {
      span_ = grid_->leadingSpace();
      for (int32_t c = 0; c + 1 < size.width; ++c) span_ += columns[size_t(c)];
    }
  }
}

float LWTableGridTracker::linePosition() const {
  return trackingRow_ ? viewY(*grid_, origin_, index_) : viewX(*grid_, origin_, index_);
}

void LWTableGridTracker::drag(pf::Point point) {
  const LWGridSize size = grid_->gridSize();
  if (size.width <= 0 || size.height <= 0) return;
  if (trackingRow_) {
    const float y = point.y + grab_;
    // The row's upper line stays put and its height follows the pointer; the other rows keep their
    // heights.
    grid_->setRowToHeight(index_ - 1, std::max(y - viewY(*grid_, origin_, index_ - 1), kMinimumRowHeight));
    return;
  }
  const bool rtl = grid_->isRTL();
  const float oldWidth = grid_->pixelSize().width;
  const float x = point.x + grab_;
  const float edge = viewX(*grid_, origin_, index_ - 1);
  // Column lines run leftwards in a right-to-left table, so the width is measured from the
  // column's fixed edge towards the left.
  float w = std::max(rtl ? edge - x : x - edge, kMinimumColumnWidth);
  if (index_ < size.width) {
    // The neighbour keeps its minimum too: with a span of 100, a wanted width of 98 becomes 96 and
    // leaves 4.
    if (span_ - w < kMinimumColumnWidth) w = span_ - kMinimumColumnWidth;
    grid_->setColumnToWidth(index_ - 1, w);
    grid_->setColumnToWidth(index_, span_ - w);
  } else {
    // The far edge: the table grows no wider than its container allows.
    grid_->setColumnToWidth(index_ - 1, std::max(std::min(w, maxTableWidth_ - span_), kMinimumColumnWidth));
  }
  // A right-to-left table keeps its right edge.
  if (rtl) origin_.x += oldWidth - grid_->pixelSize().width;
}

float LWTableGridTracker::result() const {
  const std::vector<float>& values = trackingRow_ ? grid_->rows() : grid_->columns();
  return index_ >= 1 && size_t(index_) <= values.size() ? values[size_t(index_ - 1)] : 0.0f;
}

// ---- The leading edge -------------------------------------------------------------------------------------------

LWTableLeadingSpaceTracker::LWTableLeadingSpaceTracker(pf::Ref<LWTableGrid> grid, pf::Point gridOrigin,
                                                       float maxTableWidth, pf::Point press)
    : grid_(std::move(grid)), origin_(gridOrigin), maxTableWidth_(maxTableWidth) {
  const float width = grid_->pixelSize().width;
  // The outer edge, which the indent is measured from: the left side of the area, or the right
  // side in a right-to-left table.
  anchor_ = origin_.x + (grid_->isRTL() ? width : 0);
  body_ = width - grid_->leadingSpace();
  grab_ = viewX(*grid_, origin_, 0) - press.x;
}

float LWTableLeadingSpaceTracker::linePosition() const { return viewX(*grid_, origin_, 0); }

void LWTableLeadingSpaceTracker::drag(pf::Point point) {
  const float x = point.x + grab_;
  float space = std::max(grid_->isRTL() ? anchor_ - x : x - anchor_, 0.0f);
  // With a body of 400 and a limit of 420 the indent stops at 20; a body wider than the limit gets
  // none.
  if (body_ + space > maxTableWidth_) space = std::max(maxTableWidth_ - body_, 0.0f);
  grid_->setLeadingSpace(space);
  // A right-to-left table keeps its outer (right) edge.
  if (grid_->isRTL()) origin_.x = anchor_ - grid_->pixelSize().width;
}
