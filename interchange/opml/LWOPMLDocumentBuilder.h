#pragma once
// Builds the text of a document opened from an OPML outline: each outline becomes an autotitle heading of index 0
// at its level, set in the paragraph attributes of that level's format, and each note becomes the paragraphs after
// its heading, set in the format's next paragraph style when the style set knows it.

#include "model/autotitles/LWAutotitleSetup.h"
#include "platform/foundation/AttributedString.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/Object.h"

class LWStyleSet;

class LWOPMLDocumentBuilder final : public pf::Object {
 public:
  LWOPMLDocumentBuilder(LWStyleSet* styleSet, LWAutotitleSetup* autotitleSetup, const pf::Dictionary* initialAttributes);

  void startBuilding() {}
  // title null: the heading's title is compiled from the format alone.
  void insertAutotitle(LWAutotitleStreamSpec spec, const pf::String& title);
  // Appends the text with the current attributes, ending it with a paragraph break when it has none.
  void insertText(const pf::String& text);
  // Appends the end-of-text character.
  void endBuilding();

  pf::MutableAttributedString* documentText() const { return documentText_.get(); }

 private:
  pf::Ref<pf::MutableAttributedString> documentText_;
  pf::Ref<pf::MutableDictionary> currentAttributes_;
  pf::Ref<LWStyleSet> styleSet_;
  pf::Ref<LWAutotitleSetup> autotitleSetup_;
};
