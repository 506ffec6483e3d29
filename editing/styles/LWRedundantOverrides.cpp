#include "editing/styles/LWRedundantOverrides.h"

#include <vector>

#include "editing/styles/LWOperationProgressNotifier.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/tables/LWTable.h"
#include "foundation/xml/LWXMLColor.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "editing/attributes/LWSAList.h"
#include "model/text/LWModelStringAdditions.h"
#include "platform/foundation/Localization.h"

LWRunProgress::LWRunProgress(LWOperationProgressNotifier* notifier, const char* phase, uint32_t length)
    : notifier_(notifier), length_(length) {
  if (notifier_) notifier_->phaseDidStart(pf::localizedString(phase, pf::String(), phase));
}

LWRunProgress::~LWRunProgress() {
  if (notifier_) notifier_->phaseDidFinish();
}

void LWRunProgress::visited(uint32_t offset) {
  if (!notifier_ || ++counter_ <= 200) return;
  counter_ = 0;
  notifier_->updatePhaseProgress(length_ ? float(double(offset) / double(length_) * 100.0) : 100.0f);
}

namespace {

void addKeys(std::vector<pf::String>& keys, const pf::Ref<pf::Array>& found) {
  if (!found) return;
  for (const auto& k : *found)
    if (auto* s = pf::cast<pf::StringObject>(k.get())) keys.push_back(s->value());
}

std::vector<pf::String> redundantKeys(const pf::Dictionary& a) {
  std::vector<pf::String> keys;
  if (auto* s = a.objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey)) addKeys(keys, s->collectRedundentOverrideKeys(&a));
  if (auto* s = a.objectForKeyOfClass<LWParagraphStyle>(kParagraphStyleKey)) addKeys(keys, s->collectRedundentOverrideKeys(&a));
  if (auto* s = a.objectForKeyOfClass<LWListStyle>(kListStyleKey)) addKeys(keys, s->collectRedundentOverrideKeys(&a));
  if (auto* s = a.objectForKeyOfClass<LWPageStyle>(kPageStyleKey)) addKeys(keys, s->collectRedundentOverrideKeys(&a));
  if (auto* s = a.objectForKeyOfClass<LWSectionStyle>(kSectionStyleKey)) addKeys(keys, s->collectRedundentOverrideKeys(&a));
  return keys;
}

}  // namespace

void removeRedundantOverridesAndClearRenderingCaches(pf::MutableAttributedString& text,
                                                     LWOperationProgressNotifier* notifier, bool digIntoPageStrings) {
  {
    LWRunProgress progress(notifier, "Removing redundant overrides...", text.length());
    uint32_t p = 0;
    while (p < text.length()) {
      pf::Range run;
      auto a = text.attributesAtIndexLongestEffectiveRange(p, &run, pf::Range{p, text.length() - p});
      const pf::Range r{p, run.max() - p};
      std::vector<pf::String> keys = redundantKeys(*a);
      if (auto* table = a->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
        for (const auto& cell : table->cells())
          removeRedundantOverridesAndClearRenderingCaches(*cell->willChangeContents(), nullptr, false);
        table->clearRenderingCache();
      }
      if (auto* note = a->objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
        removeRedundantOverridesAndClearRenderingCaches(*note->text(), nullptr, false);
        note->flushCaches();
      }
      for (const pf::String& k : keys) text.removeAttribute(k, r);
      p = r.max();
      progress.visited(p);
    }
  }
  if (!digIntoPageStrings) return;
  static const pf::String* const hooterKeys[] = {&kOddHeaderTextOverride,       &kOddFooterTextOverride,
                                                 &kEvenHeaderTextOverride,      &kEvenFooterTextOverride,
                                                 &kFirstPageHeaderTextOverride, &kFirstPageFooterTextOverride};
  uint32_t start = 0;
  while (start < text.length()) {
    uint32_t end = findPageRangeEnd(text, start);
    if (end <= start) end = start + 1;
    auto a = text.attributesAtIndex(start);
    auto collected = pf::make<pf::MutableDictionary>();
    for (const pf::String* key : hooterKeys) {
      auto* hooter = a->objectForKeyOfClass<pf::AttributedString>(*key);
      if (!hooter) continue;
      auto copy = hooter->mutableCopy();
      removeRedundantOverridesAndClearRenderingCaches(*copy, nullptr, false);
      collected->setObject(copy, *key);
    }
    if (!collected->isEmpty()) text.addAttributes(collected, pf::Range{start, end - start});
    start = end;
  }
}

void consolidateToStylesWithContext(pf::MutableAttributedString& text, LWStyleContext& context,
                                    LWOperationProgressNotifier* notifier) {
  LWRunProgress progress(notifier, "Consolidating styles...", text.length());
  uint32_t p = 0;
  while (p < text.length()) {
    pf::Range run;
    auto a = text.attributesAtIndexLongestEffectiveRange(p, &run, pf::Range{p, text.length() - p});
    const pf::Range r{p, run.max() - p};
    if (auto* table = a->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
      for (const auto& cell : table->cells()) consolidateToStylesWithContext(*cell->willChangeContents(), context, nullptr);
    } else if (auto* note = a->objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
      consolidateToStylesWithContext(*note->text(), context, nullptr);
    }
    pf::Ref<LWCharacterFont> font(a->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey));
    if (!font) font = LWCharacterFont::characterFontWithFamily("Lucida Grande", "Regular");
    const double size = LWAttributeNumericValue(a->objectForKey(kCharacterMainSizeKey), 12.0);
    pf::Ref<LWCharacterFont> family = font ? LWCharacterFont::characterFontWithDefaultFaceOfFamily(font->family()) : nullptr;
    if (!family) family = font;
    const pf::String familyName = family ? family->family() : pf::String("Lucida Grande");
    const pf::String faceName = family ? family->face() : pf::String("Regular");
    auto black = LWXMLColor::colorWithCalibratedRed(0, 0, 0, 1);
    auto style = LWCharacterStyle::styleWithMainFontFamily(familyName, faceName, float(size), black.get());
    pf::Ref<LWStyle> used = context.matchStyleAndRegisterInContext(style.get());
    if (!used) {
      style->setStyleID(LWCharacterStyle::generateUniqueStyleID());
      used = style;
    }
    text.addAttribute(kCharacterStyleKey, used, r);
    p = r.max();
    progress.visited(p);
  }
}
