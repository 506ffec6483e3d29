// Writes the factory style set, the set new documents and imports start from, as resources/factoryStyleSet.sset:
// a property list whose "thedata" holds the sequential archive of the set's XML package.
//
//   tavren-style-resources <resources folder>
//
// Body text and headings in Noto Serif and Noto Sans with Hebrew secondary fonts of the same design; an Arabic body
// in Noto Naskh Arabic with a Latin secondary font; quotation, caption and footnote styles; a numbered and a bulleted
// list; one column; one page and one footnote style. Every font is one Debian ships (fonts-noto-core).

#include <cstdio>
#include <filesystem>

#include "features/styles/LWStyleSetManager.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "layout/fonts/LWCharacterFontConcrete.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWFloat.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWScript.h"
#include "platform/foundation/PropertyList.h"

namespace {

// A main font and the secondary font that serves another script. It holds bare pointers, which the
// string literals in factorySet keep valid.
struct FontPair {
  const char* family;
  const char* face;
  int script;  // of the secondary font: 1 Hebrew, 2 Roman
  const char* secondaryFamily;
  const char* secondaryFace;
};

// Builds one character style from a font pair. All attributes are set between startModification
// and endModification, and the caller gets the reference that keeps the style alive until a set
// takes it. The size is given for the main font only.
pf::Ref<LWCharacterStyle> characterStyle(const char* name, FontPair fonts, float size) {
  pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName(pf::String(name));
  style->startModification();
  style->setAttribute(LWCharacterFont::characterFontWithFamily(pf::String(fonts.family), pf::String(fonts.face)).get(),
                      LWCharacterStyle::kMainFont, 0);
  style->setAttribute(
      LWCharacterFont::characterFontWithFamily(pf::String(fonts.secondaryFamily), pf::String(fonts.secondaryFace)).get(),
      LWCharacterStyle::kSecondaryFont, 0);
  // Names the script that the secondary font is for. It has to agree with the secondary family in
  // the pair: 1 beside a Hebrew family, 2 beside a Latin one.
  style->setAttribute(LWScript::scriptWithValue(fonts.script), LWCharacterStyle::kSecondaryFontScript, 0);
  style->setMainFontSize(size, 0);
  style->endModification();
  return style;
}

// Builds one paragraph style on top of a character style, which must exist already. The four
// lengths are easily swapped: space above, space below, start margin, end margin. Quotation passes
// 6, 6, 36, 36, so it is indented by 36 on both sides with 6 above and below.
pf::Ref<LWParagraphStyle> paragraphStyle(const char* name, LWCharacterStyle* characters, int alignment, float above,
                                         float below, float start, float end) {
  pf::Ref<LWParagraphStyle> style = LWParagraphStyle::styleWithParagraphStyleName(pf::String(name));
  style->startModification();
  style->setCharacterStyle(characters);
  style->setAlignment(LWParagraphAlignment::alignmentWithValue(alignment));
  style->setSpaceBefore(LWFloat::floatWithNumber(above).get());
  style->setSpaceAfter(LWFloat::floatWithNumber(below).get());
  style->setMargins(LWParagraphMargins::marginsWithStart(start, end, 0).get());
  style->endModification();
  return style;
}

// Builds the whole set in order of dependence: character styles first, then the paragraph styles
// that point to them, then the list, page and note styles that take either kind. The defaults come
// last, chosen from styles already added. The local references keep each style alive while raw
// pointers to it are passed around.
pf::Ref<LWStyleSet> factorySet() {
  // Hebrew has no italic: the italic styles keep the upright Hebrew face.
  const FontPair serif{"Noto Serif", "Regular", 1, "Noto Serif Hebrew", "Regular"};
  const FontPair serifItalic{"Noto Serif", "Italic", 1, "Noto Serif Hebrew", "Regular"};
  const FontPair sansBold{"Noto Sans", "Bold", 1, "Noto Sans Hebrew", "Bold"};
  const FontPair sans{"Noto Sans", "Regular", 1, "Noto Sans Hebrew", "Regular"};
  // The roles turn round here: Arabic is the main font and Latin the secondary one, hence script 2
  // instead of 1.
  const FontPair naskh{"Noto Naskh Arabic", "Regular", 2, "Noto Serif", "Regular"};

  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName(pf::String("Standard"));
  pf::Ref<LWCharacterStyle> body = characterStyle("Body", serif, 12);
  // One size larger than Body, 13 against 12.
  pf::Ref<LWCharacterStyle> arabic = characterStyle("Body Arabic", naskh, 13);
  // Has the size of Body, so emphasised words differ from the text around them in face only.
  pf::Ref<LWCharacterStyle> emphasis = characterStyle("Emphasis", serifItalic, 12);
  pf::Ref<LWCharacterStyle> h1 = characterStyle("Heading 1", sansBold, 20);
  pf::Ref<LWCharacterStyle> h2 = characterStyle("Heading 2", sansBold, 16);
  pf::Ref<LWCharacterStyle> h3 = characterStyle("Heading 3", sansBold, 13);
  pf::Ref<LWCharacterStyle> quotation = characterStyle("Quotation", serifItalic, 11);
  pf::Ref<LWCharacterStyle> caption = characterStyle("Caption", sans, 10);
  pf::Ref<LWCharacterStyle> footnote = characterStyle("Footnote", serif, 10);
  // A character style created above reaches the set only through this list, so a new one has to be
  // added here too.
  for (LWCharacterStyle* style : {body.get(), arabic.get(), emphasis.get(), h1.get(), h2.get(), h3.get(),
                                  quotation.get(), caption.get(), footnote.get()})
    set->addStyle(style);

  // Alignments: 0 start, 1 centre, 3 justified.
  pf::Ref<LWParagraphStyle> normal = paragraphStyle("Normal", body.get(), 3, 0, 6, 0, 0);
  // Differs from Normal only in its name and character style; alignment and spacing have to be
  // changed in both to stay alike.
  pf::Ref<LWParagraphStyle> normalArabic = paragraphStyle("Normal Arabic", arabic.get(), 3, 0, 6, 0, 0);
  // Each heading has more space above than below, 24 against 12 here, so it stands nearer to the
  // text it introduces than to the text before it.
  pf::Ref<LWParagraphStyle> p1 = paragraphStyle("Heading 1", h1.get(), 0, 24, 12, 0, 0);
  pf::Ref<LWParagraphStyle> p2 = paragraphStyle("Heading 2", h2.get(), 0, 18, 8, 0, 0);
  pf::Ref<LWParagraphStyle> p3 = paragraphStyle("Heading 3", h3.get(), 0, 12, 6, 0, 0);
  pf::Ref<LWParagraphStyle> quote = paragraphStyle("Quotation", quotation.get(), 3, 6, 6, 36, 36);
  pf::Ref<LWParagraphStyle> captionParagraph = paragraphStyle("Caption", caption.get(), 1, 6, 12, 0, 0);
  pf::Ref<LWParagraphStyle> footnoteParagraph = paragraphStyle("Footnote", footnote.get(), 3, 0, 2, 0, 0);
  // Uses the Body characters but aligns to the start, with 3 below instead of Normal's 6, which
  // keeps list items closer together.
  pf::Ref<LWParagraphStyle> listParagraph = paragraphStyle("List Paragraph", body.get(), 0, 0, 3, 0, 0);
  // paragraphStyle has already closed its own modification, so these additions need a new start
  // and end pair. The next style is given by name, and the string must match the name given to the
  // normal style above.
  for (LWParagraphStyle* heading : {p1.get(), p2.get(), p3.get()}) {
    heading->startModification();
    heading->setNextStyleName(pf::String("Normal"));
    heading->setKeepWithNumber(1);
    heading->endModification();
  }
  // As with the character styles, a paragraph style missing from this list does not reach the set.
  for (LWParagraphStyle* style : {normal.get(), normalArabic.get(), p1.get(), p2.get(), p3.get(), quote.get(),
                                  captionParagraph.get(), footnoteParagraph.get(), listParagraph.get()})
    set->addStyle(style);

  pf::Ref<LWListStyle> numbers = LWListStyle::styleWithListStyleName(pf::String("Numbered List"), body.get());
  set->addStyle(numbers.get());
  pf::Ref<LWSectionStyle> section = LWSectionStyle::styleWithSectionStyleName(pf::String("One Column"));
  set->addStyle(section.get());
  // The page style takes both a paragraph and a character style, the same two that become the
  // defaults below.
  pf::Ref<LWPageStyle> page = LWPageStyle::styleWithPageStyleName(pf::String("Page"), normal.get(), body.get());
  set->addStyle(page.get());
  // The name Footnote now stands for a character, a paragraph and a note style. Headings,
  // quotation and caption share names between two kinds in the same way, so a name identifies a
  // style only together with its kind.
  pf::Ref<LWNoteStyle> note =
      LWNoteStyle::styleWithNoteStyleName(pf::String("Footnote"), footnote.get(), footnoteParagraph.get());
  set->addStyle(note.get());
  // Gives each of the six kinds added above its default, with styleKind choosing the kind. The
  // list type is spelled out because the pointers are of different classes, from which a plain
  // braced list could not deduce a common type.
  for (LWStyle* style : std::initializer_list<LWStyle*>{body.get(), normal.get(), numbers.get(), section.get(),
                                                       page.get(), note.get()})
    set->setDefaultStyle(style->styleKind(), style);
  return set;
}

}  // namespace

// Builds the set, checks it, archives it and writes the property list. Wrong usage returns 2 and a
// failure returns 1; on success the path written goes to standard output.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tavren-style-resources <resources folder>\n");
    return 2;
  }
  // Comes before factorySet, which creates its fonts through LWCharacterFont and not through the
  // concrete class.
  LWCharacterFontConcrete::registerConcreteSubclass();
  pf::Ref<LWStyleSet> set = factorySet();
  // Checked before anything is written, so a set that fails leaves an existing resource file as it
  // was.
  if (!set->isValidStyleSet()) {
    std::fprintf(stderr, "the factory style set lacks a kind of style\n");
    return 1;
  }
  auto dictionary = pf::make<pf::MutableDictionary>();
  // The key, like the file name below, comes from LWStyleSetManager, whose readFactoryStyleSet
  // reads the resource, so neither is spelled out a second time here.
  dictionary->setObject(LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(set.get()),
                        pf::String(LWStyleSetManager::FactoryDataKey));
  const std::filesystem::path path = std::filesystem::path(argv[1]) / LWStyleSetManager::FactoryResource;
  if (!pf::PropertyList::writeToFile(dictionary.get(), path, pf::PropertyList::Format::XML)) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    return 1;
  }
  std::printf("%s\n", path.c_str());
  return 0;
}
