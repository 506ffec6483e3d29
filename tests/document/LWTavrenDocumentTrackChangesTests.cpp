// Track changes on the document side: the tracking, display and highlighting modes, the exit alert with accept
// and reject all, the change authors and their colours, the annotations of the pages, and moving between changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/LWTavrenDocument.h"
#include "editing/LWString.h"
#include "editing/trackchanges/LWSATrackChanges.h"
#include "layout/render/LWAnnotationLocation.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/trackchanges/LWTrackChangesEnumerations.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "platform/foundation/ManualRunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestEnvironment.h"

namespace {

// Stands in for the window side of the document and records its callbacks. The exit alert is only
// counted here, never answered; a test gives the answer itself by calling
// exitTrackChangesAlertEnded.
class Recorder final : public LWTavrenDocumentClient {
 public:
  int exitAlerts = 0, adjustments = 0, authorLists = 0, renderings = 0;
  // Keeps the values in the order they came, not a count, so {true, false} proves that the strip
  // was shown once and then hidden once, with no repeated calls between.
  std::vector<bool> strip;
  void documentRunTrackChangesExitAlert(LWTavrenDocument&) override { ++exitAlerts; }
  void documentTrackChangesAdjust(LWTavrenDocument&) override { ++adjustments; }
  void documentChangeAuthorListChanged(LWTavrenDocument&) override { ++authorLists; }
  void documentSetTrackChangesStripVisible(LWTavrenDocument&, bool visible) override { strip.push_back(visible); }
  void documentRenderingChanged(LWTavrenDocument&) override { ++renderings; }
};

// The result includes the U+0003 that closes the text, so a whole-text expectation must end with
// it, and the last place to type is length minus 1.
std::u16string chars(const LWTavrenDocument& document) {
  return std::u16string(document.textModel()->text()->string().view());
}

void caretAt(LWTavrenDocument& document, uint32_t offset) {
  document.selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(offset), 0),
                                   *LWDocumentPart::mainColumnPart(), 0);
}

// Members are destroyed in reverse order: the document goes while its run loop is still current,
// but the recorder goes before the document, so TearDown has to unregister it first.
struct TrackChanges : ::testing::Test {
  tavren_test::TempDir dir;
  pf::ManualRunLoop loop;
  pf::ScopedCurrentRunLoop current{&loop};
  pf::Ref<LWTavrenDocument> document = pf::make<LWTavrenDocument>();
  Recorder recorder;

  void SetUp() override {
    // The name is set on the class, not on one document, and must be in place before tracking is
    // switched on, because the change author takes it from there.
    LWTavrenDocument::setDefaultAuthorName(pf::String(u"Dana"));
    document->addClient(&recorder);
    document->typeStringAtSelection(pf::String(u"alpha beta gamma"));
    // Forgets the typing of the starting text, so an undo in a test can only reach what that test
    // did.
    document->lwUndoManager()->reset();
    document->ensureLaidOut();
  }
  void TearDown() override { document->removeClient(&recorder); }

  // Types at the caret, closing the typing run so that each call is a change of its own.
  void typeAt(uint32_t offset, const char16_t* text) {
    caretAt(*document, offset);
    document->typeStringAtSelection(pf::String(text));
    document->lwUndoManager()->closeAllOpenGroups();
  }
};

}  // namespace

TEST_F(TrackChanges, SwitchingOnRecordsTypingWithTheUserAsAuthorAndPausingStopsRecording) {
  document->trackChangesButton();
  EXPECT_EQ(document->trackChangesMode, 1);
  EXPECT_EQ(document->trackChangesDisplayMode, 1);
  EXPECT_EQ(document->trackChangesHilightingMode, 2);
  EXPECT_EQ(recorder.strip, (std::vector<bool>{true}));
  typeAt(0, u"new ");
  ASSERT_TRUE(containsTrackedChanges(*document->textModel()->text(), false));
  auto* insertion = document->textModel()->text()->attributesAtIndex(0)->objectForKeyOfClass<LWCharacterInsertionDeletion>(
      kCharacterInsertionKey);
  ASSERT_TRUE(insertion);
  ASSERT_TRUE(insertion->author());
  EXPECT_EQ(insertion->author()->name(), pf::String(u"Dana"));
  EXPECT_EQ(document->changeAuthorsList(false).size(), 1u);
  EXPECT_EQ(recorder.authorLists, 1);

  // The same call pauses and resumes: the mode goes from 1 to 2 here and back to 1 at the end of
  // the test. While it is 2 there is no current change author.
  document->pauseTrackingChanges();
  EXPECT_EQ(document->trackChangesMode, 2);
  EXPECT_EQ(document->changeAuthor(), nullptr);
  // Offset of the closing U+0003. The "!" is typed in front of it and takes this index, so the
  // attribute lookup below reads the new character.
  const uint32_t end = document->textModel()->text()->length() - 1;
  typeAt(end, u"!");
  EXPECT_FALSE(document->textModel()->text()->attributesAtIndex(end)->objectForKey(kCharacterInsertionKey));
  document->pauseTrackingChanges();
  EXPECT_EQ(document->trackChangesMode, 1);
}

TEST_F(TrackChanges, TheExitAlertKeepsTrackingOnCancelAndAcceptOrRejectAllIsOneUndoStep) {
  document->trackChangesButton();
  typeAt(0, u"new ");
  // In "new alpha beta gamma" the word "beta" starts at 10, as the inserted "new " moved it on by
  // 4 from 6.
  caretAt(*document, 10);
  document->deleteTextForward(true, false, 5);  // "beta " deleted, kept as a tracked deletion
  document->lwUndoManager()->closeAllOpenGroups();
  // The deleted "beta " is still part of the text in this display mode, so this string holds both
  // the insertion and the deletion and serves as the state each undo must restore.
  const std::u16string tracked = chars(*document);

  struct Case {
    int32_t answer;
    std::u16string text;
    int32_t mode;
  };
  // 1002 cancels, 1000 accepts all and 1001 rejects all. Accepting keeps "new " and drops "beta ";
  // rejecting does the reverse. The cases share one document, so each must leave the tracked state
  // behind for the next: cancel changes nothing, the other two are undone.
  for (const Case& c : {Case{1002, tracked, 1}, Case{1000, u"new alpha gamma\x0003", 0},
                        Case{1001, u"alpha beta gamma\x0003", 0}}) {
    SCOPED_TRACE(c.answer);
    recorder.exitAlerts = 0;
    // With changes left, the button only asks. Tracking stays on until the answer arrives, hence
    // mode 1 is checked between the two calls.
    document->trackChangesButton();
    EXPECT_EQ(recorder.exitAlerts, 1);
    EXPECT_EQ(document->trackChangesMode, 1);
    document->exitTrackChangesAlertEnded(c.answer);
    EXPECT_EQ(chars(*document), c.text);
    EXPECT_EQ(document->trackChangesMode, c.mode);
    if (c.answer == 1002) continue;
    EXPECT_EQ(document->trackChangesDisplayMode, -1);
    EXPECT_EQ(document->trackChangesHilightingMode, 0);
    EXPECT_FALSE(containsTrackedChanges(*document->textModel()->text(), true));
    // One undo brings the changes, the display mode and tracking back.
    document->undo();
    EXPECT_EQ(chars(*document), tracked);
    EXPECT_EQ(document->trackChangesMode, 1);
    EXPECT_EQ(document->trackChangesDisplayMode, 1);
  }
}

TEST_F(TrackChanges, AcceptingEveryChangeOfALongTextLaysOutThePagesShownFirstAndTheRestInIdleTime) {
  const std::u16string paragraph = u"A paragraph of the long text, long enough to take a line or two of its page.\r";
  std::u16string text;
  for (int i = 0; i < 1500; i++) text += paragraph;
  caretAt(*document, 0);
  document->typeStringAtSelection(pf::String(text));
  document->ensureLaidOut();
  const uint32_t pages = document->pageCount();
  // The text must be well over the number of pages laid out at once; otherwise nothing would be
  // left waiting and the checks after accepting would prove nothing.
  ASSERT_GT(pages, 2 * LWTavrenDocument::kPagesLaidOutPastAChange);
  document->trackChangesButton();
  // Goes from the back to the front, so an insertion does not shift the places still to come. A
  // paragraph is 77 units, which puts the last one typed at 3 * 77 = 231.
  for (uint32_t at : {1499u, 700u, 3u}) typeAt(at * uint32_t(paragraph.size()), u"new ");
  document->ensureLaidOut();
  const std::u16string tracked = chars(*document);

  document->exitTrackChangesAlertEnded(1000);
  // The pages shown came at once; the others wait in the window for the idle passes.
  EXPECT_FALSE(document->isLaidOutCompletely());
  EXPECT_TRUE(document->layoutLeavesPagesWaiting());
  EXPECT_GE(document->pageCount(), LWTavrenDocument::kPagesLaidOutPastAChange);
  // Each turn of the loop gives idle layout a chance to go on. The limit of 1000 turns makes a
  // layout that never finishes fail at the next assertion instead of hanging.
  for (int i = 0; i < 1000 && !document->isLaidOutCompletely(); i++) loop.runOnce(pf::DefaultRunLoopMode);
  ASSERT_TRUE(document->isLaidOutCompletely());
  EXPECT_FALSE(document->layoutLeavesPagesWaiting());
  EXPECT_EQ(document->pageCount(), pages);
  const std::u16string accepted = chars(*document);
  EXPECT_EQ(accepted, tracked);  // insertions only: the text stays as it was shown
  EXPECT_FALSE(containsTrackedChanges(*document->textModel()->text(), true));

  // The undo shows the changes again in the same way.
  document->undo();
  EXPECT_EQ(chars(*document), tracked);
  document->ensureLaidOut();
  EXPECT_EQ(document->pageCount(), pages);
}

TEST_F(TrackChanges, SwitchingOffWithoutChangesLeftNeedsNoAlert) {
  document->trackChangesButton();
  // Nothing was typed since the first press, so this one switches tracking off directly and hides
  // the strip.
  document->trackChangesButton();
  EXPECT_EQ(recorder.exitAlerts, 0);
  EXPECT_EQ(document->trackChangesMode, 0);
  EXPECT_EQ(document->trackChangesDisplayMode, -1);
  EXPECT_EQ(recorder.strip, (std::vector<bool>{true, false}));
}

TEST_F(TrackChanges, ANewAuthorTakesTheDefaultColourElseTheFirstFreeOneElseTheFirst) {
  // Builds authors holding the given colours, with ids counted from 1. Their name differs from the
  // default one, so the document has to add an author instead of finding one of these.
  auto colors = [](std::vector<int32_t> used) {
    auto list = pf::make<pf::MutableArray>();
    uint32_t id = 1;
    for (int32_t color : used) list->addObject(pf::make<LWChangeAuthor>(pf::String(u"someone"), color, id++, true));
    return list;
  };
  uint32_t count = 0;
  LWAuthorColor::getInstances(&count);
  ASSERT_GE(count, 3u);
  std::vector<int32_t> all;
  for (uint32_t i = 0; i < count; i++) all.push_back(int32_t(i));
  struct Case {
    int32_t preferred;
    std::vector<int32_t> used;
    int32_t expected;
  };
  // With 2 preferred and 0 and 2 taken, the first free colour is 1. When every colour is taken,
  // the preferred 1 is ignored and the choice falls back to 0.
  for (const Case& c : {Case{2, {}, 2}, Case{2, {0, 2}, 1}, Case{0, {0}, 1}, Case{1, all, 0}}) {
    auto doc = pf::make<LWTavrenDocument>();
    LWTavrenDocument::setDefaultAuthorColor(LWAuthorColor::authorColorWithValue(c.preferred));
    doc->changeAuthors = colors(c.used);
    // The author is created from the defaults and the existing list, so both must be set before
    // this. Two existing authors give the new one id 3.
    doc->setTrackChangesMode(1);
    LWChangeAuthor* author = doc->changeAuthor();
    ASSERT_TRUE(author);
    EXPECT_EQ(author->color(), c.expected) << "preferred " << c.preferred;
    EXPECT_EQ(author->authorID(), c.used.size() + 1);
    EXPECT_EQ(author->name(), pf::String(u"Dana"));
  }
  // The default colour outlives the documents made here, so it is put back to 0 for later tests.
  LWTavrenDocument::setDefaultAuthorColor(LWAuthorColor::authorColorWithValue(0));
}

TEST_F(TrackChanges, TheFakeUserIsAnAuthorOfItsOwnAndTheRealUserIsFoundAgain) {
  document->trackChangesButton();
  LWChangeAuthor* user = document->changeAuthor();
  document->fakeUser();
  LWChangeAuthor* fake = document->changeAuthor();
  ASSERT_TRUE(fake);
  EXPECT_NE(fake, user);
  EXPECT_EQ(fake->name(), pf::String(LWTavrenDocument::kFakeUserName));
  // A second call switches back. The same author object must return, which keeps the list at two
  // entries instead of adding a third.
  document->fakeUser();
  EXPECT_EQ(document->changeAuthor(), user);
  EXPECT_EQ(document->changeAuthorsList(false).size(), 2u);
}

TEST_F(TrackChanges, TypingWhileTheOriginalIsShownShowsTheChangesFirst) {
  document->trackChangesButton();
  document->setTrackChangesDisplayMode(LWTrackChangesDisplayMode::trackChangesDisplayModeWithValue(0));
  EXPECT_EQ(document->trackChangesDisplayMode, 0);
  // Typing moves the display mode from 0 to 1 by itself, so the new text is visible as a change.
  typeAt(0, u"x");
  EXPECT_EQ(document->trackChangesDisplayMode, 1);
  EXPECT_EQ(chars(*document).substr(0, 1), u"x");
}

TEST_F(TrackChanges, AuthorColoursAreDrawnOnlyInTheModesWithMarkupAndForVisibleAuthors) {
  document->trackChangesButton();
  LWChangeAuthor* author = document->changeAuthor();
  ASSERT_TRUE(author);
  pf::RGBAComponents color{};
  for (int32_t mode : {0, 1, 2, 3}) {
    // Writes the field directly instead of calling setTrackChangesDisplayMode, so the colour
    // lookup is tested against the bare mode number.
    document->trackChangesDisplayMode = mode;
    EXPECT_EQ(document->getChangesAuthorColor(author->authorID(), color), mode == 1 || mode == 3) << mode;
  }
  document->trackChangesDisplayMode = 1;
  author->setMarkupVisible(false);
  EXPECT_FALSE(document->getChangesAuthorColor(author->authorID(), color));
  // No author has id 99; an unknown id gives false, just like an author whose markup is hidden.
  EXPECT_FALSE(document->getChangesAuthorColor(99, color));
}

TEST_F(TrackChanges, NextAndPreviousChangeVisitTheVisibleAuthorsChangesAroundTheDocument) {
  document->trackChangesButton();
  // Dana inserts at the start and at the end, the test reviewer in the middle.
  typeAt(0, u"A ");
  document->fakeUser();
  typeAt(8, u"B ");
  document->fakeUser();
  // The text is now "A alpha B beta gamma", so this insertion starts at 20, after the ones at 0
  // and 8.
  typeAt(document->textModel()->text()->length() - 1, u" C");
  document->ensureLaidOut();
  const std::vector<pf::Ref<LWAnnotationLocation>> all = document->annotationLocationsOfPage(0);
  ASSERT_EQ(all.size(), 3u);

  auto selected = [&] {
    LWTextLocationRange range{};
    document->getCurrentEditorDocumentPart(&range);
    return LWTextLocationRangeGetRange(range);
  };
  caretAt(*document, 0);
  std::vector<uint32_t> visited;
  // Four jumps for three changes, so the last one has to wrap round. The first jump takes the
  // change at the caret itself, at 0, and does not skip it.
  for (int i = 0; i < 4; i++) {
    ASSERT_TRUE(document->jumpToNextRevisionOfAuthor(nullptr, true));
    visited.push_back(selected().location);
  }
  // Every change in turn, the first again after the last.
  EXPECT_EQ(visited, (std::vector<uint32_t>{0, 8, visited[2], 0}));
  EXPECT_GT(visited[2], 8u);
  // The current change is the one selected; accepting it leaves the others.
  ASSERT_TRUE(document->currentAnnotationLocation());

  // Only Dana's markup visible: the reviewer's change is passed over, both ways.
  LWChangeAuthor* dana = document->changeAuthorForID(1);
  document->setMarkupVisibleForAuthor(dana);
  EXPECT_EQ(document->visibleChangeAuthor(), dana);
  // Offset 4 lies inside "alpha", between the changes at 0 and 8. Going forward must therefore
  // pass over 8 to reach the last change, and going back must pass over it again.
  caretAt(*document, 4);
  document->nextChange();
  EXPECT_EQ(selected().location, visited[2]);
  document->previousChange();
  EXPECT_EQ(selected().location, 0u);
  document->setMarkupVisibleForAuthor(nullptr);
  EXPECT_EQ(document->visibleChangeAuthor(), nullptr);
}

TEST_F(TrackChanges, AcceptingAndRejectingOneChangeAtTheSelection) {
  document->trackChangesButton();
  typeAt(0, u"A ");
  typeAt(8, u"B ");
  document->ensureLaidOut();
  caretAt(*document, 4);
  EXPECT_FALSE(document->currentAnnotationLocation());
  // The caret stands in untracked text, so there is no current change and the call reports false.
  EXPECT_FALSE(document->acceptChange());

  caretAt(*document, 0);
  ASSERT_TRUE(document->jumpToNextRevisionOfAuthor(nullptr, true));
  ASSERT_TRUE(document->acceptChange());
  EXPECT_EQ(chars(*document), u"A alpha B beta gamma\x0003");
  // The accepted insertion no longer counts as a change, so the jump goes on to "B " at 8.
  ASSERT_TRUE(document->jumpToNextRevisionOfAuthor(nullptr, true));
  ASSERT_TRUE(document->rejectChange());
  EXPECT_EQ(chars(*document), u"A alpha beta gamma\x0003");
  // Only the accepted insertion is left, as plain text.
  EXPECT_FALSE(containsTrackedChanges(*document->textModel()->text(), true));
  // Takes back the rejection alone: "B " returns, while the earlier acceptance is a separate undo
  // step and stays.
  document->undo();
  EXPECT_EQ(chars(*document), u"A alpha B beta gamma\x0003");
}

TEST_F(TrackChanges, TextHiddenByTheDisplayModeIsSavedAndComesBackHidden) {
  document->trackChangesButton();
  document->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(6), 5),
                                    *LWDocumentPart::mainColumnPart(), 0);
  // Removes the selected "beta ", units 6 to 10, as a tracked deletion; the text still holds it
  // until the display mode changes.
  document->deleteTextForward(true, false, 1);
  document->lwUndoManager()->closeAllOpenGroups();
  ASSERT_EQ(chars(*document), u"alpha beta gamma\x0003");
  document->setTrackChangesDisplayMode(LWTrackChangesDisplayMode::trackChangesDisplayModeWithValue(2));
  ASSERT_NE(chars(*document), u"alpha beta gamma\x0003");
  const std::filesystem::path path = dir.path() / "final.tavren";
  ASSERT_TRUE(document->saveDocumentAs(path, nullptr));
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(chars(*reopened), chars(*document));
  // Mode 1 shows deletions again. "beta " can only reappear here if the file kept the hidden text
  // along with its change.
  reopened->setTrackChangesDisplayMode(LWTrackChangesDisplayMode::trackChangesDisplayModeWithValue(1));
  EXPECT_EQ(chars(*reopened), u"alpha beta gamma\x0003");
}
