#pragma once
// Small values the render tree and its clients share: the region a view must redraw, a line's misspelled stretches,
// and note specs (a note by stream and index).

#include <cstdint>
#include <vector>

#include "foundation/geometry/LWCharacterEdge.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/graphics/GraphicsContext.h"

class LWStrike;

// What a view must redraw after a new rendering replaced the old one, gathered in view coordinates.
class LWRefreshRegion final : public pf::Object {
 public:
  void pushTranslation(pf::Point delta);
  // Logs "LWRefreshRegion: popTranslation - unbalnaced pop" and changes nothing when nothing was pushed.
  void popTranslation();
  void invalidateRect(const pf::Rect& rect);
  void setPageRect(const pf::Rect& rect) { pageRect_ = rect; }
  void invalidatePage() { invalidatePage_ = true; }
  void invalidateWholeView() { wholeView_ = true; }
  // The page's full width at y (translated), height high.
  void invalidatePageHorizontalStripe(float y, float height);

  pf::Rect refreshRect() const { return refreshRect_; }
  pf::Point currentTranslation() const { return translation_; }
  bool refreshesWholeView() const { return wholeView_; }
  // The rectangle to mark (rounded outward to whole units and grown by 1), or nothing when there is nothing to
  // redraw; wholeView answers whether the whole view is to be redrawn instead.
  bool rectangleToMark(pf::Rect& rect, bool& wholeView) const;

 private:
  pf::Rect refreshRect_, pageRect_;
  pf::Point translation_;
  std::vector<pf::Point> stack_;
  bool wholeView_ = false, invalidatePage_ = false;
};

// The misspelled stretches of a line: character offsets from the line's start and, once laid out, their extent.
class LWSpellingMarkArray final : public pf::Object {
 public:
  struct Mark {
    uint32_t start = 0, end = 0;
    float left = 0, right = 0;
  };
  void addMark(uint32_t start, uint32_t end) { marks_.push_back({start, end, 0, 0}); }
  const std::vector<Mark>& marks() const { return marks_; }
  bool empty() const { return marks_.empty(); }
  // Extents from the line's carets: the leading edge of the first character and the trailing edge of the last.
  void layout(const LWStrike& line);
  // Translucent red over every mark.
  void drawMarks(pf::GraphicsContext& context, pf::Point lineOrigin, float lineHeight) const;

 private:
  std::vector<Mark> marks_;
};

struct LWNoteSpec {
  uint32_t streamIndex = 0, noteIndex = 0;
  bool operator==(const LWNoteSpec&) const = default;
};
inline LWNoteSpec LWNoteSpecMake(uint32_t stream, uint32_t note) { return {stream, note}; }
// -1, 0 or 1, by stream and then note.
int LWNoteSpecsCompare(LWNoteSpec a, LWNoteSpec b);

// The horizontal extent of each character of a line, for moving the caret with the arrow keys: records of a left
// edge and a right edge with their x positions, kept in order of their midpoints.
class LWCharacterRectsArray final : public pf::Object {
 public:
  struct Record {
    LWCharacterEdge left;
    float leftX;
    LWCharacterEdge right;
    float rightX;
  };
  LWCharacterRectsArray() = default;
  // The records of a whole line at once, put in midpoint order by one stable sort: the order addCharacterRect gives
  // when they are added one by one, for the cost of a sort.
  explicit LWCharacterRectsArray(std::vector<Record> records);
  // Before the first record whose midpoint is greater, else at the end.
  void addCharacterRect(const Record& record);
  uint32_t count() const { return uint32_t(records_.size()); }
  const Record& rectAtIndex(uint32_t index) const { return records_[index]; }
  // The first record with the edge on either side; pf::NotFound when none.
  uint32_t indexForEdge(LWCharacterEdge edge) const;
  // The position paired with the first equal edge, else 0.
  float positionForEdge(LWCharacterEdge edge) const;
  // The edge nearest to x (left before right, the earlier on ties); (pf::NotFound, leading) when empty.
  LWCharacterEdge edgeForPosition(float x) const;
  // The right edge of the first record reaching past x; (pf::NotFound, trailing) when none.
  LWCharacterEdge rightEdgeForPosition(float x) const;
  // The left edge of the last record starting before x; (pf::NotFound, trailing) when none.
  LWCharacterEdge leftEdgeForPosition(float x) const;

 private:
  std::vector<Record> records_;
};
