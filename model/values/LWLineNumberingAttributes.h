#pragma once
// How a section numbers the lines of its columns: when the count restarts, how it counts, which lines show a
// number, where the numbers stand, the separator line between numbers and text, and the numbers' own character
// attributes. Immutable: each "BySetting" operation makes a copy that differs in one setting. The number counting
// starts at is kept by the section, not here.
//
// Every field always holds a value: a missing one (an element absent from a document, a null argument) takes the
// default of defaultLineNumberingAttributes(), so readers never meet an empty setting.
//
// In an archive: one child element per field, in field order, each in its value's own form; the character
// attributes as a dictionary under the document's character attribute names.

#include <cstdint>
#include <functional>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLColor.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineNumberingAlignment.h"
#include "model/values/LWLineNumberingChannel.h"
#include "model/values/LWLineNumberingPosition.h"
#include "model/values/LWLineNumberingRestartMode.h"
#include "model/values/LWLineNumberingWhat.h"
#include "model/values/LWNumericNotationType.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/Forward.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Values.h"

class LWXMLDecoder;

class LWLineNumberingAttributes final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  // The character style the numbers are drawn in unless their attributes name another; the style subsystem
  // installs it. Without one, resolvedCharacterAttributes() holds the numbers' own attributes only.
  using CharacterStyleSource = std::function<pf::Ref<pf::Object>()>;
  static void setDefaultLineNumberingCharacterStyleSource(CharacterStyleSource source);

  // Null arguments take the defaults; increment and displayEvery are integer numbers (a display interval below 1
  // displays every count).
  LWLineNumberingAttributes(LWLineNumberingRestartMode* restartMode, pf::Ref<pf::Number> increment,
                            LWNumericNotationType* numberingType, LWLineNumberingChannel* numberingChannel,
                            LWLineNumberingWhat* numberWhat, pf::Ref<pf::Number> displayEvery,
                            LWBool* alwaysDisplayFirst, LWBool* alwaysDisplayLast, LWBool* onlyCountNumbered,
                            LWBool* ignoreEmptyLines, LWLineNumberingPosition* numberingPosition,
                            pf::Ref<LWFloat> numberingDistanceFromLine, LWLineNumberingAlignment* numberingAlignment,
                            LWStrokeType* seperatorLineType, pf::Ref<LWFloat> seperatorWeight,
                            pf::Ref<LWXMLColor> seperatorColor, pf::Ref<LWFloat> seperatorDistanceFromLine,
                            const pf::Dictionary* numberingCharacterAttributes);
  // Continuous arabic counting of lines in channel 1, every line displayed, empty lines not counted; numbers
  // before the text at 12 points, naturally aligned; no separator (1 point, black, 6 points from the text); no
  // character attributes of their own.
  static pf::Ref<LWLineNumberingAttributes> defaultLineNumberingAttributes();

  LWLineNumberingRestartMode* restartMode() const { return restartMode_; }
  pf::Number* increment() const { return increment_.get(); }
  LWNumericNotationType* numberingType() const { return numberingType_; }
  LWLineNumberingChannel* numberingChannel() const { return numberingChannel_; }
  LWLineNumberingWhat* numberWhat() const { return numberWhat_; }
  pf::Number* displayEvery() const { return displayEvery_.get(); }
  LWBool* alwaysDisplayFirst() const { return alwaysDisplayFirst_; }
  LWBool* alwaysDisplayLast() const { return alwaysDisplayLast_; }
  LWBool* onlyCountNumbered() const { return onlyCountNumbered_; }
  LWBool* ignoreEmptyLines() const { return ignoreEmptyLines_; }
  LWLineNumberingPosition* numberingPosition() const { return numberingPosition_; }
  LWFloat* numberingDistanceFromLine() const { return numberingDistanceFromLine_.get(); }
  LWLineNumberingAlignment* numberingAlignment() const { return numberingAlignment_; }
  LWStrokeType* seperatorLineType() const { return seperatorLineType_; }
  LWFloat* seperatorWeight() const { return seperatorWeight_.get(); }
  LWXMLColor* seperatorColor() const { return seperatorColor_.get(); }
  LWFloat* seperatorDistanceFromLine() const { return seperatorDistanceFromLine_.get(); }
  pf::Dictionary* numberingCharacterAttributes() const { return numberingCharacterAttributes_.get(); }

  // The attributes the numbers are drawn with: the default line-numbering character style under "characterStyle",
  // overridden by the numbers' own attributes. Made once.
  pf::Ref<pf::Dictionary> resolvedCharacterAttributes() const;

  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingRestartMode(LWLineNumberingRestartMode* v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingIncrement(pf::Ref<pf::Number> v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingNumberingType(LWNumericNotationType* v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingNumberingChannel(
      LWLineNumberingChannel* v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingNumberWhat(LWLineNumberingWhat* v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingDisplayEvery(pf::Ref<pf::Number> v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingAlwaysDisplayFirst(LWBool* v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingAlwaysDisplayLast(LWBool* v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingOnlyCountNumbered(LWBool* v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingIgnoreEmptyLines(LWBool* v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingNumberingPosition(
      LWLineNumberingPosition* v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingNumberingDistanceFromLine(
      pf::Ref<LWFloat> v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingNumberingAlignment(
      LWLineNumberingAlignment* v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingSeperatorLineType(LWStrokeType* v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingSeperatorWeight(pf::Ref<LWFloat> v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingSeperatorColor(pf::Ref<LWXMLColor> v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingSeperatorDistanceFromLine(
      pf::Ref<LWFloat> v) const;
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingNumberingCharacterAttributes(
      const pf::Dictionary* v) const;
  // The start value is not one of these settings: an equal copy.
  pf::Ref<LWLineNumberingAttributes> lineNumberingAttributesBySettingStartAt(const pf::Object* startAt) const;

  // The same shared enumeration and boolean instances, and equal numbers, floats, colour and character
  // attributes.
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  LWLineNumberingAttributes(const LWLineNumberingAttributes& other);
  template <class F>
  pf::Ref<LWLineNumberingAttributes> copyWith(F change) const;

  LWLineNumberingRestartMode* restartMode_;
  pf::Ref<pf::Number> increment_;
  LWNumericNotationType* numberingType_;
  LWLineNumberingChannel* numberingChannel_;
  LWLineNumberingWhat* numberWhat_;
  pf::Ref<pf::Number> displayEvery_;
  LWBool* alwaysDisplayFirst_;
  LWBool* alwaysDisplayLast_;
  LWBool* onlyCountNumbered_;
  LWBool* ignoreEmptyLines_;
  LWLineNumberingPosition* numberingPosition_;
  pf::Ref<LWFloat> numberingDistanceFromLine_;
  LWLineNumberingAlignment* numberingAlignment_;
  LWStrokeType* seperatorLineType_;
  pf::Ref<LWFloat> seperatorWeight_;
  pf::Ref<LWXMLColor> seperatorColor_;
  pf::Ref<LWFloat> seperatorDistanceFromLine_;
  pf::Ref<pf::Dictionary> numberingCharacterAttributes_;
  mutable pf::Ref<pf::Dictionary> resolvedAttributes_;
};
