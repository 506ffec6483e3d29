#pragma once
// What a press in a table drawn in the document view starts, until the button goes up:
// - LWTableTracker: a press in a cell. It selects text in that cell while the pointer stays in it, and turns into a
//   range of cells as soon as the pointer enters another cell of the table (back into text when it returns).
// - LWTableGridTracker: a press on a column line (the two columns beside it share their width) or on a row's bottom
//   line, of the part of the table one container shows.
// - LWTableLeadingSpaceTracker: a press on the table's leading edge (its indent from the column's start edge).
// The grid trackers change a working copy of the table's grid as the pointer moves; the view draws that grid over
// the page (guides) and, at the release, the owner writes the result into the text once: one undo step.
//
// The grid trackers work in the document view's points, y down, with the grid's origin at the top-left corner of its
// area (the leading space included).

#include <cstdint>
#include <optional>
#include <vector>

#include "editing/LWCellSpec.h"
#include "foundation/geometry/LWCharacterEdge.h"
#include "layout/render/LWTableHitTestResult.h"
#include "model/tables/LWTable.h"
#include "platform/foundation/Range.h"

class LWStrikeBox;
class LWTableUIClient;
class LWTextEditor;

// What the cell tracker asks of the window: which editor is current for the table.
class LWTableTrackerOwner {
 public:
  virtual ~LWTableTrackerOwner() = default;
  // cellEditor: the pressed cell's text editor becomes current (with its text as it was); otherwise the table
  // editor of the table, with no range yet.
  virtual void tableTrackerSwitchToCellEditor(bool cellEditor) = 0;
  virtual LWTextEditor* tableTrackerCellEditor() = 0;
  virtual LWTableUIClient* tableTrackerTableEditor() = 0;
};

class LWTableTracker {
 public:
  // pressed: the absolute spec of the pressed cell; the press (edge in its text, clicks, modifiers) was handed to
  // the cell's editor already.
  LWTableTracker(LWTableTrackerOwner& owner, pf::Ref<LWCellSpec> pressed, LWCharacterEdge pressEdge,
                 int32_t clickCount, uint32_t modifierFlags);
  // The pointer over a cell of the table (its absolute spec and the edge in its text), or over none.
  void drag(const LWCellSpec* cell, LWCharacterEdge edgeInCell);
  // The button went up: a text selection in the cell ends; a range of cells stays as it was last reached.
  void release();
  bool inCell() const { return inCell_; }

 private:
  LWTableTrackerOwner& owner_;
  pf::Ref<LWCellSpec> pressed_;
  LWCharacterEdge pressEdge_;
  int32_t clickCount_;
  uint32_t modifierFlags_;
  bool inCell_ = true;
};

// The guides of a grid: its column and row lines in view points.
struct LWTableGuides {
  std::vector<std::pair<pf::Point, pf::Point>> lines;
  pf::Rect area;
};
LWTableGuides LWTableGuidesOfGrid(const LWTableGrid& grid, pf::Point origin);

// A press on one of a table's lines, as the frame that shows the press sees the table: the grid of the pieces of the
// table it shows, joined from the top; where that grid's top-left corner stands in the frame's box (y up); the widest
// the table may become (the container's width less the table's bleeds); the first piece the frame shows; and the
// line pressed (index 0: the leading edge; else the line after column, or row, index - 1, rows counted from the
// frame's first piece).
struct LWTableLinePress {
  pf::Ref<LWTableGrid> grid;
  pf::Point topLeftInBox{};
  float maxTableWidth = 0;
  uint32_t firstPiece = 0;
  bool column = true;
  int32_t index = 0;
};
// None when the hit is no column or row line (the table's top line is none) or the frame shows none of the table.
std::optional<LWTableLinePress> LWTableLinePressInFrame(const LWStrikeBox& frame, pf::Range tableRange,
                                                        uint32_t pressedPiece, const LWTableHitTestResult& hit);

class LWTableGridTracker {
 public:
  // index: the line dragged (line i lies after column i - 1, or after row i - 1), at least 1; maxTableWidth: the
  // widest the table may become (its container's width less its bleeds).
  LWTableGridTracker(pf::Ref<LWTableGrid> grid, pf::Point gridOrigin, bool trackingRow, int32_t index,
                     float maxTableWidth, pf::Point press);
  void drag(pf::Point point);
  // The width of column index - 1, or the height of row index - 1.
  float result() const;
  const LWTableGrid& grid() const { return *grid_; }
  pf::Point gridOrigin() const { return origin_; }
  bool trackingRow() const { return trackingRow_; }
  int32_t index() const { return index_; }
  // The position of the line dragged (x of a column line, y of a row line) in view points.
  float linePosition() const;

 private:

  pf::Ref<LWTableGrid> grid_;
  pf::Point origin_;
  bool trackingRow_;
  int32_t index_;
  float maxTableWidth_;
  float grab_ = 0;
  float span_ = 0;
};

class LWTableLeadingSpaceTracker {
 public:
  LWTableLeadingSpaceTracker(pf::Ref<LWTableGrid> grid, pf::Point gridOrigin, float maxTableWidth, pf::Point press);
  void drag(pf::Point point);
  const LWTableGrid& grid() const { return *grid_; }
  pf::Point gridOrigin() const { return origin_; }
  // The x of the table's leading edge in view points.
  float linePosition() const;

 private:
  pf::Ref<LWTableGrid> grid_;
  pf::Point origin_;
  float maxTableWidth_;
  float anchor_ = 0;
  float body_ = 0;
  float grab_ = 0;
};
