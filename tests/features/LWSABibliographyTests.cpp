// The temporary-citation notation and the citation text operations: filtering and options, groups and extras, the
// display form, the pre-text of a verification request, and converting delimited text into citations (inside a
// note holding a table) and switching final citations back to their temporary form.

#include <gtest/gtest.h>

#include "features/bibliography/LWSABibliography.h"
#include "model/notes/LWNote.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWCellVerticalAlignment.h"

namespace {

TEST(LWSABibliography, NotationOfTemporaryCitations) {
  // Square brackets go when they enclose the text: "[Smith 2000" has no closing one and keeps its
  // own. Braces and "~" are dropped wherever they stand in "{a}~b".
  const std::pair<const char*, const char*> filtered[] = {
      {"[Smith 2000]", "Smith 2000"}, {"[Smith 2000", "[Smith 2000"}, {"{a}~b", "ab"}, {"[]", ""}, {"", ""}};
  for (const auto& [in, out] : filtered) EXPECT_EQ(stringByFilteringForTempCitation(pf::String(in)), out) << in;

  struct OptionRow {
    const char* text;
    bool selfRemove, dontEnclose, suppress;
    const char* remains;
  };
  // The markers are "!" for selfRemove, "*" for dontEnclose and "_" for suppress, and their order
  // counts: after "*" a "!" is ordinary text, so "*!x" leaves "!x". A repeated "!" is consumed as
  // well, and a space after the markers is kept.
  const OptionRow options[] = {{"!*_x", true, true, true, "x"},
                               {"*!x", false, true, false, "!x"},
                               {"  {!!Smith}", true, false, false, "Smith"},
                               {"_ y", false, false, true, " y"}};
  for (const OptionRow& row : options) {
    pf::Ref<LWExternalCitation> c = stringToCitation(pf::String(row.text), nullptr, nullptr, nullptr);
    ASSERT_TRUE(c) << row.text;
    EXPECT_EQ(c->selfRemove(), row.selfRemove) << row.text;
    EXPECT_EQ(c->dontEnclose(), row.dontEnclose) << row.text;
    EXPECT_EQ(c->suppressSuperscript(), row.suppress) << row.text;
    EXPECT_EQ(c->tempCitation()->string(), row.remains) << row.text;
    EXPECT_FALSE(c->renderAsFinal());
  }
  // Once braces and markers are gone no text is left, and that gives null instead of an empty
  // citation.
  EXPECT_EQ(stringToCitation(pf::String(" {!*_}"), nullptr, nullptr, nullptr), nullptr);

  pf::String prefix, suffix;
  // Two U+0003 characters split the text into prefix, citation and suffix. The braces around the
  // middle part are removed as usual.
  pf::Ref<LWExternalCitation> framed = stringToCitation(pf::String(u"see \u0003{Smith}\u0003, p. 4"), nullptr, &prefix, &suffix);
  EXPECT_EQ(prefix, "see ");
  EXPECT_EQ(suffix, ", p. 4");
  EXPECT_EQ(framed->tempCitation()->string(), "Smith");
  pf::Ref<LWExternalCitation> once = stringToCitation(pf::String(u"a\u0003b"), nullptr, &prefix, &suffix);
  EXPECT_EQ(once->tempCitation()->string(), u"a\u0003b");
  // A single U+0003 does not frame anything, so it stays in the citation, and the prefix left from
  // the call above is reset to null.
  EXPECT_TRUE(prefix.isNull());

  EXPECT_EQ(stripCitationExtras(pf::String("Smith 2000 @23")), "Smith 2000 ");
  // The "@23" is cut, the pieces are trimmed, and the empty piece between the two semicolons is
  // left out.
  EXPECT_EQ(breakToIndividualCitationsAndStripExras(pf::String(" Smith 2000 @23; ;Jones 1998")),
            (std::vector<pf::String>{pf::String("Smith 2000"), pf::String("Jones 1998")}));

  // Four-digit years are shortened, 1998 to '98, but 19995 has five digits and stays. " and "
  // becomes " & ", " et al." becomes "+", and the "#12" as well as punctuation and spaces at the
  // ends are dropped.
  const std::pair<const char*, const char*> display[] = {
      {"Smith and Jones, 1998 #12,", "Smith & Jones, '98"},
      {"Smith, 19995", "Smith, 19995"},
      {"Smith et al., 2001", "Smith+, '01"},
      {"  Lee, 2020;: ", "Lee, '20"},
  };
  for (const auto& [in, out] : display) EXPECT_EQ(stringByStrippingCitationForDisplay(pf::String(in)), out) << in;
}

TEST(LWSABibliography, PreTextIsTheTextBeforeTheCitation) {
  std::string longParagraph(400, 'w');
  // Offsets used below: "See here " starts at 17 with its citation at 26, the long paragraph fills
  // 28 to 427, its return is at 428 and the second citation is at 429.
  pf::String text = pf::String::fromUTF8("First paragraph.\rSee here \uF6FE\r" + longParagraph + "\r\uF6FE\u0003");
  pf::AttributedString s(text);
  EXPECT_EQ(extractPreTextAtOffset(s, 0, nullptr, nullptr, nullptr, nullptr), "<citation at the beginning of text>");
  EXPECT_EQ(extractPreTextAtOffset(s, 26, nullptr, nullptr, nullptr, nullptr), "See here ");
  // Offset 17 starts a paragraph, so there is nothing before it on its own line and the preceding
  // paragraph is taken, without its return.
  EXPECT_EQ(extractPreTextAtOffset(s, 17, nullptr, nullptr, nullptr, nullptr), "First paragraph.");
  // 28 + 401 = 429, again the start of a paragraph. The preceding one has 400 characters, and the
  // pre-text is limited to 150 of them.
  pf::String last = extractPreTextAtOffset(s, 28 + 401, nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(last, pf::String::fromUTF8(std::string(150, 'w')));
}

pf::Ref<LWTableCell> cellWith(const char16_t* text) {
  return pf::make<LWTableCell>(LWGridRectMake(0, 0, 1, 1), pf::AttributedString(pf::String(text)),
                               LWCellVerticalAlignment::top(), 2.0f, LWBackgroundColor::clearColor(), nullptr, nullptr,
                               nullptr, nullptr, nullptr, nullptr);
}

pf::Ref<pf::Dictionary> withEntry(const pf::String& key, pf::Ref<pf::Object> value) {
  auto d = pf::make<pf::MutableDictionary>();
  d->setObject(std::move(value), key);
  return d;
}

TEST(LWSABibliography, ConvertsDelimitedTextAndSwitchesBackToTemporary) {
  // A note holding a table whose cell holds a citation, and a citation in the main text; a "{" without "}" stays.
  auto table = pf::make<LWTable>(std::vector<pf::Ref<LWTableCell>>{cellWith(u"cell {Jones, 1998}\u0003"),
                                                                     cellWith(u"plain\u0003")},
                                 LWTableGrid({40, 40}, {12}, 0, false), 1.0f, 1.0f, 9);
  auto noteText = pf::make<pf::MutableAttributedString>();
  noteText->appendAttributedString(pf::AttributedString(pf::String("n ")));
  // The table character follows "n " and so has offset 2 in the note. The lookup in the converted
  // note and the last search result both depend on it.
  noteText->appendAttributedString(pf::AttributedString(pf::String(u"\uF400"), withEntry(kInlineTableKey, table)));
  noteText->appendAttributedString(pf::AttributedString(pf::String(u"\u0003")));
  auto note = pf::make<LWNote>(*noteText, nullptr);
  auto text = pf::make<pf::MutableAttributedString>();
  text->appendAttributedString(pf::AttributedString(pf::String("see {Smith, 2000}. and {open")));
  text->appendAttributedString(pf::AttributedString(pf::String(u"\uF600"), withEntry(kInlineNoteKey, note)));
  text->appendAttributedString(pf::AttributedString(pf::String(u"\u0003")));

  ASSERT_TRUE(convertTextToCitations(*text, pf::String("{"), pf::String("}"), true, true));
  auto* citation = dynamic_cast<LWExternalCitation*>(text->borrowedAttributeAtIndex(kInlineExternalCitationKey, 4));
  ASSERT_TRUE(citation);
  EXPECT_EQ(citation->tempCitation()->string(), "Smith, 2000");
  pf::String main = text->string();
  EXPECT_TRUE(main.hasPrefix(pf::String("see \uF6FE")));
  EXPECT_TRUE(main.contains(pf::String(". and {open")));
  // Searched for anew, because replacing "{Smith, 2000}" with the citation's own characters can
  // move the note.
  uint32_t noteAt = main.rangeOfString(pf::String(u"\uF600")).location;
  auto* newNote = dynamic_cast<LWNote*>(text->borrowedAttributeAtIndex(kInlineNoteKey, noteAt));
  ASSERT_TRUE(newNote);
  // The change lies inside the table in the note, so both the table and the note around it are
  // replaced by new objects instead of being edited in place.
  EXPECT_NE(newNote, note.get());
  auto* newTable = dynamic_cast<LWTable*>(newNote->text()->borrowedAttributeAtIndex(kInlineTableKey, 2));
  ASSERT_TRUE(newTable);
  EXPECT_NE(newTable, table.get());
  EXPECT_EQ(newTable->cells()[1]->contents()->string(), u"plain\u0003");
  EXPECT_EQ(table->cells()[0]->contents()->string(), u"cell {Jones, 1998}\u0003");  // the original is untouched
  EXPECT_TRUE(newTable->cells()[0]->contents()->string().contains(pf::String(u"\uF6FE")));

  // The citations in document order: the main text's, then the one in the note's table cell at the note character.
  std::vector<std::pair<bool, uint32_t>> found;  // (in a note, root offset)
  pf::Ref<LWDocumentPart> part = LWDocumentPart::mainColumnPart();
  LWTextLocation from = LWTextLocationMakePlain(0);
  // The limit turns a search that fails to advance into a failed comparison below instead of an
  // endless loop.
  for (int guard = 0; guard < 10; ++guard) {
    pf::Ref<LWDocumentPart> foundPart;
    LWTextLocationRange next = findNextCitationStartingAt(*text, from, *part, &foundPart);
    // This root offset is the answer when no further citation exists.
    if (LWTextLocationRootOffset(next.location) == 0x7FFFFFFF) break;
    // The next search starts this many characters further on, so a length of 0 would find the same
    // citation again.
    ASSERT_GT(next.length, 0u);
    found.emplace_back(foundPart->note() != nullptr, LWTextLocationRootOffset(next.location));
    if (foundPart->note()) {
      EXPECT_EQ(LWTextLocationRootOffset(foundPart->noteTextLocationHint()), noteAt);
    }
    // The location counts within its part, so part and location have to be carried forward
    // together. Keeping the old part would read a note offset as one in the main text.
    part = foundPart;
    from = LWTextLocationMakeByChangingFineOffset(next.location, LWTextLocationGetFineOffset(next.location) + next.length);
  }
  // The first citation is at 4, after "see ". The second is reported at 2, the table character's
  // offset within the note, not in the main text.
  EXPECT_EQ(found, (std::vector<std::pair<bool, uint32_t>>{{false, 4}, {true, 2}}));

  // Nothing left to convert: no change.
  EXPECT_FALSE(convertTextToCitations(*text, pf::String("{"), pf::String("}"), true, true));

  // A final citation goes back to its temporary form; a temporary one is left alone.
  pf::Range run{4, citation->modelString(nullptr)->length()};
  pf::Ref<LWExternalCitation> final = citation->citationBySettingRenderAsFinal(true);
  text->replaceCharacters(run, *final->modelString(text->attributesAtIndex(4).get()));
  ASSERT_TRUE(switchCitationsToTempDisplay(*text, true, true));
  auto* back = dynamic_cast<LWExternalCitation*>(text->borrowedAttributeAtIndex(kInlineExternalCitationKey, 4));
  ASSERT_TRUE(back);
  EXPECT_FALSE(back->renderAsFinal());
  // The one final citation was switched by the call above, so a second call finds nothing to do
  // and reports no change.
  EXPECT_FALSE(switchCitationsToTempDisplay(*text, true, true));
}

}  // namespace
