#pragma once
// One laid-out page in the document view: owns the rendered page made from its planned page (on first need, kept
// until the plan or a mode changes), and paints it through the page-picture cache, which draws it with the render
// tree into a Cairo image at the view's scale. Geometry is kept in points; the widget's geometry is that times the
// document view's scale.

#include <QWidget>

#include <cstdint>
#include <vector>

#include <memory>
#include <optional>

#include "foundation/geometry/LWRGBColor.h"
#include "foundation/text/LWTextLocation.h"
#include "layout/render/LWAnnotationsPane.h"
#include "layout/render/LWRenderDocumentPart.h"
#include "layout/render/LWSuperContainer.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "views/LWHooterEditingOverlay.h"

class LWPlannedPage;
class LWRenderedPage;
class LWStrikeBox;
class LWPageViewOwner;
namespace pf {
class GraphicsContext;
class PageImage;
}

class LWPageView final : public QWidget, public LWRenderView, public LWHooterEditingOverlayOwner {
  Q_OBJECT

 public:
  // Geometry constants, in points.
  static constexpr float kPageMargin = 12;
  static constexpr float kPaneWidth = 168;
  static constexpr float kCompactPaneGap = 20;

  LWPageView(pf::Ref<LWPlannedPage> plan, LWPageViewOwner* owner, bool compactViewMode, bool showSeperator,
             int32_t spreadMode, bool annotationsPaneVisible, bool revisionMarksVisible, QWidget* parent);
  ~LWPageView() override;

  // Where the page's bounds origin lies in a page view (y up), and the page view's size, for the settings.
  static pf::Point calcPageOriginForPagePlan(const LWPlannedPage* plan, int32_t spreadMode, bool compactViewMode,
                                             bool annotationsPaneVisible);
  static pf::Size calcFrameSizeForPagePlan(const LWPlannedPage* plan, int32_t spreadMode, bool compactViewMode,
                                           bool annotationsPaneVisible);

  LWPlannedPage* pagePlan() const { return pagePlan_.get(); }
  // A new plan of the same page after a layout run: the picture is redrawn only when the rendering changed.
  void setPagePlan(pf::Ref<LWPlannedPage> plan);
  // The rendered page, made on first use.
  LWRenderedPage* pageRendering();
  bool hasRendering() const { return bool(pageRendering_); }
  uint32_t pageIndex() const;

  bool validPage() const { return validPage_; }
  void setValidPage(bool valid) { validPage_ = valid; }
  // While the document's layout goes on in idle time after an edit, the view of a page past the laid-out ones
  // waits at its place (`index`) for its page: it keeps its size, shows an empty sheet and answers no point until
  // a plan of its page comes (setPagePlan).
  void waitForPage(uint32_t index);
  bool waitsForPage() const { return waiting_; }
  uint32_t documentViewOptions() const { return documentViewOptions_; }
  void setDocumentViewOptions(uint32_t options);
  void setScreenBackgroundColor(LWRGBColor color);
  void setShowSeperator(bool show) { showSeperator_ = show; }
  bool compactViewMode() const { return compactViewMode_; }
  void setCompactViewMode(bool compact);
  void setSpreadMode(int32_t mode);
  void setAnnotationsPaneVisible(bool paneVisible, bool revisionMarksVisible);
  // Keeps the frame origin, sizes the frame for the settings and drops the rendering.
  void adjustForViewAndSpreadMode();
  // Marks the page's pictures stale and repaints.
  void invalidatePage();
  // The page's content changed under the same plan: a new rendering and new pictures.
  void pageChanged();
  // After a layout run that changed the page: a new rendering, and only what differs from the old one is drawn
  // again into the kept picture (all of it when the page's frame changed or no picture is kept).
  void pageContentChanged();
  // Pictures drawn again in part (pageContentChanged, a new plan of a shown page).
  uint64_t partialRedrawCount() const { return partialRedraws_; }

  // The frame in the document view's points (y down).
  pf::Rect frame() const { return frame_; }
  void setFrameOrigin(pf::Point origin);
  // Places the widget for the document view's scale (pixels per point).
  void placeAtScale(double scale);
  double scale() const { return scale_; }
  uint64_t pictureKey() const { return pictureKey_; }
  // The page's picture at the view's scale, drawn now when the cache does not keep it (null without a rendering).
  pf::Ref<pf::PageImage> picture();
  // Whether the cache keeps the page's picture at the view's scale.
  bool hasPicture() const;

  // --- Hit testing. Points are in the document view's points (y down); the render tree lives in the page view's
  // own space (y up), where the rendering's page bounds origin is placed.
  pf::Point documentViewPointToLocal(pf::Point point) const;
  pf::Point localPointToDocumentView(pf::Point point) const;
  // The document part under the point, and the box that shows it; none outside every part (the rendering is made
  // when needed).
  std::optional<LWRenderDocumentPart> pixelToDocumentPart(pf::Point point, bool ignoreNonTextElements,
                                                          LWStrikeBox** container);
  // The caret position in the part nearest the point (adjusted for a click); deep: into cells and inline texts. An
  // all-zero edge without a rendering.
  LWTextLocationEdge hitTestPageViewPoint(pf::Point point, const LWRenderDocumentPart& part, bool deep,
                                          LWTableHitTestResult* tableResult, LWStrikeBox** mostDeepContainer);

  // --- The selection drawn over the page: rectangles in the document view's points, and whether the last is a
  // caret (drawn as a bar). Set by the document view; an empty list draws nothing.
  void setSelectionRects(std::vector<pf::Rect> rects, bool caret);
  const std::vector<pf::Rect>& selectionRects() const { return selectionRects_; }
  bool showsCaret() const { return caret_; }
  // The caret blinks: hidden phases draw the selection without it.
  void setCaretVisible(bool visible);
  // The cells of a selected range of cells, in the document view's points: a grey veil over each.
  void setCellVeilRects(std::vector<pf::Rect> rects);
  const std::vector<pf::Rect>& cellVeilRects() const { return cellVeilRects_; }
  // The frame of a selected image and its four knobs, in the document view's points (frame first); empty: none.
  void setKnobRects(std::vector<pf::Rect> rects);
  const std::vector<pf::Rect>& knobRects() const { return knobRects_; }
  // Where a drag over the page would drop, in the document view's points (none: hidden); drawn as a black bar.
  void setDropIndicatorRect(std::optional<pf::Rect> rect);
  const std::optional<pf::Rect>& dropIndicatorRect() const { return dropIndicator_; }

  // LWRenderView: the render tree asks its page to be drawn again.
  void setNeedsDisplay() override { invalidatePage(); }
  // A rect of the page (in this view's space, y up, as the render tree gives it) drawn again into the kept
  // picture; the whole page when no picture is kept.
  void setNeedsDisplayInRect(const pf::Rect& rect) override;

  // --- The annotations pane beside the page while it is visible: made on first use with the page's tracked
  // changes, kept until the rendering goes (a new plan, a mode change) or it is refreshed.
  LWAnnotationsPane* annotationsPane();
  void clearAnnotationPane();
  // Made anew (the changes or their authors' visibility changed) and drawn again.
  void refreshAnnotationPane();
  // The bubble of the change at the selection is highlighted.
  void refreshAnnotationPaneSelection();
  // The pane's frame in the page view's space (y up); the point of the view's space (y up) of a widget point.
  pf::Rect annotationsPaneFrame();
  pf::Point localPointOf(const QPointF& widgetPoint) const;

  // --- The editing overlay over the header or footer being edited on this page: made, placed or removed as the
  // owner's edited header or footer and this page's rendering say (after every new rendering and scale, and when
  // the document view tells it that the edited part changed).
  void adjustHooterOverlay();
  LWHooterEditingOverlay* hooterOverlay() const { return hooterOverlay_.get(); }
  // LWHooterEditingOverlayOwner: forwarded to the owner; the fitting height is the rendered column's.
  void setHooterOverrideHeight(float height, bool autoHeight) override;
  void hooterHeightChangesEnded() override;
  float fittingHooterHeight() override;
  void acceptHooter() override;
  void rejectHooter() override;
  std::vector<std::pair<pf::String, int32_t>> structureFlows() override;
  void performHooterInsertAction(const char* action, const pf::String& text) override;
  bool canPerformHooterInsertAction(const char* action) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Presses on the overlay are its own; any other goes on to the document view.
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void dropRendering();
  void drawIntoPicture(pf::GraphicsContext& context, LWRenderedPage& rendering, const pf::Rect& dirty);
  // Draws what the current rendering changed against the old one into the kept picture; false when that cannot be
  // done in part (nothing kept, the page itself changed).
  bool redrawChangesFrom(const LWRenderedPage* old);
  // Draws a rect of the view's space (y up) again into the kept picture and repaints it; false when no picture is
  // kept.
  bool redrawRectOfPicture(LWRenderedPage& now, const pf::Rect& rect);

  LWPageViewOwner* owner_;  // not owned
  uint32_t documentViewOptions_ = 0;
  pf::Ref<LWPlannedPage> pagePlan_;
  pf::Ref<LWRenderedPage> pageRendering_;
  bool validPage_ = false;
  bool waiting_ = false;
  uint32_t waitingIndex_ = 0;
  bool compactViewMode_;
  bool showSeperator_;
  bool annotationsPaneVisible_;
  bool revisionMarksVisible_;
  LWRGBColor screenBackgroundColor_{1, 1, 1};
  int32_t spreadMode_;
  pf::Rect frame_;
  double scale_ = 1;
  uint64_t pictureKey_;
  uint64_t partialRedraws_ = 0;
  std::vector<pf::Rect> selectionRects_;
  std::vector<pf::Rect> cellVeilRects_;
  std::vector<pf::Rect> knobRects_;
  bool caret_ = false;
  bool caretVisible_ = true;
  std::optional<pf::Rect> dropIndicator_;
  std::unique_ptr<LWHooterEditingOverlay> hooterOverlay_;
  bool overlayTracking_ = false;
  // The annotations pane, its picture (the pane and its lines to the changes, over the whole view) and the button
  // of it being pressed.
  pf::Ref<LWAnnotationsPane> annotationsPane_;
  pf::Ref<pf::PageImage> panePicture_;
  // What the pane asks to be drawn again: only its own picture.
  struct PaneView final : LWRenderView {
    LWPageView* page = nullptr;
    void setNeedsDisplay() override { page->panePictureChanged(); }
    void setNeedsDisplayInRect(const pf::Rect&) override { page->panePictureChanged(); }
  } paneView_;
  void panePictureChanged();
  LWAnnotationsPaneElementSpec paneTracking_{};
  void drawPanePicture(QPainter& painter);
  bool pressOnAnnotationsPane(QMouseEvent* event);
};
