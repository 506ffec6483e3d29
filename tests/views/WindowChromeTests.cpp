// The document window's chrome, offscreen: the bottom-bar buttons' tracked presses, the split's minimums, bars and
// divider, the window and document view options with their menu states, full screen of both kinds, view switching
// against the zoom, going to a page, the toolbar's items and customisation, validation with editing off, and the
// small modal prompts.
#include <QtTest>

#include <QLineEdit>
#include <QMenu>
#include <QWidgetAction>

#include <filesystem>

#include "platform/foundation/Beep.h"
#include "platform/foundation/Pasteboard.h"
#include "platform/foundation/UserDefaults.h"
#include "storage/LWTavrenDocumentStorage.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "views/LWCenteringClipView.h"
#include "views/LWFullScreenController.h"
#include "views/LWTavrenUIColorManager.h"
#include "views/LWModalPanels.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

int beeps = 0;

std::filesystem::path writeDocument(const std::filesystem::path& folder, int paragraphs) {
  preview_test::Document document;
  for (int i = 0; i < paragraphs; ++i)
    document.addParagraph(i % 2 ? preview_test::kHebrewParagraph
                                : u"The committee met on Tuesday and agreed on the schedule for the next edition.",
                          i % 2 == 1);
  const std::filesystem::path path = folder / "chrome.tavren";
  return document.writePackage(path) ? path : std::filesystem::path();
}

struct Recorder final : LWDocumentBottomBarButtonDelegate, LWTavrenDocumentSplitDelegate {
  int actions = 0, resizes = 0, visibilityChanges = 0;
  void bottomBarButtonAction(LWDocumentBottomBarButton*) override { ++actions; }
  void splitDidResizeViews(LWTavrenDocumentSplit*) override { ++resizes; }
  void splitDidChangeAuxVisibility(LWTavrenDocumentSplit*) override { ++visibilityChanges; }
};

// A widget of a fixed height, standing for the ruler or the track-changes strip.
struct Bar final : QWidget {
  int height;
  explicit Bar(int h) : height(h) {}
  QSize sizeHint() const override { return QSize(100, height); }
};

}  // namespace

class WindowChromeTests : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  std::filesystem::path path_;
  pf::Ref<LWTavrenDocument> document_;
  std::unique_ptr<LWDocumentWindow> window_;

  LWTavrenDocumentWindowController& controller() {
    return *LWTavrenDocumentWindowController::controllerOfWindow(window_.get());
  }
  bool enabled(const char* action) { return controller().respondsToAction(action); }
  int32_t stateOf(const char* action) {
    LWTavrenDocumentWindowController::MenuItemState state;
    controller().validateMenuItem(action, &state);
    return state.state;
  }
  void openWindow() {
    window_.reset();
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(path_, pf::String(), &error);
    QVERIFY(document_);
    window_.reset(LWTavrenDocumentWindowController::makeWindowForDocument(document_));
    window_->resize(900, 700);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  }

 private slots:
  void initTestCase() {
    pf::setBeepHandler([] { ++beeps; });
    QVERIFY(folder_.isValid());
    qputenv("XDG_CONFIG_HOME", (folder_.path() + "/config").toUtf8());
    pf::UserDefaults::resetStandardUserDefaults();
    path_ = writeDocument(folder_.path().toStdString(), 150);
    QVERIFY(!path_.empty());
  }
  void cleanup() {
    window_.reset();
    document_ = nullptr;
    pf::UserDefaults::standardUserDefaults()->removeObjectForKey("disable-lion-full-screen");
  }

  // An image button reports a press released inside it; dragged out and released outside it reports nothing, dragged
  // back in it does. A text button takes no press; a popup with nothing selected shows no title.
  void bottomBarButtonsReportTrackedPresses() {
    Recorder recorder;
    LWDocumentBottomBarButton button;
    button.setType(LWDocumentBottomBarButton::kImageButton);
    button.setDelegate(&recorder);
    button.resize(28, LWDocumentBottomBarButton::kBarHeight);
    button.show();
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(button.isHilighted());
    QTest::mouseMove(&button, QPoint(60, 10));
    QVERIFY(!button.isHilighted());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(60, 10));
    QCOMPARE(recorder.actions, 0);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&button, QPoint(60, 10));
    QTest::mouseMove(&button, QPoint(12, 12));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(12, 12));
    QCOMPARE(recorder.actions, 1);
    button.setType(LWDocumentBottomBarButton::kText);
    QVERIFY(button.hitZone().isEmpty());
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(recorder.actions, 1);
    button.setType(LWDocumentBottomBarButton::kPopup);
    button.menu()->addAction("One");
    QCOMPARE(button.selectedItemIndex(), -1);
    QCOMPARE(button.text(), QString());
    button.selectItem(button.menu()->actions().first());
    QCOMPARE(button.text(), QString("One"));
    // Another type drops the menu and the selection.
    button.setType(LWDocumentBottomBarButton::kImageButton);
    QVERIFY(!button.menu());
    QCOMPARE(button.selectedItemIndex(), -1);
  }

  // The pane never goes under its minimum; the document area keeps its own while the window leaves room for both.
  void splitKeepsItsMinimums_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("asked");
    QTest::addColumn<int>("pane");
    QTest::newRow("room for both") << 1000 << 300 << 300;
    QTest::newRow("the document's minimum") << 1000 << 700 << 1000 - 1 - 480;
    QTest::newRow("too narrow for both") << 500 << 300 << 100;
    QTest::newRow("under the pane's minimum") << 1000 << 20 << 100;
    QTest::newRow("negative, from a file") << 1000 << -50000 << 100;
    QTest::newRow("huge, from a file") << 1000 << 2000000000 << 1000 - 1 - 480;
  }
  void splitKeepsItsMinimums() {
    QFETCH(int, width);
    QFETCH(int, asked);
    QFETCH(int, pane);
    LWTavrenDocumentSplit split(new QWidget, new Bar(23), new QWidget, new Bar(23));
    split.resize(width, 600);
    split.setMinAuxWidth(100, 480);
    split.setAuxWidth(asked);
    split.setAuxVisible(true);
    QCOMPARE(split.auxWidth(), pane);
    QCOMPARE(split.auxView()->width(), pane);
    QCOMPARE(split.documentArea()->width(), std::max(0, width - pane - 1));
    // Hidden and shown again, the pane keeps its width.
    split.setAuxVisible(false);
    QCOMPARE(split.documentArea()->width(), width);
    split.setAuxVisible(true);
    QCOMPARE(split.auxWidth(), pane);
  }

  // The ruler above the strip above the pages, the bottom bar at the bottom; each shown once.
  void splitBarsStackInOrder() {
    auto* scroll = new QWidget;
    auto* bottom = new Bar(23);
    LWTavrenDocumentSplit split(scroll, bottom, new QWidget, new Bar(23));
    split.resize(800, 600);
    split.show();
    QVERIFY(QTest::qWaitForWindowExposed(&split));
    auto* ruler = new Bar(30);
    auto* strip = new Bar(20);
    split.setRuler(ruler);
    split.setTrackChangesStrip(strip);
    split.setTrackChangesStripVisible(true);
    QCOMPARE(strip->geometry(), QRect(0, 0, 800, 20));
    split.setRulerVisible(true);
    QCOMPARE(ruler->geometry(), QRect(0, 0, 800, 30));
    QCOMPARE(strip->geometry(), QRect(0, 30, 800, 20));
    QCOMPARE(scroll->geometry(), QRect(0, 50, 800, 600 - 50 - 23));
    QCOMPARE(bottom->geometry(), QRect(0, 577, 800, 23));
    split.setRulerVisible(false);
    QCOMPARE(strip->geometry().top(), 0);
    split.setBottomBarVisibile(false);
    split.setBottomBarVisibile(false);
    QCOMPARE(scroll->geometry(), QRect(0, 20, 800, 580));
    QVERIFY(bottom->isHidden());
  }

  // Dragging the divider sets the pane's width (the pane at the right in a right-to-left interface); a double click
  // on it hides the pane and tells the delegate.
  void dividerDragsAndDoubleClicks() {
    for (const bool rtl : {false, true}) {
      QGuiApplication::setLayoutDirection(rtl ? Qt::RightToLeft : Qt::LeftToRight);
      Recorder recorder;
      LWTavrenDocumentSplit split(new QWidget, new Bar(23), new QWidget, new Bar(23));
      split.setDelegate(&recorder);
      split.resize(1000, 600);
      split.setMinAuxWidth(100, 480);
      split.setAuxWidth(200);
      split.setAuxVisible(true);
      split.show();
      QVERIFY(QTest::qWaitForWindowExposed(&split));
      QCOMPARE(split.auxView()->x(), rtl ? 800 : 0);
      const QRect divider = split.dividerRect();
      QMouseEvent press(QEvent::MouseButtonPress, QPointF(divider.center()), split.mapToGlobal(QPointF(divider.center())),
                        Qt::LeftButton, Qt::LeftButton, {});
      split.handleExternalDividerDragWithMouseDown(&press);
      const int resizes = recorder.resizes;
      split.dividerDragMoved(split.mapToGlobal(divider.center() + QPoint(rtl ? -50 : 50, 0)));
      split.dividerDragEnded();
      QCOMPARE(split.auxWidth(), 250);
      QVERIFY(recorder.resizes > resizes);
      QCOMPARE(split.auxView()->x(), rtl ? 750 : 0);
      split.toggleAuxDisplay();
      QVERIFY(!split.auxVisible());
      QCOMPARE(recorder.visibilityChanges, 1);
      split.setDelegate(nullptr);
    }
    QGuiApplication::setLayoutDirection(Qt::LeftToRight);
  }

  // The window's bits: the toolbar, the ruler and the bottom bar shown by the normal set (7 for a new document),
  // toggled by their commands and kept in the document; setting the same set again applies nothing.
  void windowViewOptionsFollowTheirBits() {
    openWindow();
    LWDocumentWindow& w = *window_;
    QVERIFY(w.documentToolbar()->isVisible());
    QVERIFY(w.splitView()->bottomBarVisible());
    QCOMPARE(stateOf("tavrenShowToolbar:"), 1);
    QVERIFY(enabled("showParagraphRuler:"));
    QVERIFY(w.splitView()->rulerVisible());
    QVERIFY(controller().performAction("showParagraphRuler:"));
    QVERIFY(!w.splitView()->rulerVisible());
    QCOMPARE(document_->normalWindowViewOptions, 5u);
    controller().performAction("showParagraphRuler:");
    QVERIFY(w.splitView()->rulerVisible());
    QVERIFY(controller().performAction("tavrenShowToolbar:"));
    QVERIFY(!w.documentToolbar()->isVisible());
    QCOMPARE(document_->normalWindowViewOptions, 6u);
    QCOMPARE(stateOf("tavrenShowToolbar:"), 0);
    controller().performAction("showBottomBar:");
    QVERIFY(!w.splitView()->bottomBarVisible());
    QCOMPARE(document_->normalWindowViewOptions, 2u);
    w.documentToolbar()->setVisible(true);
    w.setNormalWindowViewOptions(2);
    QVERIFY(w.documentToolbar()->isVisible());
    controller().performAction("tavrenShowToolbar:");
    controller().performAction("showBottomBar:");
    QCOMPARE(document_->normalWindowViewOptions, 7u);
  }

  // The window system's full screen shows the full-screen set (nothing for a new document); a toggle there changes
  // only that set, and leaving brings the normal set back.
  void systemFullScreenKeepsItsOwnOptions() {
    openWindow();
    LWDocumentWindow& w = *window_;
    controller().performAction("tavrenSwitchToFullScreen:");
    QVERIFY(w.inFullscreenMode());
    QVERIFY(!w.documentToolbar()->isVisible());
    QVERIFY(!w.splitView()->bottomBarVisible());
    QCOMPARE(stateOf("tavrenShowToolbar:"), 0);
    controller().performAction("showBottomBar:");
    QVERIFY(w.splitView()->bottomBarVisible());
    QCOMPARE(document_->fullscreenWindowViewOptions, 4u);
    QCOMPARE(document_->normalWindowViewOptions, 7u);
    controller().performAction("tavrenSwitchToFullScreen:");
    QVERIFY(!w.inFullscreenMode());
    QVERIFY(w.documentToolbar()->isVisible());
  }

  // The window's own full screen: the content moves into the full-screen window in front of its background, the
  // normal window hides; the toolbar command is disabled and unchecked there; entering twice does nothing; leaving
  // brings the content back with the normal set.
  void ownFullScreenMovesTheContent() {
    pf::UserDefaults::standardUserDefaults()->setBool(true, "disable-lion-full-screen");
    openWindow();
    LWDocumentWindow& w = *window_;
    controller().performAction("tavrenSwitchToFullScreen:");
    LWFullScreenController* full = w.fullScreenController();
    QVERIFY(full->inFullScreenMode());
    QVERIFY(document_->wantsFullScreen);
    QCOMPARE(w.splitView()->window(), static_cast<QWidget*>(full->fullScreenDocumentWindow()));
    QVERIFY(!w.isVisible());
    QVERIFY(full->fullScreenBackgroundWindow()->isVisible());
    // The person's full-screen background surrounds the window, and a new choice shows at once.
    auto* colours = LWTavrenUIColorManager::sharedManager();
    const QString type = LWTavrenUIColorManager::FullscreenBackgroundColorType;
    QCOMPARE(full->fullScreenBackgroundWindow()->backgroundView()->backgroundColor(), colours->defaultColorForType(type));
    colours->setCustomColor(QColor(10, 120, 30), type);
    colours->setDefaultColor(LWTavrenUIColorManager::CustomIdentifier, type);
    QCOMPARE(full->fullScreenBackgroundWindow()->backgroundView()->backgroundColor().color(), QColor(10, 120, 30));
    // A palette the person clicks keeps full screen.
    {
      QWidget palette(nullptr, Qt::Tool | Qt::FramelessWindowHint);
      palette.resize(120, 200);
      palette.show();
      palette.activateWindow();
      QTRY_COMPARE(QApplication::activeWindow(), &palette);
      // The controller looks once the activation settled: after what is queued now.
      bool settled = false;
      QTimer::singleShot(0, [&] { settled = true; });
      QTRY_VERIFY(settled);
      QVERIFY(full->inFullScreenMode());
    }
    full->fullScreenDocumentWindow()->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(full->fullScreenDocumentWindow()));
    QCOMPARE(w.windowForSheet(), static_cast<QWidget*>(full->fullScreenDocumentWindow()));
    QVERIFY(!enabled("tavrenShowToolbar:"));
    QCOMPARE(stateOf("tavrenShowToolbar:"), 0);
    QVERIFY(!w.splitView()->bottomBarVisible());
    LWFullScreenDocumentWindow* shown = full->fullScreenDocumentWindow();
    full->enterFullScreenMode();
    QCOMPARE(full->fullScreenDocumentWindow(), shown);
    controller().performAction("tavrenSwitchToFullScreen:");
    QVERIFY(!full->inFullScreenMode());
    QVERIFY(!document_->wantsFullScreen);
    QCOMPARE(w.splitView()->window(), static_cast<QWidget*>(&w));
    QVERIFY(w.isVisible());
    QVERIFY(w.splitView()->bottomBarVisible());
    full->exitFullScreenMode();
    QVERIFY(w.isVisible());
    // A window closed while in its own full screen takes its full-screen windows with it and is not shown again.
    full->enterFullScreenMode();
    QPointer<QWidget> background = full->fullScreenBackgroundWindow();
    QPointer<QWidget> holder = full->fullScreenDocumentWindow();
    QVERIFY(background && holder && !w.isVisible());
    int shownAgain = 0;
    struct ShowSpy : QObject {
      int* count;
      explicit ShowSpy(int* c) : count(c) {}
      bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Show) ++*count;
        return false;
      }
    } spy(&shownAgain);
    w.installEventFilter(&spy);
    window_.reset();
    QVERIFY(!background && !holder);
    QCOMPARE(shownAgain, 0);
  }

  // The Show menu: each toggle flips its bit (checked when set); all invisible characters shows all nine when some
  // are shown (a mixed state) and hides them when all are.
  void showMenuTogglesAndMixedState() {
    openWindow();
    LWDocumentWindow& w = *window_;
    const uint32_t others = w.documentViewOptions() & ~LWDocumentWindow::kInvisibleCharacters;
    QCOMPARE(stateOf("showAllHidden:"), 0);
    controller().performAction("showSpaces:");
    QCOMPARE(w.documentViewOptions() & 0x1ffu, 1u);
    QCOMPARE(stateOf("showSpaces:"), 1);
    QCOMPARE(stateOf("showAllHidden:"), -1);
    controller().performAction("showAllHidden:");
    QCOMPARE(w.documentViewOptions() & 0x1ffu, 0x1ffu);
    QCOMPARE(stateOf("showAllHidden:"), 1);
    controller().performAction("showAllHidden:");
    QCOMPARE(w.documentViewOptions(), others);
    controller().performAction("showPageMargins:");
    QCOMPARE(document_->tempDocumentViewOptions, others ^ 0x80000000u);
    QCOMPARE(w.documentView()->pageViews().front()->documentViewOptions(), others ^ 0x80000000u);
  }

  // The compact view at a fixed zoom keeps it; at fit width the zoom is fitted again.
  void viewSwitchingKeepsAnExplicitZoom() {
    openWindow();
    LWDocumentWindow& w = *window_;
    w.setNominalZoomPercent(150);
    controller().performAction("tavrenSwitchToCompactView:");
    QVERIFY(w.compactViewMode());
    QCOMPARE(stateOf("tavrenSwitchToCompactView:"), 1);
    QCOMPARE(w.documentView()->zoomScale(), 1.5);
    controller().performAction("tavrenSwitchToTavrenView:");
    w.setNominalZoomPercent(LWZoomManager::kFitWidth);
    const double fitted = w.documentView()->zoomScale();
    controller().performAction("tavrenSwitchToCompactView:");
    // Without the gaps around the pages, the widest spread is narrower and the fitted zoom larger.
    QVERIFY2(w.documentView()->zoomScale() > fitted, qPrintable(QString::number(w.documentView()->zoomScale())));
  }

  // A view without area fits at actual size: no division by zero.
  void zeroSizeViewsFitAtActualSize() {
    openWindow();
    LWDocumentWindow& w = *window_;
    w.setNominalZoomPercent(LWZoomManager::kFitPage);
    w.scrollView()->resize(0, 0);
    QCOMPARE(w.scrollView()->clipView()->width(), 0);
    bool vertical = true;
    QCOMPARE(w.calculateFittingScaleFactor(&vertical), 1.0);
    QVERIFY(!vertical);
    w.adjustZoomToFitWidth();
    QCOMPARE(w.documentView()->zoomScale(), 1.0);
    QCOMPARE(w.actualZoomPercent(), 100.0f);
  }

  // Going to a page: the number asked for (page 1 for 0 or less), the caret at its start; a cancel goes nowhere.
  void goesToThePageAskedFor() {
    openWindow();
    LWDocumentWindow& w = *window_;
    document_->ensureLaidOut();
    QTRY_VERIFY(w.documentView()->pageViews().size() >= 3);
    float answer = 3;
    float asked = 0;
    w.setPagePrompt([&](float initial) {
      asked = initial;
      return answer;
    });
    controller().performAction("gotoPage:");
    QCOMPARE(asked, 1.0f);
    QCOMPARE(w.documentView()->getVisiblePageIndex(), 2);
    QCOMPARE(document_->mainTextEditor()->selectedRange().location, w.documentView()->pageViews()[2]->pagePlan()->logicalOffset());
    QVERIFY(enabled("previousPage:"));
    answer = -1;
    w.bottomBarButtonAction(w.pageGotoButton());
    QCOMPARE(w.documentView()->getVisiblePageIndex(), 2);
    answer = 0;
    controller().performAction("gotoPage:");
    QCOMPARE(w.documentView()->getVisiblePageIndex(), 0);
    // At the very top there is no page before.
    controller().performAction("firstPage:");
    QVERIFY(!enabled("previousPage:"));
    QVERIFY(!enabled("firstPage:"));
    QVERIFY(enabled("nextPage:"));
  }

  // The toolbar: the default items; an unknown identifier gives an empty item; a changed set is kept and shown by the
  // next window; the default set comes back.
  void toolbarItemsAndTheirConfiguration() {
    openWindow();
    LWNormalToolbar* toolbar = window_->documentToolbar();
    QCOMPARE(toolbar->itemIdentifiers(), controller().toolbarDefaultItemIdentifiers(toolbar));
    QAction* unknown = controller().toolbarItemForItemIdentifier(toolbar, "no-such-item", true);
    QCOMPARE(unknown->objectName(), QString("no-such-item"));
    QVERIFY(unknown->text().isEmpty() && unknown->icon().isNull() && !unknown->menu());
    delete unknown;
    QStringList items = toolbar->itemIdentifiers();
    items << LWNormalToolbar::kFlexibleSpaceItem << "undo" << "save" << "undo";
    toolbar->setItemIdentifiers(items);
    QCOMPARE(toolbar->itemIdentifiers().count("undo"), 1);
    QVERIFY(toolbar->toolbarItemWithIdentifier("save"));
    const QStringList kept = toolbar->itemIdentifiers();
    openWindow();
    QCOMPARE(window_->documentToolbar()->itemIdentifiers(), kept);
    // A stored list of a million separators makes a toolbar of bounded length.
    window_->documentToolbar()->setItemIdentifiers(QStringList(1000000, LWNormalToolbar::kSeparatorItem));
    QCOMPARE(window_->documentToolbar()->itemIdentifiers().size(), 200);
    window_->documentToolbar()->setItemIdentifiers(controller().toolbarDefaultItemIdentifiers(toolbar));
  }

  // With editing off every insertion and every editing toolbar item is disabled; export, select all, the view
  // toggles and the items "show" and "full-screen"'s neighbours that do not edit stay as they were.
  void validationWithEditingOff() {
    openWindow();
    LWNormalToolbar* toolbar = window_->documentToolbar();
    QStringList items = toolbar->itemIdentifiers();
    items << "undo" << "cut" << "copy" << "date" << "insert-image";
    toolbar->setItemIdentifiers(items);
    document_->mainTextEditor()->setSelectedRange({0, 5});
    // Something to paste.
    pf::Pasteboard& clipboard = pf::Pasteboard::general();
    clipboard.declareTypes({pf::String(pf::PasteboardTypeString)});
    clipboard.setString(pf::String(u"x"), pf::String(pf::PasteboardTypeString));
    controller().validateToolbarItems();
    for (const char* action : {"insertTable:", "insertImage:", "insertDate:", "insertFootnote:", "cut:", "paste:",
                               "insertPageBreak:", "showSpaces:", "selectAll:", "copy:", "tavrenToggleOutline:"})
      QVERIFY2(enabled(action), action);
    QVERIFY(toolbar->toolbarItemWithIdentifier("insert-table")->isEnabled());
    QVERIFY(toolbar->toolbarItemWithIdentifier("copy")->isEnabled());
    document_->setEditingEnabled(false);
    controller().validateToolbarItems();
    for (const char* action : {"insertTable:", "insertImage:", "insertDate:", "insertFootnote:", "cut:", "paste:",
                               "insertPageBreak:", "tavrenSort_sortAscending:"})
      QVERIFY2(!enabled(action), action);
    for (const char* action : {"showSpaces:", "selectAll:", "copy:", "tavrenToggleOutline:", "showBottomBar:"})
      QVERIFY2(enabled(action), action);
    for (const char* item : {"insert-table", "cut", "date", "insert-image", "undo"})
      QVERIFY2(!toolbar->toolbarItemWithIdentifier(item)->isEnabled(), item);
    for (const char* item : {"show", "copy"})
      QVERIFY2(toolbar->toolbarItemWithIdentifier(item)->isEnabled(), item);
    document_->setEditingEnabled(true);
    toolbar->setItemIdentifiers(controller().toolbarDefaultItemIdentifiers(toolbar));
  }

  // A selection change validates the toolbar after the window's paint, once for any number of changes, so that a
  // keystroke's pixels do not wait for its items; asked for before then, the pending validation runs at once.
  void aSelectionChangeValidatesTheToolbarAfterThePaint() {
    openWindow();
    LWNormalToolbar* toolbar = window_->documentToolbar();
    QStringList items = toolbar->itemIdentifiers();
    if (!items.contains("copy")) toolbar->setItemIdentifiers(items << "copy");
    QAction* copy = toolbar->toolbarItemWithIdentifier("copy");
    QVERIFY(copy);
    document_->mainTextEditor()->setSelectedRange({0, 0});
    controller().validateToolbarItems();
    QVERIFY(!copy->isEnabled());
    QTest::qWait(0);
    int validations = 0;
    connect(copy, &QAction::enabledChanged, this, [&] { ++validations; });
    struct PaintWatch final : QObject {
      QWidget* window;
      QAction* item;
      int paints = 0;
      bool enabledAtFirstPaint = false;
      bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Paint && widget && window->isAncestorOf(widget) && paints++ == 0)
          enabledAtFirstPaint = item->isEnabled();
        return false;
      }
    } watch;
    watch.window = window_.get();
    watch.item = copy;
    qApp->installEventFilter(&watch);
    // As a keystroke does: the view asks for its paint, the selection changes (three times).
    document_->mainTextEditor()->setSelectedRange({0, 5});
    window_->documentView()->update();
    for (int i = 0; i < 3; i++) controller().documentSelectionChanged(*document_, false);
    QVERIFY(!copy->isEnabled());
    QTRY_VERIFY(copy->isEnabled());
    qApp->removeEventFilter(&watch);
    QVERIFY(watch.paints > 0);
    QVERIFY(!watch.enabledAtFirstPaint);
    QCOMPARE(validations, 1);
    // Read before the posted validation ran: the items follow at once, and the posted one finds nothing to do.
    document_->mainTextEditor()->setSelectedRange({0, 0});
    controller().documentSelectionChanged(*document_, false);
    controller().validateToolbarItemsIfNeeded();
    QVERIFY(!copy->isEnabled());
    QCoreApplication::processEvents();
    QCOMPARE(validations, 2);
    toolbar->setItemIdentifiers(controller().toolbarDefaultItemIdentifiers(toolbar));
  }

  // The number prompt with bounds puts the nearer bound into the field and stays open (a beep); OK again takes it.
  // Text that is no number is never taken as 0. Cancel answers -1; the string prompt null,
  // and it stays open while its delegate refuses the string.
  void modalPromptsKeepTheirBounds() {
    LWModalNumberGetterPanel prompt;
    int step = 0;
    const int before = beeps;
    QTimer::singleShot(0, [&] {
      prompt.field()->setText("5");
      prompt.ok();
      QVERIFY(prompt.panel()->isVisible());
      QCOMPARE(prompt.field()->text(), QString("10%"));
      prompt.field()->setText("abc");
      prompt.ok();
      QVERIFY(prompt.panel()->isVisible());
      prompt.field()->setText("10");
      step = 1;
      prompt.ok();
    });
    QCOMPARE(prompt.runPanel("StandardNumberGetterPanel", 100, "Zoom", "Zoom Level:", LWNumberFieldFormat::percent(),
                             10, 1600),
             10.0f);
    QCOMPARE(step, 1);
    QCOMPARE(beeps, before + 2);
    QTimer::singleShot(0, [&] { prompt.cancel(); });
    QCOMPARE(prompt.runPanel("StandardNumberGetterPanel", 100), -1.0f);

    struct Refuser final : LWStringGetterPanelDelegate {
      int asked = 0;
      bool stringGetterPanelApproveString(LWModalStringGetterPanel*, const QString& s) override {
        ++asked;
        return s != "Taken";
      }
    } refuser;
    LWModalStringGetterPanel name;
    name.setDelegate(&refuser);
    QTimer::singleShot(0, [&] {
      name.field()->setText("Taken");
      name.ok();
      QVERIFY(name.panel()->isVisible());
      QCOMPARE(name.field()->text(), QString("Taken"));
      name.field()->setText("Free");
      name.ok();
    });
    QCOMPARE(name.runPanel("StyleNamePanel", "Style", QString(), nullptr), QString("Free"));
    QCOMPARE(refuser.asked, 2);
    QTimer::singleShot(0, [&] { name.cancel(); });
    QVERIFY(name.runPanel("StyleNamePanel", "Style", QString(), nullptr).isNull());
  }
};

QTEST_MAIN(WindowChromeTests)
#include "WindowChromeTests.moc"
