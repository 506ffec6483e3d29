#pragma once
// The rectangle of one text area: a column's main text, a note frame, a header or footer, a table cell. The box is
// a rectangle in its owner's coordinates (y up); its lines hang from the box's top edge, stacked from the top down.
// It draws its lines and the wrappable images of its text (with the active editor's selection behind and over
// them), answers clicks, selection rectangles and carets through its stack of lines, writes the PDF anchors and
// links of its lines and makes the line-number renderings of the lines that show a number. The editors ask the same
// boxes the pages are drawn from.
#include <optional>
#include <vector>

#include "layout/render/LWRenderableLine.h"
#include "layout/render/LWTableHitTestResult.h"
#include "layout/strikes/LWRevisionMarkRange.h"
#include "layout/strikes/LWStrike.h"
#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

class LWWrappableInlineElementRendering;
class LWLineNumberRendering;
class LWLineNumberingAttributes;
class LWSuperContainer;
class LWRenderView;
class LWRefreshRegion;
class LWStrikeBox;
class LWRenderedTableCell;
class LWRenderedTable;

// The line strike a laid-out line is drawn with (a segmented line's own strike); null for a table band or a line
// that draws nothing.
LWLineStrike* LWLineStrikeOfLine(const LWLayoutLine* line);

// The active editor: draws the selection behind and over a box's text and adds its own cursor rectangles. It is
// called with the context translated to the box's origin.
class LWBackgroundDrawer {
 public:
  virtual ~LWBackgroundDrawer() = default;
  virtual void drawBackgroundForObject(const LWStrikeBox& box, pf::GraphicsContext& context, bool onScreen) = 0;
  virtual void drawForegroundForObject(const LWStrikeBox& box, pf::GraphicsContext& context, bool onScreen) = 0;
  virtual void addCursorRects(LWCursorRectTarget&, const LWStrikeBox&, pf::Point /*viewTranslation*/) {}
};

class LWStrikeBox : public pf::Object {
 public:
  // lines: top to bottom; logicalOffset: the text offset of the first line.
  LWStrikeBox(pf::Rect box, std::vector<pf::Ref<LWLayoutLine>> lines, uint32_t logicalOffset);
  ~LWStrikeBox() override;

  pf::Rect box() const { return box_; }
  void setBoxOrigin(pf::Point origin) { box_.origin = origin; }
  void setBoxHeight(float height) { box_.size.height = height; }
  pf::Point getOrigin() const { return box_.origin; }
  pf::Size getBounds() const { return box_.size; }
  void limitBoxHeight(float height) {
    if (height < box_.size.height) box_.size.height = height;
  }
  const std::vector<pf::Ref<LWLayoutLine>>& lines() const { return lines_; }
  LWSuperContainer* superContainer() const { return superContainer_; }
  // Adds the box's origin (and those above it) to the point; answers the view the box is shown in, or null.
  virtual LWRenderView* getViewTranslation(pf::Point& point) const;
  void setSuperContainer(LWSuperContainer* container) { superContainer_ = container; }

  // The text shown: from the first line's offset, the sum of the lines' lengths.
  uint32_t boxLogicalOffset() const { return logicalOffset_; }
  uint32_t boxLogicalLength() const { return logicalLength_; }
  virtual uint32_t logicalOffset() const { return logicalOffset_; }
  virtual uint32_t logicalLength() const { return logicalLength_; }
  uint32_t logicalEnd() const { return logicalOffset() + logicalLength(); }
  pf::Range logicalRange() const { return {logicalOffset(), logicalLength()}; }
  // The strike that shows the character at offset (in the box's own numbering, from boxLogicalOffset()), as the
  // line's strike answers it; null when the box does not hold it or the line has no strike.
  LWStrike* strikeAtOffset(uint32_t offset) const;
  // Selection rectangles of a range (a caret: an empty range) in box coordinates, offsets in the numbering of
  // logicalOffset(). A caret at a line's end stands on that line when it trails, or when no line follows it in the
  // box; *caretFound tells whether a line took the caret.
  std::vector<pf::Rect> getSelectionRectsForRange(pf::Range range, bool leadingEdge, bool unifyHeight,
                                                  bool* caretFound = nullptr) const;
  // The origin of the first rectangle of (offset, 1); zero when there is none.
  pf::Point getGlyphOriginAtOffset(uint32_t offset) const;
  // The line that holds the character at offset (in the numbering of logicalOffset()), none when the box does not
  // hold it. The corrections map the line's offsets onto the text's: a model offset m is at line offset
  // m + offsetCorrection - logicalOffset(), and the line is lengthCorrection characters longer in the text than in
  // the box. Both are 0 but in a note's first frame, whose first line begins with the note's symbol.
  virtual LWContainerLine lineStrikeAtOffset(uint32_t offset, uint32_t& offsetCorrection,
                                             int32_t& lengthCorrection) const;
  // Height of the stacked lines (they may be taller than the box).
  float contentHeight() const { return contentHeight_; }
  // The bottom of line i in box coordinates.
  float lineBottom(size_t i) const { return box_.size.height - insetTop_ - tops_[i] - heightOf(i); }
  // Where the stack of lines hangs: insetLeft from the box's left edge, insetTop below its top (cells' padding and
  // vertical alignment).
  void setContentInsets(float insetLeft, float insetTop) {
    insetLeft_ = insetLeft;
    insetTop_ = insetTop;
  }
  float insetLeft() const { return insetLeft_; }
  float insetTop() const { return insetTop_; }
  // The height line i takes in the stack: its own, or the slot a justified cell gave it.
  float heightOf(size_t i) const { return slots_.empty() ? lines_[i]->lineHeight() : slots_[i]; }

  // The tracked-change stretches of the box's text (its revision bars); set by the page after it is made.
  void setRevisionMarkRanges(std::vector<pf::Ref<LWRevisionMarkRange>> ranges) { revisionMarks_ = std::move(ranges); }
  const std::vector<pf::Ref<LWRevisionMarkRange>>& revisionMarkRanges() const { return revisionMarks_; }
  // The revision bars of the strong (or weak) stretches, in owner coordinates: 2 points wide, 7 before the box's
  // left edge, from the top of a stretch's first line to the bottom of its last.
  std::vector<pf::Rect> revisionBarRects(bool strong) const;

  void setWrappableInlines(std::vector<pf::Ref<LWWrappableInlineElementRendering>> inlines);
  const std::vector<pf::Ref<LWWrappableInlineElementRendering>>& wrappableInlines() const { return inlines_; }
  LWWrappableInlineElementRendering* wrappableInlineForOffset(uint32_t offset) const;
  LWWrappableInlineElementRendering* wrappableInlineWithIdentification(uint32_t identification) const;

  // The editor that draws its selection behind and over the box's text (not retained); none by default.
  LWBackgroundDrawer* backgroundDrawer() const { return backgroundDrawer_; }
  void setBackgroundDrawer(LWBackgroundDrawer* drawer) { backgroundDrawer_ = drawer; }

  // Draws the revision bars, the background drawer's part behind the text, the lines, its part over them and the
  // wrappable images, as far as they meet the rect (owner coordinates).
  virtual void drawInRect(const pf::Rect& rect, pf::GraphicsContext& context, const LWRenderDrawOptions& options) const;
  // A click at a point in owner coordinates: a text offset of the box's text with its edge. Below the lines the
  // end (trailing), above them the start (leading).
  virtual LWLineHit hitTestContainer(pf::Point point, bool adjustForClick) const;
  // As hitTestContainer, but a click in a table band goes into the cell under it: a table location of the cell
  // (the band's offset, the cell index, the offset in the cell), with the cell as the deepest box and the table hit
  // test in tableResult.
  // A click on an autotitle, citation or hyperlink goes into its text: an inline location (the segment's first
  // character, the offset in the text it shows; an autotitle's counted from its title). A cell's answer is deep too.
  virtual LWTextLocationEdge deepHitTestContainer(pf::Point point, LWTableHitTestResult* tableResult,
                                                  LWStrikeBox** mostDeepContainer) const;
  // The rendered cell cellIndex of the table band that shows the table character at offset (numbering of
  // logicalOffset()); null when the box holds no band there. originInBox: where the cell's own coordinates (those
  // of its box) have their origin in this box's coordinates.
  LWRenderedTableCell* tableCellAtOffset(uint32_t offset, uint32_t cellIndex, pf::Point* originInBox) const;
  // The rendered table of that band; gridOriginInBox: where its grid's origin is in this box's coordinates.
  LWRenderedTable* renderedTableAtOffset(uint32_t offset, pf::Point* gridOriginInBox) const;
  // The line under a point in owner coordinates, or none.
  std::optional<size_t> lineIndexAtPoint(pf::Point point) const;
  // The PDF anchors and links of every line; translation is the owner's origin in the context.
  void setupPDFAnchorsAndLinks(pf::GraphicsContext& context, pf::Point translation) const;
  // The post-layout pass over the lines, from the box's offset (moved by offsetTranslation).
  void performPostRenderingPass(LWXRefMap* xrefMap, LWCitationMap* citationMap, int32_t offsetTranslation);
  // Line-number renderings of the lines that show a number, at their baselines in owner coordinates.
  // What must be redrawn when this box replaces the previous one at the same place: lines that are the very same
  // objects at the same height from the top cost nothing; a table band compares its table; every other line is
  // redrawn at its old and its new place. In owner coordinates.
  virtual void collectRenderingChanges(const LWStrikeBox* previous, LWRefreshRegion& region) const;
  void renderLineNumbers(const LWLineNumberingAttributes* attributes,
                         std::vector<pf::Ref<LWLineNumberRendering>>& out) const;

 protected:
  // Gives every line a slot of its own height in the stack (empty: the lines' own heights).
  void setLineSlots(std::vector<float> slots);
  void drawLines(const pf::Rect& rect, pf::GraphicsContext& context, const LWRenderDrawOptions& options) const;
  // The revision bars that meet the rect: weak (grey) first, strong (black) over them.
  void drawRevisionBars(const pf::Rect& rect, pf::GraphicsContext& context) const;

 private:
  pf::Rect box_;
  std::vector<pf::Ref<LWLayoutLine>> lines_;
  std::vector<float> tops_;  // each line's distance from the box top
  std::vector<uint32_t> starts_;  // each line's first character, from the box's start
  std::vector<float> slots_;
  std::vector<pf::Ref<LWRevisionMarkRange>> revisionMarks_;
  std::vector<pf::Ref<LWWrappableInlineElementRendering>> inlines_;
  uint32_t logicalOffset_ = 0, logicalLength_ = 0;
  float contentHeight_ = 0;
  float insetLeft_ = 0, insetTop_ = 0;
  LWSuperContainer* superContainer_ = nullptr;
  LWBackgroundDrawer* backgroundDrawer_ = nullptr;
};
