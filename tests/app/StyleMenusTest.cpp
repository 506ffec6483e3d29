// The style menus and the style-set items of the Styles menu, driven by fake front clients: the items a style set
// and its private styles make, separators, key equivalents, check and mixed marks, "+" for overrides, the command
// items' titles, disabling without a client or with a blocker, lazy rebuilding (counted) and applying a style
// (smartly unless Alt is held without Ctrl).
#include <QAction>
#include <QMenu>
#include <QtTest>

#include "AppTestSupport.h"
#include "app/styles/LWStyleMenuManagers.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "platform/foundation/Collections.h"

namespace {

// An empty list, as in `arrayOf({})`, gives an array with nothing in it rather than a null one, so
// a test can tell "nothing is selected" from "no array at all".
pf::Ref<pf::Array> arrayOf(std::initializer_list<pf::Ref<pf::Object>> objects) { return pf::make<pf::Array>(objects); }

// Answers the manager from plain fields and records what the manager applies. Setting a field
// tells the manager nothing: a test that changes one after registering must also report the change
// and run a menu update before it checks the rows.
class FakeCharacterClient final : public LWCharacterStyleUIClient {
 public:
  pf::Ref<pf::Array> getPrivateCharacterStyles() override { return privateStyles; }
  // The overridden array is written only when the caller passes a place for it, and the second
  // out-parameter is left untouched. The count lets a test prove that an update with nothing
  // flagged does not query the client.
  pf::Ref<pf::Array> getSelectedCharacterStyles(pf::Ref<pf::Array>* overridden, pf::Ref<pf::Array>*) override {
    ++selectedCalls;
    if (overridden) *overridden = overriddenStyles;
    return selected;
  }
  pf::String getSaveCharacterStyleChangesStyleName() override { return saveName; }
  void saveCharacterStyleChanges() override {}
  pf::Ref<LWCharacterStyle> createNewCharacterStyle() override { return nullptr; }
  LWStyleSet* styleSet() override { return set.get(); }
  bool canEditCharacterStyles() override { return canEdit; }
  // The null style is offered exactly when it has a name: "No Style" in the first character test
  // makes this true, and the default empty name makes it false.
  bool canHaveNullCharacterStyle() override { return !nullName.isEmpty(); }
  bool nullStyleMeansNoVariation() override { return false; }
  pf::String nullCharacterStyleName() override { return nullName; }
  // Both vectors grow together, so one index describes one application: the style, and whether it
  // was applied smartly.
  void setCurrentCharacterStyle(const pf::Ref<pf::Object>& style, bool smart) override {
    applied.push_back(style);
    smartFlags.push_back(smart);
  }
  void setCurrentCharacterStyleVariation(const pf::Ref<pf::Object>&) override {}
  bool isBlocker() override { return blocker; }
  bool editingEnabled() override { return enabled; }
  bool canEditTextLanguage() override { return false; }
  void setCurrentTextLanguage(LWTextLanguage*) override {}
  LWTextLanguage* currentTextLanugage() override { return nullptr; }

  // The defaults describe an ordinary client that may edit and blocks nothing, but has no style
  // set. A test must give it one, unless it is a blocker.
  pf::Ref<LWStyleSet> set;
  pf::Ref<pf::Array> privateStyles, selected, overriddenStyles;
  pf::String saveName, nullName;
  bool canEdit = true, blocker = false, enabled = true;
  int selectedCalls = 0;
  std::vector<pf::Ref<pf::Object>> applied;
  std::vector<bool> smartFlags;
};

// Serves the modifier test, so it keeps just the smart flags. It reports no selection and no
// private styles, as null arrays, and leaves the out-parameter alone.
class FakeParagraphClient final : public LWParagraphStyleUIClient {
 public:
  bool canHaveNullParagraphStyle() override { return false; }
  pf::String nullParagraphStyleName() override { return pf::String(); }
  pf::Ref<pf::Array> getSelectedParagraphStyles(pf::Ref<pf::Array>*) override { return nullptr; }
  pf::String getSaveParagraphStyleChangesStyleName() override { return pf::String(); }
  pf::Ref<pf::Array> getPrivateParagraphStyles() override { return nullptr; }
  void saveParagraphStyleChanges() override {}
  pf::Ref<LWParagraphStyle> createNewParagraphStyle() override { return nullptr; }
  LWStyleSet* styleSet() override { return set.get(); }
  bool canEditParagraphStyles() override { return true; }
  void setCurrentParagraphStyle(const pf::Ref<pf::Object>&, bool smart) override { smartFlags.push_back(smart); }
  bool editingEnabled() override { return true; }
  bool isUsingIgnoredStyle() override { return false; }

  pf::Ref<LWStyleSet> set;
  std::vector<bool> smartFlags;
};

// Section styles are applied without a smart flag. The styles received are held as bare pointers,
// so the test must keep them alive until it has compared them.
class FakeSectionClient final : public LWSectionStyleUIClient {
 public:
  pf::Ref<pf::Array> getSelectedSectionStyles(pf::Ref<pf::Array>* overridden) override {
    if (overridden) *overridden = overriddenStyles;
    return selected;
  }
  pf::String getSaveSectionStyleChangesStyleName() override { return saveName; }
  pf::Ref<pf::Array> getPrivateSectionStyles() override { return privateStyles; }
  void saveSectionStyleChanges() override {}
  pf::Ref<LWSectionStyle> createNewSectionStyle() override { return nullptr; }
  LWStyleSet* styleSet() override { return set.get(); }
  bool editingEnabled() override { return true; }
  void setCurrentSectionStyle(LWSectionStyle* style) override { applied.push_back(style); }

  pf::Ref<LWStyleSet> set;
  pf::Ref<pf::Array> privateStyles, selected, overriddenStyles;
  pf::String saveName;
  std::vector<LWSectionStyle*> applied;
};

class FakePageClient final : public LWPageStyleUIClient {
 public:
  // Clears the caller's array instead of leaving it as it was, so a page style here never counts
  // as overridden.
  pf::Ref<pf::Array> getSelectedPageStyles(pf::Ref<pf::Array>* overridden) override {
    if (overridden) *overridden = nullptr;
    return selected;
  }
  pf::String getSavePageStyleChangesStyleName() override { return {}; }
  pf::Ref<pf::Array> getPrivatePageStyles() override { return nullptr; }
  void savePageStyleChanges() override {}
  pf::Ref<LWPageStyle> createNewPageStyle() override { return nullptr; }
  LWStyleSet* styleSet() override { return set.get(); }
  bool editingEnabled() override { return true; }
  void setCurrentPageStyle(LWPageStyle*) override {}

  pf::Ref<LWStyleSet> set;
  pf::Ref<pf::Array> selected;
};

// A separator without text is listed as "---", while one that carries text is listed by that text,
// so a titled heading does not pass for a plain divider.
QStringList titles(const QMenu& menu) {
  QStringList list;
  for (QAction* item : menu.actions()) list << (item->isSeparator() && item->text().isEmpty() ? QString("---") : item->text());
  return list;
}

// The match is exact: indents, the diamond and a trailing "+" belong to the title, so "Body" does
// not find "Body+". Answers the first match, or null, which callers must rule out before they use
// the item.
QAction* itemTitled(const QMenu& menu, const QString& title) {
  for (QAction* item : menu.actions())
    if (item->text() == title) return item;
  return nullptr;
}

// Makes a set with one style of each of six kinds. The style-set menu lists such sets but leaves
// out one with no styles, as the "Empty" set in the last test shows.
pf::Ref<LWStyleSet> validSet(const char* name) {
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName(pf::String(name));
  // The character and paragraph styles come first because the list, page and note styles are built
  // from them.
  auto body = LWCharacterStyle::styleWithCharacterStyleName("Body");
  auto normal = LWParagraphStyle::styleWithParagraphStyleName("Normal");
  const pf::Ref<LWStyle> styles[] = {body, normal, LWListStyle::styleWithListStyleName("List", body.get()),
                                     LWSectionStyle::styleWithSectionStyleName("Section"),
                                     LWPageStyle::styleWithPageStyleName("Page", normal.get(), body.get()),
                                     LWNoteStyle::styleWithNoteStyleName("Note", body.get(), normal.get())};
  for (const pf::Ref<LWStyle>& style : styles) set->addStyle(style.get());
  return set;
}

}  // namespace

// Clients that may still be registered when a test ends are declared before their manager. Locals
// are destroyed in reverse order, so the manager goes first and never outlives such a client; the
// blocker, declared later, is resigned explicitly.
class StyleMenusTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;

 private slots:
  // QtTest runs this before each test function, so no test starts with the account object of the
  // one before.
  void init() { account = std::make_unique<apptest::FreshAccount>(); }

  void characterMenuShowsTheSetMarksTheSelectionAndAppliesStyles() {
    FakeCharacterClient client;
    client.set = LWStyleSet::styleSetWithName("Set");
    auto body = LWCharacterStyle::styleWithCharacterStyleName("Body");
    // A style named "-" stands for a divider: it gives the "---" between "Body+" and "Heading" and
    // no row of its own name.
    auto rule = LWCharacterStyle::styleWithCharacterStyleName("-");
    auto heading = LWCharacterStyle::styleWithCharacterStyleName("Heading");
    heading->setShortcut("H");
    for (auto* style : {body.get(), rule.get(), heading.get()}) client.set->addStyle(style);
    // Belongs to the client's private styles and not to its set, so it is listed after the set's
    // styles, behind a divider and with a diamond.
    auto loose = LWCharacterStyle::styleWithCharacterStyleName("Loose");
    client.privateStyles = arrayOf({loose});
    client.nullName = "No Style";
    // Being selected gives "Body" its check mark, and being overridden as well adds the "+" to its
    // title.
    client.selected = arrayOf({body});
    client.overriddenStyles = arrayOf({body});
    client.saveName = "Body";

    LWNewCharacterStyleManager manager;
    QMenu menu;
    manager.setMenu(&menu);
    manager.registerFrontClient(&client);
    // The one build comes with the registration: the rows below already show the client's styles,
    // though no menu update has been run.
    QCOMPARE(manager.rebuildCount(), 1u);
    QCOMPARE(titles(menu), QStringList({"No Style", "---", "Body+", "---", "Heading", "---",
                                        QString::fromUtf8("\u25C6 Loose"), "---", "Save changes to \"Body\"",
                                        "Create new character style...", "Edit \"Body\"..."}));
    QAction* bodyItem = manager.itemForStyle(body.get());
    QVERIFY(bodyItem && bodyItem->isChecked() && bodyItem->isEnabled());
    QCOMPARE(manager.itemForStyle(heading.get())->shortcut(), QKeySequence("Ctrl+H"));
    QVERIFY(!manager.itemForStyle(heading.get())->isChecked());
    // The command is recognised by the tag in its data, as its title changes with the selection.
    QCOMPARE(itemTitled(menu, "Edit \"Body\"...")->data().toInt(), LWStyleMenuManager::EditTag);

    // Two selected styles: each gets the mixed mark, none the check; no save name: the plain save title.
    client.selected = arrayOf({body, heading});
    client.overriddenStyles = nullptr;
    client.saveName = pf::String();
    // The fields are changed first, then the change is reported, then the update runs. The marks
    // are checked after all three steps.
    manager.selectedStylesChanged(&client);
    manager.notifyingMenuClientUpdate();
    QCOMPARE(manager.rebuildCount(), 1u);  // a change of selection only re-marks
    for (LWStyle* style : std::initializer_list<LWStyle*>{body.get(), heading.get()}) {
      QAction* item = manager.itemForStyle(style);
      // A QAction is either checked or not, so the mixed state is carried by a property and shown
      // by an icon while the item stays unchecked.
      QVERIFY(!item->isChecked() && item->property("mixed").toBool() && !item->icon().isNull());
    }
    // With no overridden styles the same item drops its "+", although the menu was not rebuilt.
    QCOMPARE(manager.itemForStyle(body.get())->text(), QString("Body"));
    QVERIFY(itemTitled(menu, "Save changes to style"));

    // Nothing flagged: nothing asked of the client; the same client again: no rebuild.
    const int calls = client.selectedCalls;
    manager.notifyingMenuClientUpdate();
    manager.registerFrontClient(&client);
    QCOMPARE(client.selectedCalls, calls);
    QCOMPARE(manager.rebuildCount(), 1u);

    // Choosing an item applies its style to the front client.
    manager.itemForStyle(heading.get())->trigger();
    QCOMPARE(client.applied.size(), size_t(1));
    // Compares identity: the client must receive the very style object in its set, not an equal
    // copy.
    QCOMPARE(client.applied[0].get(), static_cast<pf::Object*>(heading.get()));

    // Private styles changed: rebuilt at the next update only.
    client.privateStyles = nullptr;
    // The report alone leaves the count at 1; the following update raises it to 2 and drops the
    // "Loose" row.
    manager.privateStylesChanged(&client);
    QCOMPARE(manager.rebuildCount(), 1u);
    manager.notifyingMenuClientUpdate();
    QCOMPARE(manager.rebuildCount(), 2u);
    QVERIFY(!itemTitled(menu, QString::fromUtf8("\u25C6 Loose")));
  }

  // A style chosen from the menu is applied smartly unless Alt is held without Ctrl.
  void theModifiersHeldDecideSmartApplication() {
    FakeCharacterClient characters;
    characters.set = LWStyleSet::styleSetWithName("Set");
    auto emphasis = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
    characters.set->addStyle(emphasis.get());
    FakeParagraphClient paragraphs;
    paragraphs.set = LWStyleSet::styleSetWithName("Set");
    auto heading = LWParagraphStyle::styleWithParagraphStyleName("Heading");
    paragraphs.set->addStyle(heading.get());
    // The two managers keep separate front clients, so both menus stay usable at once and one held
    // key combination can be tried on both.
    LWNewCharacterStyleManager characterManager;
    LWNewParagraphStyleManager paragraphManager;
    QMenu characterMenu, paragraphMenu;
    characterManager.setMenu(&characterMenu);
    paragraphManager.setMenu(&paragraphMenu);
    characterManager.registerFrontClient(&characters);
    paragraphManager.registerFrontClient(&paragraphs);
    // The keys come from the events the application handled, as when a person holds them over the menu.
    QWidget keyboard;
    keyboard.show();
    QVERIFY(QTest::qWaitForWindowExposed(&keyboard));
    // Smart is false just when Alt is held and Ctrl is not. Adding Ctrl to Alt turns it back to
    // true; adding Shift to Alt leaves it false.
    const struct {
      Qt::KeyboardModifiers held;
      bool smart;
    } rows[] = {{Qt::NoModifier, true},
                {Qt::AltModifier, false},
                {Qt::AltModifier | Qt::ControlModifier, true},
                {Qt::AltModifier | Qt::ShiftModifier, false},
                {Qt::ControlModifier, true}};
    for (const auto& row : rows) {
      QTest::keyPress(&keyboard, Qt::Key_A, row.held);
      // Checks the precondition first: without the expected modifiers in Qt's state, the flags
      // below would prove nothing. Both items are triggered before the release, while the keys
      // still count as held.
      QCOMPARE(QGuiApplication::keyboardModifiers(), row.held);
      characterManager.itemForStyle(emphasis.get())->trigger();
      paragraphManager.itemForStyle(heading.get())->trigger();
      QTest::keyRelease(&keyboard, Qt::Key_A, row.held);
      // The last flag is the one this row has just added. The size checks after the loop confirm
      // one application per row, five for each client.
      QCOMPARE(characters.smartFlags.back(), row.smart);
      QCOMPARE(paragraphs.smartFlags.back(), row.smart);
    }
    QCOMPARE(characters.smartFlags.size(), std::size(rows));
    QCOMPARE(paragraphs.smartFlags.size(), std::size(rows));
  }

  void clientStackBlockersAndNoClient() {
    FakeCharacterClient lower, upper;
    lower.set = validSet("Lower");
    upper.set = validSet("Upper");
    LWNewCharacterStyleManager manager;
    QMenu menu;
    manager.setMenu(&menu);
    manager.registerFrontClient(&lower);
    manager.registerFrontClient(&upper);
    // Taken with "Upper" in front, as the baseline for showing that resigning the client beneath
    // it causes no rebuild.
    const uint64_t built = manager.rebuildCount();
    // Resigning one that is not on top leaves the menu alone; registering the lower one moves it to the top.
    manager.resignFrontClient(&lower);
    manager.notifyingMenuClientUpdate();
    QCOMPARE(manager.rebuildCount(), built);
    manager.registerFrontClient(&lower);
    QCOMPARE(manager.frontClient(), static_cast<LWCharacterStyleUIClient*>(&lower));
    // A blocker in front: the factory set's styles, all disabled, unchecked.
    FakeCharacterClient blocker;
    // This client has no style set, so the rows it leads to must come from elsewhere: the factory
    // set.
    blocker.blocker = true;
    manager.registerFrontClient(&blocker);
    QVERIFY(!manager.menuActive());
    LWStyleSet* factory = LWStyleSetManager::sharedManager()->getDefaultStyleSet();
    // Items are looked up by style object, so the style must come from the shared manager's
    // default set, the same one the blocked menu lists.
    auto* first = static_cast<LWStyle*>(factory->styles(LWStyleKind::character)->objectAtIndex(0));
    QAction* item = manager.itemForStyle(first);
    QVERIFY(item && !item->isEnabled() && !item->isChecked());
    manager.resignFrontClient(&blocker);
    manager.resignFrontClient(&lower);
    manager.resignFrontClient(&upper);
    // With the blocker and both clients gone, the menu is not emptied: the factory style still has
    // its row, disabled.
    manager.notifyingMenuClientUpdate();
    QVERIFY(manager.itemForStyle(first) && !manager.itemForStyle(first)->isEnabled());
  }

  // The section menu: no null item and no style keys, "-" a separator, the private style with its diamond, "+" for
  // an override, the capital-S save fallback and the section edit title; choosing an item applies its style.
  void sectionMenuAndPageMenuWhileActive() {
    FakeSectionClient client;
    client.set = LWStyleSet::styleSetWithName("Set");
    auto one = LWSectionStyle::styleWithSectionStyleName("One");
    auto rule = LWSectionStyle::styleWithSectionStyleName("-");
    auto two = LWSectionStyle::styleWithSectionStyleName("Two");
    for (auto* style : {one.get(), rule.get(), two.get()}) client.set->addStyle(style);
    // The style is made in place and held by the client's array alone, so replacing that array
    // would release it.
    client.privateStyles = arrayOf({LWSectionStyle::styleWithSectionStyleName("Pasted")});
    client.selected = arrayOf({two});
    client.overriddenStyles = arrayOf({two});
    LWSectionStyleManager manager;
    QMenu menu;
    manager.setMenu(&menu);
    manager.registerFrontClient(&client);
    // The two command titles have different sources: the empty save name gives the general "Save
    // changes to Style", while the selected "Two" names the edit command.
    QCOMPARE(titles(menu), QStringList({"One", "---", "Two+", "---", QString::fromUtf8("\u25C6 Pasted"), "---",
                                        "Save changes to Style", "Create new section style...", "Edit \"Two\"..."}));
    QVERIFY(manager.itemForStyle(two.get())->isChecked());
    QVERIFY(manager.itemForStyle(one.get())->shortcut().isEmpty());
    client.saveName = "Two";
    // With a save name but an empty selection the titles swap roles: the save command names "Two"
    // and the edit command falls back to its general title.
    client.selected = arrayOf({});
    manager.selectedStylesChanged(&client);
    manager.notifyingMenuClientUpdate();
    QVERIFY(itemTitled(menu, "Save changes to \"Two\""));
    QVERIFY(itemTitled(menu, "Edit section style..."));
    manager.itemForStyle(one.get())->trigger();
    // Exactly one entry also shows that building and marking the menu applied no style by
    // themselves.
    QCOMPARE(client.applied, (std::vector<LWSectionStyle*>{one.get()}));

    // The page manager: a client registered while the menu is active is shown from the next menu update on.
    FakePageClient first, second;
    first.set = validSet("First");
    second.set = validSet("Second");
    LWNewPageStyleManager pages;
    QMenu pageMenu;
    pages.setMenu(&pageMenu);
    pages.registerFrontClient(&first);
    QVERIFY(pages.menuActive());
    const uint64_t built = pages.rebuildCount();
    pages.registerFrontClient(&second);
    // If the count was 1 with the first client, it is still 1 here and becomes 2 at the update
    // below.
    QCOMPARE(pages.rebuildCount(), built);
    pages.notifyingMenuClientUpdate();
    QCOMPARE(pages.rebuildCount(), built + 1);
    // A row for the second client's own page style proves that the rebuild used its set and not
    // the first client's.
    auto* page = static_cast<LWStyle*>(second.set->styles(LWStyleKind::page)->objectAtIndex(0));
    QVERIFY(pages.itemForStyle(page));
    QVERIFY(itemTitled(pageMenu, "Edit page style..."));
    // The first client never resigned, yet the menu is expected to be inactive afterwards: the
    // page manager does not fall back to it.
    pages.resignFrontClient(&second);
    pages.notifyingMenuClientUpdate();
    QVERIFY(!pages.menuActive());
  }

  void styleSetItemsFollowTheFrontClient() {
    struct Client final : LWStyleSetManagerClient {
      // Records the choice without changing the selected set, so a test can tell what was handed
      // over from what the client reports as current.
      void setStyleSet(LWStyleSet* set) override { chosen = set; }
      LWStyleSet* getSelectedStyleSet() override { return selected; }
      bool editingEnabled() override { return enabled; }
      LWStyleSet* selected = nullptr;
      LWStyleSet* chosen = nullptr;
      bool enabled = true;
    } client;
    LWStyleSetManager manager;
    // Three sets go in but two are listed, since "Empty" has no styles and is not valid.
    pf::Ref<LWStyleSet> a = validSet("Alpha"), b = validSet("Beta"), empty = LWStyleSet::styleSetWithName("Empty");
    manager.setStyleSetArray(arrayOf({a, empty, b}).get());
    LWStyleSetMenu sets(manager);
    QMenu menu;
    // Stand for the items the menu already holds. The style-set part is added after them, and the
    // later check skips these four rows with `mid(4)`.
    for (const char* fixed : {"1", "2", "3", "4"}) menu.addAction(fixed);
    sets.setMenu(&menu);

    // Without a client: the sets unchecked and disabled, the invalid one missing.
    sets.notifyingMenuClientUpdate();
    QCOMPARE(titles(menu), QStringList({"1", "2", "3", "4", "---", "Style Sets", "  Alpha", "  Beta", "---",
                                        "Edit style sets..."}));
    QVERIFY(!itemTitled(menu, "  Alpha")->isEnabled());

    // A client on its own set: that set with the diamond, checked; the global ones enabled.
    pf::Ref<LWStyleSet> own = validSet("Mine");
    client.selected = own.get();
    manager.registerFrontClient(&client);
    sets.notifyingMenuClientUpdate();
    QCOMPARE(titles(menu).mid(4), QStringList({"---", "Style Sets", "  Alpha", "  Beta", "---",
                                               QString::fromUtf8("  \u25C6 Mine"), "---", "Edit style sets..."}));
    QVERIFY(itemTitled(menu, QString::fromUtf8("  \u25C6 Mine"))->isChecked());
    QVERIFY(itemTitled(menu, "  Beta")->isEnabled());
    const uint64_t built = sets.rebuildCount();
    sets.notifyingMenuClientUpdate();
    QCOMPARE(sets.rebuildCount(), built);  // nothing flagged

    // A client on a global set: that item checked; choosing another set hands it to the client.
    client.selected = b.get();
    // Changing the client's field is not enough: this call reports it, and the update that follows
    // moves the check to "Beta".
    manager.adjustForClient(&client);
    sets.notifyingMenuClientUpdate();
    QVERIFY(itemTitled(menu, "  Beta")->isChecked() && !itemTitled(menu, "  Alpha")->isChecked());
    itemTitled(menu, "  Alpha")->trigger();
    QCOMPARE(client.chosen, a.get());
    // Editing disabled: every set item disabled.
    client.enabled = false;
    manager.adjustForClient(&client);
    sets.notifyingMenuClientUpdate();
    QVERIFY(!itemTitled(menu, "  Alpha")->isEnabled());
    manager.resignFrontClient(&client);
  }
};

// The test class is defined in this source file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(StyleMenusTest)
#include "StyleMenusTest.moc"
