#pragma once
// A page style's four page margins in points, whether pages face each other in spreads, and whether the page is
// turned to landscape. Immutable: every change makes a new value through a copy operation.
//
// In an archive: the boolean elements "facing-pages" and "landscape-orientation", then the float elements
// "top-margin", "bottom-margin", "outer-margin" and "inner-margin", inside the element the holder opened
// ("margins-and-orientation" in a page style).

#include "foundation/geometry/LWGeometry.h"
#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Collections.h"

class LWXMLDecoder;

class LWPageMarginsAndOrientation final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  LWPageMarginsAndOrientation(bool facingPages, bool landscapeOrientation, float topMargin, float bottomMargin,
                              float outerMargin, float innerMargin);
  // Portrait, single-sided, top and bottom 90 points, inner and outer 72 points.
  static pf::Ref<LWPageMarginsAndOrientation> defaultMarginsAndOrientation();

  bool facingPages() const { return facingPages_; }
  bool landscapeOrientation() const { return landscapeOrientation_; }
  float topMargin() const { return topMargin_; }
  float bottomMargin() const { return bottomMargin_; }
  float outerMargin() const { return outerMargin_; }
  float innerMargin() const { return innerMargin_; }
  // The record: facing pages, top, inner, bottom, outer.
  LWPageMargins pageMargins() const;

  pf::Ref<LWPageMarginsAndOrientation> marginsAndOrierntationBySettingFacingPages(bool facingPages) const;
  pf::Ref<LWPageMarginsAndOrientation> marginsAndOrierntationBySettingLandscapeOrientation(bool landscape) const;
  pf::Ref<LWPageMarginsAndOrientation> marginsAndOrierntationBySettingTopMargin(float margin) const;
  pf::Ref<LWPageMarginsAndOrientation> marginsAndOrierntationBySettingBottomMargin(float margin) const;
  pf::Ref<LWPageMarginsAndOrientation> marginsAndOrierntationBySettingInnerMargin(float margin) const;
  pf::Ref<LWPageMarginsAndOrientation> marginsAndOrierntationBySettingOuterMargin(float margin) const;
  // Takes the facing-pages flag and the four margins from the record, keeping the orientation.
  pf::Ref<LWPageMarginsAndOrientation> marginsAndOrierntationBySettingPageMargins(const LWPageMargins& margins) const;

  bool isEqualToMarginsAndOrientation(const LWPageMarginsAndOrientation* other) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // Missing flags read as false, missing margins as 0.
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  bool facingPages_;
  bool landscapeOrientation_;
  float topMargin_;
  float bottomMargin_;
  float outerMargin_;
  float innerMargin_;
};
