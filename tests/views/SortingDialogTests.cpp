// The advanced sort through a document window, offscreen: Hebrew and English paragraphs sorted from the dialog
// ignoring a leading article, the options remembered and offered again (and by Repeat Last Sort), Cancel sorting
// nothing; the dialog's rules for tables, custom prefixes, the method's language and the ignore list.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

#include "foundation/runtime/LWIdleBeatManager.h"
#include "model/parts/LWDocumentTextRange.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/RunLoopQt.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tests/views/DocumentWindowTestSupport.h"
#include "views/LWSortingDialog.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

// The order is deliberately unsorted and mixes scripts, letter case and a leading article. Of the
// two Hebrew paragraphs, the one starting with shin (05E9) stands before the one starting with
// alef (05D0), so sorting has to swap them.
const char16_t* const kParagraphs[] = {u"The zebra", u"\u05E9\u05DC\u05D5\u05DD", u"apple", u"Mango",
                                       u"\u05D0\u05D1\u05D2"};

// Gives the document's paragraphs as a list that can be compared directly. The last character is
// dropped, the rest is cut at each carriage return, and empty strings at the end are removed:
// "a\rb\r" without its closing mark gives "a", "b" and "", of which the first two stay. Empty
// paragraphs in the middle are kept.
QStringList paragraphsOf(LWTavrenDocument& document) {
  QString text = QString::fromStdU16String(window_test::textOf(document));
  text.chop(1);  // the end of the text
  QStringList out;
  for (const QString& p : text.split('\r')) out << p;
  while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
  return out;
}

}  // namespace

// Each test gets a newly written document in its own window and starts with no stored sorting
// options. One test goes through the window controller's menu actions from selection to sorted
// text; the other runs a dialog directly and reads its controls and options.
class SortingDialogTests : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWTavrenDocumentWindowController* controller_ = nullptr;
  std::unique_ptr<pf::QtRunLoop> runLoop_;

  void selectAll() {
    // The selection stops one short of the length, leaving out the character that ends the text.
    // The length is unsigned, so this relies on a text that is not empty, which the fixture
    // ensures.
    const uint32_t length = document_->textModel()->text()->length();
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), length - 1),
                                       *LWDocumentPart::mainColumnPart(), 0);
  }
  // Returns null when the action is refused or no dialog becomes visible, so callers check the
  // result before using it. The action returns while the dialog is still open, which lets the test
  // work its controls.
  LWSortingDialog* openDialog() {
    selectAll();
    if (!controller_->respondsToAction("tavrenSort_advancedSort:")) return nullptr;
    controller_->performAction("tavrenSort_advancedSort:");
    LWSortingDialog* dialog = controller_->sortingDialog();
    return dialog && dialog->isVisible() ? dialog : nullptr;
  }

 private slots:
  void initTestCase() {
    runLoop_ = std::make_unique<pf::QtRunLoop>();
    LWIdleBeatManager::sharedManager()->applicationDidFinishLaunching();
  }
  void cleanupTestCase() {
    LWIdleBeatManager::sharedManager()->stopIdleBeat();
    runLoop_.reset();
  }
  void init() {
    // The last options are kept in the user defaults and so outlast a test, and even a run.
    // Without this removal, Repeat Last Sort could already be available when the first test
    // expects it not to be.
    pf::UserDefaults::standardUserDefaults()->removeObjectForKey("LWSortingOptionsLastSortingOptions");
    preview_test::Document written;
    // The second argument is true for paragraphs whose first letter is at or above 0x0590, where
    // the Hebrew block begins: 0x05E9 passes, "T" (0x54) does not.
    for (const char16_t* p : kParagraphs) written.addParagraph(p, p[0] >= 0x0590);
    const std::filesystem::path path = std::filesystem::path(folder_.path().toStdString()) / "sort.tavren";
    QVERIFY(written.writePackage(path));
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
    QVERIFY(document_);
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    controller_ = LWTavrenDocumentWindowController::controllerOfWindow(window_);
    window_->resize(800, 800);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    QTRY_VERIFY(!window_->documentView()->pageViews().empty());
  }
  void cleanup() {
    // The window is deleted before the document reference is dropped, and controller_ is not used
    // again until init has set it.
    delete window_;
    window_ = nullptr;
    document_ = nullptr;
  }

  void sortsIgnoringTheLeadingArticleAndRemembersTheOptions() {
    // With no stored options there is nothing to repeat, so the action is refused.
    QVERIFY(!controller_->respondsToAction("tavrenSort_repeatLastSort:"));
    LWSortingDialog* dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->delimiterPopup()->currentData().toInt(), 1);
    QVERIFY(dialog->ascendingButton()->isChecked());
    QVERIFY(!dialog->ignoringCheckbox()->isChecked());
    QVERIFY(!dialog->ignoringList()->isEnabled());
    dialog->ignoringCheckbox()->click();
    QVERIFY(dialog->ignoringList()->isEnabled());
    QVERIFY(dialog->ignoringList()->count() >= 1);
    // The entry is lower case, while the paragraph begins with "The".
    QCOMPARE(dialog->ignoringList()->item(0)->text(), QString("the "));
    QVERIFY(dialog->languagePopup()->isEnabled());
    // The language is looked up by its data, "en", and not by its displayed name. setCurrentIndex
    // alone sends no activated signal, so it is sent by hand.
    dialog->languagePopup()->setCurrentIndex(dialog->languagePopup()->findData("en"));
    emit dialog->languagePopup()->activated(dialog->languagePopup()->currentIndex());
    dialog->sortButton()->click();
    QTRY_VERIFY(!dialog->isVisible());
    // Case does not decide the order, as "apple" comes before "Mango" although "M" has the lower
    // code. "The zebra" is sorted as "zebra" and closes the Latin group; the Hebrew paragraphs
    // follow, alef before shin.
    QCOMPARE(paragraphsOf(*document_),
             (QStringList{"apple", "Mango", "The zebra", QString::fromStdU16String(u"\u05D0\u05D1\u05D2"),
                          QString::fromStdU16String(u"\u05E9\u05DC\u05D5\u05DD")}));
    // Saved and opened again, the sorted order stays.
    pf::Ref<pf::Error> error;
    const std::filesystem::path saved = std::filesystem::path(folder_.path().toStdString()) / "sorted.tavren";
    QVERIFY(document_->saveDocumentAs(saved, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(saved, pf::String(), &error);
    QVERIFY(reopened);
    QCOMPARE(paragraphsOf(*reopened), paragraphsOf(*document_));

    // Offered again: the dialog opens on them, descending this time; Cancel sorts nothing.
    pf::Ref<LWSortingOptions> last = LWSortingOptions::lastSortingOptions();
    QVERIFY(last && last->ignoreActive());
    dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(dialog->ignoringCheckbox()->isChecked());
    dialog->descendingButton()->click();
    // The options follow the controls at once, before Sort is pressed. The stored options must
    // not: after Escape they are still ascending.
    QVERIFY(!dialog->options()->sortAscending());
    const QStringList before = paragraphsOf(*document_);
    QTest::keyClick(dialog, Qt::Key_Escape);
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(paragraphsOf(*document_), before);
    QVERIFY(LWSortingOptions::lastSortingOptions()->sortAscending());

    // Repeat Last Sort uses the stored options.
    selectAll();
    QVERIFY(controller_->respondsToAction("tavrenSort_repeatLastSort:"));
    // Sorts without a dialog, so the result can be compared immediately. The text is already in
    // the stored order and has to stay as it is.
    controller_->performAction("tavrenSort_repeatLastSort:");
    QCOMPARE(paragraphsOf(*document_), before);
  }

  void theDialogsRules() {
    LWSortingDialog dialog(window_);
    // Text never cuts into table rows; a table always does, unless columns were chosen.
    pf::Ref<LWSortingOptions> columns =
        LWSortingOptions::defaultAscendingSortOptions()->sortingOptionsBySettingSortDelimiterType(6);
    // The second argument says whether the selection is in a table: the same kind of stored
    // options gives "Paragraphs" for text and "Table rows" for a table. run() returns with the
    // dialog open, so each round is closed with reject() before the next.
    dialog.run(*columns, false, nullptr);
    QCOMPARE(dialog.delimiterPopup()->currentText(), QString("Paragraphs"));
    dialog.reject();
    pf::Ref<LWSortingOptions> paragraphs =
        LWSortingOptions::defaultAscendingSortOptions()->sortingOptionsBySettingSortDelimiterType(1);
    dialog.run(*paragraphs, true, nullptr);
    QCOMPARE(dialog.delimiterPopup()->currentText(), QString("Table rows"));
    dialog.reject();

    dialog.run(*paragraphs, false, nullptr);
    // The custom prefix starts as "~"; an empty one is refused.
    dialog.secondarySortCheckbox()->click();
    QVERIFY(dialog.secondaryPrefixPopup()->isEnabled());
    // isVisibleTo(&dialog) asks whether the field would show along with the dialog, so the answer
    // doesn't depend on the dialog itself being on screen.
    QVERIFY(!dialog.secondaryPrefixField()->isVisibleTo(&dialog));
    // The custom prefix is the last entry of the popup, and choosing it is what reveals the field.
    dialog.choosePrefix(dialog.secondaryPrefixPopup()->count() - 1);
    QVERIFY(dialog.secondaryPrefixField()->isVisibleTo(&dialog));
    QCOMPARE(dialog.secondaryPrefixField()->text(), QString("~"));
    dialog.secondaryPrefixField()->clear();
    // Committing the empty field puts the previous prefix back in both the field and the options,
    // so the options never hold an empty prefix.
    dialog.commitPrefixField();
    QCOMPARE(dialog.secondaryPrefixField()->text(), QString("~"));
    QCOMPARE(dialog.options()->secondarySortPrefix(), pf::String("~"));
    // Secondary items belong to paragraphs alone; the choice is kept meanwhile.
    dialog.chooseDelimiter(dialog.delimiterPopup()->findData(0));
    QVERIFY(!dialog.secondarySortCheckbox()->isEnabled());
    // Only the checkbox is disabled; the option behind it stays on, so it is still there when
    // paragraphs are chosen again.
    QVERIFY(dialog.options()->secondarySortActive());
    // A custom delimiter starts as a blank and cannot be emptied.
    dialog.chooseDelimiter(dialog.delimiterPopup()->findData(7));
    QVERIFY(dialog.delimiterField()->isVisibleTo(&dialog));
    QCOMPARE(dialog.options()->customSortItemDelimiter(), pf::String(" "));
    dialog.delimiterField()->clear();
    dialog.commitDelimiterField();
    QCOMPARE(dialog.options()->customSortItemDelimiter(), pf::String(" "));
    // The numerical method has no language.
    dialog.numericalButton()->click();
    QVERIFY(!dialog.languagePopup()->isEnabled());
    // The ignore list: a word added and edited, deleting with no row selected changes nothing.
    dialog.ignoringCheckbox()->click();
    // The count before adding is also the index of the new word, because it goes at the end: with
    // 3 words, the new one is row 3. Editing that row must reach the options' own list.
    const uint32_t words = dialog.options()->ignoreList()->count();
    dialog.addIgnoredWord();
    QCOMPARE(dialog.options()->ignoreList()->count(), words + 1);
    dialog.ignoringList()->item(int(words))->setText("le ");
    QCOMPARE(pf::stringValue(dialog.options()->ignoreList()->objectAtIndex(words)), pf::String("le "));
    // Row -1 is Qt's way of having no current row, so the delete that follows has nothing to
    // remove and the count must stay at words + 1.
    dialog.ignoringList()->setCurrentRow(-1);
    dialog.deleteIgnoredWord();
    QCOMPARE(dialog.options()->ignoreList()->count(), words + 1);
    dialog.ignoringList()->setCurrentRow(int(words));
    dialog.deleteIgnoredWord();
    QCOMPARE(dialog.options()->ignoreList()->count(), words);
    // An enclosure to skip, and whether it goes.
    QVERIFY(!dialog.removeEnclosingCheckbox()->isEnabled());
    // Removing the enclosure makes sense only when one is ignored, so this tick is what enables
    // the second checkbox.
    dialog.alsoIgnoreCheckbox()->click();
    QVERIFY(dialog.options()->ignoreEnclosure());
    QVERIFY(dialog.removeEnclosingCheckbox()->isEnabled());
    dialog.reject();
  }
};

// Each test file has its own main, so this one is built as a program apart from the other tests.
QTEST_MAIN(SortingDialogTests)
#include "SortingDialogTests.moc"
