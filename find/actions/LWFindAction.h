#pragma once
// A saved find and replace: the two patterns, the formatting the found text must have and the formatting given to
// the replacement (as overrides and a character style name), where to look and how to match. Immutable.

#include "find/regex/LWRegexGroup.h"
#include "foundation/xml/LWXMLCoding.h"
#include "foundation/xml/LWXMLObjectBuilding.h"
#include "platform/foundation/Collections.h"

class LWStyleSet;
class LWXMLDecoder;

// Match location bits.
enum : uint16_t {
  LWMatchLocationDocumentText = 0x1,
  LWMatchLocationNotes = 0x2,
  LWMatchLocationAutotitles = 0x4,
  LWMatchLocationHeadersAndFooters = 0x8,
  LWMatchLocationCitations = 0x10,
  LWMatchLocationHyperlinks = 0x20,
  LWMatchLocationSelection = 0x4000,
};

class LWFindAction final : public pf::Object, public LWXMLCoding {
 public:
  LWFindAction(pf::Ref<LWRegexGroup> findExpression, pf::Ref<pf::Dictionary> findCharacterOverrides,
               pf::String findCharacterStyleName, pf::String findStyleSetName, pf::Ref<LWRegexGroup> replaceExpression,
               pf::Ref<pf::Dictionary> replaceOverrides, pf::String replaceCharacterStyleName,
               pf::String replaceStyleSetName, uint16_t matchLocation, uint16_t matchOptions);

  LWRegexGroup* findExpression() const { return findExpression_.get(); }
  pf::Dictionary* findCharacterOverrides() const { return findCharacterOverrides_.get(); }
  const pf::String& findCharacterStyleName() const { return findCharacterStyleName_; }
  const pf::String& findStyleSetName() const { return findStyleSetName_; }
  LWRegexGroup* replaceExpression() const { return replaceExpression_.get(); }
  pf::Dictionary* replaceOverrides() const { return replaceOverrides_.get(); }
  const pf::String& replaceCharacterStyleName() const { return replaceCharacterStyleName_; }
  const pf::String& replaceStyleSetName() const { return replaceStyleSetName_; }
  uint16_t matchLocation() const { return matchLocation_; }
  uint16_t matchOptions() const { return matchOptions_; }

  // The full formatting a search or a replacement works with: every character attribute open (NSNull, fonts the
  // null font) but those a search cannot match, the named character style of the style set when it has one, then
  // the stored overrides over these.
  static pf::Ref<pf::Dictionary> resolvedAttributesWithUnresolvedAttributes(const pf::Dictionary* overrides,
                                                                           const pf::String& characterStyleName,
                                                                           const LWStyleSet* styleSet);
  // The find and replace formatting, the style names looked up in `styleSet` (the document's styles).
  pf::Ref<pf::Dictionary> resolvedFindAttributes(const LWStyleSet* styleSet) const;
  pf::Ref<pf::Dictionary> resolvedReplaceAttributes(const LWStyleSet* styleSet) const;

  bool isEqual(const pf::Object* other) const override;
  size_t hash() const override;

  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWFindAction> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

  // The bits of a location or options set as a dictionary of booleans, every key present, and back (missing keys
  // read as off, others are ignored).
  static pf::Ref<pf::Dictionary> dictionaryWithRegexMatchLocation(uint16_t location);
  static uint16_t regexMatchLocation(const pf::Dictionary* dictionary);
  static pf::Ref<pf::Dictionary> dictionaryWithRegexMatchOptions(uint16_t options);
  static uint16_t regexMatchOptions(const pf::Dictionary* dictionary);

 private:
  pf::Ref<LWRegexGroup> findExpression_;
  pf::Ref<pf::Dictionary> findCharacterOverrides_;
  pf::String findCharacterStyleName_;
  pf::String findStyleSetName_;
  pf::Ref<LWRegexGroup> replaceExpression_;
  pf::Ref<pf::Dictionary> replaceOverrides_;
  pf::String replaceCharacterStyleName_;
  pf::String replaceStyleSetName_;
  uint16_t matchLocation_;
  uint16_t matchOptions_;
};

// An ordered list of find-action names run as one batch.
class LWFindSet final : public pf::Object, public LWXMLCoding {
 public:
  explicit LWFindSet(std::vector<pf::String> findActionNames) : findActionNames_(std::move(findActionNames)) {}
  const std::vector<pf::String>& findActionNames() const { return findActionNames_; }
  void encodeWithLWXMLCoder(LWXMLEncoder& coder) const override;
  static pf::Ref<LWXMLObjectBuilding> xmlBuilder();
  static pf::Ref<LWFindSet> initWithLWXMLCoder(LWXMLDecoder& coder, const pf::Dictionary* attributes);

 private:
  std::vector<pf::String> findActionNames_;
};
