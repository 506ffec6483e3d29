#pragma once
// The document's choice of styles for its bibliography and its citations: the bibliography's paragraph and
// character styles, how each of the reference manager's eight text formats (plain, bold, italic, bold italic,
// underline and their combinations) maps to character attributes in the bibliography, and, when citation style
// mapping is on, how the ten formats of citations (the eight and superscript, subscript) map. Each mapping entry is
// a dictionary of character attributes, usually a character style and a style variation. Immutable.

#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWDeepEquality.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"

class LWStyleSet;
class LWXMLDecoder;

class LWBibliographySetup final : public pf::Object, public LWXMLCoding, public LWDeepComparing {
 public:
  static constexpr uint32_t kBibliographyMappingCount = 8;
  static constexpr uint32_t kCitationMappingCount = 10;

  // Absent (or malformed) mapping lists take their defaults: eight empty entries for the bibliography, ten entries
  // holding only the style variation of value 0 for citations. Lists of another length are completed or cut, and
  // entries that are not dictionaries take their default, so that every format index reads an entry.
  LWBibliographySetup(pf::Ref<LWParagraphStyle> paragraphStyle, pf::Ref<LWCharacterStyle> characterStyle,
                      const pf::Array* bibliographyCharacterStyleMappings, bool citationStyleMappingActive,
                      const pf::Array* citationStyleMappings);
  // The style set's default paragraph and character styles, the default mappings, citation mapping off.
  static pf::Ref<LWBibliographySetup> setupWithStyleSet(const LWStyleSet& styleSet);

  LWParagraphStyle* bibliographyParagraphStyle() const { return paragraphStyle_.get(); }
  LWCharacterStyle* bibliographyCharacterStyle() const { return characterStyle_.get(); }
  pf::Array* bibliographyCharacterStyleMappings() const { return bibliographyMappings_.get(); }
  bool citationStyleMappingActive() const { return citationStyleMappingActive_; }
  pf::Array* citationStyleMappings() const { return citationMappings_.get(); }

  bool isDeeplyEqual(const pf::Object* other, bool ignoreStyleIDs) const override;
  pf::String description() const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<pf::Object> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  pf::Ref<LWParagraphStyle> paragraphStyle_;
  pf::Ref<LWCharacterStyle> characterStyle_;
  pf::Ref<pf::Array> bibliographyMappings_;
  bool citationStyleMappingActive_;
  pf::Ref<pf::Array> citationMappings_;
};

// A working copy of a setup that the bibliography setup editor changes; copy() hands back an immutable setup.
// Mapping rows outside the lists are ignored.
class LWMutableBibliographySetup final {
 public:
  explicit LWMutableBibliographySetup(const LWBibliographySetup& setup);

  LWParagraphStyle* bibliographyParagraphStyle() const { return paragraphStyle_.get(); }
  LWCharacterStyle* bibliographyCharacterStyle() const { return characterStyle_.get(); }
  const pf::Array& bibliographyCharacterStyleMappings() const { return *bibliographyMappings_; }
  bool citationStyleMappingActive() const { return citationStyleMappingActive_; }
  const pf::Array& citationStyleMappings() const { return *citationMappings_; }

  void setBibliographyParagraphStyle(pf::Ref<LWParagraphStyle> style) { paragraphStyle_ = std::move(style); }
  void setBibliographyCharacterStyle(pf::Ref<LWCharacterStyle> style) { characterStyle_ = std::move(style); }
  void setBibliographyCharacterStyleMapping(uint32_t index, const pf::Dictionary& mapping);
  void setCitationStyleMappingActive(bool active) { citationStyleMappingActive_ = active; }
  void setCitationStyleMapping(uint32_t index, const pf::Dictionary& mapping);

  pf::Ref<LWBibliographySetup> copy() const;

 private:
  pf::Ref<LWParagraphStyle> paragraphStyle_;
  pf::Ref<LWCharacterStyle> characterStyle_;
  pf::Ref<pf::MutableArray> bibliographyMappings_;
  bool citationStyleMappingActive_;
  pf::Ref<pf::MutableArray> citationMappings_;
};
