// The document window over a document file: pages drawn where the render tree puts them, the saved view settings
// applied and checked, and zoom through the window.
#include <QtTest>

#include <filesystem>

#include "editing/LWString.h"
#include "layout/render/LWRenderedPage.h"
#include "model/parts/LWDocumentTextRange.h"
#include "model/values/LWSpreadMode.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/RunLoop.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "platform/ui/PageImageCache.h"
#include "views/LWCenteringClipView.h"
#include "views/LWPageView.h"
#include "views/LWSavedViewSettings.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

// A mixed document of the paragraphs' count, written as a package in a fresh folder.
std::filesystem::path writeDocument(const std::filesystem::path& folder, int paragraphs) {
  preview_test::Document document;
  for (int i = 0; i < paragraphs; ++i) {
    // Three paragraph kinds repeat in turn, the first two laid right to left. With 150 paragraphs
    // i = 0, 3, ... 147 gives 50 Hebrew ones, and the Arabic and English ones number 50 each. The
    // text therefore opens with a Hebrew paragraph.
    if (i % 3 == 0) document.addParagraph(preview_test::kHebrewParagraph, true);
    else if (i % 3 == 1) document.addParagraph(preview_test::kArabicParagraph, true);
    else document.addParagraph(u"The committee met on Tuesday and agreed on the schedule for the next edition.");
  }
  const std::filesystem::path path = folder / "mixed.tavren";
  // An empty path stands for a failed write. initTestCase() checks for it; the tests that write
  // their own longer documents notice it when the document does not open.
  if (!document.writePackage(path)) return {};
  return path;
}

// Only the darker half of the grey scale counts, so the pale edge pixels of smoothed glyphs and
// light shading are not taken for text.
bool isInk(QRgb pixel) { return qGray(pixel) < 128; }

// Counts the dark pixels of an area after cutting it to the image. An area wholly outside the
// image gives 0, so a caller that expects no ink must pass a rectangle that really lies on the
// picture.
int inkIn(const QImage& image, const QRect& area) {
  int count = 0;
  const QRect r = area & image.rect();
  // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=. For
  // an empty rectangle they lie before top() and left(), and the loops do not run.
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x) count += isInk(image.pixel(x, y));
  return count;
}

}  // namespace

// QtTest runs the private slots as tests and takes the rows for a test from the slot of the same
// name with _data. One file, written once, serves several tests. Each opens its own document from
// it and none saves, so edits stay in memory and the order of the tests does not matter. Tests
// that need more pages write a file of their own.
class DocumentWindowTests : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  std::filesystem::path path_;

  // Reads the shared file into a new document. On failure it logs the reason, or "no error" when
  // no error object came back, and returns null, so callers check the result before they build a
  // window.
  pf::Ref<LWTavrenDocument> open() {
    pf::Ref<pf::Error> error;
    pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(path_, pf::String(), &error);
    if (!document) qWarning() << QString::fromStdString(error ? error->localizedDescription().utf8() : "no error");
    return document;
  }

 private slots:
  // Runs once before the tests; a failure here keeps QtTest from running them. The 150 paragraphs
  // have to fill at least four pages, which the test of pages near sight asks for.
  void initTestCase() {
    QVERIFY(folder_.isValid());
    path_ = writeDocument(folder_.path().toStdString(), 150);
    QVERIFY(!path_.empty());
  }

  void storedSelectionsAreBroughtInsideTheText_data() {
    // The column names and types have to match the QFETCH lines of the test, which look the values
    // up by name.
    QTest::addColumn<uint32_t>("offset");
    QTest::addColumn<uint32_t>("length");
    QTest::addColumn<bool>("inTable");
    QTest::addColumn<uint32_t>("wantedOffset");
    QTest::addColumn<uint32_t>("wantedLength");
    // Each row is clamped to a text of 100 characters. 90 + 50 would end at 140, so 10 characters
    // remain; an offset of 4000000000, too large for a signed 32-bit number, becomes 100 with
    // nothing selected. A selection in a table cell keeps its root offset but loses its length.
    QTest::newRow("inside") << 5u << 10u << false << 5u << 10u;
    QTest::newRow("runs past the end") << 90u << 50u << false << 90u << 10u;
    QTest::newRow("starts past the end") << 4000000000u << 7u << false << 100u << 0u;
    QTest::newRow("in a table cell") << 20u << 3u << true << 20u << 0u;
  }
  void storedSelectionsAreBroughtInsideTheText() {
    QFETCH(uint32_t, offset);
    QFETCH(uint32_t, length);
    QFETCH(bool, inTable);
    QFETCH(uint32_t, wantedOffset);
    QFETCH(uint32_t, wantedLength);
    LWTextLocationRange range{};
    range.location.rootOffset = offset;
    range.location.inTable = inTable;
    // The cell index is set in every row, also where inTable is false. The result must never point
    // into a table, whatever was stored.
    range.location.locationInTable.cellIndex = 999999;
    range.length = length;
    const LWTextLocationRange clamped = LWClampedSelectionRange(range, 100);
    QCOMPARE(clamped.location.rootOffset, wantedOffset);
    QCOMPARE(clamped.length, wantedLength);
    QVERIFY(!clamped.location.inTable);
  }

  void storedFramesAreFittedToTheScreen_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QRect>("frame");
    const QString screen = " 0 0 1600 1000 ";
    // The stored string holds x, y, width and height of the window, then the same four of the
    // screen it was on. The y values fit a measure upwards from the bottom edge: here 1000 - 200 -
    // 600 = 200 from the top, which happens to be the same number.
    QTest::newRow("inside") << "100 200 800 600" + screen << true << QRect(100, 200, 800, 600);
    // x is pulled back to 1600 - 800 = 800. Measured from the top, y is 1000 + 3000 - 600 = 3400,
    // which is pulled back to 1000 - 600 = 400.
    QTest::newRow("off screen") << "5000 -3000 800 600" + screen << true << QRect(800, 400, 800, 600);
    QTest::newRow("larger than the screen") << "0 0 90000 90000" + screen << true << QRect(0, 0, 1600, 1000);
    // The size grows to the minimum of 480 by 420. y turns into 1000 - 10 - 20 = 970 with the
    // stored height first, and is then limited to 1000 - 420 = 580 so that the taller window still
    // fits.
    QTest::newRow("too small") << "10 10 20 20" + screen << true << QRect(10, 580, 480, 420);
    // From here on the rows are refused, apart from any fitting: a size below zero, text that is
    // no number, an infinite value or missing numbers make the reader return false.
    QTest::newRow("negative size") << "10 10 -20 20" + screen << false << QRect();
    QTest::newRow("not numbers") << "{{0, 0}, {nan, 5}}" << false << QRect();
    QTest::newRow("infinite") << "inf 0 800 600" + screen << false << QRect();
    QTest::newRow("too few") << "1 2 3" << false << QRect();
  }
  void storedFramesAreFittedToTheScreen() {
    QFETCH(QString, stored);
    QFETCH(bool, read);
    QFETCH(QRect, frame);
    QRect got;
    QCOMPARE(LWWindowFrameFromString(pf::String::fromUTF8(stored.toStdString()), QRect(0, 0, 1600, 1000),
                                     QSize(480, 420), &got),
             read);
    // The frame is compared only when the string was accepted; for a refused string the test makes
    // no demand on it.
    if (read) QCOMPARE(got, frame);
    // What the window writes reads back as the same frame.
    if (read) {
      QRect again;
      QVERIFY(LWWindowFrameFromString(LWWindowFrameString(got, QRect(0, 0, 1600, 1000)), QRect(0, 0, 1600, 1000),
                                      QSize(480, 420), &again));
      QCOMPARE(again, got);
    }
  }

  void drawsTextWhereTheRenderTreePutsIt() {
    pf::Ref<LWTavrenDocument> document = open();
    QVERIFY(document);
    // Declared after the document, so the window is destroyed first, while this reference still
    // holds the document.
    std::unique_ptr<LWDocumentWindow> owned(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    LWDocumentWindow& window = *owned;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LWTextDocumentView* view = window.documentView();
    QVERIFY(view->pageViews().size() >= 2);
    QVERIFY2(window.pageStatus()->text().endsWith(QString("(1 of %1)").arg(view->pageViews().size())),
             qPrintable(window.pageStatus()->text()));
    QCOMPARE(view->pageViews().size(), size_t(document->pageCount()));
    LWPageView* first = view->pageViews().front();
    // RGB32 has no transparency, so the grey values are those of the finished picture. The
    // rectangles below are used directly as pixel positions, which needs a zoom of 100 percent and
    // one image pixel for each point.
    const QImage image = first->grab().toImage().convertToFormat(QImage::Format_RGB32);
    LWRenderedPage* rendering = first->pageRendering();
    QVERIFY(rendering);
    // The page lies 12 points inside its view; the render tree's content rectangle is measured y up from the
    // page's bottom edge.
    const pf::Rect page = rendering->pageBounds(), content = rendering->contentBounds();
    // Turns the upward measure into a row from the top of the view. For a page 842 high with
    // content 698 high starting 72 above the bottom edge, top is 12 + 842 - (72 + 698) = 84.
    const int top = int(12 + page.height() - (content.minY() + content.height()));
    const QRect contentRect(int(12 + content.minX()), top, int(content.width()), int(content.height()));
    // The adjustment leaves just the top 60 rows of the content rectangle. Asking for ink there,
    // and not anywhere on the page, shows that the text starts at the top and is not drawn upside
    // down or shifted.
    QVERIFY2(inkIn(image, contentRect.adjusted(0, 0, 0, -int(content.height()) + 60)) > 200,
             "no text in the first lines of the content rectangle");
    // The margins are paper: white, no ink.
    const QRect topMargin(int(12 + content.minX()), 12 + 4, int(content.width()), top - 12 - 8);
    // Four points are left free on either side, so that neither the page's edge nor a glyph
    // reaching slightly past the content rectangle counts. With content starting 72 in, the strip
    // covers columns 16 to 79 and the content begins at 84.
    const QRect leftMargin(12 + 4, top, int(content.minX()) - 8, int(content.height()));
    QCOMPARE(inkIn(image, topMargin), 0);
    QCOMPARE(inkIn(image, leftMargin), 0);
    // Stricter than the ink counts, which let light grey pass: the paper has to be pure white.
    QCOMPARE(QColor(image.pixel(12 + 20, 12 + 20)), QColor(Qt::white));
    // Outside the page: the shadow side, not paper.
    QVERIFY(QColor(image.pixel(2, 2)) != QColor(Qt::white));
  }

  void appliesSavedSettingsChecked() {
    pf::Ref<LWTavrenDocument> document = open();
    QVERIFY(document);
    // The saved settings are fields of the document itself, reached through its storage type. They
    // have to be set before the window is made, because making the window applies them.
    LWTavrenDocumentStorage* storage = document.get();
    // Settings as a damaged file might carry them.
    storage->spreadMode = LWSpreadMode::spreadModeWithValue(1);
    storage->nominalZoomPercent = 90000;
    storage->tempDocumentViewOptions = 0xff000000;
    storage->temp_selectionDocumentPart = LWDocumentPart::mainColumnPart();
    storage->temp_selectionRange.location.rootOffset = 3000000000u;
    storage->temp_selectionRange.length = 12;
    // The x position lies far off the screen while the size is acceptable, so the window should
    // move but keep its width of 700, as checked at the end.
    storage->initialWindowFrame = pf::String("-90000 50 700 500 0 0 1600 1000 ");
    std::unique_ptr<LWDocumentWindow> owned(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    LWDocumentWindow& window = *owned;
    LWTextDocumentView* view = window.documentView();
    QCOMPARE(view->spreadMode(), 1);
    QCOMPARE(view->numberOfPagesPerSlice(), 2u);
    // Unlike the zoom, which is cut from 90000 to 1600, the option bits come through unchanged,
    // the highest bit included.
    QCOMPARE(view->documentViewOptions(), 0xff000000u);
    QCOMPARE(window.nominalZoomPercent(), 1600.0f);
    QCOMPARE(window.zoomButton()->getZoomPercent(), 1600.0f);
    // The stored selection is used up when the window is made; afterwards the current selection is
    // asked of the editor.
    QVERIFY(!storage->temp_selectionDocumentPart);
    LWTextLocationRange selection{};
    storage->getCurrentEditorDocumentPart(&selection);
    // At the end of the text: the editor's caret stands before the end-of-text character.
    QCOMPARE(selection.location.rootOffset, document->textModel()->text()->length() - 1);
    QCOMPARE(selection.length, 0u);
    const QRect screen = window.screen()->availableGeometry();
    QVERIFY(screen.contains(window.geometry()));
    QCOMPARE(window.width(), 700);
  }

  void anEditRedrawsOnlyThePagesItChanged() {
    pf::Ref<LWTavrenDocument> document = open();
    QVERIFY(document);
    std::unique_ptr<LWDocumentWindow> owned(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    LWDocumentWindow& window = *owned;
    window.resize(800, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LWTextDocumentView* view = window.documentView();
    const size_t pages = view->pageViews().size();
    QVERIFY(pages >= 3);
    pf::PageImageCache& pictures = pf::PageImageCache::shared();
    // Each page is shown and painted once so that its picture exists before the edit. Without this
    // round, the first visit to the last page would raise the count even if the edit had changed
    // nothing there.
    for (size_t i = 0; i < pages; ++i) {
      view->scrollToPage(int32_t(i), false);
      window.repaint();
    }
    view->scrollToPage(0, false);
    window.repaint();
    // The picture cache is shared by the windows of the process, so the count is compared with
    // this starting value and not with a fixed number.
    const uint64_t drawn = pictures.drawCount();
    // A character typed near the end of the text: the first page keeps its picture, the last is drawn again.
    LWString* text = document->textModel()->textWrapper();
    const uint32_t at = document->textModel()->text()->length() - 10;
    // The new character takes the attributes of the one at its position, so the line keeps its
    // formatting and the edit stays as small as a typed letter.
    pf::Ref<pf::Dictionary> attributes = text->skankyGetMutableAttributedString()->attributesAtIndex(at);
    text->insertAttributedCharacters(*pf::make<pf::AttributedString>(pf::String(u"y"), attributes), at, true, false);
    QCOMPARE(view->pageViews().size(), pages);
    // repaint() paints at once. No event loop runs between here and the last count, so pages drawn
    // ahead in idle time cannot get into the numbers.
    window.repaint();
    QCOMPARE(pictures.drawCount(), drawn);
    view->scrollToPage(int32_t(pages - 1), false);
    window.repaint();
    QCOMPARE(pictures.drawCount(), drawn + 1);
  }

  void showsOnlyPagesNearSightAndDrawsTheNextAhead() {
    pf::Ref<LWTavrenDocument> document = open();
    QVERIFY(document);
    std::unique_ptr<LWDocumentWindow> owned(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    LWDocumentWindow& window = *owned;
    window.resize(800, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LWTextDocumentView* view = window.documentView();
    const auto& pages = view->pageViews();
    QVERIFY(pages.size() >= 4);
    // In sight: page 0; within a screen of it: page 1; the others are hidden.
    QVERIFY(pages[0]->isVisible());
    QVERIFY(pages[1]->isVisible());
    QVERIFY(pages.back()->isHidden());
    // From the last page, page 0 is more than a screen away, so the two swap roles: the one shown
    // before is hidden and the hidden one appears.
    view->scrollToPage(int32_t(pages.size() - 1), true);
    QVERIFY(pages.back()->isVisible());
    QVERIFY(pages[0]->isHidden());
    // Going to a page puts the caret at the start of its main text.
    LWTextLocationRange caret{};
    document->getCurrentEditorDocumentPart(&caret);
    QCOMPARE(caret.location.rootOffset, pages.back()->pagePlan()->logicalOffset());
    QVERIFY(caret.location.rootOffset > 0);
    // After a paint the event loop draws the pages next to those in sight before they are scrolled to.
    pf::PageImageCache::shared().clear();
    view->scrollToPage(1, false);
    // Page 1 fills the visible height alone. That makes pages 0 and 2 its neighbours and leaves
    // page 3 outside both groups, which the picture checks below rely on.
    QCOMPARE(view->visibleSubviews(), std::vector<LWPageView*>{pages[1]});
    window.repaint();
    // The paint itself draws only what is in sight. The next page gets its picture in the event
    // loop, which QTRY_VERIFY keeps running while it waits.
    QVERIFY(!pages[2]->hasPicture());
    QTRY_VERIFY(view->neighbouringPagesToPrepare().empty());
    QVERIFY(pages[2]->hasPicture());
    QVERIFY(pages[0]->hasPicture());
    QVERIFY(!pages[3]->hasPicture());
    // A character typed on the page in sight hands its neighbours new plans that show what they showed: the
    // pictures drawn ahead are kept, not drawn whole again.
    pf::PageImageCache& pictures = pf::PageImageCache::shared();
    const uint64_t drawn = pictures.drawCount();
    // Only the address is compared later, to see that a new plan has arrived; the old plan is not
    // read through this pointer.
    const LWPlannedPage* aheadPlan = pages[2]->pagePlan();
    LWString* text = document->textModel()->textWrapper();
    // Five characters into page 1, so the text of page 2 starts one character later although it
    // looks the same. Its plan has to be replaced while its picture stays valid.
    const uint32_t at = pages[1]->pagePlan()->logicalOffset() + 5;
    pf::Ref<pf::Dictionary> attributes = text->skankyGetMutableAttributedString()->attributesAtIndex(at);
    text->insertAttributedCharacters(*pf::make<pf::AttributedString>(pf::String(u"y"), attributes), at, true, false);
    document->ensureLaidOut();
    QTRY_VERIFY(pages[2]->pagePlan() != aheadPlan);
    window.repaint();
    QTRY_VERIFY(view->neighbouringPagesToPrepare().empty());
    QVERIFY(pages[0]->hasPicture());
    QVERIFY(pages[2]->hasPicture());
    // No page is drawn whole again: the page typed on has its changed lines drawn into its picture.
    QCOMPARE(pictures.drawCount(), drawn);
  }

  void opensOnTheFirstPagesAndTakesTheRestInLaterPasses() {
    QTemporaryDir folder;
    const std::filesystem::path path = writeDocument(folder.path().toStdString(), 900);
    pf::Ref<pf::Error> error;
    pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), &error);
    QVERIFY(document);
    std::unique_ptr<LWDocumentWindow> window(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    LWTextDocumentView* view = window->documentView();
    // Checked before the run loop gets a turn, since later passes add pages. The 900 paragraphs
    // make the document longer than this first portion.
    QCOMPARE(view->pageViews().size(), size_t(LWTavrenDocument::kFirstPagesShown));
    // The limit of 1000 passes turns a layout that never ends into a failed check below instead of
    // a test that hangs.
    for (int pass = 0; pass < 1000 && !document->isLaidOutCompletely(); ++pass)
      pf::RunLoop::current()->runOnce(pf::DefaultRunLoopMode);
    QVERIFY(document->isLaidOutCompletely());
    QCOMPARE(view->pageViews().size(), size_t(document->pageCount()));
    QVERIFY(view->pageViews().size() > LWTavrenDocument::kFirstPagesShown);
    // Rows lie one point apart, and the last row has that point below it too. With three pages 866
    // high starting at 20, the last ends at 2620 and the view is 2621 high.
    QCOMPARE(view->frameSize().height, view->pageViews().back()->frame().maxY() + 1);
  }

  void pageViewsPastAnEditWaitInTheirPlacesWhileTheLayoutGoesOn() {
    QTemporaryDir folder;
    const std::filesystem::path path = writeDocument(folder.path().toStdString(), 2400);
    pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(path, pf::String(), nullptr);
    QVERIFY(document);
    std::unique_ptr<LWDocumentWindow> window(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    LWTextDocumentView* view = window->documentView();
    for (int pass = 0; pass < 1000 && !document->isLaidOutCompletely(); ++pass)
      pf::RunLoop::current()->runOnce(pf::DefaultRunLoopMode);
    const size_t pages = view->pageViews().size();
    QCOMPARE(pages, size_t(document->pageCount()));
    // Enough pages must lie beyond the stretch laid out right after a change, or no page view
    // would be left waiting and the checks below would have nothing to look at.
    QVERIFY(pages > 3 * LWTavrenDocument::kPagesLaidOutPastAChange);
    const int frameHeight = int(view->frameSize().height);

    // The first paragraph taken out: every later page starts elsewhere, only the pages near it are laid out now.
    LWString* text = document->textModel()->textWrapper();
    // One past the paragraph's final \r, so the break goes with the text. With the break at index
    // 40, 41 characters are removed and the second paragraph becomes the first.
    const uint32_t paragraph = uint32_t(document->textModel()->text()->string().view().find(u'\r')) + 1;
    text->removeCharactersInRange(pf::Range{0, paragraph}, true, false);
    QVERIFY(!document->isLaidOutCompletely());
    // While the layout is unfinished, pageCount() covers only the pages laid out so far, fewer
    // than the page views. These checks come before the run loop turns again, as its passes would
    // go on with the layout.
    const uint32_t laidOut = document->pageCount();
    QVERIFY(laidOut < pages);
    // The views of the other pages keep their places: the document keeps its height.
    QCOMPARE(view->pageViews().size(), pages);
    QCOMPARE(int(view->frameSize().height), frameHeight);
    QVERIFY(!view->pageViews()[laidOut - 1]->waitsForPage());
    QVERIFY(view->pageViews()[laidOut - 1]->pageRendering());
    QVERIFY(view->pageViews().back()->waitsForPage());
    QVERIFY(!view->pageViews().back()->pageRendering());
    QCOMPARE(view->pageViews().back()->pageIndex(), uint32_t(pages - 1));

    // Idle passes bring the rest: every view shows its page of the whole layout.
    for (int pass = 0; pass < 1000 && !document->isLaidOutCompletely(); ++pass)
      pf::RunLoop::current()->runOnce(pf::DefaultRunLoopMode);
    QVERIFY(document->isLaidOutCompletely());
    // The shorter text may need fewer pages than before, so the comparison is with the document's
    // new count and not with the earlier one.
    QCOMPARE(view->pageViews().size(), size_t(document->pageCount()));
    for (uint32_t i = 0; i < document->pageCount(); ++i) {
      QVERIFY(!view->pageViews()[i]->waitsForPage());
      // The very same plan object is expected, not merely an equal one: no view may go on showing
      // a plan from before the edit.
      QCOMPARE(view->pageViews()[i]->pagePlan(), document->plannedPage(i));
    }
    QVERIFY(view->pageViews().back()->pageRendering());
  }

  void titleOfADocumentReadFromAFileItDoesNotKeep() {
    auto document = pf::make<LWTavrenDocument>();
    document->setOriginalFilePath(pf::String("/archive/Old Report.tvr"));
    std::unique_ptr<LWDocumentWindow> window(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    // The title is the file's name without folder and extension. "[*]" is Qt's place for the mark
    // of unsaved changes, and windowTitle() returns it as written.
    QCOMPARE(window->windowTitle(), QString("Old Report[*]"));
    // Without an original path: the document's own name.
    std::unique_ptr<LWDocumentWindow> untitled(
        LWTavrenDocumentWindowController::makeWindowForDocument(pf::make<LWTavrenDocument>()));
    // The expected name comes from a second new document, so the check relies on two unnamed
    // documents having the same display name.
    QCOMPARE(untitled->windowTitle(), QString::fromStdString(pf::make<LWTavrenDocument>()->displayName().utf8()) + "[*]");
  }

  void zoomsThroughTheWindow() {
    pf::Ref<LWTavrenDocument> document = open();
    QVERIFY(document);
    std::unique_ptr<LWDocumentWindow> owned(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    LWDocumentWindow& window = *owned;
    window.resize(800, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LWTextDocumentView* view = window.documentView();
    window.zoomIn();
    QCOMPARE(window.nominalZoomPercent(), 112.0f);
    // The scale is the percentage divided by 100. The two steps out that follow pass one preset
    // between 112 and 75.
    QCOMPARE(view->zoomScale(), 1.12);
    QCOMPARE(window.zoomButton()->text(), QString("112%"));
    window.zoomOut();
    window.zoomOut();
    QCOMPARE(window.nominalZoomPercent(), 75.0f);
    // Fit width: the widest spread fills the visible width.
    window.setNominalZoomPercent(LWZoomManager::kFitWidth);
    const double visibleWidth = window.scrollView()->clipView()->width();
    // The clip view's width is a whole number and the scale is not, so a difference of less than
    // one pixel is accepted.
    QVERIFY(std::fabs(view->getSpreadSize().width * view->zoomScale() - visibleWidth) < 1.0);
    QCOMPARE(window.actualZoomPercent(), float(view->zoomScale() * 100));
    // Fit page: the whole spread in sight.
    window.setNominalZoomPercent(LWZoomManager::kFitPage);
    QVERIFY(view->getSpreadSize().height * view->zoomScale() <= window.scrollView()->clipView()->height() + 1);
    // Zoom in from a fitted view goes to the next preset above the actual percentage.
    const float actual = window.actualZoomPercent();
    window.zoomIn();
    QCOMPARE(window.nominalZoomPercent(), LWZoomManager::getNextHigherZoomPercent(actual));
  }
};

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included at
// the end because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(DocumentWindowTests)
#include "DocumentWindowTests.moc"
