#pragma once
// The optional OpenType features switched on for a run of text, as a word of bits: each bit is one feature or one
// alternative of a feature group (ligatures, fractions, small capitals, figure styles ...); shaping turns the bits
// into substitution features. 0 means every optional feature off. Sets are immutable and shared.
//
// In an archive the set is one empty child element per feature that is on, named by the feature's tag, in the order
// of valueAndTagMapping(); reading unites the bits of every tag present. Bits that no row covers are not stored.

#include <cstdint>
#include <vector>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWXMLDecoder;

// One row of the feature table: the bits, the XML tag, and whether the row is written (a combined row that only
// reads is not).
struct LWOpenTypeFeatureValueAndTagMapping {
  uint32_t value;
  pf::String tag;
  bool written;
};

inline LWOpenTypeFeatureValueAndTagMapping LWOpenTypeFeatureValueAndTagMappingMake(uint32_t value,
                                                                                   const pf::String& tag,
                                                                                   bool written) {
  return LWOpenTypeFeatureValueAndTagMapping{value, tag, written};
}

class LWOpenTypeFeatures final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  static constexpr uint32_t kSmallCaps = 0x80;
  static constexpr uint32_t kSmallCapsFromCaps = 0x100000;

  explicit LWOpenTypeFeatures(uint32_t value) : value_(value) {}
  static pf::Ref<LWOpenTypeFeatures> featuresWithValue(uint32_t value) { return pf::make<LWOpenTypeFeatures>(value); }
  // The shared set with every feature off.
  static LWOpenTypeFeatures* noFeatures();
  // The 22 rows, in table order.
  static const std::vector<LWOpenTypeFeatureValueAndTagMapping>& valueAndTagMapping();
  // A set read from an older sequential archive: small capitals there meant both small-capital bits.
  static pf::Ref<LWOpenTypeFeatures> featuresWithSequentialValue(uint32_t value);

  uint32_t value() const { return value_; }
  // The receiver's bits with the mask cleared and bits added: the receiver itself when nothing changes, the shared
  // empty set for 0, otherwise a new set.
  pf::Ref<LWOpenTypeFeatures> featuresWithBits(uint32_t bits, uint32_t mask) const;

  bool isEqualToOpentypeFeatures(const LWOpenTypeFeatures* other) const {
    return other && (other == this || other->value_ == value_);
  }
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override { return value_; }
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  // The localized names of the features that are on, joined with ", "; "All features off" for 0.
  pf::String stringDescription() const;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  uint32_t value_;
};
