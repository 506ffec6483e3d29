/*
 * Implements a character style as a full base dictionary (variation 0) and further dictionaries
 * that hold only what differs from it. One table, attributeRows(), gives each attribute its
 * position, key, value class and default, and the checks, lookups and caches work from it. Reads
 * fall back from a variation to the base, which the constructor completes with defaults. Changes
 * to the dictionaries end in invalidateCaches(), which makes the resolved values, the matching
 * scores and the substituted-font answer be worked out again on demand. The XML methods at the end
 * write and read the dictionaries in variation order.
 */
#include "model/styles/LWCharacterStyle.h"

#include <cmath>
#include <unordered_map>

#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLDictionaryBuilder.h"
#include "foundation/xml/LWXMLEncoder.h"
#include "foundation/xml/LWXMLNSArrayBuilder.h"
#include "foundation/xml/LWXMLNSStringBuilder.h"
#include "foundation/xml/LWXMLObjectBuilder.h"
#include "foundation/xml/LWXMLPooledObjectReferenceBuilder.h"
#include "model/storage/LWXMLMappings.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWBool.h"
#include "model/values/LWCaseType.h"
#include "model/values/LWCharacterDirection.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLanguage.h"
#include "model/values/LWLineType.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/LWScript.h"
#include "model/values/LWStrokeType.h"
#include "model/values/LWSupersubType.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace {

// False for null, since a dynamic_cast of null gives null; a subclass of T passes as well.
template <class T>
bool isA(const pf::Object* value) {
  return dynamic_cast<const T*>(value) != nullptr;
}

pf::Ref<pf::Object> defaultFont() {
  return pf::Ref<pf::Object>(LWCharacterFont::characterFontWithFamily("Lucida Grande", "Regular", true));
}
pf::Ref<pf::Object> black() { return pf::Ref<pf::Object>(LWXMLColor::blackColor()); }
pf::Ref<pf::Object> relative100() {
  return pf::Ref<pf::Object>(LWAbsorelativeFloat::absorelativeFloatWithValue(100.0f, false));
}

// One row per attribute, in index order: its key, the class its values must have, and the base default (none for
// the older language key).
struct AttributeRow {
  const pf::String* key;
  bool (*accepts)(const pf::Object*);
  // A null pointer for a row without a default, so callers test it before calling.
  pf::Ref<pf::Object> (*makeDefault)();
};

// A row's position is its LWCharacterStyle::Index, so the order here and in that enumeration must
// agree: the size key stands second and has index 1. A row inserted in one place only would shift
// every later attribute to a wrong key. The table is allocated once and never freed, so it stays
// usable while other statics are being destroyed.
const std::vector<AttributeRow>& attributeRows() {
  static const std::vector<AttributeRow>* const rows = new std::vector<AttributeRow>{
      {&kCharacterMainFontKey, isA<LWCharacterFont>, defaultFont},
      {&kCharacterMainSizeKey, isA<pf::Number>, [] { return pf::Ref<pf::Object>(pf::box(12.0f)); }},
      {&kCharacterSecondaryFontScriptKey, isA<LWScript>,
       [] { return pf::Ref<pf::Object>(LWScript::lookupInstance(0)); }},
      {&kCharacterSecondaryFontKey, isA<LWCharacterFont>, defaultFont},
      {&kCharacterSecondaryFontScaleKey, isA<pf::Number>, [] { return pf::Ref<pf::Object>(pf::box(100.0f)); }},
      {&kCharacterDirectionKey, isA<LWCharacterDirection>,
       [] { return pf::Ref<pf::Object>(LWCharacterDirection::lookupInstance(0)); }},
      {&kCharacterFillTypeKey, isA<LWFillType>, [] { return pf::Ref<pf::Object>(LWFillType::lookupInstance(1)); }},
      {&kCharacterColorKey, isA<LWXMLColor>, black},
      {&kCharacterStrokeTypeKey, isA<LWStrokeType>,
       [] { return pf::Ref<pf::Object>(LWStrokeType::lookupInstance(0)); }},
      {&kCharacterStrokeColorKey, isA<LWXMLColor>, black},
      {&kCharacterStrokeWeightKey, isA<LWAbsorelativeFloat>, relative100},
      {&kCharacterLineTypeKey, isA<LWLineType>, [] { return pf::Ref<pf::Object>(LWLineType::lookupInstance(0)); }},
      {&kCharacterLineStrokeTypeKey, isA<LWStrokeType>,
       [] { return pf::Ref<pf::Object>(LWStrokeType::lookupInstance(0)); }},
      {&kCharacterLineStrokeColorKey, isA<LWXMLColor>, black},
      {&kCharacterLineStrokeWeightKey, isA<LWAbsorelativeFloat>, relative100},
      {&kCharacterBackgroundTypeKey, isA<LWFillType>,
       [] { return pf::Ref<pf::Object>(LWFillType::lookupInstance(0)); }},
      {&kCharacterBackgroundColorKey, isA<LWXMLColor>,
       [] { return pf::Ref<pf::Object>(LWXMLColor::colorWithCalibratedWhite(1.0f, 1.0f)); }},
      {&kCharacterSupersubKey, isA<LWSupersubType>,
       [] { return pf::Ref<pf::Object>(LWSupersubType::lookupInstance(0)); }},
      {&kCharacterBaselineShiftKey, isA<LWFloat>, [] { return pf::Ref<pf::Object>(LWFloat::floatWithNumber(0)); }},
      {&kCharacterLigaturesKey, isA<LWBool>, [] { return pf::Ref<pf::Object>(LWBool::yes()); }},
      {&kCharacterKashidaKey, isA<LWBool>, [] { return pf::Ref<pf::Object>(LWBool::yes()); }},
      {&kCharacterOpenTypeFeatureKey, isA<LWOpenTypeFeatures>,
       [] { return pf::Ref<pf::Object>(LWOpenTypeFeatures::noFeatures()); }},
      {&kCharacterLanguageKey_deprecated, isA<LWLanguage>, nullptr},
      {&kCharacterCaseTypeKey, isA<LWCaseType>, [] { return pf::Ref<pf::Object>(LWCaseType::lookupInstance(0)); }},
      {&kTextLanguageKey, isA<LWTextLanguage>, [] { return pf::Ref<pf::Object>(LWTextLanguage::noneLanguage()); }},
  };
  return *rows;
}

// The reverse of the table, from key to position, built from the rows on first use so that the two
// cannot drift apart. A key listed twice would keep its first position, as emplace does not
// overwrite.
const std::unordered_map<pf::String, int32_t>& indexByKey() {
  static const auto* const map = [] {
    auto* m = new std::unordered_map<pf::String, int32_t>();
    const auto& rows = attributeRows();
    for (size_t i = 0; i < rows.size(); ++i) m->emplace(*rows[i].key, static_cast<int32_t>(i));
    return m;
  }();
  return *map;
}

// The row of a key, or null for keys that are not character style attributes.
const AttributeRow* rowForKey(const pf::String& key) {
  auto it = indexByKey().find(key);
  return it == indexByKey().end() ? nullptr : &attributeRows()[it->second];
}

// Whether a value may stand under key: style attributes must have their class; other keys are kept as they are.
bool acceptable(const pf::String& key, const pf::Object* value) {
  // Null is refused for every key, known or not.
  if (!value) return false;
  const AttributeRow* row = rowForKey(key);
  return !row || row->accepts(value);
}

// Gives a new dictionary even for null input, so each variation owns one that it may change.
// Entries of the wrong class are dropped silently: a number under the colour key vanishes, while
// the same number under a key the table does not know is kept.
pf::Ref<pf::MutableDictionary> checkedCopy(const pf::Dictionary* dictionary) {
  auto copy = pf::make<pf::MutableDictionary>();
  if (!dictionary) return copy;
  for (const auto& [key, value] : *dictionary) {
    if (acceptable(key, value.get())) copy->setObject(value, key);
  }
  return copy;
}

bool isFontKey(const pf::String& key) { return key == kCharacterMainFontKey || key == kCharacterSecondaryFontKey; }

// A run without a variation, or with an object of another class under that key, counts as
// variation 0.
int32_t variationValueOfRun(const pf::Dictionary* attributes) {
  auto* variation = attributes ? attributes->objectForKeyOfClass<LWCharacterStyleVariation>(kCharacterStyleVariationKey)
                               : nullptr;
  return variation ? variation->value() : 0;
}

}  // namespace

LWCharacterStyle::LWCharacterStyle(const pf::String& name, const pf::String& shortcut, const pf::String& styleID,
                                   const std::vector<pf::Ref<pf::Dictionary>>& variations)
    : LWStyleOfKind(name, styleID), shortcut_(shortcut) {
  // Every slot receives a dictionary, empty where the caller gave none, because the other methods
  // dereference variations_ without a test. Entries beyond kVariationCount are not read.
  for (int32_t v = 0; v < kVariationCount; ++v) {
    variations_[v] = checkedCopy(static_cast<size_t>(v) < variations.size() ? variations[v].get() : nullptr);
  }
  // Runs after the loop, since it writes into the dictionary just made for slot 0.
  ensureBaseVariation();
}

// Answers null when the array holds more than kVariationCount elements or an element that is not a
// dictionary. A shorter array is fine: the constructor leaves the remaining variations empty. An
// element's position decides which variation it becomes.
pf::Ref<LWCharacterStyle> LWCharacterStyle::styleWithName(const pf::String& name, const pf::String& shortcut,
                                                          const pf::String& styleID, const pf::Array* variations) {
  std::vector<pf::Ref<pf::Dictionary>> dictionaries;
  if (variations) {
    if (variations->count() > kVariationCount) return nullptr;
    for (const pf::Ref<pf::Object>& element : *variations) {
      pf::Ref<pf::Dictionary> dictionary = pf::cast<pf::Dictionary>(element);
      if (!dictionary) return nullptr;
      dictionaries.push_back(dictionary);
    }
  }
  auto orEmpty = [](const pf::String& s) { return s.isNull() ? pf::String(u"") : s; };
  return pf::make<LWCharacterStyle>(orEmpty(name), orEmpty(shortcut), orEmpty(styleID), dictionaries);
}

// Sets only the fonts, the size and perhaps the colour; the constructor adds the other defaults.
// If the font lookup gives nothing, both font keys are left out and the default font steps in,
// though the name still shows the requested family and face. A null color ends up as the default
// black.
pf::Ref<LWCharacterStyle> LWCharacterStyle::styleWithMainFontFamily(const pf::String& family, const pf::String& face,
                                                                    float size, LWXMLColor* color) {
  auto base = pf::make<pf::MutableDictionary>();
  if (pf::Ref<LWCharacterFont> font = LWCharacterFont::characterFontWithFamily(family, face, true)) {
    base->setObject(font, kCharacterMainFontKey);
    base->setObject(font, kCharacterSecondaryFontKey);
  }
  base->setObject(pf::box(size), kCharacterMainSizeKey);
  if (color) base->setObject(pf::Ref<pf::Object>(color), kCharacterColorKey);
  std::vector<pf::Ref<pf::Dictionary>> variations{base};
  const pf::String name = pf::String::format("%@ %@ %@", family, face, pf::box(size)->description());
  return pf::make<LWCharacterStyle>(name, pf::String(u""), pf::String(u""), variations);
}

pf::Ref<LWCharacterStyle> LWCharacterStyle::styleWithCharacterStyleName(const pf::String& name) {
  pf::Ref<LWCharacterStyle> style =
      styleWithMainFontFamily("Lucida Grande", "Regular", 12.0f, LWXMLColor::blackColor().get());
  // Replaces the name composed from font and size with the caller's, and gives the style an
  // identifier of its own.
  style->setNameValue(name);
  style->setStyleIDValue(generateUniqueStyleID());
  return style;
}

// The constructor copies each dictionary, so a later change to a variation of the copy does not
// reach the source. The source must not be null.
pf::Ref<LWCharacterStyle> LWCharacterStyle::styleWithCharacterStyle(const LWCharacterStyle* style, bool uniqueID) {
  std::vector<pf::Ref<pf::Dictionary>> variations(style->variations_.begin(), style->variations_.end());
  return pf::make<LWCharacterStyle>(style->name(), style->shortcut_,
                                    uniqueID ? generateUniqueStyleID() : style->styleID(), variations);
}

// Made on the first call and held by the static Ref for the rest of the program. Callers receive a
// borrowed pointer to the one shared object, so a change made through it is seen everywhere.
LWCharacterStyle* LWCharacterStyle::systemCharacterStyle() {
  static const pf::Ref<LWCharacterStyle> style =
      styleWithMainFontFamily("Lucida Grande", "Regular", 13.0f, LWXMLColor::blackColor().get());
  return style.get();
}

// Has the same values as the system style but is a separate object, so the two differ by identity.
LWCharacterStyle* LWCharacterStyle::defaultCharacterStyle() {
  static const pf::Ref<LWCharacterStyle> style =
      styleWithMainFontFamily("Lucida Grande", "Regular", 13.0f, LWXMLColor::blackColor().get());
  return style.get();
}

LWCharacterStyle* LWCharacterStyle::defaultLineNumberingCharactareStyle() {
  static const pf::Ref<LWCharacterStyle> style =
      styleWithMainFontFamily("Lucida Grande", "Bold", 11.0f, LWXMLColor::blackColor().get());
  return style.get();
}

// An index outside the table gives an empty key; only kAttributeCount itself is also logged.
pf::String LWCharacterStyle::characterAttributeKeyForIndex(int32_t index) {
  if (index >= 0 && index < kAttributeCount) return *attributeRows()[index].key;
  if (index == kAttributeCount) pf::log("characterAttributeForIndex: unknown index");
  return pf::String(u"");
}

// The result 0 stands both for the main font key and for a key the table does not know, so it does
// not show by itself that a key is known.
int32_t LWCharacterStyle::indexForCharacterAttributeKey(const pf::String& key) {
  auto it = indexByKey().find(key);
  return it == indexByKey().end() ? 0 : it->second;
}

// Filters a run's dictionary rather than a style's. The style and variation keys are not rows of
// the table, so acceptable() would pass them with any class; the two tests in the loop check them
// instead. Null attributes give an empty dictionary.
pf::Ref<pf::Dictionary> LWCharacterStyle::checkedCharacterAttributes(const pf::Dictionary* attributes) {
  auto checked = pf::make<pf::MutableDictionary>();
  if (!attributes) return checked;
  for (const auto& [key, value] : *attributes) {
    if (key == kCharacterStyleKey && !isA<LWCharacterStyle>(value.get())) continue;
    if (key == kCharacterStyleVariationKey && !isA<LWCharacterStyleVariation>(value.get())) continue;
    if (acceptable(key, value.get())) checked->setObject(value, key);
  }
  return checked;
}

// The range test comes before the table access, so an index outside the table is answered with
// false instead of being read.
bool LWCharacterStyle::isAcceptableValue(Index index, const pf::Object* value) {
  return value && index >= 0 && index < kAttributeCount && attributeRows()[index].accepts(value);
}

// Makes a complete base from defaults alone. The older language key has no default and is
// therefore missing from the result.
pf::Ref<pf::MutableDictionary> LWCharacterStyle::defaultbaseVariationDict() {
  auto base = pf::make<pf::MutableDictionary>();
  for (const AttributeRow& row : attributeRows()) {
    if (!row.makeDefault) continue;
    if (pf::Ref<pf::Object> value = row.makeDefault()) base->setObject(value, *row.key);
  }
  return base;
}

// Adds defaults only for missing keys: a base given with just size 18 keeps the 18 and gains the
// black fill, the default fonts and so on. The fallback in attributeForKey() depends on this,
// since a variation without a value of its own finds one in the base.
void LWCharacterStyle::ensureBaseVariation() {
  pf::MutableDictionary& base = *variations_[0];
  for (const AttributeRow& row : attributeRows()) {
    if (!row.makeDefault || base.containsKey(*row.key)) continue;
    if (pf::Ref<pf::Object> value = row.makeDefault()) base.setObject(value, *row.key);
  }
  invalidateCaches();
}

// Variation 0 and numbers out of range read the base directly. A variation in range is asked
// first, and the base answers for what it lacks. Null is left for keys that neither holds, such as
// the older language key in a style that never set it.
pf::Object* LWCharacterStyle::attributeForKey(const pf::String& key, int32_t variation) const {
  if (variation > 0 && variation < kVariationCount) {
    if (pf::Object* value = variations_[variation]->objectForKey(key)) return value;
  }
  return variations_[0]->objectForKey(key);
}

// Fills a table of resolved values, one row per attribute and one column per variation. With size
// 12 in the base and 18 in variation 1 alone, row 1 holds 12 in column 0, 18 in column 1 and 12 in
// any later column. It is const because it changes only cached state.
void LWCharacterStyle::buildVariationsCache() const {
  const auto& rows = attributeRows();
  for (int32_t k = 0; k < kAttributeCount; ++k) {
    pf::Object* base = variations_[0]->objectForKey(*rows[k].key);
    cache_[k][0] = base;
    for (int32_t v = 1; v < kVariationCount; ++v) {
      pf::Object* own = variations_[v]->objectForKey(*rows[k].key);
      cache_[k][v] = own ? own : base;
    }
  }
  cacheValid_ = true;
}

// Has to follow every change to variations_, or lookups would go on giving values from before the
// change. It marks all three caches stale at once, whichever attribute changed, and counts the
// change.
void LWCharacterStyle::invalidateCaches() {
  ++changeCount_;
  cacheValid_ = false;
  variationMatchingScoreValid_ = false;
  validHasSubstitutedFonts_ = false;
}

// index is used without a range test, so it must be a valid attribute index.
void LWCharacterStyle::setAttribute(pf::Object* value, Index index, int32_t variation) {
  setAttribute(value, *attributeRows()[index].key, variation);
}

// Keeps the rule that a variation stores only what differs from the base. With a base size of 12,
// setting 18 in variation 1 stores it, and setting 12 afterwards removes the entry again. Null
// also removes a variation's entry, but the base refuses null, so a base value can be replaced
// here and not taken away. A call that changes nothing returns early, without marking the style as
// changed.
void LWCharacterStyle::setAttribute(pf::Object* value, const pf::String& key, int32_t variation) {
  if (variation < 0 || variation >= kVariationCount) {
    pf::log("setAttribute:forKey:inVariation: bad variation");
    return;
  }
  pf::MutableDictionary& base = *variations_[0];
  pf::Object* baseValue = base.objectForKey(key);
  if (variation == 0) {
    if (!acceptable(key, value) || pf::objectsEqual(value, baseValue)) return;
    auto* newFont = dynamic_cast<LWCharacterFont*>(value);
    auto* oldFont = dynamic_cast<LWCharacterFont*>(baseValue);
    if (isFontKey(key) && newFont && oldFont && newFont->family() != oldFont->family()) {
      // Variations keep their face but follow the base's family.
      for (int32_t v = 1; v < kVariationCount; ++v) {
        auto* font = variations_[v]->objectForKeyOfClass<LWCharacterFont>(key);
        // Only fonts of the old family follow. When the base goes from family A to B, a
        // variation's A font is converted to B, while one in family C was set apart from the base
        // and stays. If the conversion gives nothing, the variation keeps its old font.
        if (!font || font->family() != oldFont->family()) continue;
        if (pf::Ref<LWCharacterFont> converted = LWCharacterFont::convertCharacterFontToFamily(font, newFont->family()))
          variations_[v]->setObject(converted, key);
      }
    }
    // Comes after the loop because oldFont is borrowed from this entry, and replacing the entry
    // may release the font.
    base.setObject(pf::Ref<pf::Object>(value), key);
  } else {
    pf::MutableDictionary& own = *variations_[variation];
    // Compared with the base, not with the variation's present value: a value equal to the base
    // means that no override is needed.
    if (!value || pf::objectsEqual(value, baseValue)) {
      if (!own.containsKey(key)) return;
      own.removeObjectForKey(key);
    } else {
      if (!acceptable(key, value) || pf::objectsEqual(value, own.objectForKey(key))) return;
      own.setObject(pf::Ref<pf::Object>(value), key);
    }
  }
  // Reached only when a dictionary has really changed.
  markRenderingChanged();
  invalidateCaches();
}

void LWCharacterStyle::setMainFontSize(float size, int32_t variation) {
  // The boxed number is a temporary that lives until the call returns; setAttribute() makes its
  // own Ref when it stores it.
  setAttribute(pf::box(size).get(), kMainFontSize, variation);
}

void LWCharacterStyle::setSecondaryFontScale(float scale, int32_t variation) {
  setAttribute(pf::box(scale).get(), kSecondaryFontScale, variation);
}

// Builds a readable description of the resolved values, not just of the variation's own ones. The
// small helpers below turn a missing value into empty text or 0, so a gap does not stop the
// summary.
pf::String LWCharacterStyle::summeryForVariation(int32_t v) const {
  // The English formats double as lookup keys, so rewording one here also changes the key it is
  // looked up by. A translation must take the same arguments.
  auto L = [](const char* key) { return pf::localizedString(key); };
  auto text = [](const pf::Object* o) { return o ? o->description() : pf::String(u""); };
  auto describe = [](const LWEnum* e) { return e ? e->stringDescription() : pf::String(u""); };
  auto value = [](const LWEnum* e) { return e ? e->value() : 0; };
  std::vector<pf::String> lines;
  LWCharacterFont* main = mainFontInVariation(v);
  const double size = mainFontSizeInVariation(v) ? mainFontSizeInVariation(v)->doubleValue() : 0.0;
  lines.push_back(pf::String::format(L("Main font: %@ %@ %.3f\n"), main ? main->family() : pf::String(u""),
                                     main ? main->face() : pf::String(u""), size));
  if (value(secondaryFontScriptInVariation(v)) != 0) {
    LWCharacterFont* secondary = secondaryFontInVariation(v);
    // The scale is a percentage of the main size: size 12 at scale 150 is shown as 18 (150%), and
    // 13 at 85 gives 11.05, shown as 11. A missing scale counts as 100.
    const double scale = secondaryFontScaleInVariation(v) ? secondaryFontScaleInVariation(v)->doubleValue() : 100.0;
    lines.push_back(pf::String::format(L("Secondary font: %@ %@ %.0f (%.0f%%), Script: %@\n"),
                                       secondary ? secondary->family() : pf::String(u""),
                                       secondary ? secondary->face() : pf::String(u""), std::round(size * scale / 100.0),
                                       scale, describe(secondaryFontScriptInVariation(v))));
  } else {
    lines.push_back(L("No secondary font\n"));
  }
  // Only fill type 1 shows a colour; any other value is reported as no fill.
  lines.push_back(value(fillTypeInVariation(v)) == 1
                      ? pf::String::format(L("Fill colour: %@\n"), text(fillColorInVariation(v)))
                      : L("No fill\n"));
  // An absolute weight is in points and a relative one in percent, so the default stroke weight
  // reads 100.00%.
  auto weightUnit = [&L](const LWAbsorelativeFloat* weight) {
    return weight && weight->isAbsolute() ? L(" pt") : pf::String("%");
  };
  auto weightValue = [](const LWAbsorelativeFloat* weight) { return weight ? static_cast<double>(weight->value()) : 0.0; };
  if (value(strokeTypeInVariation(v)) != 0) {
    lines.push_back(pf::String::format(L("Stroke type: %@, Colour: %@, Weight: %.2f%@\n"),
                                       describe(strokeTypeInVariation(v)), text(strokeColorInVariation(v)),
                                       weightValue(strokeWeightInVariation(v)), weightUnit(strokeWeightInVariation(v))));
  } else {
    lines.push_back(L("No stroke\n"));
  }
  if (value(lineTypeInVariation(v)) != 0) {
    lines.push_back(pf::String::format(L("Line: %@\n"), describe(lineTypeInVariation(v))));
    // A line whose stroke type is 0 gets the line entry above and no stroke details.
    if (value(lineStrokeTypeInVariation(v)) != 0)
      lines.push_back(pf::String::format(L("Line stroke type: %@, Colour: %@, Weight: %.2f %@\n"),
                                         describe(lineStrokeTypeInVariation(v)), text(lineStrokeColorInVariation(v)),
                                         weightValue(lineStrokeWeightInVariation(v)),
                                         weightUnit(lineStrokeWeightInVariation(v))));
  } else {
    lines.push_back(L("No line\n"));
  }
  lines.push_back(value(backgroundTypeInVariation(v)) != 0
                      ? pf::String::format(L("Background colour: %@\n"), text(backgroundColorInVariation(v)))
                      : L("No background\n"));
  lines.push_back(value(directionInVariation(v)) != 0
                      ? pf::String::format(L("Direction: %@\n"), describe(directionInVariation(v)))
                      : L("Default direction\n"));
  lines.push_back(pf::String::format(L("Position: %@\n"), describe(supersubTypeInVariation(v))));
  LWFloat* shift = baselineShiftInVariation(v);
  // Printed without decimals, so a shift of 1.4 reads as 1.
  lines.push_back(pf::String::format(L("Baseline shift: %.0f pt\n"), shift ? static_cast<double>(shift->number()) : 0.0));
  lines.push_back(ligaturesInVariation(v) && ligaturesInVariation(v)->boolValue() ? L("Ligatures on\n")
                                                                                  : L("Ligatures off\n"));
  lines.push_back(kashidaInVariation(v) && kashidaInVariation(v)->boolValue() ? L("Kashida on\n") : L("Kashida off\n"));
  LWOpenTypeFeatures* features = opentypeFeaturesInVariation(v);
  lines.push_back(pf::String::format(L("OpenType: %@\n"), features ? features->stringDescription() : pf::String(u"")));
  // The last entry has no line break, so the joined text does not end in an empty line.
  lines.push_back(pf::String::format(L("Case: %@"), describe(caseTypeInVariation(v))));
  pf::String summary(u"");
  for (const pf::String& line : lines) summary = pf::String::format("%@%@", summary, line);
  return summary;
}

// Looks for stored overrides. The base is left out, as it is never a variation of itself.
bool LWCharacterStyle::hasVariations() const {
  for (int32_t v = 1; v < kVariationCount; ++v) {
    if (!variations_[v]->isEmpty()) return true;
  }
  return false;
}

bool LWCharacterStyle::hasVariation(int32_t variation) const {
  return variation >= 1 && variation < kVariationCount && !variations_[variation]->isEmpty();
}

// Variation 0 is refused, because the other variations fall back on the base and need its values.
void LWCharacterStyle::clearVariation(int32_t variation) {
  if (variation < 1 || variation >= kVariationCount) return;
  variations_[variation]->removeAllObjects();
  markRenderingChanged();
  invalidateCaches();
}

// Returns before marking anything when there are no overrides, so an unvaried style does not count
// as changed.
void LWCharacterStyle::clearAllVariations() {
  if (!hasVariations()) return;
  for (int32_t v = 1; v < kVariationCount; ++v) variations_[v]->removeAllObjects();
  markRenderingChanged();
  invalidateCaches();
}

// Drops overrides that have come to equal the base. They arise when the base changes: with 18 in
// variation 1 and 12 in the base, setting the base to 18 leaves the variation's 18 in place.
// Resolved values stay equal, so rendering is not marked as changed, but the caches were filled
// from the removed entries and must be rebuilt. Keys outside the attribute list are not touched.
void LWCharacterStyle::cleanRedundantVariations() {
  for (int32_t v = 1; v < kVariationCount; ++v) {
    for (const pf::String& key : allCharacterStyleAttributeKeys()) {
      pf::Object* own = variations_[v]->objectForKey(key);
      if (own && pf::objectsEqual(own, variations_[0]->objectForKey(key))) {
        variations_[v]->removeObjectForKey(key);
        invalidateCaches();
      }
    }
  }
}

// Collects the stored fonts, not the resolved ones: a variation adds only fonts it overrides. The
// same font may appear twice, for example when it is both main and secondary font of the base.
pf::Ref<pf::Array> LWCharacterStyle::getFonts() const {
  auto fonts = pf::make<pf::MutableArray>();
  for (const auto& variation : variations_) {
    for (const pf::String* key : {&kCharacterMainFontKey, &kCharacterSecondaryFontKey}) {
      if (pf::Object* font = variation->objectForKey(*key)) fonts->addObject(pf::Ref<pf::Object>(font));
    }
  }
  return fonts;
}

bool LWCharacterStyle::hasSubstitutedFonts() const {
  if (!validHasSubstitutedFonts_) {
    cacheHasSubstitutedFonts_ = false;
    // The named Ref keeps the array alive through the loop; the loop would not extend the life of
    // a temporary Ref that it dereferences.
    const pf::Ref<pf::Array> fonts = getFonts();
    for (const pf::Ref<pf::Object>& font : *fonts) {
      // The static cast relies on the class checks made when values are stored, which let only an
      // LWCharacterFont stand under the two font keys.
      if (static_cast<LWCharacterFont*>(font.get())->isSubstituted()) {
        cacheHasSubstitutedFonts_ = true;
        break;
      }
    }
    validHasSubstitutedFonts_ = true;
  }
  return cacheHasSubstitutedFonts_;
}

// Sends each attribute through setAttribute() within one modification, so its rules hold here too:
// an override equal to the base clears the variation's entry, and a value of the wrong class is
// ignored. Attributes missing from the dictionary stay as they are. The result is the answer of
// endModification().
bool LWCharacterStyle::applyCharacterOverridesFromDictionary(const pf::Dictionary* attributes, int32_t variation) {
  startModification();
  if (attributes) {
    for (const pf::String& key : allCharacterStyleAttributeKeys()) {
      if (pf::Object* value = attributes->objectForKey(key)) setAttribute(value, key, variation);
    }
  }
  return endModification();
}

// Finds run values that merely repeat what the style gives in the run's own variation. Under a
// style of size 12, a run size of 12 is listed and one of 14 is not. When there is nothing to list
// the answer is null, not an empty array, so callers have to test it.
pf::Ref<pf::Array> LWCharacterStyle::collectRedundentOverrideKeys(const pf::Dictionary* runAttributes) const {
  if (!runAttributes) return nullptr;
  const int32_t variation = variationValueOfRun(runAttributes);
  auto keys = pf::make<pf::MutableArray>();
  for (int32_t k = 0; k < kAttributeCount; ++k) {
    const pf::String& key = *attributeRows()[k].key;
    pf::Object* value = runAttributes->objectForKey(key);
    if (value && pf::objectsEqual(value, resolved(static_cast<Index>(k), variation))) keys->addObject(pf::box(key));
  }
  return keys->isEmpty() ? nullptr : pf::Ref<pf::Array>(keys);
}

// Packs the features into six bits: bits 0 and 1 come from font trait bits 2 and 1, in swapped
// order, bits 2 and 3 from the line type, and bits 4 and 5 from the position. Traits 3, line type
// 1 and position 2 give 3 + 4 + 32 = 39. The masks keep a larger value from spilling into the next
// field. A null font adds nothing.
uint32_t LWCharacterStyle::calculateMatchingValueWithFont(const LWCharacterFont* font, int32_t lineTypeValue,
                                                          int32_t supersubTypeValue) {
  uint32_t value = 0;
  if (font) {
    const uint32_t traits = font->fontTraits();
    if (traits & 2) value |= 1;
    if (traits & 1) value |= 2;
  }
  value |= (static_cast<uint32_t>(lineTypeValue) & 3) << 2;
  value |= (static_cast<uint32_t>(supersubTypeValue) & 3) << 4;
  return value;
}

// Scores the resolved values, so a variation that overrides only the font still carries the base's
// line type and position.
void LWCharacterStyle::fillVariationsMatchingScores() const {
  for (int32_t v = 0; v < kVariationCount; ++v) {
    LWLineType* line = lineTypeInVariation(v);
    LWSupersubType* position = supersubTypeInVariation(v);
    variationMatchingScores_[v] =
        calculateMatchingValueWithFont(mainFontInVariation(v), line ? line->value() : 0, position ? position->value() : 0);
  }
  variationMatchingScoreValid_ = true;
}

// Picks the variation that shares the most significant bits with matchingValue. The shared bits
// are compared as a number, so agreement in position outweighs line type, and line type outweighs
// font traits. A value of 5 against stored scores 0, 1 and 4 shares 0, 1 and 4, and variation 2
// wins. Ties go to the lower variation, and variation 0 is the answer when nothing is shared.
LWCharacterStyleVariation* LWCharacterStyle::matchVariationWithVariationMatcingValue(uint32_t matchingValue) const {
  if (!variationMatchingScoreValid_) fillVariationsMatchingScores();
  uint32_t bestScore = 0;
  int32_t best = 0;
  for (int32_t v = 0; v < kVariationCount; ++v) {
    const uint32_t score = matchingValue & variationMatchingScores_[v];
    if (score > bestScore) {
      bestScore = score;
      best = v;
    }
  }
  return LWCharacterStyleVariation::characterStyleVariationWithValue(best);
}

// Makes this style a copy of other in place, so holders of the pointer see the new values. Answers
// false, changing nothing, when other is null, of another kind or already equal, the shortcut
// included.
bool LWCharacterStyle::applyStyle(const LWStyle* other) {
  auto* style = dynamic_cast<const LWCharacterStyle*>(other);
  if (!style || isEqualToCharacterStyle(style, false, false, false)) return false;
  setName(style->name());
  setShortcut(style->shortcut_);
  setStyleID(style->styleID());
  for (int32_t v = 0; v < kVariationCount; ++v) {
    // Dictionaries that already match are kept, so a change of name alone does not mark the
    // rendering as changed. The others are copied, never shared with the source.
    if (variations_[v]->isEqualToDictionary(*style->variations_[v])) continue;
    variations_[v] = style->variations_[v]->mutableCopy();
    markRenderingChanged();
    invalidateCaches();
  }
  return true;
}

pf::Ref<LWStyle> LWCharacterStyle::copyStyle(bool uniqueID) const { return styleWithCharacterStyle(this, uniqueID); }

// Compares the stored dictionaries, not the resolved values. A style with a redundant override,
// such as size 12 over a base of 12, therefore differs from one without it, although both give the
// same text.
bool LWCharacterStyle::isEqualToCharacterStyle(const LWCharacterStyle* style, bool ignoreName, bool ignoreID,
                                               bool ignoreShortcut) const {
  if (style == this) return true;
  if (!style) return false;
  if (!ignoreName && name() != style->name()) return false;
  if (!ignoreID && styleID() != style->styleID()) return false;
  if (!ignoreShortcut && shortcut_ != style->shortcut_) return false;
  for (int32_t v = 0; v < kVariationCount; ++v) {
    if (!variations_[v]->isEqualToDictionary(*style->variations_[v])) return false;
  }
  return true;
}

// A style of another kind becomes null in the cast and compares as unequal. The shortcut is
// ignored here and in isDeeplyEqual(), so styles that differ only in it count as the same.
bool LWCharacterStyle::isEqualToStyle(const LWStyle* style, bool ignoreName, bool ignoreID) const {
  return isEqualToCharacterStyle(dynamic_cast<const LWCharacterStyle*>(style), ignoreName, ignoreID, true);
}

bool LWCharacterStyle::isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const {
  return isEqualToCharacterStyle(dynamic_cast<const LWCharacterStyle*>(other), false, ignoreStyleIDs, true);
}

pf::String LWCharacterStyle::description() const {
  return pf::String::format("%@ %@ ID:%@", pf::Object::description(), name(), styleID());
}

void LWCharacterStyle::encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const {
  coder.encodeString(name(), "name");
  coder.encodeString(shortcut_, "shortcut");
  coder.encodeString(styleID(), "unique-id");
  coder.startChild("variations");
  // Each slot is handed over in order, empty ones too, because position alone tells the reader
  // which variation a dictionary belongs to.
  for (const auto& variation : variations_)
    coder.encodeDictionary(variation.get(), "variation", character_internalToXMLMapping());
  coder.endChild();
}

// Reads a reference to a pooled style; pooledObjectXMLBuilder() is the one for the style's own
// content.
pf::Ref<LWXMLObjectBuilding> LWCharacterStyle::xmlBuilder() { return LWXMLPooledObjectReferenceBuilder::builder(); }

// The element names must match those written by encodeAsPooledObjectWithLWXMLCoder() and those
// asked for in initWithLWXMLCoder(); a rename in one place alone would lose the value on reading.
pf::Ref<LWXMLObjectBuilding> LWCharacterStyle::pooledObjectXMLBuilder() {
  return LWXMLObjectBuilder::forClass<LWCharacterStyle>({
      {"name", LWXMLNSStringBuilder::builder()},
      {"shortcut", LWXMLNSStringBuilder::builder()},
      {"unique-id", LWXMLNSStringBuilder::builder()},
      {"variations", LWXMLNSArrayBuilder::builderWithElementBuilder(
                         LWXMLDictionaryBuilder::builderWithElementBuilders(character_attributeXMLBuilders(),
                                                                            character_xmlToInternalMapping()),
                         "variation")},
  });
}

// If the decoded variations are not an array, the cast gives null and the style is built from
// defaults. Too many variations, or one that is not a dictionary, make the whole result null.
pf::Ref<pf::Object> LWCharacterStyle::initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary*) {
  pf::Ref<LWCharacterStyle> style =
      styleWithName(pf::stringValue(coder.decodeObjectForKey("name")), pf::stringValue(coder.decodeObjectForKey("shortcut")),
                    pf::stringValue(coder.decodeObjectForKey("unique-id")),
                    dynamic_cast<pf::Array*>(coder.decodeObjectForKey("variations")));
  if (!style) return nullptr;
  // The answer may be an equal style already known to the current context rather than the one just
  // built, so callers must use the returned object.
  return LWStyleUnifyDecoded(style);
}
