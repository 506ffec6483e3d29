/*
 * Reads a section's settings once in the constructor, mostly from the run's entry with the section
 * style as fallback. Column count and gutter width are not final at that point:
 * adjustAndLimitForFrameWidth later rewrites them to suit a given frame and records the column
 * width. Code that needs fitted columns must therefore call it before reading those getters.
 */
#include "LWEffectiveSectionAttributes.h"

#include "layout/text/LWColumnFitting.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWEnum.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/LWLineNumberingAttributes.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {
int32_t enumValue(const pf::Object* object) {
  const auto* value = dynamic_cast<const LWEnum*>(object);
  return value ? value->value() : 0;
}
// Accepts both the model's float object and a plain number, narrowing the latter from double; null
// or another type reads as 0.
float floatValue(const pf::Object* object) {
  if (const auto* value = dynamic_cast<const LWFloat*>(object)) return value->number();
  if (const auto* number = dynamic_cast<const pf::Number*>(object)) return static_cast<float>(number->doubleValue());
  return 0;
}
}  // namespace

LWEffectiveSectionAttributes::LWEffectiveSectionAttributes(const pf::Dictionary* attributes) {
  // With no dictionary the member defaults stand: one column, no gutter, line numbers starting at
  // 1.
  if (!attributes) return;
  auto* style = attributes->objectForKeyOfClass<LWSectionStyle>(kSectionStyleKey);
  auto entry = [&](const pf::String& key, pf::Object* fromStyle) -> pf::Object* {
    pf::Object* value = attributes->objectForKey(key);
    return value ? value : fromStyle;
  };
  // Column order has no style fallback; the run's entry alone decides, and its absence gives 0.
  columnOrder_ = enumValue(attributes->objectForKey(kColumnOrderKey));
  // A stored count passes through the clamp before anything else sees it. If the entry is missing
  // or not a number, the default of 1 remains.
  if (auto* count = dynamic_cast<pf::Number*>(entry(kColumnCountOverride, style ? style->columnCount() : nullptr)))
    columnCount_ = LWClampColumnCount(count->intValue());
  balanceColumns_ = enumValue(entry(kBalanceColumnOverride, style ? style->balanceColumns() : nullptr)) != 0;
  gutterWidth_ = floatValue(entry(kColumnGutterWidthOverride, style ? style->gutterWidth() : nullptr));
  gutterLineType_ = enumValue(entry(kColumnGutterLineTypeOverride, style ? style->gutterLineType() : nullptr));
  // Stays null when neither source has a colour of this class, so callers of the getter must allow
  // for null.
  gutterLineColor_ = pf::Ref<LWXMLColor>(
      dynamic_cast<LWXMLColor*>(entry(kColumnGutterLineColorOverride, style ? style->gutterLineColor() : nullptr)));
  gutterLineWidth_ = floatValue(entry(kColumnGutterLineWidthOverride, style ? style->gutterLineWidth() : nullptr));
  gutterLineTopDistance_ =
      floatValue(entry(kColumnGutterLineTopDistanceOverride, style ? style->gutterLineTopDistance() : nullptr));
  gutterLineBottomDistance_ =
      floatValue(entry(kColumnGutterLineBottomDistanceOverride, style ? style->gutterLineBottomDistance() : nullptr));
  backgroundColor_ = pf::Ref<LWBackgroundColor>(
      dynamic_cast<LWBackgroundColor*>(entry(kColumnBackColorOverride, style ? style->backgroundColor() : nullptr)));
  spaceAboveColumn_ = floatValue(entry(kSpaceAboveColumnsKey, style ? style->spaceAboveColumn() : nullptr));
  // The tag must match exactly; it is read from the run and never from the style.
  isBibliographySection_ = attributes->stringForKey(kSectionTagKey) == "bibliography";
  // The attributes object is taken out of the numbering value and held by its own reference. The
  // start number below is a separate run entry and is read even when no numbering was found.
  if (auto* numbering =
          dynamic_cast<LWLineNumbering*>(entry(kLineNumberingKey, style ? style->lineNumbering() : nullptr)))
    lineNumberAttributes_ = pf::Ref<LWLineNumberingAttributes>(numbering->attributes());
  if (auto* startAt = attributes->objectForKeyOfClass<pf::Number>(kLineNumberingStartAtKey))
    lineNumberingStartAt_ = startAt->intValue();
  sectionStartOn_ = enumValue(attributes->objectForKey(kSectionStartOnKey));
}

// Passes the members by address, so the fit overwrites them. A second call, say for another frame,
// starts from the already fitted count and gutter, not from the stored ones. Until the first call
// calculatedColumnWidth() returns 0.
int32_t LWEffectiveSectionAttributes::adjustAndLimitForFrameWidth(float frameWidth) {
  calculatedColumnWidth_ = LWFitColumnsToFrameWidth(frameWidth, &columnCount_, &gutterWidth_);
  return calculatedColumnWidth_;
}
