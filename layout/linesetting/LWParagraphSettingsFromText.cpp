/*
 * Translates effective paragraph attributes into the plain settings used for line setting. The
 * text source looks up the attributes at a paragraph's start, wraps them as effective attributes
 * and builds fresh settings, which one shared function fills, calling the tab and hyphenation
 * helpers on the way. That function can also be run on settings that already exist, where it
 * overwrites most fields but sets hyphenation and list fields only when the attributes supply
 * them.
 */
#include "layout/linesetting/LWParagraphSettingsFromText.h"

#include <algorithm>

#include "layout/hyphenation/LWHyphenatorImp.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "layout/text/LWEffectiveTabs.h"
#include "model/values/LWLineSpacing.h"

namespace {

// Tab kinds as the text stores them: 4 opposite (end), 5 centre, 6 decimal; every other kind is set as a start
// stop, and the combined margin, combined indent and indent stops (0, 1, 3) also move where the following lines
// start.
uint8_t tabKindOf(int32_t kind) {
  switch (kind) {
    case 4: return LWTabEnd;
    case 5: return LWTabCenter;
    case 6: return LWTabDecimal;
    default: return LWTabStart;
  }
}

}  // namespace

std::vector<LWTabStop> LWTabStopsOf(const LWEffectiveTabs& tabs) {
  std::vector<LWTabStop> stops;
  stops.reserve(tabs.size());
  // A record without an alignment character aligns on a full stop. Kinds that don't move the
  // following lines carry -1 as their next line start, which marks it as absent.
  for (const LWEffectiveTabs::Record& r : tabs.records())
    stops.push_back({r.position, tabKindOf(r.kind), char32_t(r.alignmentCharacter ? r.alignmentCharacter : u'.'),
                     r.kind == 0 || r.kind == 1 || r.kind == 3 ? r.nextLineStart : -1.0f,
                     LWEffectiveTabs::leaderGlyph(r.leader)});
  // Being stable, the sort leaves stops at equal positions in their record order.
  std::stable_sort(stops.begin(), stops.end(),
                   [](const LWTabStop& a, const LWTabStop& b) { return a.position < b.position; });
  return stops;
}

void LWSetParagraphHyphenation(const LWEffectiveParagraphAttributes& a, LWParagraphSettings& s) {
  auto* hyphenator = dynamic_cast<LWHyphenatorImp*>(a.hyphenator.get());
  // The cast gives null both for no hyphenator and for one of another class; either way the
  // settings stay untouched.
  if (!hyphenator) return;
  s.hyphenation = hyphenator->dictionary();
  s.hyphenationZone = hyphenator->hyphenationZone();
  s.hyphenationLimit = hyphenator->hyphenationLimit();
  s.owner = a.hyphenator;
  s.hyphenationMinimumWordLength = hyphenator->minimumWordLength();
  s.hyphenationMinimumBefore = hyphenator->minimumBeforeHyphen();
  s.hyphenationMinimumAfter = hyphenator->minimumAfterHyphen();
}

void LWApplyParagraphAttributes(const LWEffectiveParagraphAttributes& a, LWParagraphSettings& s) {
  s.firstLineStartMargin = a.realIndent;
  s.startMargin = a.realStartMargin;
  s.endMargin = a.eendMargin;
  // Values outside 0..3 fall back to start alignment, so 4 or -1 never reaches the narrowing cast.
  s.alignment = a.alignment >= 0 && a.alignment <= 3 ? uint8_t(a.alignment) : uint8_t(LWLineAlignStart);
  s.rtl = a.direction == 1;
  s.tabs = LWTabStopsOf(a.effectiveTabs());
  s.lineSpacingMethod = a.lineSpacingMethod == LWLineSpacing::kFixed ? LWLineSpacingFixed : LWLineSpacingProportional;
  // Zero or negative spacing becomes 1, whichever method was chosen above.
  s.lineSpacingNumber = a.lineSpacingNumber > 0 ? a.lineSpacingNumber : 1;
  s.spaceBefore = a.spaceBefore;
  s.spaceAfter = a.spaceAfter;
  s.spaceBeforeAtTop = a.spaceBeforeAtTop;
  s.keepOptions = a.keepOptions;
  LWSetParagraphHyphenation(a, s);
  // Outside a list the four list fields keep what the settings held before, which is their
  // defaults when the settings are new.
  if (a.currListLevelAttributes) {
    s.listLevelAttributes = a.currListLevelAttributes;
    s.listLevel = a.currListLevel;
    s.listStartAt = a.currListStartAt;
    s.listSymbolPosition = a.symbolPosition;
  }
}

LWParagraphSettings LWParagraphSettingsFromAttributes(const LWEffectiveParagraphAttributes& a, float frameWidth) {
  LWParagraphSettings s;
  s.frameWidth = frameWidth;
  LWApplyParagraphAttributes(a, s);
  return s;
}

LWLineProviderImp::SettingsSource LWParagraphSettingsFromTextSource() {
  return [](const pf::AttributedString& text, uint32_t start) {
    // Empty text ends here too, as start 0 is not below length 0: there is no character to read
    // attributes from, so default settings are returned.
    if (start >= text.length()) return LWParagraphSettings();
    pf::Ref<pf::Dictionary> attributes = text.attributesAtIndex(start);
    auto effective = pf::make<LWEffectiveParagraphAttributes>(attributes.get());
    // The source receives just the text and an index, so the frame width is left at 0.
    return LWParagraphSettingsFromAttributes(*effective, 0);
  };
}
