/*
 * Places a page's header, bands and footer, draws them, turns points into text locations and finds
 * what differs from an earlier rendering. Header, footer and bands are measured from the content
 * area, floating elements from the paper, so the methods add or remove contentBounds_.origin
 * depending on which they handle. The children point back to the page without owning it: the
 * setters link them and the destructor unlinks them. Drawing and hit testing read the origins that
 * positionSubContainers sets, so it comes first.
 */
#include "layout/render/LWRenderedPage.h"

#include <cmath>

#include "layout/strikes/LWDrawingUtilities.h"
#include "layout/strikes/LWMarkerDrawing.h"
#include "foundation/geometry/LWGeometry.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWImageData.h"
#include "model/values/LWBackgroundImagePositioning.h"
#include "model/values/LWPageBackgroundImage.h"
#include "platform/foundation/Log.h"
#include "platform/graphics/Image.h"

namespace {
pf::Image* pictureOf(const LWPageBackgroundImage& image) {
  return image.imageData() ? image.imageData()->image() : nullptr;
}

// Draws a picture into a rectangle (upright whichever way the context's y axis runs).
void drawUpright(pf::GraphicsContext& context, const pf::Image& image, const pf::Rect& rect, float alpha) {
  pf::Size size = image.size();
  context.drawImage(image, rect, pf::Rect{0, 0, size.width, size.height}, alpha);
}
}  // namespace

LWRenderedPage::LWRenderedPage(pf::Rect pageBounds, pf::Rect contentBounds, LWRGBColor backgroundColor,
                               pf::Ref<LWPageBackgroundImage> backgroundImage, int32_t pageIndex,
                               uint32_t indexInPageRange, uint32_t pageRangeStart, int32_t pageType,
                               pf::Ref<LWHooterColumn> headerFrame, pf::Ref<LWHooterColumn> footerFrame,
                               std::vector<pf::Ref<LWRenderedFlachta>> flachtas,
                               std::vector<pf::Ref<LWFloatingElementRendering>> floatingElements)
    : LWRenderedLevel(pageBounds, "LWRenderedPage"), contentBounds_(contentBounds), backgroundColor_(backgroundColor),
      pageIndex_(pageIndex), indexInPageRange_(indexInPageRange), pageRangeStart_(pageRangeStart),
      pageType_(pageType), floatingElements_(std::move(floatingElements)),
      backgroundImage_(std::move(backgroundImage)) {
  setHeaderFrame(std::move(headerFrame));
  setFooterFrame(std::move(footerFrame));
  setFlachtas(std::move(flachtas));
}

LWRenderedPage::~LWRenderedPage() {
  if (headerFrame_) headerFrame_->setSuperContainer(nullptr);
  if (footerFrame_) footerFrame_->setSuperContainer(nullptr);
  resign(flachtas_);
}

void LWRenderedPage::setHeaderFrame(pf::Ref<LWHooterColumn> frame) {
  headerFrame_ = std::move(frame);
  if (headerFrame_) headerFrame_->setSuperContainer(this);
}

void LWRenderedPage::setFooterFrame(pf::Ref<LWHooterColumn> frame) {
  footerFrame_ = std::move(frame);
  if (footerFrame_) {
    footerFrame_->setSuperContainer(this);
    footerFrame_->setIsFooter(true);
  }
}

void LWRenderedPage::setFlachtas(std::vector<pf::Ref<LWRenderedFlachta>> flachtas) {
  flachtas_ = std::move(flachtas);
  adopt(flachtas_);
}

pf::Rect LWRenderedPage::contentBoundsInView() const {
  return {bounds_.origin.x + contentBounds_.origin.x, bounds_.origin.y + contentBounds_.origin.y,
          contentBounds_.size.width, contentBounds_.size.height};
}

LWFloatingElementRendering* LWRenderedPage::floatingElementWithID(const pf::String& identification) const {
  for (auto& e : floatingElements_)
    if (e->identification() == identification) return e.get();
  return nullptr;
}

uint32_t LWRenderedPage::columnCount() const {
  uint32_t n = 0;
  for (auto& f : flachtas_) n += uint32_t(f->columns().size());
  return n;
}

// Columns are numbered through the bands in order, and the index is cut by each band's count until
// it falls inside one. With bands of 2 and 3 columns, index 3 becomes 1 and picks the second
// band's second column, while index 5 runs out and gives null.
LWRenderedColumn* LWRenderedPage::columnAtIndex(uint32_t index) const {
  for (auto& f : flachtas_) {
    if (index < f->columns().size()) return f->columns()[index].get();
    index -= uint32_t(f->columns().size());
  }
  return nullptr;
}

uint32_t LWRenderedPage::logicalOffset() const { return flachtas_.empty() ? 0 : flachtas_.front()->logicalOffset(); }

// Counts the bands' text only; header and footer text stays out.
uint32_t LWRenderedPage::logicalLength() const {
  uint32_t n = 0;
  for (auto& f : flachtas_) n += f->logicalLength();
  return n;
}

// Positionings 0 to 8 form a three by three grid read from the top left: the remainder by 3 gives
// the column and the quotient the row, with row 0 at the top because y runs up. So 5 means column
// 2, row 1, the middle of the right edge. 9 gives the first tile at the picture's own size, 10 the
// picture scaled to fit and centred. Without a positioning, 4 applies, the centre.
pf::Rect LWRenderedPage::getBackgroundImageRect(const LWPageBackgroundImage& image, const pf::Rect& r) {
  pf::Image* picture = pictureOf(image);
  pf::Size size = picture ? picture->size() : pf::Size{0, 0};
  int32_t positioning = image.positioning() ? image.positioning()->value() : 4;
  float X = r.origin.x, Y = r.origin.y, W = r.size.width, H = r.size.height;
  if (positioning == 9) return {X, Y + H - size.height, size.width, size.height};
  if (positioning == 10) {
    pf::Size s = LWScaleSizeToFit(size, r.size);
    return {X + W / 2 - s.width / 2, Y + H / 2 - s.height / 2, s.width, s.height};
  }
  pf::Size s = LWLimitSize(size, r.size);
  int32_t column = positioning % 3, row = positioning / 3;
  // Values outside the grid, negative remainders included, fall back to the centre.
  if (positioning < 0 || positioning > 8) column = row = 1;
  float x = column == 0 ? X : column == 1 ? X + W / 2 - s.width / 2 : X + W - s.width;
  float y = row == 0 ? Y + H - s.height : row == 1 ? Y + H / 2 - s.height / 2 : Y;
  return {x, y, s.width, s.height};
}

// Rows run down from the top-left corner, and the last column and row may stick out past the
// rectangle, where the caller's clip cuts them off. A 100 by 50 picture on a 250 by 120 page takes
// 3 columns and 3 rows, the lowest row starting 30 below the bottom edge.
std::vector<pf::Rect> LWRenderedPage::backgroundTileRects(pf::Size size, const pf::Rect& r) {
  std::vector<pf::Rect> tiles;
  float w = size.width, h = size.height;
  // A picture without area tiles nothing (and would never cover the page).
  if (!(w > 0 && h > 0 && std::isfinite(w) && std::isfinite(h) && r.size.height > 0 && r.size.width > 0))
    return tiles;
  // A speck of a picture would take billions of tiles: past this many the page shows no more.
  constexpr size_t kMaximumTiles = 100000;
  for (int k = 0;; ++k) {
    float y = r.origin.y + r.size.height - float(k + 1) * h;
    for (int j = 0;; ++j) {
      tiles.push_back({r.origin.x + float(j) * w, y, w, h});
      // The limit is tested in both loops, since this break leaves only the inner one.
      if (!(float(j + 1) * w < r.size.width) || tiles.size() >= kMaximumTiles) break;
    }
    if (!(float(k + 1) * h < r.size.height) || tiles.size() >= kMaximumTiles) break;
  }
  return tiles;
}

void LWRenderedPage::drawBackgroundImage(const LWPageBackgroundImage& image, const pf::Rect& r,
                                         pf::GraphicsContext& context) {
  pf::Image* picture = pictureOf(image);
  if (!picture) return;
  context.saveGState();
  context.clipToRect(r);
  int32_t positioning = image.positioning() ? image.positioning()->value() : 4;
  if (positioning == 9) {
    for (const pf::Rect& tile : backgroundTileRects(picture->size(), r))
      drawUpright(context, *picture, tile, image.alpha());
  } else {
    drawUpright(context, *picture, getBackgroundImageRect(image, r), image.alpha());
  }
  context.restoreGState();
}

// Stacks the content from the top down: used is the height taken so far, the current band
// included, and y runs up, so a band's origin is the content height less that sum. With a content
// height of 700, a header of 40 and bands of 300 and 200, the bands land at 360 and 160.
void LWRenderedPage::positionSubContainers() {
  float H = contentBounds_.size.height;
  if (headerFrame_) headerFrame_->setBoxOrigin({0, H - headerFrame_->box().size.height});
  if (footerFrame_) footerFrame_->setBoxOrigin({0, 0});
  float used = headerFrame_ ? headerFrame_->box().size.height : 0;
  for (auto& f : flachtas_) {
    f->positionSubContainers();
    used += f->bounds().size.height;
    f->setBoundsOrigin({0, H - used});
  }
}

// Paints from back to front: paper colour, background picture, guides, bands, header and footer,
// then floating elements. The dirty rectangle is handed only to the bands and frames; the
// background and the floating elements are drawn whatever it says.
void LWRenderedPage::drawPage(const pf::Rect& rect, pf::GraphicsContext& context, const LWRenderDrawOptions& options,
                              LWRGBColor screen, bool blockHeaderLine, bool blockFooterLine) {
  context.saveGState();
  context.translate(bounds_.origin.x, bounds_.origin.y);
  pf::Rect paper{0, 0, bounds_.size.width, bounds_.size.height};
  const LWRGBColor& c = backgroundColor_;
  // A page colour other than white is painted on screen and in output alike; a white page gets the
  // caller's screen colour on screen and stays unpainted in output.
  if (!(c.Red == 1.0f && c.Green == 1.0f && c.Blue == 1.0f)) {
    context.setFillColor(c.Red, c.Green, c.Blue, 1);
    context.fillRect(paper);
  } else if (options.onScreen) {
    context.setFillColor(screen.Red, screen.Green, screen.Blue, 1);
    context.fillRect(paper);
  }
  if (backgroundImage_ && backgroundImage_.get() != LWPageBackgroundImage::nullImage())
    drawBackgroundImage(*backgroundImage_, paper, context);
  context.saveGState();
  context.translate(contentBounds_.origin.x, contentBounds_.origin.y);
  if (options.onScreen && (options.viewOptions & (kLWViewShowPageMargins | kLWViewShowHooterFrames)))
    drawFrameGuides(context, options.viewOptions, options.compactMode, blockHeaderLine, blockFooterLine);
  // Lets the text start from black, whatever colour the page fill or the grey guides left in the
  // context.
  context.setStrokeColor(0, 0, 0, 1);
  context.setFillColor(0, 0, 0, 1);
  pf::Rect r = rect;
  // The context has been moved by both origins, so the dirty rectangle has to move the other way
  // to stay over the same spot.
  r.origin.x -= bounds_.origin.x + contentBounds_.origin.x;
  r.origin.y -= bounds_.origin.y + contentBounds_.origin.y;
  for (auto& f : flachtas_) {
    context.saveGState();
    f->drawContainerInRect(r, context, options);
    context.restoreGState();
  }
  for (LWHooterColumn* frame : {headerFrame_.get(), footerFrame_.get()}) {
    if (!frame) continue;
    context.saveGState();
    frame->drawInRect(r, context, options);
    context.restoreGState();
  }
  context.restoreGState();
  // The content translation is gone by now, as floating elements have their frames in paper
  // coordinates; coming last, they cover the text.
  for (auto& e : floatingElements_) e->drawInContext(context, options.onScreen);
  context.restoreGState();
  // The zero translation leaves out bounds_.origin, so links match the drawing only while the
  // page's origin is zero, as LWDrawRenderedPageForOutput arranges.
  if (!options.onScreen) setupPDFAnchorsAndLinks(context, {0, 0});
}

// The guides have two forms. With page margins shown, the content area is outlined (except in
// compact mode) and, if hooter frames are wanted too, each frame adds one line; with hooter frames
// alone, each frame's box is outlined. The half points keep a one point stroke beside the edge
// instead of across it.
void LWRenderedPage::drawFrameGuides(pf::GraphicsContext& context, uint32_t viewOptions, bool compactMode,
                                     bool blockHeaderLine, bool blockFooterLine) const {
  context.setStrokeColor(0.867f, 0.867f, 0.867f, 1);
  float W = contentBounds_.size.width, H = contentBounds_.size.height;
  if (viewOptions & kLWViewShowPageMargins) {
    if (!compactMode) context.strokeRect({-0.5f, -0.5f, W + 1, H + 1});
    if (!(viewOptions & kLWViewShowHooterFrames)) return;
    if (headerFrame_ && !blockHeaderLine) {
      float y = H - headerFrame_->box().size.height - 0.5f;
      context.beginPath();
      context.moveTo({0, y});
      context.lineTo({W, y});
      context.strokePath();
      if (headerFrame_->unadjustedHeight() > headerFrame_->box().size.height) LWDrawOverflowIndicator(context, W - 4.5f, y);
    }
    if (footerFrame_ && !blockFooterLine) {
      float y = footerFrame_->box().size.height + 0.5f;
      context.beginPath();
      context.moveTo({0, y});
      context.lineTo({W, y});
      context.strokePath();
      if (footerFrame_->unadjustedHeight() > footerFrame_->box().size.height)
        LWDrawOverflowIndicator(context, W - 4.5f, -0.5f);
    }
    return;
  }
  auto outset = [](pf::Rect b) { return pf::Rect{b.origin.x - 0.5f, b.origin.y - 0.5f, b.size.width + 1, b.size.height + 1}; };
  if (headerFrame_) {
    pf::Rect b = outset(headerFrame_->box());
    float l = b.origin.x, rr = b.origin.x + b.size.width, bottom = b.origin.y, top = b.origin.y + b.size.height;
    context.beginPath();
    context.moveTo({l, bottom});
    context.lineTo({l, top});
    if (blockFooterLine) context.moveTo({rr, top});
    else context.lineTo({rr, top});
    context.lineTo({rr, bottom});
    if (!blockHeaderLine) context.closePath();
    context.strokePath();
  }
  if (footerFrame_) {
    pf::Rect b = outset(footerFrame_->box());
    float l = b.origin.x, rr = b.origin.x + b.size.width, bottom = b.origin.y, top = b.origin.y + b.size.height;
    context.beginPath();
    context.moveTo({l, bottom});
    context.lineTo({l, top});
    context.lineTo({rr, top});
    context.lineTo({rr, bottom});
    // closePath supplies the bottom edge, so a blocked footer line leaves the box open below.
    if (!blockFooterLine) context.closePath();
    context.strokePath();
  }
}

// The climb from a nested level ends here, because the page holds the view itself. Children sit in
// the content area, so both origins are added, and this happens even when there is no view and
// null comes back.
LWRenderView* LWRenderedPage::getViewAndTranslateOrigin(pf::Point& point) {
  point.x += bounds_.origin.x + contentBounds_.origin.x;
  point.y += bounds_.origin.y + contentBounds_.origin.y;
  if (!view_) pf::log("LWRenderedPage: called getViewAndTranslateOrigin while view==nil ");
  return view_;
}

// Searches from front to back: floating elements, header and footer, then bands. With
// ignoreNonTextElements, a floating element that holds no text is passed over and what lies
// beneath it is found. container stays null for a floating element.
std::optional<LWRenderDocumentPart> LWRenderedPage::pixelToDocumentPart(pf::Point point, bool ignoreNonTextElements,
                                                                  LWStrikeBox** container) {
  if (container) *container = nullptr;
  pf::Point p = toLocal(point);
  // Later elements are drawn over earlier ones, so the search starts at the end; the decrement
  // inside the test lets an unsigned index reach 0 and an empty list skip the loop.
  for (size_t i = floatingElements_.size(); i-- > 0;) {
    const auto& e = floatingElements_[i];
    if (ignoreNonTextElements && !e->isTextContainer()) continue;
    pf::Rect f = e->frame();
    if (p.x >= f.origin.x && p.x < f.origin.x + f.size.width && p.y >= f.origin.y && p.y < f.origin.y + f.size.height)
      return LWRenderDocumentPart::floatingElement(pageRangeStart_, e->identification());
  }
  p.x -= contentBounds_.origin.x;
  p.y -= contentBounds_.origin.y;
  // Only the height counts: a point in the left or right margin still belongs to the frame or band
  // beside it.
  auto inside = [&](const pf::Rect& b) { return b.origin.y < p.y && p.y < b.origin.y + b.size.height; };
  if (headerFrame_ && inside(headerFrame_->box())) {
    if (container) *container = headerFrame_.get();
    return LWRenderDocumentPart::header(pageIndex_, pageType_, pageRangeStart_);
  }
  if (footerFrame_ && inside(footerFrame_->box())) {
    if (container) *container = footerFrame_.get();
    return LWRenderDocumentPart::footer(pageIndex_, pageType_, pageRangeStart_);
  }
  for (auto& f : flachtas_)
    if (inside(f->bounds())) return f->pixelToDocumentPart(p, ignoreNonTextElements, container);
  if (flachtas_.empty()) return std::nullopt;
  // Below the last band the point still goes to that band, so the empty rest of a page leads to
  // its text; above the first band, outside the header, there is nothing to hit.
  if (p.y < flachtas_.back()->bounds().origin.y)
    return flachtas_.back()->pixelToDocumentPart(p, ignoreNonTextElements, container);
  return std::nullopt;
}

// The part decides whether the header, the footer or the bands are asked, and the point may lie
// outside them. A missing frame or a page without bands answers location 0.
LWTextLocationEdge LWRenderedPage::hitTestDocumentPart(const LWRenderDocumentPart& part, pf::Point point,
                                                       bool adjustForClick, LWStrikeBox** mostDeepContainer,
                                                       bool deep, LWTableHitTestResult* tableResult) {
  if (mostDeepContainer) *mostDeepContainer = nullptr;
  pf::Point p{point.x - bounds_.origin.x - contentBounds_.origin.x,
              point.y - bounds_.origin.y - contentBounds_.origin.y};
  LWTextLocationEdge start = LWTextLocationEdgeMake(LWTextLocationMakePlain(0), true);
  if (part.isHooterType()) {
    LWHooterColumn* frame = part.kind == LWRenderDocumentPart::Header ? headerFrame_.get() : footerFrame_.get();
    if (!frame) return start;
    if (mostDeepContainer) *mostDeepContainer = frame;
    // Above the content area the answer is the start of the frame's text, below it the end,
    // without asking the frame's lines.
    if (p.y >= contentBounds_.size.height)
      return LWTextLocationEdgeMake(LWTextLocationMakePlain(frame->logicalOffset()), true);
    if (p.y < 0) return LWTextLocationEdgeMake(LWTextLocationMakePlain(frame->logicalEnd()), false);
    if (deep) return frame->deepHitTestContainer(p, tableResult, mostDeepContainer);
    LWLineHit hit = frame->hitTestContainer(p, adjustForClick);
    return LWTextLocationEdgeMake(LWTextLocationMakePlain(hit.offset), hit.leading);
  }
  if (flachtas_.empty()) return start;
  for (auto& f : flachtas_) {
    pf::Rect b = f->bounds();
    if (b.origin.y < p.y && p.y < b.origin.y + b.size.height)
      return f->hitTestDocumentPart(part, p, adjustForClick, mostDeepContainer, deep, tableResult);
  }
  // Outside the bands, the one whose centre is closest takes the point. The first is accepted at
  // any distance, so best needs no large start value, and the list is not empty here, so nearest
  // is set after the loop.
  LWRenderedFlachta* nearest = nullptr;
  float best = 0;
  for (auto& f : flachtas_) {
    pf::Rect b = f->bounds();
    float dx = p.x - (b.origin.x + b.size.width / 2), dy = p.y - (b.origin.y + b.size.height / 2);
    float d = std::sqrt(dx * dx + dy * dy);
    if (!nearest || d < best) {
      nearest = f.get();
      best = d;
    }
  }
  return nearest->hitTestDocumentPart(part, p, adjustForClick, mostDeepContainer, deep, tableResult);
}

// Finds the part and then the location inside it, passing the same untranslated point to both,
// since each does its own translation. A floating element ends the search early with the part's
// rangeStart as its edge and no container.
std::optional<LWRenderedPage::DeepHit> LWRenderedPage::deepHitTest(pf::Point point) {
  std::optional<LWRenderDocumentPart> part = pixelToDocumentPart(point, false, nullptr);
  if (!part || part->kind == LWRenderDocumentPart::FloatingElement) {
    if (!part) return std::nullopt;
    return DeepHit{*part, LWTextLocationEdgeMake(LWTextLocationMakePlain(part->rangeStart), true), nullptr, {}};
  }
  DeepHit hit{*part, {}, nullptr, {}};
  hit.edge = hitTestDocumentPart(*part, point, true, &hit.container, true, &hit.table);
  return hit;
}

void LWRenderedPage::setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) {
  pf::Point t{translation.x + contentBounds_.origin.x, translation.y + contentBounds_.origin.y};
  for (auto& f : flachtas_) f->setupPDFAnchorsAndLinks(context, t);
  for (LWHooterColumn* frame : {headerFrame_.get(), footerFrame_.get()})
    if (frame) frame->setupPDFAnchorsAndLinks(context, t);
  for (auto& e : floatingElements_) e->setupPDFAnchorsAndLinks(context, {0, 0});
}

// A difference in geometry, colour, picture or number of parts, or no old page at all, redraws the
// whole view; otherwise header, footer and bands are compared in pairs. The equal counts checked
// in same are what allow indexing old->flachtas_ below.
void LWRenderedPage::collectRenderingChanges(const LWRenderedPage* old, LWRefreshRegion& region) const {
  auto sameRect = [](const pf::Rect& a, const pf::Rect& b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
  };
  bool same = old && sameRect(bounds_, old->bounds_) && sameRect(contentBounds_, old->contentBounds_) &&
              backgroundColor_.Red == old->backgroundColor_.Red &&
              backgroundColor_.Green == old->backgroundColor_.Green &&
              backgroundColor_.Blue == old->backgroundColor_.Blue &&
              (backgroundImage_.get() == old->backgroundImage_.get() ||
               (backgroundImage_ && old->backgroundImage_ &&
                backgroundImage_->isDeeplyEqual(old->backgroundImage_.get(), false))) &&
              pageIndex_ == old->pageIndex_ && pageType_ == old->pageType_ &&
              bool(headerFrame_) == bool(old->headerFrame_) && bool(footerFrame_) == bool(old->footerFrame_) &&
              flachtas_.size() == old->flachtas_.size() &&
              floatingElements_.size() == old->floatingElements_.size();
  if (!same) {
    region.invalidateWholeView();
    return;
  }
  region.setPageRect(bounds_);
  region.pushTranslation(bounds_.origin);
  // The content origin is pushed for the frames and bands only and popped before the floating
  // elements, whose frames are measured from the paper.
  region.pushTranslation(contentBounds_.origin);
  if (headerFrame_) headerFrame_->collectRenderingChanges(old->headerFrame_.get(), region);
  if (footerFrame_) footerFrame_->collectRenderingChanges(old->footerFrame_.get(), region);
  for (size_t i = 0; i < flachtas_.size(); ++i) flachtas_[i]->collectRenderingChanges(old->flachtas_[i].get(), region);
  region.popTranslation();
  // Both lists are equally long, so with unique identifications as many elements went as came, and
  // the search for those gone can stop once added is back at zero. From a, b to a, c: c raises it
  // to 1, b lowers it to 0.
  int32_t added = 0;
  for (auto& e : floatingElements_) {
    if (LWFloatingElementRendering* previous = old->floatingElementWithID(e->identification())) {
      pf::Rect a = e->frame(), b = previous->frame();
      if (!sameRect(a, b)) {
        region.invalidateRect(a);
        region.invalidateRect(b);
      }
    } else {
      region.invalidateRect(e->frame());
      ++added;
    }
  }
  for (auto& e : old->floatingElements_) {
    if (added == 0) break;
    if (!floatingElementWithID(e->identification())) {
      region.invalidateRect(e->frame());
      --added;
    }
  }
  region.popTranslation();
}

// Visits header, columns band by band, then footer. With a provider, each box comes with a
// document range made from its offset and length; without one the ranges are null. Origins are
// measured from the paper: a column at x 200 in a band at x 0, with the content area at x 72,
// gives 272.
void LWRenderedPage::forEachTextBox(LWRevisionMarksProvider* provider,
                                    const std::function<void(const TextBox&)>& f) const {
  auto plain = [](const LWStrikeBox& box) {
    return LWTextLocationRangeMakeFromNSRange({box.logicalOffset(), box.logicalLength()});
  };
  auto hooter = [&](LWHooterColumn* h, bool header) {
    if (!h) return;
    pf::Ref<LWDocumentTextRange> range;
    if (provider)
      range = pf::make<LWDocumentTextRange>(
          header ? LWDocumentPart::documentPartWithHeader(pageIndex_, pageType_, pageRangeStart_)
                 : LWDocumentPart::documentPartWithFooter(pageIndex_, pageType_, pageRangeStart_),
          plain(*h));
    f(TextBox{h, range, contentBounds_.origin, 0});
  };
  hooter(headerFrame_.get(), true);
  for (const auto& band : flachtas_)
    for (const auto& column : band->columns()) {
      const pf::Point origin{contentBounds_.origin.x + band->bounds().origin.x + column->bounds().origin.x,
                             contentBounds_.origin.y + band->bounds().origin.y + column->bounds().origin.y};
      if (LWStrikeBox* main = column->mainFrame())
        f(TextBox{main,
                  provider ? pf::make<LWDocumentTextRange>(LWDocumentPart::mainColumnPart(), plain(*main)) : nullptr,
                  origin, 0});
      for (auto* frames : {&column->footnoteFrames(), &column->bottomnoteFrames(), &column->endnoteFrames()})
        for (const auto& frame : *frames) {
          pf::Ref<LWDocumentTextRange> range;
          if (provider) {
            pf::Ref<LWNote> note = provider->modelNoteForLayoutNote(frame->note());
            // A note the provider finds no model for cannot get a range, so its box is left out,
            // but only when a provider is given.
            if (!note) continue;
            range = pf::make<LWDocumentTextRange>(LWDocumentPart::documentPartWithNote(note), plain(*frame));
          }
          f(TextBox{frame.get(), range, origin, frame->prefixCharacterCount()});
        }
    }
  hooter(footerFrame_.get(), false);
}

std::vector<pf::Ref<LWDocumentTextRange>> LWRenderedPage::collectTextRanges(LWRevisionMarksProvider& provider) const {
  std::vector<pf::Ref<LWDocumentTextRange>> out;
  forEachTextBox(&provider, [&](const TextBox& b) { out.push_back(b.range); });
  return out;
}

void LWRenderedPage::renderRevisionMarks(LWRevisionMarksProvider& provider) {
  // The range can be dereferenced without a check because a provider is passed, and forEachTextBox
  // then makes a range for each box it reports.
  forEachTextBox(&provider, [&](const TextBox& b) {
    b.box->setRevisionMarkRanges(provider.revisionMarksRangesForDocumentTextRange(*b.range));
  });
}

void LWRenderedPage::clearRevisionMarks() {
  // Passing no provider also reaches the note boxes that renderRevisionMarks skips, so their
  // ranges are emptied too.
  forEachTextBox(nullptr, [](const TextBox& b) { b.box->setRevisionMarkRanges({}); });
}
