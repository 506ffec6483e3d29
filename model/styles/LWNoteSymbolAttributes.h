#pragma once
// One kind of note symbol: its number notation, its decoration and the character attributes it is drawn with.
// Immutable; it also builds the symbol text.

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWRelatedStyles.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWNoteSymbolFormat;
class LWNoteSymbolType;
class LWXMLDecoder;

class LWNoteSymbolAttributes final : public pf::Object,
                                     public LWXMLCoding,
                                     public LWDeepComparing,
                                     public LWRelatedStylesAdding {
 public:
  // Null type or format read as "arabic" and "none".
  LWNoteSymbolAttributes(const pf::Dictionary* characterAttributes, LWNoteSymbolType* symbolType,
                         LWNoteSymbolFormat* symbolFormat);

  const pf::Dictionary* characterAttributes() const { return characterAttributes_.get(); }
  LWNoteSymbolType* symbolType() const { return symbolType_.get(); }
  LWNoteSymbolFormat* symbolFormat() const { return symbolFormat_.get(); }

  // The surrounding attributes overlaid by the symbol's own, without the attributes that are not character ones.
  pf::Ref<pf::Dictionary> noteSymbolAttributesWithSurroundingAttributes(const pf::Dictionary* surrounding) const;
  // The symbol of a note index; with format, decorated by the symbol format.
  pf::Ref<pf::AttributedString> generateNoteSymbolStringWithIndex(int32_t index, const pf::Dictionary* base,
                                                                  bool format) const;

  bool isEqualToNoteSymbolAttributes(const LWNoteSymbolAttributes* other) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  void addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) override;

  // "note-symbol-type", "note-symbol-fromat" and "note-symbol-char-attributes".
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::Ref<pf::Dictionary> characterAttributes_;
  pf::Ref<LWNoteSymbolType> symbolType_;
  pf::Ref<LWNoteSymbolFormat> symbolFormat_;
};
