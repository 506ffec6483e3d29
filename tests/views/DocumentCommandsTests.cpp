// The document's commands through its window, offscreen: spelling marks drawn after a space, the context menu of a
// misspelt word and a guess picked (one undo step), hyperlink clicks and the opener's argument vector, triple
// clicks, and the Insert menu's notes, table sheet, images and date.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWString.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "platform/spelling/SpellChecker.h"
#include "platform/ui/RunLoopQt.h"
#include "editors/text/LWTextEditor.h"
#include "layout/linesetting/LWLineStrike.h"
#include "layout/render/LWStrikeBox.h"
#include "layout/strikes/LWDrawingUtilities.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineDate.h"
#include "model/objects/LWInlineImage.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tests/views/DocumentWindowTestSupport.h"
#include "views/LWHyperlinkOpener.h"
#include "views/LWInsertDateSheet.h"
#include "views/LWInsertTableSheet.h"
#include "views/LWMainTextContainers.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

constexpr const char16_t* kEnglish = u"The committee met on Tuesday and agreed on the schedule.";

std::filesystem::path writeDocument(const std::filesystem::path& folder) {
  preview_test::Document document;
  document.addParagraph(preview_test::kHebrewParagraph, true);
  document.addParagraph(kEnglish);
  const std::filesystem::path path = folder / "commands.tavren";
  return document.writePackage(path) ? path : std::filesystem::path();
}

using window_test::textOf;

QStringList titlesOf(const QMenu& menu) {
  QStringList titles;
  for (QAction* item : menu.actions()) titles << (item->isSeparator() ? QString("-") : item->text());
  return titles;
}

QAction* itemTitled(const QMenu& menu, const QString& title) {
  for (QAction* item : menu.actions())
    if (item->text() == title) return item;
  return nullptr;
}

// The learned words in the test's own folder, as the application keeps them in its support folder.
class LearnedWordsDelegate final : public LWEditGlobalDelegate {
 public:
  std::filesystem::path path;
  std::filesystem::path learnedWordListFilePath() override { return path; }
};

}  // namespace

class DocumentCommandsTests : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWTextDocumentView* view_ = nullptr;
  LWTavrenDocumentWindowController* controller_ = nullptr;
  LearnedWordsDelegate delegate_;
  // The application's run loop: its idle beats close each undo step.
  std::unique_ptr<pf::QtRunLoop> runLoop_;

  LWTextEditor& editor() { return *document_->mainTextEditor(); }
  void settle() { QTRY_COMPARE(view_->queuedKeyCount(), size_t(0)); }
  // The widget point inside a character of the main text (a quarter from its leading edge).
  QPoint pointInsideCharacter(uint32_t offset) { return window_test::pointInsideCharacter(*view_, offset); }
  void clickAt(uint32_t offset) {
    const QPoint point = pointInsideCharacter(offset);
    QVERIFY(!point.isNull());
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, point);
    QTest::qWait(QApplication::doubleClickInterval() + 20);  // the next click starts a new count
  }
  // The spelling marks the laid-out line of an offset draws, as (start, end) from the line's start.
  std::vector<std::pair<uint32_t, uint32_t>> marksOfLineAt(uint32_t offset) {
    std::vector<std::pair<uint32_t, uint32_t>> marks;
    const LWStrikeBox* box = view_->mainTextContainers()->strikeContainerProviderGetContainerForOffset(offset);
    if (!box) return marks;
    uint32_t correction = 0;
    int32_t length = 0;
    auto* line = dynamic_cast<LWLineStrike*>(box->lineStrikeAtOffset(offset, correction, length).line);
    if (line && line->spellingMarks())
      for (const auto& m : line->spellingMarks()->marks()) marks.emplace_back(m.start, m.end);
    return marks;
  }
  QMenu* menuAt(uint32_t offset) {
    const QPoint point = pointInsideCharacter(offset);
    return point.isNull() ? nullptr : view_->menuForPoint(pf::Point{float(point.x() / view_->zoomScale()),
                                                                    float(point.y() / view_->zoomScale())});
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
    QVERIFY(folder_.isValid());
    delegate_.path = std::filesystem::path(folder_.path().toStdString()) / "Learned Spellings.xml";
    std::filesystem::remove(delegate_.path);
    LWEditGlobalDelegateManager::setDelegate(&delegate_);
    pf::SpellChecker::setSharedSpellChecker(
        pf::make<pf::SpellChecker>(std::filesystem::path(folder_.path().toStdString()) / "learned.txt"));
    LWTextEditor::setDefaultSpellAsYouTypeMode(1);
    const std::filesystem::path path = writeDocument(folder_.path().toStdString());
    QVERIFY(!path.empty());
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
    QVERIFY(document_);
    // The paragraphs in the languages whose dictionaries check them: Hebrew, then English.
    pf::MutableAttributedString* text = document_->textModel()->textWrapper()->skankyGetMutableAttributedString();
    const uint32_t english = uint32_t(text->string().u16().find(u"The committee"));
    text->addAttribute(kTextLanguageKey, pf::Ref<pf::Object>(LWTextLanguage::languageWithName(pf::String(u"Hebrew"), pf::String(u"he-test"), 0, pf::String(u"he"), pf::String())),
                       {0, english});
    text->addAttribute(kTextLanguageKey,
                       pf::Ref<pf::Object>(LWTextLanguage::languageWithName(pf::String(u"English"), pf::String(u"en-test"), 0, pf::String(u"en_US"), pf::String())),
                       {english, text->length() - english});
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    controller_ = LWTavrenDocumentWindowController::controllerOfWindow(window_);
    window_->resize(900, 900);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    view_ = window_->documentView();
    view_->setFocus();
    QTRY_VERIFY(!view_->pageViews().empty());
  }
  void cleanup() {
    delete window_;
    window_ = nullptr;
    document_ = nullptr;
    LWSetHyperlinkOpener({});
    LWTextEditor::setDefaultSpellAsYouTypeMode(0);
    pf::SpellChecker::setSharedSpellChecker(nullptr);
    LWEditGlobalDelegateManager::setDelegate(nullptr);
  }

  // A misspelt word is marked on its laid-out line once the space after it is typed, in English and in Hebrew.
  void aMisspeltWordIsMarkedAfterTheSpace_data() {
    QTest::addColumn<bool>("hebrew");
    QTest::addColumn<QString>("word");
    QTest::newRow("en_US") << false << QString("wrold");
    QTest::newRow("he") << true << QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD\u05E7\u05E7");
  }
  void aMisspeltWordIsMarkedAfterTheSpace() {
    QFETCH(bool, hebrew);
    QFETCH(QString, word);
    const uint32_t start = hebrew ? 0 : uint32_t(textOf(*document_).find(u"The committee"));
    clickAt(start);
    view_->insertText(word, {pf::NotFound, 0});
    settle();
    QVERIFY(marksOfLineAt(start).empty());  // not while the word is typed
    view_->insertText(" ", {pf::NotFound, 0});
    settle();
    const auto marks = marksOfLineAt(start);
    QCOMPARE(marks.size(), size_t(1));
    QCOMPARE(marks.front().second - marks.front().first, uint32_t(word.size()));
    // A correct word after it adds no mark.
    view_->insertText(hebrew ? QString::fromUtf16(u"\u05E9\u05DC\u05D5\u05DD ") : QString("world "), {pf::NotFound, 0});
    settle();
    QCOMPARE(marksOfLineAt(start).size(), size_t(1));
  }

  // The context menu of a misspelt word: its guesses, ignore and learn, the dictionary, the clipboard and insertion
  // items; picking a guess replaces the word, and one undo brings it back.
  void theContextMenuOfAMisspeltWordOffersItsGuesses() {
    const uint32_t start = uint32_t(textOf(*document_).find(u"committee"));
    clickAt(start);
    view_->insertText("wrold ", {pf::NotFound, 0});
    settle();
    QTest::qWait(50);  // the typing's undo step closes with the next idle beats
    std::unique_ptr<QMenu> menu(menuAt(start + 1));
    QVERIFY(menu);
    // The click selected the word under it.
    QCOMPARE(editor().selectedRange().location, start);
    QCOMPARE(editor().selectedRange().length, 5u);
    const QStringList titles = titlesOf(*menu);
    const int ignore = int(titles.indexOf("Ignore spelling"));
    QVERIFY2(ignore > 1, qPrintable(titles.join('|')));
    QVERIFY(titles.mid(0, ignore).contains("world"));
    QCOMPARE(titles[ignore - 1], QString("-"));
    QCOMPARE(titles.mid(ignore, 5),
             (QStringList{"Ignore spelling", "Learn spelling", "-", "Look Up in Dictionary", "-"}));
    QCOMPARE(titles.mid(ignore + 5, 5), (QStringList{"Cut", "Copy", "Copy Special", "Paste", "Paste Special"}));
    QVERIFY(titles.contains("Note") && titles.contains("Insert table...") && titles.contains("Insert image..."));
    // Each item validated: a word is selected, so Cut is on; nobody looks words up here.
    QVERIFY(itemTitled(*menu, "Cut")->isEnabled());
    QVERIFY(!itemTitled(*menu, "Look Up in Dictionary")->isEnabled());
    QVERIFY(itemTitled(*menu, "Insert table...")->isEnabled());
    const std::u16string before = textOf(*document_);
    itemTitled(*menu, "world")->trigger();
    QVERIFY(textOf(*document_).find(u"world committee") != std::u16string::npos);
    QVERIFY(document_->canUndo());
    document_->undo();
    QCOMPARE(textOf(*document_), before);
  }

  // Learning a word takes its mark away and leaves it unmarked from then on.
  void learningAWordFromTheMenuUnmarksIt() {
    const uint32_t start = uint32_t(textOf(*document_).find(u"committee"));
    clickAt(start);
    view_->insertText("tavrenish ", {pf::NotFound, 0});
    settle();
    QCOMPARE(marksOfLineAt(start).size(), size_t(1));
    std::unique_ptr<QMenu> menu(menuAt(start + 1));
    QVERIFY(menu);
    itemTitled(*menu, "Learn spelling")->trigger();
    QTRY_VERIFY(marksOfLineAt(start).empty());
  }

  // Addresses the opener takes, and the one argument it is given.
  void onlyWebAndMailAddressesAreOpened_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://example.org/a?b=c" << true;
    QTest::newRow("https") << "HTTPS://example.org/" << true;
    QTest::newRow("mailto") << "mailto:someone@example.org" << true;
    QTest::newRow("file") << "file:///etc/passwd" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("an option") << "--help" << false;
    QTest::newRow("shell text") << "$(touch x)" << false;
    QTest::newRow("no host") << "http:///path" << false;
    QTest::newRow("empty") << "" << false;
  }
  void onlyWebAndMailAddressesAreOpened() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QStringList run;
    LWSetHyperlinkOpener([&](const QString& program, const QStringList& arguments) {
      run = QStringList{program} + arguments;
      return true;
    });
    QCOMPARE(LWOpenHyperlinkAddress(address), opened);
    if (opened) {
      QCOMPARE(run.size(), 2);
      QCOMPARE(run[0], QString("xdg-open"));
      QVERIFY(run[1].startsWith(address.left(4), Qt::CaseInsensitive));
    } else {
      QVERIFY(run.isEmpty());
    }
  }

  // A single click on a hyperlink selects it and opens it a moment later; a double click never opens it.
  void aClickOnAHyperlinkOpensItsAddress() {
    const uint32_t start = uint32_t(textOf(*document_).find(u"Tuesday"));
    auto link = pf::make<LWHyperlink>(new pf::AttributedString(pf::String(u"the site")),
                                      pf::String(u"https://example.org/x?q=1"), true, 1);
    editor().setSelectedRange({start, 0});
    pf::Ref<pf::AttributedString> run = link->modelString(&editor().nullStyle());
    QVERIFY(run && run->length() > 0);
    document_->disableTriggers();
    editor().insertAttributedCharactersAtSelection(*run, false, false, true, false);
    document_->enableTriggers();
    QTest::qWait(50);
    QStringList opened;
    LWSetHyperlinkOpener([&](const QString&, const QStringList& arguments) {
      opened << arguments;
      return true;
    });
    const QPoint point = pointInsideCharacter(start);
    QVERIFY(!point.isNull());
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, point);
    QVERIFY(view_->hyperlinkFollowPending());
    QCOMPARE(editor().selectedRange().location, start);
    QVERIFY(editor().selectedRange().length > 0);
    QTRY_COMPARE(opened, QStringList{"https://example.org/x?q=1"});
    // A double click cancels the pending open.
    opened.clear();
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, point);
    QTest::mouseDClick(view_, Qt::LeftButton, Qt::NoModifier, point);
    QTest::qWait(LWTextDocumentView::kFollowHyperlinkDelayMs + 100);
    QVERIFY(opened.isEmpty());
  }

  // Double and triple clicks select the word and the paragraph.
  void doubleAndTripleClicksSelectWordAndParagraph() {
    const std::u16string text = textOf(*document_);
    const uint32_t start = uint32_t(text.find(u"committee"));
    const QPoint point = pointInsideCharacter(start + 2);
    // Presses as the window system sends them: the second one also as a double click, all close in time.
    auto press = [&](QEvent::Type type, quint64 time) {
      QMouseEvent event(type, QPointF(point), view_->mapToGlobal(QPointF(point)), Qt::LeftButton, Qt::LeftButton,
                        Qt::NoModifier);
      event.setTimestamp(time);
      QApplication::sendEvent(view_, &event);
      QMouseEvent release(QEvent::MouseButtonRelease, QPointF(point), view_->mapToGlobal(QPointF(point)),
                          Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
      release.setTimestamp(time + 1);
      if (type != QEvent::MouseButtonDblClick) QApplication::sendEvent(view_, &release);
    };
    press(QEvent::MouseButtonPress, 100000);
    press(QEvent::MouseButtonPress, 100100);
    press(QEvent::MouseButtonDblClick, 100100);
    QCOMPARE(editor().selectedRange().location, start);
    QCOMPARE(editor().selectedRange().length, 9u);
    press(QEvent::MouseButtonPress, 100200);
    const uint32_t paragraph = uint32_t(text.find(u"The committee"));
    QCOMPARE(editor().selectedRange().location, paragraph);
    QVERIFY(editor().selectedRange().length >= uint32_t(std::u16string(kEnglish).size()));
  }

  // Notes: the note character in the text, editing in the note, typing there, one undo takes it away.
  void insertingAFootnoteMovesEditingIntoIt() {
    const uint32_t at = uint32_t(textOf(*document_).find(u" met"));
    clickAt(at);
    const std::u16string before = textOf(*document_);
    QVERIFY(controller_->respondsToAction("insertFootnote:"));
    QVERIFY(controller_->performAction("insertFootnote:"));
    QCOMPARE(textOf(*document_)[at], char16_t(kLWNoteCharacter));
    QVERIFY(document_->currentEventResponderEditor() != document_->mainTextEditor());
    view_->insertText("See above.", {pf::NotFound, 0});
    settle();
    LWTextEditor* note = document_->currentEventResponderEditor();
    QVERIFY(note->getStringOfRange({0, note->textLength()}).u16().find(u"See above.") != std::u16string::npos);
    // A right click in the main text brings editing back there, the caret at the click (where the menu is made).
    std::unique_ptr<QMenu> menu(menuAt(at + 3));
    QVERIFY(menu);
    QCOMPARE(document_->currentEventResponderEditor(), document_->mainTextEditor());
    QCOMPARE(editor().selectedRange().length, 0u);
    QVERIFY(editor().selectedRange().location >= at + 2 && editor().selectedRange().location <= at + 4);
    while (document_->canUndo()) document_->undo();
    QCOMPARE(textOf(*document_), before);
  }

  // The table sheet offers the last choice, inserts that many rows of cells, and puts the caret in the first cell.
  void theTableSheetInsertsATable() {
    pf::UserDefaults::standardUserDefaults()->removeObjectForKey("LWDefaultNumberOfTableRows");
    pf::UserDefaults::standardUserDefaults()->removeObjectForKey("LWDefaultNumberOfTableColumns");
    const uint32_t at = uint32_t(textOf(*document_).find(u"The committee"));
    clickAt(at);
    const std::u16string before = textOf(*document_);
    QVERIFY(controller_->respondsToAction("insertTable:"));
    controller_->performAction("insertTable:");
    LWInsertTableSheet* sheet = controller_->insertTableSheet();
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->isVisible());
    QCOMPARE(sheet->rowCount(), 4);
    QCOMPARE(sheet->columnCount(), 4);
    sheet->rowsField()->setValue(3);
    sheet->columnsField()->setValue(3);
    QTest::mouseClick(sheet->findChild<QPushButton*>("insertTable:"), Qt::LeftButton);
    QTRY_VERIFY(!sheet->isVisible());
    const std::u16string after = textOf(*document_);
    QCOMPARE(std::count(after.begin(), after.end(), char16_t(kLWTableCharacter)), 3);
    // The caret stands in the first cell: keys type there.
    LWMultipartEditor* multipart = document_->multipartEditor();
    QCOMPARE(document_->currentEventResponderEditor(), multipart->tableCellEditor());
    QVERIFY(multipart->currentTableCell());
    QCOMPARE(multipart->currentTableCell()->cellLocation().tableOffset, uint32_t(after.find(char16_t(kLWTableCharacter))));
    QCOMPARE(multipart->currentTableCell()->cellLocation().cellIndex, 0u);
    QTest::keyClicks(view_, "ab");
    QTRY_COMPARE(multipart->currentTableCell()->cell()->contents()->string(), pf::String(u"ab\u0003"));
    QCOMPARE(textOf(*document_), after);
    document_->undo();
    // The choice is offered next time.
    controller_->performAction("insertTable:");
    QTRY_VERIFY(sheet->isVisible());
    QCOMPARE(sheet->rowCount(), 3);
    sheet->reject();
    document_->undo();
    QCOMPARE(textOf(*document_), before);
  }

  // An image file goes in as one image character and is edited by a double click; a file that is no image is refused
  // with a message.
  void imagesAreInsertedAndUnreadableOnesRefused() {
    const uint32_t at = uint32_t(textOf(*document_).find(u"Tuesday"));
    clickAt(at);
    const QString png = folder_.filePath("dot.png");
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QVERIFY(image.save(png));
    QVERIFY(controller_->insertImageFile(png, true));
    QCOMPARE(textOf(*document_)[at], char16_t(kLWInlineImageCharacter));
    QTest::qWait(300);  // the insertion's undo step closes
    // A double click on the image edits it in its dialog; the edited image takes its place, one undo step.
    pf::Ref<LWInlineImage> original(document_->inlineImageAtOffset(at));
    QVERIFY(original);
    pf::Ref<LWInlineImage> edited;
    LWTavrenDocumentWindowController::setImageEditorRunner([&](const LWInlineImage& image, bool* floating) {
      *floating = false;
      edited = LWInlineImage::initScalingInlineImageWithImageData(pf::Ref<LWImageData>(image.imageData()),
                                                                  pf::Size{32, 32}, 0);
      return edited;
    });
    const QPoint onImage = pointInsideCharacter(at);
    QVERIFY(!onImage.isNull());
    QTest::mouseDClick(view_, Qt::LeftButton, Qt::NoModifier, onImage);
    LWTavrenDocumentWindowController::setImageEditorRunner({});
    QVERIFY(edited);
    QCOMPARE(document_->inlineImageAtOffset(at), edited.get());
    QTest::qWait(50);
    document_->undo();
    QCOMPARE(document_->inlineImageAtOffset(at), original.get());
    document_->redo();
    QCOMPARE(document_->inlineImageAtOffset(at), edited.get());
    const std::u16string before = textOf(*document_);
    clickAt(at + 3);
    // Refused with a message: bytes of no image kind, and a bitmap whose header reads but whose pixels do not.
    QFile whole(png);
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray truncated = whole.readAll().left(60);
    const std::pair<const char*, QByteArray> bad[] = {{"bad.png", QByteArray("\x89PNG\r\n\x1a\n not really")},
                                                      {"cut.png", truncated}};
    for (const auto& [name, bytes] : bad) {
      const QString path = folder_.filePath(name);
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(bytes);
      file.close();
      QVERIFY2(!controller_->insertImageFile(path, true), name);
      QCOMPARE(textOf(*document_), before);
      QMessageBox* alert = window_->findChild<QMessageBox*>("LWImageRefusedAlert");
      QVERIFY(alert);
      QVERIFY(alert->text().contains(name));
      delete alert;
    }
    while (document_->canUndo()) document_->undo();
    QVERIFY(textOf(*document_)[at] != char16_t(kLWInlineImageCharacter));
  }

  // The date sheet: a document date goes in as a date field, today's date as text; each one undo step.
  void theDateSheetInsertsADateFieldOrText() {
    const uint32_t at = uint32_t(textOf(*document_).find(u"Tuesday"));
    clickAt(at);
    const std::u16string before = textOf(*document_);
    QVERIFY(controller_->respondsToAction("insertDate:"));
    controller_->performAction("insertDate:");
    LWInsertDateSheet* sheet = controller_->insertDateSheet();
    QVERIFY(sheet);
    QTRY_VERIFY(sheet->isVisible());
    QCOMPARE(sheet->formatPopup()->count(), 3);
    sheet->kindList()->setCurrentRow(1);
    QTest::mouseClick(sheet->findChild<QPushButton*>("insertDate:"), Qt::LeftButton);
    QTRY_VERIFY(!sheet->isVisible());
    QCOMPARE(textOf(*document_)[at], char16_t(kLWDateCharacter));
    QTest::qWait(300);
    // Today's date as text, offered with the last choice of format.
    controller_->performAction("insertDate:");
    QTRY_VERIFY(sheet->isVisible());
    QCOMPARE(sheet->getDateType(), int32_t(kLWDateTypeDocumentOpening));
    sheet->kindList()->setCurrentRow(2);
    const QString today = sheet->formatPopup()->currentText();
    QTest::mouseClick(sheet->findChild<QPushButton*>("insertDate:"), Qt::LeftButton);
    QTRY_VERIFY(!sheet->isVisible());
    QVERIFY(textOf(*document_).find(today.toStdU16String()) != std::u16string::npos);
    QTest::qWait(300);
    document_->undo();
    QCOMPARE(textOf(*document_)[at], char16_t(kLWDateCharacter));
    document_->undo();
    QCOMPARE(textOf(*document_), before);
  }
};

QTEST_MAIN(DocumentCommandsTests)
#include "DocumentCommandsTests.moc"
