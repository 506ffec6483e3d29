/*
 * Compares, hashes, describes and encodes a float held as an object, with equality resting on
 * isEqualToFloat.
 */
#include "model/values/LWFloat.h"

#include <functional>

#include "foundation/xml/LWXMLEncoder.h"
#include "model/values/LWMeasureUnitFormatter.h"
#include "model/values/LWXMLLWFloatBuilder.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

LWFloat* LWFloat::zero() {
  // The static reference keeps the object alive, so callers may hold the plain pointer.
  static const pf::Ref<LWFloat> shared = floatWithNumber(0.0f);
  return shared.get();
}

bool LWFloat::isEqual(const pf::Object* other) const {
  if (other == this) return true;
  // The cast gives null for a null other or another class, and both count as unequal.
  const LWFloat* f = dynamic_cast<const LWFloat*>(other);
  return f && isEqualToFloat(*f);
}

size_t LWFloat::hash() const {
  // 0 and -0 are equal, so they hash alike.
  return number_ == 0.0f ? 0 : std::hash<float>()(number_);
}

bool LWFloat::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  (void)ignoreStyleIDs;
  // A number holds no style IDs, so plain equality is enough.
  return isEqual(other);
}

pf::String LWFloat::description() const {
  return pf::String::format("%@, value: %.3f", pf::Object::description(), number_);
}

pf::String LWFloat::stringValueWithMesureUnits() const {
  return pf::make<LWMeasureUnitFormatter>()->stringForObjectValue(this);
}

// Writes an attribute on the element already open and starts no element of its own.
void LWFloat::encodeWithLWXMLCoder(LWXMLEncoder& coder) const { coder.addAttributeFloatValue("value", number_); }

pf::Ref<LWXMLObjectBuilding> LWFloat::xmlBuilder() { return LWXMLLWFloatBuilder::builder(); }
