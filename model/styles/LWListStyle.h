#pragma once
// A named style of nine list levels (LWListLevelAttributes), level 1 first. Paragraphs refer to it with their list
// level and may override single attributes of a level (LWListLevelAttributesOverride). A stored style with other
// than nine levels is repaired on reading: missing levels repeat the last one (or the default level), extra ones
// are dropped.

#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWStyle.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWListStyle final : public LWStyleOfKind<LWStyleKind::list, LWStyle> {
 public:
  static constexpr int32_t kLevelCount = 9;

  // levels: the level attributes (repaired to nine as above; elements of another class are skipped).
  LWListStyle(const pf::String& name, const pf::String& styleID, const pf::Array* levels);
  // Nine levels at 42, 42 and 18 points, arabic numbers with a dot, in the character style.
  static pf::Ref<LWListStyle> styleWithListStyleName(const pf::String& name, LWCharacterStyle* characterStyle);
  static pf::Ref<LWListStyle> styleWithListStyle(const LWListStyle* style, bool uniqueID);
  static pf::String generateUniqueStyleID() { return LWStyleGenerateUniqueID(LWStyleKind::list); }

  const pf::Array* levelAttributes() const { return levels_.get(); }
  // Levels 1 to 9; others answer null.
  LWListLevelAttributes* listLevelAttributesForLevel(int32_t level) const;
  void setName(const pf::String& name) { setNameValue(name); }
  void setStyleID(const pf::String& styleID) { setStyleIDValue(styleID); }
  // A changed array (element by element) affects rendering; it is repaired to nine levels.
  void setLevelAttributes(const pf::Array* levels);
  // Replaces one level without marking a rendering change (editors work on copies); other levels are ignored.
  void setListLevelAttributes(LWListLevelAttributes* attributes, int32_t level);
  // The level override keys of the paragraph attributes that repeat the style; null when none or without a level.
  pf::Ref<pf::Array> collectRedundentOverrideKeys(const pf::Dictionary* attributes) const;

  bool applyStyle(const LWStyle* style) override;
  pf::Ref<LWStyle> copyStyle(bool uniqueID) const override { return styleWithListStyle(this, uniqueID); }
  bool isEqualToStyle(const LWStyle* style, bool ignoreName, bool ignoreID) const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  void reloadInternalsWithEnvironment(LWStyleEnvironment* environment) override;
  pf::String description() const override;

  // "name", "unique-id", "levels" with nine "level-attributes".
  void encodeAsPooledObjectWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 protected:
  void addReferredStylesToStyleSet(LWStyleSet* styleSet) override;

 private:
  static pf::Ref<pf::MutableArray> repairedLevels(const pf::Array* levels);

  pf::Ref<pf::MutableArray> levels_;
};
