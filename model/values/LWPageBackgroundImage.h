#pragma once
// A picture placed on the page behind the text, with where it stands on the page (LWBackgroundImagePositioning)
// and its opacity. Immutable. The shared null image (no name, no data, no positioning, opacity 0) means the page
// has no background image.
//
// In an archive: the name as the string element "image-name", the bytes as "image-data", the positioning as the
// enumeration element "positioning" and the opacity as the float element "alpha". An image without a name (the
// null image among them) writes nothing, and an element without "image-name" reads as the null image.

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/objects/LWImageData.h"
#include "model/text/LWDeepEquality.h"
#include "model/values/LWBackgroundImagePositioning.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWXMLDecoder;

class LWPageBackgroundImage final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  LWPageBackgroundImage(const pf::String& imageName, pf::Ref<LWImageData> imageData,
                        LWBackgroundImagePositioning* positioning, float alpha)
      : imageName_(imageName), imageData_(std::move(imageData)), positioning_(positioning), alpha_(alpha) {}
  static LWPageBackgroundImage* nullImage();

  pf::Ref<LWPageBackgroundImage> imageBySettingPositioning(LWBackgroundImagePositioning* positioning) const;
  pf::Ref<LWPageBackgroundImage> imageBySettingAlpha(float alpha) const;

  const pf::String& imageName() const { return imageName_; }
  LWImageData* imageData() const { return imageData_.get(); }
  LWBackgroundImagePositioning* positioning() const { return positioning_; }
  float alpha() const { return alpha_; }

  // The same positioning instance, equal opacities and names, and deeply equal image data (two missing data are
  // equal). Plain equality stays identity.
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // Reading a named image fills what the element lacks: opacity 1, the first positioning, missing image data.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::String imageName_;
  pf::Ref<LWImageData> imageData_;
  LWBackgroundImagePositioning* positioning_;
  float alpha_;
};
