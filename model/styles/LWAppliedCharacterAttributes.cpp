/*
 * Turns a run's attribute dictionary into one flat record of character formatting and compares
 * such records. The factory first takes the run's own acceptable values, then, unless allowNil is
 * set, fills the gaps from the character style in the run's variation. The kFields table drives
 * both the filling and the comparison, so a row added there takes part in both. Ligatures, kashida
 * and the OpenType features travel beside the table as plain fields.
 */
#include "model/styles/LWAppliedCharacterAttributes.h"

#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Values.h"

namespace {

using Index = LWCharacterStyle::Index;

// How each resolved field compares: shared values by identity, others by equality; the baseline shift may also be
// absent on both sides.
enum class Compare { identity, equal, equalOrBothAbsent, none };

// An index without a row here, such as kLigatures, keeps a null slot in values_, so value()
// answers null for it.
struct FieldRow {
  Index index;
  Compare compare;
};

// The object fields in resolution order (the case type last); the language keys are not part of the value.
const FieldRow kFields[] = {
    {LWCharacterStyle::kMainFont, Compare::equal},
    {LWCharacterStyle::kMainFontSize, Compare::equal},
    {LWCharacterStyle::kSecondaryFont, Compare::equal},
    {LWCharacterStyle::kSecondaryFontScript, Compare::identity},
    {LWCharacterStyle::kSecondaryFontScale, Compare::equal},
    {LWCharacterStyle::kDirection, Compare::identity},
    {LWCharacterStyle::kFillType, Compare::identity},
    {LWCharacterStyle::kFillColor, Compare::equal},
    {LWCharacterStyle::kStrokeType, Compare::identity},
    {LWCharacterStyle::kStrokeColor, Compare::equal},
    {LWCharacterStyle::kStrokeWeight, Compare::equal},
    {LWCharacterStyle::kLineType, Compare::identity},
    {LWCharacterStyle::kLineStrokeType, Compare::identity},
    {LWCharacterStyle::kLineStrokeColor, Compare::equal},
    {LWCharacterStyle::kLineStrokeWeight, Compare::equal},
    {LWCharacterStyle::kBackgroundType, Compare::identity},
    {LWCharacterStyle::kBackgroundColor, Compare::equal},
    {LWCharacterStyle::kSupersub, Compare::identity},
    {LWCharacterStyle::kBaselineShift, Compare::equalOrBothAbsent},
    {LWCharacterStyle::kCaseType, Compare::identity},
};

}  // namespace

// For example, a run holding only size 18, under a style with size 12 and a black fill, resolves
// to size 18 and the black fill. A null dictionary is read as an empty one. Without a style,
// whatever the run lacks stays null, false or 0.
pf::Ref<LWAppliedCharacterAttributes> LWAppliedCharacterAttributes::appliedAttributesWithAttributes(
    const pf::Dictionary* attributes, bool allowNil) {
  auto applied = pf::make<LWAppliedCharacterAttributes>();
  static const pf::Ref<pf::Dictionary> empty = pf::make<pf::Dictionary>();
  const pf::Dictionary& d = attributes ? *attributes : *empty;
  applied->characterStyle_ = pf::Ref<LWCharacterStyle>(d.objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey));
  applied->styleVariation_ =
      pf::Ref<LWCharacterStyleVariation>(d.objectForKeyOfClass<LWCharacterStyleVariation>(kCharacterStyleVariationKey));
  // The run's own values (only of the class the key calls for).
  // With allowNil the null object (any value) is kept as it is.
  auto own = [&d, allowNil](Index index) -> pf::Object* {
    pf::Object* value = d.objectForKey(LWCharacterStyle::characterAttributeKeyForIndex(index));
    if (allowNil && value == pf::Null::shared()) return value;
    // A value of the wrong class counts as absent, so the style's value can take its place below.
    return LWCharacterStyle::isAcceptableValue(index, value) ? value : nullptr;
  };
  for (const FieldRow& row : kFields) applied->values_[row.index] = pf::Ref<pf::Object>(own(row.index));
  pf::Object* ligatures = own(LWCharacterStyle::kLigatures);
  pf::Object* kashida = own(LWCharacterStyle::kKashida);
  pf::Object* opentype = own(LWCharacterStyle::kOpentype);
  // Has to come before the casts below: with allowNil, own may have answered the null object,
  // which is neither an LWBool nor an LWOpenTypeFeatures.
  if (allowNil) return applied;

  // A run that names no variation uses variation 0; the line after this one calls value() and
  // needs an object here.
  if (!applied->styleVariation_)
    applied->styleVariation_ = pf::Ref<LWCharacterStyleVariation>(LWCharacterStyleVariation::characterStyleVariationWithValue(0));
  const int32_t variation = applied->styleVariation_->value();
  LWCharacterStyle* style = applied->characterStyle_.get();
  if (style) {
    // Only empty slots are filled, so the run's own value wins over the style's.
    for (const FieldRow& row : kFields) {
      if (!applied->values_[row.index]) applied->values_[row.index] = pf::Ref<pf::Object>(style->resolved(row.index, variation));
    }
    if (!ligatures) ligatures = style->ligaturesInVariation(variation);
    if (!kashida) kashida = style->kashidaInVariation(variation);
    if (!opentype) opentype = style->opentypeFeaturesInVariation(variation);
  }
  if (ligatures) applied->ligatures_ = static_cast<LWBool*>(ligatures)->boolValue();
  if (kashida) applied->kashida_ = static_cast<LWBool*>(kashida)->boolValue();
  if (opentype) applied->opentypeFeatures_ = static_cast<LWOpenTypeFeatures*>(opentype)->value();
  return applied;
}

// The typed getters cast dynamically because a slot may hold the null object after a call with
// allowNil; the cast turns that into a null pointer.
LWCharacterFont* LWAppliedCharacterAttributes::mainFont() const {
  return dynamic_cast<LWCharacterFont*>(value(LWCharacterStyle::kMainFont));
}
pf::Number* LWAppliedCharacterAttributes::mainFontSize() const {
  return dynamic_cast<pf::Number*>(value(LWCharacterStyle::kMainFontSize));
}
LWXMLColor* LWAppliedCharacterAttributes::fillColor() const {
  return dynamic_cast<LWXMLColor*>(value(LWCharacterStyle::kFillColor));
}
LWLineType* LWAppliedCharacterAttributes::lineType() const {
  return dynamic_cast<LWLineType*>(value(LWCharacterStyle::kLineType));
}
LWCaseType* LWAppliedCharacterAttributes::caseType() const {
  return dynamic_cast<LWCaseType*>(value(LWCharacterStyle::kCaseType));
}

// Two equal but distinct style objects make their records unequal, as only the pointers are
// compared. Each row of kFields then applies its own rule, and the three plain fields come last.
bool LWAppliedCharacterAttributes::isEqualToAppliedCharacterAttributes(const LWAppliedCharacterAttributes* o) const {
  if (o == this) return true;
  if (!o || characterStyle_ != o->characterStyle_ || styleVariation_ != o->styleVariation_) return false;
  for (const FieldRow& row : kFields) {
    const pf::Object* a = values_[row.index].get();
    const pf::Object* b = o->values_[row.index].get();
    switch (row.compare) {
      case Compare::identity:
        if (a != b) return false;
        break;
      case Compare::equal:  // absent on both sides is not equal
        // A record without a main font, for instance, equals no other record, only itself through
        // the pointer test at the top.
        if (!a || !a->isEqual(b)) return false;
        break;
      case Compare::equalOrBothAbsent:
        if (!pf::objectsEqual(a, b)) return false;
        break;
      case Compare::none:
        break;
    }
  }
  return opentypeFeatures_ == o->opentypeFeatures_ && ligatures_ == o->ligatures_ && kashida_ == o->kashida_;
}

// The fields of kFields are left out, so runs that differ only in, say, font size share a hash and
// are told apart by equality.
size_t LWAppliedCharacterAttributes::hash() const {
  // Agrees with equality: the style and variation are compared by identity.
  return (reinterpret_cast<uintptr_t>(characterStyle_.get()) >> 4) * 31 +
         (reinterpret_cast<uintptr_t>(styleVariation_.get()) >> 4) + opentypeFeatures_;
}
