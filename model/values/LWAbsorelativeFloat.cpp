/*
 * Compares, hashes, prints and archives an amount together with its absolute or relative kind.
 * Equality and hash follow the same two fields, so equal values hash alike, and the attribute
 * names written by the encoder are the ones the decoding method looks up.
 */
#include "model/values/LWAbsorelativeFloat.h"

#include <functional>

#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

bool LWAbsorelativeFloat::isEqual(const pf::Object* other) const {
  // The identity test comes first, so an object holding a NaN still equals itself here, though
  // isEqualToAbsorelativeFloat would answer false for it.
  if (other == this) return true;
  const LWAbsorelativeFloat* f = dynamic_cast<const LWAbsorelativeFloat*>(other);
  return f && isEqualToAbsorelativeFloat(*f);
}

size_t LWAbsorelativeFloat::hash() const {
  // 0.0 and -0.0 compare equal, so both must hash alike; the test maps either one to 0.
  const size_t h = value_ == 0.0f ? 0 : std::hash<float>()(value_);
  // The complement keeps 5 points and 5 percent, which are unequal, from sharing a hash.
  return isAbsolute_ ? h : ~h;
}

bool LWAbsorelativeFloat::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  (void)ignoreStyleIDs;
  return isEqual(other);
}

pf::String LWAbsorelativeFloat::description() const {
  return pf::String::format("%@, value: %.3f - %@", pf::Object::description(), value_,
                            pf::String(isAbsolute_ ? "Absolute" : "Relative"));
}

void LWAbsorelativeFloat::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.addAttributeStringValue("type", pf::String(isAbsolute_ ? "absolute" : "relative"));
  coder.addAttributeFloatValue("value", value_);
}

pf::Ref<LWXMLObjectBuilding> LWAbsorelativeFloat::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWAbsorelativeFloat>();
}

pf::Ref<pf::Object> LWAbsorelativeFloat::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  (void)coder;
  const pf::String value = attributes ? attributes->stringForKey("value") : pf::String();
  const pf::String type = attributes ? attributes->stringForKey("type") : pf::String();
  return absorelativeFloatWithValue(value.isNull() ? 0.0f : value.floatValue(), type != pf::String("relative"));
}
