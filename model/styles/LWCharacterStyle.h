#pragma once
// A named set of the 25 character attribute values in eight variations. Variation 0 (the base) always holds every
// value; variations 1 to 7 hold only what differs from the base. Runs refer to a style and one variation of it.
//
// Layout reads character attributes for every run, so the typed getters answer from a 25 x 8 table of resolved
// values (the variation's value, else the base's), rebuilt once on the first read after a change. Every stored
// value is checked against its key's class when it enters the style (decoded or set), so the getters cast without
// checks; a value of the wrong class is dropped (and the base takes its default).
//
// Fonts of the built-in styles are made through the registered concrete font class with substitution allowed, so
// names that the machine lacks still give a font.

#include <array>
#include <cstdint>
#include <vector>

#include "model/styles/LWStyle.h"

#include "foundation/xml/LWXMLColor.h"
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
#include "platform/foundation/Assert.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

class LWXMLDecoder;

class LWCharacterStyle final : public LWStyleOfKind<LWStyleKind::character, LWStyle> {
 public:
  static constexpr int32_t kVariationCount = 8;
  static constexpr int32_t kAttributeCount = 25;

  // The attribute indexes (of characterAttributeKeyForIndex and of the resolved table).
  enum Index : int32_t {
    kMainFont, kMainFontSize, kSecondaryFontScript, kSecondaryFont, kSecondaryFontScale, kDirection, kFillType,
    kFillColor, kStrokeType, kStrokeColor, kStrokeWeight, kLineType, kLineStrokeType, kLineStrokeColor,
    kLineStrokeWeight, kBackgroundType, kBackgroundColor, kSupersub, kBaselineShift, kLigatures, kKashida,
    kOpentype, kLanguageDeprecated, kCaseType, kTextLanguage,
  };

  // The designated constructor: variations must hold eight dictionaries (checked by styleWithName); the base is
  // completed with the defaults.
  LWCharacterStyle(const pf::String& name, const pf::String& shortcut, const pf::String& styleID,
                   const std::vector<pf::Ref<pf::Dictionary>>& variations);
  // A style of the stored parts; missing strings read as empty, missing variations as empty, values of the wrong
  // class are dropped. Null only when variations is not an array of at most eight dictionaries.
  static pf::Ref<LWCharacterStyle> styleWithName(const pf::String& name, const pf::String& shortcut,
                                                 const pf::String& styleID, const pf::Array* variations);
  // Main and secondary font of one family and face, the size and colour; named "<family> <face> <size>".
  static pf::Ref<LWCharacterStyle> styleWithMainFontFamily(const pf::String& family, const pf::String& face,
                                                           float size, LWXMLColor* color);
  // A new user style: "Lucida Grande" "Regular" 12 black, the name, a fresh identifier.
  static pf::Ref<LWCharacterStyle> styleWithCharacterStyleName(const pf::String& name);
  static pf::Ref<LWCharacterStyle> styleWithCharacterStyle(const LWCharacterStyle* style, bool uniqueID);
  // Shared built-in styles.
  static LWCharacterStyle* systemCharacterStyle();
  static LWCharacterStyle* defaultCharacterStyle();
  static LWCharacterStyle* defaultLineNumberingCharactareStyle();

  static pf::String generateUniqueStyleID() { return LWStyleGenerateUniqueID(LWStyleKind::character); }
  // The key of an index; "" for others (index 25 also logs "characterAttributeForIndex: unknown index").
  static pf::String characterAttributeKeyForIndex(int32_t index);
  // The index of a key; 0 for unknown keys.
  static int32_t indexForCharacterAttributeKey(const pf::String& key);
  // Whether value may stand under the attribute (it is present and of the attribute's class).
  static bool isAcceptableValue(Index index, const pf::Object* value);
  // A copy of run attributes without the values whose class does not fit their key (the 25 style attributes, the
  // character style and its variation); other keys are kept.
  static pf::Ref<pf::Dictionary> checkedCharacterAttributes(const pf::Dictionary* attributes);
  // The 24 base defaults (all but "characterLanguage").
  static pf::Ref<pf::MutableDictionary> defaultbaseVariationDict();

  const pf::String& shortcut() const { return shortcut_; }
  void setName(const pf::String& name) { setNameValue(name); }
  void setShortcut(const pf::String& shortcut) { shortcut_ = shortcut; }
  void setStyleID(const pf::String& styleID) { setStyleIDValue(styleID); }
  // The eight variation dictionaries (live; change them only through the setters).
  const pf::Dictionary* variation(int32_t variation) const { return variations_[variation & 7].get(); }

  // The variation's own value, else the base's.
  pf::Object* attributeForKey(const pf::String& key, int32_t variation) const;
  // The resolved value of an index in a variation (0 to 7; other values read the base).
  // Counts the changes of the style's values; caches of values derived from the style compare it.
  uint64_t changeCount() const { return changeCount_; }
  pf::Object* resolved(Index index, int32_t variation) const {
    if (!cacheValid_) buildVariationsCache();
    return cache_[index][static_cast<uint32_t>(variation) < 8 ? variation : 0];
  }

  LWCharacterFont* mainFontInVariation(int32_t v) const { return as<LWCharacterFont>(kMainFont, v); }
  pf::Number* mainFontSizeInVariation(int32_t v) const { return as<pf::Number>(kMainFontSize, v); }
  LWScript* secondaryFontScriptInVariation(int32_t v) const { return as<LWScript>(kSecondaryFontScript, v); }
  LWCharacterFont* secondaryFontInVariation(int32_t v) const { return as<LWCharacterFont>(kSecondaryFont, v); }
  pf::Number* secondaryFontScaleInVariation(int32_t v) const { return as<pf::Number>(kSecondaryFontScale, v); }
  LWCharacterDirection* directionInVariation(int32_t v) const { return as<LWCharacterDirection>(kDirection, v); }
  LWFillType* fillTypeInVariation(int32_t v) const { return as<LWFillType>(kFillType, v); }
  LWXMLColor* fillColorInVariation(int32_t v) const { return as<LWXMLColor>(kFillColor, v); }
  LWStrokeType* strokeTypeInVariation(int32_t v) const { return as<LWStrokeType>(kStrokeType, v); }
  LWXMLColor* strokeColorInVariation(int32_t v) const { return as<LWXMLColor>(kStrokeColor, v); }
  LWAbsorelativeFloat* strokeWeightInVariation(int32_t v) const { return as<LWAbsorelativeFloat>(kStrokeWeight, v); }
  LWLineType* lineTypeInVariation(int32_t v) const { return as<LWLineType>(kLineType, v); }
  LWStrokeType* lineStrokeTypeInVariation(int32_t v) const { return as<LWStrokeType>(kLineStrokeType, v); }
  LWXMLColor* lineStrokeColorInVariation(int32_t v) const { return as<LWXMLColor>(kLineStrokeColor, v); }
  LWAbsorelativeFloat* lineStrokeWeightInVariation(int32_t v) const {
    return as<LWAbsorelativeFloat>(kLineStrokeWeight, v);
  }
  LWFillType* backgroundTypeInVariation(int32_t v) const { return as<LWFillType>(kBackgroundType, v); }
  LWXMLColor* backgroundColorInVariation(int32_t v) const { return as<LWXMLColor>(kBackgroundColor, v); }
  LWSupersubType* supersubTypeInVariation(int32_t v) const { return as<LWSupersubType>(kSupersub, v); }
  LWFloat* baselineShiftInVariation(int32_t v) const { return as<LWFloat>(kBaselineShift, v); }
  LWBool* ligaturesInVariation(int32_t v) const { return as<LWBool>(kLigatures, v); }
  LWBool* kashidaInVariation(int32_t v) const { return as<LWBool>(kKashida, v); }
  LWOpenTypeFeatures* opentypeFeaturesInVariation(int32_t v) const { return as<LWOpenTypeFeatures>(kOpentype, v); }
  LWLanguage* languageInVariation_deprecated(int32_t v) const { return as<LWLanguage>(kLanguageDeprecated, v); }
  LWCaseType* caseTypeInVariation(int32_t v) const { return as<LWCaseType>(kCaseType, v); }
  LWTextLanguage* textLanguageInVariation(int32_t v) const { return as<LWTextLanguage>(kTextLanguage, v); }

  // Sets a value (see the rules in the source); a value of the wrong class for the key is ignored.
  void setAttribute(pf::Object* value, const pf::String& key, int32_t variation);
  void setAttribute(pf::Object* value, Index index, int32_t variation);
  void setMainFontSize(float size, int32_t variation);
  void setSecondaryFontScale(float scale, int32_t variation);

  // A multi-line text of the resolved values of a variation, for the style editors.
  pf::String summeryForVariation(int32_t variation) const;

  bool hasVariations() const;
  bool hasVariation(int32_t variation) const;
  void clearVariation(int32_t variation);
  void clearAllVariations();
  void cleanRedundantVariations();
  // The main and secondary fonts held explicitly, base first.
  pf::Ref<pf::Array> getFonts() const;
  bool hasSubstitutedFonts() const;
  // Sets every character style attribute of the run attributes into the variation, in its own bracket.
  bool applyCharacterOverridesFromDictionary(const pf::Dictionary* attributes, int32_t variation);
  // Keys among the 25 whose run value equals the resolved value in the run's variation; null when none.
  pf::Ref<pf::Array> collectRedundentOverrideKeys(const pf::Dictionary* runAttributes) const;

  // Matching of bold, italic, line and position looks to variations.
  static uint32_t calculateMatchingValueWithFont(const LWCharacterFont* font, int32_t lineTypeValue,
                                                 int32_t supersubTypeValue);
  LWCharacterStyleVariation* matchVariationWithVariationMatcingValue(uint32_t matchingValue) const;

  bool applyStyle(const LWStyle* style) override;
  pf::Ref<LWStyle> copyStyle(bool uniqueID) const override;
  bool isEqualToStyle(const LWStyle* style, bool ignoreName, bool ignoreID) const override;
  bool isEqualToCharacterStyle(const LWCharacterStyle* style, bool ignoreName, bool ignoreID,
                               bool ignoreShortcut) const;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  // "name", "shortcut", "unique-id", then "variations" with eight "variation" elements.
  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 protected:
  bool clearsRenderingChangeOnOpen() const override { return false; }

 private:
  template <class T>
  T* as(Index index, int32_t variation) const {
    pf::Object* value = resolved(index, variation);
    PF_DEBUG_ASSERT(!value || dynamic_cast<T*>(value));
    return static_cast<T*>(value);
  }
  void invalidateCaches();
  void buildVariationsCache() const;
  void fillVariationsMatchingScores() const;
  void ensureBaseVariation();

  pf::String shortcut_;
  std::array<pf::Ref<pf::MutableDictionary>, kVariationCount> variations_;
  mutable bool cacheHasSubstitutedFonts_ = false;
  mutable bool validHasSubstitutedFonts_ = false;
  mutable pf::Object* cache_[kAttributeCount][kVariationCount] = {};
  mutable bool cacheValid_ = false;
  uint64_t changeCount_ = 0;
  mutable uint32_t variationMatchingScores_[kVariationCount] = {};
  mutable bool variationMatchingScoreValid_ = false;
};
