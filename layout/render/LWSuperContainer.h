#pragma once
// The protocol every level of the render tree above the strike boxes adopts (page, band, column): placing the
// levels below, drawing, mapping points to document parts and text locations, and writing PDF anchors and links.
// Every level keeps its rectangle in its parent's coordinates (y up) and translates by its origin before handing
// anything down.
#include <optional>

#include "layout/render/LWRenderDocumentPart.h"
#include "layout/render/LWRenderableLine.h"
#include "layout/render/LWTableHitTestResult.h"
#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/Range.h"
#include "platform/graphics/GraphicsContext.h"

class LWStrikeBox;

// The view a page is shown in, as the render tree sees it (the page views of the application implement it).
class LWRenderView {
 public:
  virtual ~LWRenderView() = default;
  virtual void setNeedsDisplay() {}
  virtual void setNeedsDisplayInRect(const pf::Rect&) {}
};

class LWSuperContainer {
 public:
  virtual ~LWSuperContainer() = default;
  // Adds this level's origin (and those above) to the point; answers the view.
  virtual LWRenderView* getViewAndTranslateOrigin(pf::Point& point) = 0;
  virtual void positionSubContainers() = 0;
  virtual void drawContainerInRect(const pf::Rect& rect, pf::GraphicsContext& context,
                                   const LWRenderDrawOptions& options) = 0;
  // The document part under a point (in this level's parent coordinates) and the box that shows it.
  virtual std::optional<LWRenderDocumentPart> pixelToDocumentPart(pf::Point point, bool ignoreNonTextElements,
                                                            LWStrikeBox** container) = 0;
  // The caret position nearest to a point inside the document part; deep: into table cells (the table hit test
  // goes to tableResult).
  virtual LWTextLocationEdge hitTestDocumentPart(const LWRenderDocumentPart& part, pf::Point point, bool adjustForClick,
                                                 LWStrikeBox** mostDeepContainer, bool deep = false,
                                                 LWTableHitTestResult* tableResult = nullptr) = 0;
  virtual uint32_t logicalOffset() const = 0;
  virtual uint32_t logicalLength() const = 0;
  virtual void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) = 0;
};
