/*
 * Places a cell's text by padding and vertical alignment, and paints the cell in two separate
 * steps. Layout runs on construction and again when the height changes, and leaves its result in
 * the base box as line slots and insets, which the base class then draws from. The table calls
 * drawInRect for all cells before it collects any frame strokes.
 */
#include "layout/render/LWRenderedTableCell.h"

#include <algorithm>

#include "layout/render/LWCellBorderRendering.h"

LWRenderedTableCell::LWRenderedTableCell(LWGridRect gridRect, std::vector<pf::Ref<LWLayoutLine>> lines,
                                         pf::Ref<LWBackgroundColor> background, const Borders& borders, pf::Rect box,
                                         const Padding& padding, int32_t verticalAlignment, bool hasXRef,
                                         bool hasHyperlinks, bool hasCitations)
    : LWStrikeBox(box, std::move(lines), 0), gridRect_(gridRect), background_(std::move(background)),
      borders_(borders), padding_(padding), verticalAlignment_(verticalAlignment),
      cellContentHeight_(box.size.height), hasXRef_(hasXRef), hasHyperlinks_(hasHyperlinks),
      hasCitations_(hasCitations) {
  layout();
}

// A move alone needs no new layout, because the insets are relative to the box.
void LWRenderedTableCell::setCellHeight(float height, pf::Point origin) {
  if (height != box().size.height || !didLayout_) {
    setBoxHeight(height);
    layout();
  }
  if (origin.x != box().origin.x || origin.y != box().origin.y) setBoxOrigin(origin);
}

void LWRenderedTableCell::layout() {
  didLayout_ = true;
  float avail = box().size.height - (padding_.top + padding_.bottom);
  if (verticalAlignment_ == AlignJustified && lines().size() > 1) {
    // The first line keeps its height; the others share what is left of the cell equally.
    float h0 = lines().front()->lineHeight();
    // With 110 available, a first line of 20 and three more lines, each of the three gets 90 / 3 =
    // 30. When the first line already takes more than the space, the others get 0, not a negative
    // height.
    float d = std::max(0.0f, (avail - h0) / float(lines().size() - 1));
    std::vector<float> slots(lines().size(), d);
    slots[0] = h0;
    setLineSlots(std::move(slots));
  } else {
    setLineSlots({});
  }
  // Asked only after the slots are set, as they change how high the lines stand.
  float g = contentHeight();
  // The gap between the text and the bottom padding. In a cell 100 high with paddings of 10 and
  // text of 30, it is 50 for top alignment and 25 for centred, which puts the text 10 or 35 below
  // the cell's top.
  float o = 0;
  if (verticalAlignment_ == AlignTop) o = avail - g;
  else if (verticalAlignment_ == AlignCenter) o = (avail - g) / 2;
  o = std::max(0.0f, o);
  float top = box().size.height - (o + padding_.bottom + g);
  setContentInsets(padding_.left, top);
}

void LWRenderedTableCell::drawInRect(const pf::Rect& rect, pf::GraphicsContext& context,
                                     const LWRenderDrawOptions& options) const {
  pf::Rect b = box();
  // Skips a cell wholly outside the rectangle; one that merely touches its edge is still drawn.
  if (b.origin.x > rect.origin.x + rect.size.width || b.origin.x + b.size.width < rect.origin.x ||
      b.origin.y > rect.origin.y + rect.size.height || b.origin.y + b.size.height < rect.origin.y)
    return;
  context.saveGState();
  // Filled before the text so that the text lies on top, and only if the background could be set
  // in the context.
  if (background_ && background_->setInContext(&context)) context.fillRect(b);
  LWStrikeBox::drawInRect(rect, context, options);
  context.restoreGState();
}

// Hands over the edges without drawing them. With y up, y + h is the top edge; a border that is
// null adds nothing.
void LWRenderedTableCell::addFrameStrokes(LWCellBorderStrokes& strokes, const LWRenderDrawOptions& options) const {
  pf::Rect b = box();
  float x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
  auto edge = [&](const pf::Ref<LWCellBorder>& border, pf::Point a, pf::Point e, bool onScreen) {
    if (border) LWCellBorderAddStroke(*border, strokes, a, e, onScreen);
  };
  edge(borders_.top, {x, y + h}, {x + w, y + h}, options.onScreen);
  edge(borders_.bottom, {x, y}, {x + w, y}, options.onScreen);
  edge(borders_.left, {x, y}, {x, y + h}, options.onScreen);
  edge(borders_.right, {x + w, y}, {x + w, y + h}, options.onScreen);
  // The diagonals are passed as not on screen, whatever the options say.
  edge(borders_.rtlDiagonal, {x, y + h}, {x + w, y}, false);
  edge(borders_.ltrDiagonal, {x, y}, {x + w, y + h}, false);
}
