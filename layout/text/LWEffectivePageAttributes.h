#pragma once
// A page range's page settings flattened for the page model: each value is the range's override entry when
// present, else its page style's; the spread parts (first, odd, even) carry their per-part overrides, and share one
// object where the style does not tell the pages apart.

#include <cstdint>

#include "model/values/LWPageMarginsAndOrientation.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWSpreadPartAttributes;

class LWEffectivePageAttributes final : public pf::Object {
 public:
  explicit LWEffectivePageAttributes(const pf::Dictionary* attributes);
  static pf::Ref<LWEffectivePageAttributes> effectivePageAttributesWithDictionary(const pf::Dictionary* attributes) {
    return pf::make<LWEffectivePageAttributes>(attributes);
  }

  bool differentFirstPage() const { return differentFirstPage_; }
  bool differentOddAndEven() const { return differentOddAndEven_; }
  int32_t numberType() const { return numberType_; }
  LWPageMarginsAndOrientation* marginsAndOrientation() const { return marginsAndOrientation_.get(); }
  bool pageNumberingRestartOn() const { return pageNumberingRestartOn_; }
  int32_t pageNumberingRestartOrigin() const { return pageNumberingRestartOrigin_; }
  int32_t pageRangeStartsOn() const { return pageRangeStartsOn_; }
  LWSpreadPartAttributes* oddAttributes() const { return oddAttributes_.get(); }
  LWSpreadPartAttributes* evenAttributes() const { return evenAttributes_.get(); }
  LWSpreadPartAttributes* firstAttributes() const { return firstAttributes_.get(); }
  // 0 first, 1 odd, 2 even; null for any other value.
  LWSpreadPartAttributes* spreadPartAttributesForPageType(int32_t type) const;

 private:
  bool differentFirstPage_ = false, differentOddAndEven_ = false;
  int32_t numberType_ = 0;
  pf::Ref<LWPageMarginsAndOrientation> marginsAndOrientation_;
  bool pageNumberingRestartOn_ = false;
  int32_t pageNumberingRestartOrigin_ = 1;
  int32_t pageRangeStartsOn_ = 0;
  pf::Ref<LWSpreadPartAttributes> oddAttributes_, evenAttributes_, firstAttributes_;
};
