// The rich-text field and the header and footer editor offscreen: keys typed into the field reach its own string
// and undo, Return follows the paragraph flag, a click places the caret, the page number drawn as its placeholder;
// the editor's page geometry for an A4 header, the height growing with the text, the border's snap, and the page
// style editor's header area opening it and taking the saved text. A picture of the dialog is written when
// TAVREN_SCREENSHOT_DIR is set.
#include <QtTest>
#include <QAccessible>
#include <QApplication>
#include <QDrag>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

#include "editing/LWManagersAndPalettesBlock.h"
#include "editing/LWString.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "layout/render/LWRenderedTable.h"
#include "layout/render/LWViewContainedStrikeBox.h"
#include "model/tables/LWTable.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/UserDefaults.h"
#include "model/objects/LWHyperlink.h"
#include "model/objects/LWInlineDate.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/values/LWMarkerType.h"
#include "model/values/LWMeasureUnit.h"
#include "ui/attributes/LWAutotitlePaletteClients.h"
#include "ui/attributes/LWFieldSheets.h"
#include "ui/attributes/LWMarkingsPalette.h"
#include "ui/attributes/LWHooterView.h"
#include "ui/attributes/LWTrackingRuler.h"
#include "ui/styles/LWHooterTextEditorDialog.h"

namespace {

QString textOf(const LWHooterView& field) { return QString::fromStdU16String(std::u16string(field.getText()->string().view())); }

// Dark pixels of a picture (text and caret).
int inkIn(const QImage& image) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (qGray(image.pixel(x, y)) < 128) ++count;
  return count;
}

void screenshot(QWidget& widget, const char* name) {
  const QByteArray dir = qgetenv("TAVREN_SCREENSHOT_DIR");
  if (!dir.isEmpty()) widget.grab().save(QString::fromUtf8(dir) + "/" + name + ".png");
}

// A window's sheets answered at once as a person would: the date kind, a 2 × 3 table, the proposed link with an
// address typed, the image file given. They remember the link they were offered.
class AnsweringSheets final : public LWFieldSheets {
 public:
  using LWFieldSheets::LWFieldSheets;
  int32_t dateType = kLWDateTypeDocumentCreation;
  QString imagePath;
  pf::Ref<LWHyperlink> proposed;
  void askForDate(QWidget*, std::function<void(int32_t, const pf::String&)> done) override {
    done(dateType, pf::String(u"d.M.y"));
  }
  void askForTable(QWidget*, std::function<void(int32_t, int32_t, bool)> done) override { done(2, 3, false); }
  void askForHyperlink(QWidget*, const LWHyperlink& link, const pf::Dictionary*,
                       std::function<void(pf::Ref<LWHyperlink>)> done) override {
    proposed = pf::make<LWHyperlink>(link.displayText(), link.urlString(), true, 0);
    done(pf::make<LWHyperlink>(link.displayText(), pf::String(u"https://example.org/"), true, 0));
  }
  void askForImageFile(QWidget*, std::function<void(const QString&)> done) override { done(imagePath); }
  Ruler makeParagraphRuler(LWHooterView*, QWidget*) override { return {}; }
  LWParagraphRuler* makeRulerForOwner(LWParagraphUIOwner&, QWidget*) override { return nullptr; }
};

// A ruler that remembers where it was told a dragged table line stands.
class RecordingRuler final : public QWidget, public LWTrackingRuler {
 public:
  using QWidget::QWidget;
  QWidget* view = nullptr;
  std::vector<float> positions;
  bool finished = false;
  QWidget* trackingRulerWidget() override { return this; }
  void trackingRulerStartTracking(QWidget* v, float x) override { view = v, positions = {x}, finished = false; }
  void trackingRulerUpdatePosition(float x) override { positions.push_back(x); }
  void trackingRulerFinishTracking() override { finished = true; }
};

class RulerOwner final : public LWHooterViewOwner {
 public:
  RecordingRuler* ruler = nullptr;
  LWTrackingRuler* trackingRuler(LWHooterView*) override { return ruler; }
};

// The grid a field shows of the table at offset, and where it stands in the field (top-left, y down).
const LWTableGrid* shownGrid(const LWHooterView& field, uint32_t offset, QPointF* topLeft) {
  pf::Point origin{};
  const LWRenderedTable* table = field.strikeBox()->renderedTableAtOffset(offset, &origin);
  if (!table || !table->grid()) return nullptr;
  const pf::Point box = field.strikeBox()->box().origin;
  *topLeft = QPointF(box.x + origin.x, field.height() - (box.y + origin.y + table->grid()->pixelSize().height));
  return table->grid();
}

// How many characters of the text hold an element of the kind under the key.
template <class T>
int elementsOf(const pf::AttributedString& text, const pf::String& key) {
  int count = 0;
  for (uint32_t i = 0; i < text.length(); ++i)
    if (pf::cast<T>(text.borrowedAttributeAtIndex(key, i))) ++count;
  return count;
}

}  // namespace

class HooterTextEditorTest : public QObject {
  Q_OBJECT

  QTemporaryDir account_;

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
    LWTavrenLayoutStartup();
  }

  void keysReachTheFieldsOwnTextAndUndo() {
    QWidget window;
    auto* field = new LWHooterView(nullptr, &window);
    field->setFieldEnabled(true);
    field->resize(300, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setText(pf::AttributedString(pf::String(u"Head")));
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"Head\u0003"));
    QVERIFY(!field->textChanged());
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(field, "er");
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"Header\u0003"));
    QVERIFY(field->textChanged());
    const float oneLine = field->textHeight();
    QVERIFY(oneLine > 0);
    QVERIFY(inkIn(field->renderPicture()) > 0);
    // Return starts a paragraph while the flag allows it, and the field grows with it.
    QTest::keyClick(field, Qt::Key_Return);
    QTest::keyClicks(field, "x");
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"Header\rx\u0003"));
    QVERIFY(field->textHeight() > oneLine);
    QVERIFY(field->height() >= int(field->textHeight()));
    // The run of typing since the text was set is one undo step of the field's own manager; redo brings it back.
    field->getUndoManager()->closeAllOpenGroups();
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"Head\u0003"));
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"Header\rx\u0003"));
    // One paragraph: Return is left to the window.
    LWHooterView::Flags single;
    single.allowMultipleParagraphs = false;
    field->setFlags(single);
    field->setText(pf::AttributedString(pf::String(u"One")));
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"One\u0003"));
    // A click at the left edge puts the caret before the first character; Backspace there changes nothing.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(1, field->height() / 2));
    QCOMPARE(field->editor()->mainFlowEditor()->selectedRange(), (pf::Range{0, 0}));
    QTest::keyClick(field, Qt::Key_Delete);
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"ne\u0003"));
    // A disabled field takes no keys.
    field->setFieldEnabled(false);
    QTest::keyClicks(field, "zz");
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"ne\u0003"));
  }

  // A text that comes without a paragraph style (an imported header) takes one, and keeps what it has: here its
  // right-to-left direction.
  void aTextWithoutStylesKeepsItsOwnAttributes() {
    LWHooterView field(nullptr);
    auto attributes = pf::make<pf::MutableDictionary>();
    attributes->setObject(pf::Ref<pf::Object>(LWParagraphDirection::rightToLeft()), kParagraphDirectionKey);
    field.setText(pf::AttributedString(pf::String(u"ראש"), pf::Ref<pf::Dictionary>(attributes)));
    const pf::Ref<pf::AttributedString> text = field.getText();
    QVERIFY(text->length() >= 3);
    QVERIFY(text->borrowedAttributeAtIndex(kParagraphStyleKey, 0) != nullptr);
    QCOMPARE(text->borrowedAttributeAtIndex(kParagraphDirectionKey, 0),
             static_cast<pf::Object*>(LWParagraphDirection::rightToLeft()));
  }

  void pageNumbersAndMentionsGoInAtTheCaret() {
    QWidget window;
    auto* field = new LWHooterView(nullptr, &window);
    field->setFieldEnabled(true);
    field->resize(300, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setText(pf::AttributedString(pf::String(u"Page ")));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    const int before = inkIn(field->renderPicture());
    field->insertSpecialCharacter(pf::String(u"\uF800"));
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"Page \uF800\u0003"));
    // The number shows as its placeholder: more ink than before.
    QVERIFY(inkIn(field->renderPicture()) > before);
    QVERIFY(field->insertMentionOfFlow(0));
    QVERIFY(textOf(*field).size() > 8);
    QCOMPARE(textOf(*field).at(6).unicode(), char16_t(0xF6FD));
    // A flow the setup does not have inserts nothing.
    QVERIFY(!field->insertMentionOfFlow(100000));
  }

  void dropsFromElsewhereLandAtTheCaretShown() {
    // The drop caret's origin and height are rounded to whole points, its width kept.
    QCOMPARE(LWHooterView::adjustIndicatorRect({10.5f, 20.7f, 1, 12.3f}), (pf::Rect{10, 21, 1, 12}));
    QWidget window;
    auto* field = new LWHooterView(nullptr, &window);
    field->setFieldEnabled(true);
    field->resize(300, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setText(pf::AttributedString(pf::String(u"ab")));
    QMimeData text;
    text.setText(QStringLiteral("xy"));
    const QPoint left(1, field->height() / 2);
    QDragEnterEvent enter(left, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(left, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QVERIFY(move.isAccepted());
    QVERIFY(field->dropSpotRect().size.height > 0);
    QDropEvent drop(QPointF(left), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"xyab\u0003"));
    QCOMPARE(field->dropSpotRect().size.height, 0.0f);
    // Data of no accepted kind is refused on entry.
    QMimeData other;
    other.setData(QStringLiteral("application/x-unknown"), QByteArray("z"));
    QDragEnterEvent refused(left, Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &refused);
    QVERIFY(!refused.isAccepted());
  }

  void anA4HeaderAreaAndItsGrowth() {
    LWHooterTextEditorDialog dialog(nullptr, pf::String(u"Default"), pf::String(u"All Pages"), true);
    QCOMPARE(dialog.windowTitle(), QString("Default: All Pages: Header"));
    dialog.setPage({595, 842}, LWPageMargins{false, 72, 72, 72, 72}, true);
    dialog.setHooterText(pf::AttributedString(pf::String(u"Running head")), 300, false);
    LWHooterTextEditorView& view = *dialog.editorView();
    const LWHooterTextEditorGeometry& g = view.geometry();
    // A third of the 698-point body, down to a whole point, as the pages cap it.
    QCOMPARE(g.maxHooterHeight(), 232.0f);
    QCOMPARE(g.pageRect(), (pf::Rect{40, 9, 595, 324}));
    QCOMPARE(g.effectiveHooterHeight(), 232.0f);
    QCOMPARE(g.hooterRect(), (pf::Rect{112, 333 - 304, 451, 232}));
    QCOMPARE(view.field()->height(), 232);
    QCOMPARE(view.field()->width(), 451);
    // A footer hangs above the bottom margin.
    LWHooterTextEditorGeometry footer = g;
    footer.isHeader = false;
    QCOMPARE(footer.hooterRect().origin.y, 9.0f + 72);
    QCOMPARE(footer.heightForBorderY(footer.hooterRect().maxY() + 0.5f + 40), 272.0f);

    // A height set by hand to 10 grows to the text's once a second line comes, with auto height on.
    dialog.setHooterText(pf::AttributedString(pf::String(u"Running head")), 10, false);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    view.activate();
    QTRY_VERIFY(view.field()->hasFocus());
    const float oneLine = view.fittingHeight();
    QVERIFY(oneLine > 10);
    QTest::keyClick(view.field(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(view.field(), Qt::Key_Return);
    QTest::keyClicks(view.field(), "two");
    QVERIFY(view.autoHeight());
    QCOMPARE(view.hooterHeight(), view.fittingHeight());
    QVERIFY(view.hooterHeight() > oneLine);
    QCOMPARE(view.field()->height(), int(view.hooterHeight()));
    screenshot(dialog, "hooter-text-editor");

    // The border snaps within 3 points of the fitting height, not with Shift, and never below 0.
    const float fitting = view.fittingHeight();
    view.setHeightFromBorder(fitting + 2.9f, true);
    QCOMPARE(view.hooterHeight(), fitting);
    QVERIFY(view.autoHeight());
    view.setHeightFromBorder(fitting + 2, false);
    QCOMPARE(view.hooterHeight(), fitting + 2);
    QVERIFY(!view.autoHeight());
    view.setHeightFromBorder(-5, true);
    QCOMPARE(view.hooterHeight(), 0.0f);

    // What the dialog hands back has no end-of-text character.
    QCOMPARE(dialog.hooterText()->string(), pf::String(u"Running head\rtwo"));
  }

  void theElementMenuInsertsIntoTheField() {
    LWHooterTextEditorDialog dialog(nullptr, pf::String(u"Default"), pf::String(u"All Pages"), false);
    dialog.setHooterText(pf::AttributedString(pf::String(u"p. ")), 20, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    dialog.editorView()->activate();
    QTest::keyClick(dialog.editorView()->field(), Qt::Key_End, Qt::ControlModifier);
    QMenu* menu = dialog.insertElementPopup()->menu();
    QCOMPARE(menu->actions().size(), 4);
    QCOMPARE(menu->actions()[0]->text(), QString("Page number"));
    // No window lends the dialog its table and date sheets: those two items cannot act, and no ruler shows.
    emit menu->aboutToShow();
    QVERIFY(!menu->actions()[2]->isEnabled());
    QVERIFY(!menu->actions()[3]->isEnabled());
    QVERIFY(!dialog.ruler());
    menu->actions()[0]->trigger();
    menu->actions()[1]->trigger();
    QCOMPARE(dialog.hooterText()->string(), pf::String(u"p. \uF800\uF6FF"));
    QVERIFY(!dialog.insertMentionPopup()->menu()->actions().isEmpty());
    dialog.insertMentionPopup()->menu()->actions()[0]->trigger();
    QCOMPARE(dialog.hooterText()->string().characterAtIndex(5), char16_t(0xF6FD));
  }

  // A column line of a table in the field follows the pointer: the two columns beside it share their width, the
  // guides show over the field and the owner's ruler marks the line from the press to the release; the release
  // writes the widths into the text as one undo step. A row's bottom line makes the row taller; a press on a line
  // without a move is a click into the cell.
  void tableLinesAreDraggedInTheField() {
    RulerOwner owner;
    QWidget window;
    owner.ruler = new RecordingRuler(&window);
    auto* field = new LWHooterView(&owner, &window);
    field->setFieldEnabled(true);
    field->resize(400, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(field->insertTableWithRowCount(2, 3, false));
    field->getUndoManager()->closeAllOpenGroups();
    QPointF topLeft;
    const LWTableGrid* grid = shownGrid(*field, 0, &topLeft);
    QVERIFY(grid);
    const std::vector<float> columns = grid->columns(), rows = grid->rows();
    QCOMPARE(columns.size(), size_t(3));
    const pf::Point corner = grid->pointFromGridPoint(LWGridPointMake(1, 0));
    const QPoint line(int(std::lround(topLeft.x() + corner.x)), int(topLeft.y() + rows[0] / 2));

    QTest::mousePress(field, Qt::LeftButton, {}, line);
    QVERIFY(field->isDraggingTableLine());
    auto* guides = field->findChild<QWidget*>("LWTableGuides");
    QVERIFY(guides && guides->isVisible());
    QCOMPARE(owner.ruler->view, field);
    QCOMPARE(owner.ruler->positions.front(), float(topLeft.x() + corner.x));
    for (int dx = 10; dx <= 30; dx += 10) {
      QMouseEvent move(QEvent::MouseMove, QPointF(line + QPoint(dx, 0)), field->mapToGlobal(QPointF(line + QPoint(dx, 0))),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(field, &move);
    }
    QCOMPARE(owner.ruler->positions.back(), float(topLeft.x() + corner.x + 30));
    QVERIFY(!owner.ruler->finished);
    QTest::mouseRelease(field, Qt::LeftButton, {}, line + QPoint(30, 0));
    QVERIFY(!field->isDraggingTableLine());
    QVERIFY(!guides->isVisible());
    QVERIFY(owner.ruler->finished);
    grid = shownGrid(*field, 0, &topLeft);
    QVERIFY(grid);
    QCOMPARE(grid->columns()[0], columns[0] + 30);
    QCOMPARE(grid->columns()[1], columns[1] - 30);
    QCOMPARE(grid->columns()[2], columns[2]);
    // Written into the text: a field given the text shows the same widths.
    LWHooterView reopened(nullptr);
    reopened.resize(400, 80);
    reopened.setText(*field->getText());
    QPointF otherCorner;
    QVERIFY(shownGrid(reopened, 0, &otherCorner));
    QCOMPARE(shownGrid(reopened, 0, &otherCorner)->columns(), grid->columns());
    // One undo step takes the whole drag back, and redo brings it again.
    QVERIFY(field->performCommand("undo:"));
    QCOMPARE(shownGrid(*field, 0, &topLeft)->columns(), columns);
    QVERIFY(field->performCommand("redo:"));
    QCOMPARE(shownGrid(*field, 0, &topLeft)->columns()[0], columns[0] + 30);

    // The bottom line of the first row, dragged 20 points down.
    grid = shownGrid(*field, 0, &topLeft);
    const QPoint bottom(int(topLeft.x() + grid->columns()[0] / 2), int(std::lround(topLeft.y() + rows[0])));
    QTest::mousePress(field, Qt::LeftButton, {}, bottom);
    QVERIFY(field->isDraggingTableLine());
    QMouseEvent down(QEvent::MouseMove, QPointF(bottom + QPoint(0, 20)), field->mapToGlobal(QPointF(bottom + QPoint(0, 20))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &down);
    QTest::mouseRelease(field, Qt::LeftButton, {}, bottom + QPoint(0, 20));
    QVERIFY(std::abs(shownGrid(*field, 0, &topLeft)->rows()[0] - (rows[0] + 20)) <= 1);

    // Pressed and released in place: the caret goes into the cell.
    grid = shownGrid(*field, 0, &topLeft);
    const pf::Point second = grid->pointFromGridPoint(LWGridPointMake(2, 0));
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(int(std::lround(topLeft.x() + second.x)), int(topLeft.y() + 5)));
    QVERIFY(!field->isDraggingTableLine());
    QCOMPARE(field->editor()->currentEventResponderEditor(), field->editor()->cellEditor());
  }

  // While the field has the keyboard the markings palette and the autotitle palette work on it: the palette's Apply
  // marks the selected text of the field and the palette's checks follow the field's selection; the field's context
  // menu offers the markers too. The keyboard going to another control gives both palettes back; no markings or no
  // inlines keep the field out of them.
  void thePalettesWorkOnTheFieldWhileItHasTheKeyboard() {
    QWidget window;
    auto* field = new LWHooterView(nullptr, &window);
    auto* other = new QLineEdit(&window);
    other->move(0, 100);
    field->setFieldEnabled(true);
    field->resize(300, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LWMarkingsPalette& markings = LWMarkingsPalette::sharedPalette();
    markings.palette_surface();
    field->setText(pf::AttributedString(pf::String(u"Marked text")));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QCOMPARE(markings.frontClient(), static_cast<LWMarkingsPaletteClient*>(field));
    QCOMPARE(LWAutotitlePaletteClients::shared().frontField(), static_cast<LWAutotitlePaletteClient*>(field));
    field->selectMainTextRange(pf::Range{0, 6});
    markings.selectRow(3);  // the second marker
    markings.markingsApply();
    auto markerAt = [&](uint32_t at) {
      auto* marker = pf::cast<LWMarkerType>(field->getText()->borrowedAttributeAtIndex(kMarkerKey, at));
      return marker ? marker->value() : 0;
    };
    QCOMPARE(markerAt(0), 2);
    QCOMPARE(markerAt(5), 2);
    QCOMPARE(markerAt(7), 0);
    QCOMPARE(markings.cellStateForRow(3), 1);
    field->selectMainTextRange(pf::Range{8, 2});
    QCOMPARE(markings.cellStateForRow(3), 0);
    // One undo step takes the marker off.
    field->getUndoManager()->closeAllOpenGroups();
    QVERIFY(field->performCommand("undo:"));
    QCOMPARE(markerAt(0), 0);

    // The context menu's Marker submenu marks the selection too.
    field->selectMainTextRange(pf::Range{7, 4});
    QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(5, 5), field->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(field, &press);
    auto* markerMenu = field->findChild<QMenu*>("markerMenu");
    QVERIFY(markerMenu);
    QAction* first = nullptr;
    for (QAction* item : markerMenu->actions())
      if (item->data().toInt() == 1) first = item;
    QVERIFY(first && first->isEnabled());
    first->trigger();
    QCOMPARE(markerAt(8), 1);
    if (QWidget* shown = QApplication::activePopupWidget()) shown->close();

    // Another control takes the keyboard: both palettes let the field go.
    other->setFocus();
    QTRY_VERIFY(other->hasFocus());
    QVERIFY(markings.frontClient() != static_cast<LWMarkingsPaletteClient*>(field));
    QVERIFY(!LWAutotitlePaletteClients::shared().frontField());
    // A field without markings or inlines is no client of either.
    LWHooterView::Flags plain;
    plain.enableMarkings = false;
    plain.allowNormalInlines = false;
    field->setFlags(plain);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QVERIFY(markings.frontClient() != static_cast<LWMarkingsPaletteClient*>(field));
    QVERIFY(!LWAutotitlePaletteClients::shared().frontField());
  }

  // A field made during a style editing session (the header editor over the page style editor) takes the markings
  // palette over the session's block; once the session ends, the document's client that was in front is again.
  void aFieldOfASessionTakesTheBlockedPalette() {
    struct DocumentClient final : LWMarkingsPaletteClient {
      pf::Ref<pf::Array> selectedMarkings() override { return pf::make<pf::Array>(); }
      void applyMarker(LWMarkerType*) override {}
      void findMarkedTextOfType(LWMarkerType*, bool) override {}
      bool canScanForMarkedText() override { return false; }
      bool editingEnabled() override { return true; }
      pf::Ref<pf::Array> markerNames() override { return pf::make<pf::Array>(); }
    } document;
    LWMarkingsPalette& markings = LWMarkingsPalette::sharedPalette();
    markings.palette_surface();
    markings.registerFrontClient(&document);
    {
      QWidget sessionWindow;
      const LWManagersAndPalettesBlock session(LWWholeObject(&sessionWindow));
      markings.blockFrontClient();
      QVERIFY(!markings.frontClient());
      auto* field = new LWHooterView(nullptr, &sessionWindow);
      field->setFieldEnabled(true);
      field->resize(300, 40);
      sessionWindow.show();
      QVERIFY(QTest::qWaitForWindowExposed(&sessionWindow));
      field->setFocus();
      QTRY_VERIFY(field->hasFocus());
      QCOMPARE(markings.frontClient(), static_cast<LWMarkingsPaletteClient*>(field));
      delete field;
      markings.unblockFrontClient();
    }
    QCOMPARE(markings.frontClient(), static_cast<LWMarkingsPaletteClient*>(&document));
    markings.resignFrontClient(&document);
  }

  // The insert commands go through the window's sheets: a date element or today's date as text, a link made of
  // the selection, an image file (a file that is no image inserts nothing), a table with the caret in its first
  // cell. Without sheets, or with elements not allowed, the commands cannot act.
  void insertCommandsAskTheWindowsSheets() {
    QWidget window;
    auto* sheets = new AnsweringSheets(&window);
    auto* field = new LWHooterView(nullptr, &window);
    field->setFieldEnabled(true);
    field->resize(300, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setText(pf::AttributedString(pf::String(u"Printed ")));
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    QVERIFY(field->canInsertElement());

    // The field's menu of the insert commands: each can act; its Date item asks for the date.
    std::unique_ptr<QMenu> menu(field->insertMenu(nullptr));
    QCOMPARE(menu->actions().size(), 4);
    for (QAction* item : menu->actions()) QVERIFY(item->isEnabled());
    const int undated = inkIn(field->renderPicture());
    menu->actions()[1]->trigger();
    QCOMPARE(elementsOf<LWInlineDate>(*field->getText(), kInlineDateKey), 1);
    // The element shows a date (today's: a field has no document).
    QVERIFY(inkIn(field->renderPicture()) > undated + 20);
    sheets->dateType = kLWDateTypeNone;
    const uint32_t before = field->getText()->length();
    field->insertDate();
    QCOMPARE(elementsOf<LWInlineDate>(*field->getText(), kInlineDateKey), 1);
    QVERIFY(field->getText()->length() > before + 4);

    // A link made of the selected address.
    field->typeString(pf::String(u" see example.com"));
    const uint32_t end = field->getText()->length() - 1;
    field->editor()->mainFlowEditor()->setSelectedRange(pf::Range{end - 11, 11});
    field->insertHyperlink();
    QVERIFY(sheets->proposed);
    QCOMPARE(sheets->proposed->displayText()->string(), pf::String(u"example.com"));
    QVERIFY(!sheets->proposed->urlString().isEmpty());
    // The link runs over its display text.
    QVERIFY(elementsOf<LWHyperlink>(*field->getText(), kHyperlinkKey) >= 11);

    QTemporaryDir dir;
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(dir.filePath("red.png")));
    QFile notAnImage(dir.filePath("notes.png"));
    QVERIFY(notAnImage.open(QIODevice::WriteOnly));
    notAnImage.write("plain words");
    notAnImage.close();
    const uint32_t beforeImages = field->getText()->length();
    sheets->imagePath = dir.filePath("notes.png");
    field->insertImage();
    QCOMPARE(field->getText()->length(), beforeImages);
    sheets->imagePath = dir.filePath("red.png");
    field->editor()->mainFlowEditor()->setSelectedRange(pf::Range{field->getText()->length() - 1, 0});
    field->insertImage();
    QCOMPARE(field->getText()->length(), beforeImages + 1);

    field->editor()->switchToMainFlow();
    field->editor()->mainFlowEditor()->setSelectedRange(pf::Range{field->getText()->length() - 1, 0});
    field->insertTable();
    QVERIFY(field->editor()->currentEventResponderEditor() != field->editor()->mainFlowEditor());
    QTest::keyClicks(field, "A1");

    // Each insert is a step of the field's own undo, back to the text as it was set.
    field->getUndoManager()->closeAllOpenGroups();
    for (int i = 0; i < 50 && field->canUndo(); ++i) field->performCommand("undo:");
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"Printed \u0003"));

    // Elements not allowed, or no sheets: nothing to ask.
    LWHooterView::Flags plain;
    plain.allowNormalInlines = false;
    field->setFlags(plain);
    QVERIFY(!field->canInsertElement());
    field->setFlags(LWHooterView::Flags{});
    QVERIFY(field->canInsertElement());
    delete sheets;
    QVERIFY(!field->canInsertElement());
    menu.reset(field->insertMenu(nullptr));
    for (QAction* item : menu->actions()) QVERIFY(!item->isEnabled());
    field->insertDate();
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"Printed \u0003"));
  }

  // With character and paragraph editing off, the whole text carries the field's styles, and so does text
  // dropped into it; the text does not count as changed by that.
  void stylesAreForcedWhileAttributeEditingIsOff() {
    QWidget window;
    auto* field = new LWHooterView(nullptr, &window);
    field->setFieldEnabled(true);
    field->resize(300, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto attributes = pf::make<pf::MutableDictionary>();
    attributes->setObject(pf::Ref<pf::Object>(LWParagraphDirection::rightToLeft()), kParagraphDirectionKey);
    field->setText(pf::AttributedString(pf::String(u"ראש"), pf::Ref<pf::Dictionary>(attributes)));
    LWHooterView::Flags fixed;
    fixed.allowEditingParagraphAttributes = false;
    fixed.allowEditingCharacterAttributes = false;
    field->setFlags(fixed);
    QVERIFY(!field->textChanged());
    auto forced = [&] {
      const pf::Ref<pf::AttributedString> text = field->getText();
      for (uint32_t i = 0; i < text->length(); ++i)
        if (text->borrowedAttributeAtIndex(kParagraphDirectionKey, i) !=
                static_cast<pf::Object*>(field->paragraphDirection()) ||
            text->borrowedAttributeAtIndex(kParagraphStyleKey, i) !=
                static_cast<pf::Object*>(field->paragraphStyle()) ||
            text->borrowedAttributeAtIndex(kCharacterStyleKey, i) != static_cast<pf::Object*>(field->characterStyle()))
          return false;
      return true;
    };
    QVERIFY(forced());
    // A bold right-to-left paragraph of RTF dropped in.
    QMimeData rtf;
    rtf.setData(QStringLiteral("text/rtf"), QByteArray("{\\rtf1\\ansi\\pard\\rtlpar {\\b Bold}\\par}"));
    const QPoint left(1, field->height() / 2);
    QDragEnterEvent enter(left, Qt::CopyAction, &rtf, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &enter);
    QDragMoveEvent move(left, Qt::CopyAction, &rtf, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &move);
    QDropEvent drop(QPointF(left), Qt::CopyAction, &rtf, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(field, &drop);
    QVERIFY(textOf(*field).contains("Bold"));
    QVERIFY(forced());
    // A new forced direction goes over the whole text.
    field->setParagraphDirection(LWParagraphDirection::rightToLeft());
    QCOMPARE(field->getText()->borrowedAttributeAtIndex(kParagraphDirectionKey, 0),
             static_cast<pf::Object*>(LWParagraphDirection::rightToLeft()));
    QVERIFY(forced());

    // Forcing styles keeps the field's undo: typed text, then a new forced direction, each undone in turn.
    field->setParagraphDirection(LWParagraphDirection::leftToRight());
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    field->getUndoManager()->closeAllOpenGroups();
    field->selectMainTextRange(pf::Range{0, 0});
    field->typeString(pf::String(u"x"));
    field->getUndoManager()->closeAllOpenGroups();
    const QString typed = textOf(*field);
    field->unchangeText();
    field->setParagraphDirection(LWParagraphDirection::rightToLeft());
    QVERIFY(forced());
    QVERIFY(!field->textChanged());
    QVERIFY(field->canUndo());
    QVERIFY(field->performCommand("undo:"));
    QCOMPARE(field->getText()->borrowedAttributeAtIndex(kParagraphDirectionKey, 0),
             static_cast<pf::Object*>(LWParagraphDirection::leftToRight()));
    QCOMPARE(textOf(*field), typed);
    QVERIFY(field->performCommand("undo:"));
    QVERIFY(!textOf(*field).startsWith("x"));
    // Setting a text (the host's configuration) does start the undo afresh.
    field->setText(pf::AttributedString(pf::String(u"new")));
    QVERIFY(!field->canUndo());
  }

  // A click on the border selects it; Down then makes a header taller by one step of the user's unit and a footer
  // shorter; a height that cannot change (0) stays. The measure beside the page shows the height.
  void arrowKeysStepTheSelectedBorder() {
    for (const bool isHeader : {true, false}) {
      LWHooterTextEditorDialog dialog(nullptr, pf::String(u"Default"), pf::String(u"All Pages"), isHeader);
      dialog.setHooterText(pf::AttributedString(pf::String(u"Head")), 40, false);
      dialog.show();
      QVERIFY(QTest::qWaitForWindowExposed(&dialog));
      LWHooterTextEditorView& view = *dialog.editorView();
      QCOMPARE(view.measure().startBar().value(), 40.0f);
      const pf::Point line = view.geometry().borderStart();
      const QPoint press(int(line.x + 100), int(std::round(view.height() - line.y)));
      QTest::mouseClick(&view, Qt::LeftButton, {}, press);
      QVERIFY(view.borderSelected());
      QTRY_VERIFY(view.hasFocus());
      const float taller = LWMeasureUnit::incrementPointValue(40, 1, true);
      const float shorter = LWMeasureUnit::incrementPointValue(40, -1, true);
      QVERIFY(taller > 40 && shorter < 40);
      QTest::keyClick(&view, Qt::Key_Down);
      QCOMPARE(view.hooterHeight(), isHeader ? taller : shorter);
      QCOMPARE(view.measure().startBar().value(), view.hooterHeight());
      QTest::keyClick(&view, Qt::Key_Up);
      QCOMPARE(view.hooterHeight(), 40.0f);
      // At 0 the step toward 0 changes nothing.
      view.setHeightFromBorder(0, false);
      QTest::keyClick(&view, isHeader ? Qt::Key_Up : Qt::Key_Down);
      QCOMPARE(view.hooterHeight(), 0.0f);
      // A click elsewhere gives the arrows back.
      QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(2, 2));
      QVERIFY(!view.borderSelected());
      QTest::keyClick(&view, Qt::Key_Down);
      QCOMPARE(view.hooterHeight(), 0.0f);
    }
    // A height that follows the text, stepped by an arrow, is the person's from then on: typing keeps it.
    LWHooterTextEditorDialog dialog(nullptr, pf::String(u"Default"), pf::String(u"All Pages"), true);
    dialog.setHooterText(pf::AttributedString(pf::String(u"Head")), 0, true);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    LWHooterTextEditorView& view = *dialog.editorView();
    view.setHeightFromBorder(view.fittingHeight(), true);
    QVERIFY(view.autoHeight());
    const pf::Point line = view.geometry().borderStart();
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(int(line.x + 100), int(std::round(view.height() - line.y))));
    QVERIFY(view.borderSelected());
    QTest::keyClick(&view, Qt::Key_Down);
    const float stepped = view.hooterHeight();
    QVERIFY(stepped > view.fittingHeight());
    QVERIFY(!view.autoHeight());
    view.field()->setFocus();
    QTRY_VERIFY(view.field()->hasFocus());
    QTest::keyClicks(view.field(), "er");
    QCOMPARE(view.hooterHeight(), stepped);
  }

  // A screen reader reads the field as an editable text: its value without the end character (a paragraph break
  // as a line feed), the caret, the rectangles of its characters and the character under a point; its edits go
  // through the field's editor and undo.
  void aScreenReaderReadsAndEditsTheField() {
    QWidget window;
    auto* field = new LWHooterView(nullptr, &window);
    field->setFieldEnabled(true);
    field->resize(300, 60);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setText(pf::AttributedString(pf::String(u"Head\rline")));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(field);
    QVERIFY(reader);
    QCOMPARE(reader->role(), QAccessible::EditableText);
    QCOMPARE(reader->text(QAccessible::Value), QString("Head\nline"));
    QVERIFY(reader->state().editable && reader->state().multiLine && !reader->state().readOnly);
    QAccessibleTextInterface* text = reader->textInterface();
    QAccessibleEditableTextInterface* editable = reader->editableTextInterface();
    QVERIFY(text && editable);
    QCOMPARE(text->characterCount(), 9);
    text->setCursorPosition(2);
    QCOMPARE(field->editor()->mainFlowEditor()->selectedRange(), (pf::Range{2, 0}));
    QCOMPARE(text->cursorPosition(), 2);
    int start = 0, end = 0;
    QCOMPARE(text->textAtOffset(6, QAccessible::WordBoundary, &start, &end), QString("line"));
    // The second character's rectangle lies in the field, right of the first; its middle is that character.
    const QRect first = text->characterRect(0), second = text->characterRect(1);
    QVERIFY(!first.isEmpty() && !second.isEmpty());
    QVERIFY(QRect(field->mapToGlobal(QPoint(0, 0)), field->size()).contains(second));
    QVERIFY(second.left() >= first.right());
    QCOMPARE(text->offsetAtPoint(second.center()), 1);
    editable->insertText(4, QStringLiteral("er"));
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"Header\rline\u0003"));
    editable->deleteText(0, 1);
    QCOMPARE(reader->text(QAccessible::Value), QString("eader\nline"));
    field->getUndoManager()->closeAllOpenGroups();
    while (field->canUndo()) field->performCommand("undo:");
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"Head\rline\u0003"));
    // A disabled field reads as read-only and takes no edits.
    field->setFieldEnabled(false);
    QVERIFY(reader->state().readOnly);
    editable->insertText(0, QStringLiteral("x"));
    QCOMPARE(reader->text(QAccessible::Value), QString("Head\nline"));
  }

  // A press in the selection that moves drags the selected text: dropped later in the same field it moves there
  // (one undo step), dropped into its own selection it is refused; what the drag carries is the selected text, for
  // any other place to copy.
  void theSelectionDragsWithinTheField() {
    QWidget window;
    auto* field = new LWHooterView(nullptr, &window);
    field->setFieldEnabled(true);
    field->resize(400, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    field->setText(pf::AttributedString(pf::String(u"one two three")));
    field->selectMainTextRange(pf::Range{4, 4});
    const QRect two = QAccessible::queryAccessibleInterface(field)->textInterface()->characterRect(5);
    const QPoint inTwo = field->mapFromGlobal(two.center());
    const QPoint end(field->width() - 2, field->height() / 2);
    QString carried;
    Qt::DropAction answered = Qt::IgnoreAction;
    QPoint dropAt = end;
    field->setDragRunner([&](QDrag& drag, Qt::DropActions actions, Qt::DropAction) {
      carried = drag.mimeData()->text();
      QDragEnterEvent enter(dropAt, actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(field, &enter);
      QDragMoveEvent move(dropAt, actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(field, &move);
      if (!move.isAccepted()) return answered = Qt::IgnoreAction;
      QDropEvent drop(QPointF(dropAt), actions, drag.mimeData(), Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(field, &drop);
      return answered = drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
    });
    auto dragFromTwo = [&] {
      QTest::mousePress(field, Qt::LeftButton, {}, inTwo);
      QMouseEvent moved(QEvent::MouseMove, QPointF(inTwo + QPoint(30, 0)), field->mapToGlobal(QPointF(inTwo + QPoint(30, 0))),
                        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(field, &moved);
      QTest::mouseRelease(field, Qt::LeftButton, {}, inTwo + QPoint(30, 0));
    };
    // Dropped into its own selection: refused, nothing changes.
    dropAt = inTwo;
    dragFromTwo();
    QCOMPARE(carried, QString("two "));
    QCOMPARE(answered, Qt::IgnoreAction);
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"one two three\u0003"));
    // Dropped at the end: moved, and one undo puts it back.
    field->selectMainTextRange(pf::Range{4, 4});
    dropAt = end;
    dragFromTwo();
    QCOMPARE(answered, Qt::MoveAction);
    QVERIFY(!field->isDraggingSelection());
    QCOMPARE(textOf(*field).remove(' '), QString::fromStdU16String(u"onethreetwo\u0003"));
    field->getUndoManager()->closeAllOpenGroups();
    field->performCommand("undo:");
    QCOMPARE(textOf(*field), QString::fromStdU16String(u"one two three\u0003"));
    // A press in the selection that does not move is a click: the caret goes there.
    field->selectMainTextRange(pf::Range{4, 4});
    QTest::mouseClick(field, Qt::LeftButton, {}, inTwo);
    QCOMPARE(field->editor()->mainFlowEditor()->selectedRange().length, 0u);
  }
};

QTEST_MAIN(HooterTextEditorTest)
#include "HooterTextEditorTest.moc"
