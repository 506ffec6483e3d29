/*
 * Turns a note stream's separator attributes into a divider for one column width and caches it on
 * the stream. The attributes arrive as generic objects, so two helpers read them as numbers, with
 * zero standing for a missing or foreign value.
 */
#include "layout/layout/LWNoteStreamLayout.h"

#include "foundation/geometry/LWNSColorAdditions.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/notes/LWNote.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWEnum.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/Values.h"

namespace {

int32_t enumValue(const pf::Object* object) {
  // A cast of null gives null, so an absent attribute falls through to 0, which as a placement
  // means no rule.
  if (const auto* value = dynamic_cast<const LWEnum*>(object)) return value->value();
  if (const auto* number = dynamic_cast<const pf::Number*>(object)) return number->intValue();
  return 0;
}

float floatValue(const pf::Object* object) {
  if (const auto* value = dynamic_cast<const LWFloat*>(object)) return value->floatValue();
  if (const auto* number = dynamic_cast<const pf::Number*>(object)) return number->floatValue();
  return 0;
}

// Placements of the separator's rule.
enum : int32_t { kSeparatorNone = 0, kSeparatorLeft = 1, kSeparatorRight = 2, kSeparatorCenter = 3 };

}  // namespace

pf::Ref<LWDivider> LWNoteStreamGenerateDividerForFrameWidth(LWNoteStream& stream, float W) {
  // Only the width is compared, exactly; a cached divider is returned without reading the
  // attributes again.
  if (auto* cached = dynamic_cast<LWDivider*>(stream.cacheDividerObject.get());
      cached && stream.cacheDividerFrameWidth == W)
    return pf::Ref<LWDivider>(cached);
  const float height = stream.spaceAboveSeperator() + stream.spaceBelowSeperator();
  const float position = stream.spaceBelowSeperator();
  const int32_t placement = enumValue(stream.valueForAttributeKey(kSeperatorPlacmentOverride));
  float coverage = floatValue(stream.valueForAttributeKey(kSeperatorCoverageOverride));
  // Coverage is a percentage; clamping it keeps the rule within the column for any width that is
  // not negative.
  coverage = coverage < 0 ? 0 : coverage > 100 ? 100 : coverage;
  const float length = coverage / 100 * W;
  float start = 0, end = 0;
  // With W 400 and coverage 25 the length is 100: left spans 0 to 100, right 300 to 400, centre
  // 150 to 250.
  switch (placement) {
    case kSeparatorLeft: end = length; break;
    case kSeparatorRight: start = W - length; end = W; break;
    case kSeparatorCenter: start = W / 2 - length / 2; end = W / 2 + length / 2; break;
    default: break;
  }
  pf::Ref<LWDivider> divider;
  if (placement >= kSeparatorLeft && placement <= kSeparatorCenter) {
    // Stays empty when the attribute is no LWXMLColor, and the divider then gets no colour;
    // otherwise the colour is made opaque.
    std::optional<pf::RGBAComponents> colour;
    if (auto* c = dynamic_cast<LWXMLColor*>(stream.valueForAttributeKey(kSeperatorColorOverride))) {
      LWRGBColor rgb = lwRGBColor(c, false);
      colour = pf::RGBAComponents{rgb.Red, rgb.Green, rgb.Blue, 1};
    }
    divider = pf::make<LWDivider>(height, true, position,
                                  enumValue(stream.valueForAttributeKey(kSeperatorLineTypeOverride)),
                                  floatValue(stream.valueForAttributeKey(kSeperatorLineWidthOverride)), colour, start,
                                  end);
  } else {
    // Without a rule the divider still carries its height, so the space above and below the
    // separator is kept.
    divider = pf::make<LWDivider>(height, false, position, 0, 0, std::nullopt, 0, 0);
  }
  // Divider and width are set together because the check at the top relies on both.
  stream.cacheDividerObject = divider;
  stream.cacheDividerFrameWidth = W;
  return divider;
}
