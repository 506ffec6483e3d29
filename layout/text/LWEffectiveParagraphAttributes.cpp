/*
 * Resolves a paragraph's formatting in two passes. The constructor first reads the plain values,
 * run entry before style, and copies the stored start margin and indent into their "real"
 * counterparts. If the run carries a valid list level, resolveListMargins then builds on those
 * copies, so they must be set before it is called. The stored values stay untouched beside the
 * resolved ones.
 */
#include "LWEffectiveParagraphAttributes.h"

#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWEnum.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWTabGroup.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {
int32_t enumValue(const pf::Object* object) {
  const auto* value = dynamic_cast<const LWEnum*>(object);
  return value ? value->value() : 0;
}
}  // namespace

LWEffectiveParagraphAttributes::LWEffectiveParagraphAttributes(const pf::Dictionary* attributes) {
  auto* directionValue = attributes ? attributes->objectForKeyOfClass<LWEnum>(kParagraphDirectionKey) : nullptr;
  auto* style = attributes ? attributes->objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey) : nullptr;
  // Either one missing is enough for the log line, and construction goes on: direction falls back
  // to 0 and style values to their defaults.
  if (!directionValue || !style) pf::log("No Paragraph style or direction attribute in text!");
  direction = directionValue ? directionValue->value() : 0;
  if (!attributes) return;
  // The style's value is evaluated before the call, which is why each caller tests style for null
  // first.
  auto entry = [&](const pf::String& key, pf::Object* fromStyle) -> pf::Object* {
    pf::Object* value = attributes->objectForKey(key);
    return value ? value : fromStyle;
  };
  if (style) hyphenator = pf::Ref<pf::Object>(style->hyphenator());

  alignment = enumValue(entry(kPOK_Alignment, style ? style->alignment() : nullptr));
  // One margins object supplies all three values, so an override replaces them together; they
  // cannot be mixed with the style's.
  if (auto* margins = dynamic_cast<LWParagraphMargins*>(entry(kPOK_Margins, style ? style->margins() : nullptr)))
    margins->start(&sstartMargin, &eendMargin, &iindent);
  tabs_ = pf::Ref<LWTabGroup>(dynamic_cast<LWTabGroup*>(entry(kPOK_Tabs, style ? style->tabs() : nullptr)));
  if (auto* spacing = dynamic_cast<LWLineSpacing*>(entry(kPOK_LineSpacing, style ? style->lineSpacing() : nullptr)))
    spacing->method(&lineSpacingMethod, &lineSpacingNumber);
  if (auto* before = dynamic_cast<LWFloat*>(entry(kPOK_SpaceBefore, style ? style->spaceBefore() : nullptr)))
    spaceBefore = before->number();
  if (auto* after = dynamic_cast<LWFloat*>(entry(kPOK_SpaceAfter, style ? style->spaceAfter() : nullptr)))
    spaceAfter = after->number();
  spaceBeforeAtTop = enumValue(entry(kPOK_SpaceBeforeAtTop, style ? style->spaceBeforeAtTop() : nullptr)) != 0;

  // Outside a list these copies are the final result.
  realStartMargin = sstartMargin;
  realIndent = iindent;
  if (pf::Object* level = attributes->objectForKey(kListLevelKey)) {
    int32_t value = enumValue(level);
    // Levels are 1..9; anything else (a damaged document) leaves the paragraph outside the list.
    if (value >= 1 && value <= LWListStyle::kLevelCount) resolveListMargins(value, attributes);
  }
  if (style) keepOptions = style->keepOptions();
}

// Expects realStartMargin to hold the paragraph's own margin and level to be in 1..9. Example for
// level 2 with own margin 10, margin positions 18 and 20, and a level 2 indent position of 5: the
// loop gives 10 + 18 = 28 as the limit, then realIndent becomes 33 and realStartMargin 48.
void LWEffectiveParagraphAttributes::resolveListMargins(int32_t level, const pf::Dictionary* attributes) {
  auto* listStyle = attributes->objectForKeyOfClass<LWListStyle>(kListStyleKey);
  auto override = [&](int32_t k) {
    return attributes->objectForKeyOfClass<LWListLevelAttributesOverride>(LWListLevelOverrideKey(k));
  };
  // Adds up the enclosing levels only; the paragraph's own level is added further down. For level
  // 1 the loop does not run.
  for (int32_t k = 1; k < level; ++k) {
    if (auto* levelOverride = override(k)) {
      realStartMargin += levelOverride->resolvedMarginPositionWithStyle(listStyle, k);
    } else if (listStyle) {
      if (LWListLevelAttributes* outer = listStyle->listLevelAttributesForLevel(k))
        realStartMargin += outer->marginPosition();
    }
  }
  if (auto* levelOverride = override(level))
    currListLevelAttributes = levelOverride->resolveListLevelAttributesWithStyle(listStyle, level);
  else if (listStyle)
    currListLevelAttributes = pf::Ref<LWListLevelAttributes>(listStyle->listLevelAttributesForLevel(level));
  // Kept before realStartMargin is overwritten, because indent, symbol and margin positions are
  // all measured from this limit and not from one another.
  listMarginLimit = realStartMargin;
  if (currListLevelAttributes) {
    realIndent = listMarginLimit + currListLevelAttributes->indentPosition();
    symbolPosition = listMarginLimit + currListLevelAttributes->symbolPosition();
    realStartMargin = listMarginLimit + currListLevelAttributes->marginPosition();
  }
  // Set even if neither an override nor a list style supplied attributes for the level, so a
  // nonzero level does not imply that currListLevelAttributes is non-null.
  currListLevel = level;
  auto* startAt = attributes->objectForKeyOfClass<pf::Number>(LWListStartAtKey(level));
  currListStartAt = startAt ? startAt->intValue() : 1;
}

// Replaces the tab group alone; effectiveTabs() builds its result on each call and so picks up the
// new one.
void LWEffectiveParagraphAttributes::setTabs(LWTabGroup* tabs) { tabs_ = pf::Ref<LWTabGroup>(tabs); }
