// Typing in a document window, offscreen: key events through the document view reach the document's editor and
// its text (letters, Shift-Return, Delete, an input method's composition and commit), a click lands on the character
// edge under it, undo and redo follow, and the typed text is saved.
#include <QtTest>

#include <filesystem>
#include <memory>

#include "editing/LWString.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tests/views/DocumentWindowTestSupport.h"
#include "platform/ui/PageImageCache.h"
#include "views/LWCenteringClipView.h"
#include "views/LWDocumentWindow.h"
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
  const std::filesystem::path path = folder / "typing.tavren";
  return document.writePackage(path) ? path : std::filesystem::path();
}

using window_test::textOf;

}  // namespace

class DocumentTypingTests : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  std::filesystem::path path_;
  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWTextDocumentView* view_ = nullptr;

  LWTextEditor& editor() { return *document_->mainTextEditor(); }
  // Keys wait in the view's batch until no further key follows.
  void settle() { QTRY_COMPARE(view_->queuedKeyCount(), size_t(0)); }
  // The widget point a quarter of the way from a character's leading edge towards its trailing edge.
  QPoint pointInsideCharacter(uint32_t offset) { return window_test::pointInsideCharacter(*view_, offset); }

 private slots:
  void init() {
    QVERIFY(folder_.isValid());
    path_ = writeDocument(folder_.path().toStdString());
    QVERIFY(!path_.empty());
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(path_, pf::String(), &error);
    QVERIFY(document_);
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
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
  }

  void clicksLandOnTheCharacterEdgeUnderThem_data() {
    QTest::addColumn<bool>("hebrew");
    QTest::addColumn<int>("indexInParagraph");
    QTest::newRow("English, inside the first word") << false << 2;
    QTest::newRow("English, after a space") << false << 4;
    QTest::newRow("Hebrew, right to left") << true << 3;
    QTest::newRow("Hebrew, second word") << true << 6;
  }
  void clicksLandOnTheCharacterEdgeUnderThem() {
    QFETCH(bool, hebrew);
    QFETCH(int, indexInParagraph);
    const std::u16string text = textOf(*document_);
    const uint32_t paragraph = hebrew ? 0 : uint32_t(text.find(u"The committee"));
    const uint32_t offset = paragraph + uint32_t(indexInParagraph);
    const QPoint point = pointInsideCharacter(offset);
    QVERIFY(!point.isNull());
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, point);
    QCOMPARE(editor().selectedRange().location, offset);
    QCOMPARE(editor().selectedRange().length, 0u);
    // The caret is drawn on the page where the click put it.
    QVERIFY(view_->caretRect().has_value());
    QVERIFY(std::abs(view_->caretRect()->midY() - float(point.y()) / float(view_->zoomScale())) < 12);
  }

  // A selection dragged below the visible area scrolls the document after 0.1 s and goes on to what comes into
  // view under the pointer; the scrolling stops with the button.
  void aSelectionDraggedOutOfSightScrollsTheDocument() {
    window_->resize(900, 360);
    LWCenteringClipView* clip = window_->scrollView()->clipView();
    QTRY_VERIFY(clip->documentVisibleRect().maxY() < view_->height() / view_->zoomScale() - 100);
    clip->scrollToPoint(clip->constrainScrollPoint({clip->boundsRect().origin.x, 0}));
    const uint32_t start = uint32_t(textOf(*document_).find(u"committee"));
    const QPoint press = pointInsideCharacter(start);
    QVERIFY(!press.isNull());
    const float top = clip->boundsRect().origin.y;
    QTest::mousePress(view_, Qt::LeftButton, Qt::NoModifier, press);
    const double below = (clip->documentVisibleRect().maxY() + 40) * view_->zoomScale();
    QTest::mouseMove(view_, QPoint(press.x(), int(below)));
    QTRY_VERIFY(clip->boundsRect().origin.y > top + 20);
    // The selection reaches past where the pointer first was.
    QTRY_VERIFY(editor().selectedRange().length > 0);
    const uint32_t selected = editor().selectedRange().length;
    QTest::mouseRelease(view_, Qt::LeftButton, Qt::NoModifier, view_->mapFromGlobal(QCursor::pos()));
    const float stopped = clip->boundsRect().origin.y;
    QTest::qWait(60);
    QCOMPARE(clip->boundsRect().origin.y, stopped);
    QVERIFY(editor().selectedRange().length >= selected);
  }

  void keysReachTheEditorAndTheText() {
    const uint32_t start = uint32_t(textOf(*document_).find(u"committee"));
    QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, pointInsideCharacter(start));
    QCOMPARE(editor().selectedRange().location, start);
    // Typed text appears in the model at the caret.
    QTest::keyClicks(view_, "new ");
    settle();
    QVERIFY(textOf(*document_).find(u"The new committee") != std::u16string::npos);
    QCOMPARE(editor().selectedRange().location, start + 4);
    // Shift-Return inserts a line break, Return a paragraph break.
    QTest::keyClick(view_, Qt::Key_Return, Qt::ShiftModifier);
    settle();
    QCOMPARE(textOf(*document_)[start + 4], u'\u2028');
    QTest::keyClick(view_, Qt::Key_Return);
    settle();
    QCOMPARE(textOf(*document_)[start + 5], u'\r');
    // Two Delete presses in one burst take both breaks.
    QTest::keyClick(view_, Qt::Key_Backspace);
    QTest::keyClick(view_, Qt::Key_Backspace);
    settle();
    QVERIFY(textOf(*document_).find(u"The new committee") != std::u16string::npos);
    // The pages follow the text: the caret is drawn after the typed word, between its space and the "c" that follows
    // it, on their line.
    QCOMPARE(editor().selectedRange().location, start + 4);
    QVERIFY(view_->caretRect().has_value());
    const QPoint space = pointInsideCharacter(start + 3), next = pointInsideCharacter(start + 4);
    QVERIFY(!space.isNull() && !next.isNull());
    const double caretX = view_->caretRect()->midX() * view_->zoomScale();
    QVERIFY2(caretX > space.x() && caretX < next.x(),
             qPrintable(QString("caret at %1, the space at %2, the c at %3").arg(caretX).arg(space.x()).arg(next.x())));
    QVERIFY(std::abs(view_->caretRect()->midY() * view_->zoomScale() - next.y()) < 12);
  }

  void arrowKeysMoveOnTheScreen() {
    // In the Hebrew paragraph Left goes on in the text, Right back; in the English one the other way round. Shift
    // extends the selection from where the caret was.
    const uint32_t english = uint32_t(textOf(*document_).find(u"committee"));
    struct Case {
      uint32_t start;
      int key;
      int32_t step;
    } cases[] = {{3, Qt::Key_Left, 1}, {3, Qt::Key_Right, -1}, {english + 2, Qt::Key_Right, 1},
                 {english + 2, Qt::Key_Left, -1}};
    for (const Case& c : cases) {
      QTest::mouseClick(view_, Qt::LeftButton, Qt::NoModifier, pointInsideCharacter(c.start));
      QCOMPARE(editor().selectedRange().location, c.start);
      QTest::keyClick(view_, Qt::Key(c.key));
      settle();
      QCOMPARE(int64_t(editor().selectedRange().location), int64_t(c.start) + c.step);
      QTest::keyClick(view_, Qt::Key(c.key), Qt::ShiftModifier);
      QTest::keyClick(view_, Qt::Key(c.key), Qt::ShiftModifier);
      settle();
      QCOMPARE(editor().selectedRange().length, 2u);
      // The selection is drawn over the page.
      QVERIFY(!view_->pageViews().front()->selectionRects().empty());
    }
  }

  void aTypedCharacterRedrawsOnlyWhatChanged() {
    // The page's picture after a keystroke is drawn again in part; it shows what a picture drawn whole shows.
    LWPageView* page = view_->pageViews().front();
    QTRY_VERIFY(page->hasPicture());
    const uint32_t start = uint32_t(textOf(*document_).find(u"schedule"));
    editor().setSelectedRange({start, 0});
    const uint64_t partial = page->partialRedrawCount();
    QTest::keyClicks(view_, "w");
    settle();
    QCOMPARE(page->partialRedrawCount(), partial + 1);
    const QImage redrawn = page->picture()->image().copy();
    page->pageChanged();
    const QImage whole = page->picture()->image();
    QCOMPARE(redrawn.size(), whole.size());
    int differing = 0;
    for (int y = 0; y < whole.height(); ++y)
      for (int x = 0; x < whole.width(); ++x) differing += redrawn.pixel(x, y) != whole.pixel(x, y);
    QCOMPARE(differing, 0);
  }

  void theEditorsContainersFollowTheText() {
    LWMainTextContainers& containers = *view_->mainTextContainers();
    const uint32_t start = uint32_t(textOf(*document_).find(u"Tuesday"));
    const LWStrikeBox* box = containers.strikeContainerProviderGetContainerForOffset(start);
    QVERIFY(box);
    QVERIFY(containers.isRelevantContainer(*box));
    QCOMPARE(containers.strikeContainerProviderGetContainerForOffset(start + 3), box);  // one frame, one box
    QCOMPARE(containers.keptBoxCount(), size_t(1));
    uint32_t correction = 0;
    int32_t lengthCorrection = 0;
    LWContainerLine line = box->lineStrikeAtOffset(start, correction, lengthCorrection);
    QVERIFY(line);
    const uint32_t end = box->logicalEnd();
    // A keystroke hands new pages over: the kept boxes go, and the next box (the one the ruler asked for the caret's
    // paragraph) shows the typed text.
    editor().setSelectedRange({start, 0});
    QTest::keyClicks(view_, "q");
    settle();
    QVERIFY(containers.keptBoxCount() <= size_t(1));
    const LWStrikeBox* after = containers.strikeContainerProviderGetContainerForOffset(start);
    QVERIFY(after);
    QCOMPARE(containers.keptBoxCount(), size_t(1));
    QCOMPARE(after->logicalEnd(), end + 1);
  }

  void aSelectedRangeIsDrawnOnThePagesInView() {
    // A document of many pages, all of it selected: the pages between the ends that are out of view are not
    // marked (nor rendered for it); a page gets its part of the selection when it comes into view.
    preview_test::Document long_;
    for (int i = 0; i < 480; i++) long_.addMixedParagraph(i, kEnglish);
    const std::filesystem::path path = std::filesystem::path(folder_.path().toStdString()) / "long.tavren";
    QVERIFY(long_.writePackage(path));
    pf::Ref<pf::Error> error;
    pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
    QVERIFY(document);
    std::unique_ptr<LWDocumentWindow> window(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    window->resize(900, 900);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    LWTextDocumentView* view = window->documentView();
    const auto& pages = view->pageViews();
    QVERIFY2(pages.size() >= 6, qPrintable(QString::number(pages.size())));
    LWPageView* middle = pages[pages.size() / 2];
    document->mainTextEditor()->setSelectedRange({0, uint32_t(textOf(*document).size()) - 1});
    QTRY_VERIFY(!pages.front()->selectionRects().empty());
    QVERIFY(middle->selectionRects().empty());
    // No image is anchored there: the plans say so.
    QVERIFY(!view->strikeContainerProviderGetContainerForWrappableInline(middle->pagePlan()->logicalOffset() + 1));
    view->scrollToPage(int32_t(pages.size() / 2), false);
    QTRY_VERIFY(!middle->selectionRects().empty());
  }

  void inputMethodCompositionAndCommit() {
    const uint32_t start = uint32_t(textOf(*document_).find(u"Tuesday"));
    editor().setSelectedRange({start, 0});
    // A preedit shows as marked text in the document's text.
    QInputMethodEvent preedit(QString::fromUtf8("ni"), {QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 2, 1)});
    QApplication::sendEvent(view_, &preedit);
    QVERIFY(editor().hasMarkedText());
    QCOMPARE(editor().markedRange(), (pf::Range{start, 2}));
    QCOMPARE(textOf(*document_).substr(start, 2), std::u16string(u"ni"));
    // The commit types the composed text in its place.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("日"));
    QApplication::sendEvent(view_, &commit);
    QVERIFY(!editor().hasMarkedText());
    QCOMPARE(textOf(*document_).substr(start, 8), std::u16string(u"日Tuesday"));
  }

  void undoRedoAndSaveTheTypedText() {
    const std::u16string before = textOf(*document_);
    const uint32_t start = uint32_t(before.find(u"agreed"));
    editor().setSelectedRange({start, 0});
    QTest::keyClicks(view_, "all ");
    settle();
    QVERIFY(document_->canUndo());
    QTest::keyClick(view_, Qt::Key_Z, Qt::ControlModifier);
    settle();
    QCOMPARE(textOf(*document_), before);
    QTest::keyClick(view_, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    QVERIFY(textOf(*document_).find(u"all agreed") != std::u16string::npos);
    // Saved and read again: the typed text is in the file.
    pf::Ref<pf::Error> error;
    QVERIFY(document_->saveDocument(&error));
    pf::Ref<LWTavrenDocument> again = LWTavrenDocument::documentWithContentsOfFile(path_, pf::String(), &error);
    QVERIFY(again);
    QVERIFY(textOf(*again).find(u"all agreed") != std::u16string::npos);
  }

  void aReadOnlyDocumentTakesNoKeystroke() {
    const std::u16string before = textOf(*document_);
    document_->setEditingEnabled(false);
    QTest::keyClicks(view_, "xyz");
    QTest::keyClick(view_, Qt::Key_Backspace);
    settle();
    QCOMPARE(textOf(*document_), before);
    document_->setEditingEnabled(true);
  }
};

QTEST_MAIN(DocumentTypingTests)
#include "DocumentTypingTests.moc"
