/*
 * Turns the alignment, indents, tab stops and line heights of a platform paragraph style into a
 * dictionary of paragraph overrides. LWApplyPlatformParagraphStyle builds that dictionary and
 * hands it to an existing style, and LWParagraphStyleWithPlatformParagraphStyle does the same to a
 * style it has just made from the defaults. No state is kept between calls.
 */
#include "model/styles/LWPlatformParagraphStyle.h"

#include <algorithm>

#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWKeepLinesType.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWMutableTabGroup.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabGroup.h"
#include "model/values/LWTabLeaderType.h"
#include "model/values/LWTabType.h"
#include "platform/foundation/Log.h"

namespace {

constexpr int32_t kStart = 0, kCenter = 1, kEnd = 2, kJustify = 3;
constexpr int32_t kDecimalTabType = 6;

// Left and right are physical sides while start and end follow the writing direction, so they swap
// in right-to-left text: kLeft becomes kEnd there. Natural is the start in both directions.
int32_t alignmentValue(const LWPlatformParagraphStyle& p) {
  switch (p.alignment) {
    case LWPlatformParagraphStyle::kLeft: return p.rightToLeft ? kEnd : kStart;
    case LWPlatformParagraphStyle::kRight: return p.rightToLeft ? kStart : kEnd;
    case LWPlatformParagraphStyle::kCenter: return kCenter;
    case LWPlatformParagraphStyle::kJustified: return kJustify;
    case LWPlatformParagraphStyle::kNatural: return kStart;
    default:
      pf::log("Unknown alignment value");
      return kStart;
  }
}

}  // namespace

pf::Ref<pf::Dictionary> LWParagraphOverridesFromPlatformParagraphStyle(const LWPlatformParagraphStyle& p,
                                                                       float frameWidth) {
  auto overrides = pf::make<pf::MutableDictionary>();
  overrides->setObject(pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(alignmentValue(p))), kPOK_Alignment);

  float start = p.headIndent;
  float indent = p.firstLineHeadIndent;
  // A positive tail indent is measured from the leading edge, so it is taken from the frame width;
  // otherwise its negation is the margin. In a frame 400 wide, 380 gives 20, -30 gives 30, and 450
  // gives -50, which is raised to 0.
  float end = std::max((p.tailIndent > 0 ? frameWidth : 0) - p.tailIndent, 0.0f);
  // Indents that push the whole paragraph past the middle of the frame are dropped.
  if (start == indent && start > frameWidth / 2) start = indent = end = 0;
  overrides->setObject(LWParagraphMargins::marginsWithStart(start, end, indent), kPOK_Margins);

  if (!p.tabStops.empty()) {
    auto group = LWMutableTabGroup::emptyGroup();
    const float leftmost = std::max(start, indent);
    for (const LWPlatformParagraphStyle::Tab& tab : p.tabStops) {
      // A tab before the larger indent moves to it: with indents 36 and 18, a tab at 20 lands at
      // 36.
      const float position = std::max(tab.location, leftmost);
      LWTabType* type = LWTabType::regularTab();
      char16_t alignOn = u'.';
      switch (tab.type) {
        case LWPlatformParagraphStyle::kDecimalTab:
          type = LWTabType::tabTypeWithValue(kDecimalTabType);
          alignOn = LWTab::defaultAlignmentCharacter();
          break;
        case LWPlatformParagraphStyle::kCenterTab: type = LWTabType::centerTab(); break;
        case LWPlatformParagraphStyle::kRightTab: type = LWTabType::oppositeTab(); break;
        default: break;
      }
      group->addTab(*LWTab::tabWithType(type, position, alignOn, LWTabLeaderType::tabLeaderTypeWithValue(0), 0));
    }
    overrides->setObject(pf::make<LWTabGroup>(*group), kPOK_Tabs);
  }

  // Only equal, positive limits mean an exact height: 14 and 14 give a fixed 14, while 0 and 0, or
  // 12 and 18, give automatic spacing with the value 1.
  const bool exact = p.maximumLineHeight == p.minimumLineHeight && p.maximumLineHeight > 0;
  overrides->setObject(exact ? pf::make<LWLineSpacing>(LWLineSpacing::kFixed, p.maximumLineHeight)
                             : pf::make<LWLineSpacing>(LWLineSpacing::kAutomatic, 1.0f),
                       kPOK_LineSpacing);
  return overrides;
}

bool LWApplyPlatformParagraphStyle(LWParagraphStyle& style, const LWPlatformParagraphStyle& platform, float frameWidth) {
  // The temporary dictionary lives until the end of this full expression, so the raw pointer stays
  // valid during the call.
  return style.applyParagraphOverridesFromDictionary(LWParagraphOverridesFromPlatformParagraphStyle(platform, frameWidth).get());
}

pf::Ref<LWParagraphStyle> LWParagraphStyleWithPlatformParagraphStyle(const LWPlatformParagraphStyle& platform,
                                                                     float frameWidth) {
  LWParagraphStyle::Fields fields = LWParagraphStyle::Fields::newStyleDefaults();
  fields.name = pf::String("paragraph style");
  fields.styleID = LWParagraphStyle::generateUniqueStyleID();
  fields.alignment = pf::Ref<LWParagraphAlignment>(LWParagraphAlignment::alignmentWithValue(kStart));
  auto style = pf::make<LWParagraphStyle>(std::move(fields));
  // Alignment, margins and line spacing are in every override dictionary, so the start alignment
  // set above is only a base for the platform's own.
  LWApplyPlatformParagraphStyle(*style, platform, frameWidth);
  return style;
}
