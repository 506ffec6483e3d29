/*
 * Records which parts of a text need a refresh as ascending boundary points whose ranges alternate
 * between the two states. A range's state comes from the parity of its index and the flag of the
 * first range, so one point more or less flips every range after it. addRefreshRange therefore
 * rebuilds the whole list from merged spans, while insertPoint and removePointsBetween change
 * points directly and leave the alternation to the caller. Queries go through a cursor, which has
 * to be reset or checked whenever points disappear.
 */
#include "foundation/containers/LWRefreshRangeArray.h"

#include <algorithm>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

// Two points exist from the start, so there is a last point to read. For length 0 both are 0, and
// any offset asked for raises.
LWRefreshRangeArray::LWRefreshRangeArray(uint32_t stringLength) {
  array.reserve(8);
  array.push_back(0);
  array.push_back(stringLength);
}

void LWRefreshRangeArray::moveToRangeOfOffset(uint32_t offset) {
  // This check also bounds the walk: the last point lies above the offset and stops the forward
  // loop, and a first point of 0 stops the backward one.
  if (offset >= array.back())
    pf::Exception::raise(pf::InternalInconsistencyException,
                         "LWRefreshRangeArray: moveToRangeOfOffset - couldn't locate range");
  while (offset < array[currentIndex]) --currentIndex;
  while (offset >= array[currentIndex + 1]) ++currentIndex;
}

bool LWRefreshRangeArray::shouldRefreshLineAtOffset(uint32_t offset) {
  // The cursor moves only when its range does not hold the offset, or when no point follows it.
  if (currentIndex + 1 >= array.size() || offset < array[currentIndex] || offset >= array[currentIndex + 1])
    moveToRangeOfOffset(offset);
  return rangeRefreshes(currentIndex);
}

int32_t LWRefreshRangeArray::offsetToPointIndex(uint32_t offset) const {
  // With points 0, 5, 9, offset 5 gives index 1. An offset at or past the last point gives the
  // index of that point and does not raise.
  auto it = std::upper_bound(array.begin(), array.end(), offset);
  return static_cast<int32_t>(it - array.begin()) - 1;
}

void LWRefreshRangeArray::insertPoint(uint32_t point, uint32_t index) {
  if (index > array.size()) index = static_cast<uint32_t>(array.size());
  if (array.size() == array.capacity()) array.reserve(array.capacity() + 8);
  array.insert(array.begin() + index, point);
}

void LWRefreshRangeArray::removePointsBetween(uint32_t first, uint32_t last) {
  // Neighbouring indices have nothing between them. last may equal the point count, which removes
  // everything after first.
  if (last <= first + 1 || last > array.size()) return;
  array.erase(array.begin() + first + 1, array.begin() + last);
  // The cursor needs a point after it to describe a range, so it goes back to the first range when
  // the removal left none.
  if (currentIndex + 1 >= array.size()) currentIndex = 0;
}

void LWRefreshRangeArray::addRefreshRange(pf::Range range) {
  const uint32_t length = array.back();
  uint32_t s = range.location;
  // Clamped in 64 bits, so a huge length cannot wrap round. For an empty text the test below
  // always returns.
  uint64_t e = std::min<uint64_t>(uint64_t(range.location) + range.length, length);
  if (range.length == 0 || s >= e) return;

  // The ranges to refresh, as [start, end) pairs, with the new one merged in.
  std::vector<uint32_t> spans;
  bool added = false;
  // Expects spans in ascending order of start. Spans that merely touch are joined too, since two
  // neighbouring ranges may not share a state.
  auto push = [&spans](uint32_t a, uint32_t b) {
    if (!spans.empty() && a <= spans.back()) {
      spans.back() = std::max(spans.back(), b);
    } else {
      spans.push_back(a);
      spans.push_back(b);
    }
  };
  // For length 10 with [2, 4) already set, adding [3, 6) pushes 2 and 4, then widens the span to
  // [2, 6) after the loop. The points become 0, 2, 6, 10.
  for (size_t k = 0; k + 1 < array.size(); ++k) {
    if (!rangeRefreshes(k) || array[k] == array[k + 1]) continue;
    if (!added && s <= array[k]) {
      push(s, static_cast<uint32_t>(e));
      added = true;
    }
    push(array[k], array[k + 1]);
  }
  if (!added) push(s, static_cast<uint32_t>(e));

  // Back to alternating points: 0, then every span boundary strictly inside the text, then the length.
  std::vector<uint32_t> points;
  points.reserve(spans.size() + 2);
  points.push_back(0);
  // A span starting at 0 has no boundary inside the text, so the flag carries it: [0, 3) of 10
  // gives points 0, 3, 10 with the first range refreshing.
  firstRangeReferesh = spans.front() == 0;
  for (uint32_t p : spans) {
    if (p > 0 && p < length) points.push_back(p);
  }
  points.push_back(length);
  size_t capacity = array.capacity();
  while (capacity < points.size()) capacity += 8;
  array.reserve(capacity);
  array.assign(points.begin(), points.end());
  // The old index belonged to the old points and may lie beyond the new ones.
  currentIndex = 0;
}

pf::String LWRefreshRangeArray::description() const {
  pf::String out("LWRefreshRangeArray\n");
  for (size_t k = 0; k < array.size(); ++k) {
    const char* state = rangeRefreshes(k) ? "Referesh" : "No Refresh";
    out = out + pf::String::format("%lu: %d, %@\n", k, array[k], pf::String(state));
  }
  return out;
}

pf::String LWRefreshRangeArray::graphicDescription() const {
  std::u16string text;
  text.reserve(array.back());
  for (size_t k = 0; k + 1 < array.size(); ++k) {
    char16_t c = rangeRefreshes(k) ? u'1' : u'0';
    text.append(array[k + 1] - array[k], c);
  }
  return pf::String(std::move(text));
}

bool LWRefreshRangeArray::testImplementationWithStartRanges(const uint32_t* startRanges, uint32_t count,
                                                            uint32_t stringLength) {
  for (uint32_t i = 0; i < stringLength; ++i) {
    for (uint32_t j = i + 1; j <= stringLength; ++j) {
      LWRefreshRangeArray a(stringLength);
      std::vector<bool> expected(stringLength, false);
      auto add = [&](uint32_t start, uint32_t len) {
        a.addRefreshRange(pf::Range{start, len});
        for (uint32_t o = start; o < start + len && o < stringLength; ++o) expected[o] = true;
      };
      for (uint32_t k = 0; k < count; ++k) add(startRanges[2 * k], startRanges[2 * k + 1]);
      add(i, j - i);
      pf::log(a.graphicDescription());
      // Asking in ascending order also exercises the cursor's forward walk from the range it was
      // reset to.
      for (uint32_t o = 0; o < stringLength; ++o) {
        if (a.shouldRefreshLineAtOffset(o) != expected[o]) return false;
      }
    }
  }
  return true;
}
