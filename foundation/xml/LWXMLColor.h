#pragma once
// The colour value that the XML vocabulary stores: components in one of the platform's colour spaces, written as
// "calibrated-rgb", "calibrated-white" or "calibrated-black" with float components. Device colours are written
// converted to their calibrated space, other spaces converted to calibrated RGB.

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLDecoder;

class LWXMLColor final : public pf::Object, public LWXMLCoding {
 public:
  enum class ColorSpace {
    CalibratedRGB,
    DeviceRGB,
    CalibratedWhite,
    DeviceWhite,
    CalibratedBlack,
    DeviceBlack,
    DeviceCMYK,
    Pattern
  };

  static pf::Ref<LWXMLColor> colorWithCalibratedRed(float red, float green, float blue, float alpha);
  static pf::Ref<LWXMLColor> colorWithDeviceRed(float red, float green, float blue, float alpha);
  static pf::Ref<LWXMLColor> colorWithCalibratedWhite(float white, float alpha);
  static pf::Ref<LWXMLColor> colorWithDeviceWhite(float white, float alpha);
  static pf::Ref<LWXMLColor> colorWithCalibratedBlack(float black, float alpha);
  static pf::Ref<LWXMLColor> colorWithDeviceBlack(float black, float alpha);
  static pf::Ref<LWXMLColor> colorWithDeviceCyan(float cyan, float magenta, float yellow, float black, float alpha);
  // A colour that has no components (an image pattern): it converts to no other space.
  static pf::Ref<LWXMLColor> patternColor();
  static pf::Ref<LWXMLColor> blackColor() { return colorWithCalibratedWhite(0, 1); }

  ColorSpace colorSpace() const { return space_; }
  // Components by space: red, green, blue; white; black; cyan, magenta, yellow, black.
  float component(int index) const { return c_[index]; }
  float alphaComponent() const { return alpha_; }
  // The same colour in another space, or null when it cannot be converted.
  pf::Ref<LWXMLColor> colorUsingColorSpace(ColorSpace space) const;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  void writeComponentsOfCalibratedRGBToLWXMLEncoder(LWXMLEncoder& coder) const;
  void writeComponentsOfCalibratedWhiteToLWXMLEncoder(LWXMLEncoder& coder) const;
  void writeComponentsOfCalibratedBlackToLWXMLEncoder(LWXMLEncoder& coder) const;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // Reading never fails: an unknown or missing type gives opaque black, a missing component reads as 0.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  pf::String description() const override;

 private:
  LWXMLColor(ColorSpace space, float c0, float c1, float c2, float c3, float alpha)
      : space_(space), c_{c0, c1, c2, c3}, alpha_(alpha) {}
  ColorSpace space_;
  float c_[4];
  float alpha_;
};
