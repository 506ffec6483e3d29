/*
 * Cleans and normalises the attribute dictionaries of a whole text, including the texts of its
 * table cells and notes. Both passes walk the text run by run, work out a replacement once per
 * shared dictionary and reuse it through a map keyed by the dictionary's address. The removal pass
 * gathers the new runs and rebuilds the text in one go, while the consolidating pass writes
 * attributes in place. Each public function creates the map that its recursive worker passes down
 * to nested texts. Nested calls get a null notifier, so only the outer text reports progress.
 */
#include "editing/styles/LWRedundantOverrides.h"

#include <string>
#include <unordered_map>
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

// The phase lasts as long as this object: it starts here and finishes in the destructor, however
// the scope is left. A null notifier makes the object silent.
LWRunProgress::LWRunProgress(LWOperationProgressNotifier* notifier, const char* phase, uint32_t length)
    : notifier_(notifier), length_(length) {
  if (notifier_) notifier_->phaseDidStart(pf::localizedString(phase, pf::String(), phase));
}

LWRunProgress::~LWRunProgress() {
  if (notifier_) notifier_->phaseDidFinish();
}

// After a report the next 200 calls stay silent and the 201st reports again, so many short runs do
// not flood the notifier. Offset 50 of length 200 gives 25 percent; a length of zero reports 100
// instead of dividing by it.
void LWRunProgress::visited(uint32_t offset) {
  if (!notifier_ || ++counter_ <= 200) return;
  counter_ = 0;
  notifier_->updatePhaseProgress(length_ ? float(double(offset) / double(length_) * 100.0) : 100.0f);
}

namespace {

// A null array adds nothing, and entries that are not strings are skipped.
void addKeys(std::vector<pf::String>& keys, const pf::Ref<pf::Array>& found) {
  if (!found) return;
  for (const auto& k : *found)
    if (auto* s = pf::cast<pf::StringObject>(k.get())) keys.push_back(s->value());
}

// Each style present judges the same full dictionary and the answers are simply appended, so a key
// may be listed more than once.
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

namespace {

// Runs share their attribute dictionaries, also between a text and its notes and cells: each is cleaned once. The
// sources are held so that no address is reused while the map lives.
using CleanedAttributes =
    std::unordered_map<const pf::Dictionary*, std::pair<pf::Ref<pf::Dictionary>, pf::Ref<pf::Dictionary>>>;

void removeRedundantOverrides(pf::MutableAttributedString& text, LWOperationProgressNotifier* notifier,
                              bool digIntoPageStrings, CleanedAttributes& cleaned);

}  // namespace

void removeRedundantOverridesAndClearRenderingCaches(pf::MutableAttributedString& text,
                                                     LWOperationProgressNotifier* notifier, bool digIntoPageStrings) {
  // Lives for one call only: an entry records what was redundant against the styles as they were
  // then, and would be out of date after a style is edited.
  CleanedAttributes cleaned;
  removeRedundantOverrides(text, notifier, digIntoPageStrings, cleaned);
}

namespace {

void removeRedundantOverrides(pf::MutableAttributedString& text, LWOperationProgressNotifier* notifier,
                              bool digIntoPageStrings, CleanedAttributes& cleaned) {
  {
    // The inner block ends this phase before the header and footer texts are handled below.
    LWRunProgress progress(notifier, "Removing redundant overrides...", text.length());
    // The runs as they end up, applied in one edit: a long text of many runs is not spliced run by run.
    std::vector<pf::MutableAttributedString::AttributeRun> runs;
    bool changed = false;
    uint32_t p = 0;
    // The text is not edited inside this loop. Runs are gathered back to back from offset 0, so
    // their lengths add up to the text's length: 10 characters whose attributes change at 4 give
    // runs of 4 and 6.
    while (p < text.length()) {
      pf::Range run;
      auto a = text.attributesAtIndexLongestEffectiveRange(p, &run, pf::Range{p, text.length() - p});
      const pf::Range r{p, run.max() - p};
      auto found = cleaned.find(a.get());
      if (found == cleaned.end()) {
        // Stays null when nothing is redundant. The entry is stored all the same, so such a
        // dictionary is not examined again either.
        pf::Ref<pf::Dictionary> without;
        std::vector<pf::String> keys = redundantKeys(*a);
        if (!keys.empty()) {
          pf::Ref<pf::MutableDictionary> copy = a->mutableCopy();
          for (const pf::String& k : keys) copy->removeObjectForKey(k);
          // Frozen once here: a mutable dictionary would be copied again for every run it is given to.
          without = pf::cast<pf::Dictionary>(copy->copy());
        }
        found = cleaned.emplace(a.get(), std::make_pair(a, without)).first;
      }
      // The caches of a table or note are cleared after its texts are cleaned, so that nothing
      // built from the old attributes is kept.
      if (auto* table = a->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
        for (const auto& cell : table->cells())
          removeRedundantOverrides(*cell->willChangeContents(), nullptr, false, cleaned);
        table->clearRenderingCache();
      }
      if (auto* note = a->objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
        removeRedundantOverrides(*note->text(), nullptr, false, cleaned);
        note->flushCaches();
      }
      const pf::Ref<pf::Dictionary>& without = found->second.second;
      changed = changed || without;
      runs.push_back({r.length, without ? without : a});
      p = r.max();
      progress.visited(p);
    }
    // A text without redundant overrides is left as it is, with no rebuild.
    if (changed) {
      auto rebuilt = pf::make<pf::MutableAttributedString>();
      rebuilt->appendRuns(text.string().view(), runs);
      text.setAttributedString(*rebuilt);
    }
  }
  if (!digIntoPageStrings) return;
  static const pf::String* const hooterKeys[] = {&kOddHeaderTextOverride,       &kOddFooterTextOverride,
                                                 &kEvenHeaderTextOverride,      &kEvenFooterTextOverride,
                                                 &kFirstPageHeaderTextOverride, &kFirstPageFooterTextOverride};
  // Goes page by page: header and footer overrides are read at the first character of a page range
  // and written back over the whole range. The cleaning works on a copy, so the string held by the
  // attributes is not edited in place.
  uint32_t start = 0;
  while (start < text.length()) {
    uint32_t end = findPageRangeEnd(text, start);
    // A page range that does not advance would otherwise loop forever.
    if (end <= start) end = start + 1;
    auto a = text.attributesAtIndex(start);
    auto collected = pf::make<pf::MutableDictionary>();
    for (const pf::String* key : hooterKeys) {
      auto* hooter = a->objectForKeyOfClass<pf::AttributedString>(*key);
      if (!hooter) continue;
      auto copy = hooter->mutableCopy();
      removeRedundantOverrides(*copy, nullptr, false, cleaned);
      collected->setObject(copy, *key);
    }
    // Only the overrides the page has are collected; a page with none is not touched.
    if (!collected->isEmpty()) text.addAttributes(collected, pf::Range{start, end - start});
    start = end;
  }
}

}  // namespace

namespace {

// The style each font family and size was given in one consolidation, so that a family and size is matched once.
using ConsolidatedStyles = std::unordered_map<std::u16string, pf::Ref<LWStyle>>;

// Handles a run's cells or note before the run itself. The styles map is shared by the whole
// recursion, so a cell and the body text with the same family and size get the same style object,
// while the map of dictionaries below belongs to this text alone. Setting attributes keeps the
// length, so p stays valid during the edits.
void consolidate(pf::MutableAttributedString& text, LWStyleContext& context, LWOperationProgressNotifier* notifier,
                 ConsolidatedStyles& styles) {
  LWRunProgress progress(notifier, "Consolidating styles...", text.length());
  // Runs share their attribute dictionaries: each gets its style once, and the runs that shared it share the
  // result (a text of many paragraphs keeps a few dictionaries, not one per run). The sources are held so that no
  // address is reused while the map lives.
  std::unordered_map<const pf::Dictionary*, std::pair<pf::Ref<pf::Dictionary>, pf::Ref<pf::Dictionary>>> given;
  uint32_t p = 0;
  while (p < text.length()) {
    pf::Range run;
    auto a = text.attributesAtIndexLongestEffectiveRange(p, &run, pf::Range{p, text.length() - p});
    const pf::Range r{p, run.max() - p};
    // Nested texts come before the lookup of known dictionaries, because a hit there skips the
    // rest of the loop body.
    if (auto* table = a->objectForKeyOfClass<LWTable>(kInlineTableKey)) {
      for (const auto& cell : table->cells()) consolidate(*cell->willChangeContents(), context, nullptr, styles);
    } else if (auto* note = a->objectForKeyOfClass<LWNote>(kInlineNoteKey)) {
      consolidate(*note->text(), context, nullptr, styles);
    }
    if (auto done = given.find(a.get()); done != given.end()) {
      // A dictionary that already had the right style maps to itself and needs no write.
      if (done->second.second.get() != a.get()) text.setAttributes(done->second.second, r);
      p = r.max();
      progress.visited(p);
      continue;
    }
    pf::Ref<LWCharacterFont> font(a->objectForKeyOfClass<LWCharacterFont>(kCharacterMainFontKey));
    // A run with no font counts as Lucida Grande Regular and one with no size as 12, so both still
    // get a style.
    if (!font) font = LWCharacterFont::characterFontWithFamily("Lucida Grande", "Regular");
    const double size = LWAttributeNumericValue(a->objectForKey(kCharacterMainSizeKey), 12.0);
    // The key is made of family and size. The face is left out, so bold and regular text of one
    // family and size share a style.
    std::u16string key(font ? font->family().view() : std::u16string_view(u"Lucida Grande"));
    key.push_back(u'\0');
    key.append(reinterpret_cast<const char16_t*>(&size), sizeof size / sizeof(char16_t));
    // A reference into the map: a new entry starts null and is filled through it below.
    pf::Ref<LWStyle>& used = styles[key];
    if (!used) {
      pf::Ref<LWCharacterFont> family =
          font ? LWCharacterFont::characterFontWithDefaultFaceOfFamily(font->family()) : nullptr;
      // If the family yields no default face, the run's own font stands in, and after that the
      // fixed names.
      if (!family) family = font;
      const pf::String familyName = family ? family->family() : pf::String("Lucida Grande");
      const pf::String faceName = family ? family->face() : pf::String("Regular");
      auto black = LWXMLColor::colorWithCalibratedRed(0, 0, 0, 1);
      auto style = LWCharacterStyle::styleWithMainFontFamily(familyName, faceName, float(size), black.get());
      // A match from the context is preferred; the new style is used, with an ID of its own, only
      // when there is none.
      used = context.matchStyleAndRegisterInContext(style.get());
      if (!used) {
        style->setStyleID(LWCharacterStyle::generateUniqueStyleID());
        used = style;
      }
    }
    pf::Ref<pf::Dictionary> styled = a;
    // Compared by identity: a run that already points at this very style object keeps its
    // dictionary.
    if (a->objectForKey(kCharacterStyleKey) != used.get()) {
      pf::Ref<pf::MutableDictionary> copy = a->mutableCopy();
      copy->setObject(used, kCharacterStyleKey);
      styled = pf::cast<pf::Dictionary>(copy->copy());
      text.setAttributes(styled, r);
    }
    given.emplace(a.get(), std::make_pair(a, styled));
    p = r.max();
    progress.visited(p);
  }
}

}  // namespace

void consolidateToStylesWithContext(pf::MutableAttributedString& text, LWStyleContext& context,
                                    LWOperationProgressNotifier* notifier) {
  // A fresh map for each call, since its styles were matched through this one context.
  ConsolidatedStyles styles;
  consolidate(text, context, notifier, styles);
}
