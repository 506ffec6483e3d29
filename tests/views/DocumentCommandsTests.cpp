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
#include "model/citations/LWExternalCitation.h"
#include "model/objects/LWFloatingElements.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWImageData.h"
#include "model/objects/LWInlineDate.h"
#include "model/objects/LWInlineImage.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/text/LWModelStringAdditions.h"
#include "model/text/LWObjectCharacters.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tests/views/DocumentWindowTestSupport.h"
#include "editors/text/LWTextEditorClipboard.h"
#include "platform/ui/LWMimeDataPasteboard.h"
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
  // The undo step of what was done closes, as at the idle beat after each event.
  void closeUndoStep() { LWIdleBeatManager::sharedManager()->idleBeat(); }
  // The widget point inside a character of the main text (a quarter from its leading edge).
  QPoint pointInsideCharacter(uint32_t offset) { return window_test::pointInsideCharacter(*view_, offset); }
  void clickAt(uint32_t offset) {
    const QPoint point = pointInsideCharacter(offset);
    QVERIFY(!point.isNull());
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, point);
    QTest::qWait(QApplication::doubleClickInterval() + 20);  // the next click starts a new count
  }
  // The laid-out line of an offset.
  LWLineStrike* lineAt(uint32_t offset) {
    const LWStrikeBox* box = view_->mainTextContainers()->strikeContainerProviderGetContainerForOffset(offset);
    if (!box) return nullptr;
    uint32_t correction = 0;
    int32_t length = 0;
    return dynamic_cast<LWLineStrike*>(box->lineStrikeAtOffset(offset, correction, length).line);
  }
  // The spelling marks the laid-out line of an offset draws, as (start, end) from the line's start.
  std::vector<std::pair<uint32_t, uint32_t>> marksOfLineAt(uint32_t offset) {
    std::vector<std::pair<uint32_t, uint32_t>> marks;
    LWLineStrike* line = lineAt(offset);
    if (line && line->spellingMarks())
      for (const auto& m : line->spellingMarks()->marks()) marks.emplace_back(m.start, m.end);
    return marks;
  }
  // A picture of one colour written to the file and inserted at the offset from the Insert menu's path.
  void insertImageFile(uint32_t offset, const QString& path, QSize size, Qt::GlobalColor colour) {
    clickAt(offset);
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QVERIFY(image.save(path));
    QVERIFY(controller_->insertImageFile(path, true));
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

  // The window gives the document's borrowed views back before it destroys them: by the time the document view
  // goes, the document lends nothing of it out.
  void closingTheWindowTakesItsViewsFromTheDocumentFirst() {
    QVERIFY(document_->mainTextContainerProviderForMultipartEditor(nullptr));
    bool lentWhileGoing = true;
    connect(view_, &QObject::destroyed, this, [&] {
      lentWhileGoing = document_->mainTextContainerProviderForMultipartEditor(nullptr) ||
                       document_->renderedPageContainerForMultipartEditor(nullptr);
    });
    delete window_;
    window_ = nullptr;
    QVERIFY(!lentWhileGoing);
  }

  // The caret blinks without the window being told that the selection changed, so the menus are not validated
  // twice a second while the person does nothing; a click still tells it.
  void theCaretBlinksWithoutTheSelectionChanging() {
    int changes = 0;
    connect(controller_, &LWTavrenDocumentWindowController::selectionChanged, this, [&] { ++changes; });
    clickAt(3);
    QVERIFY(changes > 0);
    QVERIFY(editor().selection().hasBlinker());
    changes = 0;
    // Three phases of the caret go by.
    int flips = 0;
    bool shown = editor().selection().caretDrawn();
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                               if (editor().selection().caretDrawn() != shown) {
                                 shown = !shown;
                                 ++flips;
                               }
                               return flips >= 3;
                             }()),
                             5000);
    QCOMPARE(changes, 0);
  }

  // Typing at the end of the text: the caret's box is the last column's while the layout run for the new text is
  // still to come (it was looked for and logged as missing).
  void typingAtTheTextsEndFindsTheLastColumn() {
    const uint32_t end = uint32_t(textOf(*document_).size()) - 1;
    clickAt(end - 1);
    QTest::keyClick(view_, Qt::Key_End);
    settle();
    pf::LogCapture log;
    for (const char* word : {"More", " words", " here"}) {
      view_->insertText(word, {pf::NotFound, 0});
      settle();
    }
    const uint32_t caret = end + 15;
    QCOMPARE(textOf(*document_).substr(end, 15), std::u16string(u"More words here"));
    QVERIFY(view_->mainTextContainers()->strikeContainerProviderGetContainerForOffset(caret));
    QVERIFY(!log.contains(pf::String(u"findPage")));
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

  // The caret entering a marked word takes its mark off and the caret leaving it puts the mark back, on the laid-out
  // line itself: no layout run sets the line again, and the page's picture is drawn again in part.
  void marksAreSetAndClearedOnTheLaidOutLine() {
    const uint32_t start = uint32_t(textOf(*document_).find(u"committee"));
    clickAt(start);
    view_->insertText("wrold ", {pf::NotFound, 0});
    settle();
    QCOMPARE(marksOfLineAt(start).size(), size_t(1));
    const LWLineStrike* line = lineAt(start);
    LWPageView* page = view_->pageViewWithOffset(start);
    QVERIFY(line && page);
    const uint64_t redraws = page->partialRedrawCount();
    clickAt(start + 2);
    QVERIFY(marksOfLineAt(start).empty());
    QCOMPARE(lineAt(start), line);
    QVERIFY(page->partialRedrawCount() > redraws);
    const uint64_t unmarked = page->partialRedrawCount();
    clickAt(0);
    const auto marks = marksOfLineAt(start);
    QCOMPARE(marks.size(), size_t(1));
    QCOMPARE(marks.front().second - marks.front().first, 5u);
    QCOMPARE(lineAt(start), line);
    QVERIFY(page->partialRedrawCount() > unmarked);
  }

  // The context menu of a misspelt word: its guesses, ignore and learn, the dictionary, the clipboard and insertion
  // items; picking a guess replaces the word, and one undo brings it back.
  void theContextMenuOfAMisspeltWordOffersItsGuesses() {
    const uint32_t start = uint32_t(textOf(*document_).find(u"committee"));
    clickAt(start);
    view_->insertText("wrold ", {pf::NotFound, 0});
    settle();
    LWIdleBeatManager::sharedManager()->idleBeat();  // the typing's undo step closes, as after each event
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
    auto display = pf::make<pf::AttributedString>(pf::String(u"the site"));
    auto link = pf::make<LWHyperlink>(display.get(), pf::String(u"https://example.org/x?q=1"), true, 1);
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

  // A citation or hyperlink: the first click selects it whole, a second plain click enters its text (all of it
  // selected), typing there replaces the element's text in one undo step, and a click in it places the caret.
  void aSecondClickEditsTheTextOfACitationOrHyperlink_data() {
    QTest::addColumn<bool>("hyperlink");
    QTest::newRow("hyperlink") << true;
    QTest::newRow("citation") << false;
  }
  void aSecondClickEditsTheTextOfACitationOrHyperlink() {
    QFETCH(bool, hyperlink);
    const uint32_t start = uint32_t(textOf(*document_).find(u"Tuesday"));
    const pf::String address(u"https://example.org/");
    pf::Ref<pf::AttributedString> run =
        hyperlink ? pf::make<LWHyperlink>(new pf::AttributedString(pf::String(u"the site")), address, true, 1)
                        ->modelString(&editor().nullStyle())
                  : pf::make<LWExternalCitation>(pf::make<pf::AttributedString>(pf::String(u"{Smith, 2001}")),
                                                 nullptr, pf::String(), false, false, false, false, 0)
                        ->modelString(&editor().nullStyle());
    QVERIFY(run && run->length() > 0);
    editor().setSelectedRange({start, 0});
    document_->disableTriggers();
    editor().insertAttributedCharactersAtSelection(*run, false, false, true, false);
    document_->enableTriggers();
    closeUndoStep();
    LWSetHyperlinkOpener([](const QString&, const QStringList&) { return true; });
    const pf::MutableAttributedString& text = *document_->textModel()->text();
    auto runAt = [&](uint32_t offset) {
      return hyperlink ? getHyperlinkRangeAtOffset(text, offset) : getCitationRangeAtOffset(text, offset);
    };
    auto shownText = [&]() -> std::u16string {
      pf::Object* element = text.borrowedAttributeAtIndex(hyperlink ? kHyperlinkKey : kInlineExternalCitationKey, start);
      pf::AttributedString* rendered = nullptr;
      if (auto* link = dynamic_cast<LWHyperlink*>(element)) rendered = link->renderedString();
      if (auto* citation = dynamic_cast<LWExternalCitation*>(element)) rendered = citation->renderedString();
      return rendered ? std::u16string(rendered->string().u16()) : std::u16string();
    };
    const std::u16string before = shownText();
    const pf::Range element = runAt(start);
    QCOMPARE(element.location, start);
    const QPoint point = pointInsideCharacter(start + 1);
    QVERIFY(!point.isNull());
    const int later = QApplication::doubleClickInterval() + 20;
    const auto kind = hyperlink ? LWMultipartEditor::SubEditor::kHyperlink : LWMultipartEditor::SubEditor::kCitation;
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, point, later);
    QCOMPARE(editor().selectedRange(), element);
    QCOMPARE(view_->hyperlinkFollowPending(), hyperlink);
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, point, later);
    QVERIFY(!view_->hyperlinkFollowPending());
    QCOMPARE(document_->multipartEditor()->currentEditorKind(), kind);
    LWTextEditor* inner = document_->currentEventResponderEditor();
    QVERIFY(inner->textLength() > 1);
    QCOMPARE(inner->selectedRange(), (pf::Range{0, inner->textLength() - 1}));  // all but its end-of-text
    // The selection is drawn over the element's run.
    pf::Range drawn{};
    bool leading = true;
    QVERIFY(controller_->mainTextSelection(drawn, leading));
    QCOMPARE(drawn.location, start);
    QVERIFY(drawn.length > 0 && drawn.length <= element.length);
    QTest::keyClicks(view_, "Web");
    settle();
    closeUndoStep();
    // The rendered text ends in the element's own end mark, after the typed text only.
    QCOMPARE(shownText(), std::u16string(u"Web") + before.back());
    if (hyperlink)
      QCOMPARE(dynamic_cast<LWHyperlink*>(text.borrowedAttributeAtIndex(kHyperlinkKey, start))->urlString(), address);
    // A click inside the text being edited places the caret there.
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, pointInsideCharacter(start + 1), later);
    QCOMPARE(document_->multipartEditor()->currentEditorKind(), kind);
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange().length, uint32_t(0));
    document_->undo();
    QCOMPARE(shownText(), before);
  }

  // A citation dragged from the outside reference manager is dropped a moment after the button goes up; one
  // dragged onto that citation joins its group at the boundary nearest the pointer.
  void aCitationFromTheReferenceManagerIsDroppedAMomentLater() {
    auto managerDrag = [](const char* text) {
      auto pasteboard = pf::make<LWMimeDataPasteboard>();
      pasteboard->declareTypes({pf::String(LWReferenceManagerCitationPasteboardType), pf::String(pf::PasteboardTypeString),
                                pf::String(LWReferenceManagerRecordPasteboardType)});
      pasteboard->setString(pf::String("hello"), pf::String(LWReferenceManagerCitationPasteboardType));
      pasteboard->setString(pf::String(text), pf::String(pf::PasteboardTypeString));
      pasteboard->setString(pf::String("<records/>"), pf::String(LWReferenceManagerRecordPasteboardType));
      return std::unique_ptr<QMimeData>(pasteboard->makeMimeData());
    };
    auto dragAndDrop = [&](QMimeData* mime, QPoint at) {
      QDragEnterEvent enter(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view_, &enter);
      QDragMoveEvent move(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view_, &move);
      if (!enter.isAccepted() || !move.isAccepted() || !view_->dropSpotPage()) return false;
      QDropEvent drop(QPointF(at), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(view_, &drop);
      return drop.isAccepted();
    };
    const pf::MutableAttributedString& text = *document_->textModel()->text();
    auto citationAt = [&](uint32_t offset) {
      return dynamic_cast<LWExternalCitation*>(text.borrowedAttributeAtIndex(kInlineExternalCitationKey, offset));
    };
    const uint32_t at = uint32_t(textOf(*document_).find(u"Tuesday"));
    const std::u16string before = textOf(*document_);
    std::unique_ptr<QMimeData> first = managerDrag("{Smith, 2001 #12}");
    QVERIFY(dragAndDrop(first.get(), pointInsideCharacter(at)));
    // Nothing yet: the drop comes a moment later, from the private pasteboard.
    QVERIFY(view_->citationDropPending());
    QCOMPARE(textOf(*document_), before);
    QTRY_VERIFY(!view_->citationDropPending());
    LWExternalCitation* dropped = citationAt(at);
    QVERIFY(dropped);
    QCOMPARE(dropped->xmlRecord(), pf::String("<records/>"));
    QCOMPARE(dropped->groupCount(), uint32_t(1));
    closeUndoStep();
    // A second one dragged onto the end of that citation joins its group after it.
    const pf::Range run = getCitationRangeAtOffset(text, at);
    std::unique_ptr<QMimeData> second = managerDrag("{Jones, 2002 #13}");
    QVERIFY(dragAndDrop(second.get(), pointInsideCharacter(run.location + run.length - 1)));
    QTRY_VERIFY(!view_->citationDropPending());
    LWExternalCitation* group = citationAt(at);
    QVERIFY(group);
    QCOMPARE(group->groupCount(), uint32_t(2));
    const std::u16string joined(group->tempCitation()->string().u16());
    QVERIFY(joined.find(u"Smith") < joined.find(u"Jones"));
    closeUndoStep();
    document_->undo();
    QCOMPARE(citationAt(at)->groupCount(), uint32_t(1));
    document_->undo();
    QCOMPARE(textOf(*document_), before);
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
    // A moment passes between the sheet and the keys, as it does for a person: the insertion is a step of its own.
    closeUndoStep();
    QTest::keyClicks(view_, "ab");
    QTRY_COMPARE(multipart->currentTableCell()->cell()->contents()->string(), pf::String(u"ab\u0003"));
    QCOMPARE(textOf(*document_), after);
    // The typing and the table are undone, each its own step.
    closeUndoStep();
    document_->undo();
    QCOMPARE(textOf(*document_), after);
    QCOMPARE(multipart->currentTableCell()->cell()->contents()->string(), pf::String(u"\u0003"));
    document_->undo();
    QCOMPARE(textOf(*document_), before);
    // The choice is offered next time.
    controller_->performAction("insertTable:");
    QTRY_VERIFY(sheet->isVisible());
    QCOMPARE(sheet->rowCount(), 3);
    sheet->reject();
  }

  // An image file goes in as one image character and is edited by a double click; a file that is no image is refused
  // with a message.
  void imagesAreInsertedAndUnreadableOnesRefused() {
    const uint32_t at = uint32_t(textOf(*document_).find(u"Tuesday"));
    const QString png = folder_.filePath("dot.png");
    insertImageFile(at, png, QSize(8, 8), Qt::red);
    QCOMPARE(textOf(*document_)[at], char16_t(kLWInlineImageCharacter));
    closeUndoStep();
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
    LWIdleBeatManager::sharedManager()->idleBeat();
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

  // The image dialog's placement: an inline image becomes a floating element of its page where it was shown, and
  // a double click on the element with the inline placement puts it back into the text under it; each one undo
  // step, and the floating element is saved and read back.
  void anImageBecomesFloatingAndGoesBackInline() {
    const uint32_t at = uint32_t(textOf(*document_).find(u"Tuesday"));
    insertImageFile(at, folder_.filePath("dot.png"), QSize(24, 16), Qt::blue);
    closeUndoStep();
    const std::u16string inlineText = textOf(*document_);
    QCOMPARE(inlineText[at], char16_t(kLWInlineImageCharacter));
    pf::Ref<LWInlineImage> original(document_->inlineImageAtOffset(at));
    uint32_t shownPage = pf::NotFound;
    const std::optional<pf::Rect> shown = view_->inlineImageFrameOnPage(at, original->boundsWithBleed(), &shownPage);
    QVERIFY(shown);
    bool placeFloating = true;
    LWTavrenDocumentWindowController::setImageEditorRunner([&](const LWInlineImage& image, bool* floating) {
      *floating = placeFloating;
      return LWInlineImage::initScalingInlineImageWithImageData(pf::Ref<LWImageData>(image.imageData()),
                                                                image.boundsWithBleed(), 0);
    });
    // Inline to floating: the character goes, the element stands on the page at the image's place, selected.
    const double scale = view_->zoomScale();
    auto centreOf = [scale](const pf::Rect& r) {
      return QPoint(int((r.minX() + r.size.width / 2) * scale), int((r.minY() + r.size.height / 2) * scale));
    };
    const std::optional<pf::Rect> inView = view_->inlineImageRect(at, original->boundsWithBleed());
    QVERIFY(inView);
    QTest::mouseDClick(view_, Qt::LeftButton, Qt::NoModifier, centreOf(*inView));
    QCOMPARE(textOf(*document_).size(), inlineText.size() - 1);
    pf::Ref<LWDocumentPart> part = document_->getCurrentEditorDocumentPart(nullptr);
    QVERIFY(part && part->type() == LWDocumentPart::kDPFloatingElement);
    LWFloatingElement* element = document_->floatingElementOfPart(*part);
    QVERIFY(element && element->image());
    QCOMPARE(document_->pageIndexOfFloatingElement(part->pageRangeStart(), part->floatingElementID()), int32_t(shownPage));
    QCOMPARE(element->origin().x, shown->origin.x);
    QCOMPARE(element->origin().y, shown->origin.y);
    QCOMPARE(document_->renderedPage(shownPage)->floatingElements().size(), size_t(1));
    // Its frame is drawn where the page shows it.
    LWPageView* page = nullptr;
    const std::optional<pf::Rect> rect = view_->selectedFloatingElementRect(&page);
    QVERIFY(rect && page == view_->pageViews()[shownPage]);
    closeUndoStep();
    // Floating to inline by a double click on the element, the image back in the text where its corner lay.
    placeFloating = false;
    const QPoint onElement = centreOf(*rect);
    // At the place of the earlier double click: the events' own times make it a new click count.
    QTest::mouseDClick(view_, Qt::LeftButton, Qt::NoModifier, onElement, QApplication::doubleClickInterval() + 20);
    LWTavrenDocumentWindowController::setImageEditorRunner({});
    QVERIFY(!document_->floatingElementOfPart(*part));
    const std::u16string back = textOf(*document_);
    QCOMPARE(back.size(), inlineText.size());
    const uint32_t landed = uint32_t(back.find(kLWInlineImageCharacter));
    QVERIFY(landed != pf::NotFound);
    QVERIFY2(landed + 8 >= at && landed <= at + 8, "the image lands near where it was shown");
    QVERIFY(document_->inlineImageAtOffset(landed));
    // The only element of its page range went: the range holds no container any more.
    const pf::MutableAttributedString* text = document_->textModel()->text();
    QVERIFY(!text->attributesAtIndex(part->pageRangeStart())->objectForKey(kFloatingElementsKey));
    LWTextLocationRange selection{};
    QVERIFY(document_->getCurrentEditorDocumentPart(&selection)->isMainColumn());
    QCOMPARE(selection.location.inlineLocationType, int32_t(kLWInlineLocationInlineElement));
    closeUndoStep();
    // One undo each way.
    document_->undo();
    QVERIFY(document_->floatingElementOfPart(*part));
    QCOMPARE(textOf(*document_).size(), inlineText.size() - 1);
    document_->undo();
    QVERIFY(!document_->floatingElementOfPart(*part));
    QCOMPARE(textOf(*document_), inlineText);
    document_->redo();
    element = document_->floatingElementOfPart(*part);
    QVERIFY(element);
    // Saved and read back, the floating element is there with its picture.
    pf::Ref<pf::Error> error;
    const std::filesystem::path saved = std::filesystem::path(folder_.path().toStdString()) / "floating.tavren";
    QVERIFY(document_->saveDocumentAs(saved, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(saved, pf::String(), &error);
    QVERIFY(reopened);
    LWFloatingElement* read = reopened->floatingElementOfPart(*part);
    QVERIFY(read && read->image() && read->image()->imageData());
    QVERIFY(read->isDeeplyEqual(element, true));
  }

  // A picture the text wraps around (the fixture's, anchored after the first word and standing at the column's right
  // edge): a double click where the window draws it opens the dialog, and made floating it stays on the page where
  // it was drawn; one undo step, and saved and read back as a floating element.
  void aWrappableImageBecomesFloatingWhereItIsDrawn() {
    pf::Ref<pf::Error> error;
    const char* source = std::getenv("TAVREN_SOURCE_DIR");
    QVERIFY(source);
    pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(
        std::filesystem::path(source) / "tests" / "fixtures" / "pages" / "wrappable-image", pf::String(), &error);
    QVERIFY(document);
    LWDocumentWindow* window = LWTavrenDocumentWindowController::makeWindowForDocument(document);
    std::unique_ptr<LWDocumentWindow> owned(window);
    window->resize(900, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    LWTextDocumentView* view = window->documentView();
    QTRY_VERIFY(!view->pageViews().empty());
    const std::u16string text = textOf(*document);
    const uint32_t at = uint32_t(text.find(kLWInlineImageCharacter));
    QVERIFY(at != pf::NotFound);
    pf::Ref<LWInlineImage> original(document->inlineImageAtOffset(at));
    QVERIFY(original);
    // The view finds it beside the text, in the box that draws it, not at its character.
    uint32_t shownPage = pf::NotFound;
    const std::optional<pf::Rect> drawn = view->inlineImageRect(at, original->boundsWithBleed());
    const std::optional<pf::Rect> onPage = view->inlineImageFrameOnPage(at, original->boundsWithBleed(), &shownPage);
    QVERIFY(drawn && onPage);
    QCOMPARE(shownPage, 0u);
    QCOMPARE(drawn->size, (pf::Size{80, 60}));
    const QPoint word = window_test::pointInsideCharacter(*view, uint32_t(text.find(u"kilo")));
    QVERIFY(drawn->minX() * view->zoomScale() > word.x());
    bool dialogRan = false;
    LWTavrenDocumentWindowController::setImageEditorRunner([&](const LWInlineImage& image, bool* floating) {
      dialogRan = true;
      *floating = true;
      return LWInlineImage::initScalingInlineImageWithImageData(pf::Ref<LWImageData>(image.imageData()),
                                                                image.boundsWithBleed(), 0);
    });
    const double scale = view->zoomScale();
    const QPoint centre(int(drawn->midX() * scale), int(drawn->midY() * scale));
    // A click selects it: its frame and knobs are drawn where it stands.
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, centre);
    const std::optional<pf::Rect> selected = view->selectedImageRect();
    QVERIFY(selected && *selected == *drawn);
    QTest::qWait(QApplication::doubleClickInterval() + 20);
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, centre);
    LWTavrenDocumentWindowController::setImageEditorRunner({});
    QVERIFY(dialogRan);
    QCOMPARE(textOf(*document).size(), text.size() - 1);
    pf::Ref<LWDocumentPart> part = document->getCurrentEditorDocumentPart(nullptr);
    QVERIFY(part && part->type() == LWDocumentPart::kDPFloatingElement);
    LWFloatingElement* element = document->floatingElementOfPart(*part);
    QVERIFY(element && element->image());
    QCOMPARE(element->origin(), onPage->origin);
    // Drawn where the wrapped picture stood.
    const std::optional<pf::Rect> floating = view->selectedFloatingElementRect();
    QVERIFY(floating);
    QVERIFY(std::abs(floating->minX() - drawn->minX()) < 0.5f && std::abs(floating->minY() - drawn->minY()) < 0.5f);
    closeUndoStep();
    document->undo();
    QCOMPARE(textOf(*document), text);
    QVERIFY(!document->floatingElementOfPart(*part));
    const std::optional<pf::Rect> again = view->inlineImageRect(at, original->boundsWithBleed());
    QVERIFY(again && *again == *drawn);
    document->redo();
    QVERIFY(document->floatingElementOfPart(*part));
    const std::filesystem::path saved = std::filesystem::path(folder_.path().toStdString()) / "wrapped.tavren";
    QVERIFY(document->saveDocumentAs(saved, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(saved, pf::String(), &error);
    QVERIFY(reopened);
    LWFloatingElement* read = reopened->floatingElementOfPart(*part);
    QVERIFY(read && read->image() && read->image()->imageData());
    QCOMPARE(read->origin(), onPage->origin);
    QCOMPARE(textOf(*reopened).size(), text.size() - 1);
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
    closeUndoStep();
    // Today's date as text, offered with the last choice of format.
    controller_->performAction("insertDate:");
    QTRY_VERIFY(sheet->isVisible());
    QCOMPARE(sheet->getDateType(), int32_t(kLWDateTypeDocumentOpening));
    sheet->kindList()->setCurrentRow(2);
    // The item shows its sample of the moment in parentheses.
    const QString title = sheet->formatPopup()->currentText();
    const QString today = title.mid(title.indexOf('(') + 1).chopped(1);
    QTest::mouseClick(sheet->findChild<QPushButton*>("insertDate:"), Qt::LeftButton);
    QTRY_VERIFY(!sheet->isVisible());
    QVERIFY(textOf(*document_).find(today.toStdU16String()) != std::u16string::npos);
    closeUndoStep();
    document_->undo();
    QCOMPARE(textOf(*document_)[at], char16_t(kLWDateCharacter));
    document_->undo();
    QCOMPARE(textOf(*document_), before);
  }

  // The last choice is stored (the format as the placeholder of the locale's pattern) and offered by the next
  // sheet; Cancel stores nothing.
  void theDateSheetRemembersTheChoiceInTheUserDefaults() {
    auto* defaults = pf::UserDefaults::standardUserDefaults();
    const pf::String typeKey("LWInsertDateDefaultDateType"), formatKey("LWInsertDateDefaultDateFormat");
    defaults->removeObjectForKey(typeKey);
    defaults->removeObjectForKey(formatKey);
    LWInsertDateSheet first;
    first.prepareForShow();
    QCOMPARE(first.getDateType(), int32_t(kLWDateTypeDocumentCreation));
    QCOMPARE(first.formatPopup()->currentIndex(), 0);
    QVERIFY(first.formatPopup()->itemText(0).startsWith("Long date ("));
    first.kindList()->setCurrentRow(2);
    first.formatPopup()->setCurrentIndex(2);
    first.open();
    QTest::mouseClick(first.findChild<QPushButton*>("insertDate:"), Qt::LeftButton);
    QCOMPARE(defaults->integerForKey(typeKey), int64_t(kLWDateTypeNone));
    QCOMPARE(defaults->stringForKey(formatKey), pf::String("LWInsertDateSystemTimeFormatPlaceholder"));
    LWInsertDateSheet next;
    next.prepareForShow();
    QCOMPARE(next.getDateType(), int32_t(kLWDateTypeNone));
    QCOMPARE(next.getDateFormat(), LWInlineDate::formatStringForTime());
    next.kindList()->setCurrentRow(1);
    next.formatPopup()->setCurrentIndex(0);
    next.open();
    next.reject();
    QCOMPARE(defaults->integerForKey(typeKey), int64_t(kLWDateTypeNone));
    next.prepareForShow();
    QCOMPARE(next.getDateType(), int32_t(kLWDateTypeNone));
    QCOMPARE(next.formatPopup()->currentIndex(), 2);
  }
};

QTEST_MAIN(DocumentCommandsTests)
#include "DocumentCommandsTests.moc"
