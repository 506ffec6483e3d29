/*
 * Checks how one multipart editor moves between the main text, headers and footers, notes and
 * citations, and what each move does to the text. A header or footer is edited in a copy that is
 * written back to the main text on leaving or before a page attribute changes, while a citation's
 * small string is written back as soon as it is edited. Notes are edited directly. The tests
 * therefore compare the stored text with the copy at each step, and close undo groups where typing
 * and write-back must be undone separately. The last tests cover selection statistics and jumps
 * between cross-references, which rely on recorded text offsets.
 */
#include <gtest/gtest.h>

#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWNoteEditing.h"
#include "editing/LWStringEditing.h"
#include "editors/elements/LWCitationEditorAdapter.h"
#include "model/citations/LWExternalCitation.h"
#include "model/notes/LWNote.h"
#include "MultipartTestDocument.h"
#include "editors/text/LWPageAttributesUI.h"
#include "layout/text/LWEffectivePageAttributes.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"

namespace {

using editors_test::TestDocument;

LWTextLocationRange caret(uint32_t offset) { return LWTextLocationRangeMake(LWTextLocationMakePlain(offset), 0); }

// Reads the footer as the main text stores it, not the copy being edited. Typing that has not been
// written back is therefore absent from the result, and the tests use this to tell when the
// write-back happens.
pf::String resolvedFooter(const TestDocument& d) {
  return resolveHooterStringForHooterDocumentPart(*d.model->text(), *LWDocumentPart::documentPartWithFooter(1, 1, 0),
                                                  nullptr, nullptr)
      ->string();
}

// Creates the note in the document's first note stream without placing it in the main text. The
// given text has to bring its own end-of-text character.
pf::Ref<LWNote> makeNote(TestDocument& d, const pf::String& text) {
  return pf::make<LWNote>(pf::AttributedString(text), d.model->noteStreamContainer()->streams()[0]);
}

// A new editor starts with the main column as its part and no editable header or footer. A
// selection set directly in the main flow editor must also be visible through the location and
// range queries of the multipart editor.
TEST(MultipartEditor, StartsInTheMainText) {
  TestDocument d;
  LWMultipartEditor& e = *d.editor;
  EXPECT_EQ(e.currentEventResponderEditor(), e.mainFlowEditor());
  EXPECT_TRUE(e.isEditingMainFlow());
  EXPECT_TRUE(e.currentDocumentPart()->isMainColumn());
  EXPECT_EQ(e.editableHooter(), nullptr);
  e.mainFlowEditor()->setSelectedRange(pf::Range{2, 3});
  const LWTextLocationRange range = e.currentTextLocationRange();
  EXPECT_TRUE(LWTextLocationIsPlainLocation(range.location));
  EXPECT_EQ(LWTextLocationRangeGetRange(range), (pf::Range{2, 3}));
  EXPECT_EQ(e.currentMainDocumentRange(), (pf::Range{2, 3}));
}

// What menus and palettes may offer, by where the caret is.
TEST(MultipartEditor, PermissionQueriesByPlace) {
  // The table below holds 13 yes-or-no answers for each place. In the main text all but the image
  // query are yes; in a citation the line break is the sole yes.
  TestDocument d(pf::String(u"Body text\r\u0003"));
  // A citation at offset 5 of the main text.
  editors_test::insertCitation(d, 5);
  pf::Ref<LWNote> note = makeNote(d, pf::String(u"note\u0003"));
  LWMultipartEditor& e = *d.editor;

  // The entry functions capture the editor and the note by reference, so they may run only while
  // both are in scope.
  struct Place {
    const char* name;
    std::function<void()> enter;
    const char* answers;  // one digit per query, in the order below
  } places[] = {
      {"main", [&] { e.selectTextLocationRange(caret(0), LWDocumentPart::mainColumnPart(), 0); }, "1011111111111"},
      {"header", [&] { e.selectTextLocationRange(caret(0), LWDocumentPart::documentPartWithHeader(0, 0, 0), 0); },
       "1001110001010"},
      {"footer", [&] { e.selectTextLocationRange(caret(0), LWDocumentPart::documentPartWithFooter(1, 1, 0), 0); },
       "1001110001010"},
      {"note", [&] { e.selectTextLocationRange(caret(0), LWDocumentPart::documentPartWithNote(note), 0); },
       "1001111110010"},
      {"citation",
       [&] {
         e.selectTextLocationRange(editors_test::insideCitation(5), LWDocumentPart::mainColumnPart(), 0);
       },
       "0000000000010"},
  };
  // The position in this array selects the digit in each answer string. A query added or moved
  // here needs the same change in all five strings; for example, digit 3 is the note query, which
  // is 1 for the main text and 0 elsewhere.
  const std::function<bool()> queries[] = {
      [&] { return e.canInsertInlines(); },
      [&] { return e.isEditingImage(); },
      [&] { return e.canInsertNote(); },
      [&] { return e.canInsertTable(); },
      [&] { return e.canInsertImage(); },
      [&] { return e.canInsertDate(); },
      [&] { return e.canInsertBookmark(); },
      [&] { return e.canInsertReference(); },
      [&] { return e.canInsertExternalCitation(); },
      [&] { return e.canInsertStructureNumberLevel(); },
      [&] { return e.canInsertTagNumberLevel(); },
      [&] { return e.canInsertBreak(pf::String(u"\u2028")); },
      [&] { return e.canInsertBreak(pf::String(u"\r")); },
  };
  // The places are visited in one document without a reset, so each is entered from the one
  // before. The last is the citation, which the check after the loop depends on.
  for (const Place& place : places) {
    place.enter();
    // Stops the test here, since the queries would mean little without a responding editor.
    ASSERT_NE(e.currentEventResponderEditor(), nullptr) << place.name;
    for (size_t q = 0; q < std::size(queries); ++q)
      EXPECT_EQ(queries[q](), place.answers[q] == '1') << place.name << " query " << q;
  }
  EXPECT_EQ(e.currentEventResponderEditor(), e.citationEditor());
}

TEST(MultipartEditor, SwitchingToTheCurrentPartDoesNothing) {
  TestDocument d;
  LWMultipartEditor& e = *d.editor;
  // The main text is already current, so the change counter has to stay at 0.
  e.switchToDocumentPart(LWDocumentPart::mainColumnPart());
  EXPECT_EQ(d.editorChanges, 0);
  auto footer = LWDocumentPart::documentPartWithFooter(1, 1, 0);
  e.switchToDocumentPart(footer);
  EXPECT_EQ(d.editorChanges, 1);
  LWHooterAdaptor* adaptor = e.editableHooter();
  ASSERT_NE(adaptor, nullptr);
  // This is a newly requested part for the same footer. The switch has to recognise it by its
  // contents and keep the existing adaptor, because making a new one would replace the copy under
  // edit.
  e.switchToDocumentPart(LWDocumentPart::documentPartWithFooter(1, 1, 0));
  EXPECT_EQ(d.editorChanges, 1);
  EXPECT_EQ(e.editableHooter(), adaptor);
  // A note part without a note never switches.
  e.switchToDocumentPart(LWDocumentPart::documentPartWithNote(nullptr));
  EXPECT_EQ(d.editorChanges, 1);
  EXPECT_TRUE(e.isEditingFooter());
}

// Runs three ways of leaving, each on a new document. The insertion goes straight into the
// editable copy, so the stored footer still reads "Odd foot" until the leave step, and "OddX foot"
// after it. Moving to another footer counts as leaving too.
TEST(MultipartEditor, LeavingAHeaderOrFooterWritesItsPendingEdits) {
  struct Case {
    const char* name;
    std::function<void(LWMultipartEditor&)> leave;
  } cases[] = {
      {"click", [](LWMultipartEditor& e) { e.selectTextLocationRange(caret(0), LWDocumentPart::mainColumnPart(), 0); }},
      {"direct switch", [](LWMultipartEditor& e) { e.switchToDocumentPart(LWDocumentPart::mainColumnPart()); }},
      {"other footer",
       [](LWMultipartEditor& e) { e.switchToDocumentPart(LWDocumentPart::documentPartWithFooter(3, 1, 0)); }},
  };
  for (const Case& c : cases) {
    TestDocument d;
    LWMultipartEditor& e = *d.editor;
    ASSERT_TRUE(e.selectTextLocationRange(caret(3), LWDocumentPart::documentPartWithFooter(1, 1, 0), 0));
    ASSERT_TRUE(e.isEditingFooter());
    LWStringInsertCharacters(*e.editableHooter()->textWrapper(), pf::String(u"X"), 3);
    EXPECT_EQ(resolvedFooter(d), pf::String(u"Odd foot\u0003")) << c.name;
    c.leave(e);
    EXPECT_EQ(resolvedFooter(d), pf::String(u"OddX foot\u0003")) << c.name;
  }
}

// Two undo steps are involved: the typing in the copy, and the write-back to the main text made on
// leaving. They are undone in reverse order, and each undo has to bring back the place and the
// selection that belong to it.
TEST(MultipartEditor, UndoOfAFooterEditReturnsToTheFooterWithItsSelection) {
  TestDocument d;
  LWMultipartEditor& e = *d.editor;
  auto footer = LWDocumentPart::documentPartWithFooter(1, 1, 0);
  ASSERT_TRUE(e.selectTextLocationRange(caret(3), footer, 0));
  LWHooterAdaptor* adaptor = e.editableHooter();
  LWStringInsertCharacters(*adaptor->textWrapper(), pf::String(u"X"), 3);
  // A selection unlike the one left by typing, so that its return after the first undo can be
  // recognised.
  e.hooterEditor()->setSelectedRange(pf::Range{5, 2});
  // Ends the step that holds the typing; the write-back that follows then becomes a step of its
  // own.
  d.closeGroups();
  ASSERT_TRUE(e.selectTextLocationRange(caret(1), LWDocumentPart::mainColumnPart(), 0));
  ASSERT_TRUE(e.isEditingMainFlow());
  EXPECT_EQ(e.editableHooter(), nullptr);
  EXPECT_EQ(resolvedFooter(d), pf::String(u"OddX foot\u0003"));

  // Undoing the write-back returns to the footer with the same copy and the selection it had when it was left.
  d.undoLast();
  EXPECT_EQ(resolvedFooter(d), pf::String(u"Odd foot\u0003"));
  ASSERT_TRUE(e.isEditingFooter());
  EXPECT_TRUE(e.currentDocumentPart()->isEqualToDocumentPart(footer.get()));
  // The very same adaptor comes back, though none was editable while the main text was current.
  // That is what lets the older typing step still apply to its text.
  EXPECT_EQ(e.editableHooter(), adaptor);
  EXPECT_EQ(e.currentEventResponderEditor(), e.hooterEditor());
  EXPECT_EQ(e.hooterEditor()->selectedRange(), (pf::Range{5, 2}));
  // At this point the two texts differ: the stored footer is back to "Odd foot" while the copy
  // still holds the typed X. The next undo takes the X out of the copy.
  EXPECT_EQ(adaptor->textWrapper()->skankyGetMutableAttributedString()->string(), pf::String(u"OddX foot\u0003"));

  // Undoing the typing itself: still the footer, with the selection from before the keystroke.
  d.undoLast();
  EXPECT_TRUE(e.isEditingFooter());
  EXPECT_EQ(e.hooterEditor()->selectedRange(), (pf::Range{3, 0}));
  EXPECT_EQ(adaptor->textWrapper()->skankyGetMutableAttributedString()->string(), pf::String(u"Odd foot\u0003"));
}

// While a footer is edited the page palette's client is the footer's page editor: it reads and changes the main
// text's page range of the edited page, its footer height is the edited copy's, and pending footer typing is
// written back before a page attribute changes.
TEST(MultipartEditor, ThePageEditorOfAnEditedFooterActsOnItsPage) {
  TestDocument d;
  LWMultipartEditor& e = *d.editor;
  ASSERT_TRUE(e.selectTextLocationRange(caret(3), LWDocumentPart::documentPartWithFooter(1, 1, 0), 0));
  ASSERT_TRUE(e.isEditingFooter());
  auto* page = dynamic_cast<LWPageAttributesUIClient*>(e.pageEditor());
  ASSERT_NE(page, nullptr);
  // The page type matches the first argument of the footer part selected above, so the palette
  // shows the kind of page being edited.
  EXPECT_EQ(page->selectedPageType(), 1);
  pf::Ref<LWEffectivePageAttributes> shown = page->getCurrentPageAttributes();
  ASSERT_TRUE(shown && shown->differentFirstPage());  // the main text's page range, not the default page style

  // The footer height goes to the copy being edited, and the palette shows it.
  page->setCurrentPageAttribute(kOddFooterHeightOverride, LWFloat::floatWithNumber(40));
  // Read from the adaptor: the new height is in the editable copy at once, without leaving the
  // footer.
  EXPECT_EQ(e.editableHooter()->hooterHeight(), 40.0f);
  shown = page->getCurrentPageAttributes();
  ASSERT_TRUE(shown->oddAttributes() && shown->oddAttributes()->footerHeight());
  EXPECT_EQ(shown->oddAttributes()->footerHeight()->floatValue(), 40.0f);

  // Another page attribute: the footer's typing is written back, then the page range changes.
  LWStringInsertCharacters(*e.editableHooter()->textWrapper(), pf::String(u"X"), 3);
  // Unlike the height, this attribute belongs to the page range in the main text. Changing it
  // first writes back the pending X, so the stored footer changes while the footer is still being
  // edited.
  page->setCurrentPageAttribute(kDifferentOddAndEvenPagesOverride, pf::Ref<pf::Object>(LWBool::yes()));
  EXPECT_EQ(resolvedFooter(d), pf::String(u"OddX foot\u0003"));
  // Built from the attributes stored at the first character, to show that the change reached the
  // main text and not just the palette's view.
  const LWEffectivePageAttributes stored(d.model->text()->attributesAtIndex(0).get());
  EXPECT_TRUE(stored.differentOddAndEven());

  // Back in the main text the footer's page editor has no page to act on.
  ASSERT_TRUE(e.selectTextLocationRange(caret(1), LWDocumentPart::mainColumnPart(), 0));
  EXPECT_NE(dynamic_cast<LWPageAttributesUIClient*>(e.pageEditor()), page);
  // The old client can still be asked, and still returns attributes. They no longer come from the
  // main text's page range, where the option has just been turned on, so it reads as off.
  EXPECT_FALSE(page->getCurrentPageAttributes()->differentOddAndEven());
}

TEST(MultipartEditor, NotesAreEditedInPlaceAndCannotHoldNotes) {
  TestDocument d;
  LWMultipartEditor& e = *d.editor;
  pf::Ref<LWNote> note = makeNote(d, pf::String(u"a note\u0003"));
  ASSERT_TRUE(e.selectTextLocationRange(caret(2), LWDocumentPart::documentPartWithNote(note), 0));
  EXPECT_TRUE(e.isEditingNote());
  // The current note is the same object that was passed in, and the next checks show its own
  // string as the one being edited; there is no copy to write back as with a footer.
  EXPECT_EQ(e.currentNote(), note.get());
  EXPECT_EQ(e.currentEventResponderEditor(), e.noteEditor());
  EXPECT_EQ(e.currentDocumentPartWrapper(), lwStringWrapper(*note));

  // The filter changes the string in place and depends on the editor it is given. For the note
  // editor both U+F600 characters go, leaving "ab"; for the main flow editor the same character
  // stays.
  pf::MutableAttributedString pasted(pf::String(u"a\uF600b\uF600"));
  e.filterMutableAttributedStringForInsertion(pasted, e.noteEditor());
  EXPECT_EQ(pasted.string(), pf::String(u"ab"));
  e.switchToDocumentPart(LWDocumentPart::mainColumnPart());
  pf::MutableAttributedString kept(pf::String(u"a\uF600"));
  e.filterMutableAttributedStringForInsertion(kept, e.mainFlowEditor());
  EXPECT_EQ(kept.string(), pf::String(u"a\uF600"));
}

TEST(MultipartEditor, CitationTextIsWrittenBackAndDroppedByAnUndoOfTheMainText) {
  TestDocument d(pf::String(u"See \r\u0003"));
  LWString& main = *d.model->textWrapper();
  pf::Ref<LWExternalCitation> citation = editors_test::insertCitation(d, 4);
  // Makes the insertion of the citation its own step, so the undo further down takes back the
  // typed name and leaves the citation in the text.
  d.closeGroups();
  const uint32_t before = main.length();

  LWMultipartEditor& e = *d.editor;
  ASSERT_TRUE(e.selectTextLocationRange(editors_test::insideCitation(4), LWDocumentPart::mainColumnPart(), 0));
  ASSERT_EQ(e.currentEventResponderEditor(), e.citationEditor());
  LWStringModel* model = e.citationEditor()->stringModel();
  ASSERT_NE(model, nullptr);
  LWString* small = nullptr;
  if (auto* documentModel = dynamic_cast<LWDocumentStringModel*>(model)) small = documentModel->string();
  ASSERT_NE(small, nullptr);
  // No leave step follows: this one insertion already rewrites the citation in the main text, as
  // the checks right after it show.
  LWStringInsertCharacters(*small, pf::String(u"Doe"), 0);
  // The run of the new citation replaced the old one in one modification of the main text.
  auto* rewritten = main.skankyGetMutableAttributedString()->attributesAtIndex(4)->objectForKeyOfClass<LWExternalCitation>(
      kInlineExternalCitationKey);
  ASSERT_NE(rewritten, nullptr);
  EXPECT_NE(rewritten, citation.get());
  // The citation object is replaced rather than changed, but the identification is carried over,
  // so it still counts as the same citation.
  EXPECT_EQ(rewritten->identification(), citation->identification());
  EXPECT_TRUE(rewritten->renderedString()->string().hasPrefix(pf::String(u"Doe")));
  EXPECT_EQ(e.citationEditor()->stringModel(), model);  // the small string survives its own write-back
  EXPECT_GT(main.length(), before);

  // An undo in the main text drops the small string; the next request shows the restored citation.
  d.undoLast();
  ASSERT_EQ(e.currentEventResponderEditor(), e.citationEditor());
  // The model is asked for again because the undo dropped the earlier small string; the pointers
  // obtained before the undo should not be used from here on.
  LWStringModel* again = e.citationEditor()->stringModel();
  ASSERT_NE(again, nullptr);
  EXPECT_FALSE(again->getString().hasPrefix(pf::String(u"Doe")));
}

}  // namespace

namespace {

TEST(MultipartEditor, JumpIntoANoteAndStatisticsOfTheSelection) {
  editors_test::TestDocument d(pf::String(u"one two three\r\u0003"));
  LWMultipartEditor& e = *d.editor;
  LWTextStatistics record;
  // A starting value that counting could not produce here. It must survive the empty selection,
  // and the later result of 2 rather than 11 shows that counting overwrites it instead of adding
  // to it.
  record.selectionWordCount = 9;
  e.collectStatisticsInSelection(record, 0);  // an empty selection leaves the counters alone
  EXPECT_EQ(record.selectionWordCount, 9u);
  // Covers offsets 4 to 12, exactly "two three": nine characters, of which the space is not
  // counted.
  e.mainFlowEditor()->setSelectedRange(pf::Range{4, 9});
  e.collectStatisticsInSelection(record, 0);
  EXPECT_EQ(record.selectionWordCount, 2u);
  EXPECT_EQ(record.selectionCharacterCount, 8u);  // "two three" without its space

  auto note = pf::make<LWNote>(pf::AttributedString(pf::String(u"in the note\u0003")),
                               d.model->noteStreamContainer()->streams()[0]);
  // Goes into the note without being given a location, and the caret lands at its start.
  e.switchToEditNote(note);
  EXPECT_TRUE(e.isEditingNote());
  EXPECT_EQ(e.noteEditor()->selectedRange(), (pf::Range{0, 0}));
}

}  // namespace

namespace {

// The least a cross-reference map entry needs: an item type and the identifier of the target it
// stands for or points to.
class Rendering final : public pf::Object, public LWXRefTargetRendering {
 public:
  Rendering(int32_t type, const char* target) : type_(type), target_(target) {}
  int32_t xRefItemType() const override { return type_; }
  pf::String xRefTargetID() const override { return target_; }

 private:
  int32_t type_;
  pf::String target_;
};

// Supplies a map with one target "t" at offset 0, two references to it at 7 and 14, and one at 20
// to "other", for which no target is recorded. The constructor body runs once all members exist,
// so the map and the entries whose addresses it receives are ready.
struct XRefDocument : editors_test::TestDocument {
  XRefDocument() : TestDocument(pf::String(u"target one two three four\r\u0003")) {
    map->kambeaTarget(&target, nullptr, 0);
    map->kambeaReference(&second, nullptr, pf::String(u"xr-b"), 14);  // recorded first, stands later
    map->kambeaReference(&first, nullptr, pf::String(u"xr-a"), 7);
    map->kambeaReference(&unrelated, nullptr, pf::String(u"xr-c"), 20);
  }
  LWXRefMap* xrefMapForMultipartEditor(LWMultipartEditor*) override { return map.get(); }
  pf::Ref<LWXRefMap> map = pf::make<LWXRefMap>();
  Rendering target{kLWXRefItemBookmark, "t"}, first{kLWXRefItemReference, "t"}, second{kLWXRefItemReference, "t"},
      unrelated{kLWXRefItemReference, "other"};
};

// The first jump lands on 7, though the reference at 14 was recorded earlier, so text order
// decides. From "xr-a" the next is 14; from "xr-b" it wraps to 7 and passes over the reference at
// 20, which points elsewhere.
TEST(MultipartEditor, CrossReferenceJumpsGoInTextOrderAndWrap) {
  XRefDocument d;
  LWMultipartEditor& e = *d.editor;
  e.navigateToReferenceToTarget(pf::String(u"t"));
  EXPECT_EQ(e.mainFlowEditor()->selectedRange().location, 7u);
  e.navigateToNextReferenceForTargetWithReference(LWReference(pf::String(u"t"), nullptr, pf::String(u"xr-a"), 1));
  EXPECT_EQ(e.mainFlowEditor()->selectedRange().location, 14u);
  e.navigateToNextReferenceForTargetWithReference(LWReference(pf::String(u"t"), nullptr, pf::String(u"xr-b"), 1));
  EXPECT_EQ(e.mainFlowEditor()->selectedRange().location, 7u);
  e.navigateToTarget(pf::String(u"t"));
  EXPECT_EQ(e.mainFlowEditor()->selectedRange().location, 0u);

  // A target only referenced is virtual: told, not jumped to.
  int alerts = 0;
  // Replaces the alert with a counter, so the test can see that the user would be told exactly
  // once.
  e.virtualTargetAlert = [&] { ++alerts; };
  e.navigateToTarget(pf::String(u"other"));
  EXPECT_EQ(alerts, 1);
  EXPECT_EQ(e.mainFlowEditor()->selectedRange().location, 0u);
}

}  // namespace
