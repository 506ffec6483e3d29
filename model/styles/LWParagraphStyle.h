#pragma once
// The paragraph-level formatting of the paragraphs that refer to the style: alignment, margins, tab stops, line
// spacing, space above and below, how lines are kept together, hyphenation, the associated character style and the
// name of the next paragraph's style. Paragraphs may override seven of these (the override keys of the text model).
//
// The keep options are packed into one word for the layout engine and kept current by every keep setter. The
// hyphenator is made by the hyphenation code through a registered maker and cached until a hyphenation setting
// changes; with no maker registered the style has none.
//
// Stored elements that are missing read as the defaults of a new style, never as empty fields.

#include <cstdint>
#include <functional>

#include "model/styles/LWStyle.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWBool;
class LWCharacterStyle;
class LWFloat;
class LWKeepLinesType;
class LWLineSpacing;
class LWParagraphAlignment;
class LWParagraphMargins;
class LWTabGroup;
class LWXMLDecoder;

class LWParagraphStyle final : public LWStyleOfKind<LWStyleKind::paragraph, LWStyle> {
 public:
  // Every field, in field order (the designated constructor takes one of these).
  struct Fields {
    pf::String name;
    pf::String styleID;
    pf::String shortcut;
    pf::Ref<LWParagraphAlignment> alignment;
    pf::Ref<LWParagraphMargins> margins;
    pf::Ref<LWTabGroup> tabs;
    pf::Ref<LWLineSpacing> lineSpacing;
    pf::Ref<LWFloat> spaceBefore;
    pf::Ref<LWFloat> spaceAfter;
    pf::Ref<LWBool> spaceBeforeAtTop;
    pf::Ref<LWCharacterStyle> characterStyle;  // may be null
    pf::String nextStyleName;                  // may be null
    pf::Ref<LWBool> keepLinesTogether;
    pf::Ref<LWKeepLinesType> keepLinesType;
    int32_t keepFirstCount = 1;
    int32_t keepLastCount = 1;
    int32_t keepWithNumber = 0;
    pf::Ref<LWBool> hyphenOn;
    pf::String hyphenDictionaryName;
    pf::Ref<LWBool> hyphenCustomizeMinimums;
    int32_t hyphenMinWordLength = 5;
    int32_t hyphenMinBeforeHyphen = 2;
    int32_t hyphenMinAfterHyphen = 2;
    pf::Ref<LWFloat> hyphenZone;
    int32_t hyphenLimit = 3;

    // The defaults of a new style (alignment "justify", empty tab group ...), with an empty name and identifier.
    static Fields newStyleDefaults();
  };

  // Makes the hyphenator of a style (null when it has none); the hyphenation code registers it.
  using HyphenatorMaker = std::function<pf::Ref<pf::Object>(const LWParagraphStyle& style)>;
  static void setHyphenatorMaker(HyphenatorMaker maker);
  // Finds a hyphenation dictionary by name (null when unknown); the hyphenation code registers it.
  using HyphenationDictionaryLookup = std::function<pf::Ref<pf::Object>(const pf::String& name)>;
  static void setHyphenationDictionaryLookup(HyphenationDictionaryLookup lookup);

  explicit LWParagraphStyle(Fields fields);
  static pf::Ref<LWParagraphStyle> styleWithParagraphStyleName(const pf::String& name);
  static pf::Ref<LWParagraphStyle> styleWithParagraphStyle(const LWParagraphStyle* style, bool uniqueID);
  static LWParagraphStyle* systemParagraphStyle();
  static LWParagraphStyle* defaultParagraphStyle();
  static pf::String generateUniqueStyleID() { return LWStyleGenerateUniqueID(LWStyleKind::paragraph); }

  const Fields& fields() const { return f_; }
  const pf::String& shortcut() const { return f_.shortcut; }
  LWParagraphAlignment* alignment() const { return f_.alignment.get(); }
  LWParagraphMargins* margins() const { return f_.margins.get(); }
  LWTabGroup* tabs() const { return f_.tabs.get(); }
  LWLineSpacing* lineSpacing() const { return f_.lineSpacing.get(); }
  LWFloat* spaceBefore() const { return f_.spaceBefore.get(); }
  LWFloat* spaceAfter() const { return f_.spaceAfter.get(); }
  LWBool* spaceBeforeAtTop() const { return f_.spaceBeforeAtTop.get(); }
  LWCharacterStyle* characterStyle() const { return f_.characterStyle.get(); }
  const pf::String& nextStyleName() const { return f_.nextStyleName; }
  LWBool* keepLinesTogether() const { return f_.keepLinesTogether.get(); }
  LWKeepLinesType* keepLinesType() const { return f_.keepLinesType.get(); }
  int32_t keepFirstCount() const { return f_.keepFirstCount; }
  int32_t keepLastCount() const { return f_.keepLastCount; }
  int32_t keepWithNumber() const { return f_.keepWithNumber; }
  LWBool* hyphenOn() const { return f_.hyphenOn.get(); }
  const pf::String& hyphenDictionaryName() const { return f_.hyphenDictionaryName; }
  LWBool* hyphenCustomizeMinimums() const { return f_.hyphenCustomizeMinimums.get(); }
  int32_t hyphenMinWordLength() const { return f_.hyphenMinWordLength; }
  int32_t hyphenMinBeforeHyphen() const { return f_.hyphenMinBeforeHyphen; }
  int32_t hyphenMinAfterHyphen() const { return f_.hyphenMinAfterHyphen; }
  LWFloat* hyphenZone() const { return f_.hyphenZone.get(); }
  int32_t hyphenLimit() const { return f_.hyphenLimit; }
  uint32_t keepOptions() const { return keepOptions_; }
  // A ten-line text of the style's values, for the style editors.
  pf::String summery() const;
  // The cached hyphenator (see above).
  pf::Object* hyphenator();
  // The dictionary named by hyphenDictionaryName, or null (also while no lookup is registered).
  pf::Ref<pf::Object> hyphenationDictionary() const;

  void setName(const pf::String& name) { setNameValue(name); }
  void setStyleID(const pf::String& styleID) { setStyleIDValue(styleID); }
  void setShortcut(const pf::String& shortcut) { f_.shortcut = shortcut; }
  void setNextStyleName(const pf::String& name) { f_.nextStyleName = name; }
  void setAlignment(LWParagraphAlignment* alignment);
  void setMargins(LWParagraphMargins* margins);
  void setTabs(LWTabGroup* tabs);
  void setLineSpacing(LWLineSpacing* lineSpacing);
  void setSpaceBefore(LWFloat* space);
  void setSpaceAfter(LWFloat* space);
  void setSpaceBeforeAtTop(LWBool* flag);
  void setCharacterStyle(LWCharacterStyle* style);
  void setKeepLinesTogether(LWBool* flag);
  void setKeepLinesType(LWKeepLinesType* type);
  void setKeepFirstCount(int32_t count);
  void setKeepLastCount(int32_t count);
  void setKeepWithNumber(int32_t count);
  void setHyphenOn(LWBool* flag);
  void setHyphenDictionaryName(const pf::String& name);
  void setHyphenCustomizeMinimums(LWBool* flag);
  void setHyphenMinWordLength(int32_t length);
  void setHyphenMinBeforeHyphen(int32_t count);
  void setHyphenMinAfterHyphen(int32_t count);
  void setHyphenZone(LWFloat* zone);
  void setHyphenLimit(int32_t limit);

  // The setter of an override key; other keys log "Unknown paragraph override". A value of the wrong class is
  // ignored.
  void applyOverride(pf::Object* value, const pf::String& key);
  bool applyParagraphOverridesFromDictionary(const pf::Dictionary* attributes);
  // The override keys whose value equals the style's (possibly empty, never null).
  pf::Ref<pf::Array> collectRedundentOverrideKeys(const pf::Dictionary* attributes) const;

  bool applyStyle(const LWStyle* style) override;
  pf::Ref<LWStyle> copyStyle(bool uniqueID) const override;
  bool isEqualToStyle(const LWStyle* style, bool ignoreName, bool ignoreID) const override;
  bool isEqualToParagraphStyle(const LWParagraphStyle* style, bool ignoreName, bool ignoreID,
                               bool ignoreShortcut) const;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  void reloadInternalsWithEnvironment(LWStyleEnvironment* environment) override;
  pf::String description() const override;

  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 protected:
  void addReferredStylesToStyleSet(LWStyleSet* styleSet) override;

 private:
  void calcKeepOptions();
  void keepChanged();
  void hyphenationChanged();

  Fields f_;
  uint32_t keepOptions_ = 0;
  bool hyphenatorValid_ = false;
  pf::Ref<pf::Object> hyphenator_;
};
