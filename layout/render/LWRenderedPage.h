#pragma once
// One laid-out page as it is drawn, hit-tested and exported: the paper with its colour and background picture, the
// header and footer boxes, the bands of its sections and the floating elements over them. Coordinates are points
// with y up; the page's origin is where it lies in its view, and the content rectangle is relative to the page's
// lower-left corner.
#include <functional>
#include <optional>
#include <vector>

#include "layout/render/LWFloatingElementRendering.h"
#include "layout/render/LWHooterColumn.h"
#include "layout/render/LWRenderedFlachta.h"
#include "layout/render/LWRevisionMarksProvider.h"
#include "foundation/geometry/LWRGBColor.h"
#include "model/values/LWPageBackgroundImage.h"

class LWPageBackgroundImage;
class LWRefreshRegion;

class LWRenderedPage final : public LWRenderedLevel {
 public:
  LWRenderedPage(pf::Rect pageBounds, pf::Rect contentBounds, LWRGBColor backgroundColor,
                 pf::Ref<LWPageBackgroundImage> backgroundImage, int32_t pageIndex, uint32_t indexInPageRange,
                 uint32_t pageRangeStart, int32_t pageType, pf::Ref<LWHooterColumn> headerFrame,
                 pf::Ref<LWHooterColumn> footerFrame, std::vector<pf::Ref<LWRenderedFlachta>> flachtas,
                 std::vector<pf::Ref<LWFloatingElementRendering>> floatingElements);
  ~LWRenderedPage() override;

  pf::Rect pageBounds() const { return bounds_; }
  pf::Rect contentBounds() const { return contentBounds_; }
  LWRGBColor backgroundColor() const { return backgroundColor_; }
  LWHooterColumn* headerFrame() const { return headerFrame_.get(); }
  LWHooterColumn* footerFrame() const { return footerFrame_.get(); }
  const std::vector<pf::Ref<LWRenderedFlachta>>& flachtas() const { return flachtas_; }
  const std::vector<pf::Ref<LWFloatingElementRendering>>& floatingElements() const { return floatingElements_; }
  int32_t pageIndex() const { return pageIndex_; }
  uint32_t indexInPageRange() const { return indexInPageRange_; }
  uint32_t pageRangeStart() const { return pageRangeStart_; }
  int32_t pageType() const { return pageType_; }
  LWRenderView* view() const { return view_; }
  void setView(LWRenderView* view) { view_ = view; }
  void setPageBoundsOrigin(pf::Point origin) { setBoundsOrigin(origin); }
  void setHeaderFrame(pf::Ref<LWHooterColumn> frame);
  void setFooterFrame(pf::Ref<LWHooterColumn> frame);
  void setFlachtas(std::vector<pf::Ref<LWRenderedFlachta>> flachtas);

  pf::Rect contentBoundsInView() const;
  LWFloatingElementRendering* floatingElementWithID(const pf::String& identification) const;
  uint32_t columnCount() const;
  LWRenderedColumn* columnAtIndex(uint32_t index) const;
  uint32_t logicalEnd() const { return logicalOffset() + logicalLength(); }

  // A point (parent coordinates) resolved as deep as the tree goes: the document part under it, the text location
  // inside that part (into table cells, notes, headers and footers, and the text of autotitles, citations and
  // hyperlinks) with its edge, the deepest box and the table hit test. None for a point outside every part.
  struct DeepHit {
    LWRenderDocumentPart part;
    LWTextLocationEdge edge;
    LWStrikeBox* container = nullptr;
    LWTableHitTestResult table;
  };
  std::optional<DeepHit> deepHitTest(pf::Point point);

  // The rectangle of a background picture in a page rect, by its positioning; and its drawing (clipped to the rect).
  static pf::Rect getBackgroundImageRect(const LWPageBackgroundImage& image, const pf::Rect& pageRect);
  // The tiles of a picture of the size over the rect, rows from its top edge down; none for a picture without
  // area, at most 100,000.
  static std::vector<pf::Rect> backgroundTileRects(pf::Size image, const pf::Rect& rect);
  static void drawBackgroundImage(const LWPageBackgroundImage& image, const pf::Rect& pageRect,
                                  pf::GraphicsContext& context);

  // Draws the page (y-up context). On screen, a white page takes the view's background colour; printed or
  // exported, it is not filled. Off screen, the page's PDF anchors and links are written afterwards.
  void drawPage(const pf::Rect& rect, pf::GraphicsContext& context, const LWRenderDrawOptions& options,
                LWRGBColor screenBackgroundColor, bool blockHeaderLine, bool blockFooterLine);
  void drawFrameGuides(pf::GraphicsContext& context, uint32_t viewOptions, bool compactMode, bool blockHeaderLine,
                       bool blockFooterLine) const;
  // Each text box of the page in the order of its text ranges: the header, each band's columns (main text, then
  // footnotes, bottom notes and endnotes), the footer. With a provider, each box comes with its document text range
  // and a note frame whose note the provider does not know is passed over; without one, the range is null.
  struct TextBox {
    LWStrikeBox* box;
    pf::Ref<LWDocumentTextRange> range;
    pf::Point ownerOrigin;  // the origin of the box's owner, relative to the page's lower-left corner
    uint32_t prefix;        // characters before the text's offset 0 in the box's lines (a note's symbol)
  };
  void forEachTextBox(LWRevisionMarksProvider* provider, const std::function<void(const TextBox&)>& f) const;
  // The text ranges the page shows: the header's, every band's (main text, then footnotes, bottom notes and
  // endnotes of each column), the footer's.
  std::vector<pf::Ref<LWDocumentTextRange>> collectTextRanges(LWRevisionMarksProvider& provider) const;
  // Gives every box the tracked-change stretches of its range, or takes them away.
  void renderRevisionMarks(LWRevisionMarksProvider& provider);
  void clearRevisionMarks();
  // What must be redrawn when this rendering replaces the previous one of the same page.
  void collectRenderingChanges(const LWRenderedPage* previous, LWRefreshRegion& region) const;

  // LWSuperContainer: the page answers its view (it sits in no container).
  LWRenderView* getViewAndTranslateOrigin(pf::Point& point) override;
  void positionSubContainers() override;
  // Pages are drawn through drawPage.
  void drawContainerInRect(const pf::Rect&, pf::GraphicsContext&, const LWRenderDrawOptions&) override {}
  std::optional<LWRenderDocumentPart> pixelToDocumentPart(pf::Point point, bool ignoreNonTextElements,
                                                    LWStrikeBox** container) override;
  LWTextLocationEdge hitTestDocumentPart(const LWRenderDocumentPart& part, pf::Point point, bool adjustForClick,
                                         LWStrikeBox** mostDeepContainer, bool deep = false,
                                         LWTableHitTestResult* tableResult = nullptr) override;
  uint32_t logicalOffset() const override;
  uint32_t logicalLength() const override;
  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) override;

 private:
  pf::Rect contentBounds_;
  LWRGBColor backgroundColor_;
  int32_t pageIndex_;
  uint32_t indexInPageRange_, pageRangeStart_;
  int32_t pageType_;
  pf::Ref<LWHooterColumn> headerFrame_, footerFrame_;
  std::vector<pf::Ref<LWRenderedFlachta>> flachtas_;
  std::vector<pf::Ref<LWFloatingElementRendering>> floatingElements_;
  pf::Ref<LWPageBackgroundImage> backgroundImage_;
  LWRenderView* view_ = nullptr;
};
