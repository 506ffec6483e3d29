#pragma once
// A table, or the piece of it that falls in one column, as one glyph of its line band: its cells (all contents
// first, then all borders, so no cell paints over a neighbour's border), the table hit test that tells a click in a
// cell from one on a border, and the post-layout and PDF work of its cells.
#include <vector>

#include "layout/render/LWRenderedTableCell.h"
#include "layout/render/LWTableHitTestResult.h"
#include "model/tables/LWTable.h"

class LWRenderedTable final : public pf::Object {
 public:
  LWRenderedTable(std::vector<pf::Ref<LWRenderedTableCell>> cells, pf::Ref<LWTableGrid> grid, pf::Size size,
                  pf::Point gridOrigin, bool firstInTable, bool lastInTable, bool hasXREF, bool hasHyperlinks,
                  bool hasCitations, uint32_t identification);

  const std::vector<pf::Ref<LWRenderedTableCell>>& cells() const { return cells_; }
  LWTableGrid* grid() const { return grid_.get(); }
  pf::Size size() const { return size_; }
  pf::Point gridOrigin() const { return gridOrigin_; }
  bool firstInTable() const { return firstInTable_; }
  bool lastInTable() const { return lastInTable_; }
  bool hasXREF() const { return hasXREF_; }
  bool hasHyperlinks() const { return hasHyperlinks_; }
  bool hasCitations() const { return hasCitations_; }
  uint32_t identification() const { return identification_; }
  // How far the table's outer borders reach beyond its first and last column lines; the table's grid may be as wide
  // as its width less both.
  float leadingBleed() const { return leadingBleed_; }
  float trailingBleed() const { return trailingBleed_; }
  void setBleeds(float leading, float trailing) {
    leadingBleed_ = leading;
    trailingBleed_ = trailing;
  }

  // The first cell holding the grid point, or null.
  LWRenderedTableCell* getCellAtGridPoint(LWGridPoint point) const;
  // The pixel rectangle of grid cells, moved by the grid origin (without a grid, empty at the grid origin).
  pf::Rect getCellRect(LWGridRect rect) const;
  // point: relative to the table's glyph origin. constrain: the point is taken as inside the table.
  LWTableHitTestResult hitTestTable(pf::Point point, bool constrain) const;

  // Draws the table with its glyph origin at p.
  void drawAt(pf::GraphicsContext& context, pf::Point p, const LWRenderDrawOptions& options) const;
  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) const;
  void performPostRenderingPass(LWXRefMap* xrefMap, LWCitationMap* citationMap, uint32_t logicalOffset);

 private:
  std::vector<pf::Ref<LWRenderedTableCell>> cells_;
  pf::Ref<LWTableGrid> grid_;
  pf::Size size_;
  pf::Point gridOrigin_;
  bool firstInTable_, lastInTable_, hasXREF_, hasHyperlinks_, hasCitations_;
  uint32_t identification_;
  float leadingBleed_ = 0, trailingBleed_ = 0;
};
