#pragma once
// A colour with a switch that says whether it is painted at all: the background behind a section's columns and the
// fill of table cells. A value that is not drawn keeps its colour, so switching it back on restores it. Immutable.
//
// In an archive: the colour as the element "value" and the switch as the boolean element "opaque" (false when
// absent).

#include "foundation/geometry/LWNSColorAdditions.h"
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

class LWBackgroundColor final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  LWBackgroundColor(pf::Ref<LWXMLColor> color, bool isDrawn) : color_(std::move(color)), isDrawn_(isDrawn) {}
  // White, not drawn.
  static pf::Ref<LWBackgroundColor> clearColor();
  // The colour, drawn.
  static pf::Ref<LWBackgroundColor> backgroundColorWithColor(pf::Ref<LWXMLColor> color);
  // The receiver when the switch already has that state, else the same colour with the switch set so.
  pf::Ref<LWBackgroundColor> backgroundColorWithIsDrawn(bool isDrawn) const;

  LWXMLColor* color() const { return color_.get(); }
  bool isDrawn() const { return isDrawn_; }
  // The colour's RGB components, worked out on first use; 0, 0, 0 without a colour.
  LWRGBColor lwRGBColor() const;
  // When drawn, sets the context's fill colour to the colour, opaque, and answers true; otherwise leaves the
  // context alone and answers false.
  bool setInContext(pf::GraphicsContext* context) const;
  // The colour's readable name when drawn, else the localized "none".
  pf::String stringDescription() const;

  // Equal switches and equal colours.
  bool isEqualToBackgroundColor(const LWBackgroundColor& other) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // A missing colour reads as white.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::Ref<LWXMLColor> color_;
  bool isDrawn_;
  mutable bool gotRGBColor_ = false;
  mutable LWRGBColor lwRGBColor_{0, 0, 0};
};
