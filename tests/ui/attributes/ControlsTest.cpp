// The shared controls: the tab views (geometry, hiding and showing, clicks that choose or not), the small controls
// and menu utilities, the text controls, ruler ticks and paths, and the mouse waits of click-or-drag controls.
#include <QAccessible>
#include <QtTest>
#include <QListWidget>
#include <QMenu>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <cstdlib>

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/fonts/LWFontManager.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWParagraphDirection.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "ui/attributes/LWGeometry.h"
#include "ui/attributes/LWMenuUtilities.h"
#include "ui/attributes/LWSmallControls.h"
#include "ui/attributes/LWTabView.h"
#include "ui/attributes/LWTableView.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/attributes/LWViewAdditions.h"

namespace {

struct RecordingDelegate : LWTabViewDelegate {
  std::vector<LWTabViewItem*> selected;
  void tabViewDidSelectTabViewItem(LWTabView*, LWTabViewItem* item) override { selected.push_back(item); }
};

QImage icon(QColor color) {
  QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
  image.fill(color);
  return image;
}

// Qt's y runs down: a point of the y-up space of a widget of the height.
QPoint qtPoint(const QWidget& widget, pf::Point p) { return QPoint(int(p.x), widget.height() - int(p.y)); }

std::vector<const pf::DrawingRecord*> recordsOf(const pf::GraphicsContext& context, pf::DrawingKind kind) {
  std::vector<const pf::DrawingRecord*> out;
  for (const pf::DrawingRecord& r : context.recorder()->records())
    if (r.kind == kind) out.push_back(&r);
  return out;
}

}  // namespace

// A list's rows and what it was told: rows "r0", "r1", ...; the refused row cannot be selected; row 0 is checked
// and row 1 mixed.
struct Rows : LWTableViewDataSource {
  int count = 5;
  int refused = -1;
  std::vector<int> selections, doubleClicks;
  int numberOfRowsForTableView(LWTableView&) override { return count; }
  QString stringForRow(int row, LWTableView&) override { return QString("r%1").arg(row); }
  QImage imageForRow(int, LWTableView&) override { return icon(Qt::red).scaled(9, 9); }
  int cellStateForRow(int row, LWTableView&) override { return row == 0 ? 1 : row == 1 ? -1 : 0; }
  void doubleClickInRowIndex(LWTableView&, int row, const QMouseEvent&) override { doubleClicks.push_back(row); }
  void selectedRowIndex(LWTableView&, int row) override { selections.push_back(row); }
  bool canSelectRow(LWTableView&, int row) override { return row != refused; }
};

class ControlsTest : public QObject {
  Q_OBJECT
  QTemporaryDir account_;

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    QDir(account_.path()).mkpath("config");
    pf::UserDefaults::resetStandardUserDefaults();
    LWTavrenLayoutStartup();
  }
  void cleanupTestCase() { pf::UserDefaults::resetStandardUserDefaults(); }

  void tabViewGeometryAndVisibility() {
    LWTabView tabs;
    tabs.resize(200, 120);
    auto* first = tabs.addTabWithView(new QWidget, "first", QString(), icon(Qt::red), icon(Qt::blue));
    auto* second = tabs.addTabWithView(new QWidget, "second", QString(), icon(Qt::red), icon(Qt::blue));
    auto* third = tabs.addTabWithView(new QWidget, "third", QString(), icon(Qt::red), icon(Qt::blue));
    // The only tab was selected when it was added.
    QCOMPARE(tabs.selectedItem(), first);
    QCOMPARE(tabs.buttonsRect().origin.x, 55.f);
    QCOMPARE(tabs.buttonsRect().size.width, 91.f);
    QCOMPARE(first->buttonRect().origin.x, 55.f);
    QCOMPARE(second->buttonRect().origin.x, 86.f);
    QCOMPARE(third->buttonRect().origin.x, 117.f);
    QCOMPARE(first->buttonRect().origin.y, 120.f - 29);
    QVERIFY(first->firstTab() && !second->firstTab());
    // Hiding the middle moves the third into the second place; hiding the selected selects the first visible.
    second->setVisible(false);
    QCOMPARE(first->buttonRect().origin.x, 70.f);
    QCOMPARE(third->buttonRect().origin.x, 101.f);
    tabs.selectItem(third);
    third->setVisible(false);
    QCOMPARE(tabs.selectedItem(), first);
    third->setVisible(true);
    QCOMPARE(tabs.selectedItem(), first);
    // A hidden tab, or one that is not there, is not selected by identifier.
    tabs.selectItemWithIdentifier("second");
    tabs.selectItemWithIdentifier("nowhere");
    QCOMPARE(tabs.selectedItem(), first);
    // The selected view stands at the content area's origin, shown alone.
    QVERIFY(first->view()->isVisibleTo(&tabs) && !third->view()->isVisibleTo(&tabs));
    QCOMPARE(first->view()->pos(), QPoint(1, 120 - int(tabs.contentRect().maxY())));
  }

  void tabViewClicks() {
    LWTabView tabs;
    RecordingDelegate delegate;
    tabs.setDelegate(&delegate);
    tabs.resize(200, 120);
    tabs.addTabWithView(new QWidget, "a", QString(), icon(Qt::red), icon(Qt::blue));
    auto* b = tabs.addTabWithView(new QWidget, "b", QString(), icon(Qt::red), icon(Qt::blue));
    tabs.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tabs));
    const QPoint onB = qtPoint(tabs, {b->buttonRect().midX(), b->buttonRect().midY()});
    // Pressed, dragged off and released: nothing; dragged back before the release: chosen and told.
    QTest::mousePress(&tabs, Qt::LeftButton, {}, onB);
    QTest::mouseMove(&tabs, QPoint(5, 100));
    QTest::mouseRelease(&tabs, Qt::LeftButton, {}, QPoint(5, 100));
    QVERIFY(delegate.selected.empty());
    QTest::mousePress(&tabs, Qt::LeftButton, {}, onB);
    QTest::mouseMove(&tabs, QPoint(5, 100));
    QTest::mouseMove(&tabs, onB);
    QTest::mouseRelease(&tabs, Qt::LeftButton, {}, onB);
    QCOMPARE(delegate.selected, std::vector<LWTabViewItem*>{b});
    QCOMPARE(tabs.selectedItem(), b);
    // The selected tab clicked again tells nothing; a disabled tab view draws its icons at half opacity and still
    // switches on a click.
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, onB);
    QCOMPARE(delegate.selected.size(), size_t(1));
    QVERIFY(!tabs.tabViewEnabled());
    pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::recordingContext();
    tabs.drawInto(*context);
    std::vector<const pf::DrawingRecord*> images = recordsOf(*context, pf::DrawingKind::Image);
    QCOMPARE(images.size(), size_t(2));
    QCOMPARE(images[0]->alpha, 0.5f);
    QTest::mouseClick(&tabs, Qt::LeftButton, {}, qtPoint(tabs, {tabs.visibleItems()[0]->buttonRect().midX(), 110}));
    QCOMPARE(tabs.selectedItem(), tabs.visibleItems()[0]);
  }

  // The palettes' list: selection by clicks (a refused row, below the last row, a double click on the selected
  // row), reloading with fewer rows, the columns left to right and mirrored, and a disabled list.
  // A screen reader reads the list as a list of its rows: each row's text, which is selected and checked, the row
  // under a point; pressing a row selects it unless the data source refuses; the rows follow reloadData.
  void tableViewIsReadByAScreenReader() {
    QWidget window;
    QScrollArea* area = nullptr;
    LWTableView* list = LWTableView::inScrollArea(&window, &area);
    area->setGeometry(0, 0, 200, 120);
    Rows rows;
    rows.refused = 2;
    list->setDataSource(&rows);
    list->setDrawsCheckmarks(true);
    list->reloadData();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QAccessibleInterface* reader = QAccessible::queryAccessibleInterface(list);
    QVERIFY(reader);
    QCOMPARE(reader->role(), QAccessible::List);
    QCOMPARE(reader->childCount(), 5);
    QAccessibleInterface* row1 = reader->child(1);
    QVERIFY(row1 && row1->isValid());
    QCOMPARE(row1, reader->child(1));  // one interface per row
    QCOMPARE(row1->role(), QAccessible::ListItem);
    QCOMPARE(row1->text(QAccessible::Name), QString("r1"));
    QCOMPARE(row1->parent(), reader);
    QCOMPARE(reader->indexOfChild(row1), 1);
    QVERIFY(reader->child(0)->state().checked);
    QVERIFY(row1->state().checkStateMixed && !row1->state().checked);
    QCOMPARE(reader->childAt(row1->rect().center().x(), row1->rect().center().y()), row1);

    QVERIFY(!row1->state().selected);
    row1->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(list->selectedRow(), 1);
    QVERIFY(row1->state().selected);
    reader->child(2)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());  // refused
    QCOMPARE(list->selectedRow(), 1);
    QCOMPARE(rows.selections, std::vector<int>{1});

    rows.count = 1;
    list->reloadData();
    QCOMPARE(reader->childCount(), 1);
    QVERIFY(!row1->isValid());
    QCOMPARE(row1->text(QAccessible::Name), QString());
    list->setListEnabled(false);
    QVERIFY(reader->child(0)->state().disabled);
    QVERIFY(reader->child(0)->actionInterface()->actionNames().isEmpty());
  }

  void tableViewSelectsDrawsAndMirrors() {
    QWidget window;
    QScrollArea* area = nullptr;
    LWTableView* list = LWTableView::inScrollArea(&window, &area);
    area->setGeometry(0, 0, 200, 120);
    Rows rows;
    rows.refused = 2;
    list->setDataSource(&rows);
    list->reloadData();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(list->height(), 5 * 13);
    QCOMPARE(list->width(), area->viewport()->width());
    auto click = [&](int row) { QTest::mouseClick(list, Qt::LeftButton, {}, QPoint(40, row * 13 + 6)); };
    click(1);
    QCOMPARE(list->selectedRow(), 1);
    click(2);  // refused: nothing changes, and a double click on it tells nothing
    QTest::mouseDClick(list, Qt::LeftButton, {}, QPoint(40, 2 * 13 + 6));
    QCOMPARE(list->selectedRow(), 1);
    QVERIFY(rows.doubleClicks.empty());
    QTest::mouseDClick(list, Qt::LeftButton, {}, QPoint(40, 1 * 13 + 6));
    QCOMPARE(rows.doubleClicks, std::vector<int>{1});
    QVERIFY(list->setSelectedRow(4));
    rows.count = 3;  // fewer rows than the selected index: deselected, then sized
    list->reloadData();
    QCOMPARE(list->selectedRow(), -1);
    QCOMPARE(list->height(), 3 * 13);
    click(0);
    list->resize(list->width(), 200);  // a click below the last row deselects
    click(10);
    QCOMPARE(rows.selections, (std::vector<int>{1, 4, -1, 0, -1}));

    // Left to right with both columns: the check mark at 2, the image at 12, the text from 26.
    list->setDrawsCheckmarks(true);
    list->setDrawsImages(true);
    list->resize(200, 3 * 13);
    list->setSelectedRow(0);
    auto drawn = [&] {
      pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::recordingContext();
      list->drawInto(*context);
      return context;
    };
    pf::Ref<pf::GraphicsContext> context = drawn();
    std::vector<const pf::DrawingRecord*> images = recordsOf(*context, pf::DrawingKind::Image);
    QCOMPARE(images.size(), size_t(3));
    QCOMPARE(images[0]->rect.origin.x, 12.f);
    QCOMPARE(images[0]->alpha, 1.f);
    std::vector<const pf::DrawingRecord*> marks = recordsOf(*context, pf::DrawingKind::Stroke);
    QCOMPARE(marks.size(), size_t(1));  // row 0's check mark; row 1's minus is a fill
    QVERIFY(std::abs(marks[0]->bounds().origin.x - 2.5f) < 1.5f);
    QCOMPARE(list->textEdgeForRow(), 26.f);
    std::vector<const pf::DrawingRecord*> texts = recordsOf(*context, pf::DrawingKind::GlyphRun);
    QCOMPARE(texts.size(), size_t(3));
    QVERIFY(texts[0]->positions.front().x >= 26 && texts[0]->positions.front().x < 28);
    // The selected row is filled with the selection colour under its text.
    bool filled = false;
    for (const pf::DrawingRecord* fill : recordsOf(*context, pf::DrawingKind::Fill))
      filled = filled || (fill->bounds().size.height == 13 && fill->bounds().origin.y == 2 * 13);
    QVERIFY(filled);

    // Mirrored in a 200-point list: the text ends at 174 and runs leftwards, the image and mark on the right.
    list->setRightToLeft(true);
    context = drawn();
    QCOMPARE(list->textEdgeForRow(), 174.f);
    images = recordsOf(*context, pf::DrawingKind::Image);
    QCOMPARE(images[0]->rect.origin.x, 200.f - 10 - 9 - 1);
    texts = recordsOf(*context, pf::DrawingKind::GlyphRun);
    for (const pf::Point& p : texts[0]->positions) QVERIFY(p.x < 174);
    QVERIFY(recordsOf(*context, pf::DrawingKind::Stroke).front()->bounds().origin.x > 180);

    // Disabled: no marks, no selection, images at half opacity, clicks ignored.
    list->setListEnabled(false);
    context = drawn();
    QVERIFY(recordsOf(*context, pf::DrawingKind::Stroke).empty());
    images = recordsOf(*context, pf::DrawingKind::Image);
    QCOMPARE(images[0]->alpha, 0.5f);
    for (const pf::DrawingRecord* fill : recordsOf(*context, pf::DrawingKind::Fill))
      QVERIFY(fill->bounds().size.height != 13);
    click(2);
    QCOMPARE(list->selectedRow(), 0);
  }

  void bottomTabView() {
    LWBottomControlTabView tabs;
    tabs.resize(400, 200);
    auto* a = tabs.addTabWithView(new QWidget, "a", "Odd", icon(Qt::red), icon(Qt::blue));
    auto* b = tabs.addTabWithView(new QWidget, "b", "Even", icon(Qt::red), icon(Qt::blue));
    QCOMPARE(a->buttonRect().origin.x, 112.f);
    QCOMPARE(a->buttonRect().size.width, 88.f);
    QCOMPARE(b->buttonRect().origin.x, 200.f);
    QCOMPARE(b->buttonRect().size.width, 89.f);
    QCOMPARE(tabs.contentRect().origin.y, 70.f);
    // Drawn: the names in the system font, the frame's gradients.
    pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::recordingContext();
    tabs.drawInto(*context);
    QVERIFY(recordsOf(*context, pf::DrawingKind::GlyphRun).size() >= 2);
    QVERIFY(recordsOf(*context, pf::DrawingKind::LinearGradient).size() >= 3);
  }

  void smallControls() {
    LWPopupMenuIconView iconView;
    QCOMPARE(iconView.sizeForSizeMode(1), QSize(37, 32));
    QCOMPARE(iconView.sizeForSizeMode(2), QSize(29, 24));
    // The triangle at y 5 in a 32-point view, y 3 otherwise (at the right edge).
    for (int height : {32, 24, 27}) {
      iconView.resize(37, height);
      pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::recordingContext();
      iconView.drawInto(*context);
      std::vector<const pf::DrawingRecord*> fills = recordsOf(*context, pf::DrawingKind::Fill);
      QVERIFY(!fills.empty());
      QCOMPARE(fills.back()->bounds().origin.y, height == 32 ? 5.f : 3.f);
      QCOMPARE(fills.back()->bounds().maxX(), 37.f);
    }

    // The background control: dragged out and released sends nothing; dragged back in sends the action.
    LWBackgroundControlView background;
    background.resize(50, 50);
    int actions = 0;
    connect(&background, &LWBackgroundControlView::action, [&] { ++actions; });
    background.show();
    QVERIFY(QTest::qWaitForWindowExposed(&background));
    QTest::mousePress(&background, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&background, QPoint(80, 80));
    QTest::mouseRelease(&background, Qt::LeftButton, {}, QPoint(80, 80));
    QCOMPARE(actions, 0);
    QTest::mousePress(&background, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&background, QPoint(80, 80));
    QTest::mouseMove(&background, QPoint(20, 20));
    QTest::mouseRelease(&background, Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(actions, 1);

    // A cell with a 16-point image is 20 points wider than one without.
    QStandardItemModel model;
    model.appendRow(new QStandardItem("Folder name"));
    auto* withImage = new QStandardItem("Folder name");
    withImage->setData(icon(Qt::green), Qt::DecorationRole);
    model.appendRow(withImage);
    LWTextAndImageCell cell;
    QStyleOptionViewItem option;
    option.font = QApplication::font();
    QCOMPARE(cell.sizeHint(option, model.index(1, 0)).width() - cell.sizeHint(option, model.index(0, 0)).width(), 20);

    // The activity monitor: 25 is a black bar 25 rows high, 26 a red one.
    LWActivityMonitorView monitor;
    monitor.resize(80, 50);
    int count = 25;
    monitor.setDataSource({[&] { return count; }, [] {}});
    monitor.monitorBeat();
    count = 26;
    monitor.monitorBeat();
    QCOMPARE(monitor.memory().back(), 26);
    pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::recordingContext();
    monitor.drawInto(*context);
    int black = 0, red = 0;
    for (const pf::DrawingRecord* r : recordsOf(*context, pf::DrawingKind::Fill)) {
      if (r->bounds().size.height == 50 && r->color.red == 0) ++black;
      if (r->bounds().size.height == 52 && r->color.red == 1 && r->color.green == 0) ++red;
    }
    QCOMPARE(black, 1);
    QCOMPARE(red, 1);
  }

  void menus() {
    // A description with sub-items and a selector makes a submenu without an action; one with only a state makes
    // a separator.
    auto row = [](std::initializer_list<pf::Dictionary::Entry> entries) { return pf::make<pf::Dictionary>(entries); };
    auto sub = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{row({{"title", pf::box("Inner")}, {"selector", pf::box("inner:")}})});
    auto rows = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{
        row({{"title", pf::box("Outer")}, {"selector", pf::box("outer:")}, {"subitems", sub}}),
        row({{"cell-state", pf::Number::withInt(1)}}),
        row({{"title", pf::box("Checked")}, {"selector", pf::box("check:")}, {"cell-state", pf::Number::withInt(1)}})});
    QMenu menu;
    std::vector<std::string> performed;
    LWAddItemsForContextualActions(menu, *rows, [](const char*) { return true; },
                                   [&](const char* selector, pf::Ref<pf::Object>) { performed.push_back(selector); });
    QCOMPARE(menu.actions().size(), 3);
    QVERIFY(menu.actions()[0]->menu());
    QVERIFY(menu.actions()[1]->isSeparator());
    QVERIFY(menu.actions()[2]->isChecked());
    menu.actions()[2]->trigger();
    QCOMPARE(performed, std::vector<std::string>{"check:"});

    // The popup helper: dismissed, -1; the first item chosen, 0, and no other action.
    QMenu ruler;
    int itemActions = 0;
    ruler.addAction("Left", [&] { ++itemActions; });
    ruler.addAction("Right", [&] { ++itemActions; });
    QWidget view;
    view.resize(100, 100);
    view.show();
    QTimer::singleShot(50, &ruler, [&] { ruler.close(); });
    QCOMPARE(LWPopupMenuHelper::popupMenu(&ruler, &view, QPoint(10, 10), 0), -1);
    QTimer::singleShot(50, &ruler, [&] { ruler.actions()[0]->activate(QAction::Trigger); ruler.close(); });
    QCOMPARE(LWPopupMenuHelper::indexOfAction(&ruler, ruler.actions()[0]), 0);
    QCOMPARE(itemActions, 0);
    QAction* caption = LWLabeledSeparatorMenuItem("Styles", &ruler);
    QVERIFY(!caption->isEnabled());
    QCOMPARE(LWMoveTabCursor().hotSpot(), QPoint(7, 8));
  }

  void textControls() {
    // A text field left without typing sends nothing; one typed character, one action.
    LWTextField field;
    int sent = 0;
    connect(&field, &LWTextField::action, [&] { ++sent; });
    QVERIFY(!field.sendAction());
    field.show();
    QTest::keyClick(&field, Qt::Key_A);
    QVERIFY(field.sendAction());
    QVERIFY(!field.sendAction());
    QCOMPARE(sent, 1);
    // A special character replaces the selection.
    LWTextFieldWithCustomInsert insert;
    insert.setText("abcd");
    insert.setSelection(1, 2);
    insert.tavrenInsertSpacialCharacter(QString::fromUtf8("\u05D0"));
    QCOMPARE(insert.text(), QString::fromUtf8("a\u05D0d"));
    insert.tavrenInsertCustomCharacter("x");
    QCOMPARE(insert.text(), QString::fromUtf8("a\u05D0xd"));

    // The rollover button: pressed, out and released sends nothing; out and back in sends; disabled ignores.
    LWRolloverTextButton button;
    button.setTitle("Details");
    button.resize(100, 20);
    int actions = 0;
    connect(&button, &LWRolloverTextButton::action, [&] { ++actions; });
    button.show();
    QVERIFY(QTest::qWaitForWindowExposed(&button));
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(button.clickHilight());
    QTest::mouseMove(&button, QPoint(150, 10));
    QVERIFY(!button.clickHilight());
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(150, 10));
    QCOMPARE(actions, 0);
    QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&button, QPoint(150, 10));
    QTest::mouseMove(&button, QPoint(10, 10));
    QTest::mouseRelease(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(actions, 1);
    button.setEnabled(false);
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(actions, 1);
    QVERIFY(std::abs(button.resolvedTitleColorWithMode(0).alphaF() - 0.5) < 0.01);
    button.setEnabled(true);
    button.setAlignment(1);
    const double titleWidth = button.textBounds().width();
    QCOMPARE(button.textBounds().x(), 4 + (100 - 8 - titleWidth));

    // A static text view taller than its text keeps the text at the top with a 2-point margin.
    auto a = pf::make<pf::MutableDictionary>();
    a->setObject(pf::Ref<pf::Object>(LWCharacterStyle::defaultCharacterStyle()), kCharacterStyleKey);
    a->setObject(LWParagraphStyle::styleWithParagraphStyleName("Body"), kParagraphStyleKey);
    a->setObject(pf::Ref<pf::Object>(LWParagraphDirection::defaultInstance()), kParagraphDirectionKey);
    LWStaticTextView text;
    text.resize(300, 200);
    text.setTavrenAttributedString(pf::AttributedString(pf::String(u"A preview line\u0003"), a));
    const pf::Rect box = text.strikeBox();
    QVERIFY(box.size.height > 5 && box.size.height < 60);
    QCOMPARE(box.origin.x, 2.f);
    QCOMPARE(box.maxY(), 200.f - 2);
    QVERIFY(!text.renderPicture().isNull());

    QCOMPARE(LWDescribeFourCharCode(0x61626364), pf::String("abcd"));
    QCOMPARE(LWDescribeFourCharCode(0x61006364), pf::String("a"));
    QCOMPARE(LWDescribeRect({1, 2, 3, 4}), pf::String("origin: x: 1.000, y:2.000, size:width: 3.000, height:4.000"));
    LWBorderlessWindow panel;
    QVERIFY(panel.windowFlags() & Qt::FramelessWindowHint);
  }

  void rulerTicksAndPaths() {
    pf::Ref<LWFont> font = LWFontManager::fontManager().getDefaultFont();
    auto ticks = [&](float firstOffset, int32_t skip, int32_t increment, int32_t period, float rightClip) {
      pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::recordingContext();
      LWDrawRulerTicks(*context, 0, 0, 4, firstOffset, 10, skip, increment, period, false, font.get(), 9, 10, 2, -25,
                       rightClip);
      return context;
    };
    // A first offset of 0 draws the zero tick once: forward 0, 10, 20 and backward -10, -20.
    pf::Ref<pf::GraphicsContext> plain = ticks(0, 0, 0, 1, 25);
    std::vector<float> xs;
    for (const pf::DrawingRecord* r : recordsOf(*plain, pf::DrawingKind::Stroke)) xs.push_back(r->bounds().origin.x);
    QCOMPARE(xs, (std::vector<float>{0.5f, 10.5f, -10.5f, 20.5f, -20.5f}));
    // A skip period of 4 leaves the ticks of pass 4 out (the tenth tick pair).
    pf::Ref<pf::GraphicsContext> skipped = ticks(0, 4, 0, 1, 55);
    std::vector<float> forward;
    for (const pf::DrawingRecord* r : recordsOf(*skipped, pf::DrawingKind::Stroke))
      if (r->bounds().origin.x > 0) forward.push_back(r->bounds().origin.x);
    QCOMPARE(forward, (std::vector<float>{0.5f, 10.5f, 20.5f, 30.5f, 50.5f}));
    // Labels every second pass: 0, 2g, 4g, 6g; the label of pass 8 is wider than the room left before the clip.
    pf::Ref<pf::GraphicsContext> labelled = ticks(0, 0, 3, 2, 90);
    std::vector<size_t> digits;
    for (const pf::DrawingRecord* r : recordsOf(*labelled, pf::DrawingKind::GlyphRun)) digits.push_back(r->glyphs.size());
    QCOMPARE(digits, (std::vector<size_t>{1, 1, 2, 2}));  // "0", "6", "12", "18"
    // A label wider than the room left before the clip limit is not drawn.
    pf::Ref<pf::GraphicsContext> narrow = pf::GraphicsContext::recordingContext();
    LWDrawRulerNumber(12345, 0, 0, 10, *narrow, font.get(), false, 12);
    QVERIFY(recordsOf(*narrow, pf::DrawingKind::GlyphRun).empty());

    // The capsule's half circles bulge out beyond x and x + w.
    pf::Ref<pf::GraphicsContext> capsule = pf::GraphicsContext::recordingContext();
    LWAddCapsulePath(*capsule, 10, 0, 40, 10);
    capsule->fillPath();
    const pf::Rect c = recordsOf(*capsule, pf::DrawingKind::Fill).front()->bounds();
    QVERIFY(c.origin.x < 6 && c.maxX() > 54);
    pf::Ref<pf::GraphicsContext> rounded = pf::GraphicsContext::recordingContext();
    LWStrokeRoundedRect(*rounded, 0, 0, 100, 50, 11);
    QCOMPARE(recordsOf(*rounded, pf::DrawingKind::Stroke).size(), size_t(1));
    // Points in polygons, by the even-odd rule.
    const std::vector<pf::Point> square{{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    QVERIFY(LWPolygonContainsPoint(square, {5, 5}));
    QVERIFY(!LWPolygonContainsPoint(square, {15, 5}));
  }

  void mouseWaits() {
    QWidget view;
    view.resize(100, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The mouse goes up: 1; dragged 3 points: 2; nothing within 50 ms: 0.
    QTimer::singleShot(20, &view, [&] { QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(10, 10)); });
    QCOMPARE(LWWaitForMouseWithEvent(&view, QPointF(10, 10), 5), 1);
    QTimer::singleShot(20, &view, [&] { QTest::mouseMove(&view, QPoint(13, 10)); });
    QCOMPARE(LWWaitForMouseWithEvent(&view, QPointF(10, 10), 5), 2);
    // Two points are not more than two.
    QTimer::singleShot(20, &view, [&] { QTest::mouseMove(&view, QPoint(12, 10)); });
    QCOMPARE(LWWaitForMouseWithEvent(&view, QPointF(10, 10), 0.1), 0);
    QTimer::singleShot(20, &view, [&] { QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(10, 10)); });
    QVERIFY(!LWWaitForMouseHoldOrDrag(&view, QPointF(10, 10), 5));
    QVERIFY(LWWaitForMouseHoldOrDrag(&view, QPointF(10, 10), 0.05));
    // Held still for half a second: no, and not up.
    bool wentUp = true;
    QVERIFY(!LWWaitMouseMoved(&view, QPointF(10, 10), &wentUp));
    QVERIFY(!wentUp);
    QTimer::singleShot(20, &view, [&] { QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(10, 10)); });
    QVERIFY(LWWaitForMouseUpOrMove(&view, QPointF(10, 10)));
  }
};

QTEST_MAIN(ControlsTest)
#include "ControlsTest.moc"
