/*
 * Implements an immutable value of two page flags and four margins. Each change builds a complete
 * new object through the constructor, whose margin order is top, bottom, outer, inner. The
 * geometry record uses another order, so the two conversions to and from it rearrange the margins.
 * Equality and hash cover the same six fields and must be extended together if a field is added,
 * as must the writer, builder and reader.
 */
#include "model/values/LWPageMarginsAndOrientation.h"

#include <bit>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

using Value = LWPageMarginsAndOrientation;

// Four neighbouring floats can be swapped without a compile error, so check the order at each
// call.
LWPageMarginsAndOrientation::LWPageMarginsAndOrientation(bool facingPages, bool landscapeOrientation,
                                                         float topMargin, float bottomMargin, float outerMargin,
                                                         float innerMargin)
    : facingPages_(facingPages),
      landscapeOrientation_(landscapeOrientation),
      topMargin_(topMargin),
      bottomMargin_(bottomMargin),
      outerMargin_(outerMargin),
      innerMargin_(innerMargin) {}

pf::Ref<Value> Value::defaultMarginsAndOrientation() { return pf::make<Value>(false, false, 90, 90, 72, 72); }

LWPageMargins Value::pageMargins() const {
  // The record takes inner before bottom and outer last: margins of top 90, bottom 80, outer 72
  // and inner 60 are passed as 90, 60, 80, 72.
  return LWPageMarginsMake(facingPages_, topMargin_, innerMargin_, bottomMargin_, outerMargin_);
}

pf::Ref<Value> Value::marginsAndOrierntationBySettingFacingPages(bool facingPages) const {
  return pf::make<Value>(facingPages, landscapeOrientation_, topMargin_, bottomMargin_, outerMargin_, innerMargin_);
}

pf::Ref<Value> Value::marginsAndOrierntationBySettingLandscapeOrientation(bool landscape) const {
  return pf::make<Value>(facingPages_, landscape, topMargin_, bottomMargin_, outerMargin_, innerMargin_);
}

pf::Ref<Value> Value::marginsAndOrierntationBySettingTopMargin(float margin) const {
  return pf::make<Value>(facingPages_, landscapeOrientation_, margin, bottomMargin_, outerMargin_, innerMargin_);
}

pf::Ref<Value> Value::marginsAndOrierntationBySettingBottomMargin(float margin) const {
  return pf::make<Value>(facingPages_, landscapeOrientation_, topMargin_, margin, outerMargin_, innerMargin_);
}

pf::Ref<Value> Value::marginsAndOrierntationBySettingInnerMargin(float margin) const {
  // The inner margin is the last constructor argument, after the outer one.
  return pf::make<Value>(facingPages_, landscapeOrientation_, topMargin_, bottomMargin_, outerMargin_, margin);
}

pf::Ref<Value> Value::marginsAndOrierntationBySettingOuterMargin(float margin) const {
  return pf::make<Value>(facingPages_, landscapeOrientation_, topMargin_, bottomMargin_, margin, innerMargin_);
}

pf::Ref<Value> Value::marginsAndOrierntationBySettingPageMargins(const LWPageMargins& margins) const {
  // The record's left or inner side becomes the inner margin and its right or outer side the outer
  // one, whether or not pages face each other.
  return pf::make<Value>(margins.facingPages, landscapeOrientation_, margins.top, margins.bottom,
                         margins.outerOrRight, margins.innerOrLeft);
}

bool Value::isEqualToMarginsAndOrientation(const Value* other) const {
  // Margins are compared exactly, without a tolerance, so 72 and 72.001 differ.
  return other && other->facingPages_ == facingPages_ && other->landscapeOrientation_ == landscapeOrientation_ &&
         other->topMargin_ == topMargin_ && other->bottomMargin_ == bottomMargin_ &&
         other->outerMargin_ == outerMargin_ && other->innerMargin_ == innerMargin_;
}

bool Value::isEqual(const pf::Object* other) const {
  // The pointer test also makes an object equal to itself when a margin is NaN, which the field
  // comparison would deny.
  return other == this || isEqualToMarginsAndOrientation(dynamic_cast<const Value*>(other));
}

size_t Value::hash() const {
  // The flags give a start value from 0 to 3; facing pages alone gives 2, landscape alone gives 1.
  size_t h = size_t(facingPages_) * 2 + size_t(landscapeOrientation_);
  // 0.0 and -0.0 compare equal but have different bits, so both are hashed as 0.0; otherwise equal
  // values could have different hashes.
  for (float f : {topMargin_, bottomMargin_, outerMargin_, innerMargin_})
    h = h * 31 + std::bit_cast<uint32_t>(f == 0 ? 0.0f : f);
  return h;
}

// The value holds no styles, so the style ID flag has no effect.
bool Value::isDeeplyEqual(const pf::Object* other, bool) const { return isEqual(other); }

pf::String Value::description() const {
  // Two decimals can hide a difference: 72.001 and 72.004 both print as 72.00.
  return pf::String::format("%@ facing: %d landscape: %d top: %.2f bottom: %.2f outer: %.2f inner: %.2f",
                            pf::Object::description(), int(facingPages_), int(landscapeOrientation_),
                            double(topMargin_), double(bottomMargin_), double(outerMargin_), double(innerMargin_));
}

void Value::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeBool(facingPages_, "facing-pages");
  coder.encodeBool(landscapeOrientation_, "landscape-orientation");
  coder.encodeFloat(topMargin_, "top-margin");
  coder.encodeFloat(bottomMargin_, "bottom-margin");
  coder.encodeFloat(outerMargin_, "outer-margin");
  coder.encodeFloat(innerMargin_, "inner-margin");
}

pf::Ref<LWXMLObjectBuilding> Value::xmlBuilder() {
  // The flags share the number builder with the margins; the reader then asks for them as
  // booleans.
  pf::Ref<LWXMLObjectBuilding> number = LWXMLNSNumberBuilder::builder();
  return LWXMLObjectBuilder::forClass<Value>({{"facing-pages", number},
                                              {"landscape-orientation", number},
                                              {"top-margin", number},
                                              {"bottom-margin", number},
                                              {"outer-margin", number},
                                              {"inner-margin", number}});
}

pf::Ref<pf::Object> Value::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  // Values are fetched by key, so neither the order of the elements nor the order in which the
  // arguments are evaluated matters.
  return pf::make<Value>(coder.decodeBoolForKey("facing-pages"), coder.decodeBoolForKey("landscape-orientation"),
                         coder.decodeFloatForKey("top-margin"), coder.decodeFloatForKey("bottom-margin"),
                         coder.decodeFloatForKey("outer-margin"), coder.decodeFloatForKey("inner-margin"));
}
