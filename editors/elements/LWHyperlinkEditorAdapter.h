/*
 * Supplies what the shared base adapter needs to edit a hyperlink: the attribute key that marks
 * it, the range it covers, its identification and the text to show. On the way back,
 * modelStringOfElementWithText turns the edited text into a hyperlink carrying the new display
 * text and returns that link's model string. The public methods only give the base's location,
 * range and author accessors hyperlink names.
 */
#pragma once
// The display text of one hyperlink, edited as its own string (see LWObjectTextEditorAdapter).

#include "editors/elements/LWObjectTextEditorAdapter.h"
#include "model/objects/LWHyperlink.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"

class LWHyperlinkEditorAdapter final : public LWObjectTextEditorAdapter {
 public:
  LWHyperlinkEditorAdapter(pf::Ref<LWString> parentString, LWTextLocation hyperlinkTextLocation,
                           LWStrikeContainerProvider* masterContainerProvider, pf::Ref<LWStyleSet> styleSet)
      : LWObjectTextEditorAdapter(std::move(parentString), hyperlinkTextLocation, masterContainerProvider,
                                  std::move(styleSet)) {
    // Runs here and not in the base constructor, because virtual calls made during base
    // construction would not reach the overrides below.
    setUp();
  }
  LWTextLocation hyperlinkTextLocation() const { return textLocation(); }
  void setHyperlinkTextLocation(LWTextLocation location) { setTextLocation(location); }
  LWChangeAuthor* hyperlinkInsertionAuthor() const { return insertionAuthor(); }
  pf::Range hyperlinkRange() const { return elementRange(); }

 protected:
  const pf::String& elementKey() const override { return kHyperlinkKey; }
  pf::Range elementRangeAt(const pf::AttributedString& text, uint32_t offset) const override {
    return getHyperlinkRangeAtOffset(text, offset);
  }
  // An element that is not a hyperlink answers 0, and renderedStringOf answers null for it.
  int32_t identificationOf(const pf::Object& element) const override {
    auto* hyperlink = dynamic_cast<const LWHyperlink*>(&element);
    return hyperlink ? hyperlink->identification() : 0;
  }
  pf::Ref<pf::AttributedString> renderedStringOf(const pf::Object& element) const override {
    auto* hyperlink = dynamic_cast<const LWHyperlink*>(&element);
    return hyperlink ? pf::Ref<pf::AttributedString>(hyperlink->renderedString()) : nullptr;
  }
  pf::Ref<pf::AttributedString> modelStringOfElementWithText(const pf::Object& element,
                                                             const pf::AttributedString& text,
                                                             const pf::Dictionary* surrounding) const override {
    // The cast is to a reference, so an element of another class throws std::bad_cast here.
    auto& hyperlink = dynamic_cast<const LWHyperlink&>(element);
    // The edited string ends in its end-of-text character, which is no part of the display text.
    const uint32_t length = text.length();
    // An edited string of length 5 gives the range 0 to 4; the test for 0 keeps the unsigned
    // subtraction from wrapping around on an empty string.
    pf::Ref<pf::AttributedString> display = text.attributedSubstring(pf::Range{0, length ? length - 1 : 0});
    return hyperlink.hyperlinkBySettingDisplayText(display.get())->modelString(surrounding);
  }
};
