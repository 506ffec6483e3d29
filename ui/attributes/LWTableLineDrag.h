#pragma once
// A drag of one of a table's lines in a view that draws the table (the document view, a rich-text field): a column
// line, a row's bottom line or the table's leading edge, from the press to the release. The tracker changes a
// working copy of the grid as the pointer moves; its guides (every column and row line) are drawn over the view, and
// the tracking ruler over the view, when there is one, marks where a column line or the leading edge stands. The view
// writes the result into its text once, at the release (one undo step). Finishing the drag, or its going, takes the
// guides away and lets the ruler go.
//
// Points are the view's points, y down, the grid's origin at the top-left corner of its area; scale turns them into
// the view's pixels.

#include <QPointer>
#include <QWidget>

#include <cstdint>
#include <optional>

#include "editors/tables/LWTableTrackers.h"

class LWTrackingRuler;

class LWTableLineDrag {
 public:
  // index 0: the leading edge (row or not); else the line after column (or row) index - 1. rulerBorrowed may be null.
  LWTableLineDrag(QWidget* view, double scale, LWTrackingRuler* rulerBorrowed, pf::Ref<LWTableGrid> grid,
                  pf::Point gridOrigin, bool row, int32_t index, float maxTableWidth, pf::Point press);
  LWTableLineDrag(LWTableLineDrag&& other) noexcept;
  LWTableLineDrag& operator=(LWTableLineDrag&&) = delete;
  LWTableLineDrag(const LWTableLineDrag&) = delete;
  ~LWTableLineDrag() { finish(); }

  // The pointer moved: the line follows (a move within 2 points of the press is not a drag yet).
  void drag(pf::Point point);
  bool moved() const { return moved_; }
  bool isLeadingEdge() const { return leading_.has_value(); }
  bool tracksRow() const { return grid_ && grid_->trackingRow(); }
  // The line dragged (at least 1 for a column or row line).
  int32_t index() const { return grid_ ? grid_->index() : 0; }
  // The width of column index - 1, or the height of row index - 1.
  float result() const { return grid_ ? grid_->result() : 0; }
  // The grid as dragged (its column widths and leading space, its row heights).
  const LWTableGrid& grid() const { return leading_ ? leading_->grid() : grid_->grid(); }
  LWTableGuides guides() const;
  // The guides hidden and the ruler let go; the result stays readable.
  void finish();

 private:
  // The x of the line the ruler marks, in the view's pixels; none for a row line.
  std::optional<float> rulerPosition() const;
  void showGuides();

  QPointer<QWidget> view_;
  QPointer<QWidget> guidesView_;
  LWTrackingRuler* rulerBorrowed_ = nullptr;
  QPointer<QWidget> rulerWidget_;
  double scale_ = 1;
  std::optional<LWTableGridTracker> grid_;
  std::optional<LWTableLeadingSpaceTracker> leading_;
  pf::Point press_;
  bool moved_ = false;
  bool active_ = false;
};
