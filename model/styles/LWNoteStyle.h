#pragma once
// How the notes of a note stream are numbered, marked and placed: the reference symbol and the note's own symbol,
// the tab after it, the character and paragraph style of the note text, placement, splitting, numbering restarts,
// separation from the reference, and the separator line. A note stream refers to the style and may override each
// attribute under its note override key.

#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/styles/LWTableDrivenStyle.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWCharacterStyle;
class LWParagraphStyle;

class LWNoteStyle final : public LWStyleOfKind<LWStyleKind::note, LWTableDrivenStyle> {
 public:
  enum Index : size_t {
    kReferenceSymbolAttributes, kNoteSymbolAttributes, kNoteSymbolTab, kNoteTextAttributes, kNotePosition,
    kNoteSplittingPermission, kIndexingType, kMaySeparate, kSpaceAboveSeperator, kSpaceBelowSeperator,
    kSeperatorPlacment, kSeperatorLineType, kSeperatorColor, kSeperatorLineWidth, kSeperatorCoverage,
  };

  LWNoteStyle(const pf::String& name, const pf::String& styleID, std::vector<pf::Ref<pf::Object>> values);
  // Arabic symbols without decoration, the note symbol in the character style, a tab after it, the note text in
  // the two styles, bottom of column, split anywhere, restart every page, a solid black 1-point separator over 30%
  // at the left with 14 points above and 10 below.
  static pf::Ref<LWNoteStyle> styleWithNoteStyleName(const pf::String& name, LWCharacterStyle* characterStyle,
                                                     LWParagraphStyle* paragraphStyle);
  static pf::Ref<LWNoteStyle> styleWithNoteStyle(const LWNoteStyle* style, bool uniqueID);
  static pf::String generateUniqueStyleID() { return LWStyleGenerateUniqueID(LWStyleKind::note); }
  static const std::vector<AttributeRow>& attributeRows();

  const std::vector<AttributeRow>& rows() const override { return attributeRows(); }

  LWNoteSymbolAttributes* referenceSymbolAttributes() const {
    return static_cast<LWNoteSymbolAttributes*>(attributeAtIndex(kReferenceSymbolAttributes));
  }
  LWNoteSymbolAttributes* noteSymbolAttributes() const {
    return static_cast<LWNoteSymbolAttributes*>(attributeAtIndex(kNoteSymbolAttributes));
  }
  pf::Dictionary* noteTextAttributes() const { return static_cast<pf::Dictionary*>(attributeAtIndex(kNoteTextAttributes)); }

  pf::Ref<LWStyle> copyStyle(bool uniqueID) const override { return styleWithNoteStyle(this, uniqueID); }
  void reloadInternalsWithEnvironment(LWStyleEnvironment* environment) override;

  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWXMLObjectBuilding> pooledObjectXMLBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 protected:
  void addReferredStylesToStyleSet(LWStyleSet* styleSet) override;
};
