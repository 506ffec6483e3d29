#pragma once
// A place in a pattern tree: a path of child indexes from the root group down to one level. Every index but the last
// selects a child element (a group, to go on); the last names a place among the children of the group reached: the
// gap before that child (an insertion point) or the child itself. The empty path names the root. Positions never
// change; every operation answers a new one.

#include <cstdint>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

class LWRegexPosition final : public pf::Object {
 public:
  explicit LWRegexPosition(std::vector<uint32_t> positions = {}) : positions_(std::move(positions)) {}
  static pf::Ref<LWRegexPosition> regexPosition() { return pf::make<LWRegexPosition>(); }
  static pf::Ref<LWRegexPosition> regexPositionWithSinglePosition(uint32_t position) {
    return pf::make<LWRegexPosition>(std::vector<uint32_t>{position});
  }

  uint32_t count() const { return static_cast<uint32_t>(positions_.size()); }
  const std::vector<uint32_t>& positions() const { return positions_; }
  // Raise "LWRegexError" on an index past the count, or on an empty position.
  uint32_t positionAtIndex(uint32_t level) const;
  uint32_t enclosingPosition() const;
  uint32_t lastPosition() const;

  // The value put in front (the same place seen from one level higher, inside that child).
  pf::Ref<LWRegexPosition> regexPositionByEnclosingIn(uint32_t value) const;
  // The value appended (one level deeper).
  pf::Ref<LWRegexPosition> regexPositionByAddingPosition(uint32_t value) const;
  // The last index moved by delta; raises on the empty position and on a move below 0.
  pf::Ref<LWRegexPosition> regexPositionByAdvancingLastPositionBy(int32_t delta) const;
  // Without the first index; a one-index position gives the empty position. Raises on the empty position.
  pf::Ref<LWRegexPosition> regexPositionByRemovingEnclosing() const;
  // The first `length` indexes; the receiver itself when length is not below the count.
  pf::Ref<LWRegexPosition> regexPositionByShorteningToLength(uint32_t length) const;
  // Sent to the lower position L with the higher H: the path of the deepest group holding both, and in `range` the
  // run of its children between them (a higher end inside a child takes that child in). Raises when either is empty.
  pf::Ref<LWRegexPosition> commonPositionWithHigherPosition(const LWRegexPosition& higher, pf::Range* range) const;

  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  // The indexes in decimal joined by ", "; empty for the empty position.
  pf::String description() const override;

 private:
  std::vector<uint32_t> positions_;
};
