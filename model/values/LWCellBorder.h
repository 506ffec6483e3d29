#pragma once
// One edge of a table cell: a stroke type (LWStrokeType's value: 0 none, 1 solid, then the dash patterns), a width
// in points and a colour. Immutable; the copies with one change answer the receiver when nothing would change.
//
// In an archive: the stroke type as the enumeration element "type", the width as the float element "line-width"
// and the colour as the element "line-color".

#include <cstdint>

#include "foundation/geometry/LWRGBColor.h"
#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWXMLDecoder;

class LWCellBorder final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  LWCellBorder(int32_t type, float width, pf::Ref<LWXMLColor> color)
      : type_(type), width_(width), color_(std::move(color)) {}
  static pf::Ref<LWCellBorder> cellBorderWithBorderType(int32_t type, float width, pf::Ref<LWXMLColor> color) {
    return pf::make<LWCellBorder>(type, width, std::move(color));
  }

  pf::Ref<LWCellBorder> borderWithNewType(int32_t type) const;
  pf::Ref<LWCellBorder> borderWithNewWidth(float width) const;
  pf::Ref<LWCellBorder> borderWithNewColor(pf::Ref<LWXMLColor> color) const;

  int32_t type() const { return type_; }
  float width() const { return width_; }
  LWXMLColor* color() const { return color_.get(); }
  // The colour's RGB components for drawing, worked out on first use; 0, 0, 0 without a colour.
  LWRGBColor cacheColor() const;

  // How far the drawn edge reaches beyond the cell's edge line: half the width, or 0.5 for the stroke type none.
  float calculateBleed() const { return type_ == 0 ? 0.5f : width_ / 2; }

  // The same stroke type, width and colour.
  bool isEqualToCellBorder(const LWCellBorder& other) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // A missing type reads as 0, a missing width as 0 and a missing colour as black.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::Ref<LWCellBorder> self() const { return pf::Ref<LWCellBorder>(const_cast<LWCellBorder*>(this)); }

  int32_t type_;
  float width_;
  pf::Ref<LWXMLColor> color_;
  mutable bool cache_hasColor_ = false;
  mutable LWRGBColor cache_color_{0, 0, 0};
};
