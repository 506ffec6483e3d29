/*
 * Builds one attributed string with the styles, note stream and autotitle setup that belong to it,
 * and hands out a single shared instance. Styles come first, then the note stream that refers to
 * them, then the text, whose runs point at both. Text, footnote and paragraph end are appended
 * piece by piece from the generator's paragraphs. The document is made on the first call and lasts
 * for the rest of the process, so a change made by one user is seen by the next.
 */
#pragma once
// The large mixed document of the layout benchmarks as the interchange benchmarks read and write it: 4,000
// paragraphs of Hebrew, Arabic and English, two of three right to left, a footnote in every third.

#include <string>

#include "layout/LWTavrenLayoutStartup.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWFloat.h"
#include "model/values/LWParagraphDirection.h"
#include "tools/layout/MixedDocumentGenerator.h"

namespace interchange_bench {

// Members are initialised in the order they are declared, and the constructor body relies on that.
// The page and note styles take body and normal as arguments, so moving them above those two would
// pass on references not yet set.
struct Document {
  // The comma expression exists to run the startup call before any style below is created, so this
  // member has to stay first.
  bool started = (LWTavrenLayoutStartup(), true);
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Bench");
  pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  pf::Ref<LWParagraphStyle> normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  pf::Ref<LWSectionStyle> section = LWSectionStyle::styleWithSectionStyleName("Main");
  pf::Ref<LWPageStyle> page = LWPageStyle::styleWithPageStyleName("Page", normal.get(), body.get());
  pf::Ref<LWNoteStyle> noteStyle = LWNoteStyle::styleWithNoteStyleName("Footnotes", body.get(), normal.get());
  pf::Ref<LWNoteStream> stream;
  pf::Ref<LWNoteStreamContainer> notes;
  pf::Ref<LWAutotitleSetup> setup;
  pf::Ref<pf::MutableAttributedString> text;

  pf::Ref<pf::Dictionary> attributes(bool rtl) const {
    return pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{
        {kCharacterStyleKey, body},
        {kCharacterStyleVariationKey, pf::Ref<pf::Object>(LWCharacterStyleVariation::lookupInstance(0))},
        {kParagraphStyleKey, normal},
        {kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::lookupInstance(rtl ? 1 : 0))},
        {kSectionStyleKey, section},
        {kPageStyleKey, page}});
  }

  Document() {
    for (LWStyle* s : std::initializer_list<LWStyle*>{body.get(), normal.get(), section.get(), page.get(), noteStyle.get()})
      set->addStyle(s);
    auto streamAttributes =
        pf::make<pf::Dictionary>(std::initializer_list<pf::Dictionary::Entry>{{kNoteStyleKey, noteStyle}});
    // The stream is needed before the text loop, because each LWNote is constructed with it.
    stream = pf::make<LWNoteStream>("Footnotes", "NS-1", streamAttributes.get(), "", 1);
    notes = pf::make<LWNoteStreamContainer>(std::vector<pf::Ref<LWNoteStream>>{stream}, LWFloat::floatWithNumber(100),
                                            LWBool::no(), LWBool::yes(), nullptr, nullptr);
    setup = LWAutotitleSetup::setupWithStyleSet(set.get());
    const pf::Ref<pf::Dictionary> ltr = attributes(false), rtl = attributes(true);
    text = pf::make<pf::MutableAttributedString>();
    for (const mixeddoc::Paragraph& p : mixeddoc::generate(4000)) {
      // Only two attribute dictionaries are made, one for each direction, and every paragraph
      // picks one of them by reference.
      const auto& a = p.rightToLeft ? rtl : ltr;
      text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(std::u16string_view(p.text)), a));
      if (!p.footnote.empty()) {
        auto noteText = pf::make<pf::AttributedString>(pf::String(p.footnote + u"\u0003"), a);
        // The note goes into a copy, as setting it in the shared dictionary would attach it to
        // other paragraphs too. Only the single U+F600 unit carries the note. A paragraph "ab"
        // with a footnote thus becomes a, b, U+F600, carriage return.
        auto withNote = a->mutableCopy();
        withNote->setObject(pf::make<LWNote>(*noteText, stream), kInlineNoteKey);
        text->appendAttributedString(
            *pf::make<pf::AttributedString>(pf::String(u"\uF600"), pf::cast<pf::Dictionary>(withNote->copy())));
      }
      text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\r"), a));
    }
    text->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\u0003"), ltr));
  }
};

inline Document& document() {
  static Document* d = new Document();
  return *d;
}

}  // namespace interchange_bench
