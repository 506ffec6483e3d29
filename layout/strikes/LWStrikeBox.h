#pragma once
// The rectangle of one text area (a column's main text, a note frame, a header or footer, a table cell) holding one
// root strike whose top touches the box's top. It draws the tree (backgrounds, the selection behind, glyphs, the
// selection over, an attachment), the revision bars beside it, answers selection rectangles and hit tests in box
// coordinates, and works out what must be redrawn against the box of the previous rendering.

#include <vector>

#include "layout/layout/LWLayoutProtocols.h"
#include "layout/strikes/LWRevisionMarkRange.h"
#include "layout/strikes/LWStrike.h"

class LWStrikeBox;

// The active editor: draws the selection behind and over a box's text and adds its own cursor rectangles.
class LWBackgroundDrawer {
 public:
  virtual ~LWBackgroundDrawer() = default;
  virtual void drawBackgroundForObject(const LWStrikeBox& box, pf::GraphicsContext& context, bool onScreen) = 0;
  virtual void drawForegroundForObject(const LWStrikeBox& box, pf::GraphicsContext& context, bool onScreen) = 0;
  virtual void addCursorRects(LWCursorRectTarget&, const LWStrikeBox&, pf::Point /*viewTranslation*/) {}
};

// An overlay drawn after a box.
class LWStrikeBoxDrawingAttachment {
 public:
  virtual ~LWStrikeBoxDrawingAttachment() = default;
  virtual void drawStrikeBoxAttachment(const LWStrikeBox& box, pf::GraphicsContext& context) = 0;
};

// What stands above a box (a rendered column, a cell): adds its own offsets on the way to the view.
// (Named apart from the render tree's LWSuperContainer: one name, one class in the program.)
class LWStrikeBoxContainer {
 public:
  virtual ~LWStrikeBoxContainer() = default;
  // Adds the container's offsets to the point; answers whether a view was reached.
  virtual bool getViewAndTranslateOrigin(pf::Point& point) = 0;
};

// The rendering of an element that text wraps around, placed in a box (in the box's coordinates).
class LWWrappableInlineRendering : public virtual pf::Object {
 public:
  virtual uint32_t offset() const = 0;  // of its character in the text
  virtual uint32_t wiIdentification() const = 0;
  virtual pf::Rect frame() const = 0;
  virtual void setFrameOrigin(pf::Point origin) = 0;
  virtual void setContainer(LWStrikeBox* box) = 0;  // not retained
  virtual void drawInRect(const pf::Rect& dirty, pf::GraphicsContext& context, const LWDrawingOptions& options) = 0;
  virtual void addCursorRects(LWCursorRectTarget&, pf::Point /*viewTranslation*/) {}
};

// What a deep hit test answers: the location (an edge) and the deepest container that was hit.
struct LWDeepHit {
  LWTextLocation location;
  bool leadingEdge = false;
  const LWStrikeBox* container = nullptr;
};

// The band of revision bars beside a box: 7 points before it, 2 wide, the box's height.
pf::Rect LWRevisionMarksRect(const pf::Rect& box);

class LWStrikeBox : public pf::Object {
 public:
  // Places the root strike (may be null) at x 0 with its top at the box's top.
  LWStrikeBox(const pf::Rect& box, pf::Ref<LWStrike> strikes, LWBackgroundDrawer* backgroundDrawer = nullptr,
              std::vector<pf::Ref<LWWrappableInlineRendering>> wrappableInlines = {});
  ~LWStrikeBox() override;

  // Installs the renderings (each learns the box as its container).
  void setWrappableInlines(std::vector<pf::Ref<LWWrappableInlineRendering>> inlines);
  const std::vector<pf::Ref<LWWrappableInlineRendering>>& wrappableInlines() const { return wrappableInlines_; }
  LWWrappableInlineRendering* wrappableInlineForOffset(uint32_t offset) const;
  LWWrappableInlineRendering* wrappableInlineWithIdentification(uint32_t identification) const;

  const pf::Rect& box() const { return box_; }
  LWStrike* strikes() const { return strikes_.get(); }
  LWBackgroundDrawer* backgroundDrawer() const { return backgroundDrawer_; }
  void setBackgroundDrawer(LWBackgroundDrawer* drawer) { backgroundDrawer_ = drawer; }
  void setSuperContainer(LWStrikeBoxContainer* container) { superContainer_ = container; }
  void setDrawingAttachment(LWStrikeBoxDrawingAttachment* attachment) { drawingAttachment_ = attachment; }
  void removeDrawingAttachment() { drawingAttachment_ = nullptr; }

  // Moves the box; the strikes keep their places inside it.
  void setBoxOrigin(pf::Point origin) { box_.origin = origin; }
  // Keeps the root strike's top at the box's top.
  void setBoxHeight(float height);
  void limitBoxHeight(float height) {
    if (height < box_.size.height) box_.size.height = height;
  }

  uint32_t logicalOffset() const { return strikes_ ? strikes_->logicalOffset() : 0; }
  uint32_t logicalLength() const { return strikes_ ? strikes_->strikeLogicalLength() : 0; }
  pf::Range logicalRange() const { return {logicalOffset(), logicalLength()}; }
  uint32_t logicalEnd() const { return logicalOffset() + logicalLength(); }
  LWStrike* strikeAtOffset(uint32_t offset) const { return strikes_ ? strikes_->strikeAtOffset(offset) : nullptr; }
  // The line strike that holds the offset, its offset counted from the box's start; both corrections 0.
  LWContainerLine lineStrikeAtOffset(uint32_t offset, uint32_t& offsetCorrection, int32_t& lengthCorrection) const;

  // In box coordinates.
  std::vector<pf::Rect> getSelectionRectsForRange(pf::Range range, bool leadingEdge, bool unifyHeight) const;
  // The origin of the first rectangle of (offset, 1); zero when there is none.
  pf::Point getGlyphOriginAtOffset(uint32_t offset) const;
  pf::Point pixelToLocalPixel(pf::Point p) const { return {p.x - box_.origin.x, p.y - box_.origin.y}; }
  // The edge under a point in the owner's coordinates: nothing (LWCharacterEdgeNotFound) when the point is outside
  // the box or the box holds no strike.
  LWCharacterEdge hitTestContainer(pf::Point point, bool adjustForClick) const;
  // The location under a point in the owner's coordinates: a wrappable inline wins over the text under it; an inline
  // image answers an inline-element location; else the plain edge. Nothing (root offset pf::NotFound) outside the
  // box. Tables and inline text segments answer at their own character until their renderings can be asked.
  // A point over a line's piece of a citation, hyperlink or titled autotitle lands inside the segment's own text.
  LWDeepHit deepHitTestContainer(pf::Point point) const;
  // The point plus the offsets of the box and everything above it; false when no view was reached.
  bool getViewTranslation(pf::Point& point) const;

  pf::Point getOrigin() const { return box_.origin; }
  pf::Size getBounds() const { return box_.size; }
  pf::Size getMaxBounds() const { return {box_.size.width, box_.size.width}; }

  // A copy of a non-empty list; an empty one clears.
  void setRevisionMarkRanges(const std::vector<pf::Ref<LWRevisionMarkRange>>& ranges) { revisionMarkRanges_ = ranges; }
  const std::vector<pf::Ref<LWRevisionMarkRange>>& revisionMarkRanges() const { return revisionMarkRanges_; }

  pf::Rect refreshingBounds() const;
  void addCursorRects(LWCursorRectTarget& target, pf::Point viewTranslation) const;
  void clearSpellingMarksRendering() const {
    if (strikes_) strikes_->clearSpellingMarksRendering();
  }

  // Revision bars (weak under strong), then, when the dirty rectangle meets the box: the strikes' backgrounds, the
  // selection behind, the strikes, the selection over, the attachment. Leaves the context translated by the box
  // origin; callers save and restore around it.
  void drawInRect(const pf::Rect& dirty, pf::GraphicsContext& context, const LWDrawingOptions& options) const;
  // Bars of the ranges of one strength; answers whether a range of the other strength was met.
  bool drawRevisionMarks(pf::GraphicsContext& context, bool strong) const;
  // Against the box of the previous rendering (null: none).
  void collectRenderingChanges(const LWStrikeBox* previous, LWRefreshRegion& region) const;
  // The wrappable inlines matched by identification: moved ones at both places, new ones, and as many vanished ones
  // as there are new.
  void collectRenderingChangesInWrappableInlines(const LWStrikeBox& previous, LWRefreshRegion& region) const;

 private:
  void deepHitTestSegment(LWLineStrike& line, uint32_t character, pf::Point local, LWDeepHit& hit) const;
  pf::Rect box_;
  pf::Ref<LWStrike> strikes_;
  std::vector<pf::Ref<LWRevisionMarkRange>> revisionMarkRanges_;
  std::vector<pf::Ref<LWWrappableInlineRendering>> wrappableInlines_;
  LWStrikeBoxContainer* superContainer_ = nullptr;
  LWBackgroundDrawer* backgroundDrawer_ = nullptr;
  LWStrikeBoxDrawingAttachment* drawingAttachment_ = nullptr;
};
