/*
 * Pairs a colour with a drawn switch and lets drawing code ask for both in one call, setInContext.
 * Changing the switch makes a new object around the same colour, which is why a colour survives
 * being turned off. The RGB components are derived from the colour on demand and kept in the
 * object, and both setInContext and stringDescription go through that cache. Encoding and decoding
 * share the keys "value" and "opaque".
 */
#include "model/values/LWBackgroundColor.h"

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

namespace {

pf::Ref<LWXMLColor> white() { return LWXMLColor::colorWithCalibratedWhite(1, 1); }

}  // namespace

pf::Ref<LWBackgroundColor> LWBackgroundColor::clearColor() { return pf::make<LWBackgroundColor>(white(), false); }

pf::Ref<LWBackgroundColor> LWBackgroundColor::backgroundColorWithColor(pf::Ref<LWXMLColor> color) {
  return pf::make<LWBackgroundColor>(std::move(color), true);
}

pf::Ref<LWBackgroundColor> LWBackgroundColor::backgroundColorWithIsDrawn(bool isDrawn) const {
  // Handing out the receiver itself needs the const_cast; sharing it is harmless because no method
  // changes its colour or switch.
  if (isDrawn == isDrawn_) return pf::Ref<LWBackgroundColor>(const_cast<LWBackgroundColor*>(this));
  return pf::make<LWBackgroundColor>(color_, isDrawn);
}

LWRGBColor LWBackgroundColor::lwRGBColor() const {
  // A separate flag marks the cache as filled because 0, 0, 0 is also a valid result (black). The
  // colour is never replaced after construction, so the cache needs no reset.
  if (!gotRGBColor_) {
    // The leading :: reaches the free function; inside the class the plain name means this method.
    lwRGBColor_ = ::lwRGBColor(color_.get());
    gotRGBColor_ = true;
  }
  return lwRGBColor_;
}

bool LWBackgroundColor::setInContext(pf::GraphicsContext* context) const {
  // On false the context still has its earlier fill colour, so a caller that filled anyway would
  // paint with that.
  if (!isDrawn_) return false;
  LWRGBColorSetFillColor(context, lwRGBColor(), 1.0f);
  return true;
}

pf::String LWBackgroundColor::stringDescription() const {
  if (isDrawn_) return LWRGBColorStringDescription(lwRGBColor());
  return pf::localizedString("none", pf::String(), pf::String(u""));
}

bool LWBackgroundColor::isEqualToBackgroundColor(const LWBackgroundColor& other) const {
  return isDrawn_ == other.isDrawn_ && pf::objectsEqual(color_.get(), other.color_.get());
}

bool LWBackgroundColor::isEqual(const pf::Object* other) const {
  if (other == this) return true;
  const auto* background = dynamic_cast<const LWBackgroundColor*>(other);
  return background && isEqualToBackgroundColor(*background);
}

// The switch flips the lowest bit: a colour hash of 12 gives 13 when drawn and 12 when not.
size_t LWBackgroundColor::hash() const { return (color_ ? color_->hash() : 0) ^ (isDrawn_ ? 1 : 0); }

bool LWBackgroundColor::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  (void)ignoreStyleIDs;
  return isEqual(other);
}

pf::String LWBackgroundColor::description() const {
  return pf::String::format("%@ color: %@, drawn: %@", pf::Object::description(),
                            color_ ? color_->description() : pf::String("none"), pf::String(isDrawn_ ? "yes" : "no"));
}

void LWBackgroundColor::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeObject(color_.get(), "value");
  coder.encodeBool(isDrawn_, "opaque");
}

pf::Ref<LWXMLObjectBuilding> LWBackgroundColor::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWBackgroundColor>(
      {{"value", LWXMLColor::xmlBuilder()}, {"opaque", LWXMLNSNumberBuilder::builder()}});
}

pf::Ref<pf::Object> LWBackgroundColor::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  (void)attributes;
  // The cast gives null both for a missing element and for an object of another class, and either
  // case ends in the white fallback below.
  pf::Ref<LWXMLColor> color(dynamic_cast<LWXMLColor*>(coder.decodeObjectForKey("value")));
  return pf::make<LWBackgroundColor>(color ? color : white(), coder.decodeBoolForKey("opaque"));
}
