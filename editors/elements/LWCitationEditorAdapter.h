/*
 * Supplies the citation-specific steps that the shared element editor needs: the attribute key to
 * look under, the extent of the run, the element's identification, its shown text, and the run
 * that replaces it after an edit. The base class holds the strings and the location, and reaches
 * this code through the protected overrides.
 */
#pragma once
// The shown text of one citation, edited as its own string (see LWObjectTextEditorAdapter).

#include "editors/elements/LWObjectTextEditorAdapter.h"
#include "model/citations/LWExternalCitation.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"

class LWCitationEditorAdapter final : public LWObjectTextEditorAdapter {
 public:
  LWCitationEditorAdapter(pf::Ref<LWString> parentString, LWTextLocation citationTextLocation,
                          LWStrikeContainerProvider* masterContainerProvider, pf::Ref<LWStyleSet> styleSet)
      : LWObjectTextEditorAdapter(std::move(parentString), citationTextLocation, masterContainerProvider,
                                  std::move(styleSet)) {
    // Called here and not left to the base constructor, where virtual calls would not yet reach
    // the overrides below.
    setUp();
  }
  LWTextLocation citationTextLocation() const { return textLocation(); }
  void setCitationTextLocation(LWTextLocation location) { setTextLocation(location); }
  LWChangeAuthor* citationInsertionAuthor() const { return insertionAuthor(); }
  pf::Range citationRange() const { return elementRange(); }

 protected:
  const pf::String& elementKey() const override { return kInlineExternalCitationKey; }
  pf::Range elementRangeAt(const pf::AttributedString& text, uint32_t offset) const override {
    return getCitationRangeAtOffset(text, offset);
  }
  int32_t identificationOf(const pf::Object& element) const override {
    // An element of another class fails the cast and gives 0, the same answer as for no citation.
    auto* citation = dynamic_cast<const LWExternalCitation*>(&element);
    return citation ? citation->identification() : 0;
  }
  pf::Ref<pf::AttributedString> renderedStringOf(const pf::Object& element) const override {
    auto* citation = dynamic_cast<const LWExternalCitation*>(&element);
    return citation ? pf::Ref<pf::AttributedString>(citation->renderedString()) : nullptr;
  }
  pf::Ref<pf::AttributedString> modelStringOfElementWithText(const pf::Object& element,
                                                             const pf::AttributedString& text,
                                                             const pf::Dictionary* surrounding) const override {
    // The reference cast throws std::bad_cast for another class, so the caller must pass a
    // citation here, unlike in the two methods above, which tolerate a mismatch.
    auto& citation = dynamic_cast<const LWExternalCitation&>(element);
    return citation.citationBySettingNewRenderedString(text)->modelString(surrounding);
  }
};
