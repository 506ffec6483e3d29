// The overlay over a header being edited in its page, offscreen: its geometry as a table; in the window, entering the
// sample's running head shows it on that page with its two pull-downs, dragging its border sets the height the page
// is laid out with (one undo step, the page attributes untouched until the header is left), a double click fits the
// height to the text, accept puts the caret back at the start of the page's text, reject switches the header off
// and one undo brings it back.
#include <QtTest>

#include <QMenu>
#include <QToolButton>

#include <filesystem>

#include "editing/LWEffectiveAttributesAccess.h"
#include "editing/LWStringEditing.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "layout/render/LWHooterColumn.h"
#include "layout/render/LWRenderedPage.h"
#include "model/autotitles/LWAutotitle.h"
#include "model/autotitles/LWAutotitleSetup.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "ui/attributes/LWTextControls.h"
#include "views/LWHooterEditingOverlay.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

struct RecordingOwner final : LWHooterEditingOverlayOwner {
  float fitting = 42;
  std::vector<std::pair<float, bool>> heights;
  int accepts = 0, rejects = 0;
  void setHooterOverrideHeight(float height, bool autoHeight) override { heights.emplace_back(height, autoHeight); }
  void hooterHeightChangesEnded() override { ++ends; }
  int ends = 0;
  float fittingHooterHeight() override { return fitting; }
  void acceptHooter() override { ++accepts; }
  void rejectHooter() override { ++rejects; }
  std::vector<std::pair<pf::String, int32_t>> structureFlows() override { return {{pf::String(u"Chapter"), 0}}; }
  void performHooterInsertAction(const char*, const pf::String&) override {}
  bool canPerformHooterInsertAction(const char*) override { return true; }
};

bool same(const pf::Rect& a, const pf::Rect& b) {
  return std::abs(a.minX() - b.minX()) < 0.01f && std::abs(a.minY() - b.minY()) < 0.01f &&
         std::abs(a.width() - b.width()) < 0.01f && std::abs(a.height() - b.height()) < 0.01f;
}

}  // namespace

class HooterOverlayTests : public QObject {
  Q_OBJECT

  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWTextDocumentView* view_ = nullptr;
  pf::Ref<LWDocumentPart> header_;

  // A point of a page view (points, y up) as its widget's pixels.
  static QPoint pixel(LWPageView& page, pf::Point p) {
    const double s = page.scale();
    return QPoint(int(std::lround(p.x * s)), int(std::lround((page.frame().size.height - p.y) * s)));
  }
  float shownHeight(uint32_t page) {
    pf::Ref<LWRenderedPage> rendered = document_->renderedPage(page);
    return rendered && rendered->headerFrame() ? rendered->headerFrame()->box().size.height : -1.0f;
  }
  float storedHeight() {
    float h = 0;
    resolveHooterStringForHooterDocumentPart(*document_->textModel()->text(), *header_, &h, nullptr);
    return h;
  }
  bool headerVisible() {
    auto* value = pf::cast<LWBool>(document_->textModel()->text()->attributesAtIndex(0)->objectForKey(
        hooterVisibilityOverrideKeyForPageType(1, true)));
    return value && value->boolValue();
  }
  LWPageView* page1() { return view_->pageViews()[1]; }
  void drag(LWPageView& page, pf::Point from, pf::Point to, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::mousePress(&page, Qt::LeftButton, modifiers, pixel(page, from));
    for (int i = 1; i <= 10; ++i) {
      const QPoint at = pixel(page, {from.x + (to.x - from.x) * float(i) / 10, from.y + (to.y - from.y) * float(i) / 10});
      QMouseEvent move(QEvent::MouseMove, QPointF(at), page.mapToGlobal(QPointF(at)), Qt::NoButton, Qt::LeftButton,
                       modifiers);
      QApplication::sendEvent(&page, &move);
      // What the event loop runs after each event: the idle beat (which ends undo groups not left open).
      LWIdleBeatManager::sharedManager()->idleBeat();
    }
    QTest::mouseRelease(&page, Qt::LeftButton, modifiers, pixel(page, to));
    LWIdleBeatManager::sharedManager()->idleBeat();
  }

 private slots:
  void geometry() {
    QWidget view;
    RecordingOwner owner;
    LWHooterEditingOverlay overlay(&view, &owner);
    overlay.setIsHeader(true, {72, 700, 451, 40}, 842, 1);
    QVERIFY(same(overlay.controlAreaFrame(), {72, 677, 287, 21}));
    QVERIFY(same(overlay.rejectButtonRect(), {76, 681.5f, 13, 13}));
    QVERIFY(same(overlay.acceptButtonRect(), {93, 681.5f, 13, 13}));
    QCOMPARE(overlay.elementPopupOrigin().x, 111.f);
    QCOMPARE(overlay.mentionPopupOrigin().x, 235.f);
    QCOMPARE(overlay.borderLineStart().y, 699.5f);
    QVERIFY(overlay.elementPopup()->isVisibleTo(&view) && overlay.mentionPopup()->isVisibleTo(&view));
    struct Row {
      float y;
      bool maySnap;
      float height;
      bool automatic;
    } rows[] = {
        {650, true, 90, false},             // 740 - 650.5 = 89.5, rounded to 90
        {740 - 45.1f, true, 42, true},      // 44.6 rounds to 45, within 3 of the fitting 42: snapped, automatic
        {740 - 45.1f, false, 45, false},    // Shift held: no snapping
        {800, true, 0, false},              // above the header's top: no height below 0
    };
    for (const Row& row : rows) {
      bool automatic = true;
      QCOMPARE(overlay.heightForReferencePoint({72, row.y}, row.maySnap, 42, &automatic), row.height);
      QCOMPARE(automatic, row.automatic);
    }
    // A footer's tab stands above it.
    overlay.setIsHeader(false, {72, 60, 451, 30}, 842, 1);
    QVERIFY(same(overlay.controlAreaFrame(), {72, 92, 287, 21}));
    QCOMPARE(overlay.borderLineStart().y, 90.5f);
    bool automatic = true;
    QCOMPARE(overlay.heightForReferencePoint({72, 120.5f}, false, 42, &automatic), 60.f);

    // Releasing outside the accept button after pressing it sends nothing; inside it accepts.
    overlay.setIsHeader(true, {72, 700, 451, 40}, 842, 1);
    const pf::Rect accept = overlay.acceptButtonRect();
    overlay.mousePressed({accept.midX(), accept.midY()}, 1);
    QVERIFY(overlay.acceptButtonPressed());
    QVERIFY(overlay.mouseReleased({accept.maxX() + 20, accept.midY()}) == LWHooterEditingOverlay::Action::None);
    overlay.mousePressed({accept.midX(), accept.midY()}, 1);
    QVERIFY(overlay.mouseReleased({accept.midX(), accept.midY()}) == LWHooterEditingOverlay::Action::Accept);
    const pf::Rect reject = overlay.rejectButtonRect();
    overlay.mousePressed({reject.midX(), reject.midY()}, 1);
    QVERIFY(overlay.mouseReleased({reject.midX(), reject.midY()}) == LWHooterEditingOverlay::Action::Reject);
    // A double click on the border fits the height to the text.
    overlay.mousePressed({100, 699.5f}, 2);
    QCOMPARE(owner.heights.size(), size_t(1));
    QCOMPARE(owner.heights.back().first, 42.f);
    QVERIFY(owner.heights.back().second);
    QCOMPARE(owner.ends, 1);
  }

  void init() {
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(
        std::filesystem::path(qgetenv("TAVREN_RESOURCES").toStdString()) / "sample" / "Sample.tavren", pf::String(),
        &error);
    QVERIFY(document_);
    // The odd pages' header shown (every page's: odd and even pages are alike here), with a running head.
    LWString& main = *document_->textModel()->textWrapper();
    const pf::Range all{0, document_->textModel()->text()->length()};
    main.startModification();
    LWStringApplyPageAttribute(main, hooterVisibilityOverrideKeyForPageType(1, true),
                               pf::Ref<pf::Object>(LWBool::yes()), all, nullptr);
    LWStringApplyPageAttribute(main, hooterTextOverrideKeyForPageType(1, true),
                               pf::make<pf::AttributedString>(pf::String(u"Running head\u0003")), all, nullptr);
    main.endModification();
    document_->lwUndoManager()->reset();
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    window_->resize(900, 1200);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    view_ = window_->documentView();
    QTRY_VERIFY(view_->pageViews().size() > 2);
    header_ = LWDocumentPart::documentPartWithHeader(1, 1, 0);
  }
  void cleanup() {
    delete window_;
    window_ = nullptr;
    document_ = nullptr;
  }

  void theBorderSetsTheHeightTheFittingDoubleClickAndUndo() {
    QVERIFY(!page1()->hooterOverlay());
    const float before = storedHeight();
    QCOMPARE(shownHeight(1), before);
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0), *header_, 0));
    LWHooterEditingOverlay* overlay = page1()->hooterOverlay();
    QVERIFY2(overlay, "entering the header shows the overlay on its page");
    QVERIFY(overlay->isHeader());
    QCOMPARE(overlay->hooterRect().height(), before);
    QVERIFY(overlay->elementPopup()->isVisible() || overlay->elementPopup()->isVisibleTo(page1()));
    QVERIFY(!view_->pageViews()[0]->hooterOverlay() && !view_->pageViews()[2]->hooterOverlay());

    // The border dragged 30 points down (Shift: no snapping): the page shows the taller header at once.
    const pf::Point border = overlay->borderLineStart();
    drag(*page1(), {border.x + 100, border.y}, {border.x + 100, border.y - 30}, Qt::ShiftModifier);
    QCOMPARE(shownHeight(1), before + 30);
    QCOMPARE(storedHeight(), before);
    QCOMPARE(page1()->hooterOverlay()->hooterRect().height(), before + 30);
    // The page with its overlay, for a look.
    const QString out = qEnvironmentVariable("TAVREN_BINARY_DIR", QDir::tempPath()) + "/hooter-overlay.png";
    QVERIFY(page1()->grab().toImage().save(out));

    // A double click on it fits the height to the running head's one line.
    const pf::Point moved = page1()->hooterOverlay()->borderLineStart();
    QTest::mouseDClick(page1(), Qt::LeftButton, Qt::NoModifier, pixel(*page1(), {moved.x + 100, moved.y}));
    const float fitted = shownHeight(1);
    QVERIFY2(fitted > 0 && fitted < before + 30, qPrintable(QString::number(fitted)));
    QVERIFY(document_->multipartEditor()->editableHooter()->autoHeight());

    // Each change of the height is an undo step of its own.
    document_->lwUndoManager()->closeAllOpenGroups();
    document_->undo();
    QCOMPARE(shownHeight(1), before + 30);
    document_->lwUndoManager()->closeAllOpenGroups();
    document_->undo();
    QCOMPARE(shownHeight(1), before);
  }

  void acceptReturnsToThePageAndRejectSwitchesTheHeaderOff() {
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0), *header_, 0));
    document_->typeStringAtSelection(pf::String(u"New "));
    LWHooterEditingOverlay* overlay = page1()->hooterOverlay();
    QVERIFY(overlay);
    const pf::Rect accept = overlay->acceptButtonRect();
    QTest::mouseClick(page1(), Qt::LeftButton, Qt::NoModifier, pixel(*page1(), {accept.midX(), accept.midY()}));
    QCOMPARE(document_->getCurrentEditorDocumentPart(nullptr)->type(), int32_t(LWDocumentPart::kDPMainColumn));
    QCOMPARE(document_->currentEventResponderEditor()->selectedRange().location, document_->plannedPage(1)->logicalOffset());
    QVERIFY(!page1()->hooterOverlay());
    QVERIFY(std::u16string(resolveHooterStringForHooterDocumentPart(*document_->textModel()->text(), *header_,
                                                                     nullptr, nullptr)->string().view())
                .starts_with(u"New "));

    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0), *header_, 0));
    const pf::Rect reject = page1()->hooterOverlay()->rejectButtonRect();
    QVERIFY(headerVisible());
    QTest::mouseClick(page1(), Qt::LeftButton, Qt::NoModifier, pixel(*page1(), {reject.midX(), reject.midY()}));
    QVERIFY(!headerVisible());
    QCOMPARE(document_->getCurrentEditorDocumentPart(nullptr)->type(), int32_t(LWDocumentPart::kDPMainColumn));
    QCOMPARE(shownHeight(1), -1.0f);
    document_->lwUndoManager()->closeAllOpenGroups();
    document_->undo();
    QVERIFY(headerVisible());
  }

  // The mention menu lists the numbering's structure flows; its item puts a mention of that flow (not a heading
  // with a title) into the header, which keeps it once accepted.
  void theMentionMenuInsertsAMentionOfTheChosenFlow() {
    const std::vector<std::pair<pf::String, int32_t>> flows = LWTavrenDocumentWindowController::controllerOfWindow(window_)->structureFlows();
    QVERIFY(flows.size() > 1);
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0), *header_, 0));
    LWHooterEditingOverlay* overlay = page1()->hooterOverlay();
    QVERIFY(overlay);
    QMenu* menu = overlay->mentionPopup()->menu();
    emit menu->aboutToShow();
    QCOMPARE(menu->actions().size(), qsizetype(flows.size()));
    QAction* second = menu->actions()[1];
    QCOMPARE(second->text(), QString::fromStdString(flows[1].first.utf8()));
    QVERIFY(second->isEnabled());
    second->trigger();
    document_->acceptHooter();
    pf::Ref<pf::AttributedString> head =
        resolveHooterStringForHooterDocumentPart(*document_->textModel()->text(), *header_, nullptr, nullptr);
    QVERIFY(std::u16string(head->string().view()).ends_with(u"Running head\u0003"));
    auto* mention = pf::cast<LWAutotitle>(head->borrowedAttributeAtIndex(kInlineAutotitleKey, 0));
    QVERIFY2(mention, "a mention at the caret");
    LWAutotitleSetup* setup = document_->autotitleSetup();
    const LWAutotitleStreamSpec spec =
        setup->specForAutotitleFlow(setup->streamAtFlatIndex(flows[1].second, nullptr, nullptr));
    QCOMPARE(mention->streamSpec().level, spec.level);
    QCOMPARE(mention->streamSpec().index, 0);
    // No paragraph break came with it: the header is still one paragraph.
    QVERIFY(std::u16string(head->string().view()).find(u'\r') == std::u16string::npos);

    // A read-only document offers the items disabled.
    QVERIFY(document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(0), 0), *header_, 0));
    QVERIFY(page1()->hooterOverlay());
    menu = page1()->hooterOverlay()->mentionPopup()->menu();
    document_->setEditingEnabled(false);
    emit menu->aboutToShow();
    QVERIFY(!menu->actions().isEmpty() && !menu->actions()[0]->isEnabled());
  }

  // An image the header's text wraps around is drawn in the header beside the lines, which stop short of it.
  void anImageTheHeaderWrapsAroundIsDrawnThere() {
    pf::Ref<pf::Error> error;
    pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(
        std::filesystem::path(qgetenv("TAVREN_SOURCE_DIR").toStdString()) / "tests" / "fixtures" / "pages" /
            "wrappable-image",
        pf::String(), &error);
    QVERIFY(document);
    // The fixture's first words with its image (80 x 60, the text on its left) as the header, 70 points tall.
    LWString& main = *document->textModel()->textWrapper();
    const pf::AttributedString& body = *document->textModel()->text();
    const pf::Range all{0, body.length()};
    const pf::Ref<pf::MutableAttributedString> head = pf::make<pf::MutableAttributedString>();
    head->appendAttributedString(*body.attributedSubstring({0, 120}));
    head->appendAttributedString(*pf::make<pf::AttributedString>(pf::String(u"\u0003"), body.attributesAtIndex(119)));
    main.startModification();
    LWStringApplyPageAttribute(main, hooterVisibilityOverrideKeyForPageType(1, true),
                               pf::Ref<pf::Object>(LWBool::yes()), all, nullptr);
    LWStringApplyPageAttribute(main, hooterTextOverrideKeyForPageType(1, true), head, all, nullptr);
    LWStringApplyPageAttribute(main, hooterHeightOverrideKeyForPageType(1, true), pf::make<LWFloat>(70.0f), all,
                               nullptr);
    LWStringApplyPageAttribute(main, hooterAutoHeightOverrideKeyForPageType(1, true),
                               pf::Ref<pf::Object>(LWBool::no()), all, nullptr);
    main.endModification();
    document->lwUndoManager()->reset();
    std::unique_ptr<LWDocumentWindow> window(LWTavrenDocumentWindowController::makeWindowForDocument(document));
    window->resize(900, 1200);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    LWTextDocumentView* view = window->documentView();
    QTRY_VERIFY(!view->pageViews().empty());
    LWPageView* page = view->pageViews()[0];
    pf::Ref<LWRenderedPage> rendered(page->pageRendering());
    QVERIFY(rendered && rendered->headerFrame());
    LWHooterColumn& header = *rendered->headerFrame();
    QCOMPARE(header.wrappableInlines().size(), size_t(1));
    const pf::Rect image = header.wrappableInlines().front()->frame();
    QCOMPARE(image.size, (pf::Size{80, 60}));
    // At the header's right edge, from its first line down.
    const float belowTop = header.box().height() - image.maxY();
    QVERIFY2(std::abs(image.maxX() - header.box().width()) < 1 && belowTop >= 0 && belowTop < 12,
             (LWDescribeRect(image).utf8() + " in " + LWDescribeRect(header.box()).utf8()).c_str());
    // The lines beside it stop short of it.
    QVERIFY(header.lines().size() > 1);
    for (const pf::Rect& r : header.getSelectionRectsForRange({1, header.lines().front()->logicalLength() - 2}, true, true))
      QVERIFY2(r.maxX() <= image.minX() + 0.5f, LWDescribeRect(r).utf8().c_str());

    // On the screen: the picture's dark grey inside its frame in the header, the page white just left of its room.
    const QImage shot = page->grab().toImage();
    pf::Point inside{image.midX(), image.midY()};
    pf::Point beside{image.minX() - 3, image.midY()};
    QVERIFY(header.getViewTranslation(inside));
    header.getViewTranslation(beside);
    QVERIFY(shot.save(qEnvironmentVariable("TAVREN_BINARY_DIR", QDir::tempPath()) + "/header-wrapped-image.png"));
    const auto grey = [&](pf::Point p) {
      const QPoint at = pixel(*page, p) * shot.devicePixelRatio();
      return qGray(shot.pixel(at));
    };
    QVERIFY2(grey(inside) < 200, qPrintable(QString::number(grey(inside))));
    QCOMPARE(grey(beside), 255);
  }
};

QTEST_MAIN(HooterOverlayTests)
#include "HooterOverlayTests.moc"
