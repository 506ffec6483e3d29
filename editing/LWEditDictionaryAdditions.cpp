/*
 * Answers questions about one run's attribute dictionary and edits it. Fonts, OpenType features
 * and language go through one template that takes the run's own entry first and falls back to the
 * run's character style in the run's variation. Override questions look for keys from fixed lists,
 * and the style getters pair such a test with a typed lookup. The edits resolve what the run shows
 * now, derive a new value from it and store that as an override only if it differs, so an edit
 * without effect adds no entry.
 */
#include "editing/LWEditDictionaryAdditions.h"

#include <unordered_set>

#include "model/styles/LWCharacterStyle.h"
#include "model/values/LWEnum.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Values.h"

pf::Ref<pf::Dictionary> tavrenStringAttributesWithStyleSet(const LWStyleSet& styleSet, LWParagraphDirection* direction,
                                                           LWTextLanguage* language, bool pageAndSection) {
  auto d = pf::make<pf::MutableDictionary>();
  // Null values are skipped, so a set without a default style of some kind, or a call without
  // direction or language, leaves that key out of the result.
  auto put = [&](pf::Object* value, const pf::String& key) {
    if (value) d->setObject(pf::Ref<pf::Object>(value), key);
  };
  if (pageAndSection) {
    put(styleSet.defaultStyle(LWStyleKind::page, true), kPageStyleKey);
    put(styleSet.defaultStyle(LWStyleKind::section, true), kSectionStyleKey);
    // A null direction counts as left to right for the column order, yet leaves the paragraph
    // direction key unset further down.
    put(direction && direction->isRTL() ? LWColumnOrder::rightToLeft() : LWColumnOrder::leftToRight(), kColumnOrderKey);
  }
  put(styleSet.defaultStyle(LWStyleKind::paragraph, true), kParagraphStyleKey);
  put(direction, kParagraphDirectionKey);
  put(styleSet.defaultStyle(LWStyleKind::character, true), kCharacterStyleKey);
  put(language, kTextLanguageKey);
  return d;
}

LWCharacterStyle* characterStyleOf(const pf::Dictionary& attributes) {
  return attributes.objectForKeyOfClass<LWCharacterStyle>(kCharacterStyleKey);
}

int32_t characterStyleVariationOf(const pf::Dictionary& attributes) {
  auto* v = attributes.objectForKeyOfClass<LWEnum>(kCharacterStyleVariationKey);
  return v ? v->value() : 0;
}

namespace {
// The run's own entry wins. Otherwise the style is asked with the run's variation: a run with
// variation value 2 and no main font entry gets mainFontInVariation(2) of its style. With neither
// an entry nor a character style the answer is null.
template <class T, class Query>
T* resolve(const pf::Dictionary& attributes, const pf::String& key, Query query) {
  if (T* o = attributes.objectForKeyOfClass<T>(key)) return o;
  LWCharacterStyle* style = characterStyleOf(attributes);
  return style ? query(*style, characterStyleVariationOf(attributes)) : nullptr;
}

// Counts presence only: a listed key adds one whatever its value, even if that value equals the
// style's.
uint32_t countKeys(const pf::Dictionary& attributes, const std::vector<pf::String>& keys) {
  uint32_t n = 0;
  for (const pf::String& k : keys) n += attributes.containsKey(k) ? 1 : 0;
  return n;
}
bool anyKey(const pf::Dictionary& attributes, const std::vector<pf::String>& keys) {
  for (const pf::String& k : keys)
    if (attributes.containsKey(k)) return true;
  return false;
}
}  // namespace

LWCharacterFont* resolveMainFont(const pf::Dictionary& attributes) {
  return resolve<LWCharacterFont>(attributes, kCharacterMainFontKey,
                                  [](const LWCharacterStyle& s, int32_t v) { return s.mainFontInVariation(v); });
}
LWCharacterFont* resolveSecondaryFont(const pf::Dictionary& attributes) {
  return resolve<LWCharacterFont>(attributes, kCharacterSecondaryFontKey,
                                  [](const LWCharacterStyle& s, int32_t v) { return s.secondaryFontInVariation(v); });
}
LWOpenTypeFeatures* opentypeFeatures(const pf::Dictionary& attributes) {
  return resolve<LWOpenTypeFeatures>(attributes, kCharacterOpenTypeFeatureKey, [](const LWCharacterStyle& s, int32_t v) {
    return s.opentypeFeaturesInVariation(v);
  });
}
LWTextLanguage* resolveTextLanguage(const pf::Dictionary& attributes) {
  LWTextLanguage* l = resolve<LWTextLanguage>(
      attributes, kTextLanguageKey, [](const LWCharacterStyle& s, int32_t v) { return s.textLanguageInVariation(v); });
  // The fallback to the none language happens here and not in the template, whose other callers
  // pass null on.
  return l ? l : LWTextLanguage::noneLanguage();
}

uint32_t countCharacterStyleOverrides(const pf::Dictionary& a) { return countKeys(a, allCharacterOverrideKeys()); }
uint32_t countParagraphStyleOverrides(const pf::Dictionary& a) { return countKeys(a, allParagraphOverrideKeys()); }
bool hasCharacterStyleOverrides(const pf::Dictionary& a) { return anyKey(a, allCharacterOverrideKeys()); }
bool hasParagraphStyleOverrides(const pf::Dictionary& a) { return anyKey(a, allParagraphOverrideKeys()); }
bool hasSectionStyleOverrides(const pf::Dictionary& a) { return anyKey(a, allSectionOverrideKeys()); }
bool hasPageStyleOverrides(const pf::Dictionary& a) { return anyKey(a, allPageOverrideKeys()); }
bool hasListStyleOverrides(const pf::Dictionary& a) {
  // The level entry is tested first, so list override keys left on a run without a level do not
  // count.
  return a.containsKey(kListLevelKey) && anyKey(a, allListLevelOverrideKeys());
}

namespace {
// The test runs only for callers that ask for the flag. The flag is independent of the style
// found: a run with override keys but no style entry answers null and still sets it to true.
template <class T>
T* styleWithFlag(const pf::Dictionary& a, const pf::String& key, bool* overridden, bool (*test)(const pf::Dictionary&)) {
  if (overridden) *overridden = test(a);
  return a.objectForKeyOfClass<T>(key);
}
}  // namespace

LWCharacterStyle* getCharacterStyle(const pf::Dictionary& a, bool* o) {
  return styleWithFlag<LWCharacterStyle>(a, kCharacterStyleKey, o, hasCharacterStyleOverrides);
}
LWParagraphStyle* getParagraphStyle(const pf::Dictionary& a, bool* o) {
  return styleWithFlag<LWParagraphStyle>(a, kParagraphStyleKey, o, hasParagraphStyleOverrides);
}
LWSectionStyle* getSectionStyle(const pf::Dictionary& a, bool* o) {
  return styleWithFlag<LWSectionStyle>(a, kSectionStyleKey, o, hasSectionStyleOverrides);
}
LWPageStyle* getPageStyle(const pf::Dictionary& a, bool* o) {
  return styleWithFlag<LWPageStyle>(a, kPageStyleKey, o, hasPageStyleOverrides);
}
LWListStyle* getListStyle(const pf::Dictionary& a, bool* o) {
  if (!a.containsKey(kListLevelKey)) {
    // The flag is written on this early return too, because the caller's variable may be
    // uninitialised.
    if (o) *o = false;
    return nullptr;
  }
  return styleWithFlag<LWListStyle>(a, kListStyleKey, o, hasListStyleOverrides);
}

namespace {
struct KeySet {
  // Keys are kept as UTF-16 text, so a lookup compares characters and not string objects. The
  // lookup builds a std::u16string because the set searches by its own key type.
  std::unordered_set<std::u16string> keys;
  explicit KeySet(const std::vector<pf::String>& list) {
    for (const pf::String& k : list) keys.insert(k.u16());
  }
  bool contains(const pf::String& k) const { return keys.count(std::u16string(k.view())) != 0; }
};
}  // namespace

bool isParagraphAttributeKey(const pf::String& key) {
  // Built once, on the first call, under the language's guard for static locals. It is never
  // deleted, so it stays usable while other statics are destroyed at exit.
  static const KeySet* set = new KeySet(allParagraphAttributeKeys());
  return set->contains(key);
}
bool isCharacterAttributeKey(const pf::String& key) {
  static const KeySet* set = new KeySet(allCharacterAttributeKeys());
  return set->contains(key);
}

namespace {
// Stores value under key when it is present and not the object the run shows now.
void storeIfChanged(pf::MutableDictionary& a, const pf::String& key, const pf::Object* before,
                    const pf::Ref<LWCharacterFont>& after) {
  // Both identity and equality are checked, since a conversion may answer a new object with the
  // same value. With no font before, whatever font results is stored.
  if (after && after.get() != before && !(before && after->isEqual(before))) a.setObject(after, key);
}
}  // namespace

// The comparison is with the resolved font, so choosing the family that the style already shows
// adds no override. An existing override is replaced and never removed, even when the result
// equals the style's font. Without a font, the conversion is still asked, with null.
void applyMainFontFamily(pf::MutableDictionary& a, const pf::String& family) {
  LWCharacterFont* f = resolveMainFont(a);
  storeIfChanged(a, kCharacterMainFontKey, f, LWCharacterFont::convertCharacterFontToFamily(f, family));
}

void applySecondaryFontFamily(pf::MutableDictionary& a, const pf::String& family) {
  LWCharacterFont* f = resolveSecondaryFont(a);
  storeIfChanged(a, kCharacterSecondaryFontKey, f, LWCharacterFont::convertCharacterFontToFamily(f, family));
}

// Main and secondary font are converted separately, each from its own resolved value, so one may
// gain an override while the other stays as it is. A font that resolves to null is skipped.
void convertFontFaceToBold(pf::MutableDictionary& a, bool bold) {
  if (LWCharacterFont* f = resolveMainFont(a)) storeIfChanged(a, kCharacterMainFontKey, f, f->convertMakeBold(bold));
  if (LWCharacterFont* f = resolveSecondaryFont(a))
    storeIfChanged(a, kCharacterSecondaryFontKey, f, f->convertMakeBold(bold));
}

void convertFontFaceToItalic(pf::MutableDictionary& a, bool italic) {
  if (LWCharacterFont* f = resolveMainFont(a)) storeIfChanged(a, kCharacterMainFontKey, f, f->convertMakeItalic(italic));
  if (LWCharacterFont* f = resolveSecondaryFont(a))
    storeIfChanged(a, kCharacterSecondaryFontKey, f, f->convertMakeItalic(italic));
}

void applyOpentypeFeatureBits(pf::MutableDictionary& a, uint32_t bits, uint32_t mask) {
  LWOpenTypeFeatures* f = opentypeFeatures(a);
  // The bits are applied to the features the run shows now; a run that resolves none is left
  // unchanged.
  if (!f) return;
  pf::Ref<LWOpenTypeFeatures> after = f->featuresWithBits(bits, mask);
  if (after && after.get() != f && !after->isEqual(f)) a.setObject(after, kCharacterOpenTypeFeatureKey);
}
