// The document view's handling of a selected inline image: a click on the image selects it, its frame and corner
// knobs are drawn over its page, and dragging a knob resizes it (one undo step per drag).
#include <QMouseEvent>
#include <algorithm>

#include "editors/elements/LWKnobs.h"
#include "layout/render/LWRenderedPage.h"
#include "views/LWDocumentViewOwner.h"
#include "views/LWPageView.h"
#include "views/LWResizeGeometry.h"
#include "views/LWTextDocumentView.h"

namespace {

// This view's points grow downwards; the knob and resize geometry grows upwards. Flipping about y = 0 turns one
// into the other.
pf::Rect flipped(const pf::Rect& r) { return {r.origin.x, -r.maxY(), r.size.width, r.size.height}; }
pf::Point flipped(pf::Point p) { return {p.x, -p.y}; }

}  // namespace

std::optional<pf::Rect> LWTextDocumentView::inlineImageRect(uint32_t offset, pf::Size size, LWPageView** page) {
  if (pageViews_.empty()) return std::nullopt;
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
  uint32_t index = 0;
  pf::Rect frame;
  if (!owner_ || !owner_->selectedFloatingElementFrame(index, frame) || index >= pageViews_.size())
    return std::nullopt;
  LWPageView* view = pageViews_[index];
  LWRenderedPage* rendering = view->pageRendering();
  if (!rendering) return std::nullopt;
  const pf::Point origin = rendering->pageBounds().origin;
  // The upper-left corner in this view (y down).
  const pf::Point topLeft = view->localPointToDocumentView({origin.x + frame.minX(), origin.y + frame.maxY()});
  if (page) *page = view;
  return pf::Rect(topLeft.x, topLeft.y, frame.size.width, frame.size.height);
}

void LWTextDocumentView::updateKnobs() {
  LWPageView* page = nullptr;
  std::optional<pf::Rect> frame = selectedImageRect(&page);
  if (!frame) frame = selectedFloatingElementRect(&page);
  if (knobPage_ && knobPage_ != page) knobPage_->setKnobRects({});
  knobPage_ = page;
  if (!frame || !page) return;
  const pf::Rect up = flipped(*frame);
  pf::Rect knobs[4];
  LWKnobRectsForFrame(up, LWKnobSizeForFrameSize(up), knobs);
  std::vector<pf::Rect> rects{*frame};
  for (const pf::Rect& knob : knobs) rects.push_back(flipped(knob));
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
  if (corner == LWKnobNone) return false;
  // Shift held at the press frees the proportions.
  knobDrag_ = KnobDrag{corner, LWRectCornerOffsetFromPoint(up, flipped(point), corner),
                       owner_->selectedInlineElementKeepsProportions() && !(modifiers & Qt::ShiftModifier), up};
  tracking_ = false;
  owner_->beginInlineElementResize();
  return true;
}

bool LWTextDocumentView::dragKnob(pf::Point point) {
  if (!knobDrag_) return false;
  // The size is taken from the frame at the press and the pointer's way since: the line may place the grown image
  // elsewhere (a right-aligned line moves its left edge), and the pointer is not moved back onto the knob.
  const pf::Point p = flipped(point);
  const pf::Rect resized = ResizeRectCornerToPoint(knobDrag_->frame, {p.x + knobDrag_->grab.x, p.y + knobDrag_->grab.y},
                                                   knobDrag_->corner, knobDrag_->keepProportions, pf::Rect{}, 0, 2);
  owner_->resizeInlineElement(resized.size);
  return true;
}

bool LWTextDocumentView::releaseKnob() {
  if (!knobDrag_) return false;
  knobDrag_.reset();
  if (owner_) owner_->endInlineElementResize();
  updateSelectionDrawing(false);
  return true;
}
