/*
 * Builds, copies, resizes, compares and stores the images placed in a document. Insertions, copies
 * and images read from XML all end in the one constructor, where takeIdentification keeps a given
 * number or draws the next from a static counter. The size methods share one rule: a border counts
 * only when the frame type's value is not 0, and under it setTotalSize undoes boundsWithBleed. The
 * element names in encodeWithLWXMLCoder, xmlBuilder and initWithLWXMLCoder have to agree, or a
 * setting that was written is not found again on reading.
 */
#include "model/objects/LWInlineImage.h"

#include <limits>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"

namespace {

// The smallest frame side read from a document.
constexpr float kMinimumFrameSide = 2;

// Serves as border and fill colour of a newly inserted image and as the fill colour when a
// document gives none.
pf::Ref<LWXMLColor> whiteColor() { return LWXMLColor::colorWithCalibratedWhite(1, 1); }

// A null object and one of another class both fail the cast and give the default instance, so an
// image read from a document gets its enumerations from here without a null check. The image keeps
// the result as a plain pointer and owns no reference to it.
template <class T>
T* enumOrDefault(pf::Object* decoded) {
  T* value = dynamic_cast<T*>(decoded);
  return value ? value : T::defaultInstance();
}

}  // namespace

uint32_t LWInlineImage::takeIdentification(uint32_t identification) {
  // Main thread only, like every model object.
  static uint32_t next = 1;
  // A number passed in is kept and leaves the counter alone: after 1 and 2 were drawn, passing 7
  // gives 7 and the next 0 gives 3.
  if (identification != 0) return identification;
  const uint32_t taken = next;
  // After the largest 32-bit number the counter goes back to 1, not 0, because 0 is the request
  // for a new number.
  next = taken == std::numeric_limits<uint32_t>::max() ? 1 : taken + 1;
  return taken;
}

// Several neighbouring parameters have the same type (the frame size and the scaling, the two
// flags, the last two floats), so swapped arguments compile without complaint. A new field has to
// be added here and in every call that lists the fields, or copies lose it.
LWInlineImage::LWInlineImage(pf::Ref<LWImageData> imageData, uint32_t identification, LWImageFittingType* fittingType,
                             pf::Size frameSize, pf::Size scaling, pf::Point offsetFromOrigin, LWFrameType* frameType,
                             float frameLineWidth, pf::Ref<LWXMLColor> frameLineColor, LWFillType* fillType,
                             pf::Ref<LWXMLColor> fillColor, bool constrainProportions, bool adjustLineToFit,
                             float verticalPosition, const pf::String& xRefTargetID, const pf::String& imageTitle,
                             LWWrapAroundType* wrapAroundType, float wrapAroundExtraSpace, float alpha)
    : imageData_(std::move(imageData)),
      fittingType_(fittingType),
      frameSize_(frameSize),
      scaling_(scaling),
      offsetFromOrigin_(offsetFromOrigin),
      frameType_(frameType),
      frameLineWidth_(frameLineWidth),
      frameLineColor_(std::move(frameLineColor)),
      fillType_(fillType),
      fillColor_(std::move(fillColor)),
      constrainProportions_(constrainProportions),
      adjustLineToFit_(adjustLineToFit),
      verticalPosition_(verticalPosition),
      xRefTargetID_(xRefTargetID),
      imageTitle_(imageTitle),
      wrapAroundType_(wrapAroundType),
      wrapAroundExtraSpace_(wrapAroundExtraSpace),
      alpha_(alpha),
      identification_(takeIdentification(identification)) {}

pf::Ref<LWInlineImage> LWInlineImage::initScalingInlineImageWithImageData(pf::Ref<LWImageData> imageData,
                                                                          pf::Size frameSize, float verticalPosition) {
  // The title is read before imageData is moved into the new image; afterwards the reference may
  // be empty.
  const pf::String title = imageData ? imageData->originalFileName() : pf::String();
  return pf::make<LWInlineImage>(std::move(imageData), 0, LWImageFittingType::imageFittingTypeWithValue(0), frameSize,
                                 pf::Size{1, 1}, pf::Point{0, 0}, LWFrameType::frameTypeWithValue(0), 1.0f,
                                 whiteColor(), LWFillType::fillTypeWithValue(0), whiteColor(), true, true,
                                 verticalPosition, pf::String(), title, LWWrapAroundType::wrapAroundTypeWithValue(0),
                                 1.0f, 1.0f);
}

// The image data, colours and enumerations are shared with the copy, not duplicated. The setters
// replace these pointers, so changing a copy leaves this image as it was.
pf::Ref<LWInlineImage> LWInlineImage::inlineImageCopy() const {
  return pf::make<LWInlineImage>(imageData_, identification_, fittingType_, frameSize_, scaling_, offsetFromOrigin_,
                                 frameType_, frameLineWidth_, frameLineColor_, fillType_, fillColor_,
                                 constrainProportions_, adjustLineToFit_, verticalPosition_, xRefTargetID_,
                                 imageTitle_, wrapAroundType_, wrapAroundExtraSpace_, alpha_);
}

pf::Ref<pf::Object> LWInlineImage::copy() const { return inlineImageCopy(); }

// The 0 draws a new identification, so editors don't take the result for the old image. The title,
// frame, scale and offset stay those of the old image, even if the new picture has other
// proportions.
pf::Ref<LWInlineImage> LWInlineImage::inlineImageByReplacingImageDataAndAdjusting(pf::Ref<LWImageData> imageData) const {
  return pf::make<LWInlineImage>(std::move(imageData), 0, fittingType_, frameSize_, scaling_, offsetFromOrigin_,
                                 frameType_, frameLineWidth_, frameLineColor_, fillType_, fillColor_,
                                 constrainProportions_, adjustLineToFit_, verticalPosition_, xRefTargetID_,
                                 imageTitle_, wrapAroundType_, wrapAroundExtraSpace_, alpha_);
}

// Only the fresh copy is changed, so text that still holds this image keeps its old target.
pf::Ref<LWInlineImage> LWInlineImage::inlineImageWithNewXRefTargetID(const pf::String& xRefTargetID) const {
  pf::Ref<LWInlineImage> image = inlineImageCopy();
  image->xRefTargetID_ = xRefTargetID;
  return image;
}

// Without image data, or when the data yields no image, the result is a default Size, so callers
// can't take it for granted that there is a real extent.
pf::Size LWInlineImage::imageSize() const {
  pf::Image* image = imageData_ ? imageData_->image() : nullptr;
  return image ? image->size() : pf::Size{};
}

float LWInlineImage::bleed() const { return frameTypeValue() != 0 ? frameLineWidth_ : 0.0f; }

// A frame of 100 by 50 with a border line of 4 gives 104 by 54.
pf::Size LWInlineImage::boundsWithBleed() const {
  if (frameTypeValue() == 0) return frameSize_;
  return pf::Size{frameSize_.width + frameLineWidth_, frameSize_.height + frameLineWidth_};
}

// The frame type and line width in force at the time of the call decide what is subtracted, so set
// them first. With a line of 4, a total of 104 by 54 gives back a frame of 100 by 50.
void LWInlineImage::setTotalSize(pf::Size sizeWithBleed) {
  if (frameTypeValue() != 0) {
    frameSize_ = pf::Size{sizeWithBleed.width - frameLineWidth_, sizeWithBleed.height - frameLineWidth_};
  } else {
    frameSize_ = sizeWithBleed;
  }
}

// The border is left out of account: the frame itself takes the image's size, so the bounds come
// out larger by the line width when there is a border.
void LWInlineImage::resetPositioning() {
  frameSize_ = imageSize();
  scaling_ = pf::Size{1, 1};
  offsetFromOrigin_ = pf::Point{0, 0};
}

// One factor serves both axes, which keeps the proportions. Bounds of 200 by 100 in a container of
// 100 by 40 give 0.5 for the width, which makes the height 50; that is still over 40, so the
// factor becomes 0.5 × 0.8 = 0.4 and the bounds 80 by 40. An image that already fits is never
// enlarged.
void LWInlineImage::limitSizeToContainerSize(pf::Size containerSize) {
  const pf::Size bounds = boundsWithBleed();
  float w = bounds.width, h = bounds.height;
  if (containerSize.width >= w && containerSize.height >= h) return;
  float factor = 1;
  if (containerSize.width < w) {
    factor = containerSize.width / w;
    // The height is compared after the reduction for the width; testing the original height would
    // shrink the image twice for the same excess.
    h *= factor;
  }
  if (containerSize.height < h) factor *= containerSize.height / h;
  // The factor applies to the bounds, border included, and setTotalSize takes the unscaled line
  // width off again, so the border keeps its thickness.
  if (factor != 1) setTotalSize(pf::Size{bounds.width * factor, bounds.height * factor});
}

bool LWInlineImage::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  if (other == this) return true;
  // A null other fails the cast too and compares as unequal.
  const auto* image = dynamic_cast<const LWInlineImage*>(other);
  if (!image) return false;
  // Enumerations are compared by pointer, which relies on one shared instance for each value.
  // Sizes and floats have to match exactly, without tolerance.
  return fittingType_ == image->fittingType_ && frameSize_ == image->frameSize_ && scaling_ == image->scaling_ &&
         offsetFromOrigin_ == image->offsetFromOrigin_ && frameType_ == image->frameType_ &&
         frameLineWidth_ == image->frameLineWidth_ && imageSize() == image->imageSize() &&
         pf::objectsEqual(frameLineColor_.get(), image->frameLineColor_.get()) && fillType_ == image->fillType_ &&
         pf::objectsEqual(fillColor_.get(), image->fillColor_.get()) &&
         LWObjectsOrNilsDeeplyEqual(imageData_.get(), image->imageData_.get(), ignoreStyleIDs) &&
         xRefTargetID_ == image->xRefTargetID_ && imageTitle_ == image->imageTitle_ &&
         wrapAroundType_ == image->wrapAroundType_ && wrapAroundExtraSpace_ == image->wrapAroundExtraSpace_ &&
         alpha_ == image->alpha_;
}

pf::String LWInlineImage::description() const {
  return pf::String::format("%@ identification: %u, frame: %g x %g, image data: %@", pf::Object::description(),
                            identification_, frameSize_.width, frameSize_.height,
                            imageData_ ? imageData_->description() : pf::String("none"));
}

// The identification is not written, so it can't be used to find an image again after saving and
// loading.
void LWInlineImage::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  if (xRefTargetID_.length() > 0) coder.addAttributeStringValue("target-id", xRefTargetID_);
  coder.encodeObject(imageData_.get(), "image-data");
  coder.encodeObject(fittingType_, "fitting-type");
  coder.encodeFloat(frameSize_.width, "frame-width");
  coder.encodeFloat(frameSize_.height, "frame-height");
  coder.encodeFloat(scaling_.width, "scale-x");
  coder.encodeFloat(scaling_.height, "scale-y");
  coder.encodeFloat(offsetFromOrigin_.x, "offset-x");
  coder.encodeFloat(offsetFromOrigin_.y, "offset-y");
  coder.encodeObject(frameType_, "frame-type");
  coder.encodeFloat(frameLineWidth_, "frame-line-width");
  coder.encodeObject(frameLineColor_.get(), "frame-line-color");
  // The reader takes the presence of this element as the sign of the newer form, in which the fill
  // colour stands under "char-color".
  coder.encodeObject(fillType_, "fill-type");
  coder.encodeObject(fillColor_.get(), "char-color");
  coder.encodeBool(constrainProportions_, "constrain-proportions");
  coder.encodeBool(adjustLineToFit_, "adjust-line-spacing");
  coder.encodeFloat(verticalPosition_, "vertical-position");
  if (imageTitle_.length() > 0) coder.encodeString(imageTitle_, "image-title");
  coder.encodeObject(wrapAroundType_, "wrap-around-type");
  coder.encodeFloat(wrapAroundExtraSpace_, "wrap-around-extra-space");
  coder.encodeFloat(alpha_, "alpha");
}

// Flags are read as numbers, like the measures. "background-color" is never written, but has to
// stay in the list so that the fill of older documents can be read.
pf::Ref<LWXMLObjectBuilding> LWInlineImage::xmlBuilder() {
  pf::Ref<LWXMLObjectBuilding> number = LWXMLNSNumberBuilder::builder();
  pf::Ref<LWXMLObjectBuilding> color = LWXMLColor::xmlBuilder();
  return LWXMLObjectBuilder::forClass<LWInlineImage>({
      {"image-data", LWImageData::xmlBuilder()},
      {"fitting-type", LWImageFittingType::xmlBuilder()},
      {"frame-width", number},
      {"frame-height", number},
      {"scale-x", number},
      {"scale-y", number},
      {"offset-x", number},
      {"offset-y", number},
      {"frame-type", LWFrameType::xmlBuilder()},
      {"frame-line-width", number},
      {"frame-line-color", color},
      {"fill-type", LWFillType::xmlBuilder()},
      {"char-color", color},
      {"background-color", color},
      {"constrain-proportions", number},
      {"adjust-line-spacing", number},
      {"vertical-position", number},
      {"image-title", LWXMLNSStringBuilder::builder()},
      {"wrap-around-type", LWWrapAroundType::xmlBuilder()},
      {"wrap-around-extra-space", number},
      {"alpha", number},
  });
}

pf::Ref<pf::Object> LWInlineImage::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  auto floatOr = [&](const char* key, float fallback) {
    return coder.containsValueForKey(key) ? coder.decodeFloatForKey(key) : fallback;
  };
  // Written so that a value that is not a number also gives the minimum, since a comparison with
  // it is false: 0.5 gives 2, 300 stays 300.
  auto atLeastMinimum = [](float side) { return side >= kMinimumFrameSide ? side : kMinimumFrameSide; };
  // An element that holds something other than a colour counts as missing.
  auto colorOr = [&](const char* key, pf::Ref<LWXMLColor> fallback) {
    auto* color = dynamic_cast<LWXMLColor*>(coder.decodeObjectForKey(key));
    return color ? pf::Ref<LWXMLColor>(color) : fallback;
  };

  pf::Ref<LWImageData> imageData(dynamic_cast<LWImageData*>(coder.decodeObjectForKey("image-data")));
  if (!imageData) imageData = LWImageData::imageDataWithData(nullptr, "missing");

  LWFillType* fillType = nullptr;
  pf::Ref<LWXMLColor> fillColor;
  // The test is for the element's presence, not its value: a "fill-type" that can't be decoded
  // still takes this branch and gets the default type.
  if (coder.containsValueForKey("fill-type")) {
    fillType = enumOrDefault<LWFillType>(coder.decodeObjectForKey("fill-type"));
    fillColor = colorOr("char-color", whiteColor());
  } else {
    // Older documents always fill, with the colour under "background-color".
    fillType = LWFillType::fillTypeWithValue(1);
    fillColor = colorOr("background-color", whiteColor());
  }

  // The target is an attribute of the image's own element, so it comes from the attributes, which
  // may be null, and not from the decoder's keys.
  const pf::String targetID = attributes ? attributes->stringForKey("target-id") : pf::String();
  const pf::String title = pf::stringValue(coder.decodeObjectForKey("image-title"));

  // The 0 gives the image a new identification on each reading, so the same document read twice
  // yields images with different numbers.
  return pf::make<LWInlineImage>(
      imageData, 0, enumOrDefault<LWImageFittingType>(coder.decodeObjectForKey("fitting-type")),
      pf::Size{atLeastMinimum(coder.decodeFloatForKey("frame-width")),
               atLeastMinimum(coder.decodeFloatForKey("frame-height"))},
      pf::Size{floatOr("scale-x", 1), floatOr("scale-y", 1)},
      pf::Point{coder.decodeFloatForKey("offset-x"), coder.decodeFloatForKey("offset-y")},
      enumOrDefault<LWFrameType>(coder.decodeObjectForKey("frame-type")), coder.decodeFloatForKey("frame-line-width"),
      colorOr("frame-line-color", LWXMLColor::blackColor()), fillType, fillColor,
      coder.decodeBoolForKey("constrain-proportions"), coder.decodeBoolForKey("adjust-line-spacing"),
      coder.decodeFloatForKey("vertical-position"), targetID, title,
      enumOrDefault<LWWrapAroundType>(coder.decodeObjectForKey("wrap-around-type")),
      coder.decodeFloatForKey("wrap-around-extra-space"), floatOr("alpha", 1));
}
