/*
 * Flattens a page range's dictionary once, in the constructor, and afterwards only hands out the
 * results. The page style is looked up first, since it supplies the fallback for overridable
 * values. The two "different" flags are read before the spread parts, because they decide whether
 * the even and first parts are resolved separately or point at the odd one.
 */
#include "LWEffectivePageAttributes.h"

#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWEnum.h"
#include "model/values/LWPageNumberType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {
// Takes a setting stored either as an LWEnum or as a plain number; null or another type reads as
// 0.
int32_t enumValue(const pf::Object* object) {
  if (const auto* value = dynamic_cast<const LWEnum*>(object)) return value->value();
  if (const auto* number = dynamic_cast<const pf::Number*>(object)) return number->intValue();
  return 0;
}
}  // namespace

LWEffectivePageAttributes::LWEffectivePageAttributes(const pf::Dictionary* attributes) {
  if (!attributes) return;
  auto* style = attributes->objectForKeyOfClass<LWPageStyle>(kPageStyleKey);
  auto entry = [&](const pf::String& key, pf::Object* fromStyle) -> pf::Object* {
    pf::Object* value = attributes->objectForKey(key);
    return value ? value : fromStyle;
  };
  differentFirstPage_ = enumValue(entry(kDifferentFirstPageOverride, style ? style->differentFirstPage() : nullptr));
  differentOddAndEven_ =
      enumValue(entry(kDifferentOddAndEvenPagesOverride, style ? style->differentOddAndEven() : nullptr));
  numberType_ = enumValue(entry(kPageNumberTypeOverride, style ? style->numberType() : nullptr));
  // An override of another type still hides the style's value, so the result is then null.
  marginsAndOrientation_ = pf::Ref<LWPageMarginsAndOrientation>(dynamic_cast<LWPageMarginsAndOrientation*>(
      entry(kMarginsAndOrientationOverride, style ? style->marginsAndOrientation() : nullptr)));

  auto part = [&](LWSpreadPartAttributes* fromStyle, const std::vector<pf::String>& keys) {
    return fromStyle ? fromStyle->spreadPartAttributesBySettingAttributes(keys, attributes)
                     : pf::Ref<LWSpreadPartAttributes>();
  };
  // Without a page style all three parts stay null, even when the dictionary holds part overrides.
  // The odd part must be resolved first, as the other two may share it.
  if (style) {
    oddAttributes_ = part(style->oddAttributes(), allOddAttributesOverrides());
    evenAttributes_ =
        differentOddAndEven_ ? part(style->evenAttributes(), allEvenAttributesOverrides()) : oddAttributes_;
    firstAttributes_ =
        differentFirstPage_ ? part(style->firstAttributes(), allFirstPageAttributesOverrides()) : oddAttributes_;
  }
  // The restart and range start settings come from the range alone; without an origin entry
  // numbering restarts at 1.
  pageNumberingRestartOn_ = enumValue(attributes->objectForKey(kPageNumberingRestartOnKey)) != 0;
  if (auto* origin = attributes->objectForKeyOfClass<pf::Number>(kPageNumberingRestartOriginKey))
    pageNumberingRestartOrigin_ = origin->intValue();
  pageRangeStartsOn_ = enumValue(attributes->objectForKey(kPageRangeStartOnKey));
}

LWSpreadPartAttributes* LWEffectivePageAttributes::spreadPartAttributesForPageType(int32_t type) const {
  switch (type) {
    case 0:
      return firstAttributes_.get();
    case 1:
      return oddAttributes_.get();
    case 2:
      return evenAttributes_.get();
    default:
      return nullptr;
  }
}
