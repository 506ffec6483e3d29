#pragma once
// An immutable float that is either an absolute length in points or a relative amount in percent (stroke weights
// of characters and lines). What a relative amount is a percentage of is decided where the value is resolved.
// In an archive it is two attributes of the element its owner opened: "type" ("absolute" or "relative") and
// "value" (the amount, never negated). Reading never fails: a missing value reads as 0 and any type but "relative"
// as absolute.

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWXMLDecoder;

class LWAbsorelativeFloat final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  LWAbsorelativeFloat(float value, bool isAbsolute) : value_(value), isAbsolute_(isAbsolute) {}
  static pf::Ref<LWAbsorelativeFloat> absorelativeFloatWithValue(float value, bool isAbsolute) {
    return pf::make<LWAbsorelativeFloat>(value, isAbsolute);
  }

  // The amount as stored: points when absolute, percent when relative.
  float value() const { return value_; }
  bool isAbsolute() const { return isAbsolute_; }
  // The amount when absolute, its negation when relative: consumers of stroke weights take a negative number as
  // relative.
  float encodedFloatValue() const { return isAbsolute_ ? value_ : 0.0f - value_; }

  // Equal amounts (a NaN equals nothing) of the same kind.
  bool isEqualToAbsorelativeFloat(const LWAbsorelativeFloat& other) const {
    return value_ == other.value_ && isAbsolute_ == other.isAbsolute_;
  }
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  // "<default description>, value: %.3f - Absolute" (or "Relative").
  pf::String description() const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  // A generic object builder of the class.
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  float value_;
  bool isAbsolute_;
};
