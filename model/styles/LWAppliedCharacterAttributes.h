#pragma once
// The fully resolved character formatting of one run, as palettes and editors show it: every attribute the run's
// dictionary holds, and every other taken from its character style in the run's variation. Immutable; made afresh
// for each query. The text language is not part of it.

#include <cstdint>

#include "model/styles/LWCharacterStyle.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

class LWAppliedCharacterAttributes final : public pf::Object {
 public:
  // With allowNil, only what the dictionary holds is taken (the plain flags stay false, false and 0), the null
  // object standing for any value included; the typed getters answer null for it.
  static pf::Ref<LWAppliedCharacterAttributes> appliedAttributesWithAttributes(const pf::Dictionary* attributes,
                                                                              bool allowNil = false);

  LWCharacterStyle* characterStyle() const { return characterStyle_.get(); }
  LWCharacterStyleVariation* styleVariation() const { return styleVariation_.get(); }
  // The resolved value of a character style attribute (LWCharacterStyle::Index); the three plain fields below are
  // not read through it.
  pf::Object* value(LWCharacterStyle::Index index) const { return values_[index].get(); }
  LWCharacterFont* mainFont() const;
  pf::Number* mainFontSize() const;
  LWXMLColor* fillColor() const;
  LWLineType* lineType() const;
  LWCaseType* caseType() const;
  bool ligatures() const { return ligatures_; }
  bool kashida() const { return kashida_; }
  uint32_t opentypeFeatures() const { return opentypeFeatures_; }

  bool isEqualToAppliedCharacterAttributes(const LWAppliedCharacterAttributes* other) const;
  bool isEqual(const pf::Object* other) const override {
    return isEqualToAppliedCharacterAttributes(dynamic_cast<const LWAppliedCharacterAttributes*>(other));
  }
  size_t hash() const override;

 private:
  pf::Ref<LWCharacterStyle> characterStyle_;
  pf::Ref<LWCharacterStyleVariation> styleVariation_;
  pf::Ref<pf::Object> values_[LWCharacterStyle::kAttributeCount];
  bool ligatures_ = false;
  bool kashida_ = false;
  uint32_t opentypeFeatures_ = 0;
};
