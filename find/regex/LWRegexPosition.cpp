/*
 * Implements paths of child indexes as immutable values: an operation builds a new index vector
 * and wraps it in a new object, or hands back the receiver when nothing would change. Operations
 * that need an index raise on the empty path before touching the vector. Equality and hash both
 * work on the whole index sequence, so equal paths hash alike.
 */
#include "find/regex/LWRegexPosition.h"

#include <algorithm>
#include <string>

#include "find/regex/LWRegex.h"

uint32_t LWRegexPosition::positionAtIndex(uint32_t level) const {
  if (level >= positions_.size()) LWRegexRaise("LWRegexPosition positionAtIndex index out of bounds");
  return positions_[level];
}

uint32_t LWRegexPosition::enclosingPosition() const {
  if (positions_.empty()) LWRegexRaise("LWRegexPosition enclosingPosition position empty");
  return positions_.front();
}

uint32_t LWRegexPosition::lastPosition() const {
  if (positions_.empty()) LWRegexRaise("LWRegexPosition lastPosition position empty");
  return positions_.back();
}

pf::Ref<LWRegexPosition> LWRegexPosition::regexPositionByEnclosingIn(uint32_t value) const {
  std::vector<uint32_t> p;
  p.reserve(positions_.size() + 1);
  p.push_back(value);
  p.insert(p.end(), positions_.begin(), positions_.end());
  return pf::make<LWRegexPosition>(std::move(p));
}

pf::Ref<LWRegexPosition> LWRegexPosition::regexPositionByAddingPosition(uint32_t value) const {
  std::vector<uint32_t> p = positions_;
  p.push_back(value);
  return pf::make<LWRegexPosition>(std::move(p));
}

// The sum is taken in 64 bits so that leaving the range is seen before narrowing: a last index of
// 0 moved by -1 raises instead of wrapping to 4294967295.
pf::Ref<LWRegexPosition> LWRegexPosition::regexPositionByAdvancingLastPositionBy(int32_t delta) const {
  if (positions_.empty()) LWRegexRaise("LWRegexPosition regexPositionByAdvancingLastPositionBy position empty");
  const int64_t moved = int64_t(positions_.back()) + delta;
  if (moved < 0 || moved > int64_t(UINT32_MAX))
    LWRegexRaise("LWRegexPosition regexPositionByAdvancingLastPositionBy out of bounds");
  std::vector<uint32_t> p = positions_;
  p.back() = static_cast<uint32_t>(moved);
  return pf::make<LWRegexPosition>(std::move(p));
}

pf::Ref<LWRegexPosition> LWRegexPosition::regexPositionByRemovingEnclosing() const {
  if (positions_.empty()) LWRegexRaise("LWRegexPosition regexPositionByRemovingEnclosing nothing to remove");
  // The empty check above must come first, as stepping past begin() of an empty vector is
  // undefined.
  return pf::make<LWRegexPosition>(std::vector<uint32_t>(positions_.begin() + 1, positions_.end()));
}

pf::Ref<LWRegexPosition> LWRegexPosition::regexPositionByShorteningToLength(uint32_t length) const {
  // Sharing the receiver is sound because positions never change; the const_cast is only there to
  // form the reference.
  if (length >= positions_.size()) return pf::Ref<LWRegexPosition>(const_cast<LWRegexPosition*>(this));
  return pf::make<LWRegexPosition>(std::vector<uint32_t>(positions_.begin(), positions_.begin() + length));
}

// Finds the first level at which the paths differ and spans the children there. For 2, 1 and 2, 4,
// 0 that is level 1: the start is 1, the end 4 + 1 = 5 since the higher path goes on into child 4,
// so the range is 1 with length 4 and the path answered is 2.
pf::Ref<LWRegexPosition> LWRegexPosition::commonPositionWithHigherPosition(const LWRegexPosition& higher,
                                                                           pf::Range* range) const {
  if (positions_.empty() || higher.positions_.empty())
    LWRegexRaise("LWRegexPosition commonPositionWithHigherPosition empty position");
  const size_t m = std::min(positions_.size(), higher.positions_.size());
  size_t i = 0;
  while (i < m && positions_[i] == higher.positions_[i]) ++i;
  // When one path is a prefix of the other, or both are equal, no index differs and i equals m;
  // stepping back one keeps k a valid index in both. Two equal paths thus give an empty range at
  // their last index.
  const size_t k = i - (i == m ? 1 : 0);
  const uint32_t location = positions_[k];
  uint32_t end = higher.positions_[k] + (higher.positions_.size() > k + 1 ? 1 : 0);
  // A higher end before the lower start (the caller swapped them) gives an empty range rather than a huge one.
  end = std::max(end, location);
  if (range) *range = pf::Range{location, end - location};
  return regexPositionByShorteningToLength(static_cast<uint32_t>(k));
}

// A null or an object of another type fails the cast and compares unequal.
bool LWRegexPosition::isEqual(const pf::Object* other) const {
  auto* p = dynamic_cast<const LWRegexPosition*>(other);
  return p && p->positions_ == positions_;
}

// Each index is mixed in before the multiplication, which makes the result depend on order. Any
// change to what isEqual compares must be matched here.
size_t LWRegexPosition::hash() const {
  size_t h = 0xcbf29ce484222325ull;
  for (uint32_t v : positions_) h = (h ^ v) * 0x100000001b3ull;
  return h;
}

pf::String LWRegexPosition::description() const {
  std::string out;
  for (size_t i = 0; i < positions_.size(); ++i) {
    if (i) out += ", ";
    out += std::to_string(positions_[i]);
  }
  return pf::String(out.c_str());
}
