#pragma once
// How the pages of a page range look: whether the first page and the even pages differ, page-number notation,
// margins and orientation, and one spread part per page kind (odd, even, first). Page ranges refer to the style and
// may override any attribute under the page override keys; the style answers the value of any of those keys and
// converts overrides stored by older versions (a page-style type and two first-page flags) to the present model.

#include "model/styles/LWSpreadPartAttributes.h"
#include "model/styles/LWStyle.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWBool;
class LWPageMarginsAndOrientation;
class LWPageNumberType;

class LWPageStyle final : public LWStyleOfKind<LWStyleKind::page, LWStyle> {
 public:
  struct Fields {
    pf::Ref<LWBool> differentFirstPage;
    pf::Ref<LWBool> differentOddAndEven;
    pf::Ref<LWPageNumberType> numberType;
    pf::Ref<LWPageMarginsAndOrientation> marginsAndOrientation;
    pf::Ref<LWSpreadPartAttributes> oddAttributes;
    pf::Ref<LWSpreadPartAttributes> evenAttributes;
    pf::Ref<LWSpreadPartAttributes> firstAttributes;
  };

  // Missing fields take the values of a new page style (one default spread part for all three kinds).
  LWPageStyle(const pf::String& name, const pf::String& styleID, Fields fields);
  // One spread part (white, no header or footer, empty texts in the styles, heights 20) serves all three kinds.
  static pf::Ref<LWPageStyle> styleWithPageStyleName(const pf::String& name, pf::Object* paragraphStyle,
                                                     pf::Object* characterStyle);
  static pf::Ref<LWPageStyle> styleWithPageStyle(const LWPageStyle* style, bool uniqueID);
  // The shared style "default" in the default paragraph and character styles.
  static LWPageStyle* defaultPageStyle();
  static pf::String generateUniqueStyleID() { return LWStyleGenerateUniqueID(LWStyleKind::page); }

  const Fields& fields() const { return f_; }
  LWBool* differentFirstPage() const { return f_.differentFirstPage.get(); }
  LWBool* differentOddAndEven() const { return f_.differentOddAndEven.get(); }
  LWPageNumberType* numberType() const { return f_.numberType.get(); }
  LWPageMarginsAndOrientation* marginsAndOrientation() const { return f_.marginsAndOrientation.get(); }
  LWSpreadPartAttributes* oddAttributes() const { return f_.oddAttributes.get(); }
  LWSpreadPartAttributes* evenAttributes() const { return f_.evenAttributes.get(); }
  LWSpreadPartAttributes* firstAttributes() const { return f_.firstAttributes.get(); }

  void setName(const pf::String& name) { setNameValue(name); }
  void setStyleID(const pf::String& styleID) { setStyleIDValue(styleID); }
  void setNumberType(LWPageNumberType* type);
  void setDifferentFirstPage(LWBool* flag);
  void setDifferentOddAndEven(LWBool* flag);
  // Margins and orientation affect the layout of every page: a change is a rendering change.
  void setMarginsAndOrientation(LWPageMarginsAndOrientation* margins);
  void setOddAttributes(LWSpreadPartAttributes* part);
  void setEvenAttributes(LWSpreadPartAttributes* part);
  void setFirstAttributes(LWSpreadPartAttributes* part);
  void forceRenderingChanged() { markRenderingChanged(); }

  // The attribute an override key names; raises "NSInternalInconsistencyException" for other keys.
  pf::Object* attributeForKey(const pf::String& key) const;
  // Sets what an override key names; other keys are ignored.
  void setAttribute(pf::Object* value, const pf::String& key);
  pf::Object* resolveAttribute(const pf::String& key, const pf::Dictionary* overrides) const;
  // Sets every page override of the dictionary inside its own bracket; with force, a rendering change regardless.
  bool applyPageOverridesFromDictionary(const pf::Dictionary* overrides, bool force);
  // The page override keys whose value repeats the style's; null when none.
  pf::Ref<pf::Array> collectRedundentOverrideKeys(const pf::Dictionary* overrides) const;
  // The overrides of an older archive in the present model.
  pf::Ref<pf::Dictionary> convertOverridesFromPre29(const pf::Dictionary* overrides) const;

  bool applyStyle(const LWStyle* style) override;
  pf::Ref<LWStyle> copyStyle(bool uniqueID) const override { return styleWithPageStyle(this, uniqueID); }
  bool isEqualToStyle(const LWStyle* style, bool ignoreName, bool ignoreID) const override;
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
  bool sameContents(const LWPageStyle& other, bool ignoreStyleIDs) const;
  // The spread part slot of a page key's kind, or null for keys of no spread part.
  pf::Ref<LWSpreadPartAttributes>* partForKey(const pf::String& key);
  const pf::Ref<LWSpreadPartAttributes>* partForKey(const pf::String& key) const;
  void setPart(pf::Ref<LWSpreadPartAttributes>& slot, LWSpreadPartAttributes* part);

  Fields f_;
};
