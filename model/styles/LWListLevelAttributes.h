#pragma once
// The immutable attributes of one level of a list style: where the level's lines, first line and symbol stand
// (measured from the margin the enclosing levels give), the number notation and decoration of the symbol, and the
// character style and variation the symbol is drawn in. LWListLevelAttributesOverride carries the same attributes
// plus the bits of those it replaces; a paragraph keeps one per level.

#include <cstdint>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWRelatedStyles.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWCharacterStyle;
class LWListStyle;
class LWXMLDecoder;

class LWListLevelAttributes : public pf::Object,
                              public LWXMLCoding,
                              public LWDeepComparing,
                              public LWRelatedStylesAdding {
 public:
  // The seven attributes, in order; also the bits of an override.
  enum Attribute : uint32_t {
    kMarginPosition = 1, kIndentPosition = 2, kSymbolPosition = 4, kSymbolType = 8, kSymbolFormat = 16,
    kSymbolCharacterStyle = 32, kSymbolCharacterStyleVariation = 64,
  };
  static constexpr uint32_t kAllAttributes = 127;

  LWListLevelAttributes(float marginPosition, float indentPosition, float symbolPosition, int32_t symbolType,
                        int32_t symbolFormat, LWCharacterStyle* symbolCharacterStyle,
                        int32_t symbolCharacterStyleVariation);
  // 42, 42, 18, "arabic", "add-dot", the style, the base variation.
  static pf::Ref<LWListLevelAttributes> defaultLevelWithCharacterStyle(LWCharacterStyle* style);

  float marginPosition() const { return marginPosition_; }
  float indentPosition() const { return indentPosition_; }
  float symbolPosition() const { return symbolPosition_; }
  int32_t symbolType() const { return symbolType_; }
  int32_t symbolFormat() const { return symbolFormat_; }
  LWCharacterStyle* symbolCharacterStyle() const { return symbolCharacterStyle_.get(); }
  int32_t symbolCharacterStyleVariation() const { return symbolCharacterStyleVariation_; }

  // The bits of the attributes that are written and compared (all of them for a plain level).
  virtual uint32_t activeAttributes() const { return kAllAttributes; }

  bool isEqualToListLevelAttributes(const LWListLevelAttributes* other) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  void addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) override;
  pf::String description() const override;

  // The symbol of an item: the number (index plus start index) in the level's notation and decoration, then
  // U+0003, with the default paragraph style, the direction, the symbol style and its variation over it.
  pf::Ref<pf::AttributedString> symbolStringForIndex(int32_t index, bool isRTL, int32_t startIndex) const;

  // "margin-pos", "indent-pos", "symbol-pos", "symbol-type", "symbol-format-type", "symbol-character-attributes"
  // (only the active ones).
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 protected:
  // Whether the attributes of the given bits are equal; styles by name and identifier unless ignoreIDs.
  bool attributesEqual(const LWListLevelAttributes& other, uint32_t bits, bool ignoreIDs) const;
  static LWXMLBuilderTable elementBuilders();
  // The decoded attributes; the bits of the elements present.
  static pf::Ref<LWListLevelAttributes> decoded(LWXMLDecoder& coder, uint32_t* present);

  float marginPosition_;
  float indentPosition_;
  float symbolPosition_;
  int32_t symbolType_;
  int32_t symbolFormat_;
  pf::Ref<LWCharacterStyle> symbolCharacterStyle_;
  int32_t symbolCharacterStyleVariation_;
};

class LWListLevelAttributesOverride final : public LWListLevelAttributes {
 public:
  LWListLevelAttributesOverride(float marginPosition, float indentPosition, float symbolPosition, int32_t symbolType,
                                int32_t symbolFormat, LWCharacterStyle* symbolCharacterStyle,
                                int32_t symbolCharacterStyleVariation, uint32_t activeOverrides);
  // The values of a level, with the given bits active.
  static pf::Ref<LWListLevelAttributesOverride> overrideWithValues(const LWListLevelAttributes& values,
                                                                   uint32_t activeOverrides);
  // No bit set, all numbers 0, no style.
  static LWListLevelAttributesOverride* emptyOverride();

  uint32_t activeOverrides() const { return activeOverrides_; }
  uint32_t activeAttributes() const override { return activeOverrides_ & kAllAttributes; }

  pf::Ref<LWListLevelAttributesOverride> listLevelAttributesOverrideByAddingMarginPosition(float value) const;
  pf::Ref<LWListLevelAttributesOverride> listLevelAttributesOverrideByAddingIndentPosition(float value) const;
  pf::Ref<LWListLevelAttributesOverride> listLevelAttributesOverrideByAddingSymbolPosition(float value) const;
  pf::Ref<LWListLevelAttributesOverride> listLevelAttributesOverrideByAddingSymbolType(int32_t value) const;
  pf::Ref<LWListLevelAttributesOverride> listLevelAttributesOverrideByAddingSymbolFormat(int32_t value) const;
  pf::Ref<LWListLevelAttributesOverride> listLevelAttributesOverrideByAddingSymbolCharacterStyle(
      LWCharacterStyle* style) const;
  pf::Ref<LWListLevelAttributesOverride> listLevelAttributesOverrideByAddingSymbolCharacterStyleVariation(
      int32_t value) const;
  // The receiver with the lowest active attribute of other added; null when other has none.
  pf::Ref<LWListLevelAttributesOverride> listLevelAttributeOverrideByAddingOverride(
      const LWListLevelAttributesOverride* other) const;

  bool isEqualToListLevelAttributesOverride(const LWListLevelAttributesOverride* other, bool ignoreIDs) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override { return activeAttributes(); }
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  void addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) override;

  float resolvedMarginPositionWithStyle(const LWListStyle* style, int32_t level) const;
  pf::Ref<LWListLevelAttributes> resolveListLevelAttributesWithStyle(const LWListStyle* style, int32_t level) const;
  // Every active attribute equals the style level's (the character style by identity).
  bool isRedundantOverrideToStyle(const LWListStyle* style, int32_t level) const;
  pf::String stringDescription() const;

  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  // The receiver with one attribute replaced (a position, an integer or the style, by the bit) and its bit added.
  pf::Ref<LWListLevelAttributesOverride> adding(uint32_t bit, float position, int32_t integer,
                                                LWCharacterStyle* style) const;

  uint32_t activeOverrides_;
};

// Whether two override bit fields agree in their seven attribute bits.
inline bool LWActiveListLevelAttributeOverridesEqual(uint32_t a, uint32_t b) {
  return (a & LWListLevelAttributes::kAllAttributes) == (b & LWListLevelAttributes::kAllAttributes);
}
