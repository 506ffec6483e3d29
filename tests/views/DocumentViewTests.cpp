// The document view: page hand-over, rows and spreads, page lookup, scrolling by spreads and pages, and the
// centering clip view, over planned pages of chosen sizes and numbers.
#include <QtTest>
#include <QScrollBar>

#include "layout/layout/LWNewPageModel.h"
#include "layout/layout/LWPlannedPage.h"
#include "layout/render/LWRenderedPage.h"
#include "platform/foundation/Log.h"
#include "views/LWCenteringClipView.h"
#include "views/LWDocumentViewOwner.h"
#include "views/LWPageView.h"
#include "views/LWTextDocumentView.h"

namespace {

class Owner final : public LWDocumentViewOwner {
 public:
  bool rtl = false;
  bool documentBindingRTL() const override { return rtl; }
  pf::Ref<LWRenderedPage> makeRenderedPage(LWPlannedPage&) override { return nullptr; }
};

// A planned page of the size with the page index and number.
pf::Ref<LWPlannedPage> plan(uint32_t index, int32_t number, pf::Size size = {595, 842}) {
  LWPageSettings settings;
  settings.pageSize = size;
  auto model = pf::make<LWNewPageModel>(pf::Rect({0, 0}, size), settings.margins, false, settings, index, index == 0);
  model->setPageIndex(index);
  model->setPageNumber(number);
  return pf::make<LWPlannedPage>(model.get());
}

void handOver(LWTextDocumentView& view, const std::vector<pf::Ref<LWPlannedPage>>& plans) {
  view.markAllPages();
  for (const auto& p : plans) view.addPagePlan(p);
  view.removeMarkedPages();
  view.fitAllPages(true);
}

std::vector<pf::Ref<LWPlannedPage>> portraitPages(uint32_t count) {
  std::vector<pf::Ref<LWPlannedPage>> plans;
  for (uint32_t i = 0; i < count; ++i) plans.push_back(plan(i, int32_t(i + 1)));
  return plans;
}

}  // namespace

class DocumentViewTests : public QObject {
  Q_OBJECT

 private slots:
  void heightsArrayFindsRows_data() {
    QTest::addColumn<float>("position");
    QTest::addColumn<uint32_t>("row");
    QTest::newRow("negative") << -5.0f << 0u;
    QTest::newRow("first row") << 0.0f << 0u;
    QTest::newRow("last point of a row") << 9.5f << 0u;
    QTest::newRow("start of the second") << 10.0f << 1u;
    QTest::newRow("third") << 35.0f << 2u;
    QTest::newRow("end of the last") << 40.0f << 3u;
    QTest::newRow("beyond") << 1000.0f << 3u;
  }
  void heightsArrayFindsRows() {
    QFETCH(float, position);
    QFETCH(uint32_t, row);
    LWHeightsArray rows;
    for (float h : {10.0f, 20.0f, 10.0f}) rows.addHeight(h);
    QCOMPARE(rows.positionOfIndex(2), 30.0f);
    QCOMPARE(rows.indexOfPosition(position), row);
  }

  void withoutPagesNothingIsFitted() {
    Owner owner;
    LWTextDocumentView view;
    view.setOwner(&owner);
    QCOMPARE(view.getSpreadSize(), (pf::Size{400, 400}));
    const uint64_t redraws = view.redrawCount();
    view.fitAllPages(false);
    QCOMPARE(view.redrawCount(), redraws);
    QCOMPARE(view.spreadHeights().count(), 0u);
  }

  void handOverKeepsOnePageViewPerPage() {
    Owner owner;
    LWTextDocumentView view;
    view.setOwner(&owner);
    handOver(view, portraitPages(3));
    QCOMPARE(view.pageViews().size(), size_t(3));
    LWPageView* second = view.pageViews()[1];
    // A page view's frame is the page with 12 points around it; rows start 20 points down, one point apart.
    QCOMPARE(second->frame(), pf::Rect(0, 20 + 867, 619, 866));
    QCOMPARE(view.frameSize(), (pf::Size{619, 20 + 3 * 867}));
    // A shorter run drops the page views of pages that are gone and keeps the others.
    handOver(view, portraitPages(2));
    QCOMPARE(view.pageViews().size(), size_t(2));
    QCOMPARE(view.pageViews()[1], second);
    // Unchanged, a fit that moves nothing does not redraw; an unconditional one does.
    const uint64_t redraws = view.redrawCount();
    view.fitAllPages(true);
    QCOMPARE(view.redrawCount(), redraws);
    view.fitAllPages(false);
    QCOMPARE(view.redrawCount(), redraws + 1);
    // A page index beyond the page views is appended.
    view.addPagePlan(plan(7, 8));
    QCOMPARE(view.pageViews().size(), size_t(3));
  }

  void bookSpreadsPutOddPagesRight() {
    for (bool rtl : {false, true}) {
      Owner owner;
      owner.rtl = rtl;
      LWTextDocumentView view;
      view.setOwner(&owner);
      view.setCompactViewMode(false, false, 3, false, false);
      handOver(view, portraitPages(3));  // pages numbered 1, 2, 3
      QCOMPARE(view.spreadHeights().count(), 2u);
      const auto& pages = view.pageViews();
      // Page 1 stands alone in the first row in the second slot; pages 2 and 3 share the second row.
      const float left = 0, right = 619;
      QCOMPARE(pages[0]->frame().minX(), rtl ? left : right);
      QCOMPARE(pages[1]->frame().minX(), rtl ? right : left);
      QCOMPARE(pages[2]->frame().minX(), rtl ? left : right);
      QCOMPARE(pages[1]->frame().minY(), pages[2]->frame().minY());
    }
  }

  void aPageOfTheOtherShapeOpensItsOwnRow() {
    Owner owner;
    LWTextDocumentView view;
    view.setOwner(&owner);
    view.setCompactViewMode(false, false, 1, false, false);
    handOver(view, {plan(0, 1), plan(1, 2, {842, 595}), plan(2, 3)});
    QCOMPARE(view.spreadHeights().count(), 3u);
    // The spread size takes the larger extents of both shapes: two slots of 866 by 866.
    QCOMPARE(view.getSpreadSize(), (pf::Size{2 * 866, 866}));
    // Pages of different heights in one row are centred vertically, rounded down.
    const pf::Rect landscape = view.pageViews()[1]->frame();
    QCOMPARE(landscape.minY(), 20 + 867.0f);
    QCOMPARE(view.hitTestPoint({landscape.midX(), landscape.midY()}), view.pageViews()[1]);
  }

  void compactViewWithSeparators() {
    Owner owner;
    LWTextDocumentView view;
    view.setOwner(&owner);
    handOver(view, portraitPages(2));
    view.setCompactViewMode(true, true, 0, false, false);
    // Content 451 by 698 at (72, 72): frame 467 by 701, and each row 4 points taller than its page, from y = 0.
    QCOMPARE(view.pageViews()[0]->frame().size, (pf::Size{467, 701}));
    QCOMPARE(view.spreadHeights().positionOfIndex(1), 705.0f);
    QCOMPARE(view.pageViews()[1]->frame().minY(), 705.0f + 1);
  }

  void pageLookup() {
    Owner owner;
    LWTextDocumentView view;
    view.setOwner(&owner);
    handOver(view, portraitPages(3));
    QCOMPARE(view.getPageViewWithIndex(2), view.pageViews()[2]);
    pf::LogCapture log;
    QVERIFY(!view.getPageViewWithIndex(3));
    QVERIFY(log.contains("getPageViewWithIndex: pageIndex 3 beyond array size 3"));
    // Between rows and beside the pages there is no page.
    QVERIFY(!view.hitTestPoint({300, 10}));
    QCOMPARE(view.hitTestPoint({300, 20}), view.pageViews()[0]);
    QVERIFY(!view.hitTestPoint({300, 20 + 866.5f}));
  }

  void scrollsBySpreadsAndPages() {
    Owner owner;
    LWDocumentScrollView scroll;
    auto* view = new LWTextDocumentView();
    view->setOwner(&owner);
    scroll.setDocumentView(view);
    scroll.resize(800, 600);
    scroll.show();
    handOver(*view, portraitPages(5));
    QVERIFY(QTest::qWaitForWindowExposed(&scroll));
    LWCenteringClipView* clip = scroll.clipView();
    QCOMPARE(view->getVisibleSpreadIndex(), 0);
    view->actualPageUp();  // on the first row: nothing
    QCOMPARE(clip->boundsRect().minY(), 0.0f);
    view->actualPageDown();
    QCOMPARE(view->getVisibleSpreadIndex(), 1);
    QCOMPARE(clip->boundsRect().minY(), view->spreadHeights().positionOfIndex(1));
    QCOMPARE(view->getVisiblePageIndex(), 1);
    // A page beyond the last goes to the last, its top at the top; a spread down from the last row stays there.
    view->scrollToPage(99, false);
    QCOMPARE(clip->boundsRect().minY(), view->pageViews()[4]->frame().minY());
    QCOMPARE(scroll.verticalScrollBar()->value(), int(view->pageViews()[4]->frame().minY()));
    view->actualPageDown();
    QCOMPARE(view->getVisibleSpreadIndex(), 4);
    view->scrollToBeginningOfDocument();
    QCOMPARE(clip->boundsRect().minY(), 0.0f);
    view->scrollToEndOfDocument();
    QCOMPARE(clip->boundsRect().maxY(), view->frameSize().height);
    // Page Down jumps a spread; with the order reversed it scrolls a screen.
    view->scrollToBeginningOfDocument();
    // (Keys wait in the view's batch until no further key follows.)
    QTest::keyClick(view, Qt::Key_PageDown);
    QTRY_COMPARE(clip->boundsRect().minY(), view->spreadHeights().positionOfIndex(1));
    LWTextDocumentView::setReveresePageUpAndDownMethod(true);
    view->scrollToBeginningOfDocument();
    QTest::keyClick(view, Qt::Key_PageDown);
    QTRY_COMPARE(clip->boundsRect().minY(), clip->boundsRect().height() - 10);
    LWTextDocumentView::setReveresePageUpAndDownMethod(false);
  }

  void clipViewCentresNarrowDocuments_data() {
    QTest::addColumn<int>("clipWidth");
    QTest::addColumn<float>("documentWidth");
    QTest::addColumn<float>("askedX");
    QTest::addColumn<float>("x");
    QTest::newRow("centred") << 1000 << 600.0f << 50.0f << -200.0f;
    QTest::newRow("odd difference rounds up") << 1000 << 601.0f << 0.0f << -199.0f;
    QTest::newRow("limited at the right") << 500 << 600.0f << 400.0f << 100.0f;
    QTest::newRow("limited at the left") << 500 << 600.0f << -30.0f << 0.0f;
  }
  void clipViewCentresNarrowDocuments() {
    QFETCH(int, clipWidth);
    QFETCH(float, documentWidth);
    QFETCH(float, askedX);
    QFETCH(float, x);
    LWCenteringClipView clip;
    auto* view = new LWTextDocumentView();
    clip.setDocumentView(view);
    clip.resize(clipWidth, 400);
    clip.show();
    view->setFrameSize({documentWidth, 5000});
    QCOMPARE(clip.constrainScrollPoint({askedX, 0}).x, x);
    clip.scrollToPoint({askedX, 0});
    QCOMPARE(clip.boundsRect().minX(), x);
    // A resize centres again.
    clip.resize(clipWidth + 200, 400);
    if (float(clipWidth + 200) > documentWidth)
      QCOMPARE(clip.boundsRect().minX(), std::ceil((documentWidth - float(clipWidth + 200)) * 0.5f));
  }

  void overlayFollowsTheVisibleWidth() {
    Owner owner;
    LWCenteringClipView clip;
    auto* view = new LWTextDocumentView();
    view->setOwner(&owner);
    clip.setDocumentView(view);
    clip.resize(300, 400);
    handOver(*view, portraitPages(2));
    view->setCompactViewMode(true, true, 0, false, false);
    QVERIFY(clip.overlayEnabled());
    LWOverlayView* overlay = view->overlayView();
    QCOMPARE(overlay->parentWidget(), &clip);
    QCOMPARE(overlay->width(), 300);
    clip.scrollToPoint({100, 50});
    QCOMPARE(overlay->geometry(), QRect(0, -50, 300, int(std::ceil(view->frameSize().height))));
    view->setCompactViewMode(false, false, 0, false, false);
    QVERIFY(!clip.overlayEnabled());
    QVERIFY(overlay->isHidden());
  }
};

QTEST_MAIN(DocumentViewTests)
#include "DocumentViewTests.moc"
