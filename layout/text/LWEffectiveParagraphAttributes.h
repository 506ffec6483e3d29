#pragma once
// A paragraph's formatting flattened for the line provider and line setter: each value is the run's override entry
// when present, else its paragraph style's; list paragraphs get their margins, first-line indent and symbol
// position from the list style's levels (and the run's per-level overrides), added to the paragraph's own margin.

#include <cstdint>

#include "layout/text/LWEffectiveTabs.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWListLevelAttributes;
class LWTabGroup;

class LWEffectiveParagraphAttributes final : public pf::Object {
 public:
  // A run's attribute dictionary; a missing paragraph style or direction is logged and reads as defaults.
  explicit LWEffectiveParagraphAttributes(const pf::Dictionary* attributes);

  int32_t direction = 0;
  int32_t alignment = 0;
  // As stored.
  float sstartMargin = 0, eendMargin = 0, iindent = 0;
  // After list resolution.
  float realStartMargin = 0, realIndent = 0;
  float symbolPosition = 0;
  pf::Ref<LWListLevelAttributes> currListLevelAttributes;  // null outside lists
  int32_t currListLevel = 0;                               // 1..9, 0 outside lists
  float listMarginLimit = 0;
  int32_t currListStartAt = 1;
  int32_t lineSpacingMethod = 0;
  float lineSpacingNumber = 0;
  float spaceBefore = 0, spaceAfter = 0;
  bool spaceBeforeAtTop = false;
  uint32_t keepOptions = 0;
  // Null when the paragraph is not hyphenated. Kept alive here, so that a style dropping its cached hyphenator
  // while a paragraph is being set does not pull it from under the line setter.
  pf::Ref<pf::Object> hyphenator;

  LWTabGroup* tabs() const { return tabs_.get(); }
  void setTabs(LWTabGroup* tabs);
  // The tab stops as the line setter reads them.
  LWEffectiveTabs effectiveTabs() const { return LWEffectiveTabs(sstartMargin, iindent, tabs_.get()); }

 private:
  void resolveListMargins(int32_t level, const pf::Dictionary* attributes);
  pf::Ref<LWTabGroup> tabs_;
};
