#pragma once
// A stretch of text that carries tracked changes and gets a revision bar beside its lines: strong or weak.

#include <cstddef>

#include "foundation/text/LWTextLocation.h"
#include "platform/foundation/Object.h"

class LWRevisionMarkRange final : public pf::Object {
 public:
  LWRevisionMarkRange(LWTextLocationRange range, bool strong) : range_(range), strong_(strong) {}

  const LWTextLocationRange& textLocationRange() const { return range_; }
  bool strong() const { return strong_; }

  bool isEqualToRevisionMarkRange(const LWRevisionMarkRange& other) const {
    return strong_ == other.strong_ && LWTextLocationRangesEqual(range_, other.range_);
  }
  bool isEqual(const pf::Object* other) const override {
    auto* range = dynamic_cast<const LWRevisionMarkRange*>(other);
    return range && isEqualToRevisionMarkRange(*range);
  }
  // From the fields every equal pair shares: the root offset, the length, the table flag, the inline type and the
  // strength.
  size_t hash() const override {
    uint64_t h = range_.location.rootOffset;
    h = h * 0x9E3779B97F4A7C15ull + range_.length;
    h = h * 0x9E3779B97F4A7C15ull + (uint64_t(range_.location.inTable) << 8 | uint64_t(strong_)) +
        (uint64_t(uint32_t(range_.location.inlineLocationType)) << 16);
    return size_t(h ^ (h >> 29));
  }

 private:
  LWTextLocationRange range_;
  bool strong_;
};
