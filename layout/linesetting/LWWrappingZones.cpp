/*
 * Turns the wrap zones of a page into what one line of text may use. LWColumnZonesForRect picks
 * the zones that touch a column and moves them to its origin; the column object then answers for a
 * band of height h at y with free segments, a skip height or null. Zones are stored without their
 * extra space and grown when they are tested, so the space must not be added to the stored rect.
 */
#include "layout/linesetting/LWWrappingZones.h"

#include <algorithm>
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"

namespace {

pf::Rect grown(const LWWrapZone& z) {
  return pf::Rect(z.rect.origin.x - z.extraSpace, z.rect.origin.y - z.extraSpace, z.rect.size.width + 2 * z.extraSpace,
                  z.rect.size.height + 2 * z.extraSpace);
}

// Gaps of the blocked ranges over [0, width] wider than minimumGap.
std::vector<LWFloatRange> gaps(std::vector<LWFloatRange> blocked, float width, float minimumGap) {
  // Sorting by left edge lets one sweep find the gaps: x is the right edge of what is blocked so
  // far, and max keeps a range nested in an earlier one from pulling it back. With width 300 and
  // blocked {100, 50} and {120, 10} the gaps are {0, 100} and {150, 150}.
  std::sort(blocked.begin(), blocked.end(),
            [](const LWFloatRange& a, const LWFloatRange& b) { return a.location < b.location; });
  std::vector<LWFloatRange> out;
  float x = 0;
  for (const LWFloatRange& r : blocked) {
    if (r.location - x > minimumGap) out.push_back({x, r.location - x});
    x = std::max(x, r.location + r.length);
  }
  if (width - x > minimumGap) out.push_back({x, width - x});
  return out;
}

}  // namespace

LWLineWrappingZones::LWLineWrappingZones(std::vector<LWFloatRange> segments, float skipZoneHeight,
                                         bool blockWouldHaveBeenTable)
    : segments_(std::move(segments)),
      skipZoneHeight_(skipZoneHeight > 0 && skipZoneHeight < 0.1f ? 0.1f : skipZoneHeight),
      blockWouldHaveBeenTable_(blockWouldHaveBeenTable) {}

LWFloatRange LWLineWrappingZones::segmentAtIndex(uint32_t index, bool rtl, float frameWidth) const {
  if (index >= segments_.size()) return {};
  if (!rtl) return segments_[index];
  // In a frame 300 wide with segments {0, 100} and {150, 150}, index 0 right to left is {0, 150}
  // and index 1 is {200, 100}.
  const LWFloatRange& s = segments_[segments_.size() - 1 - index];
  return {frameWidth - (s.location + s.length), s.length};
}

LWFloatRange LWLineWrappingZones::terminatingZone(float frameWidth, bool rtl) const {
  if (segments_.empty()) return {};
  float b = rtl ? segments_.front().location
                : frameWidth - (segments_.back().location + segments_.back().length);
  return b > 0 ? LWFloatRange{frameWidth - b, b} : LWFloatRange{};
}

bool LWLineWrappingZones::isEqualToWrappingZones(const LWLineWrappingZones& other) const {
  // blockWouldHaveBeenTable_ takes no part in the comparison.
  return skipZoneHeight_ == other.skipZoneHeight_ && segments_ == other.segments_;
}

LWColumnWrappingZones::LWColumnWrappingZones(std::vector<LWWrapZone> zones, float frameWidth)
    : zones_(std::move(zones)), frameWidth_(frameWidth) {}

template <class F>
void LWColumnWrappingZones::forEachZone(F f) const {
  for (const LWWrapZone& z : zones_) f(z);
  for (const LWWrapZone& z : aux_) f(z);
}

pf::Ref<LWLineWrappingZones> LWColumnWrappingZones::lineWrappingZonesAt(float y, float h) const {
  if (isEmpty()) return pf::Ref<LWLineWrappingZones>();
  float bottom = y + h, skip = 0, nearest = 0;
  bool added = false;
  std::vector<LWFloatRange> blocked;
  const float w = frameWidth_;
  forEachZone([&](const LWWrapZone& z) {
    pf::Rect r = grown(z);
    if (!(r.origin.y < bottom && y < r.origin.y + r.size.height)) return;
    LWFloatRange range;
    switch (z.wrapKind) {
      case LWWrapLeft: range = {r.origin.x, w - r.origin.x}; break;
      case LWWrapRight: range = {0, r.origin.x + r.size.width}; break;
      case LWWrapBoth: range = {r.origin.x, r.size.width}; break;
      case LWWrapBiggerSide:
        // The side with more room stays free, and a tie leaves the right side free. In a width of
        // 300 an object at 180, 40 wide, has 180 on its left and 80 on its right, so {180, 120} is
        // blocked.
        range = r.origin.x > w - (r.origin.x + r.size.width) ? LWFloatRange{r.origin.x, w - r.origin.x}
                                                              : LWFloatRange{0, r.origin.x + r.size.width};
        break;
      case LWWrapSkip:
      case LWWrapSkipAlignLeft:
      case LWWrapSkipAlignRight: {
        float d = r.origin.y + r.size.height - y;
        if (d > skip) {
          skip = d;
          bottom = y + d;
        }
        return;
      }
      default: return;
    }
    float e = r.origin.y + r.size.height - y;
    // The overlap test is strict, so e is above 0 and a nearest of 0 can only mean that no
    // side-wrapping zone was met yet.
    if (nearest == 0 || nearest > e) nearest = e;
    if (range.length > 0 && skip == 0) {
      blocked.push_back(range);
      added = true;
    }
  });
  // A skip wins over free segments found beside other objects.
  if (skip > 0) return pf::make<LWLineWrappingZones>(std::vector<LWFloatRange>{}, skip, false);
  if (!added) return pf::Ref<LWLineWrappingZones>();
  std::vector<LWFloatRange> free = gaps(std::move(blocked), w, 1.0f);
  if (!free.empty()) return pf::make<LWLineWrappingZones>(std::move(free), 0, false);
  // No gap wider than 1 is left, so the line moves down just past the object that ends first.
  return pf::make<LWLineWrappingZones>(std::vector<LWFloatRange>{}, nearest, false);
}

pf::Ref<LWLineWrappingZones> LWColumnWrappingZones::skipZoneAt(float y, float h, bool table) const {
  float bottom = y + h, m = y;
  // Repeats until the band stops growing. With a band from 0 to 10 and zones from 5 to 30 and 25
  // to 50, the first pass reaches 30, the second 50, and the third finds nothing lower, so the
  // skip is 50. With no zone met the height is 0, which isn't a skip zone.
  for (;;) {
    m = y;
    forEachZone([&](const LWWrapZone& z) {
      if (z.wrapKind == LWWrapNone) return;
      pf::Rect r = grown(z);
      if (r.origin.y < bottom && y < r.origin.y + r.size.height) m = std::max(m, r.origin.y + r.size.height);
    });
    if (m > bottom) {
      bottom = m;
      continue;
    }
    break;
  }
  return pf::make<LWLineWrappingZones>(std::vector<LWFloatRange>{}, m - y, table);
}

bool LWColumnWrappingZones::replaceAuxZones(uint32_t location, uint32_t count, const std::vector<LWWrapZone>& zones) {
  // Summed in 64 bits so that a large count can't wrap round and pass the test.
  if (uint64_t(location) + count > aux_.size()) return false;
  aux_.erase(aux_.begin() + location, aux_.begin() + location + count);
  aux_.insert(aux_.begin() + location, zones.begin(), zones.end());
  return true;
}

pf::Ref<LWColumnWrappingZones> LWColumnZonesForRect(const std::vector<LWWrapZone>& pageZones, const pf::Rect& q) {
  std::vector<LWWrapZone> touching;
  for (const LWWrapZone& z : pageZones) {
    if (z.wrapKind == LWWrapNone) continue;
    pf::Rect r = grown(z);
    // Edges that merely touch count here, unlike in the strict band tests.
    if (q.origin.x <= r.origin.x + r.size.width && q.origin.y <= r.origin.y + r.size.height &&
        r.origin.x <= q.origin.x + q.size.width && r.origin.y <= q.origin.y + q.size.height) {
      LWWrapZone moved = z;
      moved.rect.origin = {z.rect.origin.x - q.origin.x, z.rect.origin.y - q.origin.y};
      touching.push_back(moved);
    }
  }
  if (touching.empty()) return pf::Ref<LWColumnWrappingZones>();
  return pf::make<LWColumnWrappingZones>(std::move(touching), q.size.width);
}
