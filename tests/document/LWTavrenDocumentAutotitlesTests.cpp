// The document's autotitles: headings numbered from a flow, the table of contents listing them with their pages,
// the outline's drag of a chapter, and the question asked when an applied setup deletes flows in use.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "document/LWTavrenDocument.h"
#include "editing/LWAutotitleSetupChange.h"
#include "editing/LWString.h"
#include "editing/LWStringEditing.h"
#include "editors/text/LWTextEditor.h"
#include "layout/document/LWTextModelLayout.h"
#include "layout/layout/LWAutotitleMap.h"
#include "layout/layout/LWPlannedColumn.h"
#include "layout/layout/LWPlannedPage.h"
#include "layout/render/LWBookmarkRendering.h"
#include "layout/render/LWBookmarksMap.h"
#include "layout/render/LWXRefMap.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/notes/LWNote.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/objects/LWHyperlink.h"
#include "model/tables/LWTable.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWLayoutStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/text/LWTextLocationQueries.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/Pasteboard.h"
#include "foundation/packages/LWObjectMap.h"
#include "support/TestEnvironment.h"

namespace {

struct AutotitleDocument : ::testing::Test {
  tavren_test::TempDir dir;
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};
  pf::Ref<LWTavrenDocument> document = pf::make<LWTavrenDocument>();

  void SetUp() override { setText(u"Alpha\rText of alpha.\rBeta\rText of beta.\rGamma\rText of gamma.\r"); }
  void setText(const char16_t* text) {
    LWString* string = document->textModel()->textWrapper();
    pf::Ref<pf::Dictionary> attributes = string->skankyGetMutableAttributedString()->attributesAtIndex(0);
    string->insertAttributedCharacters(*pf::make<pf::AttributedString>(pf::String(text), attributes), 0, true, false);
    document->lwUndoManager()->reset();
    step();
  }
  void step() {
    document->lwUndoManager()->closeAllOpenGroups();
    document->ensureLaidOut();
  }
  const pf::AttributedString& text() const { return *document->textModel()->text(); }
  std::u16string chars() const { return std::u16string(text().string().view()); }
  // Selects the paragraph holding the words and numbers it as a heading of the level's first flow.
  // With the break selected too (a whole line selected to its end), the paragraph keeps it.
  void numberParagraph(const char16_t* words, int32_t level, bool withBreak = false) {
    const uint32_t at = uint32_t(chars().find(words));
    ASSERT_NE(at, uint32_t(std::u16string::npos));
    ASSERT_TRUE(document->selectTextLocationRange(
        LWTextLocationRangeMake(LWTextLocationMakePlain(at),
                                uint32_t(std::char_traits<char16_t>::length(words)) + (withBreak ? 1 : 0)),
        *LWDocumentPart::mainColumnPart(), 0));
    LWAutotitleFlow* flow = document->autotitleSetup()->autotitleFlowForSpec(LWAutotitleStreamSpec{level, 0});
    ASSERT_TRUE(document->insertAutomaticNumberForFlow(flow));
    step();
  }
  // The titles of the autotitles in text order.
  std::vector<std::u16string> titles() const {
    std::vector<std::u16string> out;
    for (const auto& [offset, autotitle] : LWAutotitleStringAdditions::collectUsedAutotitles(text()))
      out.emplace_back(autotitle->attributedTitle()->string().view());
    return out;
  }
};

}  // namespace

// A heading takes the selected words as its title; the map holds the headings in order; outside the setup nothing
// is numbered.
TEST_F(AutotitleDocument, HeadingsTakeTheSelectedWordsAsTitles) {
  numberParagraph(u"Alpha", 0);
  numberParagraph(u"Beta", 0, true);
  numberParagraph(u"Gamma", 1);
  EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Alpha", u"Beta", u"Gamma"}));
  EXPECT_NE(chars().find(u"\rText of beta."), std::u16string::npos);
  EXPECT_EQ(document->autotitleMap()->elementsCount(), 3u);
  EXPECT_NE(document->outlineCaptionForMapLocation(0), pf::String("???"));
  EXPECT_EQ(document->outlineCaptionForMapLocation(7), pf::String("???"));
  auto stranger = LWAutotitleFlow::flowWithName(pf::String("Not in the setup"), nullptr);
  EXPECT_FALSE(document->insertAutomaticNumberForFlow(stranger.get()));
  document->undo();
  step();
  EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Alpha", u"Beta"}));
}

// The table of contents lists every heading once, generated from one layout run and set again only when its own
// insertion moved titles to other pages; it is one undo step. Before a page break it adds no break of its own.
TEST_F(AutotitleDocument, TheTableOfContentsListsEveryHeadingAndIsOneUndoStep) {
  numberParagraph(u"Alpha", 0);
  numberParagraph(u"Beta", 0);
  numberParagraph(u"Gamma", 0);
  const std::u16string before = chars();
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  const uint32_t runs = document->layoutRunCount();
  ASSERT_TRUE(document->insertTableOfContents());
  EXPECT_LE(document->layoutRunCount() - runs, 2u);
  step();
  const std::u16string after = chars();
  ASSERT_GT(after.size(), before.size());
  const std::u16string table = after.substr(0, after.size() - before.size());
  for (const char16_t* title : {u"Alpha", u"Beta", u"Gamma"}) EXPECT_NE(table.find(title), std::u16string::npos);
  EXPECT_EQ(table.back(), char16_t(kLWPageBreakCharacter));
  document->undo();
  step();
  EXPECT_EQ(chars(), before);
}

// An outline drag of a chapter moves the heading with its text and its note above another chapter in one undo step;
// a drop onto the chapter itself and places past the map are refused and change nothing.
TEST_F(AutotitleDocument, AnOutlineDragMovesTheWholeChapterWithItsNotesInOneUndoStep) {
  numberParagraph(u"Alpha", 0);
  numberParagraph(u"Beta", 0);
  numberParagraph(u"Gamma", 0);
  // A footnote in Gamma's text.
  const uint32_t noteAt = uint32_t(chars().find(u"of gamma"));
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(noteAt), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_TRUE(document->insertNote(false));
  step();
  const std::u16string before = chars();
  ASSERT_EQ(document->autotitleMap()->elementsCount(), 3u);

  EXPECT_FALSE(document->moveMapRange(pf::Range{2, 1}, 2));
  EXPECT_FALSE(document->moveMapRange(pf::Range{2, 1}, 3));
  EXPECT_FALSE(document->moveMapRange(pf::Range{2, 2}, 0));
  EXPECT_FALSE(document->moveMapRange(pf::Range{0, 1}, 9));
  EXPECT_FALSE(document->deleteMapRange(pf::Range{3, 1}));
  EXPECT_FALSE(document->promoteOrDemoteMapRange(pf::Range{1, 5}, false));
  EXPECT_EQ(chars(), before);

  ASSERT_TRUE(document->moveMapRange(pf::Range{2, 1}, 0));
  step();
  EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Gamma", u"Alpha", u"Beta"}));
  const std::u16string moved = chars();
  const size_t note = moved.find(char16_t(kLWNoteCharacter));
  ASSERT_NE(note, std::u16string::npos);
  EXPECT_LT(note, moved.find(u"Text of alpha"));
  EXPECT_EQ(moved.size(), before.size());
  document->undo();
  step();
  EXPECT_EQ(chars(), before);
  EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Alpha", u"Beta", u"Gamma"}));

  // Down past the next chapter: Alpha after Beta.
  EXPECT_EQ(document->autotitleMap()->elementsCount(), 3u);
  ASSERT_TRUE(document->moveMapRange(pf::Range{0, 1}, 2));
  step();
  EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Beta", u"Alpha", u"Gamma"}));
}

// Applying a setup that deletes a flow in use asks once: cancel changes nothing, delete removes its autotitles,
// restore keeps the flow. Without autotitles of a deleted flow nothing is asked.
TEST_F(AutotitleDocument, TheDeletedFlowsQuestionDecidesWhatBecomesOfTheirAutotitles) {
  numberParagraph(u"Alpha", 0);
  // A tag flow on level 0, used by Beta.
  LWAutotitleSetup* setup = document->autotitleSetup();
  ASSERT_TRUE(setup);
  auto edited = pf::make<LWAutotitleSetup>(setup->levels(), setup->name());
  ASSERT_TRUE(edited->insertStreamAtSpec(LWAutotitleFlow::flowWithName(pf::String("Figure"), nullptr),
                                         LWAutotitleStreamSpec{0, 1}));
  int asked = 0;
  ASSERT_TRUE(document->applyAutotitleSetup(edited, nullptr, [&] {
    ++asked;
    return LWTavrenDocument::DeletedFlowsAnswer::kCancel;
  }));
  EXPECT_EQ(asked, 0);
  step();
  ASSERT_TRUE(document->selectTextLocationRange(
      LWTextLocationRangeMake(LWTextLocationMakePlain(uint32_t(chars().find(u"Beta"))), 4),
      *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_TRUE(document->insertAutomaticNumberForFlow(document->autotitleSetup()->autotitleFlowForSpec({0, 1})));
  step();
  ASSERT_EQ(titles().size(), 2u);

  struct Case {
    LWTavrenDocument::DeletedFlowsAnswer answer;
    bool applied;
    size_t autotitlesLeft;
    int flowsOnLevel0;
  };
  for (const Case& c : {Case{LWTavrenDocument::DeletedFlowsAnswer::kCancel, false, 2, 2},
                        Case{LWTavrenDocument::DeletedFlowsAnswer::kDeleteAutotitles, true, 1, 1},
                        Case{LWTavrenDocument::DeletedFlowsAnswer::kRestoreFlows, true, 2, 2}}) {
    SCOPED_TRACE(int(c.answer));
    LWAutotitleSetup* now = document->autotitleSetup();
    auto without = pf::make<LWAutotitleSetup>(now->levels(), now->name());
    without->removeStreamAtFlatIndex(1);
    ASSERT_EQ(without->levels()[0].size(), 1u);
    asked = 0;
    EXPECT_EQ(document->applyAutotitleSetup(without, nullptr, [&] {
      ++asked;
      return c.answer;
    }), c.applied);
    step();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(titles().size(), c.autotitlesLeft);
    EXPECT_EQ(int(document->autotitleSetup()->levels()[0].size()), c.flowsOnLevel0);
    if (c.applied) {
      document->undo();
      step();
      EXPECT_EQ(titles().size(), 2u);
    }
  }
}

// Through the PDF: the table of contents lists each heading with the page it is on (pdftotext reads it back); with
// two pages inserted before a heading, a table made again gives that heading's new page.
TEST_F(AutotitleDocument, TheTableOfContentsInThePDFGivesEachHeadingsPage) {
  LWString* string = document->textModel()->textWrapper();
  string->setStringWithUndo(*pf::make<pf::AttributedString>(
      pf::String(u"Alpha\rText of alpha.\fBeta\rText of beta.\fGamma\rText of gamma.\r"),
      string->skankyGetMutableAttributedString()->attributesAtIndex(0)));
  step();
  numberParagraph(u"Alpha", 0);
  numberParagraph(u"Beta", 0);
  numberParagraph(u"Gamma", 0);
  // The heading flow's table-of-contents entries: "<title> page <page>".
  pf::Ref<LWObjectMap> map;
  pf::Ref<LWAutotitleSetup> edited = document->editableCopyOfAutotitleSetup(&map);
  ASSERT_TRUE(edited);
  edited->autotitleFlowForSpec({0, 0})->setFormat(
      LWAutotitleFlow::kTOC,
      pf::make<LWAutotitleFormat>(
          std::vector<pf::Ref<LWAutotitleFormatElement>>{
              LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kTitle),
              LWAutotitleFormatElement::freeTextElementWithText(" page "),
              LWAutotitleFormatElement::elementOfType(LWAutotitleFormatElement::kPageNumber)},
          nullptr));
  ASSERT_TRUE(document->applyAutotitleSetup(edited, map.get()));
  step();
  auto tableText = [&] {
    EXPECT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                                  *LWDocumentPart::mainColumnPart(), 0));
    EXPECT_TRUE(document->insertTableOfContents());
    step();
    const std::filesystem::path pdf = dir.path() / "toc.pdf";
    EXPECT_TRUE(document->exportPDFToURL(pdf));
    int status = 0;
    return tavren_test::commandOutput("pdftotext -layout " + tavren_test::shellQuoted(pdf) + " -", &status);
  };
  // The table on page 1, the headings after it on pages 2 to 4.
  std::string text = tableText();
  EXPECT_NE(text.find("Alpha page 2"), std::string::npos) << text;
  EXPECT_NE(text.find("Beta page 3"), std::string::npos) << text;
  EXPECT_NE(text.find("Gamma page 4"), std::string::npos) << text;
  document->undo();
  step();
  // Two pages more before Gamma.
  const uint32_t gamma = uint32_t(chars().find(u"Text of beta.") + 13);
  ASSERT_EQ(chars()[gamma], u'\f');
  LWStringInsertAttributedCharacters(
      *string, *pf::make<pf::AttributedString>(pf::String(u"\fOne more page.\fAnd another."),
                                               string->skankyGetMutableAttributedString()->attributesAtIndex(gamma - 1)),
      gamma, true, nullptr, false);
  step();
  text = tableText();
  EXPECT_NE(text.find("Beta page 3"), std::string::npos) << text;
  EXPECT_NE(text.find("Gamma page 6"), std::string::npos) << text;
}

// A title numbered inside a table cell counts in document order with those of the main text around it: the PDF
// shows its number between theirs, the numbers follow when one before the table goes, and saved and reopened they
// stand as they did.
TEST_F(AutotitleDocument, ATitleInATableCellIsNumberedInDocumentOrder) {
  LWAutotitleFlow* headings = document->autotitleSetup()->autotitleFlowForSpec(LWAutotitleStreamSpec{0, 0});
  ASSERT_NE(headings, nullptr);
  // A table of one row before Beta, "Inner" in its second cell.
  ASSERT_TRUE(document->selectTextLocationRange(
      LWTextLocationRangeMake(LWTextLocationMakePlain(uint32_t(chars().find(u"Beta"))), 0),
      *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_NE(document->insertTable(1, 2, false), pf::NotFound);
  step();
  auto row = [&] { return uint32_t(chars().find(char16_t(kLWTableCharacter))); };
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(row(), 1, 0), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  document->typeStringAtSelection(pf::String(u"Inner"));
  step();
  auto number = [&](LWTextLocation at, uint32_t length) {
    ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(at, length),
                                                  *LWDocumentPart::mainColumnPart(), 0));
    ASSERT_TRUE(document->insertAutomaticNumberForFlow(headings));
    step();
  };
  number(LWTextLocationMakePlain(uint32_t(chars().find(u"Beta"))), 4);
  number(LWTextLocationMakeTable(row(), 1, 0), 5);
  number(LWTextLocationMakePlain(uint32_t(chars().find(u"Alpha"))), 5);
  // The PDF's text of one document.
  auto pdfText = [&](LWTavrenDocument& of) {
    const std::filesystem::path pdf = dir.path() / "cell.pdf";
    EXPECT_TRUE(of.exportPDFToURL(pdf));
    int status = 0;
    return tavren_test::commandOutput("pdftotext " + tavren_test::shellQuoted(pdf) + " -", &status);
  };
  // Every heading shown with its number (pdftotext may read a row's cells apart from the text around them).
  auto numbered = [&](LWTavrenDocument& of, std::vector<std::string> shown) {
    const std::string text = pdfText(of);
    for (const std::string& heading : shown) EXPECT_NE(text.find(heading + "\n"), std::string::npos) << heading << "\n" << text;
  };
  const std::vector<std::string> inOrder = {"Number: 1Title: Alpha", "Number: 2Title: Inner", "Number: 3Title: Beta"};
  numbered(*document, inOrder);
  // Alpha's number undone: the cell's and Beta's follow.
  document->undo();
  step();
  numbered(*document, {"Number: 1Title: Inner", "Number: 2Title: Beta"});
  document->redo();
  step();
  numbered(*document, inOrder);
  // The other cell's text edited: the numbers stay; saved and reopened, they stand.
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(row(), 0, 0), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  document->typeStringAtSelection(pf::String(u"First"));
  step();
  numbered(*document, inOrder);
  const std::filesystem::path path = dir.path() / "cell.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reopened);
  numbered(*reopened, inOrder);
}

// A heading copied into a footnote counts where the note is anchored: the PDF shows its number between those of
// the headings around the anchor, the numbers follow when one before it goes, typing in the note keeps them, and
// saved and reopened they stand.
TEST_F(AutotitleDocument, AnAutotitleInANoteIsNumberedAtItsAnchor) {
  numberParagraph(u"Beta", 0);
  numberParagraph(u"Gamma", 0);
  // Gamma's heading copied into a footnote in Alpha's text.
  const uint32_t gamma = uint32_t(chars().rfind(char16_t(kLWAutotitleCharacter)));
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(gamma), 1),
                                                *LWDocumentPart::mainColumnPart(), 0));
  pf::MemoryPasteboard pasteboard;
  document->currentEventResponderEditor()->copyToPasteboard(pasteboard);
  ASSERT_TRUE(document->selectTextLocationRange(
      LWTextLocationRangeMake(LWTextLocationMakePlain(uint32_t(chars().find(u" alpha"))), 0),
      *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_TRUE(document->insertNote(false));
  document->typeStringAtSelection(pf::String(u"See "));
  ASSERT_EQ(document->getCurrentEditorDocumentPart(nullptr)->type(), LWDocumentPart::kDPNote);
  ASSERT_TRUE(document->currentEventResponderEditor()->pasteFromPasteboard(&pasteboard, false));
  step();
  numberParagraph(u"Alpha", 0);
  auto numbered = [&](LWTavrenDocument& of, std::vector<std::string> shown) {
    const std::filesystem::path pdf = dir.path() / "note.pdf";
    ASSERT_TRUE(of.exportPDFToURL(pdf));
    int status = 0;
    const std::string text =
        tavren_test::commandOutput("pdftotext " + tavren_test::shellQuoted(pdf) + " -", &status);
    for (const std::string& heading : shown) EXPECT_NE(text.find(heading), std::string::npos) << heading << "\n" << text;
  };
  const std::vector<std::string> inOrder = {"Number: 1Title: Alpha", "See Number: 2Title: Gamma",
                                            "Number: 3Title: Beta", "Number: 4Title: Gamma"};
  numbered(*document, inOrder);
  // The note's entry stands at its reference: no stretch of the main text starts or ends there, so the outline's
  // edits refuse it as an edge and change nothing.
  ASSERT_EQ(document->autotitleMap()->elementsCount(), 4u);
  ASSERT_NE(document->autotitleMap()->elements()[1].nested, 0u);
  const std::u16string before = chars();
  EXPECT_FALSE(document->deleteMapRange(pf::Range{1, 1}));
  EXPECT_FALSE(document->deleteMapRange(pf::Range{0, 1}));
  EXPECT_FALSE(document->moveMapRange(pf::Range{2, 1}, 1));
  EXPECT_FALSE(document->promoteOrDemoteMapRange(pf::Range{1, 2}, false));
  EXPECT_EQ(chars(), before);
  // Going to the note's entry (from the outline) puts the caret after its autotitle in the note's text.
  ASSERT_TRUE(document->navigateToAutotitleWithMapIndex(1));
  pf::Ref<LWDocumentPart> part = document->getCurrentEditorDocumentPart(nullptr);
  ASSERT_EQ(part->type(), LWDocumentPart::kDPNote);
  const pf::AttributedString& noteText = *part->note()->text();
  const pf::Range caret = document->currentEventResponderEditor()->selectedRange();
  EXPECT_EQ(caret.length, 0u);
  ASSERT_GT(caret.location, 4u);
  EXPECT_EQ(noteText.characterAtIndex(caret.location - 1), kLWAutotitleCharacter);
  EXPECT_TRUE(caret.location == noteText.length() || noteText.characterAtIndex(caret.location) != kLWAutotitleCharacter);
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  // Alpha's number undone: the note's and the others follow.
  document->undo();
  step();
  numbered(*document, {"See Number: 1Title: Gamma", "Number: 2Title: Beta", "Number: 3Title: Gamma"});
  document->redo();
  step();
  numbered(*document, inOrder);
  // Typing in the note before its heading, then in the main text before the anchor: the numbers stay.
  ASSERT_TRUE(document->selectTextLocationRange(
      LWTextLocationRangeMake(LWTextLocationMakePlain(uint32_t(chars().find(char16_t(kLWNoteCharacter)))), 1),
      *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_TRUE(document->editSelectedNote());
  document->currentEventResponderEditor()->setSelectedRange(pf::Range{0, 0});
  document->typeStringAtSelection(pf::String(u"And "));
  step();
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  document->typeStringAtSelection(pf::String(u"X"));
  step();
  const std::vector<std::string> edited = {"XNumber: 1Title: Alpha", "And See Number: 2Title: Gamma",
                                           "Number: 3Title: Beta", "Number: 4Title: Gamma"};
  numbered(*document, edited);
  const std::filesystem::path path = dir.path() / "note.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reopened);
  numbered(*reopened, edited);
  // The note is set again only when its autotitle would get another number: typing after it and before it leaves
  // it as set; a heading numbered before it sets it again, with the new number.
  const uint32_t reference = uint32_t(chars().find(char16_t(kLWNoteCharacter)));
  auto* note = dynamic_cast<LWNote*>(text().borrowedAttributeAtIndex(kInlineNoteKey, reference));
  ASSERT_NE(note, nullptr);
  auto* adapter = dynamic_cast<LWTextModelNote*>(document->lastLayout()->context->layoutNoteFor(note));
  ASSERT_NE(adapter, nullptr);
  const uint32_t settings = adapter->settingCount();
  for (const bool after : {true, false}) {
    const uint32_t at = after ? uint32_t(chars().find(u"of gamma")) : 0;
    ASSERT_LT(at, text().length());
    ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), 0),
                                                  *LWDocumentPart::mainColumnPart(), 0));
    document->typeStringAtSelection(pf::String(u"Y"));
    step();
    EXPECT_EQ(adapter->settingCount(), settings) << (after ? "typed after the note" : "typed before the note");
  }
  numberParagraph(u"Text of", 0);
  EXPECT_GT(adapter->settingCount(), settings);
  numbered(*document, {"Number: 2Title: Text of", "See Number: 3Title: Gamma", "Number: 5Title: Gamma"});
  // The flow counted from 10 (its numbers change, not its entries): the note follows.
  pf::Ref<LWObjectMap> map;
  pf::Ref<LWAutotitleSetup> counted = document->editableCopyOfAutotitleSetup(&map);
  counted->autotitleFlowForSpec(LWAutotitleStreamSpec{0, 0})->firstIndex = 10;
  ASSERT_TRUE(document->applyAutotitleSetup(counted, map.get(), [] { return LWTavrenDocument::DeletedFlowsAnswer::kCancel; }));
  step();
  numbered(*document, {"Number: 11Title: Text of", "See Number: 12Title: Gamma", "Number: 14Title: Gamma"});
}

// A footnote in a table cell, holding a copy of a heading after the cell's own numbered title: the note's title
// counts after the cell's, at its reference; the numbers follow an undo before them and stand after reopening;
// going to it from the outline enters the note.
TEST_F(AutotitleDocument, AnAutotitleInANoteOfATableCellIsNumberedAtItsReference) {
  LWAutotitleFlow* headings = document->autotitleSetup()->autotitleFlowForSpec(LWAutotitleStreamSpec{0, 0});
  // A table of one row before Beta: "Inner" numbered in its second cell, then a note there showing a copy of Beta's
  // heading.
  ASSERT_TRUE(document->selectTextLocationRange(
      LWTextLocationRangeMake(LWTextLocationMakePlain(uint32_t(chars().find(u"Beta"))), 0),
      *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_NE(document->insertTable(1, 2, false), pf::NotFound);
  step();
  auto row = [&] { return uint32_t(chars().find(char16_t(kLWTableCharacter))); };
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(row(), 1, 0), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  document->typeStringAtSelection(pf::String(u"Inner"));
  step();
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(row(), 1, 0), 5),
                                                *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_TRUE(document->insertAutomaticNumberForFlow(headings));
  step();
  numberParagraph(u"Beta", 0);
  const uint32_t beta = uint32_t(chars().find(char16_t(kLWAutotitleCharacter)));
  ASSERT_GT(beta, row());
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(beta), 1),
                                                *LWDocumentPart::mainColumnPart(), 0));
  pf::MemoryPasteboard pasteboard;
  document->currentEventResponderEditor()->copyToPasteboard(pasteboard);
  // The caret at the end of the cell's text (before its closing break, if it has one).
  pf::Ref<pf::AttributedString> cell = attributedStringEnclosingTextLocation(text(), LWTextLocationMakeTable(row(), 1, 0));
  ASSERT_TRUE(cell && cell->length() > 0);
  const char16_t last = cell->characterAtIndex(cell->length() - 1);
  const uint32_t end = cell->length() - (last == u'\r' || last == u'\n' || last == 0x2029 ? 1 : 0);
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(row(), 1, end), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_TRUE(document->insertNote(false));
  ASSERT_EQ(document->getCurrentEditorDocumentPart(nullptr)->type(), LWDocumentPart::kDPNote);
  document->typeStringAtSelection(pf::String(u"See "));
  ASSERT_TRUE(document->currentEventResponderEditor()->pasteFromPasteboard(&pasteboard, false));
  step();
  numberParagraph(u"Alpha", 0);
  auto numbered = [&](LWTavrenDocument& of, std::vector<std::string> shown) {
    const std::filesystem::path pdf = dir.path() / "cellnote.pdf";
    ASSERT_TRUE(of.exportPDFToURL(pdf));
    int status = 0;
    const std::string text =
        tavren_test::commandOutput("pdftotext " + tavren_test::shellQuoted(pdf) + " -", &status);
    for (const std::string& heading : shown) EXPECT_NE(text.find(heading), std::string::npos) << heading << "\n" << text;
  };
  const std::vector<std::string> inOrder = {"Number: 1Title: Alpha", "Number: 2Title: Inner",
                                            "See Number: 3Title: Beta", "Number: 4Title: Beta"};
  numbered(*document, inOrder);
  ASSERT_EQ(document->autotitleMap()->elementsCount(), 4u);
  EXPECT_NE(document->autotitleMap()->elements()[2].inner, 0u);
  // From the outline: the caret after the note's autotitle, in the note.
  ASSERT_TRUE(document->navigateToAutotitleWithMapIndex(2));
  pf::Ref<LWDocumentPart> part = document->getCurrentEditorDocumentPart(nullptr);
  ASSERT_EQ(part->type(), LWDocumentPart::kDPNote);
  const pf::Range caret = document->currentEventResponderEditor()->selectedRange();
  ASSERT_GT(caret.location, 4u);
  EXPECT_EQ(part->note()->text()->characterAtIndex(caret.location - 1), kLWAutotitleCharacter);
  // Alpha's number undone: the cell's, the note's and Beta's follow.
  document->undo();
  step();
  numbered(*document, {"Number: 1Title: Inner", "See Number: 2Title: Beta", "Number: 3Title: Beta"});
  document->redo();
  step();
  numbered(*document, inOrder);
  const std::filesystem::path path = dir.path() / "cellnote.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reopened);
  numbered(*reopened, inOrder);
}

// A reference to a heading without a name: naming the heading and inserting the reference are one undo step.
TEST_F(AutotitleDocument, NamingAHeadingForAReferenceAndInsertingItAreOneUndoStep) {
  numberParagraph(u"Alpha", 0);
  const std::u16string before = chars();
  const uint32_t heading = uint32_t(chars().find(char16_t(kLWAutotitleCharacter)));
  auto targetID = [&] {
    auto* autotitle = pf::cast<LWAutotitle>(text().borrowedAttributeAtIndex(kInlineAutotitleKey, heading));
    return autotitle ? autotitle->xRefTargetID() : pf::String("none");
  };
  ASSERT_TRUE(targetID().isEmpty());
  ASSERT_TRUE(document->selectTextLocationRange(
      LWTextLocationRangeMake(LWTextLocationMakePlain(uint32_t(chars().find(u"Text of beta."))), 0),
      *LWDocumentPart::mainColumnPart(), 0));
  pf::Ref<LWReference> reference = document->newReference();
  ASSERT_TRUE(reference);
  ASSERT_TRUE(document->insertReferenceNamingTarget(*reference->referenceWithNewTargetID(pf::String("alpha")),
                                                    LWTavrenDocument::NamedTarget::kAutotitle,
                                                    LWTextLocationMakePlain(heading), *LWDocumentPart::mainColumnPart()));
  step();
  EXPECT_EQ(targetID(), pf::String("alpha"));
  EXPECT_NE(chars().find(char16_t(kLWReferenceCharacter)), std::u16string::npos);
  document->undo();
  step();
  EXPECT_EQ(chars(), before);
  EXPECT_TRUE(targetID().isEmpty());
}

// A heading's title in a table cell is entered where the cell shows it and typed into, one undo step each; the page
// and the saved file show the new title.
TEST_F(AutotitleDocument, ATitleInATableCellIsEditedInTheCell) {
  LWAutotitleFlow* headings = document->autotitleSetup()->autotitleFlowForSpec(LWAutotitleStreamSpec{0, 0});
  ASSERT_NE(headings, nullptr);
  ASSERT_TRUE(document->selectTextLocationRange(
      LWTextLocationRangeMake(LWTextLocationMakePlain(uint32_t(chars().find(u"Beta"))), 0),
      *LWDocumentPart::mainColumnPart(), 0));
  const uint32_t row = document->insertTable(1, 2, false);
  ASSERT_NE(row, pf::NotFound);
  step();
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(row, 1, 0), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  document->typeStringAtSelection(pf::String(u"Inner"));
  step();
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(row, 1, 0), 5),
                                                *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_TRUE(document->insertAutomaticNumberForFlow(headings));
  step();
  // The cell's autotitle, read from the text.
  auto cellTitle = [&](LWTavrenDocument& of) -> std::u16string {
    auto* piece = dynamic_cast<LWTable*>(of.textModel()->text()->borrowedAttributeAtIndex(kInlineTableKey, row));
    if (!piece || piece->cells().size() < 2) return u"no cell";
    for (const auto& [offset, autotitle] : LWAutotitleStringAdditions::collectUsedAutotitles(*piece->cells()[1]->contents()))
      return std::u16string(autotitle->attributedTitle()->string().view());
    return u"none";
  };
  ASSERT_EQ(cellTitle(*document), u"Inner");
  const auto* piece = dynamic_cast<LWTable*>(text().borrowedAttributeAtIndex(kInlineTableKey, row));
  const uint32_t at = uint32_t(std::u16string(piece->cells()[1]->contents()->string().view()).find(kLWAutotitleCharacter));
  const LWTextLocation title =
      LWTextLocationMakeByMakingInline(LWTextLocationMakeTable(row, 1, at), kLWInlineLocationAutotitle, 0);
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(title, 5), *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_EQ(document->multipartEditor()->currentEditorKind(), LWMultipartEditor::SubEditor::kAutotitle);
  // The editor names its place in the cell.
  LWTextLocationRange current{};
  document->getCurrentEditorDocumentPart(&current);
  EXPECT_TRUE(LWTextLocationsEqual(current.location, title));
  document->typeStringAtSelection(pf::String(u"Middle"));
  step();
  EXPECT_EQ(cellTitle(*document), u"Middle");
  document->typeStringAtSelection(pf::String(u" row"));
  step();
  EXPECT_EQ(cellTitle(*document), u"Middle row");
  document->undo();
  step();
  EXPECT_EQ(cellTitle(*document), u"Middle");
  document->undo();
  step();
  EXPECT_EQ(cellTitle(*document), u"Inner");
  document->redo();
  step();
  EXPECT_EQ(cellTitle(*document), u"Middle");
  const std::filesystem::path pdf = dir.path() / "cell-title.pdf";
  ASSERT_TRUE(document->exportPDFToURL(pdf));
  int status = 0;
  EXPECT_NE(tavren_test::commandOutput("pdftotext " + tavren_test::shellQuoted(pdf) + " -", &status).find("Middle"),
            std::string::npos);
  const std::filesystem::path path = dir.path() / "cell-title.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(cellTitle(*reopened), u"Middle");
}

// The outline's edits of one title by its map location: a new heading in a paragraph of its own before a chapter,
// at the start and past the last; a title moved to another flow; a title replaced by an edited one. Each is one undo step; places outside the map and a document that may not be edited are refused.
TEST_F(AutotitleDocument, TitlesInsertedChangedAndReplacedAtOutlineRowsAreOneUndoStepEach) {
  numberParagraph(u"Alpha", 0);
  numberParagraph(u"Beta", 0);
  numberParagraph(u"Gamma", 0);
  LWAutotitleSetup* setup = document->autotitleSetup();
  LWAutotitleFlow* headings = setup->autotitleFlowForSpec(LWAutotitleStreamSpec{0, 0});
  ASSERT_TRUE(headings && setup->autotitleFlowForSpec(LWAutotitleStreamSpec{1, 0}));
  // The edit panel's answer: the autotitle it was given, titled.
  const auto titled = [this](const char16_t* words) {
    return [this, words](const LWAutotitle& autotitle, const LWAutotitleFlow& flow) {
      const pf::Ref<pf::Dictionary> surrounding = document->surroundingAttributesAtMapLocation(0);
      pf::Ref<pf::AttributedString> title =
          LWAutotitle::compileAttributedTitle(pf::String(words), flow.regularFormat(), surrounding.get());
      return pf::make<LWAutotitle>(autotitle.streamSpec(), *title, pf::String(), autotitle.identification(),
                                   LWCalculateAutotitleModelLength(title.get(), flow.regularFormat()));
    };
  };
  // Each title's paragraph holds that title alone.
  const auto ownParagraphs = [&] {
    std::vector<uint32_t> paragraphs;
    for (const auto& [offset, autotitle] : LWAutotitleStringAdditions::collectUsedAutotitles(text()))
      paragraphs.push_back(getParagraphRangeAtOffset(text().string(), offset, false).location);
    return std::adjacent_find(paragraphs.begin(), paragraphs.end()) == paragraphs.end();
  };
  const std::u16string before = chars();
  struct Insertion {
    uint32_t location;
    const char16_t* title;
    std::vector<std::u16string> titles;
  };
  for (const Insertion& row : {Insertion{1, u"Between", {u"Alpha", u"Between", u"Beta", u"Gamma"}},
                               Insertion{0, u"First", {u"First", u"Alpha", u"Beta", u"Gamma"}},
                               Insertion{3, u"Last", {u"Alpha", u"Beta", u"Gamma", u"Last"}}}) {
    SCOPED_TRACE(std::string(pf::String(row.title).utf8()));
    ASSERT_TRUE(document->insertAutotitleOfFlowBeforeMapLocation(headings, row.location, titled(row.title)));
    step();
    EXPECT_EQ(titles(), row.titles);
    EXPECT_TRUE(ownParagraphs());
    EXPECT_EQ(document->autotitleMap()->elementsCount(), 4u);
    document->undo();
    step();
    EXPECT_EQ(chars(), before);
  }
  // Cancelled in the panel, outside the map, or not editable: nothing changes.
  EXPECT_FALSE(document->insertAutotitleOfFlowBeforeMapLocation(
      headings, 1, [](const LWAutotitle&, const LWAutotitleFlow&) { return pf::Ref<LWAutotitle>(); }));
  EXPECT_FALSE(document->insertAutotitleOfFlowBeforeMapLocation(headings, 4, titled(u"Past")));
  EXPECT_FALSE(document->changeAutotitleSpecAtMapLocation(3, LWAutotitleStreamSpec{1, 0}));
  EXPECT_FALSE(document->replaceAutotitleAtMapLocation(3, pf::Ref<LWAutotitle>(document->autotitleAtMapLocation(0))));
  document->setEditingEnabled(false);
  EXPECT_FALSE(document->insertAutotitleOfFlowBeforeMapLocation(headings, 1, titled(u"Locked")));
  EXPECT_FALSE(document->changeAutotitleSpecAtMapLocation(1, LWAutotitleStreamSpec{1, 0}));
  document->setEditingEnabled(true);
  step();
  EXPECT_EQ(chars(), before);
  // The map changes while the panel is up: the chapter the row named is found again once it answers (the new title
  // goes before Beta, now a row further on); one gone meanwhile refuses.
  const auto meanwhile = [&titled](const std::function<void()>& change, const char16_t* words) {
    return [change, answer = titled(words)](const LWAutotitle& autotitle, const LWAutotitleFlow& flow) {
      change();
      return answer(autotitle, flow);
    };
  };
  uint32_t insertedAt = pf::NotFound;
  ASSERT_TRUE(document->insertAutotitleOfFlowBeforeMapLocation(
      headings, 1, meanwhile([&] { numberParagraph(u"Text of alpha.", 0); }, u"Between"), &insertedAt));
  step();
  EXPECT_EQ(insertedAt, 2u);
  ASSERT_EQ(document->autotitleMap()->elementsCount(), 5u);
  EXPECT_EQ(titles()[2], u"Between");
  EXPECT_EQ(titles()[3], u"Beta");
  document->undo();
  document->undo();
  step();
  EXPECT_EQ(chars(), before);
  numberParagraph(u"Text of beta.", 0);
  const std::u16string numbered = chars();
  EXPECT_FALSE(document->insertAutotitleOfFlowBeforeMapLocation(
      headings, 2, meanwhile([&] { document->undo(); step(); }, u"Orphan")));
  step();
  EXPECT_EQ(chars(), before);
  document->redo();
  step();
  EXPECT_EQ(chars(), numbered);
  document->undo();
  step();

  // Beta into the second level's flow: the map follows; undo.
  ASSERT_TRUE(document->changeAutotitleSpecAtMapLocation(1, LWAutotitleStreamSpec{1, 0}));
  step();
  EXPECT_EQ(document->autotitleMap()->elements()[1].streamSpec.level, 1);
  EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Alpha", u"Beta", u"Gamma"}));
  document->undo();
  step();
  EXPECT_EQ(document->autotitleMap()->elements()[1].streamSpec.level, 0);
  EXPECT_EQ(chars(), before);

  // Gamma retitled and given a target name; saved and reopened, the new title stands; undo.
  const uint32_t identification = document->autotitleAtMapLocation(2)->identification();
  pf::Ref<LWAutotitle> edited = titled(u"Omega")(*document->autotitleAtMapLocation(2), *headings);
  ASSERT_TRUE(document->replaceAutotitleAtMapLocation(2, edited));
  step();
  EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Alpha", u"Beta", u"Omega"}));
  EXPECT_EQ(document->autotitleAtMapLocation(2)->identification(), identification);
  const std::filesystem::path path = dir.path() / "retitled.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reopened);
  std::vector<std::u16string> again;
  for (const auto& [offset, autotitle] : LWAutotitleStringAdditions::collectUsedAutotitles(*reopened->textModel()->text()))
    again.emplace_back(autotitle->attributedTitle()->string().view());
  EXPECT_EQ(again, (std::vector<std::u16string>{u"Alpha", u"Beta", u"Omega"}));
  document->undo();
  step();
  EXPECT_EQ(chars(), before);
}

// The outline's bookmark rows: one inside a note is gone to in its note and renamed there as a main-text one is (its
// row's editor renames the selected bookmark), one undo step, kept after saving and reopening. A row of a layout
// whose bookmark has since gone is refused.
TEST_F(AutotitleDocument, ABookmarkInANoteIsGoneToAndRenamedInItsNote) {
  ASSERT_TRUE(document->selectTextLocationRange(
      LWTextLocationRangeMake(LWTextLocationMakePlain(uint32_t(chars().find(u" beta"))), 0),
      *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_TRUE(document->insertNote(false));
  document->typeStringAtSelection(pf::String(u"See "));
  ASSERT_TRUE(document->insertBookmark(pf::String(u"Inner")));
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_TRUE(document->insertBookmark(pf::String(u"Outer")));
  step();
  // The note's bookmark: its index in the layout's map, and its name in the note's text.
  const auto noteBookmark = [](LWTavrenDocument& of, uint32_t* index) -> pf::String {
    const LWBookmarksMap& map = of.xrefMap()->bookmarksMap();
    for (uint32_t i = 0; i < map.count(); ++i)
      if (map.itemAtIndex(i).inNote) *index = i;
    const pf::AttributedString& main = *of.textModel()->text();
    const uint32_t reference = uint32_t(std::u16string(main.string().view()).find(char16_t(kLWNoteCharacter)));
    auto* note = dynamic_cast<LWNote*>(main.borrowedAttributeAtIndex(kInlineNoteKey, reference));
    const pf::AttributedString* noteText = note ? note->text() : nullptr;
    if (!noteText) return pf::String();
    const uint32_t at = uint32_t(std::u16string(noteText->string().view()).find(char16_t(kLWBookmarkCharacter)));
    auto* bookmark = at < noteText->length()
                         ? dynamic_cast<LWBookmark*>(noteText->borrowedAttributeAtIndex(kInlineBookmarkKey, at))
                         : nullptr;
    return bookmark ? bookmark->xRefTargetID() : pf::String();
  };
  uint32_t inner = pf::NotFound;
  ASSERT_EQ(noteBookmark(*document, &inner), pf::String(u"Inner"));
  ASSERT_LT(inner, document->xrefMap()->bookmarksMap().count());
  const auto notePart = [this] { return document->getCurrentEditorDocumentPart(nullptr)->type() == LWDocumentPart::kDPNote; };
  // Going there: the caret before the bookmark in the note's text.
  ASSERT_TRUE(document->navigateToBookmarkWithMapIndex(inner));
  ASSERT_TRUE(notePart());
  EXPECT_EQ(document->currentEventResponderEditor()->selectedRange(), (pf::Range{4, 0}));
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  // Renamed from its row: selected in its note, then renamed.
  ASSERT_TRUE(document->selectBookmarkWithMapIndex(inner));
  ASSERT_TRUE(notePart());
  ASSERT_EQ(document->selectedBookmark()->xRefTargetID(), pf::String(u"Inner"));
  ASSERT_TRUE(document->replaceSelectedBookmark(pf::String(u"Renamed")));
  step();
  EXPECT_EQ(noteBookmark(*document, &inner), pf::String(u"Renamed"));
  document->undo();
  step();
  EXPECT_EQ(noteBookmark(*document, &inner), pf::String(u"Inner"));
  document->redo();
  step();
  EXPECT_EQ(noteBookmark(*document, &inner), pf::String(u"Renamed"));
  const std::filesystem::path path = dir.path() / "bookmark.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reopened);
  reopened->ensureLaidOut();
  uint32_t reopenedIndex = pf::NotFound;
  EXPECT_EQ(noteBookmark(*reopened, &reopenedIndex), pf::String(u"Renamed"));
  EXPECT_TRUE(reopened->selectBookmarkWithMapIndex(reopenedIndex));
  // The bookmark deleted since the last layout: its old row finds no bookmark there.
  ASSERT_TRUE(document->selectBookmarkWithMapIndex(inner));
  document->currentEventResponderEditor()->deleteForward();
  EXPECT_FALSE(document->selectBookmarkWithMapIndex(inner));
  EXPECT_FALSE(document->navigateToBookmarkWithMapIndex(document->xrefMap()->bookmarksMap().count()));
}

namespace {

// A note's bookmarks stand in the bookmarks map at their note's reference, in document order with the main text's,
// after a fresh layout and after a relayout that kept the pages after the change (they move with them).
TEST_F(AutotitleDocument, NoteBookmarksArePlacedAtTheirNotesReferences) {
  std::u16string many;
  for (int i = 0; i < 120; ++i) many += u"Paragraph " + std::u16string(i == 60 ? u"middle" : u"filler") + u" text that takes a line or two on the page.\r";
  many += u"Last words here.\r";
  setText(many.c_str());
  const auto insertAt = [this](const char16_t* words, const char16_t* noteBookmark) {
    ASSERT_TRUE(document->selectTextLocationRange(
        LWTextLocationRangeMake(LWTextLocationMakePlain(uint32_t(chars().find(words))), 0),
        *LWDocumentPart::mainColumnPart(), 0));
    if (noteBookmark) {
      ASSERT_TRUE(document->insertNote(false));
      document->typeStringAtSelection(pf::String(u"See "));
      ASSERT_TRUE(document->insertBookmark(pf::String(noteBookmark)));
    } else {
      ASSERT_TRUE(document->insertBookmark(pf::String(u"Middle")));
    }
  };
  insertAt(u" filler", u"InFirst");
  insertAt(u" middle", nullptr);
  insertAt(u" words", u"InLast");
  step();
  // Laid out afresh: opened again.
  const std::filesystem::path path = dir.path() / "anchors.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  document = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(document);
  step();
  ASSERT_GE(document->pageCount(), 3u);
  // The map's names in order, and each note bookmark's anchor against its note's reference in the text.
  std::vector<std::string> expected{"InFirst", "Middle", "InLast"};
  const auto check = [&expected](LWTavrenDocument& of) {
    const std::u16string units(of.textModel()->text()->string().view());
    std::vector<uint32_t> references;
    for (size_t at = units.find(char16_t(kLWNoteCharacter)); at != std::u16string::npos;
         at = units.find(char16_t(kLWNoteCharacter), at + 1))
      references.push_back(uint32_t(at));
    const LWBookmarksMap& map = of.xrefMap()->bookmarksMap();
    std::vector<std::string> names;
    std::vector<uint32_t> anchors;
    for (size_t i = 0; i < map.count(); ++i) {
      const LWBookmarksMapItem item = map.itemAtIndex(i);
      names.push_back(item.rendering->xRefTargetID().utf8());
      const uint32_t anchor = LWTextLocationRootOffset(item.noteTextLocation);
      if (item.inNote && (anchors.empty() || anchors.back() != anchor)) anchors.push_back(anchor);
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(anchors, references);
  };
  check(*document);
  // Typed before both notes: the pages after the change are kept and move.
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  document->typeStringAtSelection(pf::String(u"Added words "));
  step();
  check(*document);
  EXPECT_GT(document->lastLayout()->pagesKeptAfter, 0u);
  // A bookmark added in the last note, far from the first page: that note is set again on its page.
  const std::u16string units(chars());
  const uint32_t last = uint32_t(units.rfind(char16_t(kLWNoteCharacter)));
  auto* note = dynamic_cast<LWNote*>(text().borrowedAttributeAtIndex(kInlineNoteKey, last));
  ASSERT_TRUE(note);
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0),
                                                *LWDocumentPart::documentPartWithNote(pf::Ref<LWNote>(note),
                                                                                      LWTextLocationMakePlain(last)),
                                                0));
  ASSERT_TRUE(document->insertBookmark(pf::String(u"Added")));
  step();
  expected = {"InFirst", "Middle", "Added", "InLast"};
  check(*document);
  // Drawn on its page: the note's text set again, with the new bookmark's character.
  uint32_t noteCharacters = 0;
  for (uint32_t p = 0; p < document->pageCount(); ++p)
    for (const auto& band : document->plannedPage(p)->flachtas())
      for (const auto& column : band->columns())
        for (const auto& frame : column->plannedNoteFrames())
          if (frame->note() && frame->hasXREF() && p + 1 == document->pageCount())
            for (const auto& chunk : frame->chunks()) noteCharacters += chunk->logicalLength();
  EXPECT_EQ(noteCharacters, note->text()->length() + 2);
}

}  // namespace

namespace {

// A new document of the factory template, with two chapters. Its headings' flow gives the paragraphs the template's
// Normal, whose character style goes with it.
struct TemplateAutotitleDocument : ::testing::Test {
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};
  pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(
      tavren_test::sourceDir() / "resources" / "factory_templates" / "default" / "default.tavtem",
      pf::String(LWTavrenDocumentStorage::kPackageTemplateType), nullptr);
  LWAutotitleFlow* flow = nullptr;

  void SetUp() override {
    ASSERT_TRUE(document);
    LWString* string = document->textModel()->textWrapper();
    pf::Ref<pf::Dictionary> attributes = string->skankyGetMutableAttributedString()->attributesAtIndex(0);
    string->insertAttributedCharacters(
        *pf::make<pf::AttributedString>(pf::String(u"Alpha\rText of alpha.\rBeta\rText of beta.\r"), attributes),
        0, true, false);
    flow = document->autotitleSetup()->autotitleFlowForSpec(LWAutotitleStreamSpec{0, 0});
    ASSERT_TRUE(flow && flow->regularFormat());
    auto* style = pf::cast<LWParagraphStyle>(
        flow->regularFormat()->paragraphAttributesWithDirection(nullptr)->objectForKey(kParagraphStyleKey));
    ASSERT_TRUE(style && style->characterStyle());
  }
  void number(const char16_t* words) {
    document->lwUndoManager()->closeAllOpenGroups();
    document->ensureLaidOut();
    const std::u16string chars(document->textModel()->text()->string().view());
    const uint32_t at = uint32_t(chars.find(words));
    ASSERT_TRUE(document->selectTextLocationRange(
        LWTextLocationRangeMake(LWTextLocationMakePlain(at), uint32_t(std::char_traits<char16_t>::length(words))),
        *LWDocumentPart::mainColumnPart(), 0));
    ASSERT_TRUE(document->insertAutomaticNumberForFlow(flow));
    document->lwUndoManager()->closeAllOpenGroups();
  }
  std::vector<std::u16string> titles() const {
    std::vector<std::u16string> out;
    for (const auto& [offset, autotitle] : LWAutotitleStringAdditions::collectUsedAutotitles(*document->textModel()->text()))
      out.emplace_back(autotitle->attributedTitle()->string().view());
    return out;
  }
};

}  // namespace

// The flow's paragraph attributes and their character style go over the whole heading: each stays one autotitle,
// titled by its words.
TEST_F(TemplateAutotitleDocument, AHeadingOfANewDocumentIsOneAutotitle) {
  number(u"Alpha");
  number(u"Beta");
  EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Alpha", u"Beta"}));
  EXPECT_NE(std::u16string(document->textModel()->text()->string().view()).find(u"\rText of beta.\r"),
            std::u16string::npos);
}

// Edits after another setup was applied and the undo steps dropped (as a save does) reach the autotitles through
// the setup the text has now, never the one it had when its editor was made.
TEST_F(TemplateAutotitleDocument, EditsAfterASetupChangeAndASaveUseTheCurrentSetup) {
  number(u"Alpha");
  auto edited = pf::make<LWAutotitleSetup>(document->autotitleSetup()->levels(), document->autotitleSetup()->name());
  ASSERT_TRUE(document->applyAutotitleSetup(edited, nullptr));
  document->lwUndoManager()->reset();
  flow = document->autotitleSetup()->autotitleFlowForSpec(LWAutotitleStreamSpec{0, 0});
  number(u"Beta");
  EXPECT_EQ(titles(), (std::vector<std::u16string>{u"Alpha", u"Beta"}));
}
