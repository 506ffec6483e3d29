#pragma once
// One cell of a rendered table piece: a box of the cell's laid-out lines in grid coordinates, with its padding,
// vertical alignment, background and six borders (four edges, two diagonals).
#include "layout/render/LWStrikeBox.h"
#include "foundation/geometry/LWGridGeometry.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellBorder.h"

class LWCellBorderStrokes;
class LWRenderedTableCell final : public LWStrikeBox {
 public:
  struct Borders {
    pf::Ref<LWCellBorder> top, bottom, left, right, rtlDiagonal, ltrDiagonal;
  };
  struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
  };
  enum : int32_t { AlignTop = 0, AlignCenter = 1, AlignBottom = 2, AlignJustified = 3 };

  LWRenderedTableCell(LWGridRect gridRect, std::vector<pf::Ref<LWLayoutLine>> lines, pf::Ref<LWBackgroundColor> background,
                      const Borders& borders, pf::Rect box, const Padding& padding, int32_t verticalAlignment,
                      bool hasXRef, bool hasHyperlinks, bool hasCitations);

  LWGridRect gridRect() const { return gridRect_; }
  float minimalHeight() const { return cellContentHeight_; }
  int32_t compareMinimalHeight(const LWRenderedTableCell& other) const {
    return other.minimalHeight() > minimalHeight() ? -1 : other.minimalHeight() == minimalHeight() ? 0 : 1;
  }
  bool hasXRef() const { return hasXRef_; }
  bool hasHyperlinks() const { return hasHyperlinks_; }
  bool hasCitations() const { return hasCitations_; }
  const Padding& padding() const { return padding_; }

  void stretchToFitHeight(float height) { setBoxHeight(height); }
  // A new height lays the cell out again; a new origin moves it.
  void setCellHeight(float height, pf::Point origin);
  // Places the lines by the vertical alignment inside the padding; a justified cell spreads its lines after the
  // first over the cell's height.
  void layout();

  // The background, then the lines, inside the cell's rectangle; nothing when the cell is outside rect.
  void drawInRect(const pf::Rect& rect, pf::GraphicsContext& context, const LWRenderDrawOptions& options) const override;
  // The cell's borders (and diagonals), added to the table's strokes.
  void addFrameStrokes(LWCellBorderStrokes& strokes, const LWRenderDrawOptions& options) const;

 private:
  LWGridRect gridRect_;
  pf::Ref<LWBackgroundColor> background_;
  Borders borders_;
  Padding padding_;
  int32_t verticalAlignment_;
  float cellContentHeight_;
  bool didLayout_ = false;
  bool hasXRef_, hasHyperlinks_, hasCitations_;
};
