// The markings palette on a document's window: a marker applied from the palette is drawn on the page, carried by
// the saved file and found again by the find buttons; the rows check the markers of the selection; the Markers menu
// and the context menu's Marker submenu apply markers with their keys and follow the document's marker names; with
// no document everything is disabled. A pattern field's client takes "any or no marker".
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "document/LWTavrenDocument.h"
#include "editing/LWEditableTextModel.h"
#include "foundation/runtime/LWIdleBeatManager.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWMarkerType.h"
#include "platform/foundation/Values.h"
#include "platform/ui/RunLoopQt.h"
#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tests/views/DocumentWindowTestSupport.h"
#include "ui/attributes/LWMarkingsPalette.h"
#include "ui/attributes/LWTableView.h"
#include "views/LWDocumentPanels.h"
#include "views/LWPageView.h"
#include "views/LWTavrenDocumentWindowController.h"
#include "views/LWTextDocumentView.h"

namespace {

// How many pixels of a widget's picture lie within a few steps of the colour.
int pixelsNear(const QImage& image, const QColor& colour) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 12 && std::abs(c.green() - colour.green()) < 12 &&
          std::abs(c.blue() - colour.blue()) < 12)
        ++count;
    }
  return count;
}

QColor markerColour(int value) {
  const LWRGBColor c = LWMarkerType::rgbColorWithMarkerTypeValue(value);
  return QColor::fromRgbF(c.Red, c.Green, c.Blue);
}

QAction* itemTitled(QMenu& menu, const QString& title) {
  for (QAction* a : menu.actions())
    if (a->text() == title) return a;
  return nullptr;
}

// A client as the find panel's pattern fields are: markers "any or no marker", and the calls it was sent.
class PatternClient final : public LWMarkingsPaletteClient {
 public:
  pf::Ref<pf::Array> markings = pf::make<pf::Array>();
  QStringList calls;
  pf::Ref<pf::Array> selectedMarkings() override { return markings; }
  void applyMarker(LWMarkerType* type) override { calls << QString("apply %1").arg(type ? int(type->value()) : -1); }
  void findMarkedTextOfType(LWMarkerType* type, bool backward) override {
    calls << QString("find %1 %2").arg(type ? int(type->value()) : -1).arg(backward ? "back" : "on");
  }
  bool canScanForMarkedText() override { return true; }
  bool editingEnabled() override { return true; }
  pf::Ref<pf::Array> markerNames() override { return nullptr; }
  bool supportsAnyTextMarker() override { return true; }
};

}  // namespace

class MarkingsPaletteTests : public QObject {
  Q_OBJECT

  QTemporaryDir folder_;
  std::filesystem::path path_;
  pf::Ref<LWTavrenDocument> document_;
  LWDocumentWindow* window_ = nullptr;
  LWTextDocumentView* view_ = nullptr;
  LWTavrenDocumentWindowController* controller_ = nullptr;
  std::unique_ptr<pf::QtRunLoop> runLoop_;
  LWMarkingsPalette& palette_ = LWMarkingsPalette::sharedPalette();

  void select(uint32_t from, uint32_t length) {
    document_->selectTextLocationRange(LWTextLocationRangeMake(LWTextLocationMakePlain(from), length),
                                       *LWDocumentPart::mainColumnPart(), 0);
  }
  pf::Range selection() {
    LWTextLocationRange range{};
    document_->getCurrentEditorDocumentPart(&range);
    return {range.location.rootOffset, range.length};
  }
  pf::Object* markerAt(LWTavrenDocument& document, uint32_t offset) {
    return document.textModel()->text()->borrowedAttributeAtIndex(kMarkerKey, offset);
  }
  LWTableView* list() { return palette_.palette_surface()->findChild<LWTableView*>("markings_list"); }
  QString title(int row) { return list()->dataSource()->stringForRow(row, *list()); }
  // Dark pixels in the check-mark column of a row, as the list draws it.
  int markPixels(int row) {
    const QImage picture = list()->renderPicture();
    int dark = 0;
    for (int y = row * LWTableView::kRowHeight; y < (row + 1) * LWTableView::kRowHeight; ++y)
      for (int x = 0; x < int(LWTableView::kCheckmarkColumn); ++x)
        if (qGray(picture.pixel(x, y)) < 128) ++dark;
    return dark;
  }
  // The row's mark: 1 a check mark, -1 a minus, 0 none, as the data source answers and the list draws it.
  int mark(int row) {
    const int state = list()->isListEnabled() ? list()->dataSource()->cellStateForRow(row, *list()) : 0;
    if ((state == 1 || state == -1) != (markPixels(row) > 0)) return 99;
    return state == 1 || state == -1 ? state : 0;
  }
  QPushButton* button(const char* name) { return palette_.palette_surface()->findChild<QPushButton*>(name); }

 private slots:
  void initTestCase() {
    runLoop_ = std::make_unique<pf::QtRunLoop>();
    LWIdleBeatManager::sharedManager()->applicationDidFinishLaunching();
    palette_.palette_surface()->show();
  }
  void cleanupTestCase() {
    LWIdleBeatManager::sharedManager()->stopIdleBeat();
    LWStatisticsPanel::releaseSharedPanel();
    runLoop_.reset();
  }
  void init() {
    QVERIFY(folder_.isValid());
    preview_test::Document written;
    written.addParagraph(u"Apples and pears and plums in the basket.");
    path_ = std::filesystem::path(folder_.path().toStdString()) / "markers.tavren";
    QVERIFY(written.writePackage(path_));
    pf::Ref<pf::Error> error;
    document_ = LWTavrenDocument::documentWithContentsOfFile(path_, pf::String(), &error);
    QVERIFY(document_);
    window_ = LWTavrenDocumentWindowController::makeWindowForDocument(document_);
    controller_ = LWTavrenDocumentWindowController::controllerOfWindow(window_);
    window_->resize(900, 900);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_));
    view_ = window_->documentView();
    view_->setFocus();
    QTRY_VERIFY(!view_->pageViews().empty());
    QTRY_VERIFY(palette_.frontClient());
  }
  void cleanup() {
    delete window_;
    window_ = nullptr;
    document_ = nullptr;
  }

  // Apply from the palette: drawn in the marker's colour, checked in its row, saved, found by Next and Previous,
  // and removed by the "None" row.
  void aMarkerAppliedFromThePaletteIsDrawnSavedAndFound() {
    QCOMPARE(palette_.numberOfRows(), 10);
    QCOMPARE(list()->numberOfRows(), 10);
    QCOMPARE(title(0), QString("None"));
    QCOMPARE(title(1), QString());
    QCOMPARE(title(3), QString::fromStdString(LWMarkerType::markerTypeWithValue(2)->defaultMarkerName().utf8()));
    QVERIFY(!list()->setSelectedRow(1));
    LWPageView* page = view_->pageViews().front();
    const int before = pixelsNear(page->grab().toImage(), markerColour(2));

    select(0, 6);  // "Apples"
    palette_.selectRow(3);
    QVERIFY(button("markings_apply")->isEnabled());
    button("markings_apply")->click();
    QCOMPARE(markerAt(*document_, 0), static_cast<pf::Object*>(LWMarkerType::markerTypeWithValue(2)));
    QCOMPARE(markerAt(*document_, 7), static_cast<pf::Object*>(nullptr));
    QTRY_COMPARE(mark(3), 1);
    // Drawn in its colour once the selection no longer covers it.
    select(30, 0);
    QTRY_VERIFY(pixelsNear(page->grab().toImage(), markerColour(2)) > before + 40);

    select(11, 5);  // "pears": a plain double click on its row applies marker 5
    QTest::mouseDClick(list(), Qt::LeftButton, Qt::NoModifier, list()->itemRectForRowIndex(6).center());
    QCOMPARE(markerAt(*document_, 11), static_cast<pf::Object*>(LWMarkerType::markerTypeWithValue(5)));
    // Both markers in the selection: both rows mixed, the others off.
    select(0, 16);
    QTRY_COMPARE(mark(3), -1);
    QCOMPARE(mark(6), -1);
    QCOMPARE(mark(4), 0);

    // Next from the end wraps to the first marked run, then goes on to the next; Previous comes back.
    select(30, 0);
    button("markings_next")->click();
    QCOMPARE(selection(), (pf::Range{0, 6}));
    button("markings_next")->click();
    QCOMPARE(selection(), (pf::Range{11, 5}));
    button("markings_previous")->click();
    QCOMPARE(selection(), (pf::Range{0, 6}));
    // Ctrl+Alt double click: the previous text of that marker only.
    select(30, 0);
    palette_.doubleClickRow(6, Qt::ControlModifier | Qt::AltModifier);
    QCOMPARE(selection(), (pf::Range{11, 5}));

    // The saved file carries both markers.
    pf::Ref<pf::Error> error;
    const std::filesystem::path saved = std::filesystem::path(folder_.path().toStdString()) / "saved.tavren";
    QVERIFY(document_->saveDocumentAs(saved, &error));
    pf::Ref<LWTavrenDocument> read = LWTavrenDocument::documentWithContentsOfFile(saved, pf::String(), &error);
    QVERIFY(read);
    QCOMPARE(markerAt(*read, 2), static_cast<pf::Object*>(LWMarkerType::markerTypeWithValue(2)));
    QCOMPARE(markerAt(*read, 13), static_cast<pf::Object*>(LWMarkerType::markerTypeWithValue(5)));
    QCOMPARE(markerAt(*read, 8), static_cast<pf::Object*>(nullptr));

    // The "None" row removes the marker, and the page loses its colour.
    select(0, 6);
    palette_.doubleClickRow(0, Qt::NoModifier);
    QCOMPARE(markerAt(*document_, 0), static_cast<pf::Object*>(nullptr));
    select(30, 0);
    QTRY_VERIFY(pixelsNear(page->grab().toImage(), markerColour(2)) <= before + 5);
  }

  // The Markers menu and the context menu's Marker submenu: their items and keys, the check mark of the selection's
  // marker, applying from the menu, the document's names after a rename; with no document all disabled.
  void theMarkerMenusApplyAndFollowTheNames() {
    QMenu markers;
    palette_.setMarkersMenu(&markers);
    QCOMPARE(markers.actions().size(), 13);  // None, a separator, eight markers, a separator, two finds
    QCOMPARE(markers.actions().at(0)->shortcut(), QKeySequence("Ctrl+Meta+0"));
    QCOMPARE(markers.actions().at(3)->shortcut(), QKeySequence("Ctrl+Meta+2"));
    QCOMPARE(markers.actions().at(11)->shortcut(), QKeySequence("Ctrl+Meta+["));
    select(21, 5);  // "plums"
    markers.actions().at(4)->trigger();  // marker 3
    QCOMPARE(markerAt(*document_, 21), static_cast<pf::Object*>(LWMarkerType::markerTypeWithValue(3)));
    emit markers.aboutToShow();
    QVERIFY(markers.actions().at(4)->isChecked());
    QVERIFY(!markers.actions().at(3)->isChecked());
    QVERIFY(markers.actions().at(4)->isEnabled());

    // A rename in the document: the menu and the rows take the new name, with the same key.
    auto names = pf::make<pf::MutableArray>();
    for (const char* name : {"Urgent", "Check", "Quote"}) names->addObject(pf::box(pf::String(name)));
    document_->setMarkerNamesWithUndo(pf::make<pf::Array>(names->items()));
    emit markers.aboutToShow();
    QCOMPARE(markers.actions().at(4)->text(), QString("Quote"));
    QCOMPARE(markers.actions().at(4)->shortcut(), QKeySequence("Ctrl+Meta+3"));
    QCOMPARE(title(4), QString("Quote"));

    // The context menu on the text has the same submenu, checked for the clicked text.
    const QPoint point = window_test::pointInsideCharacter(*view_, 22);
    QVERIFY(!point.isNull());
    QContextMenuEvent event(QContextMenuEvent::Mouse, point, view_->mapToGlobal(point));
    QApplication::sendEvent(view_, &event);
    QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    auto* marker = menu->findChild<QMenu*>("markerMenu");
    QVERIFY(marker);
    QCOMPARE(marker->title(), QString("Marker"));
    QVERIFY(itemTitled(*marker, "Quote") && itemTitled(*marker, "Quote")->isChecked());
    itemTitled(*marker, "Urgent")->trigger();
    QCOMPARE(markerAt(*document_, 22), static_cast<pf::Object*>(LWMarkerType::markerTypeWithValue(1)));
    QTest::keyClick(menu, Qt::Key_Escape);

    // No document: every item disabled and unchecked, the buttons and the list disabled.
    delete window_;
    window_ = nullptr;
    QCOMPARE(palette_.frontClient(), static_cast<LWMarkingsPaletteClient*>(nullptr));
    emit markers.aboutToShow();
    for (QAction* item : markers.actions())
      if (!item->isSeparator()) QVERIFY(!item->isEnabled() && !item->isChecked());
    for (const char* name : {"markings_previous", "markings_next", "markings_apply"}) QVERIFY(!button(name)->isEnabled());
    QVERIFY(!list()->isListEnabled());
    QCOMPARE(markPixels(3), 0);
    QCOMPARE(title(2), QString::fromStdString(LWMarkerType::markerTypeWithValue(1)->defaultMarkerName().utf8()));
    palette_.setMarkersMenu(nullptr);
  }

  // A client with "any or no marker": eleven rows, "no marker" among them, the first row checked for unmarked text;
  // Ctrl double clicks find (backwards with Alt), the first row finds nothing, a plain one applies.
  void aPatternClientTakesAnyOrNoMarker() {
    PatternClient client;
    client.markings = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{
        pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(4)), pf::Ref<pf::Object>(pf::Null::shared())});
    palette_.registerFrontClient(&client);
    QCOMPARE(palette_.numberOfRows(), 11);
    QCOMPARE(list()->numberOfRows(), 11);
    QCOMPARE(title(0), QString("<any or no marker>"));
    QCOMPARE(title(2), QString("no marker"));
    QCOMPARE(palette_.markerTypeForRow(2), LWMarkerType::markerTypeWithValue(0));
    QCOMPARE(palette_.markerTypeForRow(10), LWMarkerType::markerTypeWithValue(8));
    QCOMPARE(mark(0), 1);
    QCOMPARE(mark(6), -1);  // marker 4 beside unmarked text
    palette_.doubleClickRow(6, Qt::ControlModifier | Qt::AltModifier);
    palette_.doubleClickRow(6, Qt::ControlModifier);
    palette_.doubleClickRow(0, Qt::ControlModifier);
    palette_.doubleClickRow(1, Qt::NoModifier);
    palette_.doubleClickRow(2, Qt::NoModifier);
    palette_.doubleClickRow(0, Qt::NoModifier);
    QCOMPARE(client.calls, (QStringList{"find 4 back", "find 4 on", "apply 0", "apply -1"}));
    QMenu menu;
    palette_.buildMarkerMenuInMenu(menu);
    QCOMPARE(menu.actions().at(0)->text(), QString("<any or no marker>"));
    QCOMPARE(menu.actions().at(2)->text(), QString("no marker"));
    QVERIFY(menu.actions().at(2)->shortcut().isEmpty());
    QVERIFY(menu.actions().at(0)->isChecked());
    palette_.resignFrontClient(&client);
    QCOMPARE(palette_.numberOfRows(), 10);
  }
};

QTEST_MAIN(MarkingsPaletteTests)
#include "MarkingsPaletteTests.moc"
