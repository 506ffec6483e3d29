// Reviewing a document through its window, offscreen: track changes switched on from the menu command, the
// changes drawn in their author's colour, the strip's author filter and its previous and next change, accepting
// from the strip and from the annotations pane's bubble, the exit alert rejecting every change; the document setup
// sheet, the style replacement sheet, the blocking sheet, and the statistics and spelling panels.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest>

#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWString.h"
#include "editing/trackchanges/LWSATrackChanges.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/render/LWAnnotationBubble.h"
#include "layout/render/LWAnnotationBubblePage.h"
#include "layout/render/LWRenderedPage.h"
#include "model/trackchanges/LWTrackChangesEnumerations.h"
#include "model/trackchanges/LWTrackChangesRecords.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWTextLanguage.h"
#include "platform/spelling/SpellChecker.h"
#include "platform/ui/RunLoopQt.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tests/views/DocumentWindowTestSupport.h"
#include "ui/attributes/LWParagraphAttributesUIController.h"
#include "ui/attributes/LWParagraphStylePopup.h"
#include "views/LWDocumentBlockingSheet.h"
#include "views/LWDocumentPanels.h"
#include "views/LWDocumentSetupSheet.h"
#include "views/LWPageView.h"
#include "views/LWStyleReplaceSheet.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"
#include "views/LWTrackChangesStrip.h"

namespace {

using window_test::textOf;

// Writes the fixture that every test opens and returns its path, or an empty path when the package
// can't be written, which init checks. The wording is load-bearing: the two paragraphs hold 10 and
// 6 words, the 16 that the statistics test expects; "Tuesdya" is the one misspelling that the
// spelling test looks for; and other tests type at fixed offsets, such as 4, just before
// "committee".
std::filesystem::path writeDocument(const std::filesystem::path& folder) {
  preview_test::Document document;
  document.addParagraph(u"The committee met on Tuesdya and agreed on the schedule.");
  document.addParagraph(u"A second paragraph of plain words.");
  const std::filesystem::path path = folder / "review.tavren";
  return document.writePackage(path) ? path : std::filesystem::path();
}

// The learned words in the test's own folder.
class LearnedWordsDelegate final : public LWEditGlobalDelegate {
 public:
  // The test sets this before it installs the delegate, so the learned word list lands in the
  // temporary folder.
  std::filesystem::path path;
  std::filesystem::path learnedWordListFilePath() override { return path; }
};

// How many pixels of a widget's picture lie within a few steps of the colour.
int pixelsNear(const QImage& image, const QColor& colour) {
  // A pixel counts only when all three channels differ by less than 40, so the blended edges of
  // antialiased glyphs count partly. Callers therefore compare with a count taken earlier, with a
  // margin, and not with an exact number.
  int count = 0;
  for (int y = 0; y < image.height(); y += 1)
    for (int x = 0; x < image.width(); x += 1) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
          std::abs(c.blue() - colour.blue()) < 40)
        ++count;
    }
  return count;
}

}  // namespace

// Each test gets its own document and window: init writes and opens the fixture and cleanup
// destroys both, so no edit carries over. The run loop, the idle beat, the default author's name
// and the shared panels last for the whole class. The helpers drive the text view and the document
// as a person would, and the tests then read the result from the document, the strip or the page's
// pixels.
class ReviewTests : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  // Held by reference, while window_ is a plain pointer that cleanup deletes. view_ and
  // controller_ are taken from the window and must not be used once it is gone; init sets them
  // again for the next test.
  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWTextDocumentView* view_ = nullptr;
  LWTavrenDocumentWindowController* controller_ = nullptr;
  std::unique_ptr<pf::QtRunLoop> runLoop_;

  // Typed text passes through a queue in the view, so the document is up to date only once that
  // queue is empty. A test that reads the text or moves the caret before then could see the old
  // state.
  void settle() { QTRY_COMPARE(view_->queuedKeyCount(), size_t(0)); }
  // Places an empty selection, length 0, in the main column. The offset counts characters of the
  // text as it is now, including insertions made earlier in the same test.
  void caretAt(uint32_t offset) {
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(offset), 0),
                                       *LWDocumentPart::mainColumnPart(), 0);
  }
  // Types at the offset, closing the typing run: each call is a change of its own.
  void typeAt(uint32_t offset, const QString& text) {
    caretAt(offset);
    view_->insertText(text, {pf::NotFound, 0});
    settle();
    document_->lwUndoManager()->closeAllOpenGroups();
  }
  LWTrackChangesStripController* strip() { return controller_->trackChangesStrip(); }
  // The document fills the range through the pointer, and only the start is returned. After Next
  // or Previous this is where the selected change begins.
  uint32_t selectionStart() {
    LWTextLocationRange range{};
    document_->getCurrentEditorDocumentPart(&range);
    return range.location.rootOffset;
  }

 private slots:
  void initTestCase() {
    // The run loop is made before the idle beat starts, and cleanupTestCase undoes this in
    // reverse: the beat is stopped first and the loop goes last.
    runLoop_ = std::make_unique<pf::QtRunLoop>();
    LWIdleBeatManager::sharedManager()->applicationDidFinishLaunching();
    // New changes carry this name, so it is what the strip's author popup must list.
    LWTavrenDocument::setDefaultAuthorName(pf::String(u"Dana"));
  }
  void cleanupTestCase() {
    LWIdleBeatManager::sharedManager()->stopIdleBeat();
    // The panels are shared and outlive the window of the test that showed them, so they are
    // released here, once, while the run loop still exists.
    LWStatisticsPanel::releaseSharedPanel();
    LWSpellingPanel::releaseSharedPanel();
    runLoop_.reset();
  }
  void init() {
    QVERIFY(folder_.isValid());
    // The same file name is written again for each test, which replaces the package that an
    // earlier test opened.
    const std::filesystem::path path = writeDocument(folder_.path().toStdString());
    QVERIFY(!path.empty());
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
    QVERIFY(document_);
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    controller_ = LWTavrenDocumentWindowController::controllerOfWindow(window_);
    window_->resize(900, 900);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    view_ = window_->documentView();
    view_->setFocus();
    // The page views appear only after events have been processed. The tests take
    // pageViews().front() without looking, so init must not return while the list is empty.
    QTRY_VERIFY(!view_->pageViews().empty());
  }
  void cleanup() {
    // The window goes before the reference to the document it shows. With window_ set to null, a
    // later cleanup whose init stopped early deletes nothing.
    delete window_;
    window_ = nullptr;
    document_ = nullptr;
  }

  void changesAreDrawnInTheirAuthorsColourAndAcceptedFromTheStripAndThePane() {
    // The strip exists from the start and is only hidden, so strip() can be used before track
    // changes is switched on.
    QVERIFY(strip() && !strip()->isVisible());
    QVERIFY(controller_->respondsToAction("activateTrackChanges:"));
    QCOMPARE(controller_->titleForAction("activateTrackChanges:"), QString("Activate Track Changes"));
    controller_->performAction("activateTrackChanges:");
    QVERIFY(strip()->isVisible());
    QCOMPARE(controller_->titleForAction("activateTrackChanges:"), QString("Turn Off Track Changes"));
    LWPageView* page = view_->pageViews().front();
    // The expected colour is that of author value 0, built from its canonical red, green and blue
    // components, so the test follows the palette instead of repeating numbers.
    const LWAuthorColorComponents& blue = LWAuthorColorComponentsForValue(0);
    const QColor author(int(blue.canonical[0]), int(blue.canonical[1]), int(blue.canonical[2]));
    // Counted before anything is typed, because ordinary black or grey text may already have
    // pixels within the tolerance. The later checks ask for more than 20 above this count, or less
    // than 5 above it.
    const int before = pixelsNear(page->grab().toImage(), author);
    typeAt(4, "splendid ");
    // The inserted word takes its author's colour on the page.
    QTRY_VERIFY(pixelsNear(page->grab().toImage(), author) > before + 20);
    QCOMPARE(strip()->authorPopup()->count(), 3);  // All, a separator, Dana
    QCOMPARE(strip()->authorPopup()->itemText(2), QString("Dana"));
    // "Original" takes the insertion off the page; "Show Changes" brings it back.
    LWTrackChangesDisplayModePopup* modes = strip()->displayModePopup();
    QCOMPARE(modes->itemCount(), 4);
    QCOMPARE(modes->trackChangesDisplayMode()->value(), document_->trackChangesDisplayMode);
    // Index 0 is "Original" and must bring the colour back to about the starting count; index 1 is
    // "Show Changes" and must restore it. The order matters, since ending on 1 leaves the change
    // showing for the steps below.
    for (const auto& [mode, shown] : {std::pair{0, false}, {1, true}}) {
      modes->setCurrentIndex(mode);
      // QComboBox sends activated only for a person's choice, not for setCurrentIndex, so the
      // signal is sent by hand to have the choice acted on.
      emit modes->activated(mode);
      QCOMPARE(document_->trackChangesDisplayMode, mode);
      if (shown)
        QTRY_VERIFY(pixelsNear(page->grab().toImage(), author) > before + 20);
      else
        QTRY_VERIFY(pixelsNear(page->grab().toImage(), author) < before + 5);
    }

    // Accept from the strip, with the change selected by Next.
    caretAt(0);
    // From the caret at 0 the next change is the insertion typed at 4, so its selection must start
    // at 4. Accept is enabled a little later, hence the wait.
    strip()->nextButton()->click();
    QCOMPARE(selectionStart(), 4u);
    QTRY_VERIFY(strip()->acceptButton()->isEnabled());
    // The button's Alt key, as a person presses it: the keyboard stays in the text.
    window_->activateWindow();
    // Qt delivers shortcuts to the active window, and QApplication::focusWidget() is null without
    // one, so both the key press and the focus check below depend on this.
    QVERIFY(QTest::qWaitForWindowActive(window_));
    view_->setFocus();
    QTest::keyClick(window_, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(!containsTrackedChanges(*document_->textModel()->text(), true));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(view_));
    // "The " is 4 characters and "splendid " is 9, so the first 13 show that accepting kept the
    // inserted word.
    QCOMPARE(textOf(*document_).substr(0, 13), std::u16string(u"The splendid "));

    // A second change, accepted from its bubble in the pane beside the page.
    typeAt(0, "Indeed, ");
    // Taken before the pane opens, because the page view grows by exactly kPaneWidth when it does.
    // The page pointer is fetched again after the click and not carried over from before it.
    const float width = view_->pageViews().front()->frame().size.width;
    strip()->showPaneCheckbox()->click();
    QCOMPARE(document_->trackChangesHilightingMode, 1);
    page = view_->pageViews().front();
    QCOMPARE(page->frame().size.width, width + LWPageView::kPaneWidth);
    QTRY_VERIFY(page->annotationsPane() && !page->annotationsPane()->bubblePages().empty());
    LWAnnotationsPane* pane = page->annotationsPane();
    // The first insertion has been accepted and is no longer a tracked change, so only "Indeed, "
    // may have a bubble.
    QCOMPARE(pane->bubblePages().front()->bubbles().size(), size_t(1));
    const pf::Rect accept = pane->rectForElement({kLWAnnotationElementAccept, 0, 0});
    // The view's space is y up from its bottom; widget pixels y down.
    const QPoint at(int((accept.midX()) * page->scale()), int((page->frame().size.height - accept.midY()) * page->scale()));
    QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier, at);
    QTRY_VERIFY(!containsTrackedChanges(*document_->textModel()->text(), true));
    QCOMPARE(textOf(*document_).substr(0, 8), std::u16string(u"Indeed, "));
    strip()->showPaneCheckbox()->click();
    // The checkbox switches the stored highlighting mode between 1, with the pane, and 2, without
    // it.
    QCOMPARE(document_->trackChangesHilightingMode, 2);
  }

  void theStripsAuthorFilterWalksOnlyThatAuthorsChanges() {
    controller_->performAction("activateTrackChanges:");
    typeAt(0, "One ");
    // The debug menu's Fake User is checked while changes go to the test reviewer.
    auto fakeUserChecked = [&] {
      LWTavrenDocumentWindowController::MenuItemState state;
      return controller_->validateMenuItem("fakeUser:", &state).value_or(false) && state.checkable && state.state == 1;
    };
    QVERIFY(!fakeUserChecked());
    controller_->performAction("fakeUser:");
    QVERIFY(fakeUserChecked());
    // The insertions are made from front to back so that earlier offsets hold: typing at 40 does
    // not move the change at 12. The numbers count the "One " already typed, so they are the
    // positions that the walk must report below.
    typeAt(12, "two ");
    typeAt(40, "three ");
    controller_->performAction("fakeUser:");
    QVERIFY(!fakeUserChecked());
    document_->ensureLaidOut();
    strip()->adjust();
    QTRY_COMPARE(strip()->authorPopup()->count(), 4);  // All, a separator, two authors
    // Only the test reviewer's markup shown: the popup says so, and the walk keeps to that author's changes.
    strip()->authorPopup()->setCurrentIndex(3);
    emit strip()->authorPopup()->activated(3);
    QCOMPARE(document_->visibleChangeAuthor(), strip()->selectedAuthor());
    QCOMPARE(document_->visibleChangeAuthor()->name(), pf::String(LWTavrenDocument::kFakeUserName));
    caretAt(0);
    // The walk must stop at 12, then 40, then go back to 12. It must never stop on the default
    // author's "One " at 0.
    strip()->nextButton()->click();
    QCOMPARE(selectionStart(), 12u);
    strip()->nextButton()->click();
    QCOMPARE(selectionStart(), 40u);
    strip()->previousButton()->click();
    QCOMPARE(selectionStart(), 12u);
    // "All" shows every author's markup again.
    strip()->authorPopup()->setCurrentIndex(0);
    emit strip()->authorPopup()->activated(0);
    // A null author means no filter. The strip is then adjusted from the document, and must still
    // stand on "All".
    QVERIFY(!document_->visibleChangeAuthor());
    strip()->adjust();
    QCOMPARE(strip()->authorPopup()->currentIndex(), 0);
  }

  void theExitAlertRejectsEveryChangeAndHidesTheStrip() {
    // Kept to compare the whole text after rejecting: the insertion has to disappear and the
    // deleted characters have to come back.
    const std::u16string original = textOf(*document_);
    controller_->performAction("activateTrackChanges:");
    typeAt(0, "Added ");
    caretAt(20);
    document_->deleteTextForward(true, false, 4);
    // The same command that switched tracking on now asks to switch it off. With changes still
    // undecided it brings up the alert instead of ending at once, and the mode reaches 0 only
    // after an answer.
    controller_->performAction("activateTrackChanges:");
    QTRY_VERIFY(controller_->trackChangesExitAlert());
    QMessageBox* alert = controller_->trackChangesExitAlert();
    QVERIFY(alert->text().contains("accepted or rejected"));
    // The button is found by its object name, so the test doesn't depend on the label or on the
    // order of the buttons.
    alert->findChild<QPushButton*>("LWRejectAllChanges")->click();
    QTRY_COMPARE(document_->trackChangesMode, 0);
    QCOMPARE(textOf(*document_), original);
    QVERIFY(!strip()->isVisible());
  }

  void theDocumentSetupSheetIsSavedAsOneUndoStep() {
    controller_->performAction("tavrenShowDocumentSetup:");
    LWDocumentSetupSheet* sheet = controller_->documentSetupSheet();
    QTRY_VERIFY(sheet && sheet->isVisible());
    QCOMPARE(sheet->variableList()->rowCount(), 20);
    // Index 1 is right-to-left binding, which rtlBinding() reports once the sheet is saved.
    sheet->bindingDirectionPopup()->setCurrentIndex(1);
    sheet->keywordsField()->setText("draft, review");
    // Row 2 of the list stands for the variable with index 2, and column 1 holds its value; the
    // same index is read back from the document after saving.
    sheet->variableList()->item(2, 1)->setText("Dana");
    // The colour switched off shows white, though the colour chosen stays for the sheet.
    sheet->setBackgroundColorOn(true);
    sheet->setBackgroundColor(Qt::yellow);
    sheet->setBackgroundColorOn(false);
    QVERIFY(!sheet->backgroundColorWell()->isEnabled());
    sheet->saveButton()->click();
    QTRY_VERIFY(document_->rtlBinding());
    QCOMPARE(document_->documentInfo()->keywords(), pf::String(u"draft, review"));
    QCOMPARE(document_->documentInfo()->variableWithIndex(2), pf::String(u"Dana"));
    // A single undo must take back the binding and the keywords together. If the sheet saved each
    // field as a step of its own, one of the two would survive.
    document_->undo();
    QVERIFY(!document_->rtlBinding());
    QVERIFY(document_->documentInfo()->keywords() != pf::String(u"draft, review"));
  }

  void theStyleReplacementSheetReplacesWhatWasGivenAReplacement() {
    LWStyleSet* set = document_->textModel()->styleSet();
    auto heading = LWParagraphStyle::styleWithParagraphStyleName(pf::String("Heading"));
    // The style has to be in the document's set before the sheet opens, since the popup is
    // searched for it by name below.
    set->addStyle(heading.get());
    auto styleAtStart = [&] {
      return document_->textModel()->text()->attributesAtIndex(0)->objectForKey(kParagraphStyleKey);
    };
    auto directionAtStart = [&] {
      return document_->textModel()->text()->attributesAtIndex(0)->objectForKey(kParagraphDirectionKey);
    };
    // Held by reference because the replacement takes this style off the text, and its pointer is
    // compared again after undo and after Cancel.
    pf::Ref<pf::Object> before(styleAtStart());
    // The person picks in the popups: each choice comes as the popup's activation.
    auto choose = [](QComboBox* popup, int index) {
      popup->setCurrentIndex(index);
      emit popup->activated(index);
    };
    controller_->performAction("tavrenShowStyleReplaceSheet:");
    LWStyleReplaceSheet* sheet = controller_->styleReplaceSheet();
    QTRY_VERIFY(sheet && sheet->isVisible());
    // OK stays disabled until at least one combination has a replacement, and goes back to
    // disabled when the last one is withdrawn.
    QVERIFY(!sheet->okButton()->isEnabled());
    QVERIFY(sheet->paragraphCombinationsList()->count() >= 1);
    QCOMPARE(sheet->paragraphCombinationTitle()->text(), QString("nothing selected"));
    QVERIFY(!sheet->paragraphStylePopup()->isEnabled());
    sheet->paragraphCombinationsList()->setCurrentRow(0);
    // Without a replacement: "Don't Replace", and left to right in the disabled direction popup; the row is bold.
    LWParagraphStylePopup* popup = sheet->paragraphStylePopup();
    QVERIFY(popup->isEnabled());
    QCOMPARE(popup->currentText(), QString("Don't Replace"));
    QVERIFY(!sheet->paragraphDirectionPopup()->isEnabled());
    QCOMPARE(sheet->paragraphDirectionPopup()->direction(),
             static_cast<pf::Object*>(LWParagraphDirection::leftToRight()));
    QVERIFY(sheet->paragraphCombinationsList()->item(0)->font().bold());
    // findText gives -1 for a missing name, and index 0 is "Don't Replace", so a result above 0
    // proves that the style is offered as a real choice.
    const int index = popup->findText("Heading");
    QVERIFY(index > 0);
    choose(popup, index);
    QVERIFY(sheet->okButton()->isEnabled());
    QVERIFY(!sheet->paragraphCombinationsList()->item(0)->font().bold());
    QVERIFY(sheet->paragraphDirectionPopup()->isEnabled());
    // "Don't Replace" takes it back.
    choose(popup, 0);
    QVERIFY(!sheet->okButton()->isEnabled());
    // A direction chosen after the style goes with it.
    choose(popup, index);
    // The direction popup is enabled only while a style is chosen, so the style comes first. Index
    // 1 is right to left, as the text shows after OK.
    choose(sheet->paragraphDirectionPopup(), 1);
    QCOMPARE(popup->paragraphStyle(), heading.get());
    sheet->okButton()->click();
    QTRY_COMPARE(styleAtStart(), static_cast<pf::Object*>(heading.get()));
    QCOMPARE(directionAtStart(), static_cast<pf::Object*>(LWParagraphDirection::rightToLeft()));
    QVERIFY(!sheet->characterCombinations());
    // One undo brings the old style back. The comparison is by pointer, so it must be the same
    // style object and not just an equal one.
    document_->undo();
    QCOMPARE(styleAtStart(), before.get());

    // Cancel leaves the text as it was and empties the sheet.
    controller_->performAction("tavrenShowStyleReplaceSheet:");
    // The controller shows the same sheet again, so the sheet and popup pointers taken earlier
    // still hold.
    QTRY_VERIFY(sheet->isVisible());
    sheet->paragraphCombinationsList()->setCurrentRow(0);
    choose(popup, popup->findText("Heading"));
    sheet->reject();
    QTRY_VERIFY(!sheet->paragraphCombinations());
    QCOMPARE(styleAtStart(), before.get());
  }

  void theBlockingSheetNestsAndItsCancelKeepsTheCountAtZero() {
    LWDocumentBlockingSheet sheet(window_);
    int cancels = 0;
    sheet.setCancelHandler([&] { ++cancels; });
    // beginBlocking returns true only when it shows the sheet, and endBlocking only when it hides
    // it. Here the count goes 1, 2, 1, 0, and the answers are true, false, false, true.
    QVERIFY(sheet.beginBlocking("Scanning document"));
    QVERIFY(!sheet.beginBlocking("Scanning document"));
    QVERIFY(!sheet.endBlocking());
    QVERIFY(sheet.isShowingSheet());
    QVERIFY(sheet.endBlocking());
    QVERIFY(!sheet.isShowingSheet());
    // Cancel hides it at once; the ends of the stopped work that follow leave the count at zero.
    sheet.beginBlocking("Scanning document");
    sheet.beginBlocking("Scanning document");
    sheet.cancelButton()->click();
    QCOMPARE(cancels, 1);
    QVERIFY(!sheet.isShowingSheet());
    // The stopped work still makes its two closing calls. If they took the count below zero, the
    // next beginBlocking would not start from an empty count and could fail to show the sheet.
    sheet.endBlocking();
    sheet.endBlocking();
    QCOMPARE(sheet.blockNesting(), 0);
    QVERIFY(sheet.beginBlocking("Scanning document"));
    QCOMPARE(sheet.statusField()->text(), QString("Scanning document"));
    sheet.endBlocking();
  }

  void theStatisticsPanelCountsTheFrontDocument() {
    LWStatisticsPanel* panel = LWStatisticsPanel::sharedPanel();
    panel->show();
    panel->setFrontController(controller_);
    panel->refresh();
    // 10 words in the first paragraph and 6 in the second. The line count is only given a lower
    // bound, since wrapping depends on the fonts at hand.
    QCOMPARE(panel->valueOf("words"), QString("16"));
    QCOMPARE(panel->valueOf("paragraphs"), QString("2"));
    QVERIFY(panel->valueOf("lines").toInt() >= 2);
    typeAt(0, "More ");
    // Unlike refresh(), which the checks above read straight after, this refresh comes later, so
    // the new count of 16 + 1 is waited for.
    panel->scheduleRefresh();
    QTRY_COMPARE(panel->valueOf("words"), QString("17"));
    panel->hide();
  }

  void theSpellingPanelFindsAndChangesAWord() {
    LearnedWordsDelegate delegate;
    delegate.path = std::filesystem::path(folder_.path().toStdString()) / "Learned Spellings.xml";
    LWEditGlobalDelegateManager::setDelegate(&delegate);
    // Replaces the shared checker with one whose learned words live in the temporary folder, so
    // words learned elsewhere can't make "Tuesdya" pass.
    pf::SpellChecker::setSharedSpellChecker(
        pf::make<pf::SpellChecker>(std::filesystem::path(folder_.path().toStdString()) / "learned.txt"));
    pf::MutableAttributedString* text = document_->textModel()->textWrapper()->skankyGetMutableAttributedString();
    // The language is put on the whole text, from 0 to its length, so that both paragraphs are
    // checked as en_US whatever language the fixture was written with.
    text->addAttribute(kTextLanguageKey,
                       pf::Ref<pf::Object>(LWTextLanguage::languageWithName(pf::String(u"English"), pf::String(u"en-test"), 0,
                                                                            pf::String(u"en_US"), pf::String())),
                       {0, text->length()});
    LWSpellingPanel* panel = LWSpellingPanel::sharedPanel();
    panel->setFrontController(controller_);
    // The search runs on from the selection, so the caret is put at the start to have the
    // misspelling ahead of it.
    caretAt(0);
    panel->findNext();
    QCOMPARE(panel->wordField()->text(), QString("Tuesdya"));
    QVERIFY(!panel->guessesList()->findItems("Tuesday", Qt::MatchExactly).isEmpty());
    panel->wordField()->setText("Tuesday");
    // Puts the word field's text in place of the word found, so the field must be filled in first.
    panel->change();
    QVERIFY(textOf(*document_).find(u"met on Tuesday and") != std::u16string::npos);
    // Both globals go back to null before the function ends. The delegate is a local variable, and
    // the manager was handed its address, which would dangle after the return.
    pf::SpellChecker::setSharedSpellChecker(nullptr);
    LWEditGlobalDelegateManager::setDelegate(nullptr);
  }
};

// Supplies main with a QApplication. The .moc file included after it is needed because the
// Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(ReviewTests)
#include "ReviewTests.moc"
