// The palette system without windows: measurements, heaps, groups, the manager's rules and stored layouts, and the
// tab drag state machine, on fake screens and fake palettes.

#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "ui/attributes/LWPalettesDisabling.h"
#include "ui/palettes/framework/LWTPaletteModel.h"
#include "ui/palettes/framework/LWTPaletteTabDragSession.h"

namespace {

class FakePalette final : public LWTPalette {
 public:
  FakePalette(std::string id, std::vector<std::string>* events) : id_(std::move(id)), events_(events) {}
  std::string paletteIdentification() const override { return id_; }
  QString paletteTitle() const override { return QString::fromStdString(id_); }
  QWidget* surfaceView(int) override { return nullptr; }
  void setPaletteEnabled(bool enabled) override { enabled_ = enabled; }
  void willBecomeSelectedPalette() override { events_->push_back("will-become " + id_); }
  void didBecomeSelectedPalette() override { events_->push_back("did-become " + id_); }
  void willResignSelectedPalette() override { events_->push_back("will-resign " + id_); }
  void didResignSelectedPalette() override { events_->push_back("did-resign " + id_); }
  bool enabled_ = true;

 private:
  std::string id_;
  std::vector<std::string>* events_;
};

class FakeScreens final : public LWTPaletteScreens {
 public:
  std::vector<LWTPaletteScreen> list;
  std::vector<LWTPaletteScreen> screens() const override { return list; }
};

// The application's two default heaps of five and seven palettes.
class FakeDelegate final : public LWTPaletteManagerDelegate {
 public:
  FakeDelegate() {
    for (const auto& heap : defaultPaletteGroups())
      for (const auto& id : heap) palettes[id] = std::make_unique<FakePalette>(id, &events);
  }
  std::vector<std::vector<std::string>> defaultPaletteGroups() const override {
    return {{"character", "paragraph", "list", "section", "page"},
            {"table", "autotitle", "bibliography", "reference", "object", "marker", "statistics"}};
  }
  LWTPalette* paletteWithID(const std::string& id) const override {
    const auto it = palettes.find(id);
    return it == palettes.end() ? nullptr : it->second.get();
  }
  FakePalette* operator[](const std::string& id) { return palettes.at(id).get(); }
  std::map<std::string, std::unique_ptr<FakePalette>> palettes;
  std::vector<std::string> events;
};

LWTPaletteScreen screen(float x, float y, float w, float h, float menuBar = 22) {
  return {pf::Rect(x, y, w, h), pf::Rect(x, y, w, h - menuBar)};
}

std::vector<std::string> ids(const LWTPaletteHeap& heap) {
  std::vector<std::string> out;
  for (LWTPalette* p : heap.palettes()) out.push_back(p->paletteIdentification());
  return out;
}

// A heap and group of fake palettes of a manager.
struct Rig {
  Rig() : manager(&delegate, &screens, defaults.get()) { screens.list = {screen(0, 0, 1440, 900)}; }
  LWTPaletteHeapGroup* group(const std::vector<std::string>& heapIds, pf::Point origin, bool visible = true) {
    auto heap = pf::make<LWTPaletteHeap>(manager.tabDisplayMode(), manager.tabDisplaySize());
    for (const auto& id : heapIds) heap->addPalette(delegate[id]);
    heap->setSelectedPaletteIndex(0);
    LWTPaletteHeapGroup* g = manager.packHeap(heap, origin);
    g->setVisible(visible);
    return g;
  }
  FakeDelegate delegate;
  FakeScreens screens;
  // A store of its own for every rig.
  pf::Ref<pf::UserDefaults> defaults = pf::make<pf::UserDefaults>(pf::String::format("tavren.palettes.test%d", ++count));
  static inline int count = 0;
  LWTPaletteManager manager;
};

}  // namespace

class PaletteLogicTest : public QObject {
  Q_OBJECT
  QTemporaryDir account_;

 private slots:
  void initTestCase() {
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    QDir(account_.path()).mkpath("config");
  }

  void tabMeasurements_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("size");
    QTest::addColumn<QSizeF>("tab");
    QTest::newRow("icon small") << 0 << 0 << QSizeF(42, 34);
    QTest::newRow("icon normal") << 0 << 1 << QSizeF(50, 42);
    QTest::newRow("text small") << 1 << 0 << QSizeF(83, 25);
    QTest::newRow("text normal") << 1 << 1 << QSizeF(83, 25);
    QTest::newRow("both small") << 2 << 0 << QSizeF(83, 50);
    QTest::newRow("both normal") << 2 << 1 << QSizeF(83, 58);
    QTest::newRow("mode out of range") << 3 << 1 << QSizeF(0, 0);
    QTest::newRow("size out of range") << 2 << -1 << QSizeF(0, 0);
  }
  void tabMeasurements() {
    QFETCH(int, mode);
    QFETCH(int, size);
    QFETCH(QSizeF, tab);
    const pf::Size s = LWTPaletteTabSize(mode, size);
    QCOMPARE(QSizeF(s.width, s.height), tab);
    // Every heap is the tab width beside the 235-point body, 376 points high.
    QCOMPARE(LWTPaletteHeapSize(mode, size).width, float(tab.width() + 235));
    QCOMPARE(LWTPaletteHeapSize(mode, size).height, 376.f);
  }

  void tabsShrinkOnePointAtATime() {
    // Text tabs in 20 points: bottom 6, bottom 5, top 4, bottom 4, then text 12 at 9 points.
    LWTPaletteTabMeasurements m = LWTPaletteShrinkTabMeasurements(LWTPaletteTabMeasurementsFor(1, 1), 20);
    QCOMPARE(m.bottomInset, 4);
    QCOMPARE(m.topInset, 4);
    QCOMPARE(m.textHeight, 12);
    QCOMPARE(m.fontSize, 9);
    QCOMPARE(m.naturalHeight(), 20);
    // Five tabs of 58 points in a 200-point strip are 40 high: insets 4 and an icon of 18; gap and text stay.
    const pf::Size tab = LWTPaletteEffectiveTabSize(2, 1, 200, 5);
    QCOMPARE(tab.height, 40.f);
    m = LWTPaletteShrinkTabMeasurements(LWTPaletteTabMeasurementsFor(2, 1), tab.height);
    QCOMPARE(m.bottomInset, 4);
    QCOMPARE(m.topInset, 4);
    QCOMPARE(m.iconHeight, 18);
    QCOMPARE(m.iconTextGap, 1);
    QCOMPARE(m.textHeight, 13);
    // An empty strip hit-tests to -1; a point below the last tab gives the last.
    QCOMPARE(LWTPaletteTabHitTest(354, 58, {10, 300}, 0), -1);
    QCOMPARE(LWTPaletteTabHitTest(354, 58, {10, 2}, 3), 2);
    QCOMPARE(LWTPaletteTabHitTest(354, 58, {10, 353}, 3), 0);
  }

  void titleTabsShareTheTitleBar() {
    // Three surfaces in a 275-point heap with a 40-point strip and an 18-point bulge.
    const pf::Rect bar(0, 360, 275, 16);
    const float xs[] = {17, 90, 163}, widths[] = {74, 74, 73};
    for (int i = 0; i < 3; ++i) {
      const pf::Rect r = LWTPaletteTitleTabRect(bar, 40, 18, i, 3);
      QCOMPARE(r.minX(), xs[i]);
      QCOMPARE(r.width(), widths[i]);
    }
    QCOMPARE(LWTPaletteTitleTabRect(bar, 40, 18, 2, 3).maxX(), 275.f - 39);
    // One surface: one tab from the bar's left edge.
    QCOMPARE(LWTPaletteTitleTabRect(bar, 40, 18, 0, 1), pf::Rect(0, 360, 236, 16));
  }

  void limitWindowFrame_data() {
    QTest::addColumn<QRectF>("frame");
    QTest::addColumn<QRectF>("limited");
    // The fudged visible frame of the tests: (1, 1, 1438, 877).
    QTest::newRow("inside stays") << QRectF(100, 100, 318, 376) << QRectF(100, 100, 318, 376);
    QTest::newRow("above the top") << QRectF(100, 700, 318, 376) << QRectF(100, 878 - 376, 318, 376);
    QTest::newRow("below keeps the title bar") << QRectF(100, -500, 318, 376) << QRectF(100, 1 + 16 - 376, 318, 376);
    QTest::newRow("left edge") << QRectF(-50, 100, 318, 376) << QRectF(1, 100, 318, 376);
    QTest::newRow("right edge") << QRectF(1300, 100, 318, 376) << QRectF(1439 - 318, 100, 318, 376);
    QTest::newRow("wider than the screen") << QRectF(0, 100, 2000, 376) << QRectF(1439 - 2000, 100, 2000, 376);
  }
  void limitWindowFrame() {
    QFETCH(QRectF, frame);
    QFETCH(QRectF, limited);
    const std::vector<LWTPaletteScreen> screens{screen(0, 0, 1440, 900)};
    const pf::Rect v = LWTPaletteFudgedVisibleFrame(screens, 0);
    QCOMPARE(v, pf::Rect(1, 1, 1438, 877));
    const pf::Rect r = LWTPaletteLimitWindowFrame(
        pf::Rect(float(frame.x()), float(frame.y()), float(frame.width()), float(frame.height())), v, 16);
    QCOMPARE(QRectF(r.minX(), r.minY(), r.width(), r.height()), limited);
  }

  void heapSelectionRules() {
    std::vector<std::string> events;
    FakePalette a("a", &events), b("b", &events), c("c", &events), d("d", &events);
    auto heap = pf::make<LWTPaletteHeap>(2, 1);
    for (auto* p : {&a, &b, &c, &d}) heap->addPalette(p);
    QCOMPARE(heap->selectedPaletteIndex(), -1);
    heap->setSelectedPaletteIndex(0);
    heap->setSelectedPaletteIndex(1);
    const std::vector<std::string> order{"will-become a", "did-become a", "will-resign a",
                                         "did-resign a",  "will-become b", "did-become b"};
    QCOMPARE(events, order);
    // Moving the selected palette from 0 to insertion point 3 of four leaves it selected at 2.
    heap->setSelectedPaletteIndex(0);
    QCOMPARE(heap->movePaletteFromIndex(0, 3), 2);
    QCOMPARE(heap->selectedPalette(), &a);
    QCOMPARE(ids(*heap), (std::vector<std::string>{"b", "c", "a", "d"}));
    // An unselected palette moved across the selected one keeps the selection on the same palette.
    heap->movePaletteFromIndex(3, 0);
    QCOMPARE(heap->selectedPalette(), &a);
    // Inserting before the selected one keeps it selected.
    FakePalette e("e", &events);
    heap->insertPalette(&e, 0);
    QCOMPARE(heap->selectedPalette(), &a);
    // Removing the selected palette selects the next one; when it was last, the previous one.
    QCOMPARE(ids(*heap), (std::vector<std::string>{"e", "d", "b", "c", "a"}));
    heap->removePalette(&a);
    QCOMPARE(heap->selectedPalette(), &c);
    heap->setSelectedPaletteIndex(1);
    heap->removePalette(&d);
    QCOMPARE(heap->selectedPalette(), &b);
    heap->removePalette(&e);
    heap->removePalette(&c);
    QCOMPARE(heap->selectedPalette(), &b);
    events.clear();
    heap->removePalette(&b);
    QCOMPARE(heap->selectedPaletteIndex(), -1);
    QCOMPARE(events, (std::vector<std::string>{"will-resign b", "did-resign b"}));
    // A heap with a two-tab drag: a point over the strip between tabs belongs to the heap, the body does not.
    heap->addPalette(&a);
    heap->addPalette(&b);
    const pf::Rect strip = heap->tabStripFrame();
    QCOMPARE(heap->tabIndexAtLocation({strip.midX(), strip.minY() + 1}), 1);
    QCOMPARE(heap->tabIndexAtLocation({10, 100}), -1);
  }

  void firstLaunchGetsTheDefaultLayout() {
    Rig rig;
    rig.manager.loadDefaultConfiguration();
    QVERIFY(rig.manager.isConfigured());
    QCOMPARE(rig.manager.paletteHeapGroups().size(), size_t(1));
    LWTPaletteHeapGroup* group = rig.manager.paletteHeapGroups()[0].get();
    QVERIFY(group->isVisible());
    QCOMPARE(group->heaps().size(), size_t(2));
    QCOMPARE(group->heaps()[0]->palettes().size(), size_t(5));
    QCOMPARE(group->heaps()[1]->palettes().size(), size_t(7));
    QCOMPARE(group->heaps()[1]->selectedPalette(), rig.delegate["table"]);
    QCOMPARE(rig.manager.tabDisplayMode(), 2);
    QCOMPARE(rig.manager.tabDisplaySize(), 1);
    // At the top right of the visible frame (900 less a 22-point menu bar).
    QCOMPARE(group->frame(), pf::Rect(1440 - 318, 878 - 752, 318, 752));
  }

  void layoutsRoundTripPerArrangement() {
    Rig rig;
    rig.manager.loadDefaultConfiguration();
    LWTPaletteHeapGroup* group = rig.manager.paletteHeapGroups()[0].get();
    group->heaps()[0]->setSelectedPalette(rig.delegate["list"]);
    group->heaps()[1]->movePaletteFromIndex(6, 0);
    group->setFrameOrigin({40, 60});
    rig.manager.togglePalettes();
    rig.manager.setTabDisplaySize(0);
    const pf::Ref<pf::Dictionary> before = rig.manager.paletteConfigurationDictionary();
    rig.manager.saveCurrentConfiguration();

    LWTPaletteManager again(&rig.delegate, &rig.screens, rig.defaults.get());
    again.loadDefaultConfiguration();
    QVERIFY(again.paletteConfigurationDictionary()->isEqual(before.get()));
    QCOMPARE(again.paletteHeapGroups()[0]->frame().origin, (pf::Point{40, 60}));
    QVERIFY(!again.paletteHeapGroups()[0]->isVisible());
    // The toggle state came back: the next toggle shows the same group.
    again.togglePalettes();
    QVERIFY(again.paletteHeapGroups()[0]->isVisible());

    // Two screens swapped in the list are another arrangement.
    const auto a = screen(0, 0, 1440, 900), b = screen(1440, 0, 1920, 1080, 0);
    QVERIFY(LWTPaletteScreenConfigurationKey({a, b}) != LWTPaletteScreenConfigurationKey({b, a}));
    QCOMPARE(LWTPaletteScreenConfigurationKey({a, b}),
             std::string("{{0, 0}, {1440, 900}};{{1440, 0}, {1920, 1080}}"));
    // Saving with no group leaves the store as it was.
    LWTPaletteManager empty(&rig.delegate, &rig.screens, rig.defaults.get());
    const pf::Ref<pf::Dictionary> stored = rig.defaults->dictionaryForKey("LWPaletteConfigurations");
    empty.saveCurrentConfiguration();
    QVERIFY(rig.defaults->dictionaryForKey("LWPaletteConfigurations")->isEqual(stored.get()));
  }

  void anotherArrangementIsFittedOrMerged_data() {
    QTest::addColumn<float>("visibleHeight");
    QTest::addColumn<bool>("merged");
    QTest::newRow("800 merges") << 800.f << true;
    QTest::newRow("801 moves") << 801.f << false;
  }
  void anotherArrangementIsFittedOrMerged() {
    QFETCH(float, visibleHeight);
    QFETCH(bool, merged);
    Rig rig;
    rig.manager.loadDefaultConfiguration();
    // Two groups: the second heap torn off to the far left, off screen.
    LWTPaletteHeapGroup* first = rig.manager.paletteHeapGroups()[0].get();
    first->heaps()[0]->setSelectedPalette(rig.delegate["paragraph"]);
    LWTPaletteHeapGroup* second = first->splitGroupAtIndex(1);
    second->setFrameOrigin({-3000, 20});
    rig.manager.togglePalettes();
    rig.manager.saveCurrentConfiguration();
    // A new screen of another size: the layout saved last is fitted to it.
    rig.screens.list = {{pf::Rect(0, 0, 1280, visibleHeight + 22), pf::Rect(0, 0, 1280, visibleHeight)}};
    rig.manager.loadDefaultConfiguration();
    const auto& groups = rig.manager.paletteHeapGroups();
    if (merged) {
      QCOMPARE(groups.size(), size_t(1));
      QCOMPARE(groups[0]->heaps().size(), size_t(1));
      QCOMPARE(groups[0]->heaps()[0]->palettes().size(), size_t(12));
      QCOMPARE(ids(*groups[0]->heaps()[0]).front(), std::string("character"));
      QCOMPARE(groups[0]->heaps()[0]->selectedPalette(), rig.delegate["paragraph"]);
      QVERIFY(groups[0]->isVisible());
      QVERIFY(rig.manager.toggledGroupIDs().empty());
    } else {
      QCOMPARE(groups.size(), size_t(2));
      QCOMPARE(groups[1]->frame().minX(), 0.f);
      QCOMPARE(groups[1]->frame().minY(), 20.f);
      QCOMPARE(rig.manager.toggledGroupIDs().size(), size_t(2));
    }
  }

  void damagedLayoutsAreCheckedBeforeUse() {
    Rig rig;
    // Wrong types, unknown and repeated palettes, a rectangle that is not one, a mode out of range.
    auto heapA = pf::make<pf::MutableDictionary>();
    heapA->setObject(pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::box("table"), pf::box("gone"),
                                                                            pf::Number::withInt(4), pf::box("table")}),
                     "LWTPalettesConfigurationHeapPalettesArray");
    heapA->setObject(pf::box("character"), "LWTPalettesConfigurationHeapSelectedPaletteID");
    auto heapB = pf::make<pf::MutableDictionary>();
    heapB->setObject(pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::box("table"), pf::box("nothing")}),
                     "LWTPalettesConfigurationHeapPalettesArray");
    auto group = pf::make<pf::MutableDictionary>();
    group->setObject(pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{heapA, pf::box("x"), heapB}),
                     "LWTPalettesConfigurationHeapGroupHeapsArray");
    group->setObject(pf::box("{{nan, 1}, {2, 3}}"), "LWTPalettesConfigurationHeapGroupRect");
    group->setObject(pf::Number::withBool(true), "LWTPalettesConfigurationHeapGroupVisible");
    auto layout = pf::make<pf::MutableDictionary>();
    layout->setObject(pf::Number::withInt(77), "LWTPConfigurationTabDisplayMode");
    layout->setObject(pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{group, pf::Number::withInt(1)}),
                      "LWTPConfigurationHeapGroupsArray");
    rig.manager.setPaletteConfigurationDictionary(layout.get());
    QCOMPARE(rig.manager.tabDisplayMode(), 0);
    const auto& groups = rig.manager.paletteHeapGroups();
    // The stored group with its one usable heap, and a hidden group with every palette it did not place.
    QCOMPARE(groups.size(), size_t(2));
    QCOMPARE(groups[0]->heaps().size(), size_t(1));
    QCOMPARE(ids(*groups[0]->heaps()[0]), std::vector<std::string>{"table"});
    QCOMPARE(groups[0]->heaps()[0]->selectedPalette(), rig.delegate["table"]);
    QVERIFY(groups[0]->isVisible());
    QCOMPARE(groups[0]->frame().maxX(), 1440.f);
    QCOMPARE(groups[1]->heaps()[0]->palettes().size(), size_t(11));
    QVERIFY(!groups[1]->isVisible());
    // So every palette can still be revealed.
    rig.manager.revealPalette(rig.delegate["statistics"]);
    QVERIFY(rig.manager.isPaletteShown(rig.delegate["statistics"]));
  }

  void snapWithinTenPoints() {
    Rig rig;
    LWTPaletteHeapGroup* upper = rig.group({"character"}, {100, 500});
    LWTPaletteHeapGroup* twin = rig.group({"paragraph"}, {100, 500});
    LWTPaletteHeapGroup* dragged = rig.group({"table"}, {600, 100});
    const float h = dragged->frame().height(), w = dragged->frame().width();
    // The dragged group's top-left corner 10 points from the others' bottom-left corner: the first registered wins.
    QCOMPARE(rig.manager.paletteHeapGroupToSnapFrameTo(pf::Rect(106, 500 - 8 - h, w, h), dragged), upper);
    QVERIFY(!rig.manager.paletteHeapGroupToSnapFrameTo(pf::Rect(110.5f, 500 - h, w, h), dragged));
    twin->setVisible(false);
    // A drag step snaps the group below and the release joins it.
    const pf::Point offset{10, h - 5};
    LWTPaletteHeapGroup* target = dragged->mouseDraggedTo({104 + 10, 500 + 3 - 5}, offset);
    QCOMPARE(target, upper);
    QCOMPARE(dragged->frame().origin, (pf::Point{100, 500 - h}));
    upper->appendGroup(dragged);
    QCOMPARE(upper->heaps().size(), size_t(2));
    QCOMPARE(rig.manager.paletteHeapGroups().size(), size_t(2));
    QCOMPARE(upper->frame().maxY(), 500.f + h);
  }

  void splitAndDetachKeepHeapsInPlace() {
    Rig rig;
    LWTPaletteHeapGroup* group = rig.group({"character"}, {200, 100});
    for (const char* id : {"paragraph", "table"}) {
      auto heap = pf::make<LWTPaletteHeap>(2, 0);
      heap->addPalette(rig.delegate[id]);
      group->addHeap(heap);
    }
    const pf::Rect frame = group->frame();
    // The second of three heaps dragged by its title bar: it and the third form a new group where they were.
    LWTPaletteHeapGroup* lower = group->groupToDragForHeap(group->heaps()[1].get());
    QCOMPARE(lower->heaps().size(), size_t(2));
    QCOMPARE(lower->frame().origin, frame.origin);
    QCOMPARE(group->frame().maxY(), frame.maxY());
    QCOMPARE(group->frame().maxX(), frame.maxX());
    QCOMPARE(group->heaps().size(), size_t(1));
    // Detaching the first of two heaps answers the group itself; the other goes to a group of its own.
    QCOMPARE(lower->detachHeap(lower->heaps()[0].get()), lower);
    QCOMPARE(rig.manager.paletteHeapGroups().size(), size_t(3));
    pf::LogCapture log;
    auto stranger = pf::make<LWTPaletteHeap>(2, 0);
    QVERIFY(!group->detachHeap(stranger.get()));
    QVERIFY(log.contains("LWTPaletteHeapGroup: detachHeap called with heap not belonging to group"));
    // A group outside a manager keeps its heaps: nothing would hold a group split off it.
    auto alone = pf::make<LWTPaletteHeapGroup>();
    for (int i = 0; i < 2; i++) alone->addHeap(pf::make<LWTPaletteHeap>(2, 0));
    QVERIFY(!alone->splitGroupAtIndex(1));
    QVERIFY(!alone->groupToDragForHeap(alone->heaps()[1].get()));
    QCOMPARE(alone->heaps().size(), size_t(2));
    // A change of tab mode keeps the right edge.
    const float right = group->frame().maxX();
    rig.manager.setTabDisplayMode(0);
    QCOMPARE(group->frame().maxX(), right);
    QCOMPARE(group->frame().width(), 235.f + 42);
  }

  void toggleHideAndEnable() {
    Rig rig;
    LWTPaletteHeapGroup* a = rig.group({"character"}, {0, 0});
    LWTPaletteHeapGroup* b = rig.group({"table"}, {400, 0});
    LWTPaletteHeapGroup* c = rig.group({"marker"}, {800, 0}, false);
    rig.manager.togglePalettes();
    QVERIFY(!a->isVisible() && !b->isVisible());
    rig.manager.togglePalettes();
    QVERIFY(a->isVisible() && b->isVisible() && !c->isVisible());
    // A record whose heads no longer match shows every group.
    rig.manager.togglePalettes();
    a->heaps()[0]->insertPalette(rig.delegate["page"], 0);
    b->heaps()[0]->insertPalette(rig.delegate["list"], 0);
    rig.manager.togglePalettes();
    QVERIFY(a->isVisible() && b->isVisible() && c->isVisible());
    // Hidden and shown again: exactly the groups that were visible; reveal is refused meanwhile.
    c->setVisible(false);
    rig.manager.setPalettesHidden(true);
    rig.manager.setPalettesHidden(true);
    QVERIFY(rig.manager.visibleGroups().empty());
    pf::LogCapture log;
    rig.manager.revealPalette(rig.delegate["marker"]);
    QVERIFY(log.contains("revealPalette called while palettes hidden"));
    rig.manager.setPalettesHidden(false);
    QVERIFY(a->isVisible() && b->isVisible() && !c->isVisible());
    // Nested modal panels: the palettes come back when the last one ends.
    rig.manager.setPalettesEnabled(false);
    {
      LWPalettesDisabled inner;
      rig.manager.setPalettesEnabled(false);
      rig.manager.setPalettesEnabled(true);
      QVERIFY(!rig.delegate["marker"]->enabled_);
    }
    QVERIFY(!rig.delegate["character"]->enabled_);
    rig.manager.setPalettesEnabled(true);
    QVERIFY(rig.delegate["character"]->enabled_ && rig.delegate["statistics"]->enabled_);
    rig.manager.setPalettesEnabled(true);
    QVERIFY(log.contains("LWTPaletteManager: setPalettesEnabled YES without a matching NO"));
    QVERIFY(rig.manager.palettesEnabled());
  }

  void revealInFullScreen() {
    Rig rig;
    rig.manager.loadDefaultConfiguration();
    LWTPaletteHeapGroup* group = rig.manager.paletteHeapGroups()[0].get();
    // A palette moved out into a group of its own; in full screen it comes back to the heap with fewer palettes.
    auto alone = group->heaps()[1]->newDetachPalette(rig.delegate["statistics"]);
    LWTPaletteHeapGroup* other = rig.manager.packHeap(alone, {10, 10});
    rig.manager.enterFullScreenMode(false);
    LWTPaletteHeapGroup* full = rig.manager.fullScreenHeapGroup();
    QVERIFY(full);
    QCOMPARE(full->frame().maxX(), 1440.f);
    QCOMPARE(full->frame().maxY(), 900.f);
    LWTPaletteHeap* heapOfStatistics = rig.manager.heapForPalette(rig.delegate["statistics"]);
    QVERIFY(heapOfStatistics && heapOfStatistics->group() != full);
    rig.manager.revealPalette(rig.delegate["statistics"]);
    QCOMPARE(rig.manager.heapForPalette(rig.delegate["statistics"])->group(), full);
    QCOMPARE(full->heaps()[0]->palettes().size(), size_t(6));
    (void)other;
    // The full-screen group's heaps keep their last palette and cannot be dragged.
    QVERIFY(!full->canDragPalettesOut());
    QVERIFY(!full->groupToDragForHeap(full->heaps()[0].get()));
    rig.manager.exitFullScreenMode();
    QVERIFY(!rig.manager.inFullScreenMode());

    // A layout with no two-heap group: in full screen, revealing shows the palette where it is.
    Rig single;
    single.manager.loadDefaultConfiguration();
    single.manager.paletteHeapGroups()[0]->splitGroupAtIndex(1)->setVisible(false);
    single.manager.enterFullScreenMode(true);
    QVERIFY(single.manager.inFullScreenMode());
    QVERIFY(!single.manager.fullScreenHeapGroup());
    single.manager.revealPalette(single.delegate["table"]);
    QVERIFY(single.manager.isPaletteShown(single.delegate["table"]));
    single.manager.togglePalettes();
    single.manager.positionFullScreenPalette();
    QCOMPARE(single.manager.paletteHeapGroups().size(), size_t(2));
  }

  void tabDragRearrangesMovesAndTearsOut() {
    Rig rig;
    LWTPaletteHeapGroup* left = rig.group({"character", "paragraph", "list"}, {100, 300});
    LWTPaletteHeapGroup* right = rig.group({"table", "marker"}, {700, 300});
    LWTPaletteHeap* heap = left->heaps()[0].get();
    auto tabCentre = [](LWTPaletteHeapGroup* g, int index) {
      const pf::Rect r = g->heaps()[0]->tabRectForPaletteIndex(index);
      return pf::Point{g->frame().minX() + r.midX(), g->frame().minY() + r.midY()};
    };
    // Within the heap: the first tab dropped on the third slot.
    {
      LWTPaletteTabDragSession session(rig.manager);
      QVERIFY(session.start(0, heap, {10, 10}, true));
      QCOMPARE(heap->draggedPaletteIndex(), 0);
      session.moveTo(tabCentre(left, 2));
      QCOMPARE(heap->dropCursorIndex(), 2);
      session.release();
      QCOMPARE(ids(*heap), (std::vector<std::string>{"paragraph", "list", "character"}));
      QCOMPARE(heap->draggedPaletteIndex(), -1);
      QCOMPARE(heap->dropCursorIndex(), -1);
    }
    // Into another group's heap.
    {
      LWTPaletteTabDragSession session(rig.manager);
      QVERIFY(session.start(2, heap, {10, 10}, true));
      session.moveTo(tabCentre(right, 1));
      QVERIFY(session.isRearranging());
      QCOMPARE(session.containerHeap(), right->heaps()[0].get());
      session.release();
      QCOMPARE(ids(*right->heaps()[0]), (std::vector<std::string>{"table", "character", "marker"}));
      QCOMPARE(ids(*heap), (std::vector<std::string>{"paragraph", "list"}));
    }
    // Out of every heap: a new group under the mouse; back in during the same drag it dissolves.
    {
      LWTPaletteTabDragSession session(rig.manager);
      QVERIFY(session.start(1, heap, {10, 10}, true));
      session.moveTo({400, 200});
      QVERIFY(!session.isRearranging());
      LWTPaletteHeapGroup* torn = session.containerGroup();
      QVERIFY(torn && torn->isVisible());
      QCOMPARE(rig.manager.paletteHeapGroups().size(), size_t(3));
      const pf::Rect tab = torn->heaps()[0]->tabRectForPaletteIndex(0);
      QCOMPARE(torn->frame().minX() + tab.minX() + 10, 400.f);
      session.moveTo(tabCentre(left, 0));
      QVERIFY(session.isRearranging());
      QCOMPARE(rig.manager.paletteHeapGroups().size(), size_t(2));
      session.release();
      QCOMPARE(ids(*heap), (std::vector<std::string>{"list", "paragraph"}));
    }
    // Torn out and released over nothing: it stays in a group of its own where it was dropped.
    {
      LWTPaletteTabDragSession session(rig.manager);
      QVERIFY(session.start(0, heap, {10, 10}, true));
      session.moveTo({400, 200});
      session.moveTo({420, 230});
      session.release();
      QCOMPARE(rig.manager.paletteHeapGroups().size(), size_t(3));
      LWTPaletteHeap* alone = rig.manager.heapForPalette(rig.delegate["list"]);
      QCOMPARE(alone->palettes().size(), size_t(1));
      QCOMPARE(alone->group()->frame().minX() + alone->tabRectForPaletteIndex(0).minX() + 10, 420.f);
      // Its only tab drags the whole group; a group that may not lose palettes starts no drag at all.
      LWTPaletteTabDragSession whole(rig.manager);
      QVERIFY(!whole.start(0, alone, {10, 10}, false));
      QVERIFY(whole.start(0, alone, {10, 10}, true));
      QCOMPARE(whole.containerGroup(), alone->group());
      whole.moveTo(tabCentre(right, 0));
      whole.release();
      QCOMPARE(rig.manager.paletteHeapGroups().size(), size_t(2));
      QCOMPARE(ids(*right->heaps()[0]).front(), std::string("list"));
    }
    // Without tear-out the tab stays in its heap, in its last slot.
    {
      heap->addPalette(rig.delegate["page"]);
      LWTPaletteTabDragSession session(rig.manager);
      QVERIFY(session.start(0, heap, {10, 10}, false));
      session.moveTo({10, 10});
      QVERIFY(session.isRearranging());
      QCOMPARE(session.containerHeap(), heap);
      session.release();
      QCOMPARE(ids(*heap), (std::vector<std::string>{"paragraph", "page"}));
    }
  }
};

QTEST_GUILESS_MAIN(PaletteLogicTest)
#include "PaletteLogicTest.moc"
