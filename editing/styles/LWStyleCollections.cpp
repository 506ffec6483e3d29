#include "editing/styles/LWStyleCollections.h"

#include <vector>

#include "model/styles/LWStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "platform/foundation/Log.h"

namespace {

void addOnce(pf::MutableArray& array, pf::Object* style) {
  if (style && !array.containsObject(style)) array.addObject(pf::Ref<pf::Object>(style));
}

bool hasAny(const pf::Dictionary& attributes, const std::vector<pf::String>& keys) {
  for (const pf::String& k : keys)
    if (attributes.objectForKey(k)) return true;
  return false;
}

bool containsStyle(const LWStyleSet& set, pf::Object* style) {
  auto* s = dynamic_cast<LWStyle*>(style);
  return s && set.containsStyle(s);
}

pf::Ref<pf::MutableArray> privateByRange(const pf::AttributedString& text, const LWStyleSet& set, const pf::String& key,
                                         const char* missing) {
  auto result = pf::make<pf::MutableArray>();
  uint32_t p = 0;
  while (p < text.length()) {
    pf::Range run;
    pf::Ref<pf::Object> style = text.attributeAtIndexLongestEffectiveRange(key, p, &run, pf::Range{p, text.length() - p});
    if (!style) {
      pf::log(missing);
      break;
    }
    if (!containsStyle(set, style.get())) addOnce(*result, style.get());
    p = run.max();
  }
  return result;
}

// Walks range by runs of equal attributes (cut to the range).
template <class F>
void forRuns(const pf::AttributedString& text, pf::Range range, F&& f) {
  uint32_t p = range.location;
  const uint32_t end = range.max() < text.length() ? range.max() : text.length();
  while (p < end) {
    pf::Range run;
    auto attributes = text.attributesAtIndexLongestEffectiveRange(p, &run, pf::Range{p, end - p});
    f(*attributes);
    p = run.max() > p ? run.max() : p + 1;
  }
}

pf::Ref<pf::MutableArray> inRange(const pf::AttributedString& text, pf::Range range, const pf::String& key,
                                  const std::vector<pf::String>& overrideKeys, bool listedOnly,
                                  pf::Ref<pf::MutableArray>* overridden) {
  auto result = pf::make<pf::MutableArray>();
  auto over = pf::make<pf::MutableArray>();
  forRuns(text, range, [&](const pf::Dictionary& a) {
    if (listedOnly && !a.objectForKey(kListLevelKey)) return;
    pf::Object* style = a.objectForKey(key);
    addOnce(*result, style);
    if (style && hasAny(a, overrideKeys)) addOnce(*over, style);
  });
  if (overridden) *overridden = over;
  return result;
}

const std::vector<pf::String>& listOverrideKeys() { return allListLevelOverrideKeys(); }

// Runs f over the runs of range and, digging, over the whole of every table cell in range.
template <class F>
void deepRuns(const pf::AttributedString& text, pf::Range range, bool dig, F&& f) {
  forRuns(text, range, [&](const pf::Dictionary& a) {
    f(a);
    if (!dig) return;
    if (auto* table = a.objectForKeyOfClass<LWTable>(kInlineTableKey))
      for (const auto& cell : table->cells())
        deepRuns(*cell->contents(), pf::Range{0, cell->contents()->length()}, false, f);
  });
}

}  // namespace

pf::Ref<pf::MutableArray> collectPrivatePageStyles(const pf::AttributedString& text, const LWStyleSet& styleSet) {
  return privateByRange(text, styleSet, kPageStyleKey, "No page style in range");
}

pf::Ref<pf::MutableArray> collectPrivateSectionStyles(const pf::AttributedString& text, const LWStyleSet& styleSet) {
  return privateByRange(text, styleSet, kSectionStyleKey, "No section style in range");
}

pf::Ref<pf::MutableArray> collectPrivateListStyles(const pf::AttributedString& text, const LWStyleSet& styleSet) {
  auto result = pf::make<pf::MutableArray>();
  forRuns(text, pf::Range{0, text.length()}, [&](const pf::Dictionary& a) {
    pf::Object* style = a.objectForKey(kListStyleKey);
    if (a.objectForKey(kListLevelKey) && style && !containsStyle(styleSet, style)) addOnce(*result, style);
  });
  return result;
}

pf::Ref<pf::MutableArray> collectPageStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                   pf::Ref<pf::MutableArray>* overridden) {
  return inRange(text, range, kPageStyleKey, allPageOverrideKeys(), false, overridden);
}

pf::Ref<pf::MutableArray> collectSectionStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                      pf::Ref<pf::MutableArray>* overridden) {
  return inRange(text, range, kSectionStyleKey, allSectionOverrideKeys(), false, overridden);
}

pf::Ref<pf::MutableArray> collectListStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                   pf::Ref<pf::MutableArray>* overridden) {
  return inRange(text, range, kListStyleKey, listOverrideKeys(), true, overridden);
}

pf::Ref<pf::MutableArray> deepCollectCharacterStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                            pf::Ref<pf::MutableArray>* overridden,
                                                            pf::Ref<pf::MutableArray>* variations, bool dig) {
  auto result = pf::make<pf::MutableArray>();
  auto over = pf::make<pf::MutableArray>();
  auto vars = pf::make<pf::MutableArray>();
  deepRuns(text, range, dig, [&](const pf::Dictionary& a) {
    pf::Object* style = a.objectForKey(kCharacterStyleKey);
    addOnce(*result, style);
    if (style && hasAny(a, allCharacterOverrideKeys())) addOnce(*over, style);
    addOnce(*vars, a.objectForKey(kCharacterStyleVariationKey));
  });
  if (overridden) *overridden = over;
  if (variations) *variations = vars;
  return result;
}

pf::Ref<pf::MutableArray> deepCollectParagraphStylesInRange(const pf::AttributedString& text, pf::Range range,
                                                            pf::Ref<pf::MutableArray>* overridden, bool dig) {
  auto result = pf::make<pf::MutableArray>();
  auto over = pf::make<pf::MutableArray>();
  deepRuns(text, range, dig, [&](const pf::Dictionary& a) {
    pf::Object* style = a.objectForKey(kParagraphStyleKey);
    addOnce(*result, style);
    if (style && hasAny(a, allParagraphOverrideKeys())) addOnce(*over, style);
  });
  if (overridden) *overridden = over;
  return result;
}

pf::Ref<pf::MutableArray> deepCollectPrivateCharacterStyles(const pf::AttributedString& text, const LWStyleSet& set,
                                                            bool dig) {
  auto result = pf::make<pf::MutableArray>();
  deepRuns(text, pf::Range{0, text.length()}, dig, [&](const pf::Dictionary& a) {
    pf::Object* style = a.objectForKey(kCharacterStyleKey);
    if (style && !containsStyle(set, style)) addOnce(*result, style);
  });
  return result;
}

pf::Ref<pf::MutableArray> deepCollectPrivateParagraphStyles(const pf::AttributedString& text, const LWStyleSet& set,
                                                            bool dig) {
  auto result = pf::make<pf::MutableArray>();
  deepRuns(text, pf::Range{0, text.length()}, dig, [&](const pf::Dictionary& a) {
    pf::Object* style = a.objectForKey(kParagraphStyleKey);
    if (style && !containsStyle(set, style)) addOnce(*result, style);
  });
  return result;
}

pf::Ref<pf::MutableArray> deepCollectGenericAttribute(const pf::AttributedString& text, const pf::String& key,
                                                      pf::Range range, bool dig) {
  auto result = pf::make<pf::MutableArray>();
  deepRuns(text, range, dig, [&](const pf::Dictionary& a) { addOnce(*result, a.objectForKey(key)); });
  return result;
}
