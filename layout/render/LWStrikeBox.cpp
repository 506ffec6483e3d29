/*
 * Maps between text offsets, points and rectangles for a stack of laid-out lines, and draws,
 * hit-tests and compares such stacks. Two prefix sums made at construction carry most of the work:
 * the distance of each line from the top of the stack and its first character counted from the
 * box's start. Vertical places are derived from the box's height when they are asked for, so a box
 * can be moved or resized without touching its lines. Lines are told apart by dynamic casts, and a
 * line that lacks the wanted interface still takes up its height and its characters. The deep hit
 * test tries wrapped images, inline elements, segments and table cells before it settles for a
 * plain offset.
 */
#include "layout/render/LWStrikeBox.h"

#include <algorithm>
#include <typeinfo>

#include "layout/render/LWWrappableInlineElementRendering.h"
#include "layout/render/LWLineNumbering.h"
#include "layout/render/LWNoteFrame.h"
#include "layout/render/LWSuperContainer.h"
#include "layout/render/LWAutotitleStrikeContainer.h"
#include "layout/render/LWCitationStrikeContainer.h"
#include "layout/render/LWHyperlinkStrikeContainer.h"
#include "layout/render/LWTableRenderLine.h"
#include "layout/render/LWTextRenderLine.h"
#include "layout/strikes/LWDrawingUtilities.h"
#include "platform/foundation/Assert.h"
#include "platform/foundation/Log.h"

// Both running totals start at zero from the member initializers, and each line records them
// before adding its own share. Lines of height 12 and 14 and length 5 and 7 give tops 0 and 12,
// starts 0 and 5, a content height of 26 and a length of 12.
LWStrikeBox::LWStrikeBox(pf::Rect box, std::vector<pf::Ref<LWLayoutLine>> lines, uint32_t logicalOffset)
    : box_(box), lines_(std::move(lines)), logicalOffset_(logicalOffset) {
  tops_.reserve(lines_.size());
  starts_.reserve(lines_.size());
  for (size_t i = 0; i < lines_.size(); ++i) {
    tops_.push_back(contentHeight_);
    starts_.push_back(logicalLength_);
    contentHeight_ += lines_[i]->lineHeight();
    logicalLength_ += lines_[i]->logicalLength();
  }
}

LWStrikeBox::~LWStrikeBox() {
  // The elements are shared references and may outlive the box, so their back pointer is cleared
  // here. One that has since been given to another container is left alone.
  for (auto& i : inlines_)
    if (i->container() == this) i->setContainer(nullptr);
}

// A segmented line wraps its strike instead of being one, so it is asked first; any other line
// answers only if it is itself a line strike. The result is mutable although the line comes in
// const.
LWLineStrike* LWLineStrikeOfLine(const LWLayoutLine* line) {
  if (auto* segmented = dynamic_cast<const LWTextRenderLine*>(line)) return segmented->strike();
  return const_cast<LWLineStrike*>(dynamic_cast<const LWLineStrike*>(line));
}

namespace {

// The strike that answers for a line's characters: a line strike (a segmented line's own), or a line that is a
// strike itself; none for a table band.
LWStrike* strikeOfLine(const LWLayoutLine* line) {
  if (auto* segmented = dynamic_cast<const LWTextRenderLine*>(line)) return segmented->strike();
  return const_cast<LWStrike*>(dynamic_cast<const LWStrike*>(line));
}

}  // namespace

LWStrike* LWStrikeBox::strikeAtOffset(uint32_t offset) const {
  uint32_t offsetCorrection = 0;
  int32_t lengthCorrection = 0;
  // The qualified call bypasses overrides, so the offset is read in the box's own numbering and
  // the corrections stay 0.
  const LWContainerLine found = LWStrikeBox::lineStrikeAtOffset(offset, offsetCorrection, lengthCorrection);
  // With the box at 100 and lines of 10 and 8 characters, offset 113 finds the second line with
  // lineOffset 10, and its strike is asked for its own location plus 3.
  LWStrike* strike = found ? strikeOfLine(found.line) : nullptr;
  // The line's strike counts in its own numbering, from its location.
  return strike ? strike->strikeAtOffset(strike->logicalOffset() + (offset - logicalOffset_ - found.lineOffset))
                : nullptr;
}

// Walks the lines with a running start, asks each touched line's strike for its part of the range,
// and moves the answers from the strike's coordinates into the box's.
std::vector<pf::Rect> LWStrikeBox::getSelectionRectsForRange(pf::Range range, bool leadingEdge, bool unifyHeight,
                                                             bool* caretFound) const {
  std::vector<pf::Rect> rects;
  if (caretFound) *caretFound = false;
  const uint32_t end = range.location + range.length;
  const uint32_t frameStart = logicalOffset(), frameEnd = logicalEnd();
  // A caret may stand at either end of the text, while a range must cover at least one character.
  // For text 10 to 20 a caret at 20 passes, but a range starting at 20 gives nothing.
  if (range.length == 0 ? (range.location < frameStart || range.location > frameEnd)
                        : (end <= frameStart || range.location >= frameEnd))
    return rects;
  uint32_t lineStart = frameStart;
  for (size_t i = 0; i < lines_.size(); ++i) {
    const uint32_t length = lines_[i]->logicalLength(), lineEnd = lineStart + length;
    const LWStrike* strike = strikeOfLine(lines_[i].get());
    const bool take = range.length == 0 ? range.location >= lineStart &&
                                              (range.location < lineEnd ||
                                               (range.location == lineEnd && (!leadingEdge || i + 1 == lines_.size())))
                                        : range.location < lineEnd && end > lineStart;
    // A line without a strike, such as a table band, yields no rectangles and cannot take a caret.
    if (take && strike) {
      // The line's strike counts from its location; its rectangles stand at its origin.
      const uint32_t base = strike->logicalOffset();
      const uint32_t from = std::max(range.location, lineStart), to = std::min(end, lineEnd);
      const pf::Point lineOrigin = strike->origin();
      for (pf::Rect r : strike->getSelectionRegion({base + (from - lineStart), to - from}, leadingEdge, unifyHeight)) {
        r.origin = {r.minX() - lineOrigin.x + insetLeft_, r.minY() - lineOrigin.y + lineBottom(i)};
        rects.push_back(r);
      }
      // One line at most takes a caret; returning here keeps a following line from adding a second
      // one. The caret counts as found even if the strike returned no rectangle.
      if (range.length == 0) {
        if (caretFound) *caretFound = true;
        return rects;
      }
    }
    lineStart = lineEnd;
  }
  return rects;
}

// Callers cannot tell a missing glyph from one that really stands at the box's origin, as both
// give the zero point.
pf::Point LWStrikeBox::getGlyphOriginAtOffset(uint32_t offset) const {
  const std::vector<pf::Rect> rects = getSelectionRectsForRange({offset, 1}, true, true);
  return rects.empty() ? pf::Point{0, 0} : rects.front().origin;
}

LWWrappableInlineElementRendering* LWStrikeBox::wrappableInlineForOffset(uint32_t offset) const {
  for (const auto& w : inlines_)
    if (w->offset() == offset) return w.get();
  return nullptr;
}

// The identification, unlike the offset, is what pairs an element with its predecessor when two
// boxes are compared for redrawing.
LWWrappableInlineElementRendering* LWStrikeBox::wrappableInlineWithIdentification(uint32_t identification) const {
  for (const auto& w : inlines_)
    if (w->wiIdentification() == identification) return w.get();
  return nullptr;
}

void LWStrikeBox::setLineSlots(std::vector<float> slots) {
  // Slots count only when there is one for each line; any other number drops them and the lines'
  // own heights apply again. This must come before the loop, because heightOf reads the slots.
  slots_ = slots.size() == lines_.size() ? std::move(slots) : std::vector<float>{};
  contentHeight_ = 0;
  for (size_t i = 0; i < lines_.size(); ++i) {
    // The tops and the content height must follow the slots, since drawing, hit testing and
    // selection all derive a line's place from them. The character starts do not change.
    tops_[i] = contentHeight_;
    contentHeight_ += heightOf(i);
  }
}

LWContainerLine LWStrikeBox::lineStrikeAtOffset(uint32_t offset, uint32_t& offsetCorrection,
                                                   int32_t& lengthCorrection) const {
  offsetCorrection = 0;
  lengthCorrection = 0;
  // The lower bound is tested first so that the unsigned subtraction cannot wrap. The end offset
  // itself belongs to no line, and an empty box finds nothing.
  if (offset < logicalOffset_ || offset - logicalOffset_ >= logicalLength_) return {};
  const uint32_t r = offset - logicalOffset_;
  // The last line starting at or before r; empty lines share their start with the line after them.
  const size_t i = size_t(std::upper_bound(starts_.begin(), starts_.end(), r) - starts_.begin()) - 1;
  // With lengths 5, 0 and 7 the starts are 0, 5 and 5: position 5 finds the third line, never the
  // empty second one. Empty lines at the end start at the total length, which the check above has
  // already ruled out.
  PF_DEBUG_ASSERT(r - starts_[i] < lines_[i]->logicalLength());
  return {lines_[i].get(), i, starts_[i]};
}

void LWStrikeBox::setWrappableInlines(std::vector<pf::Ref<LWWrappableInlineElementRendering>> inlines) {
  // The old elements are released before the new ones are claimed. In the opposite order an
  // element present in both lists would end up without a container.
  for (auto& i : inlines_)
    if (i->container() == this) i->setContainer(nullptr);
  inlines_ = std::move(inlines);
  for (auto& i : inlines_) i->setContainer(this);
}

void LWStrikeBox::drawLines(const pf::Rect& rect, pf::GraphicsContext& context,
                                const LWRenderDrawOptions& options) const {
  // Lines wholly above or below the rect are skipped: a redraw of a stripe touches few lines.
  for (size_t i = 0; i < lines_.size(); ++i) {
    float h = heightOf(i);
    float bottom = box_.origin.y + lineBottom(i);
    // In y-up coordinates the first test drops lines above the rect and the second those below it;
    // a line that only touches the edge is still drawn.
    if (bottom > rect.origin.y + rect.size.height || bottom + h < rect.origin.y) continue;
    if (auto* line = dynamic_cast<const LWRenderableLine*>(lines_[i].get()))
      line->drawLine(context, {box_.origin.x + insetLeft_, bottom}, options);
  }
}

std::vector<pf::Rect> LWStrikeBox::revisionBarRects(bool strong) const {
  std::vector<pf::Rect> out;
  if (revisionMarks_.empty() || lines_.empty()) return out;
  // Each line's text stretch, from the box's offset on. The lines count the laid-out text, the marks the text's own
  // offsets: a note frame's lines begin with the note's symbol.
  const auto* noteFrame = dynamic_cast<const LWNoteFrame*>(this);
  // A mark at text offset 10 in a note frame with a prefix of 2 characters is looked up at 12
  // among the laid-out lines.
  const uint32_t shift = noteFrame ? noteFrame->prefixCharacterCount() : 0;
  // One entry more than there are lines, so that line i always spans starts[i] to starts[i + 1].
  std::vector<uint32_t> starts(lines_.size() + 1);
  starts[0] = boxLogicalOffset();
  for (size_t i = 0; i < lines_.size(); ++i) starts[i + 1] = starts[i] + lines_[i]->logicalLength();
  const float x = box_.origin.x - 7;
  for (const pf::Ref<LWRevisionMarkRange>& mark : revisionMarks_) {
    if (mark->strong() != strong) continue;
    const LWTextLocationRange& r = mark->textLocationRange();
    const uint32_t start = r.location.rootOffset + shift, end = start + r.length;
    // The lines the stretch touches; an empty stretch (a deletion point) marks the line it falls in.
    std::optional<size_t> first, last;
    for (size_t i = 0; i < lines_.size(); ++i) {
      const uint32_t a = starts[i], b = starts[i + 1];
      const bool meets = r.length ? (a < end && b > start)
                               : (start >= a && (start < b || (i + 1 == lines_.size() && start == b)));
      if (!meets) continue;
      if (!first) first = i;
      last = i;
    }
    if (!first) continue;
    // The lines run downwards while y grows upwards, so the bar's top is the upper edge of the
    // first line and its bottom the lower edge of the last. A stretch on lines of no height gives
    // no bar.
    const float top = box_.origin.y + lineBottom(*first) + heightOf(*first);
    const float bottom = box_.origin.y + lineBottom(*last);
    if (top > bottom) out.push_back(pf::Rect(x, bottom, 2, top - bottom));
  }
  return out;
}

void LWStrikeBox::drawRevisionBars(const pf::Rect& rect, pf::GraphicsContext& context) const {
  if (revisionMarks_.empty()) return;
  // Weak bars first, strong ones over them.
  for (bool strong : {false, true}) {
    std::vector<pf::Rect> bars = revisionBarRects(strong);
    // Bars are kept or dropped whole, not cut to the rect.
    std::erase_if(bars, [&](const pf::Rect& bar) { return !bar.intersects(rect); });
    if (bars.empty()) continue;
    // The saved state keeps the bar's fill colour from reaching the text drawn afterwards.
    context.saveGState();
    if (strong)
      context.setFillColor(0, 0, 0, 1);
    else
      context.setFillColor(0.72f, 0.72f, 0.72f, 1);
    context.fillRects(bars);
    context.restoreGState();
  }
}

void LWStrikeBox::drawInRect(const pf::Rect& rect, pf::GraphicsContext& context,
                                 const LWRenderDrawOptions& options) const {
  drawRevisionBars(rect, context);
  if (backgroundDrawer_) {
    // The drawer works from the box's origin, whereas drawLines adds that origin itself. The
    // translation therefore has to be undone before the lines are drawn, or they would be moved
    // twice.
    context.saveGState();
    context.translate(box_.origin.x, box_.origin.y);
    backgroundDrawer_->drawBackgroundForObject(*this, context, options.onScreen);
    context.restoreGState();
  }
  drawLines(rect, context, options);
  if (backgroundDrawer_) {
    context.saveGState();
    context.translate(box_.origin.x, box_.origin.y);
    backgroundDrawer_->drawForegroundForObject(*this, context, options.onScreen);
    context.restoreGState();
  }
  if (inlines_.empty()) return;
  context.saveGState();
  // The elements' frames are relative to the box's origin, without the content insets. Each
  // element also gets a state of its own, so what one sets does not reach the next.
  context.translate(box_.origin.x, box_.origin.y);
  for (const auto& element : inlines_) {
    context.saveGState();
    element->drawInRect(rect, context, options);
    context.restoreGState();
  }
  context.restoreGState();
}

std::optional<size_t> LWStrikeBox::lineIndexAtPoint(pf::Point point) const {
  float y = point.y - box_.origin.y;
  for (size_t i = 0; i < lines_.size(); ++i) {
    float bottom = lineBottom(i);
    // Only the height decides; a point left or right of the text still finds its line. The band
    // includes its lower edge, so a point on the border of two lines belongs to the upper one.
    if (y >= bottom && y < bottom + heightOf(i)) return i;
  }
  return std::nullopt;
}

LWLineHit LWStrikeBox::hitTestContainer(pf::Point point, bool adjustForClick) const {
  // The stack of lines: below it the end, above it the start, else the line whose band holds the point.
  float x = point.x - box_.origin.x - insetLeft_, y = point.y - box_.origin.y;
  // For a box 100 high with a top inset of 10 and 40 of content, the stack runs from 90 down to
  // 50: y 95 answers the start and y 45 the end.
  float stackTop = box_.size.height - insetTop_;
  if (y < stackTop - contentHeight_) return {logicalOffset_ + logicalLength_, false};
  if (y >= stackTop) return {logicalOffset_, true};
  uint32_t offset = logicalOffset_;
  for (size_t i = 0; i < lines_.size(); ++i) {
    float bottom = lineBottom(i);
    if (y >= bottom && y < bottom + heightOf(i)) {
      if (auto* line = dynamic_cast<const LWRenderableLine*>(lines_[i].get())) {
        // The line is asked in coordinates from its own lower left corner. Its answer is capped at
        // its length so that it cannot run into the text of the next line.
        LWLineHit hit = line->hitTestLine({x, y - bottom}, adjustForClick);
        return {offset + std::min(hit.offset, lines_[i]->logicalLength()), hit.leading};
      }
      // A line that cannot be hit-tested answers with its first character.
      return {offset, true};
    }
    offset += lines_[i]->logicalLength();
  }
  // The two tests above and the line bands are computed by different float sums, so rounding can
  // leave a point between them. Such a point is treated as lying below the text.
  pf::log("LWVerticalStrikeCluster:pixelToChar:Should never get here");
  return {logicalOffset_ + logicalLength_, false};
}

void LWStrikeBox::setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) const {
  // Lines hang from the inset stack, while the wrapped elements are placed from the box's origin,
  // so only the lines get the left inset and a line bottom.
  for (size_t i = 0; i < lines_.size(); ++i)
    if (auto* line = dynamic_cast<const LWRenderableLine*>(lines_[i].get()))
      line->setupPDFAnchorsAndLinks(context, {translation.x + box_.origin.x + insetLeft_,
                                              translation.y + box_.origin.y + lineBottom(i)});
  for (const auto& element : inlines_)
    element->setupPDFAnchorsAndLinks(context, {translation.x + box_.origin.x, translation.y + box_.origin.y});
}

void LWStrikeBox::performPostRenderingPass(LWXRefMap* xrefMap, LWCitationMap* citationMap,
                                               int32_t offsetTranslation) {
  uint32_t offset = logicalOffset_;
  for (auto& l : lines_) {
    if (auto* line = dynamic_cast<LWRenderableLine*>(l.get()))
      line->performPostRenderingPass(xrefMap, citationMap, offset, offsetTranslation);
    // The offset advances past lines that take no part in the pass as well, so that later lines
    // keep their right place in the text. offsetTranslation is handed on unapplied.
    offset += l->logicalLength();
  }
}

void LWStrikeBox::renderLineNumbers(const LWLineNumberingAttributes* attributes,
                                        std::vector<pf::Ref<LWLineNumberRendering>>& out) const {
  if (!attributes) return;
  for (size_t i = 0; i < lines_.size(); ++i) {
    auto* line = dynamic_cast<const LWRenderableLine*>(lines_[i].get());
    if (!line || line->lineNumber() == kLWNoLineNumber) continue;
    // The line's baseline is measured up from its bottom edge. The renderings are appended, so one
    // list can gather the numbers of several boxes.
    float baseline = box_.origin.y + lineBottom(i) + line->lineBaseline();
    out.push_back(pf::make<LWLineNumberRendering>(line->lineNumber(), *attributes, baseline));
  }
}

void LWStrikeBox::collectRenderingChanges(const LWStrikeBox* old, LWRefreshRegion& region) const {
  // Boxes of different dynamic types are not compared line by line; both rectangles are redrawn
  // whole. Without a previous box only the new one is.
  if (!old || typeid(*old) != typeid(*this)) {
    region.invalidateRect(box_);
    if (old) region.invalidateRect(old->box_);
    return;
  }
  auto lineRect = [](const LWStrikeBox& b, size_t i) {
    return pf::Rect{b.box_.origin.x, b.box_.origin.y + b.lineBottom(i), b.box_.size.width, b.heightOf(i)};
  };
  // Lines are paired by index, so a line inserted at the top makes each later pair differ and be
  // redrawn.
  size_t k = std::min(lines_.size(), old->lines_.size());
  for (size_t i = 0; i < k; ++i) {
    const LWLayoutLine* n = lines_[i].get();
    const LWLayoutLine* o = old->lines_[i].get();
    // Places are compared from the top edge, where the lines hang. A box that goes from y 100 and
    // height 50 to y 90 and height 60 keeps its top at 150, and its unchanged lines need no
    // redraw.
    bool samePlace = tops_[i] + insetTop_ == old->tops_[i] + old->insetTop_ &&
                     box_.origin.y + box_.size.height == old->box_.origin.y + old->box_.size.height &&
                     heightOf(i) == old->heightOf(i);
    if (n == o && samePlace) continue;
    auto* tn = dynamic_cast<const LWTableRenderLine*>(n);
    auto* to = dynamic_cast<const LWTableRenderLine*>(o);
    // A band may be a new object around the same rendered table; identity of the table is then
    // enough to skip it.
    if (tn && to && samePlace && tn->renderedTable() == to->renderedTable()) continue;
    region.invalidateRect(lineRect(*this, i));
    region.invalidateRect(lineRect(*old, i));
  }
  // At most one of these two loops runs: it covers the added lines at their new place or the
  // dropped ones at their old place.
  for (size_t i = k; i < lines_.size(); ++i) region.invalidateRect(lineRect(*this, i));
  for (size_t i = k; i < old->lines_.size(); ++i) region.invalidateRect(lineRect(*old, i));
  // The wrapped images, matched by identification: one that moved is redrawn at both places, a new one at its
  // place, one that went at its old place.
  if (inlines_.empty() && old->inlines_.empty()) return;
  // Frames are compared in owner coordinates, so an element whose box moved counts as moved even
  // if its frame in the box is the same.
  auto inOwner = [](const LWStrikeBox& b, const LWWrappableInlineElementRendering& e) {
    return e.frame().offsetBy(b.box_.origin.x, b.box_.origin.y);
  };
  for (const auto& element : inlines_) {
    const LWWrappableInlineElementRendering* before =
        old->wrappableInlineWithIdentification(element->wiIdentification());
    const pf::Rect now = inOwner(*this, *element);
    if (before && inOwner(*old, *before) == now) continue;
    region.invalidateRect(now);
    if (before) region.invalidateRect(inOwner(*old, *before));
  }
  for (const auto& element : old->inlines_)
    if (!wrappableInlineWithIdentification(element->wiIdentification()))
      region.invalidateRect(inOwner(*old, *element));
}

LWRenderView* LWStrikeBox::getViewTranslation(pf::Point& point) const {
  // The point is changed even when the box has no container and the answer is null.
  point.x += box_.origin.x;
  point.y += box_.origin.y;
  return superContainer_ ? superContainer_->getViewAndTranslateOrigin(point) : nullptr;
}

LWRenderedTable* LWStrikeBox::renderedTableAtOffset(uint32_t offset, pf::Point* gridOriginInBox) const {
  uint32_t offsetCorrection = 0;
  int32_t lengthCorrection = 0;
  // This goes through the virtual lookup, so a subclass with its own numbering finds the right
  // band. Any character of the band leads to its table.
  const LWContainerLine found = lineStrikeAtOffset(offset, offsetCorrection, lengthCorrection);
  auto* band = found ? dynamic_cast<const LWTableRenderLine*>(found.line) : nullptr;
  if (!band || !band->renderedTable()) return nullptr;
  LWRenderedTable* table = band->renderedTable();
  // As a click finds the cell: the table's glyph origin at the band's bottom, then the grid origin.
  if (gridOriginInBox)
    *gridOriginInBox = {insetLeft_ + table->gridOrigin().x,
                        lineBottom(found.index) + band->heightRoundingExtra() + table->gridOrigin().y};
  return table;
}

LWRenderedTableCell* LWStrikeBox::tableCellAtOffset(uint32_t offset, uint32_t cellIndex, pf::Point* originInBox) const {
  // Cell boxes are in grid coordinates, so the grid's origin serves for each cell. It is already
  // written when an index past the last cell makes the answer null.
  LWRenderedTable* table = renderedTableAtOffset(offset, originInBox);
  if (!table || cellIndex >= table->cells().size()) return nullptr;
  return table->cells()[cellIndex].get();
}

LWTextLocationEdge LWStrikeBox::deepHitTestContainer(pf::Point point, LWTableHitTestResult* tableResult,
                                                         LWStrikeBox** mostDeepContainer) const {
  // The box names itself and clears the table result first, so both outputs are meaningful on
  // every early return below.
  if (mostDeepContainer) *mostDeepContainer = const_cast<LWStrikeBox*>(this);
  if (tableResult) *tableResult = LWTableHitTestResult{};
  // An image the text wraps around, over everything of the box.
  const pf::Point inBox{point.x - box_.origin.x, point.y - box_.origin.y};
  for (const auto& element : inlines_)
    if (element->frame().containsPoint(inBox))
      return LWTextLocationEdgeMake(LWTextLocationMakeWrappableInline(element->offset()), true);
  if (std::optional<size_t> i = lineIndexAtPoint(point)) {
    uint32_t offset = logicalOffset_;
    for (size_t k = 0; k < *i; ++k) offset += lines_[k]->logicalLength();
    // An image set in the line like a character: the location of its character.
    const LWLayoutLine* laid = lines_[*i].get();
    if (const LWLineStrike* strike = LWLineStrikeOfLine(laid)) {
      const float x = point.x - box_.origin.x - insetLeft_;
      for (size_t k = 0; k < strike->wordCount(); k++) {
        const LWLineWords::Word w = strike->word(k);
        // Word positions are relative to the line's start, so the content inset is taken off the
        // point's x first. The word's right edge is excluded, so the edge shared by two adjoining
        // words goes to the second.
        if ((w.look().glypherFlags & 1) && x >= w.x() && x < w.x() + w.width())
          return LWTextLocationEdgeMake(LWTextLocationMakeInlineElement(offset + w.location()), true);
      }
    }
    if (auto* line = dynamic_cast<const LWTextRenderLine*>(lines_[*i].get())) {
      const pf::Point local{point.x - box_.origin.x - insetLeft_, point.y - box_.origin.y - lineBottom(*i)};
      if (std::optional<LWTextRenderLine::SegmentHit> hit = line->hitTestSegment(local)) {
        const uint32_t at = offset + hit->segment->offset;
        const LWSegmentStrikeContainer* container = hit->segment->container.get();
        if (auto* title = dynamic_cast<const LWAutotitleStrikeContainer*>(container)) {
          // Inside the title only: before it its start, after it its last character.
          const pf::Range range = title->titleRange();
          // A title range with this location gives no inline answer, and the click ends in the
          // plain hit test at the bottom.
          if (range.location != 0xFFFFFFFF) {
            const uint32_t q = hit->offset;
            // With a title range of 3 and length 5, hits 4 to 7 give title offsets 1 to 4, a hit
            // at 8 or later gives 4, and one at 3 or earlier gives 0. An empty title also gives 0.
            if (q > range.location && q - range.location < range.length)
              return LWTextLocationEdgeMake(LWTextLocationMakeAutotitle(at, q - range.location), hit->leading);
            if (q > range.location && range.length)
              return LWTextLocationEdgeMake(LWTextLocationMakeAutotitle(at, range.length - 1), true);
            return LWTextLocationEdgeMake(LWTextLocationMakeAutotitle(at, 0), true);
          }
        } else if (dynamic_cast<const LWCitationStrikeContainer*>(container) ||
                   dynamic_cast<const LWHyperlinkStrikeContainer*>(container)) {
          const int32_t type = dynamic_cast<const LWCitationStrikeContainer*>(container) ? kLWInlineLocationCitation
                                                                                           : kLWInlineLocationHyperlink;
          // Here the hit offset is used as it is, counted from the start of the text the segment
          // shows.
          return LWTextLocationEdgeMake(
              LWTextLocationMakeByMakingInline(LWTextLocationMakePlain(at), type, hit->offset), hit->leading);
        }
      }
    }
    if (auto* band = dynamic_cast<const LWTableRenderLine*>(lines_[*i].get())) {
      const LWRenderedTable& table = *band->renderedTable();
      pf::Point p{point.x - box_.origin.x - insetLeft_,
                  point.y - box_.origin.y - lineBottom(*i) - band->heightRoundingExtra()};
      // The point is now relative to the table's glyph origin, the same one renderedTableAtOffset
      // reports from. A hit outside the table or without a valid cell falls through to the plain
      // hit test.
      LWTableHitTestResult hit = table.hitTestTable(p, false);
      if (tableResult) *tableResult = hit;
      if (hit.kind != LWTableHitTestResult::Outside && hit.cellIndex < table.cells().size()) {
        LWRenderedTableCell* cell = table.cells()[hit.cellIndex].get();
        // The cell answers as deep (an inline location inside it stays one), packed into the table's location.
        LWStrikeBox* deepest = nullptr;
        // The cell's box lies in grid coordinates, so the grid origin comes off the point. No
        // table result is passed down, which leaves the outer table's own result in place.
        LWTextLocationEdge inCell =
            cell->deepHitTestContainer({p.x - table.gridOrigin().x, p.y - table.gridOrigin().y}, nullptr, &deepest);
        // This table's cell is reported however deep the click went. That agrees with the
        // location, where a hit in a nested table is reduced to its root offset in this cell.
        if (mostDeepContainer) *mostDeepContainer = cell;
        if (LWTextLocationInTable(inCell.location))  // a table inside the cell: its own answer stands
          inCell.location = LWTextLocationMakePlain(LWTextLocationRootOffset(inCell.location));
        return LWTextLocationEdgeMake(
            LWTextLocationMakeByPackingInTable(inCell.location, LWTableCellLocationMake(offset, hit.cellIndex)),
            inCell.leadingEdge);
      }
    }
  }
  // Reached by clicks above or below the lines and by hits on ordinary text. The call is virtual,
  // so a subclass's own hit test decides the offset.
  LWLineHit hit = hitTestContainer(point, true);
  return LWTextLocationEdgeMake(LWTextLocationMakePlain(hit.offset), hit.leading);
}
