/*
 * Implements a cell edge as a value: copies with one change, comparison, hashing, archiving and a
 * cached drawing colour. A change builds a new border from the two untouched fields, so a border
 * shared by several cells is never altered under them. Encoding, the builder and decoding must
 * agree on the three keys "type", "line-width" and "line-color".
 */
#include "model/values/LWCellBorder.h"

#include <functional>

#include "foundation/xml/LWXMLDecoder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSNumberBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

pf::Ref<LWCellBorder> LWCellBorder::borderWithNewType(int32_t type) const {
  return type == type_ ? self() : cellBorderWithBorderType(type, width_, color_);
}

pf::Ref<LWCellBorder> LWCellBorder::borderWithNewWidth(float width) const {
  // A NaN width never compares equal, so it yields a new border on each call.
  return width == width_ ? self() : cellBorderWithBorderType(type_, width, color_);
}

pf::Ref<LWCellBorder> LWCellBorder::borderWithNewColor(pf::Ref<LWXMLColor> color) const {
  // Colours are compared by content, so passing a different but equal colour object still answers
  // the receiver and the passed one is dropped.
  return pf::objectsEqual(color.get(), color_.get()) ? self() : cellBorderWithBorderType(type_, width_, color);
}

LWRGBColor LWCellBorder::cacheColor() const {
  // The flag, not the colour, tells whether the cache is filled, since black is a valid cached
  // result. It stays valid for the object's life because color_ is set just once, in the
  // constructor.
  if (!cache_hasColor_) {
    // Components 0 to 2 are red, green and blue only in an RGB space, so the colour is converted
    // before they are read. A conversion that yields null gives black, as a missing colour does.
    pf::Ref<LWXMLColor> rgb = color_ ? color_->colorUsingColorSpace(LWXMLColor::ColorSpace::CalibratedRGB) : nullptr;
    cache_color_ = rgb ? LWRGBColorMake(rgb->component(0), rgb->component(1), rgb->component(2))
                       : LWRGBColorMake(0, 0, 0);
    cache_hasColor_ = true;
  }
  return cache_color_;
}

bool LWCellBorder::isEqualToCellBorder(const LWCellBorder& other) const {
  return &other == this || (type_ == other.type_ && width_ == other.width_ &&
                            pf::objectsEqual(color_.get(), other.color_.get()));
}

bool LWCellBorder::isEqual(const pf::Object* other) const {
  if (other == this) return true;
  const auto* border = dynamic_cast<const LWCellBorder*>(other);
  return border && isEqualToCellBorder(*border);
}

size_t LWCellBorder::hash() const {
  // Both zeros compare equal in isEqualToCellBorder, so both must add the same number here.
  const size_t w = width_ == 0.0f ? 0 : std::hash<float>()(width_);
  // Type 2 with width 0 and no colour gives 2 * 31 + 0 = 62. A negative type wraps in the unsigned
  // cast, which is well defined.
  return (static_cast<size_t>(type_) * 31 + w) ^ (color_ ? color_->hash() : 0);
}

bool LWCellBorder::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  (void)ignoreStyleIDs;
  return isEqual(other);
}

pf::String LWCellBorder::description() const {
  return pf::String::format("%@ type: %d, width: %g, color: %@", pf::Object::description(), type_, width_,
                            color_ ? color_->description() : pf::String("none"));
}

void LWCellBorder::encodeWithLWXMLCoder(LWXMLEncoder& coder) const {
  // A type outside the stroke table has no element value and reads back as none.
  coder.encodeObject(LWStrokeType::strokeTypeWithValue(type_), "type");
  // The width is written whatever the type is, so an edge of type none keeps its width through an
  // archive.
  coder.encodeFloat(width_, "line-width");
  coder.encodeObject(color_.get(), "line-color");
}

pf::Ref<LWXMLObjectBuilding> LWCellBorder::xmlBuilder() {
  return LWXMLObjectBuilder::forClass<LWCellBorder>({{"type", LWStrokeType::xmlBuilder()},
                                                     {"line-width", LWXMLNSNumberBuilder::builder()},
                                                     {"line-color", LWXMLColor::xmlBuilder()}});
}

pf::Ref<pf::Object> LWCellBorder::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes) {
  (void)attributes;
  // The type is archived as an enumeration object, not a number, so its integer is taken from the
  // decoded instance; null or another class falls back to 0 below.
  const auto* type = dynamic_cast<const LWStrokeType*>(coder.decodeObjectForKey("type"));
  pf::Ref<LWXMLColor> color(dynamic_cast<LWXMLColor*>(coder.decodeObjectForKey("line-color")));
  return cellBorderWithBorderType(type ? type->value() : 0, coder.decodeFloatForKey("line-width"),
                                  color ? color : LWXMLColor::blackColor());
}
