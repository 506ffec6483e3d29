/*
 * Holds a colour as a space, four component slots and an alpha, and converts between spaces by way
 * of red, green and blue. Encoding first converts to one of three calibrated forms, so device
 * colours and CMYK do not keep their space in XML. Reading goes by the "type" attribute and gives
 * calibrated white or RGB, or the default black. Colours are compared and hashed by their space
 * and exact component values.
 */
#include "foundation/xml/LWXMLColor.h"

#include <functional>

#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

using Space = LWXMLColor::ColorSpace;

pf::Ref<LWXMLColor> LWXMLColor::colorWithCalibratedRed(float r, float g, float b, float a) {
  return pf::Ref<LWXMLColor>::adopt(new LWXMLColor(Space::CalibratedRGB, r, g, b, 0, a));
}
pf::Ref<LWXMLColor> LWXMLColor::colorWithDeviceRed(float r, float g, float b, float a) {
  return pf::Ref<LWXMLColor>::adopt(new LWXMLColor(Space::DeviceRGB, r, g, b, 0, a));
}
// One-component spaces use only the first slot and zero the rest, which isEqual and hash rely on,
// as they go through all four.
pf::Ref<LWXMLColor> LWXMLColor::colorWithCalibratedWhite(float w, float a) {
  return pf::Ref<LWXMLColor>::adopt(new LWXMLColor(Space::CalibratedWhite, w, 0, 0, 0, a));
}
pf::Ref<LWXMLColor> LWXMLColor::colorWithDeviceWhite(float w, float a) {
  return pf::Ref<LWXMLColor>::adopt(new LWXMLColor(Space::DeviceWhite, w, 0, 0, 0, a));
}
// Counts the opposite way to white: 1 is black and 0 is white.
pf::Ref<LWXMLColor> LWXMLColor::colorWithCalibratedBlack(float k, float a) {
  return pf::Ref<LWXMLColor>::adopt(new LWXMLColor(Space::CalibratedBlack, k, 0, 0, 0, a));
}
pf::Ref<LWXMLColor> LWXMLColor::colorWithDeviceBlack(float k, float a) {
  return pf::Ref<LWXMLColor>::adopt(new LWXMLColor(Space::DeviceBlack, k, 0, 0, 0, a));
}
pf::Ref<LWXMLColor> LWXMLColor::colorWithDeviceCyan(float c, float m, float y, float k, float a) {
  return pf::Ref<LWXMLColor>::adopt(new LWXMLColor(Space::DeviceCMYK, c, m, y, k, a));
}
// Carries no components and converts to no other space, so it encodes to nothing.
pf::Ref<LWXMLColor> LWXMLColor::patternColor() {
  return pf::Ref<LWXMLColor>::adopt(new LWXMLColor(Space::Pattern, 0, 0, 0, 0, 1));
}

// Calibrated and device variants of a space share the same numbers here; only the space changes,
// and no colour profile is applied. Alpha is carried over unchanged.
pf::Ref<LWXMLColor> LWXMLColor::colorUsingColorSpace(Space space) const {
  // The receiver itself is returned, not a copy, hence the cast that drops const.
  if (space == space_) return pf::Ref<LWXMLColor>(const_cast<LWXMLColor*>(this));
  // The grey level of the colour, and its red, green and blue.
  float r, g, b;
  switch (space_) {
    case Space::CalibratedRGB:
    case Space::DeviceRGB:
      r = c_[0], g = c_[1], b = c_[2];
      break;
    case Space::CalibratedWhite:
    case Space::DeviceWhite:
      r = g = b = c_[0];
      break;
    case Space::CalibratedBlack:
    case Space::DeviceBlack:
      r = g = b = 1 - c_[0];
      break;
    case Space::DeviceCMYK:
      // Ink and black each reduce the light: cyan 0.2 with black 0.5 gives red 0.8 * 0.5 = 0.4.
      r = (1 - c_[0]) * (1 - c_[3]);
      g = (1 - c_[1]) * (1 - c_[3]);
      b = (1 - c_[2]) * (1 - c_[3]);
      break;
    default:
      return nullptr;
  }
  // The usual luma weights, which add up to 1: pure red gives grey 0.299, and so black 0.701.
  float grey = 0.299f * r + 0.587f * g + 0.114f * b;
  // Keeps a neutral colour's level exact, where the weighted sum could be off by a rounding error.
  if (r == g && g == b) grey = r;
  switch (space) {
    case Space::CalibratedRGB:
    case Space::DeviceRGB:
      return pf::Ref<LWXMLColor>::adopt(new LWXMLColor(space, r, g, b, 0, alpha_));
    case Space::CalibratedWhite:
    case Space::DeviceWhite:
      return pf::Ref<LWXMLColor>::adopt(new LWXMLColor(space, grey, 0, 0, 0, alpha_));
    case Space::CalibratedBlack:
    case Space::DeviceBlack:
      return pf::Ref<LWXMLColor>::adopt(new LWXMLColor(space, 1 - grey, 0, 0, 0, alpha_));
    // CMYK and pattern can't be made from another space, so callers must be ready for null.
    default:
      return nullptr;
  }
}

// This and the two writers below read the slots as they are, so the receiver must already be in
// the space named; encodeWithLWXMLCoder converts first.
void LWXMLColor::writeComponentsOfCalibratedRGBToLWXMLEncoder(LWXMLEncoder& coder) const {
  coder.addAttributeStringValue("type", "calibrated-rgb");
  coder.addAttributeFloatValue("red", c_[0]);
  coder.addAttributeFloatValue("green", c_[1]);
  coder.addAttributeFloatValue("blue", c_[2]);
  coder.addAttributeFloatValue("alpha", alpha_);
}

void LWXMLColor::writeComponentsOfCalibratedWhiteToLWXMLEncoder(LWXMLEncoder& coder) const {
  coder.addAttributeStringValue("type", "calibrated-white");
  coder.addAttributeFloatValue("white", c_[0]);
  coder.addAttributeFloatValue("alpha", alpha_);
}

void LWXMLColor::writeComponentsOfCalibratedBlackToLWXMLEncoder(LWXMLEncoder& coder) const {
  coder.addAttributeStringValue("type", "calibrated-black");
  coder.addAttributeFloatValue("black", c_[0]);
  coder.addAttributeFloatValue("alpha", alpha_);
}

void LWXMLColor::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  pf::Ref<LWXMLColor> c;
  switch (space_) {
    case Space::CalibratedWhite:
    case Space::DeviceWhite:
      if ((c = colorUsingColorSpace(Space::CalibratedWhite))) c->writeComponentsOfCalibratedWhiteToLWXMLEncoder(coder);
      return;
    case Space::CalibratedBlack:
    case Space::DeviceBlack:
      if ((c = colorUsingColorSpace(Space::CalibratedBlack))) c->writeComponentsOfCalibratedBlackToLWXMLEncoder(coder);
      return;
    // CMYK is written as RGB. A pattern colour converts to null, so its element gets no
    // attributes.
    default:
      if ((c = colorUsingColorSpace(Space::CalibratedRGB))) c->writeComponentsOfCalibratedRGBToLWXMLEncoder(coder);
      return;
  }
}

pf::Ref<LWXMLObjectBuilding> LWXMLColor::xmlBuilder() {
  // Created on the first call and shared by later ones.
  static pf::Ref<LWXMLObjectBuilding> builder = LWXMLObjectBuilder::forClass<LWXMLColor>();
  return builder;
}

// Works from the attributes alone; the decoder is not used.
pf::Ref<pf::Object> LWXMLColor::initWithLWXMLCoder(LWXMLDecoder&, const pf::Dictionary* attributes) {
  auto number = [&](const char* key) { return attributes ? attributes->stringForKey(key).floatValue() : 0.0f; };
  pf::String type = attributes ? attributes->stringForKey("type") : pf::String();
  if (type == "calibrated-white") return colorWithCalibratedWhite(number("white"), number("alpha"));
  // Black comes back as calibrated white: black 0.25 is read as white 0.75. A black colour is
  // therefore not equal to itself after a round trip, as isEqual compares the space too.
  if (type == "calibrated-black") return colorWithCalibratedWhite(1 - number("black"), number("alpha"));
  if (type == "calibrated-rgb")
    return colorWithCalibratedRed(number("red"), number("green"), number("blue"), number("alpha"));
  // Reached with null attributes or an unknown type.
  return blackColor();
}

// Exact comparison without conversion: calibrated white 0 and calibrated black 1 are the same
// shade but unequal.
bool LWXMLColor::isEqual(const pf::Object* other) const {
  auto o = dynamic_cast<const LWXMLColor*>(other);
  if (!o || o->space_ != space_ || o->alpha_ != alpha_) return false;
  for (int i = 0; i < 4; ++i)
    if (o->c_[i] != c_[i]) return false;
  return true;
}

// Covers the same fields as isEqual, so that equal colours get equal hashes; a field added to one
// must be added to the other.
size_t LWXMLColor::hash() const {
  size_t h = static_cast<size_t>(space_);
  for (float f : c_) h = h * 31 + std::hash<float>()(f);
  return h * 31 + std::hash<float>()(alpha_);
}

pf::String LWXMLColor::description() const {
  return pf::String::format("LWXMLColor space %d (%g %g %g %g) alpha %g", static_cast<int>(space_), c_[0], c_[1], c_[2],
                            c_[3], alpha_);
}
