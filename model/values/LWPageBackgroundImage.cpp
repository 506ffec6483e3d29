/*
 * Holds the background picture of a page as an immutable value, copies it with one property
 * changed, compares it and moves it to and from an archive. The name decides whether there is a
 * picture at all: the writer stops at a null name, and the reader returns the shared null image
 * when the name element is absent.
 */
#include "model/values/LWPageBackgroundImage.h"

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

LWPageBackgroundImage* LWPageBackgroundImage::nullImage() {
  // Created once on first use and not deleted here, so the plain pointer stays valid.
  static LWPageBackgroundImage* shared = [] {
    auto* image = new LWPageBackgroundImage(pf::String(), nullptr, nullptr, 0);
    return image;
  }();
  return shared;
}

pf::Ref<LWPageBackgroundImage> LWPageBackgroundImage::imageBySettingPositioning(
    LWBackgroundImagePositioning* positioning) const {
  // The copy shares the image data with the receiver. Called on the null image it gives a separate
  // nameless object, which is still written as nothing.
  return pf::make<LWPageBackgroundImage>(imageName_, imageData_, positioning, alpha_);
}

pf::Ref<LWPageBackgroundImage> LWPageBackgroundImage::imageBySettingAlpha(float alpha) const {
  return pf::make<LWPageBackgroundImage>(imageName_, imageData_, positioning_, alpha);
}

bool LWPageBackgroundImage::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  const auto* image = dynamic_cast<const LWPageBackgroundImage*>(other);
  // Positionings are compared by pointer, which relies on shared instances. The image data comes
  // last, so a cheaper difference ends the comparison first.
  return image && positioning_ == image->positioning_ && alpha_ == image->alpha_ &&
         imageName_ == image->imageName_ &&
         LWObjectsOrNilsDeeplyEqual(imageData_.get(), image->imageData_.get(), ignoreStyleIDs);
}

pf::String LWPageBackgroundImage::description() const {
  return pf::String::format("%@ name: %@, alpha: %g", pf::Object::description(),
                            imageName_.isNull() ? pf::String("none") : imageName_, alpha_);
}

void LWPageBackgroundImage::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  // The positioning and opacity of a nameless image are therefore not kept either.
  if (imageName_.isNull()) return;
  coder.encodeString(imageName_, "image-name");
  coder.encodeObject(imageData_.get(), "image-data");
  coder.encodeObject(positioning_, "positioning");
  coder.encodeFloat(alpha_, "alpha");
}

pf::Ref<LWXMLObjectBuilding> LWPageBackgroundImage::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWPageBackgroundImage>({{"image-name", LWXMLNSStringBuilder::builder()},
                                                              {"image-data", LWImageData::xmlBuilder()},
                                                              {"positioning", LWBackgroundImagePositioning::xmlBuilder()},
                                                              {"alpha", LWXMLNSNumberBuilder::builder()}});
}

pf::Ref<pf::Object> LWPageBackgroundImage::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  (void)attributes;
  if (!coder.containsValueForKey("image-name")) return pf::Ref<pf::Object>(nullImage());
  pf::Ref<LWImageData> data(dynamic_cast<LWImageData*>(coder.decodeObjectForKey("image-data")));
  // A named image gets a data object made from no bytes instead of a null reference.
  if (!data) data = LWImageData::imageDataWithData(nullptr, "missing");
  // The image keeps this as a plain pointer without owning it, so the instance must outlive the
  // image.
  auto* positioning = dynamic_cast<LWBackgroundImagePositioning*>(coder.decodeObjectForKey("positioning"));
  if (!positioning) positioning = LWBackgroundImagePositioning::defaultInstance();
  // Testing for presence first keeps a stored opacity of 0 apart from a missing one, which becomes
  // 1.
  const float alpha = coder.containsValueForKey("alpha") ? coder.decodeFloatForKey("alpha") : 1.0f;
  return pf::make<LWPageBackgroundImage>(pf::stringValue(coder.decodeObjectForKey("image-name")), data, positioning,
                                         alpha);
}
