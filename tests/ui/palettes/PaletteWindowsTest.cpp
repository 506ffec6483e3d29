// The palette groups' windows on Qt's offscreen platform: what a heap shows, the heap menu, the close box, and a
// heap that moves into another group's window.

#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

#include <map>
#include <memory>

#include "platform/ui/WindowSystem.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/palettes/LWTPaletteSystem.h"

namespace {

class LabelPalette final : public LWTPalette {
 public:
  explicit LabelPalette(std::string id) : id_(std::move(id)) {}
  ~LabelPalette() override { delete surface_; }
  std::string paletteIdentification() const override { return id_; }
  QString paletteTitle() const override { return QString::fromStdString(id_); }
  QWidget* surfaceView(int) override {
    if (!surface_) surface_ = new QLabel(QString::fromStdString(id_));
    return surface_;
  }
  void setPaletteEnabled(bool enabled) override { surfaceView(0)->setEnabled(enabled); }
  QPointer<QLabel> surface_;

 private:
  std::string id_;
};

class Palettes final : public LWTPaletteManagerDelegate {
 public:
  Palettes() {
    for (const char* id : {"one", "two", "three"}) palettes[id] = std::make_unique<LabelPalette>(id);
  }
  std::vector<std::vector<std::string>> defaultPaletteGroups() const override { return {{"one", "two"}, {"three"}}; }
  LWTPalette* paletteWithID(const std::string& id) const override {
    const auto it = palettes.find(id);
    return it == palettes.end() ? nullptr : it->second.get();
  }
  std::map<std::string, std::unique_ptr<LabelPalette>> palettes;
};

LWTPaletteGroupWidget* windowOf(LWTPaletteHeapGroup* group) {
  return group && group->window() ? qobject_cast<LWTPaletteGroupWidget*>(group->window()->widget()) : nullptr;
}

}  // namespace

class PaletteWindowsTest : public QObject {
  Q_OBJECT
  QTemporaryDir account_;

 private slots:
  void initTestCase() {
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    QDir(account_.path()).mkpath("config");
  }

  void heapsShowTheirPalettesAndTheirMenus() {
    Palettes palettes;
    auto defaults = pf::make<pf::UserDefaults>("tavren.palettes.windows");
    {
      LWTPaletteSystem system(&palettes, defaults.get());
      LWTPaletteManager& manager = system.manager();
      manager.loadDefaultConfiguration();
      LWTPaletteHeapGroup* group = manager.paletteHeapGroups().front().get();
      // Offscreen screens are low: the default layout is one heap of every palette.
      QCOMPARE(group->heaps().size(), size_t(1));
      group->addHeap(group->heaps()[0]->newDetachPalette(palettes.palettes["three"].get()));
      LWTPaletteGroupWidget* window = windowOf(group);
      QVERIFY(window && window->isVisible());
      QCOMPARE(window->windowTitle(), QString("one"));
      QCOMPARE(window->heapWidgets().size(), size_t(2));
      LWTPaletteHeapWidget* upper = window->heapWidgets()[0];
      // Tabs named by their palettes; the selected palette's surface shows.
      QCOMPARE(upper->tabItems().size(), size_t(2));
      QCOMPARE(upper->tabItems()[1]->accessibleName(), QString("two"));
      const QPointer<LWTPaletteTabItem> twoTab = upper->tabItems()[1];
      QVERIFY(palettes.palettes["one"]->surface_->isVisible());
      QTest::mouseClick(upper, Qt::LeftButton, {}, upper->tabItems()[1]->geometry().center());
      QVERIFY(palettes.palettes["two"]->surface_->isVisible());
      QVERIFY(!palettes.palettes["one"]->surface_->isVisible());
      QCOMPARE(window->windowTitle(), QString("two"));
      // The upper heap's menu offers the lower heap's palette (its only one may go) and removing its own; the lower
      // heap's menu removes nothing.
      QMenu* menu = upper->makeHeapMenu();
      QStringList titles;
      for (QAction* a : menu->actions()) titles << a->text().trimmed();
      delete menu;
      QVERIFY(titles.contains("Add Palette") && titles.contains("three") && titles.contains("Remove Palette"));
      QMenu* lowerMenu = window->heapWidgets()[1]->makeHeapMenu();
      titles.clear();
      for (QAction* a : lowerMenu->actions()) {
        titles << a->text().trimmed();
        if (a->text() == "Use Small Size") QCOMPARE(a->isChecked(), manager.tabDisplaySize() == 0);
      }
      delete lowerMenu;
      QVERIFY(!titles.contains("Remove Palette"));
      // A heap that goes to another group's window keeps following its heap after the old window's view is gone.
      LWTPaletteHeap* lower = group->heaps()[1].get();
      LWTPaletteHeapGroup* alone = group->detachHeap(lower);
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      group->heaps()[0]->removePalette(palettes.palettes["two"].get());
      lower->addPalette(palettes.palettes["two"].get());
      lower->setSelectedPalette(palettes.palettes["two"].get());
      LWTPaletteGroupWidget* moved = windowOf(alone);
      QVERIFY(moved && moved != window);
      QTRY_VERIFY(palettes.palettes["two"]->surface_->isVisible());
      QCOMPARE(moved->heapWidgets()[0]->tabItems().size(), size_t(2));
      QCOMPARE(moved->windowTitle(), QString("two"));
      // The moved palette's tab came along: no new tab was made for it.
      QVERIFY(twoTab);
      bool carried = false;
      for (const auto& item : moved->heapWidgets()[0]->tabItems()) carried = carried || item.data() == twoTab.data();
      QVERIFY(carried);
      QVERIFY(twoTab->isVisible());
      // Without a compositing manager (offscreen here) a fading window goes at once: no picture of it is left.
      QVERIFY(!pf::windowSystemShowsOpacity());
      moved->fadeOut();
      for (QWidget* w : QApplication::topLevelWidgets()) QVERIFY(w->objectName() != "paletteFadeSnapshot");
      // The close box of a group's first heap hides the group.
      QTest::mouseClick(moved->heapWidgets()[0]->closeBox(), Qt::LeftButton);
      QVERIFY(!alone->isVisible());
      QTRY_VERIFY(!moved->isVisible());
      system.saveAndClose();
    }
  }
};

QTEST_MAIN(PaletteWindowsTest)
#include "PaletteWindowsTest.moc"
