/*
 * Lays out a row of columns of equal width, draws them with their gutter lines and line numbers,
 * and routes points to the column they concern. Width left over after columns and gutters is
 * spread over the first gutters, one unit apiece, and positioning and gutter drawing both rely on
 * that same rule. Column index follows text order, while columnOrder_ decides whether index 0
 * stands at the left or at the right. Points arrive in the owner's coordinates and are made local
 * once per level. Change detection compares with a previous row and falls back to larger areas
 * when the two cannot be matched.
 */
#include "layout/render/LWRenderedFlachta.h"

#include <cmath>

#include "layout/strikes/LWStrokeDrawing.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "layout/strikes/LWDrawingUtilities.h"
#include "platform/foundation/Log.h"

LWRenderedFlachta::LWRenderedFlachta(std::vector<pf::Ref<LWRenderedColumn>> columns, pf::Rect bounds,
                                     int32_t columnOrder, float gutterWidth, const GutterLine& gutterLine,
                                     pf::Ref<LWLineNumberingAttributes> lineNumberAttributes,
                                     bool containsNumberingChanges)
    : LWRenderedLevel(bounds, "LWRenderedFlachta"), columnOrder_(columnOrder), gutterWidth_(gutterWidth), gutterLine_(gutterLine),
      lineNumberAttributes_(std::move(lineNumberAttributes)), containsNumberingChanges_(containsNumberingChanges) {
  // The columns must be in place first, as the leftover width below is computed from their number
  // and the first one's width.
  setColumns(std::move(columns));
  size_t n = columns_.size();
  if (n >= 2) {
    float c = columns_.front()->bounds().size.width;
    // With a width of 500, three columns of 153 and gutters of 20, the content takes 499 and 1
    // unit is left over. With fewer than two columns there is no gutter, and the drawing code
    // returns before it reads this value.
    leftoverWidth_ = int32_t(std::round(bounds_.size.width - ((float(n) - 1) * gutterWidth_ + float(n) * c)));
  }
}

LWRenderedFlachta::~LWRenderedFlachta() { resign(columns_); }

void LWRenderedFlachta::setColumns(std::vector<pf::Ref<LWRenderedColumn>> columns) {
  columns_ = std::move(columns);
  adopt(columns_);
}

// For the same numbers, order 0 gives x 0, 174 and 347, so the last column ends exactly at 500.
// The other order mirrors this to 347, 173 and 0.
float LWRenderedFlachta::columnPositionForColumnIndex(uint32_t i, uint32_t n, float W, int32_t columnOrder, float c,
                                                      float g) {
  float L = n < 2 ? 0 : W - (float(n) * c + (float(n) - 1) * g);
  // Column i has i gutters before it, of which at most L are one unit wider, hence the smaller of
  // the two.
  float s = std::min(float(i), L);
  if (columnOrder == 0) return float(i) * (c + g) + s;
  return W - ((float(i) + 1) * c + float(i) * g + s);
}

void LWRenderedFlachta::positionSubContainers() {
  uint32_t n = uint32_t(columns_.size());
  if (n == 0) return;
  float c = columns_.front()->bounds().size.width;
  for (uint32_t i = 0; i < n; ++i) {
    columns_[i]->setBoundsOrigin(
        {columnPositionForColumnIndex(i, n, bounds_.size.width, columnOrder_, c, gutterWidth_), 0});
    // A column stacks its own frames here, so one call on the row positions the whole subtree.
    columns_[i]->positionSubContainers();
  }
}

LWRenderedColumn* LWRenderedFlachta::pixelToColumn(pf::Point point) const {
  if (columns_.empty()) return nullptr;
  const pf::Point local = toLocal(point);
  float x = local.x, y = local.y;
  bool rtl = columnOrder_ == 1;
  // Points beyond either side go to the outermost column there, which in order 1 is the last one
  // on the left and the first one on the right.
  if (x < 0) return (rtl ? columns_.back() : columns_.front()).get();
  if (x >= bounds_.size.width) return (rtl ? columns_.front() : columns_.back()).get();
  for (auto& c : columns_) {
    pf::Rect b = c->bounds();
    if (b.origin.x <= x && x < b.origin.x + b.size.width) return c.get();
  }
  // Reached for points in a gutter: the column with the nearest centre wins, and on a tie the
  // earlier one stays because the comparison is strict.
  LWRenderedColumn* best = nullptr;
  float bestDistance = 0;
  for (auto& c : columns_) {
    pf::Rect b = c->bounds();
    float dx = x - (b.origin.x + b.size.width / 2), dy = y - (b.origin.y + b.size.height / 2);
    float d = std::sqrt(dx * dx + dy * dy);
    if (!best || d < bestDistance) {
      best = c.get();
      bestDistance = d;
    }
  }
  return best;
}

void LWRenderedFlachta::drawGutterLinesInContext(pf::GraphicsContext& context,
                                                 const LWRenderDrawOptions& options) const {
  if (gutterLine_.type == 0 || columns_.size() < 2) return;
  context.saveGState();
  for (size_t i = 1; i < columns_.size(); ++i) {
    // Repeats the widening used for the column positions: gutter i lies before column i and is one
    // unit wider while i is within the leftover. In the example above gutter 1 is 21 wide and
    // gutter 2 is 20.
    float gw = std::trunc(gutterWidth_) + (int32_t(i) <= leftoverWidth_ ? 1 : 0);
    pf::Rect b = columns_[i]->bounds();
    // x is the gutter's left edge. In order 0 the gutter lies left of column i; otherwise column i
    // stands left of its predecessor and the gutter begins at its right edge. The line runs down
    // the middle, at 163.5 for gutter 1 of the example.
    float x = columnOrder_ == 0 ? b.origin.x - gw : b.origin.x + b.size.width;
    float y = b.origin.y + gutterLine_.bottomDistance;
    float h = b.size.height - (gutterLine_.bottomDistance + gutterLine_.topDistance);
    const pf::RGBAComponents& c = gutterLine_.color;
    LWDrawStroke(context, gutterLine_.type, gutterLine_.width, c.red, c.green, c.blue, x + gw / 2, y, x + gw / 2,
                 y + h, options.onScreen, options.viewOptions, false);
  }
  context.restoreGState();
}

void LWRenderedFlachta::drawLineNumbersInRect(const pf::Rect& rect, pf::GraphicsContext& context) {
  if (!lineNumberAttributes_) return;
  // The first column counts as even, and the flag alternates from there; it decides the side of
  // the numbers for position 3.
  bool even = true;
  for (size_t i = 0; i < columns_.size(); ++i) {
    // The column moves the context's origin and leaves it moved, so without this pair the shifts
    // would add up from column to column.
    context.saveGState();
    columns_[i]->drawLineNumbersInRect(rect, context, *lineNumberAttributes_, i + 1 == columns_.size(), even);
    context.restoreGState();
    even = !even;
  }
}

void LWRenderedFlachta::drawContainerInRect(const pf::Rect& rect, pf::GraphicsContext& context,
                                            const LWRenderDrawOptions& options) {
  const pf::Rect r = enterForDrawing(rect, context);
  // Numbers and gutter lines come before the columns, so column backgrounds and text paint over
  // them where they overlap.
  if (lineNumberAttributes_) drawLineNumbersInRect(r, context);
  drawGutterLinesInContext(context, options);
  for (auto& c : columns_) {
    context.saveGState();
    c->drawContainerInRect(r, context, options);
    context.restoreGState();
  }
}

std::optional<LWRenderDocumentPart> LWRenderedFlachta::pixelToDocumentPart(pf::Point point, bool ignoreNonTextElements,
                                                                     LWStrikeBox** container) {
  if (container) *container = nullptr;
  LWRenderedColumn* column = pixelToColumn(point);
  if (!column) return std::nullopt;
  // pixelToColumn converts the point itself and therefore gets it unchanged, whereas the column
  // expects its owner's coordinates, which are this row's local ones.
  return column->pixelToDocumentPart(toLocal(point), ignoreNonTextElements, container);
}

LWTextLocationEdge LWRenderedFlachta::hitTestDocumentPart(const LWRenderDocumentPart& part, pf::Point point,
                                                          bool adjustForClick, LWStrikeBox** mostDeepContainer,
                                                          bool deep, LWTableHitTestResult* tableResult) {
  LWRenderedColumn* column = pixelToColumn(point);
  if (!column && !columns_.empty()) column = columns_.front().get();
  // A row without columns answers the leading edge of offset 0.
  if (!column) return LWTextLocationEdgeMake(LWTextLocationMakePlain(0), true);
  return column->hitTestDocumentPart(part, toLocal(point), adjustForClick, mostDeepContainer, deep, tableResult);
}

uint32_t LWRenderedFlachta::logicalOffset() const {
  return columns_.empty() ? 0 : columns_.front()->logicalOffset();
}

uint32_t LWRenderedFlachta::logicalLength() const {
  uint32_t n = 0;
  for (auto& c : columns_) n += c->logicalLength();
  return n;
}

void LWRenderedFlachta::setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) {
  const pf::Point t = translatedBy(translation);
  for (auto& c : columns_) c->setupPDFAnchorsAndLinks(context, t);
}

void LWRenderedFlachta::collectRenderingChanges(const LWRenderedFlachta* old, LWRefreshRegion& region) const {
  auto sameRect = [](const pf::Rect& a, const pf::Rect& b) {
    return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
           a.size.height == b.size.height;
  };
  // Equal column counts are also what allows indexing the old columns further down.
  if (!old || !sameRect(bounds_, old->bounds_) || columns_.size() != old->columns_.size() ||
      columnOrder_ != old->columnOrder_) {
    region.invalidatePage();
    return;
  }
  // Line numbers lie outside the columns.
  bool sameNumbering = lineNumberAttributes_.get() == old->lineNumberAttributes_.get() ||
                       (lineNumberAttributes_ && old->lineNumberAttributes_ &&
                        lineNumberAttributes_->isEqual(old->lineNumberAttributes_.get()));
  // Does not return: the stripe covers the numbers beside the text, and the columns are still
  // compared below. It is given before the translation is pushed because bounds_ is in the owner's
  // coordinates.
  if (!sameNumbering || containsNumberingChanges_)
    region.invalidatePageHorizontalStripe(bounds_.origin.y, bounds_.size.height);
  const GutterLine& a = gutterLine_;
  const GutterLine& b = old->gutterLine_;
  // If a gutter value differs, the lines between the columns have to be redrawn, which no column
  // would report, so the row's whole rect is invalidated instead.
  if (gutterWidth_ == old->gutterWidth_ && leftoverWidth_ == old->leftoverWidth_ && a.type == b.type &&
      a.color.red == b.color.red && a.color.green == b.color.green && a.color.blue == b.color.blue &&
      a.color.alpha == b.color.alpha && a.width == b.width && a.topDistance == b.topDistance &&
      a.bottomDistance == b.bottomDistance) {
    region.pushTranslation(bounds_.origin);
    for (size_t i = 0; i < columns_.size(); ++i) columns_[i]->collectRenderingChanges(old->columns_[i].get(), region);
    region.popTranslation();
    return;
  }
  region.invalidateRect({bounds_.origin.x - 10, bounds_.origin.y, bounds_.size.width + 10, bounds_.size.height});
}
