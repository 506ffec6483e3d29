#pragma once
// Areas text must avoid (floating images and elements), carried from the page to a column to one line: the free
// horizontal segments of a line, or a skip zone that moves the line down.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

enum : int32_t {
  LWWrapNone = 0,
  LWWrapLeft = 1,       // text on the object's left
  LWWrapRight = 2,      // text on its right
  LWWrapBoth = 3,
  LWWrapBiggerSide = 4,
  LWWrapSkip = 5,
  LWWrapSkipAlignLeft = 6,
  LWWrapSkipAlignRight = 7,
};

struct LWWrapZone {
  pf::Rect rect;
  float extraSpace = 0;  // kept free on every side
  int32_t wrapKind = LWWrapNone;
};

struct LWFloatRange {
  float location = 0, length = 0;
  bool operator==(const LWFloatRange&) const = default;
};

class LWLineWrappingZones final : public pf::Object {
 public:
  // A skip height between 0 and 0.1 becomes 0.1, so that a skip zone always moves the line.
  LWLineWrappingZones(std::vector<LWFloatRange> segments, float skipZoneHeight, bool blockWouldHaveBeenTable);
  bool isSkipZone() const { return skipZoneHeight_ > 0; }
  float skipZoneHeight() const { return skipZoneHeight_; }
  bool blockWouldHaveBeenTable() const { return blockWouldHaveBeenTable_; }
  uint32_t segmentCount() const { return uint32_t(segments_.size()); }
  // Segment i in the line's direction (right to left: mirrored, from the right). Index 0 is where the line starts.
  // An index past the count answers an empty range at 0.
  LWFloatRange segmentAtIndex(uint32_t index, bool rtl, float frameWidth) const;
  // The blocked strip at the line's end, in the line's direction.
  LWFloatRange terminatingZone(float frameWidth, bool rtl) const;
  bool isEqualToWrappingZones(const LWLineWrappingZones& other) const;

 private:
  std::vector<LWFloatRange> segments_;
  float skipZoneHeight_;
  bool blockWouldHaveBeenTable_;
};

class LWColumnWrappingZones final : public pf::Object {
 public:
  LWColumnWrappingZones(std::vector<LWWrapZone> zones, float frameWidth);
  // Free segments of the band [top, top + height), a skip zone, or null when the whole width is free.
  pf::Ref<LWLineWrappingZones> lineWrappingZonesAt(float top, float height) const;
  // A skip zone down to below every object beside the band (and those the grown band meets).
  pf::Ref<LWLineWrappingZones> skipZoneAt(float top, float height, bool blockWouldHaveBeenTable) const;
  // Replaces count auxiliary zones from location with the given ones; false (nothing changed) when the range passes
  // the end.
  bool replaceAuxZones(uint32_t location, uint32_t count, const std::vector<LWWrapZone>& zones);
  bool isEmpty() const { return zones_.empty() && aux_.empty(); }
  float frameWidth() const { return frameWidth_; }

 private:
  template <class F>
  void forEachZone(F f) const;
  std::vector<LWWrapZone> zones_, aux_;
  float frameWidth_;
};

// The zones of a page in page coordinates; a column (flipped: y grows downward) gets those that touch it.
pf::Ref<LWColumnWrappingZones> LWColumnZonesForRect(const std::vector<LWWrapZone>& pageZones, const pf::Rect& column);
