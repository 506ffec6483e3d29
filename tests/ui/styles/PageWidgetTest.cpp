// The page widget over an owner stub that, like the page style editor, keeps one spread part and the margins and
// sends them back after each change: the layout of the miniature, the measures (the shared-out body, typing,
// arrows), the text-area borders (drag to whole points, arrows), the header and footer line, clicks going to the
// smallest target, the keys of each page type, and the colour panel serving only its own page.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "foundation/xml/LWXMLColor.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWSpreadPartAttributes.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWMeasureUnit.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/graphics/GraphicsContext.h"
#include "ui/styles/LWPageWidget.h"
#include "ui/styles/LWPageWidgetView.h"

namespace {

struct Owner final : LWPageWidgetOwner, LWPageWidgetHost {
  explicit Owner(int32_t pageType = 1) : widget(pf::make<LWPageWidget>(pf::Size{420, 420})) {
    widget->setOwner(this);
    widget->setHost(this);
    widget->setPageType(pageType);
    widget->setPageSize({595, 842}, false, true, false);
    part = LWSpreadPartAttributes::defaultSpreadPart();
    margins = LWPageMarginsMake(false, 72, 72, 72, 72);
    widget->setSpreadPartAttributes(part.get(), margins);
  }
  ~Owner() override { widget->setHost(nullptr); }

  void setPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override {
    keys.push_back(key);
    part = part->spreadPartAttributesBySettingValue(value.get(), key);
    widget->setSpreadPartAttributes(part.get(), margins);
  }
  void deselectAllButMe(LWPageWidget*) override { ++deselects; }
  void setMargins(const LWPageMargins& m) override {
    sentMargins.push_back(m);
    margins = m;
    widget->setSpreadPartAttributes(part.get(), margins);
  }
  bool pageWidgetIsForAllPages(LWPageWidget*) override { return forAllPages; }
  pf::String styleName() override { return "Page"; }

  void setNeedsDisplay() override { ++redraws; }
  pf::Ref<LWPageBackgroundImage> chooseBackgroundImage() override { ++filePanels; return nullptr; }
  void showColorPanel(LWXMLColor*) override { ++colorPanels; }
  void showImageInspector(const pf::Rect&) override {}
  void reportUnreadableValue(const pf::String& typed) override { reports.push_back(typed); }
  bool editHooter(bool, pf::Ref<pf::AttributedString>& text, float& height, bool& autoHeight) override {
    ++editors;
    if (!editorSaves) return false;
    text = pf::make<pf::AttributedString>(pf::String("Chapter"));
    height = 24;
    autoHeight = false;
    return true;
  }

  void showHeaderAndFooter(float header, float footer) {
    part = part->spreadPartWithFields({{LWSpreadPartAttributes::kHasHeader, pf::Ref<pf::Object>(LWBool::yes())},
                                       {LWSpreadPartAttributes::kHasFooter, pf::Ref<pf::Object>(LWBool::yes())},
                                       {LWSpreadPartAttributes::kHeaderHeight, LWFloat::floatWithNumber(header)},
                                       {LWSpreadPartAttributes::kFooterHeight, LWFloat::floatWithNumber(footer)},
                                       {LWSpreadPartAttributes::kAutoFooterHeight, pf::Ref<pf::Object>(LWBool::yes())}});
    widget->setSpreadPartAttributes(part.get(), margins);
  }
  void click(pf::Point p, int count = 1) {
    widget->mouseDown({p, count, false});
    widget->mouseUp({p, count, false});
  }
  void drag(pf::Point from, pf::Point to, bool shift = false) {
    widget->mouseDown({from, 1, shift});
    widget->mouseDragged({to, 1, shift});
    widget->mouseUp({to, 1, shift});
  }
  void type(LWPageWidget& w, const char* text) {
    for (const char* c = text; *c; ++c) w.keyDown(LWPageWidgetKey{LWPageWidgetKey::none, char32_t(*c)});
  }

  pf::Ref<LWPageWidget> widget;
  pf::Ref<LWSpreadPartAttributes> part;
  LWPageMargins margins{};
  std::vector<pf::String> keys;
  std::vector<LWPageMargins> sentMargins;
  std::vector<pf::String> reports;
  int deselects = 0, redraws = 0, filePanels = 0, colorPanels = 0, editors = 0;
  bool forAllPages = true, editorSaves = true;
};

pf::Point centre(const pf::Rect& r) { return {r.midX(), r.midY()}; }

}  // namespace

class PageWidgetTest : public QObject {
  Q_OBJECT

  QTemporaryDir account_;
  int beeps_ = 0;

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
    pf::UserDefaults::standardUserDefaults()->setInteger(0, "lwdefaultUnits");
    LWTavrenLayoutStartup();
    pf::setBeepHandler([this] { ++beeps_; });
  }
  void cleanupTestCase() {
    pf::setBeepHandler(nullptr);
    pf::UserDefaults::resetStandardUserDefaults();
  }

  void thePageIsCentredInItsBand() {
    Owner o;
    // 420 wide less 132, 420 high less 54: the height decides the scale.
    const pf::Rect page = o.widget->pageBackground().pageRectInView();
    QCOMPARE(page, pf::Rect(std::round(288 * 0.5f + 66 - 259 * 0.5f), std::round(366 * 0.5f + 18 - 366 * 0.5f), 259, 366));
    QCOMPARE(o.widget->leftMarginMeasure().frame(), pf::Rect(page.minX(), page.maxY() + 8, page.width(), 12));
    QCOMPARE(o.widget->topBottomMarginMeasure().frame().minX(), page.maxX() + 11);
    QCOMPARE(o.widget->effectiveHeightMeasure().frame().minX(), page.maxX() + 38);
    QCOMPARE(o.widget->colorWell().frame().origin, (pf::Point{page.minX() + 3, page.minY() + 3}));
    // Half of a spread with the inner side on the left: the band starts 10 from the left edge, 76 narrower.
    o.widget->setPageSize({595, 842}, false, true, true);
    const pf::Rect half = o.widget->pageBackground().pageRectInView();
    QCOMPARE(half.minX(), std::round(344 * 0.5f + 10 - half.width() * 0.5f));
    // The inner side on the right: the vertical measures and the well change sides.
    o.widget->setPageSize({595, 842}, false, false, false);
    const pf::Rect right = o.widget->pageBackground().pageRectInView();
    QCOMPARE(o.widget->topBottomMarginMeasure().frame().minX(), right.minX() - 20);
    QCOMPARE(o.widget->colorWell().frame().minX(), right.maxX() - 16 - 3);
    // Landscape swaps the shown page for the layout and the measures' lengths.
    o.widget->setPageSize({595, 842}, true, true, false);
    QCOMPARE(o.widget->leftMarginMeasure().pageLength(), 842.0f);
    QCOMPARE(o.widget->topBottomMarginMeasure().pageLength(), 595.0f);
    const pf::Rect turned = o.widget->pageBackground().pageRectInView();
    QVERIFY(turned.width() > turned.height());
  }

  void theBodySharesItsChangeBetweenTheMargins() {
    struct Row {
      const char* typed;
      float bottom, top;
    } rows[] = {
        {"500", 171, 171},  // 842 − (72 + 72 + 500) = 198: half to the bottom, the rest to the top
        {"900", 0, 0},      // more than the page: the body is cut to the page
        {"699", 71.5f, 71.5f},  // an odd change: each margin takes half, fractions kept
    };
    for (const Row& row : rows) {
      Owner o;
      LWPageWidgetMeasure& m = o.widget->topBottomMarginMeasure();
      QCOMPARE(m.type(), 5);
      QCOMPARE(m.middleBar().value(), 698.0f);
      o.click(centre(m.middleBar().valueRect()));
      QVERIFY(m.middleBar().selected());
      o.type(*o.widget, row.typed);
      QCOMPARE(m.middleBar().typedString(), pf::String(row.typed));
      o.widget->keyDown(LWPageWidgetKey{LWPageWidgetKey::none, 13});
      QCOMPARE(o.sentMargins.size(), size_t(1));
      QCOMPARE(o.sentMargins[0].bottom, row.bottom);
      QCOMPARE(o.sentMargins[0].top, row.top);
      // What came back dropped the typing.
      QVERIFY(m.middleBar().typedString().isEmpty());
    }
  }

  void arrowsStepTheSelectedBar() {
    Owner o;
    LWPageWidgetMeasure& left = o.widget->leftMarginMeasure();
    o.click(centre(left.startBar().valueRect()));
    const int beeps = beeps_;
    // A horizontal bar beeps at up and down and passes them on...
    QVERIFY(!o.widget->keyDown({LWPageWidgetKey::up, 0}));
    QCOMPARE(beeps_, beeps + 1);
    QVERIFY(o.sentMargins.empty());
    // ...and steps at left and right, one snapped point.
    QVERIFY(o.widget->keyDown({LWPageWidgetKey::right, 0}));
    QCOMPARE(o.sentMargins.back().innerOrLeft, 73.0f);
    // The body bar moves two steps without snapping.
    LWPageWidgetMeasure& body = o.widget->topBottomMarginMeasure();
    o.click(centre(body.middleBar().valueRect()));
    QVERIFY(!left.startBar().selected());
    o.widget->keyDown({LWPageWidgetKey::up, 0});
    QCOMPARE(o.sentMargins.back().bottom, 71.0f);
    QCOMPARE(o.sentMargins.back().top, 71.0f);
    // Unreadable typing commits nothing and says so.
    o.click(centre(body.startBar().valueRect()));
    const size_t sent = o.sentMargins.size();
    o.type(*o.widget, ",,");
    o.widget->keyDown({LWPageWidgetKey::none, 13});
    QCOMPARE(o.sentMargins.size(), sent);
    QCOMPARE(o.reports, std::vector<pf::String>{",,"});
    QVERIFY(body.startBar().typedString().isEmpty());
    // A fractional margin typed in centimetres is kept, and the body bar leaves the other fraction alone.
    LWMeasureUnit::measureUnitWithValue(1)->makeDefault();
    o.type(*o.widget, "2.5");
    o.widget->keyDown({LWPageWidgetKey::none, 13});
    QCOMPARE(o.sentMargins.back().bottom, 2.5f * 28.346457f);
    o.click(centre(body.middleBar().valueRect()));
    const float margins = o.margins.bottom + o.margins.top, shown = body.middleBar().value();
    const float grown = LWMeasureUnit::incrementPointValue(shown, 2, false) - shown;
    o.widget->keyDown({LWPageWidgetKey::up, 0});
    QVERIFY(std::fabs(o.margins.bottom + o.margins.top - (margins - grown)) < 0.01f);
    QVERIFY(o.margins.bottom != std::round(o.margins.bottom));
    LWMeasureUnit::measureUnitWithValue(0)->makeDefault();
  }

  void aDraggedBorderGivesWholePointMargins() {
    Owner o;
    LWPageWidgetContentFrame& frame = o.widget->contentFrame();
    LWPageWidgetBorder& top = frame.border(LWPageWidgetContentFrame::top);
    const pf::Point handle = top.referencePoint();
    // A click and release without moving sends nothing.
    o.click(handle);
    QVERIFY(o.sentMargins.empty());
    QVERIFY(top.selected());
    // Ten widget points down: the top margin grows by 10 / scale, rounded to a whole point.
    const float scale = o.widget->pageBackground().pageRectInView().height() / 842;
    o.drag(handle, {handle.x, handle.y - 10});
    QCOMPARE(o.sentMargins.size(), size_t(1));
    const float dy = handle.y - 10 + 0.5f - o.widget->pageBackground().pageRectInView().minY();
    QCOMPARE(o.sentMargins[0].top, std::round(842 - dy / scale));
    QCOMPARE(o.sentMargins[0].top, std::round(o.sentMargins[0].top));
    QCOMPARE(o.sentMargins[0].bottom, 72.0f);
    // Arrows: the top border's down arrow is one point more; a margin that would go below 0 beeps.
    const float before = o.margins.top;
    QVERIFY(o.widget->keyDown({LWPageWidgetKey::down, 0}));
    QCOMPARE(o.margins.top, before + 1);
    o.setMargins(LWPageMarginsMake(false, 0, 72, 72, 72));
    const int beeps = beeps_;
    const size_t sent = o.sentMargins.size();
    QVERIFY(o.widget->keyDown({LWPageWidgetKey::up, 0}));
    QCOMPARE(beeps_, beeps + 1);
    QCOMPARE(o.sentMargins.size(), sent);
    // With the inner side on the right the left border is the outer margin.
    o.widget->setPageSize({595, 842}, false, false, false);
    LWPageWidgetBorder& left = frame.border(LWPageWidgetContentFrame::left);
    o.click(left.referencePoint());
    o.widget->keyDown({LWPageWidgetKey::left, 0});
    QCOMPARE(o.sentMargins.back().outerOrRight, 71.0f);
    QCOMPARE(o.sentMargins.back().innerOrLeft, 72.0f);
  }

  void clicksGoToTheSmallestTarget() {
    Owner o;
    o.showHeaderAndFooter(40, 30);
    LWPageWidgetHooter& header = o.widget->header();
    // The left border's handle lies in the header area only when the body is small; the top border's handle lies
    // on the header area's top edge: the handle is smaller and wins.
    const pf::Point topHandle = o.widget->contentFrame().border(LWPageWidgetContentFrame::top).referencePoint();
    QVERIFY(header.hitTest(topHandle) > 0);
    QCOMPARE(o.widget->elementForClick(topHandle), static_cast<LWPageWidgetElement*>(&o.widget->contentFrame()));
    // Inside the header area away from every handle: the header.
    const pf::Rect area = header.effectiveHooterRect();
    const pf::Point inside{area.minX() + area.width() / 4, area.midY()};
    QCOMPARE(o.widget->elementForClick(inside), static_cast<LWPageWidgetElement*>(&header));
    // A click on nothing clears every selection here and, through the owner, in the other pages.
    o.click(topHandle);
    QVERIFY(o.widget->contentFrame().selectedBorder());
    const int deselects = o.deselects;
    o.click({2, 2});
    QVERIFY(!o.widget->contentFrame().selectedBorder());
    QCOMPARE(o.deselects, deselects + 1);
  }

  void theHeaderLineSetsTheHeight() {
    Owner o;
    o.showHeaderAndFooter(40, 30);
    LWPageWidgetHooter& header = o.widget->header();
    const float sy = header.scale().height;
    const pf::Point line = header.border().referencePoint();
    const float shown = header.effectiveHooterRect().height();
    // Dragging the header's bottom edge down by 10 widget points makes it taller; its top stays.
    o.drag(line, {line.x, line.y - 10}, true);
    QCOMPARE(o.keys, (std::vector<pf::String>{"oddHeaderHeightOverride", "oddAutoHeaderHeightOverride"}));
    QCOMPARE(pf::cast<LWFloat>(o.part->headerHeight())->floatValue(), std::round((shown + 10) / sy));
    QVERIFY(!o.part->autoHeaderHeight()->boolValue());
    // A stored height above a third of the body is shown at the third.
    o.showHeaderAndFooter(600, 30);
    QCOMPARE(header.effectiveHooterRect().height(),
             std::ceil(header.effectiveHooterRect().maxY()) - std::floor(header.effectiveHooterRect().minY()));
    QVERIFY(header.effectiveHooterRect().height() <= std::ceil(std::floor(698.0f / 3) * sy) + 1);
    // The effective-height measure: a new header height leaves the footer's automatic height alone.
    o.showHeaderAndFooter(40, 30);
    o.keys.clear();
    o.widget->setFirstMeasureValue(30, 50, &o.widget->effectiveHeightMeasure());
    QCOMPARE(o.keys, (std::vector<pf::String>{"oddHeaderHeightOverride", "oddAutoHeaderHeightOverride"}));
    QVERIFY(o.part->autoFooterHeight()->boolValue());
    // The close button switches the header off.
    o.keys.clear();
    o.click(centre(header.closeButton().frame()));
    QCOMPARE(o.keys, std::vector<pf::String>{"oddHeaderVisibleOverride"});
    QVERIFY(!o.part->hasHeader()->boolValue());
  }

  void aClickedPlaceholderCreatesTheFooter() {
    Owner o(2);
    LWPageWidgetHooter& footer = o.widget->footer();
    QVERIFY(!footer.hooterOn());
    const pf::Rect area = footer.effectiveHooterRect();
    const pf::Point inside{area.minX() + 4, area.midY()};
    // Pressed, dragged out and released outside: no editor.
    o.drag(inside, {area.minX() - 30, area.minY() - 30});
    QCOMPARE(o.editors, 0);
    // Released inside: the editor; saving switches the footer on, in the even page's keys.
    o.click(inside);
    QCOMPARE(o.editors, 1);
    QCOMPARE(o.keys, (std::vector<pf::String>{"evenFooterTextOverride", "evenFooterHeightOverride",
                                              "evenAutoFooterHeightOverride", "evenFooterVisibleOverride"}));
    QVERIFY(footer.hooterOn());
    QCOMPARE(footer.hooterHeight(), 24.0f);
    // Cancelling changes nothing.
    o.keys.clear();
    o.editorSaves = false;
    o.click({footer.effectiveHooterRect().minX() + 4, footer.effectiveHooterRect().midY()});
    QVERIFY(o.keys.empty());
  }

  void theColourPanelServesItsOwnPage() {
    Owner first(0);
    Owner even(2);
    const pf::Ref<LWXMLColor> red = LWXMLColor::colorWithCalibratedRed(1, 0, 0, 1);
    // A colour for a well that is not linked lands nowhere.
    first.widget->changeColor(red.get());
    even.widget->changeColor(red.get());
    QVERIFY(first.keys.empty() && even.keys.empty());
    // The first page's well is clicked: its colour goes to the first-page key only.
    first.click(centre(first.widget->colorWell().frame()));
    QCOMPARE(first.colorPanels, 1);
    first.widget->changeColor(red.get());
    even.widget->changeColor(red.get());
    QCOMPARE(first.keys, std::vector<pf::String>{"firstPageBackgroundColor"});
    QVERIFY(even.keys.empty());
    // Another click on the page unlinks the well.
    first.click({2, 2});
    first.widget->changeColor(red.get());
    QCOMPARE(first.keys.size(), size_t(1));
    // The well pressed and released outside ends unselected.
    first.drag(centre(first.widget->colorWell().frame()), {300, 300});
    QVERIFY(!first.widget->colorWell().selected());
  }

  void thePageTypeWordsAndTheImageWell() {
    Owner o;
    QCOMPARE(o.widget->pageTypeString(), pf::String("All"));
    o.forAllPages = false;
    QCOMPARE(o.widget->pageTypeString(), pf::String("Odd"));
    o.widget->setPageType(2);
    QCOMPARE(o.widget->pageTypeString(), pf::String("Even"));
    o.widget->setPageType(7);
    QCOMPARE(o.widget->pageTypeString(), pf::String(""));
    // The image well: pressed and released inside opens the file panel; a cancelled panel changes nothing.
    const pf::Point well = centre(o.widget->pageBackground().imageWellRect());
    QCOMPARE(o.widget->elementForClick(well), static_cast<LWPageWidgetElement*>(&o.widget->pageBackground()));
    o.drag(well, {1, 1});
    QCOMPARE(o.filePanels, 0);
    o.click(well);
    QCOMPARE(o.filePanels, 1);
    QVERIFY(o.keys.empty());
  }

  void theViewShowsThePage() {
    LWPageWidgetView view;
    view.resize(420, 420);
    Owner o;
    view.pageWidget().setOwner(&o);
    view.pageWidget().setPageSize({612, 792}, true, true, false);
    o.showHeaderAndFooter(36, 0);
    view.pageWidget().setSpreadPartAttributes(o.part.get(), LWPageMarginsMake(false, 85, 85, 85, 85));
    const QImage picture = view.renderPicture();
    const pf::Rect page = view.pageWidget().pageBackground().pageRectInView();
    QVERIFY(page.width() > page.height());
    // White paper in the side margin.
    const QColor paper = picture.pixelColor(int(page.minX() + 4), int(view.height() - page.midY()));
    QCOMPARE(paper, QColor(Qt::white));
    if (const char* out = std::getenv("TAVREN_SCREENSHOT_DIR")) picture.save(QString(out) + "/page-widget.png");
    // A press on the top border's handle through Qt's events drags the margin.
    LWPageWidgetBorder& top = view.pageWidget().contentFrame().border(LWPageWidgetContentFrame::top);
    const pf::Point h = top.referencePoint();
    const QPoint at(int(h.x), int(view.height() - h.y));
    QTest::mousePress(&view, Qt::LeftButton, {}, at);
    QMouseEvent move(QEvent::MouseMove, QPointF(at + QPoint(0, 12)), QPointF(at + QPoint(0, 12)), Qt::LeftButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(&view, &move);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, at + QPoint(0, 12));
    QVERIFY(!o.sentMargins.empty());
    QVERIFY(o.sentMargins.back().top > 85);
  }
};

QTEST_MAIN(PageWidgetTest)
#include "PageWidgetTest.moc"
