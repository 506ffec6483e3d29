#pragma once
// An immutable float carried as an attribute value: a length in points or a factor, by the attribute that holds it.
// In an archive it is the single attribute "value" of the element its owner opened; LWXMLLWFloatBuilder reads it
// back (a missing or unreadable value reads as 0).

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWFloat final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  explicit LWFloat(float number) : number_(number) {}
  // One shared value 0, made on the first call.
  static LWFloat* zero();
  static pf::Ref<LWFloat> floatWithNumber(float number) { return pf::make<LWFloat>(number); }

  float number() const { return number_; }
  float floatValue() const { return number_; }

  // The floats compare equal (a NaN equals nothing).
  bool isEqualToFloat(const LWFloat& other) const { return number_ == other.number_; }
  // Another LWFloat with an equal number; never a number of another class.
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  // "<default description>, value: %.3f".
  pf::String description() const override;
  // The value written by a measure formatter made with its plain constructor (the user's unit, shown with its
  // name, 3 decimals).
  pf::String stringValueWithMesureUnits() const;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  // The shared LWXMLLWFloatBuilder.
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();

 private:
  float number_;
};
