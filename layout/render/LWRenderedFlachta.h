#pragma once
// A drawn band of a page holding the columns of one section side by side (right to left for right-to-left
// sections), with the gutter lines between them and the line numbers beside them.
#include <vector>

#include "layout/render/LWRenderedColumn.h"
#include "platform/graphics/GraphicsState.h"

class LWRenderedFlachta final : public LWRenderedLevel {
 public:
  struct GutterLine {
    int32_t type = 0;  // stroke type; 0 none
    pf::RGBAComponents color{0, 0, 0, 1};
    float width = 1;
    float topDistance = 0, bottomDistance = 0;
  };
  LWRenderedFlachta(std::vector<pf::Ref<LWRenderedColumn>> columns, pf::Rect bounds, int32_t columnOrder,
                    float gutterWidth, const GutterLine& gutterLine,
                    pf::Ref<LWLineNumberingAttributes> lineNumberAttributes, bool containsNumberingChanges);
  ~LWRenderedFlachta() override;

  // The x of a column: the columns and gutters fall short of the band by a whole-point leftover, spread one
  // point per column over the first columns.
  static float columnPositionForColumnIndex(uint32_t i, uint32_t n, float flachtaWidth, int32_t columnOrder,
                                            float columnWidth, float gutterWidth);

  const std::vector<pf::Ref<LWRenderedColumn>>& columns() const { return columns_; }
  void setColumns(std::vector<pf::Ref<LWRenderedColumn>> columns);
  int32_t columnOrder() const { return columnOrder_; }
  int32_t leftoverWidth() const { return leftoverWidth_; }
  LWLineNumberingAttributes* lineNumberAttributes() const { return lineNumberAttributes_.get(); }
  bool containsNumberingChanges() const { return containsNumberingChanges_; }

  // The column under a point in the band's parent coordinates.
  LWRenderedColumn* pixelToColumn(pf::Point point) const;
  void drawGutterLinesInContext(pf::GraphicsContext& context, const LWRenderDrawOptions& options) const;
  void drawLineNumbersInRect(const pf::Rect& rect, pf::GraphicsContext& context);

  // What must be redrawn when this band replaces the previous one at the same place (owner coordinates).
  void collectRenderingChanges(const LWRenderedFlachta* previous, LWRefreshRegion& region) const;

  // LWSuperContainer.
  void positionSubContainers() override;
  void drawContainerInRect(const pf::Rect& rect, pf::GraphicsContext& context,
                           const LWRenderDrawOptions& options) override;
  std::optional<LWRenderDocumentPart> pixelToDocumentPart(pf::Point point, bool ignoreNonTextElements,
                                                    LWStrikeBox** container) override;
  LWTextLocationEdge hitTestDocumentPart(const LWRenderDocumentPart& part, pf::Point point, bool adjustForClick,
                                         LWStrikeBox** mostDeepContainer, bool deep = false,
                                         LWTableHitTestResult* tableResult = nullptr) override;
  uint32_t logicalOffset() const override;
  uint32_t logicalLength() const override;
  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) override;

 private:
  std::vector<pf::Ref<LWRenderedColumn>> columns_;
  int32_t columnOrder_;
  float gutterWidth_;
  int32_t leftoverWidth_ = 0;
  GutterLine gutterLine_;
  pf::Ref<LWLineNumberingAttributes> lineNumberAttributes_;
  bool containsNumberingChanges_;
};
