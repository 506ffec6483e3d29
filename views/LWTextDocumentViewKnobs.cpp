// The document view's handling of selected images. A click on an inline image selects it, its frame and corner
// knobs are drawn over its page, and dragging a knob resizes it (one undo step per drag), the pointer kept on the
// knob wherever the layout puts the image. A press on a floating element selects it; a drag moves it to a place
// on any page, and a drag of one of its knobs resizes it (one undo step per drag).
#include <QCursor>
#include <cmath>
#include <functional>
#include <QMouseEvent>
#include <algorithm>

#include "editors/elements/LWKnobs.h"
#include "layout/render/LWRenderedPage.h"
#include "layout/render/LWWrappableInlineElementRendering.h"
#include "views/LWDocumentViewOwner.h"
#include "views/LWPageView.h"
#include "ui/attributes/LWGeometry.h"
#include "views/LWTextDocumentView.h"

namespace {

// This view's points grow downwards; the knob and resize geometry grows upwards. Flipping about y = 0 turns one
// into the other.
pf::Rect flipped(const pf::Rect& r) { return {r.origin.x, -r.maxY(), r.size.width, r.size.height}; }
pf::Point flipped(pf::Point p) { return {p.x, -p.y}; }

}  // namespace

std::optional<pf::Rect> LWTextDocumentView::inlineImageRect(uint32_t offset, pf::Size size, LWPageView** page) {
  if (pageViews_.empty()) return std::nullopt;
  // An image the text wraps around stands where the layout placed it beside the text, not at its character.
  if (owner_ && owner_->inlineImageWrapsAtOffset(offset)) {
    int32_t index = -1;
    LWStrikeBox* box = wrappableInlineContainer(offset, &index);
    LWWrappableInlineElementRendering* shown = box ? box->wrappableInlineForOffset(offset) : nullptr;
    if (!shown || index < 0 || size_t(index) >= pageViews_.size()) return std::nullopt;
    LWPageView* view = pageViews_[size_t(index)];
    if (page) *page = view;
    // Box coordinates (y up) into the page view's, then its upper-left corner into this view's.
    const pf::Rect frame = shown->frame();
    pf::Point bottomLeft = frame.origin;
    box->getViewTranslation(bottomLeft);
    const pf::Point topLeft = view->localPointToDocumentView({bottomLeft.x, bottomLeft.y + frame.height()});
    return pf::Rect(topLeft.x, topLeft.y, frame.width(), frame.height());
  }
  int32_t index = 0, column = 0;
  if (!findPage(&index, &column, offset) || index < 0 || size_t(index) >= pageViews_.size()) return std::nullopt;
  LWPageView* view = pageViews_[size_t(index)];
  const std::vector<pf::Rect> rects = selectionRectsOnPage(*view, {offset, 1}, true);
  if (rects.empty()) return std::nullopt;
  if (page) *page = view;
  // The character's box is as wide as the image and as high as its line, whose ascent the image makes when it is
  // the line's tallest object: the image hangs from the line's top.
  pf::Rect frame = rects.front();
  if (size.height > 0 && size.height < frame.size.height) frame.size.height = size.height;
  return frame;
}

std::optional<pf::Rect> LWTextDocumentView::selectedImageRect(LWPageView** page) {
  uint32_t offset = 0;
  if (!owner_ || !owner_->selectedInlineElementOffset(offset)) return std::nullopt;
  return inlineImageRect(offset, owner_->selectedInlineElementSize(), page);
}

std::optional<pf::Rect> LWTextDocumentView::inlineImageFrameOnPage(uint32_t offset, pf::Size size,
                                                                   uint32_t* pageIndex) {
  LWPageView* page = nullptr;
  const std::optional<pf::Rect> rect = inlineImageRect(offset, size, &page);
  LWRenderedPage* rendering = page ? page->pageRendering() : nullptr;
  if (!rect || !rendering) return std::nullopt;
  const auto it = std::find(pageViews_.begin(), pageViews_.end(), page);
  if (pageIndex) *pageIndex = uint32_t(it - pageViews_.begin());
  // The lower-left corner in the page view's own points (y up), less the page's origin in it.
  const pf::Point lowerLeft = page->documentViewPointToLocal({rect->minX(), rect->maxY()});
  const pf::Point origin = rendering->pageBounds().origin;
  return pf::Rect(lowerLeft.x - origin.x, lowerLeft.y - origin.y, rect->size.width, rect->size.height);
}

std::optional<pf::Rect> LWTextDocumentView::selectedFloatingElementRect(LWPageView** page) {
  LWPageView* view = nullptr;
  const std::optional<pf::Rect> frame = selectedFloatingElementFrame(&view);
  if (!frame || !view) return std::nullopt;
  if (page) *page = view;
  // The upper-left corner in this view (y down).
  const pf::Point topLeft = view->localPointToDocumentView({frame->minX(), frame->maxY()});
  return pf::Rect(topLeft.x, topLeft.y, frame->width(), frame->height());
}

std::optional<pf::Rect> LWTextDocumentView::selectedFloatingElementFrame(LWPageView** page) {
  pf::String identification;
  int32_t index = -1;
  if (!owner_ || !owner_->selectedFloatingElement(identification, index) || index < 0 ||
      size_t(index) >= pageViews_.size())
    return std::nullopt;
  LWPageView* view = pageViews_[size_t(index)];
  LWRenderedPage* rendering = view->pageRendering();
  LWFloatingElementRendering* element = rendering ? rendering->floatingElementWithID(identification) : nullptr;
  if (!element) return std::nullopt;
  if (page) *page = view;
  // The rendering's frame is in page coordinates; the page bounds stand at their origin in the page view.
  const pf::Rect frame = element->frame();
  const pf::Point origin = rendering->pageBounds().origin;
  return pf::Rect(frame.minX() + origin.x, frame.minY() + origin.y, frame.width(), frame.height());
}

void LWTextDocumentView::updateKnobs() {
  LWPageView* page = nullptr;
  std::optional<pf::Rect> up;
  // The knob geometry grows upwards: the inline image's rectangle flipped, or the floating element's frame in its
  // page view's own space, turned back into this view's points for drawing.
  std::function<pf::Rect(const pf::Rect&)> toView;
  if (const std::optional<pf::Rect> frame = selectedImageRect(&page)) {
    up = flipped(*frame);
    toView = [](const pf::Rect& r) { return flipped(r); };
  } else if ((up = selectedFloatingElementFrame(&page))) {
    toView = [page](const pf::Rect& r) {
      const pf::Point topLeft = page->localPointToDocumentView({r.minX(), r.maxY()});
      return pf::Rect(topLeft.x, topLeft.y, r.width(), r.height());
    };
  }
  if (knobPage_ && knobPage_ != page) knobPage_->setKnobRects({});
  knobPage_ = page;
  if (!up || !page) return;
  pf::Rect knobs[4];
  LWKnobRectsForFrame(*up, LWKnobSizeForFrameSize(*up), knobs);
  std::vector<pf::Rect> rects{toView(*up)};
  for (const pf::Rect& knob : knobs) rects.push_back(toView(knob));
  page->setKnobRects(std::move(rects));
}

bool LWTextDocumentView::pressOnInlineElement(const LWRenderDocumentPart& part, const LWTextLocationEdge& edge,
                                              int clickCount) {
  if (part.kind != LWRenderDocumentPart::MainColumn || !owner_) return false;
  if (!owner_->clickOnInlineElement(edge.location, clickCount)) return false;
  tracking_ = false;
  updateSelectionDrawing(false);
  return true;
}

bool LWTextDocumentView::pressOnKnob(pf::Point point, Qt::KeyboardModifiers modifiers) {
  const std::optional<pf::Rect> frame = selectedImageRect();
  if (!frame) return false;
  const pf::Rect up = flipped(*frame);
  const uint32_t corner = LWKnobHitTest(flipped(point), up);
  if (corner == LWKnobNone) {
    // Alt on a cropped image moves its picture inside the frame.
    if (!(modifiers & Qt::AltModifier) || !frame->containsPoint(point) || !owner_->selectedInlineElementIsCropped())
      return false;
    cropDrag_ = CropDrag{flipped(point), owner_->selectedInlineElementPictureOffset()};
    tracking_ = false;
    owner_->beginInlineElementResize();
    return true;
  }
  // Shift held at the press frees the proportions.
  knobDrag_ = KnobDrag{corner, LWRectCornerOffsetFromPoint(up, flipped(point), corner),
                       owner_->selectedInlineElementKeepsProportions() && !(modifiers & Qt::ShiftModifier), up};
  tracking_ = false;
  owner_->beginInlineElementResize();
  return true;
}

bool LWTextDocumentView::dragKnob(pf::Point point) {
  if (cropDrag_) {
    const pf::Point p = flipped(point);
    owner_->moveInlineElementPicture(
        {cropDrag_->offset.x + p.x - cropDrag_->press.x, cropDrag_->offset.y + p.y - cropDrag_->press.y});
    updateSelectionDrawing(false);
    return true;
  }
  if (!knobDrag_) return false;
  const pf::Point p = flipped(point);
  const pf::Rect resized = ResizeRectCornerToPoint(knobDrag_->frame, {p.x + knobDrag_->grab.x, p.y + knobDrag_->grab.y},
                                                   knobDrag_->corner, knobDrag_->keepProportions, pf::Rect{}, 0, 2);
  owner_->resizeInlineElement(resized.size);
  // The text was laid out anew and the line may have placed the grown image elsewhere (a right-aligned line moves
  // its left edge): the next size starts from where the image is now, and the pointer goes back onto its knob.
  if (const std::optional<pf::Rect> frame = selectedImageRect()) {
    knobDrag_->frame = flipped(*frame);
    const pf::Point corner = LWRectCornerPoint(knobDrag_->frame, knobDrag_->corner);
    pinPointerTo(flipped(pf::Point{corner.x - knobDrag_->grab.x, corner.y - knobDrag_->grab.y}));
  }
  return true;
}

void LWTextDocumentView::pinPointerTo(pf::Point point) {
  const QPoint widgetPoint(int(std::lround(point.x * scale_)), int(std::lround(point.y * scale_)));
  const QPoint global = mapToGlobal(widgetPoint);
  if (QCursor::pos() != global) QCursor::setPos(global);
}

// --- Floating elements.

bool LWTextDocumentView::pressOnFloatingElement(pf::Point point, int clickCount, Qt::KeyboardModifiers modifiers) {
  if (!owner_) return false;
  LWPageView* page = nullptr;
  std::optional<pf::Rect> frame = selectedFloatingElementFrame(&page);
  // A knob of the selected element resizes it; proportions are kept unless the picture is cropped or Shift is held.
  if (frame && page) {
    const pf::Point local = page->documentViewPointToLocal(point);
    const uint32_t corner = LWKnobHitTest(local, *frame);
    if (corner != LWKnobNone) {
      floatingDrag_ = FloatingDrag{point,
                                   LWRectCornerOffsetFromPoint(*frame, local, corner),
                                   *frame,
                                   int32_t(page->pageIndex()),
                                   corner,
                                   owner_->selectedFloatingElementKeepsProportions() &&
                                       !(modifiers & Qt::ShiftModifier),
                                   false};
      tracking_ = false;
      return true;
    }
  }
  const std::optional<LWRenderDocumentPart> part = deepHitTest(point, nullptr, nullptr, nullptr, false);
  if (!part || part->kind != LWRenderDocumentPart::FloatingElement) return false;
  tracking_ = false;
  if (!owner_->clickOnFloatingElement(part->rangeStart, part->floatingElementID, clickCount)) return true;
  updateSelectionDrawing(false);
  if (!(frame = selectedFloatingElementFrame(&page)) || !page) return true;
  const pf::Point local = page->documentViewPointToLocal(point);
  floatingDrag_ = FloatingDrag{point,
                               {frame->minX() - local.x, frame->minY() - local.y},
                               *frame,
                               int32_t(page->pageIndex()),
                               LWKnobNone,
                               false,
                               false};
  return true;
}

bool LWTextDocumentView::dragFloatingElement(pf::Point point) {
  if (!floatingDrag_ || !owner_) return false;
  FloatingDrag& drag = *floatingDrag_;
  if (!drag.started) {
    // A press released within 2 points is a click: the element stays selected where it is.
    if (std::abs(point.x - drag.press.x) <= 2 && std::abs(point.y - drag.press.y) <= 2) return true;
    drag.started = true;
    owner_->beginFloatingElementDrag();
  }
  if (drag.corner != LWKnobNone) {
    if (drag.pageIndex < 0 || size_t(drag.pageIndex) >= pageViews_.size()) return true;
    LWPageView* page = pageViews_[size_t(drag.pageIndex)];
    LWRenderedPage* rendering = page->pageRendering();
    if (!rendering) return true;
    const pf::Point local = page->documentViewPointToLocal(point);
    const pf::Rect bounds = rendering->pageBounds();
    const pf::Rect resized = ResizeRectCornerToPoint(drag.frame, {local.x + drag.grab.x, local.y + drag.grab.y},
                                                     drag.corner, drag.keepProportions, bounds, 1, 2);
    owner_->resizeFloatingElement(
        {resized.minX() - bounds.minX(), resized.minY() - bounds.minY(), resized.width(), resized.height()});
    return true;
  }
  // Over the gap between pages the element stays where it was.
  LWPageView* page = hitTestPoint(point);
  LWRenderedPage* rendering = page && page->frame().containsPoint(point) ? page->pageRendering() : nullptr;
  if (!rendering) return true;
  const pf::Point local = page->documentViewPointToLocal(point);
  const pf::Rect bounds = rendering->pageBounds();
  const pf::Rect placed =
      LWConstrainRectToBounds({local.x + drag.grab.x, local.y + drag.grab.y}, drag.frame.size, bounds, 1);
  owner_->dragFloatingElementToPage(int32_t(page->pageIndex()),
                                    {placed.minX() - bounds.minX(), placed.minY() - bounds.minY()});
  return true;
}

bool LWTextDocumentView::releaseFloatingElement() {
  if (!floatingDrag_) return false;
  const bool started = floatingDrag_->started;
  floatingDrag_.reset();
  if (started && owner_) owner_->endFloatingElementDrag();
  updateSelectionDrawing(false);
  return true;
}

bool LWTextDocumentView::releaseKnob() {
  if (!knobDrag_ && !cropDrag_) return false;
  knobDrag_.reset();
  cropDrag_.reset();
  if (owner_) owner_->endInlineElementResize();
  updateSelectionDrawing(false);
  return true;
}
