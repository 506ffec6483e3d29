#pragma once
// One tab stop of a paragraph: its kind, its position on the ruler in points, the character a decimal tab aligns
// on, the leader drawn in its gap, and an identification number unique within its group (0 is not valid) by which
// the ruler and palettes name it while the user edits it. Tabs are immutable; the copy factories make a tab that
// differs in one field.
//
// In an archive a tab is one empty "tab-stop" element whose attributes hold its fields.

#include <cstdint>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "model/values/LWTabLeaderType.h"
#include "model/values/LWTabType.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWXMLDecoder;

class LWTab final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  // The character decimal tabs align on unless told otherwise: the user default "defaultAlignToCharacter" (a
  // one-character string, by default the localized "."), read once; a stored character 0 becomes ".".
  static char16_t defaultAlignmentCharacter();
  // Stores the character in the cache and in the user default.
  static void setDefaultAlignmentCharacter(char16_t character);
  // While set, tab comparison ignores identifications (groups that differ only in them compare equal).
  static void setIgnoreTabIdentificationWhenComparing(bool ignore);

  // Null type or leader type read as "regular" and "none".
  LWTab(LWTabType* type, float position, char16_t alignmentCharacter, LWTabLeaderType* leaderType,
        uint32_t identification);
  static pf::Ref<LWTab> tabWithType(LWTabType* type, float position, char16_t alignmentCharacter,
                                    LWTabLeaderType* leaderType, uint32_t identification) {
    return pf::make<LWTab>(type, position, alignmentCharacter, leaderType, identification);
  }
  // Copies with one field replaced.
  pf::Ref<LWTab> tabWithIdentification(uint32_t identification) const;
  pf::Ref<LWTab> tabWithPosition(float position) const;
  pf::Ref<LWTab> tabWithAlignmentCharacter(char16_t alignmentCharacter) const;
  pf::Ref<LWTab> tabWithLeaderType(LWTabLeaderType* leaderType) const;

  LWTabType* type() const { return type_; }
  float position() const { return position_; }
  char16_t alignmentCharacter() const { return alignmentCharacter_; }
  LWTabLeaderType* leaderType() const { return leaderType_; }
  uint32_t identification() const { return identification_; }
  bool isSingular() const { return type_->isSingularTab(); }
  bool isDecimal() const { return type_->value() == 6; }
  // The fields as the layout code wants them.
  void typeValue(int32_t* type, float* position, char16_t* alignmentCharacter, int32_t* leaderType) const;

  // Equal identifications (unless ignored), positions, kinds and leaders; alignment characters count only for
  // decimal tabs.
  bool isEqualToTab(const LWTab* tab) const;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  // Ascending by position: -1 when tab lies further right, 1 when further left, 0 at the same position.
  int comparePosition(const LWTab* tab) const;
  pf::String description() const override;

  // The attributes "type", "pos", "align-char" (decimal tabs), "leader" (when not "none") and "identi".
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  // Missing attributes read as the first kind of the table, position 0, no leader and identification 0; a
  // decimal tab without a usable "align-char" aligns on the default character, other kinds on ".".
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  LWTabType* type_;
  float position_;
  char16_t alignmentCharacter_;
  LWTabLeaderType* leaderType_;
  uint32_t identification_;
};
