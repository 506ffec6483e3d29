#pragma once
// One image placed in the document: in the text as the object character U+FFFC carrying it under
// "inlineElementObjectKey", or inside a floating element. It holds the image data with the frame the image fills
// (by scaling or cropping), the scale and offset of the image in its frame, the border, the fill behind the image,
// how text wraps around it, its opacity, and its cross-reference target and title.
//
// Editors change a copy through the setters and put the copy into the text in place of the old image; the model's
// own operations return new objects. Each image carries a run-time identification (never stored) by which editors
// recognise their image after the text replaced it by a changed copy: copies keep it, new images get the next
// number of a process-wide counter that starts at 1 and never hands out 0.

#include <cstdint>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/objects/LWImageData.h"
#include "model/text/LWDeepEquality.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFrameType.h"
#include "model/values/LWImageFittingType.h"
#include "model/values/LWWrapAroundType.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWXMLDecoder;

class LWInlineImage final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  // The designated initialiser, in the order of the fields; identification 0 takes the next number.
  LWInlineImage(pf::Ref<LWImageData> imageData, uint32_t identification, LWImageFittingType* fittingType,
                pf::Size frameSize, pf::Size scaling, pf::Point offsetFromOrigin, LWFrameType* frameType,
                float frameLineWidth, pf::Ref<LWXMLColor> frameLineColor, LWFillType* fillType,
                pf::Ref<LWXMLColor> fillColor, bool constrainProportions, bool adjustLineToFit, float verticalPosition,
                const pf::String& xRefTargetID, const pf::String& imageTitle, LWWrapAroundType* wrapAroundType,
                float wrapAroundExtraSpace, float alpha);
  // The image that a drop or an insertion makes: scaled to the given frame, no border, no fill, white colours,
  // proportions constrained, the line adjusted to fit, the image data's file name as title, opaque.
  static pf::Ref<LWInlineImage> initScalingInlineImageWithImageData(pf::Ref<LWImageData> imageData, pf::Size frameSize,
                                                                    float verticalPosition);

  // A copy with every field the same, the identification included.
  pf::Ref<pf::Object> copy() const override;
  pf::Ref<LWInlineImage> inlineImageCopy() const;
  // A new image with the given image data and every other setting the same, but a new identification. Callers fit
  // it to its container afterwards with limitSizeToContainerSize.
  pf::Ref<LWInlineImage> inlineImageByReplacingImageDataAndAdjusting(pf::Ref<LWImageData> imageData) const;
  // A copy (same identification) with the new target identifier.
  pf::Ref<LWInlineImage> inlineImageWithNewXRefTargetID(const pf::String& xRefTargetID) const;

  uint32_t iiIdentification() const { return identification_; }
  LWImageData* imageData() const { return imageData_.get(); }
  LWImageFittingType* fittingType() const { return fittingType_; }
  pf::Size frameSize() const { return frameSize_; }
  pf::Size scaling() const { return scaling_; }
  pf::Point offsetFromOrigin() const { return offsetFromOrigin_; }
  LWFrameType* frameType() const { return frameType_; }
  float frameLineWidth() const { return frameLineWidth_; }
  LWXMLColor* frameLineColor() const { return frameLineColor_.get(); }
  LWFillType* fillType() const { return fillType_; }
  LWXMLColor* fillColor() const { return fillColor_.get(); }
  bool constrainProportions() const { return constrainProportions_; }
  bool adjustLineToFit() const { return adjustLineToFit_; }
  float verticalPosition() const { return verticalPosition_; }
  const pf::String& xRefTargetID() const { return xRefTargetID_; }
  const pf::String& imageTitle() const { return imageTitle_; }
  LWWrapAroundType* wrapAroundType() const { return wrapAroundType_; }
  float wrapAroundExtraSpace() const { return wrapAroundExtraSpace_; }
  float alpha() const { return alpha_; }
  // The size in points of the image data's image.
  pf::Size imageSize() const;

  void setFittingType(LWImageFittingType* fittingType) { fittingType_ = fittingType; }
  void setFrameSize(pf::Size frameSize) { frameSize_ = frameSize; }
  void setScaling(pf::Size scaling) { scaling_ = scaling; }
  void setOffsetFromOrigin(pf::Point offset) { offsetFromOrigin_ = offset; }
  void setFrameType(LWFrameType* frameType) { frameType_ = frameType; }
  void setFrameLineWidth(float width) { frameLineWidth_ = width; }
  void setFrameLineColor(pf::Ref<LWXMLColor> color) { frameLineColor_ = std::move(color); }
  void setFillType(LWFillType* fillType) { fillType_ = fillType; }
  void setFillColor(pf::Ref<LWXMLColor> color) { fillColor_ = std::move(color); }
  void setConstrainProportions(bool flag) { constrainProportions_ = flag; }
  void setAdjustLineToFit(bool flag) { adjustLineToFit_ = flag; }
  void setVerticalPosition(float position) { verticalPosition_ = position; }
  void setXRefTargetID(const pf::String& identifier) { xRefTargetID_ = identifier; }
  void setImageTitle(const pf::String& title) { imageTitle_ = title; }
  void setWrapAroundType(LWWrapAroundType* type) { wrapAroundType_ = type; }
  void setWrapAroundExtraSpace(float space) { wrapAroundExtraSpace_ = space; }
  void setAlpha(float alpha) { alpha_ = alpha; }

  // The frame line width when the image has a border, else 0.
  float bleed() const;
  // The frame size with the border's width added once to each axis when the image has a border.
  pf::Size boundsWithBleed() const;
  // Sets the frame so that with the border it has the given size.
  void setTotalSize(pf::Size sizeWithBleed);
  // The frame to the image's own size, scaling 1 by 1, no offset.
  void resetPositioning();
  // Shrinks the image, keeping the proportions of its bounds, until its bounds fit the container.
  void limitSizeToContainerSize(pf::Size containerSize);

  // Compares everything but the two flags, the vertical position and the identification; makes both images to
  // compare their sizes.
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  // Writes the attribute "target-id" (when there is a target) and the settings as child elements into the element
  // the caller opened ("image" in the text, or the element of a floating element).
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // Reading fills whatever an element lacks with a usable value: frames are at least 2 points wide and high, an
  // image without "fill-type" (older documents) has a solid fill in its "background-color", a missing enumeration
  // reads as its first value, a missing scale as 1, a missing opacity as 1, a missing colour as black (border) or
  // white (fill), and missing image data as missing.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  static uint32_t takeIdentification(uint32_t identification);
  int32_t frameTypeValue() const { return frameType_ ? frameType_->value() : 0; }

  pf::Ref<LWImageData> imageData_;
  LWImageFittingType* fittingType_;
  pf::Size frameSize_;
  pf::Size scaling_;
  pf::Point offsetFromOrigin_;
  LWFrameType* frameType_;
  float frameLineWidth_;
  pf::Ref<LWXMLColor> frameLineColor_;
  LWFillType* fillType_;
  pf::Ref<LWXMLColor> fillColor_;
  bool constrainProportions_;
  bool adjustLineToFit_;
  float verticalPosition_;
  pf::String xRefTargetID_;
  pf::String imageTitle_;
  LWWrapAroundType* wrapAroundType_;
  float wrapAroundExtraSpace_;
  float alpha_;
  uint32_t identification_;
};
