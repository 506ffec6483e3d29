#include "editing/LWAutotitleSetupChange.h"

#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "platform/foundation/Log.h"

namespace {

bool isLegal(LWAutotitleStreamSpec spec) { return LWIsLeagalAutotitleStreamSpec(spec.level, spec.index); }

bool sameFormats(const LWAutotitleFlow* a, const LWAutotitleFlow* b) {
  auto* prefixA = a->insertionPrefixType;
  auto* prefixB = b->insertionPrefixType;
  return LWIsDeeplyEqual(a->regularFormat(), b->regularFormat(), false) &&
         LWIsDeeplyEqual(a->format(LWAutotitleFlow::kMention), b->format(LWAutotitleFlow::kMention), false) &&
         (prefixA ? prefixA->value() : 0) == (prefixB ? prefixB->value() : 0);
}

}  // namespace

LWAutotitleSetupChange::LWAutotitleSetupChange() {
  for (int32_t level = 0; level < kLWAutotitleLevelCount; ++level)
    for (int32_t index = 0; index < kLWAutotitleMaxFlowsPerLevel; ++index)
      entries_[level][index].newSpec = {level, index};
}

void LWAutotitleSetupChange::setOriginalScheme(const LWAutotitleSetup& scheme) {
  for (int32_t level = 0; level < kLWAutotitleLevelCount; ++level)
    for (int32_t index = 0; index < kLWAutotitleMaxFlowsPerLevel; ++index)
      entries_[level][index].originalStream = scheme.autotitleFlowForSpec({level, index});
}

void LWAutotitleSetupChange::setNewScheme(const LWAutotitleSetup& scheme, const LWObjectMap* map) {
  for (int32_t level = 0; level < kLWAutotitleLevelCount; ++level) {
    for (int32_t index = 0; index < kLWAutotitleMaxFlowsPerLevel; ++index) {
      Entry& e = entries_[level][index];
      if (!e.originalStream) continue;
      LWAutotitleFlow* now = scheme.autotitleFlowForSpec({level, index});
      auto* mapped = map ? dynamic_cast<LWAutotitleFlow*>(map->getMappedObjectForSource(e.originalStream))
                         : e.originalStream;
      const LWAutotitleStreamSpec movedTo =
          mapped ? scheme.specForAutotitleFlow(mapped) : LWAutotitleStreamSpec{-1, -1};
      if (!now) {
        if (mapped && isLegal(movedTo)) {
          e.type = kMoved;
          e.newStream = mapped;
          e.newSpec = movedTo;
        } else {
          e.type = kDeleted;
        }
      } else if (now == mapped) {
        if (!sameFormats(e.originalStream, now)) {
          e.type = kChanged;
          e.newStream = now;
        }
      } else if (mapped && isLegal(movedTo)) {
        e.type = kMoved;
        e.newStream = mapped;
        e.newSpec = movedTo;
      } else {
        // The autotitles of a removed flow pass to the flow that now stands at their position.
        e.type = kChanged;
        e.newStream = now;
      }
    }
  }
}

LWAutotitleStreamSpec LWAutotitleSetupChange::specForOriginalStream(const LWAutotitleFlow* flow) const {
  for (int32_t level = 0; level < kLWAutotitleLevelCount; ++level)
    for (int32_t index = 0; index < kLWAutotitleMaxFlowsPerLevel; ++index)
      if (flow && entries_[level][index].originalStream == flow) return {level, index};
  return {-1, -1};
}

bool LWAutotitleSetupChange::hasDeletedStreams() const {
  for (const auto& level : entries_)
    for (const Entry& e : level)
      if (e.originalStream && e.type == kDeleted) return true;
  return false;
}

bool LWAutotitleSetupChange::isDeletedStreamSpec(LWAutotitleStreamSpec spec) const {
  return isLegal(spec) && entries_[spec.level][spec.index].type == kDeleted;
}

void LWAutotitleSetupChange::restoreDeletedStreamsWithNewScheme(LWAutotitleSetup& scheme) {
  for (int32_t level = 0; level < kLWAutotitleLevelCount; ++level) {
    for (int32_t index = 0; index < kLWAutotitleMaxFlowsPerLevel; ++index) {
      Entry& e = entries_[level][index];
      if (!e.originalStream || e.type != kDeleted) continue;
      scheme.insertStreamAtSpec(pf::Ref<LWAutotitleFlow>(e.originalStream), {level, index});
      e.type = kUnchanged;
    }
  }
}

LWAutotitleSetupChange::Entry LWAutotitleSetupChange::changeDescriptionForStreamSpec(LWAutotitleStreamSpec spec) const {
  if (!isLegal(spec)) {
    pf::log("changeDescriptionForStreamSpec: ilegal autotitle flow spec");
    return Entry{};
  }
  return entries_[spec.level][spec.index];
}

namespace LWAutotitleStringAdditions {

std::vector<std::pair<uint32_t, pf::Ref<LWAutotitle>>> collectUsedAutotitles(const pf::AttributedString& text) {
  std::vector<std::pair<uint32_t, pf::Ref<LWAutotitle>>> used;
  const pf::String whole = text.string();
  const std::u16string_view view = whole.view();
  for (size_t o = view.find(u'\uF6FD'); o != std::u16string_view::npos; o = view.find(u'\uF6FD', o)) {
    pf::Ref<pf::Object> value = text.attributeAtIndex(kInlineAutotitleKey, static_cast<uint32_t>(o));
    auto* autotitle = pf::cast<LWAutotitle>(value.get());
    if (!autotitle) {
      pf::log("collectUsedAutotitles: no attribute for character");
      ++o;
      continue;
    }
    used.push_back({static_cast<uint32_t>(o), pf::Ref<LWAutotitle>(autotitle)});
    ++o;
    while (o < view.size() && view[o] == u'\uF6FD' &&
           text.attributeAtIndex(kInlineAutotitleKey, static_cast<uint32_t>(o)).get() == autotitle)
      ++o;
  }
  return used;
}

bool adjustAutotitleTitleToNewAttributes(pf::MutableAttributedString& title, const pf::Dictionary* newAttributes,
                                         const pf::Dictionary* oldAttributes,
                                         const pf::Dictionary* surroundingCharacterAttributes) {
  pf::Object* a = newAttributes ? newAttributes->objectForKey(kCharacterStyleKey) : nullptr;
  pf::Object* b = oldAttributes ? oldAttributes->objectForKey(kCharacterStyleKey) : nullptr;
  const pf::Range all{0, title.length()};
  if (!a && !b) return false;
  if (!b || a == b) {
    const pf::Dictionary* replacement = a ? newAttributes : surroundingCharacterAttributes;
    if (!all.length) return false;
    title.setAttributes(replacement ? pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(replacement))
                                    : pf::make<pf::Dictionary>(),
                        all);
    return true;
  }
  if (!a) {
    if (!all.length) return false;
    title.setAttributes(surroundingCharacterAttributes
                            ? pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(surroundingCharacterAttributes))
                            : pf::make<pf::Dictionary>(),
                        all);
    return true;
  }
  auto variationOf = [](const pf::Dictionary* d) -> pf::Object* {
    pf::Object* v = d ? d->objectForKey(kCharacterStyleVariationKey) : nullptr;
    return v ? v : LWCharacterStyleVariation::characterStyleVariationWithValue(0);
  };
  pf::Object* oldVariation = variationOf(oldAttributes);
  bool changed = false;
  for (uint32_t o = 0; o < title.length();) {
    pf::Range run;
    pf::Ref<pf::Dictionary> attributes = title.attributesAtIndexLongestEffectiveRange(o, &run, pf::Range{o, title.length() - o});
    if (attributes && attributes->objectForKey(kCharacterStyleKey) == b) {
      pf::Object* own = variationOf(attributes.get());
      if (own == oldVariation) {
        title.setAttributes(pf::Ref<pf::Dictionary>(const_cast<pf::Dictionary*>(newAttributes)), run);
      } else {
        title.setAttributes(pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
                                {kCharacterStyleKey, pf::Ref<pf::Object>(a)},
                                {kCharacterStyleVariationKey, pf::Ref<pf::Object>(own)}}),
                            run);
      }
      changed = true;
    }
    o = std::max(o + 1, run.location + run.length);
  }
  return changed;
}

}  // namespace LWAutotitleStringAdditions
