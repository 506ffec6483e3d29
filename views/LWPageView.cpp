/*
 * Shows one laid-out page as a widget: the page itself is a picture kept in the shared image
 * cache, and the selection, caret, knobs, annotations pane, header/footer overlay and drop bar are
 * painted over it at each paint. The rendering is made from the page plan on first need and
 * dropped when the plan, a mode or the content changes; the cached picture has its own life and is
 * then kept, patched or thrown away. Three spaces meet here: the document view's points (y down),
 * this view's local points (y up, origin at the frame's bottom left) and widget pixels (y down,
 * times the scale). A new frame origin or scale takes effect on the widget only through
 * placeAtScale.
 */
#include "views/LWPageView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>

#include <algorithm>
#include <cmath>

#include "layout/layout/LWNewPageModel.h"
#include "layout/layout/LWPlannedPage.h"
#include "layout/render/LWAnnotationBubble.h"
#include "layout/render/LWHooterColumn.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/strikes/LWDrawingUtilities.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/ui/PageImageCache.h"
#include "views/LWDocumentViewOwner.h"
#include "views/LWTextDocumentView.h"

namespace {

// A missing plan or page model gives an empty rect, so the origin and frame calculations below
// still work and yield just the margins.
pf::Rect contentBoundsOf(const LWPlannedPage* plan) {
  return plan && plan->pageModel() ? plan->pageModel()->calcContentBounds() : pf::Rect();
}

pf::Rect pageBoundsOf(const LWPlannedPage* plan) {
  return plan && plan->pageModel() ? plan->pageModel()->pageBounds() : pf::Rect();
}

}  // namespace

// Only the frame's size is worked out here. The widget gets its geometry from placeAtScale, and no
// rendering is made until pageRendering() is first asked for. The picture key is taken once and
// stays the same through every change of plan.
LWPageView::LWPageView(pf::Ref<LWPlannedPage> plan, LWPageViewOwner* owner, bool compactViewMode, bool showSeperator,
                       int32_t spreadMode, bool annotationsPaneVisible, bool revisionMarksVisible, QWidget* parent)
    : QWidget(parent),
      owner_(owner),
      pagePlan_(std::move(plan)),
      compactViewMode_(compactViewMode),
      showSeperator_(showSeperator),
      annotationsPaneVisible_(annotationsPaneVisible),
      revisionMarksVisible_(revisionMarksVisible),
      spreadMode_(spreadMode),
      pictureKey_(pf::PageImageCache::newPageKey()) {
  // The page does not cover the whole widget (margins, an empty sheet while waiting), so Qt must
  // not assume that paintEvent fills every pixel.
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  frame_.size = calcFrameSizeForPagePlan(pagePlan_.get(), spreadMode_, compactViewMode_, annotationsPaneVisible_);
}

// The cache is shared and outlives the view, so the picture under this view's key has to be given
// up here.
LWPageView::~LWPageView() { pf::PageImageCache::shared().invalidatePage(pictureKey_); }

// The page's bottom left corner in local space. In compact mode the content's corner is placed
// instead of the page's, so the origin may be negative: content starting at (72, 60) with spread
// mode 0 gives (8 - 72, 1 - 60) = (-64, -59), which puts the content itself at (8, 1). The
// annotations pane lies to the left, so it only shifts x.
pf::Point LWPageView::calcPageOriginForPagePlan(const LWPlannedPage* plan, int32_t spreadMode, bool compactViewMode,
                                                bool annotationsPaneVisible) {
  if (!compactViewMode) return {annotationsPaneVisible ? kPageMargin + kPaneWidth : kPageMargin, kPageMargin};
  const pf::Rect c = contentBoundsOf(plan);
  const float left = spreadMode == 0 ? 8 : 16, top = spreadMode == 0 ? 1 : 16;
  float x = left - c.origin.x;
  if (annotationsPaneVisible) x += kCompactPaneGap + kPaneWidth;
  return {x, top - c.origin.y};
}

// Unscaled size that has to agree with calcPageOriginForPagePlan: the same pane width and gap are
// added here as are shifted there. In compact mode, content of 450 x 650 with spread mode 0 gives
// 466 x 653: 8 at each side, 1 below and 2 above. Other spread modes leave 16 all round.
pf::Size LWPageView::calcFrameSizeForPagePlan(const LWPlannedPage* plan, int32_t spreadMode, bool compactViewMode,
                                              bool annotationsPaneVisible) {
  pf::Size size;
  if (!compactViewMode) {
    const pf::Rect p = pageBoundsOf(plan);
    size = {p.size.width + 2 * kPageMargin, p.size.height + 2 * kPageMargin};
    if (annotationsPaneVisible) size.width += kPaneWidth;
    return size;
  }
  const pf::Rect c = contentBoundsOf(plan);
  size = spreadMode == 0 ? pf::Size{c.size.width + 16, c.size.height + 3}
                         : pf::Size{c.size.width + 32, c.size.height + 32};
  if (annotationsPaneVisible) size.width += kCompactPaneGap + kPaneWidth;
  return size;
}

// While waiting, the view still holds the plan it had before, whose index may be another page's,
// so the awaited index is answered instead.
uint32_t LWPageView::pageIndex() const {
  if (waiting_) return waitingIndex_;
  return pagePlan_ && pagePlan_->pageModel() ? pagePlan_->pageModel()->pageIndex() : 0;
}

// Makes the rendering on first use and keeps it until dropRendering(). Null while waiting, without
// a plan or an owner, or when the owner makes none, so callers check the result.
LWRenderedPage* LWPageView::pageRendering() {
  if (!pageRendering_ && pagePlan_ && owner_ && !waiting_) {
    pageRendering_ = owner_->makeRenderedPage(*pagePlan_);
    if (pageRendering_) {
      pageRendering_->setView(this);
      // The rendering carries its place in this view, which hit tests and the pane's frame rely
      // on. It depends on the plan, the modes and the pane, and that is why a change of any of
      // them drops the rendering.
      pageRendering_->setPageBoundsOrigin(
          calcPageOriginForPagePlan(pagePlan_.get(), spreadMode_, compactViewMode_, annotationsPaneVisible_));
      LWRevisionMarksProvider* marks = owner_->revisionMarksInfoProvider();
      if (revisionMarksVisible_ && marks)
        pageRendering_->renderRevisionMarks(*marks);
      else
        pageRendering_->clearRevisionMarks();
      // Runs after pageRendering_ is set, because the overlay takes its column from that member.
      adjustHooterOverlay();
    }
  }
  return pageRendering_.get();
}

// The waiting case comes before the comparison of plans: even the plan already held has to end the
// waiting and be drawn.
void LWPageView::setPagePlan(pf::Ref<LWPlannedPage> plan) {
  if (waiting_) {
    // The page arrived: drawn whole.
    waiting_ = false;
    pagePlan_ = std::move(plan);
    adjustForViewAndSpreadMode();
    invalidatePage();
    return;
  }
  if (plan.get() == pagePlan_.get()) return;
  // Holds the old rendering past adjustForViewAndSpreadMode(), which drops the member, so that
  // redrawChangesFrom() can still compare against it.
  pf::Ref<LWRenderedPage> old = pageRendering_;
  // A page in or near sight whose picture is kept (one drawn ahead beside the visible pages included): the new
  // rendering is compared with the old one, so an unchanged page keeps its picture and a changed one has what
  // changed drawn again into it. Pages further away are drawn whole when they are next shown.
  const bool kept = old && plan && isVisible() && hasPicture();
  pagePlan_ = std::move(plan);
  adjustForViewAndSpreadMode();
  if (kept && redrawChangesFrom(old.get())) return;
  invalidatePage();
}

// The annotations pane goes too, since its frame and locations were taken from this rendering. The
// cached page picture is left alone: each caller decides whether to invalidate or patch it.
void LWPageView::dropRendering() {
  pageRendering_ = nullptr;
  clearAnnotationPane();
}

// --- The annotations pane.

pf::Rect LWPageView::annotationsPaneFrame() {
  // In the full view the pane touches the page's left edge and has its height. In compact mode it
  // follows the content instead, with a gap between. The page origin was shifted by the same
  // amounts, so the pane starts at the view's usual left margin.
  LWRenderedPage* rendering = pageRendering();
  if (!rendering) return {};
  const pf::Rect pb = rendering->pageBounds();
  if (!compactViewMode_) return {pb.minX() - kPaneWidth, pb.minY(), kPaneWidth, pb.height()};
  const pf::Rect cb = rendering->contentBounds();
  return {pb.minX() + cb.minX() - kPaneWidth - kCompactPaneGap, pb.minY() + cb.minY(), kPaneWidth, cb.height()};
}

// Built on first use and kept until clearAnnotationPane(). Null when the pane is hidden or the
// page has no rendering, for example while waiting.
LWAnnotationsPane* LWPageView::annotationsPane() {
  if (!annotationsPaneVisible_ || !owner_) return nullptr;
  if (annotationsPane_) return annotationsPane_.get();
  LWRenderedPage* rendering = pageRendering();
  if (!rendering) return nullptr;
  // The pane is given a pointer to this member, so its link back to the page is set before the
  // pane is made.
  paneView_.page = this;
  annotationsPane_ = pf::make<LWAnnotationsPane>(annotationsPaneFrame(), &paneView_, owner_->annotationPaneDelegate());
  const std::vector<pf::Ref<LWAnnotationLocation>> locations = owner_->annotationLocationsForRenderedPage(*rendering);
  if (!locations.empty()) annotationsPane_->setAnnotationLocations(locations, rendering->pageBounds().origin);
  annotationsPane_->refreshSelection(false);
  return annotationsPane_.get();
}

// The tracked button is forgotten with the pane: a release that follows a press on the old pane
// then triggers nothing on a new one.
void LWPageView::clearAnnotationPane() {
  annotationsPane_ = nullptr;
  panePicture_ = nullptr;
  paneTracking_ = {};
}

// The pane is built again, with fresh locations from the owner, by the next paint.
void LWPageView::refreshAnnotationPane() {
  clearAnnotationPane();
  update();
}

// Keeps the pane and its locations and only redraws its picture. Without a pane there is nothing
// to do, as a new one reads the selection when it is built.
void LWPageView::refreshAnnotationPaneSelection() {
  if (!annotationsPane_) return;
  annotationsPane_->refreshSelection(false);
  panePictureChanged();
}

void LWPageView::panePictureChanged() {
  panePicture_ = nullptr;
  update();
}

// Paints the pane from a kept picture, which is drawn again only after something has set
// panePicture_ to null.
void LWPageView::drawPanePicture(QPainter& painter) {
  LWAnnotationsPane* pane = annotationsPane();
  // Read after annotationsPane(), which makes the rendering when it has to build the pane.
  LWRenderedPage* rendering = pageRendering_.get();
  if (!pane || !rendering) return;
  const double ratio = devicePixelRatioF();
  if (!panePicture_) {
    // The pane and the lines from its bubbles to their changes, over the whole view, in the view's space (y up).
    const pf::Point origin = rendering->pageBounds().origin;
    const float contentX = rendering->contentBounds().origin.x;
    const float height = frame_.size.height;
    panePicture_ = pf::PageImage::draw(frame_.size, scale_ * ratio, [&](pf::GraphicsContext& context) {
      // Turns the picture's y down into the local y up: a point at height y lands at height - y
      // from the top.
      context.translate(0, height);
      context.scale(1, -1);
      pane->drawInContext(context, true);
      pane->drawConnectionsInContext(context, origin, contentX);
    });
  }
  if (!panePicture_) return;
  const QImage& image = panePicture_->image();
  // The image already includes the scale, so only the device ratio is divided out. At scale 1.5
  // and ratio 2, a view 600 wide is 1800 pixels in the image and 900 widget units on screen.
  painter.drawImage(QRectF(0, 0, image.width() / ratio, image.height() / ratio), image);
}

// True when the pane used the press, which keeps it from the header/footer overlay and the parent.
// A bubble is selected at once, while a button is only remembered and highlighted here and acts in
// mouseReleaseEvent.
bool LWPageView::pressOnAnnotationsPane(QMouseEvent* event) {
  LWAnnotationsPane* pane = annotationsPane();
  if (!pane || event->button() != Qt::LeftButton) return false;
  const LWAnnotationsPaneElementSpec element = pane->hitTestPoint(localPointOf(event->position()));
  switch (element.type) {
    case kLWAnnotationElementNone:
      return false;
    case kLWAnnotationElementBubble:
      if (LWAnnotationBubble* bubble = pane->getBubble(element.page, element.bubble))
        if (owner_) owner_->selectAnnotationLocation(*bubble->location());
      return true;
    default:
      // A button acts when the press is released over it.
      paneTracking_ = element;
      pane->setHilight(true, element);
      return true;
  }
}

// The old plan is kept on purpose: paintEvent takes the size of the empty sheet from it. The state
// lasts until setPagePlan().
void LWPageView::waitForPage(uint32_t index) {
  waiting_ = true;
  waitingIndex_ = index;
  dropRendering();
  invalidatePage();
}

// The rendering is dropped even when the size stays the same, because the page's origin in the
// view or the plan itself may have changed. It is made again on the next use, which also places
// the overlay anew.
void LWPageView::adjustForViewAndSpreadMode() {
  const pf::Size size =
      calcFrameSizeForPagePlan(pagePlan_.get(), spreadMode_, compactViewMode_, annotationsPaneVisible_);
  if (size != frame_.size) {
    frame_.size = size;
    placeAtScale(scale_);
  }
  dropRendering();
}

void LWPageView::invalidatePage() {
  pf::PageImageCache::shared().invalidatePage(pictureKey_);
  update();
}

// For changes that affect the whole page; pageContentChanged() is the cheaper way, which compares
// the renderings and redraws only the difference.
void LWPageView::pageChanged() {
  dropRendering();
  invalidatePage();
}

// The picture is drawn with these options, so it is dropped. No repaint is requested here: the new
// options show at the next paint.
void LWPageView::setDocumentViewOptions(uint32_t options) {
  if (options == documentViewOptions_) return;
  documentViewOptions_ = options;
  pf::PageImageCache::shared().invalidatePage(pictureKey_);
}

void LWPageView::setScreenBackgroundColor(LWRGBColor color) {
  if (color.Red == screenBackgroundColor_.Red && color.Green == screenBackgroundColor_.Green &&
      color.Blue == screenBackgroundColor_.Blue)
    return;
  screenBackgroundColor_ = color;
  pf::PageImageCache::shared().invalidatePage(pictureKey_);
}

void LWPageView::setCompactViewMode(bool compact) {
  compactViewMode_ = compact;
  adjustForViewAndSpreadMode();
  invalidatePage();
}

// The picture is kept, unlike in setCompactViewMode(): it is drawn with the page at (0, 0) and
// does not depend on the spread mode, which only moves the page within the view.
void LWPageView::setSpreadMode(int32_t mode) {
  spreadMode_ = mode;
  adjustForViewAndSpreadMode();
}

// Revision marks are part of the rendering and so of the page's picture, which is why the picture
// is thrown away and not just the pane.
void LWPageView::setAnnotationsPaneVisible(bool paneVisible, bool revisionMarksVisible) {
  annotationsPaneVisible_ = paneVisible;
  revisionMarksVisible_ = revisionMarksVisible;
  adjustForViewAndSpreadMode();
  invalidatePage();
}

// Only records the origin; the widget moves at the next placeAtScale().
void LWPageView::setFrameOrigin(pf::Point origin) { frame_.origin = origin; }

// Rounds outwards so that no part of the frame is cut off: x from 10.5 to 100.2 at scale 1.5 is
// 15.75 to 150.3, so the widget spans 15 to 151. An empty frame still gets one pixel.
void LWPageView::placeAtScale(double scale) {
  scale_ = scale;
  const int x0 = int(std::floor(frame_.minX() * scale)), y0 = int(std::floor(frame_.minY() * scale));
  const int x1 = int(std::ceil(frame_.maxX() * scale)), y1 = int(std::ceil(frame_.maxY() * scale));
  setGeometry(x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0));
  // The overlay's place depends on the frame's height and the scale, both of which may just have
  // changed.
  if (hooterOverlay_) adjustHooterOverlay();
}

// Draws the page, or the dirty part of it, into a picture holding the page alone. The dirty rect
// is in the page's own space, y up.
void LWPageView::drawIntoPicture(pf::GraphicsContext& context, LWRenderedPage& rendering, const pf::Rect& dirty) {
  const pf::Size pageSize = rendering.pageBounds().size;
  LWRenderDrawOptions options;
  options.onScreen = true;
  options.viewOptions = documentViewOptions_;
  options.printOptions = owner_ ? owner_->printOptions() : 0;
  options.compactMode = compactViewMode_;
  options.delegate = owner_ ? owner_->strikeDrawingDelegate() : nullptr;
  // The render tree draws y up in the page's own space.
  context.translate(0, pageSize.height);
  context.scale(1, -1);
  const pf::Point origin = rendering.pageBounds().origin;
  // The rendering is moved to (0, 0) just for the drawing, as the picture has no margins. The
  // origin is put back afterwards, or hit tests and the pane would be off by the page's place in
  // the view.
  rendering.setPageBoundsOrigin({0, 0});
  rendering.drawPage(dirty, context, options, screenBackgroundColor_, false, false);
  rendering.setPageBoundsOrigin(origin);
}

// The picture is looked up by key and by device scale, so a new zoom or a screen with another
// pixel ratio asks for a different one. Null without a rendering.
pf::Ref<pf::PageImage> LWPageView::picture() {
  LWRenderedPage* rendering = pageRendering();
  if (!rendering) return nullptr;
  const pf::Size pageSize = rendering->pageBounds().size;
  return pf::PageImageCache::shared().image(
      pictureKey_, scale_ * devicePixelRatioF(), pageSize,
      [&](pf::GraphicsContext& context) {
        drawIntoPicture(context, *rendering, {0, 0, pageSize.width, pageSize.height});
      },
      true);  // opaque: copied to the screen rather than blended
}

// True means the kept picture is up to date, either because nothing changed or because the changed
// rect was drawn again. False leaves it to the caller to invalidate the page. The caller must hold
// the old rendering during the call.
bool LWPageView::redrawChangesFrom(const LWRenderedPage* old) {
  // A page without a kept picture is drawn whole when it is shown: it is not rendered for it now.
  if (!old || !hasPicture()) return false;
  LWRenderedPage* now = pageRendering();
  if (!now) return false;
  auto region = pf::make<LWRefreshRegion>();
  now->collectRenderingChanges(old, *region);
  pf::Rect rect;
  bool whole = false;
  const bool any = region->rectangleToMark(rect, whole);
  if (whole) return false;
  if (!any) return true;
  return redrawRectOfPicture(*now, rect);
}

// The rect is in local space, y up. Without a kept picture the rendering is not made just for
// this; the page is invalidated instead.
void LWPageView::setNeedsDisplayInRect(const pf::Rect& rect) {
  LWRenderedPage* rendering = hasPicture() ? pageRendering() : nullptr;
  // Whole units, grown by one: the edge pixels of the rect are drawn again too.
  const float x0 = std::floor(rect.minX()) - 1, y0 = std::floor(rect.minY()) - 1;
  const float x1 = std::ceil(rect.maxX()) + 1, y1 = std::ceil(rect.maxY()) + 1;
  if (!rendering || !redrawRectOfPicture(*rendering, pf::Rect(x0, y0, x1 - x0, y1 - y0))) invalidatePage();
}

// Example: a page of 600 x 800 at (20, 20) in a frame 840 high, and a rect at (120, 620) of 50 x
// 30. In the page it is (100, 600) y up, and y down it starts at 800 - 630 = 170. On the widget at
// scale 1 it starts at (120, 840 - 650) = (120, 190), which is the page's top margin of 20 plus
// 170. False when the cache could not redraw it.
bool LWPageView::redrawRectOfPicture(LWRenderedPage& now, const pf::Rect& rect) {
  // The rect is in this view's space (y up); the picture in the page's own, y down from its top.
  const pf::Rect bounds = now.pageBounds();
  const pf::Rect yUp{rect.minX() - bounds.minX(), rect.minY() - bounds.minY(), rect.width(), rect.height()};
  const pf::Rect yDown{yUp.minX(), bounds.height() - yUp.maxY(), yUp.width(), yUp.height()};
  if (!pf::PageImageCache::shared().redrawRect(pictureKey_, scale_ * devicePixelRatioF(), yDown,
                                               [&](pf::GraphicsContext& context) {
                                                 drawIntoPicture(context, now, yUp);
                                               }))
    return false;
  ++partialRedraws_;
  const double s = scale_;
  // One more pixel on each side covers the rounding at fractional scales.
  update(QRectF((bounds.minX() + yUp.minX()) * s, (frame_.size.height - (bounds.minY() + yUp.maxY())) * s,
                yUp.width() * s, yUp.height() * s)
             .toAlignedRect()
             .adjusted(-1, -1, 1, 1));
  return true;
}

// Same plan, changed content: the old rendering is held across the drop so that the new one can be
// compared with it.
void LWPageView::pageContentChanged() {
  const pf::Ref<LWRenderedPage> old = pageRendering_;
  dropRendering();
  if (!redrawChangesFrom(old.get())) invalidatePage();
}

bool LWPageView::hasPicture() const {
  return pf::PageImageCache::shared().contains(pictureKey_, scale_ * devicePixelRatioF());
}

// Flips y within the frame: with a frame at (100, 900) and 840 high, the point (150, 1000) becomes
// (50, 840 - 100) = (50, 740). localPointToDocumentView() is the exact reverse.
pf::Point LWPageView::documentViewPointToLocal(pf::Point point) const {
  return {point.x - frame_.minX(), frame_.size.height - (point.y - frame_.minY())};
}

pf::Point LWPageView::localPointToDocumentView(pf::Point point) const {
  return {point.x + frame_.minX(), frame_.minY() + frame_.size.height - point.y};
}

std::optional<LWRenderDocumentPart> LWPageView::pixelToDocumentPart(pf::Point point, bool ignoreNonTextElements,
                                                                    LWStrikeBox** container) {
  // Cleared first, so that the caller finds null and no stale pointer when there is no rendering.
  if (container) *container = nullptr;
  LWRenderedPage* rendering = pageRendering();
  if (!rendering) return std::nullopt;
  return rendering->pixelToDocumentPart(documentViewPointToLocal(point), ignoreNonTextElements, container);
}

LWTextLocationEdge LWPageView::hitTestPageViewPoint(pf::Point point, const LWRenderDocumentPart& part, bool deep,
                                                    LWTableHitTestResult* tableResult,
                                                    LWStrikeBox** mostDeepContainer) {
  if (mostDeepContainer) *mostDeepContainer = nullptr;
  LWRenderedPage* rendering = pageRendering();
  if (!rendering) return LWTextLocationEdge{};
  return rendering->hitTestDocumentPart(part, documentViewPointToLocal(point), true, mostDeepContainer, deep,
                                        tableResult);
}

namespace {

// A rectangle of the document view's points as widget pixels of a page view with that frame.
QRectF toWidget(const pf::Rect& r, const pf::Rect& frame, double s) {
  // Both rects are in the document view's space with y down, as widget pixels are, so nothing is
  // flipped here, unlike for local points.
  return QRectF((r.minX() - frame.minX()) * s, (r.minY() - frame.minY()) * s, r.width() * s, r.height() * s);
}

// One rect around all of them, each grown by 2 pixels for rounding and outlines. An empty list
// gives an empty area, which adds nothing when united with another.
QRect repaintArea(const std::vector<pf::Rect>& rects, const pf::Rect& frame, double s) {
  QRectF area;
  for (const pf::Rect& r : rects) area |= toWidget(r, frame, s).adjusted(-2, -2, 2, 2);
  return area.toAlignedRect();
}

}  // namespace

// With caret set, the last rect is the caret and those before it are tinted ranges. Setting the
// same selection again returns early and leaves the blink phase alone.
void LWPageView::setSelectionRects(std::vector<pf::Rect> rects, bool caret) {
  if (caret == caret_ && rects.size() == selectionRects_.size() &&
      std::equal(rects.begin(), rects.end(), selectionRects_.begin(),
                 [](const pf::Rect& a, const pf::Rect& b) { return a.origin == b.origin && a.size == b.size; }))
    return;
  // Only what the old and the new selection cover is painted again; the page's picture stays.
  const QRect old = repaintArea(selectionRects_, frame_, scale_);
  selectionRects_ = std::move(rects);
  caret_ = caret;
  // A caret that moved shows at once, even when the blink had just hidden it.
  caretVisible_ = true;
  update(old | repaintArea(selectionRects_, frame_, scale_));
}

void LWPageView::setCellVeilRects(std::vector<pf::Rect> rects) {
  if (rects.size() == cellVeilRects_.size() &&
      std::equal(rects.begin(), rects.end(), cellVeilRects_.begin(),
                 [](const pf::Rect& a, const pf::Rect& b) { return a.origin == b.origin && a.size == b.size; }))
    return;
  const QRect old = repaintArea(cellVeilRects_, frame_, scale_);
  cellVeilRects_ = std::move(rects);
  update(old | repaintArea(cellVeilRects_, frame_, scale_));
}

// One step of the blink: only the caret's own rect is painted again, and nothing without a caret.
void LWPageView::setCaretVisible(bool visible) {
  if (visible == caretVisible_) return;
  caretVisible_ = visible;
  if (caret_ && !selectionRects_.empty()) update(repaintArea({selectionRects_.back()}, frame_, scale_));
}

// The first rect is the selected image's frame, the others are its knobs; an empty list shows
// neither.
void LWPageView::setKnobRects(std::vector<pf::Rect> rects) {
  if (rects == knobRects_) return;
  const QRect old = repaintArea(knobRects_, frame_, scale_);
  knobRects_ = std::move(rects);
  update(old | repaintArea(knobRects_, frame_, scale_));
}

void LWPageView::setDropIndicatorRect(std::optional<pf::Rect> rect) {
  auto area = [this](const std::optional<pf::Rect>& r) {
    // The bar is at least a pixel wide; 5 points around it are drawn again.
    return r ? repaintArea({pf::Rect(r->minX() - 5, r->minY() - 5, r->width() + 10, r->height() + 10)}, frame_, scale_)
             : QRect();
  };
  if (rect == dropIndicator_) return;
  const QRect old = area(dropIndicator_);
  dropIndicator_ = rect;
  update(old | area(dropIndicator_));
}

void LWPageView::paintEvent(QPaintEvent* event) {
  // Null while waiting, so the empty sheet is handled before the check for a missing rendering.
  LWRenderedPage* rendering = pageRendering();
  if (waiting_ && pagePlan_ && pagePlan_->pageModel()) {
    // A page still to be laid out shows as an empty sheet at its place.
    const pf::Point origin = calcPageOriginForPagePlan(pagePlan_.get(), spreadMode_, compactViewMode_,
                                                       annotationsPaneVisible_);
    const pf::Size size = pagePlan_->pageModel()->pageBounds().size;
    const double s = scale_;
    QPainter(this).fillRect(QRectF(origin.x * s, (frame_.size.height - (origin.y + size.height)) * s, size.width * s,
                                   size.height * s),
                            Qt::white);
    return;
  }
  if (!rendering) return;
  QPainter painter(this);
  const double s = scale_;
  const pf::Rect bounds = rendering->pageBounds();
  const pf::Size pageSize = bounds.size;
  // The page view is drawn y up: the page's top edge lies at the frame's height less its top.
  const QRectF pageRect(bounds.origin.x * s, (frame_.size.height - (bounds.origin.y + pageSize.height)) * s,
                        pageSize.width * s, pageSize.height * s);
  if (!compactViewMode_) {
    // A soft shadow along the right and bottom edges, 3 points down and to the right, drawn only beside the page in
    // opaque shades of the background (plain fills, no blending).
    const QColor back = LWTextDocumentView::pageViewBackgroundColor();
    const double d = 3 * s;
    // From the widest and lightest band to the narrowest and darkest: they grow by 4, 3, 2 and 1
    // points and darken by 7, 14, 21 and 28 percent. The fills are opaque, so in the reverse order
    // the wide band would cover the others.
    for (int i = 0; i < 4; ++i) {
      const double grow = (4 - i) * s, darken = 0.07 * (i + 1);
      const QColor shade =
          QColor::fromRgbF(back.redF() * (1 - darken), back.greenF() * (1 - darken), back.blueF() * (1 - darken));
      painter.fillRect(QRectF(pageRect.right(), pageRect.top() + d - grow, d + grow, pageRect.height() + 2 * grow),
                       shade);
      painter.fillRect(QRectF(pageRect.left() + d - grow, pageRect.bottom(), pageRect.width() - d + grow, d + grow),
                       shade);
    }
  }
  const double ratio = devicePixelRatioF();
  pf::Ref<pf::PageImage> picture = this->picture();
  if (!picture) return;
  // Drawn into a target rectangle in widget units: the image itself is never detached (copied).
  const QImage& image = picture->image();
  painter.setClipRect(event->rect());
  // The target size comes from the image and not from pageRect, whose size may be fractional, so
  // that the image's pixels map one to one to the screen's.
  painter.drawImage(QRectF(pageRect.topLeft(), QSizeF(image.width() / ratio, image.height() / ratio)), image);
  // The selection over the text: ranges tinted, the caret as a bar.
  const size_t ranges = caret_ ? selectionRects_.size() - std::min<size_t>(1, selectionRects_.size())
                               : selectionRects_.size();
  for (size_t i = 0; i < ranges; ++i)
    painter.fillRect(toWidget(selectionRects_[i], frame_, s), QColor(40, 110, 220, 80));
  // A range of cells: black at a quarter over each selected cell.
  for (const pf::Rect& r : cellVeilRects_) painter.fillRect(toWidget(r, frame_, s), QColor(0, 0, 0, 64));
  if (caret_ && caretVisible_ && !selectionRects_.empty()) {
    QRectF bar = toWidget(selectionRects_.back(), frame_, s);
    // The caret's own width is replaced by about one point: 1 pixel at scale 1.4, 3 at 2.6, and
    // never less than 1.
    bar.setWidth(std::max(1.0, std::round(s)));
    painter.fillRect(bar, Qt::black);
  }
  // A selected image: a thin blue line inside its frame and the knob squares.
  if (!knobRects_.empty()) {
    const QColor blue(51, 102, 204);
    painter.setPen(QPen(blue, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the one-pixel line inside the frame.
    painter.drawRect(toWidget(knobRects_[0], frame_, s).adjusted(0.5, 0.5, -0.5, -0.5));
    for (size_t i = 1; i < knobRects_.size(); ++i) {
      const QRectF knob = toWidget(knobRects_[i], frame_, s);
      painter.fillRect(knob, blue);
      painter.setPen(QPen(Qt::white, 1));
      painter.drawRect(knob.adjusted(0.5, 0.5, -0.5, -0.5));
    }
  }
  if (annotationsPaneVisible_) drawPanePicture(painter);
  if (hooterOverlay_) hooterOverlay_->draw(painter, frame_.size.height, s);
  if (dropIndicator_) {
    // Opaque black without antialiasing, at least a pixel wide.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QRectF bar = toWidget(*dropIndicator_, frame_, s);
    bar.setWidth(std::max(1.0, bar.width()));
    painter.fillRect(bar, Qt::black);
  }
}

// --- The header/footer editing overlay.

void LWPageView::adjustHooterOverlay() {
  // Creates, moves or removes the overlay to match the owner's edited header or footer. It reads
  // pageRendering_ directly and does not call pageRendering(), which calls this method itself;
  // without a rendering the overlay waits for the next one.
  int32_t edited = -1;
  bool isHeader = false;
  LWRenderedPage* rendering = nullptr;
  LWHooterColumn* column = nullptr;
  if (owner_ && owner_->editedHooter(edited, isHeader) && pagePlan_ && edited == int32_t(pageIndex()) &&
      (rendering = pageRendering_.get()))
    column = isHeader ? rendering->headerFrame() : rendering->footerFrame();
  if (!column) {
    // An overlay in the middle of a mouse press is kept until the release, where
    // mouseReleaseEvent() calls this again after the tracking has ended.
    if (hooterOverlay_ && !overlayTracking_) {
      hooterOverlay_.reset();
      update();
    }
    return;
  }
  if (!hooterOverlay_) hooterOverlay_ = std::make_unique<LWHooterEditingOverlay>(this, this);
  // The column's box lies in the content bounds, which lie in the page bounds.
  const pf::Rect box = column->box();
  const pf::Point page = rendering->pageBounds().origin, content = rendering->contentBounds().origin;
  // Drawn again only where it moved (this runs on every selection change while a header is edited).
  if (hooterOverlay_->setIsHeader(
          isHeader, {box.minX() + page.x + content.x, box.minY() + page.y + content.y, box.width(), box.height()},
          frame_.size.height, scale_))
    update();
}

// Undoes the scale and flips y: at scale 2 in a frame 840 high, the widget point (100, 200) is
// (50, 840 - 100) = (50, 740).
pf::Point LWPageView::localPointOf(const QPointF& widgetPoint) const {
  return {float(widgetPoint.x() / scale_), float(frame_.size.height - widgetPoint.y() / scale_)};
}

// The pane has the first say, then the overlay. Any other press is ignored, which makes Qt pass it
// on to the parent widget.
void LWPageView::mousePressEvent(QMouseEvent* event) {
  if (pressOnAnnotationsPane(event)) return;
  const pf::Point p = localPointOf(event->position());
  if (event->button() != Qt::LeftButton || !hooterOverlay_ || !hooterOverlay_->hitTest(p)) return event->ignore();
  overlayTracking_ = true;
  hooterOverlay_->mousePressed(p, 1);
}

void LWPageView::mouseDoubleClickEvent(QMouseEvent* event) {
  const pf::Point p = localPointOf(event->position());
  if (event->button() != Qt::LeftButton || !hooterOverlay_ || !hooterOverlay_->hitTest(p)) return event->ignore();
  // Set again because the release of the first click has ended the tracking; Qt sends this event
  // in place of the second press.
  overlayTracking_ = true;
  hooterOverlay_->mousePressed(p, 2);
}

void LWPageView::mouseMoveEvent(QMouseEvent* event) {
  // While a pane button is held, its highlight follows whether the pointer is over it, and the
  // release acts only if it is highlighted. The right and top edges do not count as inside.
  if (paneTracking_.type != kLWAnnotationElementNone && annotationsPane_) {
    const pf::Rect r = annotationsPane_->rectForElement(paneTracking_);
    const pf::Point p = localPointOf(event->position());
    const bool inside = p.x >= r.minX() && p.x < r.maxX() && p.y >= r.minY() && p.y < r.maxY();
    if (inside != annotationsPane_->hilightForElement(paneTracking_)) annotationsPane_->setHilight(inside, paneTracking_);
    return;
  }
  if (!overlayTracking_ || !hooterOverlay_) return event->ignore();
  hooterOverlay_->mouseDragged(localPointOf(event->position()), event->modifiers() & Qt::ShiftModifier);
}

void LWPageView::mouseReleaseEvent(QMouseEvent* event) {
  if (paneTracking_.type != kLWAnnotationElementNone) {
    const LWAnnotationsPaneElementSpec element = paneTracking_;
    paneTracking_ = {};
    // Holds the pane and clears the tracking before anything is called, since the owner may drop
    // annotationsPane_ while the release is handled.
    pf::Ref<LWAnnotationsPane> pane = annotationsPane_;
    if (!pane || !pane->hilightForElement(element)) return;
    pane->setHilight(false, element);
    LWAnnotationBubble* bubble = pane->getBubble(element.page, element.bubble);
    // The owner's answer may lay the document out again and take this pane with it: the bubble's location is held.
    pf::Ref<LWAnnotationLocation> location = bubble ? pf::Ref<LWAnnotationLocation>(bubble->location()) : nullptr;
    switch (element.type) {
      case kLWAnnotationElementReject:
        if (location && owner_) owner_->rejectAnnotationLocation(*location);
        break;
      case kLWAnnotationElementAccept:
        if (location && owner_) owner_->acceptAnnotationLocation(*location);
        break;
      case kLWAnnotationElementPageUp: pane->pageUp(); break;
      case kLWAnnotationElementPageDown: pane->pageDown(); break;
      default: break;
    }
    return;
  }
  if (!overlayTracking_) return event->ignore();
  overlayTracking_ = false;
  if (!hooterOverlay_) return;
  // The action may end the editing and take the overlay with it: it runs after the overlay is done.
  const LWHooterEditingOverlay::Action action = hooterOverlay_->mouseReleased(localPointOf(event->position()));
  if (action == LWHooterEditingOverlay::Action::Accept) acceptHooter();
  if (action == LWHooterEditingOverlay::Action::Reject) rejectHooter();
  // The tracking is over, so an overlay kept only for the press can go now, and one still in use
  // is placed again.
  adjustHooterOverlay();
  update();  // the pressed button is drawn released
}

// This and the following calls from the overlay are passed on to the owner. Without one they do
// nothing, or answer with an empty list or false.
void LWPageView::setHooterOverrideHeight(float height, bool autoHeight) {
  if (owner_) owner_->setHooterOverrideHeight(height, autoHeight);
}

void LWPageView::hooterHeightChangesEnded() {
  if (owner_) owner_->hooterHeightChangesEnded();
}

float LWPageView::fittingHooterHeight() {
  // Uses the rendering only if it is there already. The result is rounded up so that the lines
  // fit: 41.2 gives 42. It is 0 without an overlay or a column.
  LWRenderedPage* rendering = pageRendering_.get();
  LWHooterColumn* column = !rendering || !hooterOverlay_ ? nullptr
                           : hooterOverlay_->isHeader()  ? rendering->headerFrame()
                                                         : rendering->footerFrame();
  // What its lines take, whatever height the column was given.
  return column ? std::ceil(column->contentHeight()) : 0;
}

void LWPageView::acceptHooter() {
  if (owner_) owner_->acceptHooter();
}

void LWPageView::rejectHooter() {
  if (owner_) owner_->rejectHooter();
}

std::vector<std::pair<pf::String, int32_t>> LWPageView::structureFlows() {
  return owner_ ? owner_->structureFlows() : std::vector<std::pair<pf::String, int32_t>>{};
}

void LWPageView::performHooterInsertAction(const char* action, const pf::String& text) {
  if (owner_) owner_->performHooterInsertAction(action, text);
}

bool LWPageView::canPerformHooterInsertAction(const char* action) {
  return owner_ && owner_->canPerformHooterInsertAction(action);
}
