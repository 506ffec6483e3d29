// Hyperlinks, bookmarks, cross-references and notes through the document's commands: what the pages show (the PDF
// as pdftotext and qpdf read it) and what the saved file keeps; stepping through references and notes; the context
// menu's items for a hyperlink and a note performed.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "document/LWTavrenDocument.h"
#include "editors/text/LWContextualActions.h"
#include "layout/document/LWTextModelLayout.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/notes/LWNote.h"
#include "model/objects/LWHyperlink.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/references/LWReference.h"
#include "model/tables/LWTable.h"
#include "editing/LWEditableTextModel.h"
#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWFloatingElementEditing.h"
#include "editing/LWStringEditing.h"
#include "foundation/runtime/LWUndoManager.h"
#include "features/references/LWDocumentImageMap.h"
#include "layout/layout/LWPlannedPage.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineImage.h"
#include "platform/graphics/ImageFixtures.h"
#include "editors/multipart/LWMultipartEditor.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWBool.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/ManualRunLoop.h"
#include "support/TestEnvironment.h"


namespace {

std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

struct References : ::testing::Test {
  tavren_test::TempDir dir;
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};
  int beeps = 0;
  std::function<void()> oldBeep = pf::setBeepHandler([this] { beeps++; });
  ~References() override { pf::setBeepHandler(oldBeep); }

  static void select(LWTavrenDocument& document, uint32_t at, uint32_t length = 0) {
    ASSERT_TRUE(document.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(at), length),
                                                 *LWDocumentPart::mainColumnPart(), 0));
  }
  static std::u16string text(LWTavrenDocument& document) {
    return std::u16string(document.textModel()->text()->string().view());
  }
  // The text of one page of the document's PDF.
  std::string pageText(LWTavrenDocument& document, int page, const char* name) {
    document.ensureLaidOut();
    const std::filesystem::path pdf = dir / name;
    EXPECT_TRUE(LWWriteTextModelPDF(*document.lastLayout(), pdf, 0));
    return run("pdftotext -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf.string() + "' -");
  }
};

// Ten pages, "Page N" on each; the caret at the end of the first.
pf::Ref<LWTavrenDocument> tenPages() {
  auto document = pf::make<LWTavrenDocument>();
  std::u16string body;
  for (int i = 1; i <= 10; i++) body += u"Page " + std::u16string(1, u'0' + i % 10) + (i < 10 ? u"\f" : u"");
  document->typeStringAtSelection(pf::String(body));
  document->lwUndoManager()->reset();
  return document;
}

}  // namespace

// A bookmark on page 7 and a reference to it on page 1: the reference shows 7, then 9 once two pages stand before
// the bookmark, in the PDF and after the file is saved and opened again.
TEST_F(References, AReferenceShowsItsBookmarksPageAndFollowsIt) {
  pf::Ref<LWTavrenDocument> document = tenPages();
  const uint32_t seventh = uint32_t(text(*document).find(u"Page 7"));
  select(*document, seventh);
  ASSERT_TRUE(document->canInsertCrossReferences());
  ASSERT_TRUE(document->insertBookmark(pf::String(u"seventh")));
  // A bookmark without a name is none.
  EXPECT_FALSE(document->insertBookmark(pf::String()));
  document->ensureLaidOut();
  select(*document, 6);
  document->typeStringAtSelection(pf::String(u" see page "));
  pf::Ref<LWReference> reference = document->newReference()->referenceWithNewTargetID(pf::String(u"seventh"));
  // A reference to no target is refused.
  EXPECT_FALSE(document->insertReference(*document->newReference()));
  ASSERT_TRUE(document->insertReference(*reference));
  const std::string first = pageText(*document, 1, "before.pdf");
  EXPECT_NE(first.find("see page 7"), std::string::npos) << first;

  select(*document, 0);
  document->typeStringAtSelection(pf::String(u"A\fB\f"));
  EXPECT_NE(pageText(*document, 3, "after.pdf").find("see page 9"), std::string::npos);

  const std::filesystem::path path = dir / "references.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reopened);
  EXPECT_NE(pageText(*reopened, 3, "reopened.pdf").find("see page 9"), std::string::npos);

  // Renaming the bookmark takes its reference along.
  const uint32_t bookmark = uint32_t(text(*reopened).find(kLWBookmarkCharacter));
  select(*reopened, bookmark, 1);
  ASSERT_TRUE(reopened->selectedBookmark());
  ASSERT_TRUE(reopened->replaceSelectedBookmark(pf::String(u"renamed")));
  const uint32_t at = uint32_t(text(*reopened).find(kLWReferenceCharacter));
  auto* moved = dynamic_cast<LWReference*>(reopened->textModel()->text()->borrowedAttributeAtIndex(kInlineReferenceKey, at));
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->xRefTargetID(), pf::String(u"renamed"));
  EXPECT_NE(pageText(*reopened, 3, "renamed.pdf").find("see page 9"), std::string::npos);
}

// A hyperlink made from a selected "www.example.org" links to its address in the PDF; removing it leaves the text.
TEST_F(References, AHyperlinkMadeFromASelectedAddressIsALinkOfThePDF) {
  auto document = pf::make<LWTavrenDocument>();
  document->typeStringAtSelection(pf::String(u"Visit www.example.org today"));
  select(*document, 6, 15);
  ASSERT_TRUE(document->canInsertHyperlink());
  pf::Ref<LWHyperlink> link = document->proposedHyperlinkForSelection();
  EXPECT_EQ(link->urlString(), pf::String(u"http://www.example.org"));
  ASSERT_TRUE(document->insertHyperlink(*link));
  document->ensureLaidOut();
  const std::filesystem::path pdf = dir / "link.pdf";
  ASSERT_TRUE(LWWriteTextModelPDF(*document->lastLayout(), pdf, 0));
  const std::string qdf = run("qpdf --qdf --object-streams=disable '" + pdf.string() + "' -");
  EXPECT_NE(qdf.find("/URI (http://www.example.org)"), std::string::npos);
  EXPECT_NE(run("pdftotext '" + pdf.string() + "' -").find("Visit www.example.org today"), std::string::npos);

  // Edited: the new address; removed: the display text stays, selected, without the link.
  const uint32_t start = uint32_t(text(*document).find(kLWHyperlinkCharacter));
  const uint32_t length = uint32_t(text(*document).rfind(kLWHyperlinkCharacter)) - start + 1;
  select(*document, start, length);
  ASSERT_TRUE(document->selectedHyperlink());
  auto edited = pf::make<LWHyperlink>(document->selectedHyperlink()->displayText(), pf::String(u"https://example.net/"),
                                      true, 0);
  ASSERT_TRUE(document->replaceSelectedHyperlink(*edited));
  ASSERT_TRUE(document->selectedHyperlink());
  EXPECT_EQ(document->selectedHyperlink()->urlString(), pf::String(u"https://example.net/"));
  document->lwUndoManager()->closeAllOpenGroups();
  ASSERT_TRUE(document->removeSelectedHyperlink());
  EXPECT_EQ(text(*document), u"Visit www.example.org today\u0003");
  EXPECT_EQ(document->currentEventResponderEditor()->selectedRange(), (pf::Range{6, 15}));
  document->lwUndoManager()->closeAllOpenGroups();
  document->undo();
  EXPECT_NE(text(*document).find(kLWHyperlinkCharacter), std::u16string::npos);
}

// Forward through three references: past the last one a beep and the selection stays; the next search starts over
// at the first. Backwards the same from the other end.
TEST_F(References, AReferenceSearchWrapsAroundAfterABeep) {
  pf::Ref<LWTavrenDocument> document = tenPages();
  select(*document, 0);
  ASSERT_TRUE(document->insertBookmark(pf::String(u"top")));
  std::vector<uint32_t> starts;
  for (const char16_t* page : {u"Page 3", u"Page 5", u"Page 8"}) {
    select(*document, uint32_t(text(*document).find(page)));
    starts.push_back(document->currentEventResponderEditor()->selectedRange().location);
    ASSERT_TRUE(document->insertReference(*document->newReference()->referenceWithNewTargetID(pf::String(u"top"))));
  }
  document->ensureLaidOut();
  select(*document, 0);
  auto selected = [&] { return document->currentEventResponderEditor()->selectedRange(); };
  for (uint32_t start : starts) {
    ASSERT_TRUE(document->findReference(0, false));
    EXPECT_EQ(selected().location, start);
    EXPECT_GT(selected().length, 0u);
    EXPECT_TRUE(document->selectedReference());
  }
  EXPECT_FALSE(document->findReference(0, false));
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(selected().location, starts.back());
  ASSERT_TRUE(document->findReference(0, false));
  EXPECT_EQ(selected().location, starts.front());
  // Backwards from the first: a beep, then the last.
  EXPECT_FALSE(document->findReference(0, true));
  EXPECT_EQ(beeps, 2);
  ASSERT_TRUE(document->findReference(0, true));
  EXPECT_EQ(selected().location, starts.back());
  // No reference is broken: the search of broken ones beeps.
  EXPECT_FALSE(document->findReference(1, false));
  EXPECT_EQ(beeps, 3);
}

// Next and previous note visit the anchors of the main text in order, from the text or from inside a note; a
// footnote moved into the endnotes' stream is numbered there and stays so in the saved file.
// The search goes through the notes where their anchors stand: a reference in a note is found in its place among
// the main text's, from inside the note the search goes on after its anchor, and backwards the same.
TEST_F(References, AReferenceSearchVisitsTheNotesAtTheirAnchors) {
  auto document = pf::make<LWTavrenDocument>();
  document->typeStringAtSelection(pf::String(u"One two three four"));
  select(*document, 0);
  ASSERT_TRUE(document->insertBookmark(pf::String(u"top")));
  const pf::Ref<LWReference> reference = document->newReference()->referenceWithNewTargetID(pf::String(u"top"));
  // A note after "One" holding a reference, a reference after "three" in the main text.
  select(*document, uint32_t(text(*document).find(u" two")));
  ASSERT_TRUE(document->insertNote(false));
  document->typeStringAtSelection(pf::String(u"See "));
  ASSERT_TRUE(document->insertReference(*reference));
  select(*document, uint32_t(text(*document).find(u" four")));
  ASSERT_TRUE(document->insertReference(*reference));
  const uint32_t mainReference = uint32_t(text(*document).find(kLWReferenceCharacter));
  document->ensureLaidOut();
  const auto partType = [&] { return document->getCurrentEditorDocumentPart(nullptr)->type(); };
  const auto selected = [&] { return document->currentEventResponderEditor()->selectedRange(); };

  select(*document, 0);
  ASSERT_TRUE(document->findReference(0, false));
  EXPECT_EQ(partType(), LWDocumentPart::kDPNote);
  EXPECT_EQ(selected().location, 4u);
  EXPECT_TRUE(document->selectedReference());
  ASSERT_TRUE(document->findReference(0, false));
  EXPECT_EQ(partType(), LWDocumentPart::kDPMainColumn);
  EXPECT_EQ(selected().location, mainReference);
  EXPECT_FALSE(document->findReference(0, false));
  EXPECT_EQ(beeps, 1);
  select(*document, mainReference);
  ASSERT_TRUE(document->findReference(0, true));
  EXPECT_EQ(partType(), LWDocumentPart::kDPNote);
  EXPECT_EQ(selected().location, 4u);
  EXPECT_FALSE(document->findReference(0, true));
  EXPECT_EQ(beeps, 2);
}

TEST_F(References, NotesAreVisitedAtTheirAnchorsAndMoveBetweenStreams) {
  auto document = pf::make<LWTavrenDocument>();
  document->typeStringAtSelection(pf::String(u"One two three"));
  // Two footnotes after "One" and "two", an endnote at the end.
  std::vector<uint32_t> anchors;
  for (uint32_t at : {3u, 7u, 13u}) {
    select(*document, at + uint32_t(anchors.size()));
    anchors.push_back(at + uint32_t(anchors.size()));
    ASSERT_TRUE(document->insertNote(anchors.size() == 3));
    document->typeStringAtSelection(pf::String(u"A note."));
  }
  select(*document, 0);
  auto selected = [&] { return document->currentEventResponderEditor()->selectedRange(); };
  ASSERT_TRUE(document->goToNote(false));
  EXPECT_EQ(selected(), (pf::Range{anchors[0], 1}));
  ASSERT_TRUE(document->editSelectedNote());
  EXPECT_EQ(document->getCurrentEditorDocumentPart(nullptr)->type(), LWDocumentPart::kDPNote);
  // From inside the first note: the second anchor.
  ASSERT_TRUE(document->goToNote(false));
  EXPECT_EQ(selected(), (pf::Range{anchors[1], 1}));
  ASSERT_TRUE(document->goToNote(false));
  EXPECT_EQ(selected(), (pf::Range{anchors[2], 1}));
  EXPECT_FALSE(document->goToNote(false));
  EXPECT_EQ(beeps, 1);
  ASSERT_TRUE(document->goToNote(true));
  EXPECT_EQ(selected(), (pf::Range{anchors[1], 1}));

  // The first footnote becomes an endnote through the Note Stream item; then every footnote is converted.
  LWNoteStream* footnotes = document->firstNoteStream(false);
  LWNoteStream* endnotes = document->firstNoteStream(true);
  ASSERT_TRUE(footnotes && endnotes);
  select(*document, anchors[0], 1);
  ASSERT_TRUE(document->changeSelectedNoteStream(*endnotes));
  EXPECT_EQ(document->selectedNote()->stream(), endnotes);
  EXPECT_FALSE(document->changeSelectedNoteStream(*endnotes));
  document->lwUndoManager()->closeAllOpenGroups();
  EXPECT_EQ(document->moveNotesBetweenStreams(*footnotes, *endnotes), 1u);
  // One undo step takes the conversion back, redo does it again.
  document->lwUndoManager()->closeAllOpenGroups();
  ASSERT_TRUE(document->canUndo());
  document->undo();
  auto streamAt = [&](uint32_t anchor) {
    auto* note = dynamic_cast<LWNote*>(document->textModel()->text()->borrowedAttributeAtIndex(kInlineNoteKey, anchor));
    return note ? note->stream() : nullptr;
  };
  EXPECT_EQ(streamAt(anchors[0]), endnotes);
  EXPECT_EQ(streamAt(anchors[1]), footnotes);
  document->redo();
  EXPECT_EQ(streamAt(anchors[1]), endnotes);
  const std::filesystem::path path = dir / "notes.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reopened);
  const pf::AttributedString& reopenedText = *reopened->textModel()->text();
  for (uint32_t anchor : anchors) {
    auto* note = dynamic_cast<LWNote*>(reopenedText.borrowedAttributeAtIndex(kInlineNoteKey, anchor));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->stream()->notePosition(), 2);
  }
}

// Every item the context menu offers for a hyperlink and a note is performed by the document, or (the editing
// panels) named as the window's.
TEST_F(References, TheContextMenuItemsOfAHyperlinkAndANoteArePerformed) {
  auto document = pf::make<LWTavrenDocument>();
  document->typeStringAtSelection(pf::String(u"Go www.example.org now"));
  select(*document, 3, 15);
  ASSERT_TRUE(document->insertHyperlink(*document->proposedHyperlinkForSelection()));
  select(*document, uint32_t(text(*document).size()) - 1);
  ASSERT_TRUE(document->insertNote(true));
  select(*document, uint32_t(text(*document).size()) - 1);
  ASSERT_TRUE(document->insertNote(false));
  select(*document, 0);
  const uint32_t link = uint32_t(text(*document).find(kLWHyperlinkCharacter));
  const uint32_t note = uint32_t(text(*document).rfind(kLWNoteCharacter));
  // The panels' items are the window's (they run a dialog); the others change the text as the row says.
  const std::vector<const char*> windowItems = {"editSelectedHyperlink:"};
  struct Row {
    uint32_t offset;
    const char* action;
    bool changesText;
    std::function<bool()> done;
  } rows[] = {
      {link, "removeSelectedHyperlink:", true, [&] { return text(*document).find(kLWHyperlinkCharacter) == std::u16string::npos; }},
      {note, "editSelectedNote:", false,
       [&] { return document->getCurrentEditorDocumentPart(nullptr)->type() == LWDocumentPart::kDPNote; }},
      {note, "tavrenChangeNoteStream:", true, [&] {
         auto* n = dynamic_cast<LWNote*>(document->textModel()->text()->borrowedAttributeAtIndex(kInlineNoteKey, note));
         return n && n->stream()->notePosition() == 2;
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.action);
    pf::Ref<pf::Array> items = document->contextMenuItemsAtCharacterEdge(LWCharacterEdge{row.offset, true});
    ASSERT_TRUE(items);
    // The item, in the menu or a submenu; for a stream, the one the note is not in.
    pf::Ref<pf::Object> represented;
    bool offered = false;
    std::function<void(const pf::Array&)> walk = [&](const pf::Array& list) {
      for (pf::Object* object : list) {
        auto* item = dynamic_cast<pf::Dictionary*>(object);
        if (!item) continue;
        if (auto* sub = dynamic_cast<pf::Array*>(item->objectForKey(pf::String(LWContextualActionSubitemsKey)))) walk(*sub);
        auto* selector = dynamic_cast<pf::StringObject*>(item->objectForKey(pf::String(LWContextualActionSelectorKey)));
        if (!selector || !(selector->value() == row.action)) continue;
        auto* state = dynamic_cast<pf::Number*>(item->objectForKey(pf::String(LWContextualActionCellStateKey)));
        if (state && state->intValue() == 1) continue;
        offered = true;
        represented = pf::Ref<pf::Object>(item->objectForKey(pf::String(LWContextualActionRepresentedObjectKey)));
      }
    };
    walk(*items);
    ASSERT_TRUE(offered);
    document->lwUndoManager()->closeAllOpenGroups();
    ASSERT_TRUE(document->validateDocumentCommand(row.action));
    ASSERT_TRUE(document->performDocumentCommand(row.action, represented.get()));
    EXPECT_TRUE(row.done());
    document->lwUndoManager()->closeAllOpenGroups();
    if (row.changesText) document->undo();
    select(*document, 0);
  }
  for (const char* action : windowItems) EXPECT_FALSE(document->respondsToDocumentCommand(action)) << action;
}

// Edit Auto-Title…'s replacement: the selected heading is replaced in place, and a new target name takes the
// references to the old one along.
TEST_F(References, AnEditedHeadingKeepsItsPlaceAndItsReferences) {
  auto document = pf::make<LWTavrenDocument>();
  document->typeStringAtSelection(pf::String(u"Heading\rSee "));
  select(*document, 0, 7);
  ASSERT_TRUE(document->insertAutomaticNumberForFlow(document->autotitleFlowAtFlatIndex(0)));
  const uint32_t start = uint32_t(text(*document).find(kLWAutotitleCharacter));
  const uint32_t length = uint32_t(text(*document).rfind(kLWAutotitleCharacter)) - start + 1;
  select(*document, start, length);
  ASSERT_TRUE(document->selectedAutotitle());
  ASSERT_TRUE(document->selectedAutotitleFlow());
  ASSERT_TRUE(document->replaceSelectedAutotitle(document->selectedAutotitle()->autotitleByReplacingXRefTargetID(pf::String(u"intro"))));
  select(*document, uint32_t(text(*document).size()) - 1);
  ASSERT_TRUE(document->insertReference(*document->newReference()->referenceWithNewTargetID(pf::String(u"intro"))));
  const std::u16string before = text(*document);
  const uint32_t heading = uint32_t(before.find(kLWAutotitleCharacter));
  const uint32_t headingLength = uint32_t(before.rfind(kLWAutotitleCharacter)) - heading + 1;
  select(*document, heading, headingLength);
  ASSERT_TRUE(document->selectedAutotitle());
  ASSERT_TRUE(document->replaceSelectedAutotitle(document->selectedAutotitle()->autotitleByReplacingXRefTargetID(pf::String(u"renamed"))));
  // The text before the heading is as it was: no break was added.
  EXPECT_EQ(text(*document).find(kLWAutotitleCharacter), heading);
  const uint32_t at = uint32_t(text(*document).find(kLWReferenceCharacter));
  auto* reference = dynamic_cast<LWReference*>(document->textModel()->text()->borrowedAttributeAtIndex(kInlineReferenceKey, at));
  ASSERT_TRUE(reference);
  EXPECT_EQ(reference->xRefTargetID(), pf::String(u"renamed"));
}

// A hyperlink in a table cell: made from the cell's selected words, its text entered as in body text and typed into
// (one undo step), edited and removed from the context menu; the PDF links it and the saved file keeps it.
TEST_F(References, AHyperlinkInATableCellIsEnteredEditedAndKept) {
  auto document = pf::make<LWTavrenDocument>();
  document->typeStringAtSelection(pf::String(u"Above\r"));
  const uint32_t table = document->insertTable(2, 2, false);
  ASSERT_NE(table, pf::NotFound);
  const pf::Ref<LWDocumentPart> main = LWDocumentPart::mainColumnPart();
  auto inCell = [&](uint32_t offset, uint32_t length = 0) {
    return LWTextLocationRangeMake(LWTextLocationMakeTable(table, 0, offset), length);
  };
  auto step = [&] {
    document->lwUndoManager()->closeAllOpenGroups();
    document->ensureLaidOut();
  };
  // The link of the first cell of the table's (first) row, read from the text.
  auto cellLink = [&](LWTavrenDocument& d) -> LWHyperlink* {
    auto* row = dynamic_cast<LWTable*>(d.textModel()->text()->borrowedAttributeAtIndex(kInlineTableKey, table));
    if (!row || row->cells().empty()) return nullptr;
    const pf::AttributedString& cell = *row->cells()[0]->contents();
    for (uint32_t i = 0; i < cell.length(); i++)
      if (auto* link = dynamic_cast<LWHyperlink*>(cell.borrowedAttributeAtIndex(kHyperlinkKey, i))) return link;
    return nullptr;
  };
  auto shown = [](LWHyperlink* link) {
    return link && link->displayText() ? std::u16string(link->displayText()->string().view()) : u"none";
  };
  ASSERT_TRUE(document->selectTextLocationRange(inCell(0), *main, 0));
  document->typeStringAtSelection(pf::String(u"Go www.example.org"));
  step();
  ASSERT_TRUE(document->selectTextLocationRange(inCell(3, 15), *main, 0));
  ASSERT_TRUE(document->canInsertHyperlink());
  ASSERT_TRUE(document->insertHyperlink(*document->proposedHyperlinkForSelection()));
  step();
  ASSERT_TRUE(cellLink(*document));
  EXPECT_EQ(cellLink(*document)->urlString(), pf::String(u"http://www.example.org"));

  // The first click selects the link as a whole in the cell (and names its address to open); the second enters
  // its text with all of it selected, drawn over the link's run in the cell; typing replaces it, one undo step each.
  const LWTextLocation element =
      LWTextLocationMakeByMakingInline(LWTextLocationMakeTable(table, 0, 3), kLWInlineLocationHyperlink, 2);
  pf::String address;
  ASSERT_TRUE(document->clickOnElementText({element, true}, 1, false, false, &address));
  EXPECT_EQ(address, pf::String(u"http://www.example.org"));
  ASSERT_TRUE(document->selectedHyperlink());
  ASSERT_TRUE(document->clickOnElementText({element, true}, 1, false, false, nullptr));
  ASSERT_EQ(document->multipartEditor()->currentEditorKind(), LWMultipartEditor::SubEditor::kHyperlink);
  LWTableCellLocation drawnCell{};
  pf::Range drawn{};
  bool leading = false;
  ASSERT_TRUE(document->elementTextSelectionInTableCell(drawnCell, drawn, leading));
  EXPECT_EQ(drawnCell.tableOffset, table);
  EXPECT_EQ(drawn, (pf::Range{3, 15}));
  document->typeStringAtSelection(pf::String(u"our site"));
  step();
  EXPECT_EQ(shown(cellLink(*document)), u"our site");
  document->typeStringAtSelection(pf::String(u"!"));
  step();
  EXPECT_EQ(shown(cellLink(*document)), u"our site!");
  document->undo();
  step();
  EXPECT_EQ(shown(cellLink(*document)), u"our site");
  // After the undo the element's text is read again from the cell: typing goes on there.
  document->typeStringAtSelection(pf::String(u"?"));
  step();
  EXPECT_EQ(shown(cellLink(*document)), u"our site?");
  document->undo();
  document->undo();
  step();
  EXPECT_EQ(shown(cellLink(*document)), u"www.example.org");
  document->redo();
  step();
  EXPECT_EQ(shown(cellLink(*document)), u"our site");

  // Drawn in the page and linked in the PDF; kept by the saved file.
  const std::filesystem::path pdf = dir / "cell-link.pdf";
  ASSERT_TRUE(LWWriteTextModelPDF(*document->lastLayout(), pdf, 0));
  EXPECT_NE(run("pdftotext '" + pdf.string() + "' -").find("Go our site"), std::string::npos);
  EXPECT_NE(run("qpdf --qdf --object-streams=disable '" + pdf.string() + "' -").find("/URI (http://www.example.org)"),
            std::string::npos);
  const std::filesystem::path path = dir / "cell-link.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(shown(cellLink(*reopened)), u"our site");

  // The context menu of the link in the cell: Edit Hyperlink… is the window's panel, which replaces the selected
  // link; Remove Hyperlink is the document's, one undo step.
  pf::Ref<pf::Array> items = reopened->contextMenuItemsAtLocation(*main, {element, true});
  ASSERT_TRUE(items);
  auto offered = [&](const char* action) {
    for (pf::Object* object : *items)
      if (auto* item = dynamic_cast<pf::Dictionary*>(object))
        if (auto* selector =
                dynamic_cast<pf::StringObject*>(item->objectForKey(pf::String(LWContextualActionSelectorKey))))
          if (selector->value() == action) return true;
    return false;
  };
  EXPECT_TRUE(offered("editSelectedHyperlink:"));
  ASSERT_TRUE(offered("removeSelectedHyperlink:"));
  ASSERT_TRUE(reopened->selectedHyperlink());
  auto edited = pf::make<LWHyperlink>(reopened->selectedHyperlink()->displayText(),
                                      pf::String(u"https://example.net/"), true, 0);
  ASSERT_TRUE(reopened->replaceSelectedHyperlink(*edited));
  reopened->lwUndoManager()->closeAllOpenGroups();
  EXPECT_EQ(cellLink(*reopened)->urlString(), pf::String(u"https://example.net/"));
  ASSERT_TRUE(reopened->validateDocumentCommand("removeSelectedHyperlink:"));
  ASSERT_TRUE(reopened->performDocumentCommand("removeSelectedHyperlink:", nullptr));
  reopened->lwUndoManager()->closeAllOpenGroups();
  EXPECT_FALSE(cellLink(*reopened));
  reopened->undo();
  EXPECT_EQ(cellLink(*reopened)->urlString(), pf::String(u"https://example.net/"));
}

// Naming an image of a note changes the note's text alone: a header being edited keeps its typing and its caret,
// also when the naming is taken back (as it is when the reference is then refused).
TEST_F(References, NamingAnImageOfANoteLeavesTheHeaderBeingEditedAsItIs) {
  pf::Ref<LWTavrenDocument> document = tenPages();
  using namespace imagefixtures;
  auto data = LWImageData::imageDataWithData(toData(makePNG(solid(12, 8, {200, 40, 40, 255}))), "png", "Red");
  select(*document, uint32_t(text(*document).find(u"Page 2")) + 6);
  ASSERT_TRUE(document->insertNote(false));
  ASSERT_TRUE(document->currentEventResponderEditor()->insertInlineImageAtSelectionWithImage(
      LWInlineImage::initScalingInlineImageWithImageData(data, pf::Size{60, 40}, 0), false));
  document->lwUndoManager()->closeAllOpenGroups();
  LWString& main = *document->textModel()->textWrapper();
  main.startModification();
  LWStringApplyPageAttribute(main, hooterVisibilityOverrideKeyForPageType(1, true), pf::Ref<pf::Object>(LWBool::yes()),
                             pf::Range{0, document->textModel()->text()->length()}, nullptr);
  main.endModification();
  document->lwUndoManager()->reset();
  document->ensureLaidOut();
  std::optional<LWDocumentImageMap::Entry> entry;
  {
    LWDocumentImageMap map(*document->textModel()->text());
    for (uint32_t i = 0; i < map.count(); i++)
      if (map.entryAtIndex(i).documentPart && map.entryAtIndex(i).documentPart->type() == LWDocumentPart::kDPNote)
        entry = map.entryAtIndex(i);
  }
  ASSERT_TRUE(entry);
  auto imageName = [&] {
    LWNote* note = entry->documentPart->note();
    const pf::AttributedString& t = *note->text();
    for (uint32_t i = 0; i < t.length(); i++)
      if (auto* image = dynamic_cast<LWInlineImage*>(t.borrowedAttributeAtIndex(kInlineElementObjectKey, i)))
        return image->xRefTargetID();
    return pf::String(u"no image");
  };

  pf::Ref<LWDocumentPart> header = LWDocumentPart::documentPartWithHeader(1, 1, 0);
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0), *header, 0));
  document->typeStringAtSelection(pf::String(u"Head"));
  document->lwUndoManager()->closeAllOpenGroups();
  for (const bool takenBack : {true, false}) {
    SCOPED_TRACE(takenBack ? "taken back" : "kept");
    {
      const LWUndoManager::Step step(*document->lwUndoManager());
      ASSERT_TRUE(document->assignTargetIDToInlineImage(entry->textLocation, *entry->documentPart,
                                                        pf::String(u"pictured")));
      EXPECT_EQ(imageName(), pf::String(u"pictured"));
      if (takenBack) document->lwUndoManager()->takeBack();
    }
    document->lwUndoManager()->closeAllOpenGroups();
    EXPECT_EQ(imageName(), takenBack ? pf::String() : pf::String(u"pictured"));
    // Still in the header, the caret after the typing, which goes on there and reaches the page when it is left.
    LWTextLocationRange range{};
    const pf::Ref<LWDocumentPart> part = document->getCurrentEditorDocumentPart(&range);
    ASSERT_TRUE(part && part->type() == LWDocumentPart::kDPHeader);
    EXPECT_EQ(LWTextLocationGetFineOffset(range.location), takenBack ? 4u : 5u);
    document->typeStringAtSelection(pf::String(u"!"));
    document->lwUndoManager()->closeAllOpenGroups();
  }
  select(*document, 0);
  const std::u16string written(
      resolveHooterStringForHooterDocumentPart(*document->textModel()->text(), *header, nullptr, nullptr)->string().view());
  EXPECT_EQ(written.substr(0, 6), u"Head!!");
}

// Images in a table cell, in a note and floating on a page take the name a reference gives them, with the
// reference, in one undo step; each reference shows its image's page.
TEST_F(References, ImagesInACellANoteAndOnAPageAreNamedWithTheirReference) {
  pf::Ref<LWTavrenDocument> document = tenPages();
  using namespace imagefixtures;
  auto picture = [] {
    auto data = LWImageData::imageDataWithData(toData(makePNG(solid(12, 8, {200, 40, 40, 255}))), "png", "Red");
    return LWInlineImage::initScalingInlineImageWithImageData(data, pf::Size{60, 40}, 0);
  };
  // A table on the first page with an image in its cell.
  select(*document, 6);
  document->typeStringAtSelection(pf::String(u"\r"));
  const uint32_t table = document->insertTable(1, 1, false);
  ASSERT_NE(table, pf::NotFound);
  ASSERT_TRUE(document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakeTable(table, 0, 0), 0),
                                                *LWDocumentPart::mainColumnPart(), 0));
  ASSERT_TRUE(document->currentEventResponderEditor()->insertInlineImageAtSelectionWithImage(picture(), false));
  document->lwUndoManager()->closeAllOpenGroups();
  // A footnote on the second page with an image in its text.
  select(*document, uint32_t(text(*document).find(u"Page 2")) + 6);
  ASSERT_TRUE(document->insertNote(false));
  ASSERT_TRUE(document->currentEventResponderEditor()->insertInlineImageAtSelectionWithImage(picture(), false));
  document->lwUndoManager()->closeAllOpenGroups();
  // A floating image on the third page.
  document->ensureLaidOut();
  LWEditableTextModel& model = *document->textModel();
  const LWNewPageModel& third = *document->plannedPage(2)->pageModel();
  auto floating = pf::make<LWFloatingElement>(kLWFloatingElementImage, LWFloatingElement::generateUniqueElementID(),
                                              third.indexInPageRange(), pf::Point{100, 100}, picture());
  model.textWrapper()->startModification();
  LWAddFloatingElement(model, floating, third.pageRangeStart());
  model.textWrapper()->endModification();
  // The references at the end of the last page.
  select(*document, uint32_t(text(*document).size()) - 1);
  document->typeStringAtSelection(pf::String(u" see"));
  document->lwUndoManager()->closeAllOpenGroups();
  document->ensureLaidOut();

  // The runs of references to the name.
  auto references = [&](const pf::String& id) {
    int count = 0;
    const pf::AttributedString& t = *document->textModel()->text();
    pf::Object* last = nullptr;
    for (uint32_t i = 0; i < t.length(); i++) {
      pf::Object* here = t.borrowedAttributeAtIndex(kInlineReferenceKey, i);
      if (auto* r = dynamic_cast<LWReference*>(here)) count += here != last && r->xRefTargetID() == id;
      last = here;
    }
    return count;
  };
  // The image map's entry of the part kind, and the name its image has.
  auto entryOf = [&](int32_t partType) -> std::optional<LWDocumentImageMap::Entry> {
    LWDocumentImageMap map(*document->textModel()->text());
    for (uint32_t i = 0; i < map.count(); i++) {
      const LWDocumentImageMap::Entry& entry = map.entryAtIndex(i);
      const bool inCell = LWTextLocationInTable(entry.textLocation);
      if (entry.documentPart && entry.documentPart->type() == partType && (partType != LWDocumentPart::kDPMainColumn || inCell))
        return entry;
    }
    return std::nullopt;
  };
  auto nameOf = [&](int32_t partType) {
    const std::optional<LWDocumentImageMap::Entry> entry = entryOf(partType);
    if (!entry) return pf::String(u"no entry");
    if (auto* element = dynamic_cast<LWFloatingElement*>(entry->object.get())) return element->xRefTargetID();
    auto* image = dynamic_cast<LWInlineImage*>(entry->object.get());
    return image ? image->xRefTargetID() : pf::String(u"no image");
  };
  struct Row {
    const char* name;
    int32_t partType;
  } rows[] = {{"in-cell", LWDocumentPart::kDPMainColumn},
              {"in-note", LWDocumentPart::kDPNote},
              {"on-page", LWDocumentPart::kDPFloatingElement}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const pf::String id = pf::String::fromUTF8(row.name);
    const std::optional<LWDocumentImageMap::Entry> entry = entryOf(row.partType);
    ASSERT_TRUE(entry);
    ASSERT_TRUE(nameOf(row.partType).isEmpty());
    select(*document, uint32_t(text(*document).size()) - 1);
    document->typeStringAtSelection(pf::String(u" "));
    document->lwUndoManager()->closeAllOpenGroups();
    const pf::Ref<LWReference> reference = document->newReference()->referenceWithNewTargetID(id);
    ASSERT_TRUE(document->insertReferenceNamingTarget(*reference, LWTavrenDocument::NamedTarget::kImage,
                                                      entry->textLocation, *entry->documentPart));
    document->lwUndoManager()->closeAllOpenGroups();
    EXPECT_EQ(nameOf(row.partType), id);
    EXPECT_EQ(references(id), 1);
    // A name taken already is refused, nothing changed.
    EXPECT_FALSE(document->insertReferenceNamingTarget(*reference, LWTavrenDocument::NamedTarget::kImage,
                                                       entry->textLocation, *entry->documentPart));
    EXPECT_EQ(references(id), 1);
    document->undo();
    EXPECT_TRUE(nameOf(row.partType).isEmpty());
    EXPECT_EQ(references(id), 0);
    document->redo();
    EXPECT_EQ(nameOf(row.partType), id);
    EXPECT_EQ(references(id), 1);
    document->ensureLaidOut();
  }
  const std::string last = pageText(*document, 10, "images.pdf");
  EXPECT_NE(last.find("see 1 2 3"), std::string::npos) << last;
}
