#pragma once
// The attributes of one page kind (odd, even or first page) of a page style: background colour and image, whether
// the kind shows a header and a footer, their texts and heights. Immutable; "changing" one makes a new value.
//
// Header and footer texts are stored in the document text form, which the document storage code writes and reads.
// It registers that coding with setTextCoding; until then the texts are neither written nor read (a text read back
// is the empty text).

#include <functional>

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/text/LWDeepEquality.h"
#include "model/text/LWRelatedStyles.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWBool;
class LWFloat;
class LWPageBackgroundImage;
class LWXMLColor;
class LWXMLDecoder;

class LWSpreadPartAttributes final : public pf::Object,
                                     public LWXMLCoding,
                                     public LWDeepComparing,
                                     public LWRelatedStylesAdding {
 public:
  // The fields, in order.
  enum Field : size_t {
    kHasHeader, kHasFooter, kHeaderText, kFooterText, kHeaderHeight, kFooterHeight, kAutoHeaderHeight,
    kAutoFooterHeight, kBackgroundColor, kBackgroundImage, kFieldCount,
  };

  // How header and footer texts are written into an element the caller opened, and the builder that reads them.
  // compatibility brings a text read from an older document (kind and version as the document storage code names
  // them) up to date; without one, such texts are taken as they are.
  struct TextCoding {
    std::function<void(LWXMLEncoder& coder, const pf::AttributedString& text)> encode;
    std::function<pf::Ref<LWXMLObjectBuilding>()> builder;
    std::function<void(pf::Ref<pf::AttributedString>& text, int kind, uint32_t version)> compatibility;
  };
  static void setTextCoding(TextCoding coding);
  // The kinds of texts of older documents: spread parts of the sequential form and of XML version 0.
  enum : int { kSequentialTextKind = 4, kOldXMLTextKind = 5 };
  static void processTextForCompatibility(pf::Ref<pf::AttributedString>& text, int kind, uint32_t version);

  // values in field order; missing ones (or of the wrong class) take the defaults of a new spread part.
  explicit LWSpreadPartAttributes(std::vector<pf::Ref<pf::Object>> values);
  // White, no header or footer, empty texts in the default styles, heights 0, automatic heights, no image.
  static pf::Ref<LWSpreadPartAttributes> defaultSpreadPart();
  // The same with heights 20 and empty texts in the given styles (the spread part of a new page style).
  static pf::Ref<LWSpreadPartAttributes> spreadPartWithStyles(pf::Object* paragraphStyle, pf::Object* characterStyle);

  pf::Object* field(Field f) const { return values_[f].get(); }
  LWBool* hasHeader() const;
  LWBool* hasFooter() const;
  pf::AttributedString* headerText() const;
  pf::AttributedString* footerText() const;
  LWFloat* headerHeight() const;
  LWFloat* footerHeight() const;
  LWBool* autoHeaderHeight() const;
  LWBool* autoFooterHeight() const;
  LWXMLColor* backgroundColor() const;
  LWPageBackgroundImage* backgroundImage() const;

  // The field a page key of any page kind names; -1 for other keys.
  static int fieldForKey(const pf::String& key);
  // The field a key names; raises "NSInternalInconsistencyException" for other keys.
  pf::Object* attributeForKey(const pf::String& key) const;
  // The receiver with the fields the keys name replaced by the dictionary's values; the receiver itself when none
  // was replaced. Keys of other kinds and values of the wrong class are ignored.
  pf::Ref<LWSpreadPartAttributes> spreadPartAttributesBySettingAttributes(const std::vector<pf::String>& keys,
                                                                          const pf::Dictionary* values) const;
  pf::Ref<LWSpreadPartAttributes> spreadPartAttributesBySettingValue(pf::Object* value, const pf::String& key) const;
  pf::Ref<LWSpreadPartAttributes> spreadPartWithFields(std::initializer_list<std::pair<Field, pf::Ref<pf::Object>>> fields) const;

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;
  void addRelatedStylesToStyleSet(LWStyleSetBase* styleSet) override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  std::vector<pf::Ref<pf::Object>> values_;
};
