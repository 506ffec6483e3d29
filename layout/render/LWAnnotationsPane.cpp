/*
 * Spreads the bubbles of a document page over bubble pages, shows one of them and turns points
 * into elements. setAnnotationLocations rebuilds everything: it clears the pages, fills them by
 * height, lays them out and marks the selection. From then on current_ picks the page that is
 * drawn, hit-tested and checked for selection. Coordinates nest from view to pane to bubble page
 * to bubble, and each level takes off its own frame origin before handing a point down and adds it
 * to rects coming back.
 */
#include "layout/render/LWAnnotationsPane.h"

#include <cmath>

#include "layout/strikes/LWDrawingUtilities.h"
#include "layout/strikes/LWMarkerDrawing.h"

namespace {
bool inside(const pf::Rect& r, pf::Point p) {
  return p.x >= r.origin.x && p.x < r.origin.x + r.size.width && p.y >= r.origin.y && p.y < r.origin.y + r.size.height;
}
}  // namespace

void LWAnnotationsPane::reset() {
  removeAllPages();
  current_ = 0;
  pageUpHilighted_ = pageDownHilighted_ = false;
}

// The lowest 20 points are kept for the page buttons, even while there is a single page and none
// are drawn.
void LWAnnotationsPane::addPage() {
  pages_.push_back(pf::make<LWAnnotationBubblePage>(pf::Rect{0, 20, frame_.size.width, frame_.size.height - 20}));
}

// Only the last page is tried, which keeps the bubbles in order. A pane 500 high has pages of 480:
// twelve bubbles of 38 take 456, and a thirteenth would need 494, so it opens a new page. A bubble
// too tall for an empty page is still added to one.
void LWAnnotationsPane::addBubble(pf::Ref<LWAnnotationBubble> bubble) {
  if (pages_.empty() || !pages_.back()->canAddBubble(*bubble)) addPage();
  pages_.back()->addBubble(std::move(bubble));
}

// Locations must come from the top of the page downwards, as layout expects. Layout follows once
// the pages are filled, because neighbours on a page push each other. No redraw is requested here.
void LWAnnotationsPane::setAnnotationLocations(const std::vector<pf::Ref<LWAnnotationLocation>>& locations,
                                               pf::Point pageOrigin) {
  reset();
  for (const auto& l : locations) addBubble(pf::make<LWAnnotationBubble>(l));
  layoutBubblePagesWithPageOrigin(pageOrigin);
  refreshSelection(false);
}

void LWAnnotationsPane::layoutBubblePagesWithPageOrigin(pf::Point pageOrigin) {
  pf::Point o{pageOrigin.x - frame_.origin.x, pageOrigin.y - frame_.origin.y};
  for (auto& p : pages_) p->layoutWithPageOrigin(o);
}

// The two rects share one column so that their border lines coincide. At width 168 page-up spans x
// 0 to 85 and page-down 84 to 168, and both draw a border at 84.5.
pf::Rect LWAnnotationsPane::buttonRectForPageUp(bool up) const {
  float half = std::floor(frame_.size.width / 2);
  return up ? pf::Rect{0, 0, half + 1, 20} : pf::Rect{half, 0, frame_.size.width - half, 20};
}

void LWAnnotationsPane::pageUp() {
  if (!pageUpEnabled()) return;
  --current_;
  // The whole view is redrawn, not just the pane, because the connection lines to the changes
  // differ as well.
  if (view_) view_->setNeedsDisplay();
}

void LWAnnotationsPane::pageDown() {
  if (!pageDownEnabled()) return;
  ++current_;
  if (view_) view_->setNeedsDisplay();
}

void LWAnnotationsPane::drawPageButton(pf::GraphicsContext& context, const pf::Rect& r, bool up, bool enabled,
                                       bool hilighted) const {
  float x = r.origin.x, y = r.origin.y, w = r.size.width, h = r.size.height;
  // At height 20 the gradient fills y 1 to 16 and the three grey rows below fill 16 to 19, which
  // leaves the outermost point on each side to the border.
  LWDrawAlphaGradientInRect(context, {x + 1, y + 1, w - 2, h - 5}, {236 / 255.0f, 236 / 255.0f, 236 / 255.0f, 1},
                            {249 / 255.0f, 249 / 255.0f, 249 / 255.0f, 1});
  const float greys[3] = {251, 242, 229};
  for (int i = 0; i < 3; ++i) {
    context.setFillColor(greys[i] / 255, greys[i] / 255, greys[i] / 255, 1);
    context.fillRect({x + 1, y + h - 2 - float(i), w - 2, 1});
  }
  context.setStrokeColor(149 / 255.0f, 149 / 255.0f, 149 / 255.0f, 1);
  context.setLineWidth(1);
  context.strokeRect({x + 0.5f, y + 0.5f, w - 1, h - 1});
  // The arrow in the 18 × 10 box at the button's centre.
  float cx = x + w / 2, cy = y + h / 2 - 1;
  context.setFillColor(0.3f, 0.3f, 0.3f, enabled ? 1.0f : 0.5f);
  context.beginPath();
  if (up) {
    context.moveTo({cx - 5, cy - 3});
    context.lineTo({cx + 5, cy - 3});
    context.lineTo({cx, cy + 3});
  } else {
    context.moveTo({cx - 5, cy + 3});
    context.lineTo({cx + 5, cy + 3});
    context.lineTo({cx, cy - 3});
  }
  context.closePath();
  context.fillPath();
  if (hilighted) {
    context.setFillColor(0, 0, 0, 0.2f);
    context.fillRect(r);
  }
}

void LWAnnotationsPane::drawInContext(pf::GraphicsContext& context, bool onScreen) const {
  context.saveGState();
  context.translate(frame_.origin.x, frame_.origin.y);
  if (onScreen) {
    context.setFillColor(0.93f, 0.93f, 0.93f, 1);
    context.fillRect({0, 0, frame_.size.width, frame_.size.height});
  }
  if (LWAnnotationBubblePage* page = currentPage()) page->drawInContext(context, onScreen);
  if (onScreen && pages_.size() > 1) {
    drawPageButton(context, buttonRectForPageUp(true), true, pageUpEnabled(), pageUpHilighted_);
    drawPageButton(context, buttonRectForPageUp(false), false, pageDownEnabled(), pageDownHilighted_);
  }
  context.restoreGState();
}

// Kept apart from drawInContext because the lines run out of the pane to the changes on the
// document page.
void LWAnnotationsPane::drawConnectionsInContext(pf::GraphicsContext& context, pf::Point pageOrigin,
                                                 float leftMargin) const {
  LWAnnotationBubblePage* page = currentPage();
  if (!page) return;
  context.saveGState();
  context.translate(frame_.origin.x, frame_.origin.y);
  page->drawConnectionsInContext(context, {pageOrigin.x - frame_.origin.x, pageOrigin.y - frame_.origin.y}, leftMargin);
  context.restoreGState();
}

// The page buttons count only when they are drawn and enabled; a point on a disabled one goes on
// to the bubbles. A miss gives an all-zero spec, without the current page's index.
LWAnnotationsPaneElementSpec LWAnnotationsPane::hitTestPoint(pf::Point point) const {
  LWAnnotationBubblePage* page = currentPage();
  if (!page) return {};
  pf::Point p{point.x - frame_.origin.x, point.y - frame_.origin.y};
  if (pages_.size() > 1) {
    if (inside(buttonRectForPageUp(true), p) && pageUpEnabled()) return {kLWAnnotationElementPageUp, 0, 0};
    if (inside(buttonRectForPageUp(false), p) && pageDownEnabled()) return {kLWAnnotationElementPageDown, 0, 0};
  }
  auto [type, bubble] = page->hitTestPoint(p);
  return {type, type ? uint32_t(current_) : 0u, bubble};
}

// Only the buttons have a rect here; a spec for a whole bubble or for nothing gives an empty one.
pf::Rect LWAnnotationsPane::rectForElement(const LWAnnotationsPaneElementSpec& spec) const {
  pf::Rect r{0, 0, 0, 0};
  if (spec.type == kLWAnnotationElementReject || spec.type == kLWAnnotationElementAccept) {
    if (spec.page >= pages_.size()) return r;
    r = pages_[spec.page]->rectForElement(spec.type, spec.bubble);
  } else if (spec.type == kLWAnnotationElementPageUp || spec.type == kLWAnnotationElementPageDown) {
    r = buttonRectForPageUp(spec.type == kLWAnnotationElementPageUp);
  } else {
    return r;
  }
  return {r.origin.x + frame_.origin.x, r.origin.y + frame_.origin.y, r.size.width, r.size.height};
}

// Takes a rect in pane coordinates and grows it by 1 on each side, so that edges spilling over it
// are redrawn too.
void LWAnnotationsPane::redraw(const pf::Rect& r) const {
  if (view_)
    view_->setNeedsDisplayInRect(
        {r.origin.x + frame_.origin.x - 1, r.origin.y + frame_.origin.y - 1, r.size.width + 2, r.size.height + 2});
}

// A page button is redrawn only if its flag changes, while reject and accept are redrawn on each
// call. The spec's own page is used, which need not be the one shown.
void LWAnnotationsPane::setHilight(bool hilight, const LWAnnotationsPaneElementSpec& spec) {
  if (spec.type == kLWAnnotationElementReject || spec.type == kLWAnnotationElementAccept) {
    if (spec.page >= pages_.size()) return;
    redraw(pages_[spec.page]->setHilight(hilight, spec.type, spec.bubble));
  } else if (spec.type == kLWAnnotationElementPageUp || spec.type == kLWAnnotationElementPageDown) {
    bool& flag = spec.type == kLWAnnotationElementPageUp ? pageUpHilighted_ : pageDownHilighted_;
    if (flag == hilight) return;
    flag = hilight;
    redraw(buttonRectForPageUp(spec.type == kLWAnnotationElementPageUp));
  }
}

bool LWAnnotationsPane::hilightForElement(const LWAnnotationsPaneElementSpec& spec) const {
  switch (spec.type) {
    case kLWAnnotationElementReject:
    case kLWAnnotationElementAccept:
      return spec.page < pages_.size() && pages_[spec.page]->hilightForElement(spec.type, spec.bubble);
    case kLWAnnotationElementPageUp: return pageUpHilighted_;
    case kLWAnnotationElementPageDown: return pageDownHilighted_;
    default: return false;
  }
}

// Answers null for indices out of range. The page keeps its reference, so a caller that needs the
// bubble after a reset must hold a Ref of its own.
LWAnnotationBubble* LWAnnotationsPane::getBubble(uint32_t page, uint32_t bubble) const {
  if (page >= pages_.size() || bubble >= pages_[page]->bubbles().size()) return nullptr;
  return pages_[page]->bubbles()[bubble].get();
}

// Touches just the shown page's bubbles; those on other pages keep their state. Without a current
// range the selection stays as it was.
void LWAnnotationsPane::refreshSelection(bool redrawAll) {
  LWAnnotationBubblePage* page = currentPage();
  if (!page || !delegate_) return;
  pf::Ref<LWDocumentTextRange> current = delegate_->currentDocumentTextRange();
  if (!current) return;
  bool changed = false;
  for (const auto& b : page->bubbles()) {
    LWDocumentTextRange* range = b->location()->documentTextRange();
    // setSelected has to run for every bubble, so it must not be placed behind a test of changed.
    // A change without a text range is deselected.
    if (b->setSelected(range && range->intersectsWithDocumentTextRange(current.get()))) changed = true;
  }
  if (redrawAll && changed && view_) view_->setNeedsDisplay();
}

// With the same page count and index, only the shown bubble pages are compared, under a
// translation because their frames are relative to the pane. Otherwise the whole pane is
// invalidated. Two panes without pages add nothing.
void LWAnnotationsPane::collectRenderingChanges(const LWAnnotationsPane* old, LWRefreshRegion& region) const {
  if (old && old->pages_.size() == pages_.size() && old->current_ == current_) {
    if (LWAnnotationBubblePage* page = currentPage()) {
      region.pushTranslation(frame_.origin);
      page->collectRenderingChanges(old->currentPage(), region);
      region.popTranslation();
    }
    return;
  }
  region.invalidateRect(frame_);
}
