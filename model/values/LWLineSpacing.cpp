/*
 * Compares, hashes, describes and archives a pair of spacing method and number. The equality
 * methods all end in one field-by-field test, and the hash is built to agree with it. Writing and
 * reading mirror each other through two attributes.
 */
#include "model/values/LWLineSpacing.h"

#include <bit>

#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

void LWLineSpacing::method(int32_t* method, float* number) const {
  if (method) *method = method_;
  if (number) *number = number_;
}

bool LWLineSpacing::isEqualToLineSpacing(const LWLineSpacing* spacing) const {
  return spacing && spacing->method_ == method_ && spacing->number_ == number_;
}

bool LWLineSpacing::isEqual(const pf::Object* other) const {
  return isEqualToLineSpacing(dynamic_cast<const LWLineSpacing*>(other));
}

size_t LWLineSpacing::hash() const {
  // Zero and negative zero compare equal but differ in their bits, so both are hashed as 0.0;
  // otherwise equal spacings could hash differently.
  return size_t(method_) * 31 + std::bit_cast<uint32_t>(number_ == 0 ? 0.0f : number_);
}

bool LWLineSpacing::isDeeplyEqual(const pf::Object* other, bool) const { return isEqual(other); }

pf::String LWLineSpacing::stringDescription() const {
  return pf::String::format(pf::localizedString(method_ == kAutomatic ? "%.1f lines" : "%.1f points"),
                            double(number_));
}

void LWLineSpacing::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.addAttributeStringValue("type", method_ == kAutomatic ? "auto" : "fixed");
  coder.addAttributeFloatValue("value", number_);
}

pf::Ref<LWXMLObjectBuilding> LWLineSpacing::xmlBuilder() { return LWXMLObjectBuilder::forClass<LWLineSpacing>(); }

// Without attributes the result is automatic with number 0. Since just two type words are written,
// a spacing made with method 2 comes back as method 1.
pf::Ref<pf::Object> LWLineSpacing::initWithLWXMLCoder(LWXMLDecoder&, const pf::Dictionary* attributes) {
  pf::String type = attributes ? attributes->stringForKey("type") : pf::String();
  float number = attributes ? attributes->stringForKey("value").floatValue() : 0.0f;
  return pf::make<LWLineSpacing>(type == pf::String("fixed") ? kFixed : kAutomatic, number);
}
