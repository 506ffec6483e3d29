#pragma once
// The strike tree: every drawable piece of laid-out text is a strike with a logical range (the characters it shows,
// relative to its parent's location) and bounds (origin in the parent's space, size = advance and height; y up).
// Glyph runs sit in lines, lines in containers, and a container is the root strike of a strike box.

#include <cstdint>
#include <vector>

#include "foundation/geometry/LWCharacterEdge.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/graphics/GraphicsContext.h"

class LWRefreshRegion;
class LWLineStrike;

// What a hit test answers when the point lies outside every character it could name.
inline constexpr LWCharacterEdge LWCharacterEdgeNotFound{pf::NotFound, false};
inline bool LWCharacterEdgeIsNotFound(LWCharacterEdge e) { return e.fOffset == pf::NotFound; }

// Colours a drawing client decides: change-tracking authors and hyperlinks.
class LWDrawingDelegate {
 public:
  virtual ~LWDrawingDelegate() = default;
  // The author's colour; false when the author has none (the run is then drawn plainly).
  virtual bool getChangesAuthorColor(uint32_t authorID, pf::RGBAComponents& color) = 0;
  virtual pf::RGBAComponents getHyperlinkColor() { return {0, 0, 0, 1}; }
};

// Everything a drawing call hands down the tree besides the context and the dirty rectangle.
struct LWDrawingOptions {
  bool onScreen = true;
  uint32_t viewOptions = 0;
  uint32_t printOptions = 0;
  LWDrawingDelegate* delegate = nullptr;
};

// A cursor over a rectangle of a view. Types 0 arrow, 1 pointing hand, 2 I-beam, 3 "cursorHorizontal",
// 4 "cursorVertical", 5 "cursorTableLeadingSpaceRTL", 6 "cursorTableLeadingSpaceLTR", 7 "cursor_resize_tlbr",
// 8 "cursor_resize_trbl".
struct LWCursorRect {
  int32_t type = 0;
  pf::Rect rect;
};
inline constexpr int32_t LWCursorTypeCount = 9;
// Where cursor rectangles go: a view, or a list in tests.
class LWCursorRectTarget {
 public:
  virtual ~LWCursorRectTarget() = default;
  virtual void addCursorRect(const LWCursorRect& cursorRect) = 0;
};
// Adds the rectangle, clipped to the limit, when something of it is left and the type is known; answers whether it
// did.
bool LWCursorRectAddToTarget(const LWCursorRect& cursorRect, LWCursorRectTarget& target, const pf::Rect& limit);

class LWStrike : public virtual pf::Object {
 public:
  explicit LWStrike(pf::Range logicalRange = {}) : logicalRange_(logicalRange) {}

  pf::Range logicalRange() const { return logicalRange_; }
  uint32_t logicalOffset() const { return logicalRange_.location; }
  uint32_t strikeLogicalLength() const { return logicalRange_.length; }
  // Sets the location; answers the length.
  virtual uint32_t setLogicalOffset(uint32_t offset);

  const pf::Rect& bounds() const { return bounds_; }
  virtual pf::Rect refreshingBounds() const { return bounds_; }
  pf::Point origin() const { return bounds_.origin; }
  pf::Size advance() const { return bounds_.size; }
  void translate(float dx, float dy) {
    bounds_.origin.x += dx;
    bounds_.origin.y += dy;
  }
  pf::Size translateTo(float x, float y) {
    bounds_.origin = {x, y};
    return bounds_.size;
  }

  virtual void drawStrike(pf::GraphicsContext&, const pf::Rect& /*dirty*/, const LWDrawingOptions&) {}
  virtual void drawStrikeBackground(pf::GraphicsContext&, const pf::Rect& /*dirty*/, const LWDrawingOptions&) {}
  virtual void calculateMeasures() { bounds_.size = {0, 0}; }
  virtual void layout() {}

  // The point (in the parent's space) of the caret at the edge.
  virtual pf::Point getCharacterEdgePosition(LWCharacterEdge) const { return bounds_.origin; }
  // Rectangles in the parent's space; empty when the range does not concern the strike.
  virtual std::vector<pf::Rect> getSelectionRegion(pf::Range, bool /*leadingEdge*/, bool /*unifyHeight*/) const {
    return {};
  }
  // The edge under a point in the parent's space; LWCharacterEdgeNotFound when the strike cannot tell.
  virtual LWCharacterEdge hitTestStrike(pf::Point point, bool adjustForClick) const;
  virtual LWStrike* strikeAtOffset(uint32_t offset);
  virtual LWLineStrike* lineStrikeAtOffset(uint32_t offset);

  bool offsetInStrike(uint32_t offset) const {
    return offset >= logicalRange_.location && offset - logicalRange_.location < logicalRange_.length;
  }
  bool rangeRelevantToStrike(pf::Range range) const;
  // An empty range (a caret) concerns the strike only at its start with a leading edge or at its end with a trailing
  // one, so a caret at a boundary belongs to exactly one strike.
  bool rangeRelevantToStrike(pf::Range range, bool leadingEdge) const;
  pf::Point pointToLocalPoint(pf::Point p) const { return {p.x - bounds_.origin.x, p.y - bounds_.origin.y}; }
  bool localPointInStrike(pf::Point p) const {
    return p.x >= 0 && p.x < bounds_.size.width && p.y >= 0 && p.y < bounds_.size.height;
  }
  bool pointInStrike(pf::Point p) const { return localPointInStrike(pointToLocalPoint(p)); }

  virtual void addCursorRects(LWCursorRectTarget&, pf::Point /*viewTranslation*/) {}
  virtual void clearSpellingMarksRendering() {}
  // Invalidates what differs from the strike of the previous rendering (null: none).
  virtual void collectRenderingChanges(const LWStrike* /*previous*/, LWRefreshRegion& /*region*/) const {}

 protected:
  void setLogicalRange(pf::Range range) { logicalRange_ = range; }
  void setSize(pf::Size size) { bounds_.size = size; }

 private:
  pf::Range logicalRange_;
  pf::Rect bounds_;
};
