// The list, section and page style palettes offscreen, with fake style managers and fake front clients: rows
// without a null style (the set's styles, a blank row, the private styles with a black diamond), the button rules
// that differ by kind (the list palette's New needs a selected row and passes its style as the model; only the page
// palette edits), apply by double click, the list-level buttons by direction and the start-at field.

#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QtTest>

#include <vector>

#include "editing/LWEditGlobalDelegate.h"
#include "editors/text/LWListAttributesUI.h"
#include "editors/text/LWPageAttributesUI.h"
#include "editors/text/LWSectionAttributesUI.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "ui/palettes/LWStylePalettes.h"

namespace {

// Stands in for the text that owns the list styles. The tests set its public fields to stage a
// state and then read its vectors to see what the palette asked for. The palette finds it through
// FakeListManager::frontClient().
class FakeListClient final : public LWListStyleUIClient {
 public:
  // Null until a test assigns it, and styleSet() hands out the bare pointer, so a test fills this
  // in before it shows the palette.
  pf::Ref<LWStyleSet> set;
  pf::Ref<pf::Array> privateStyles = pf::make<pf::Array>();
  pf::Ref<pf::Array> selected = pf::make<pf::Array>();
  bool rtl = false;
  // -1 stands for text outside a list. The palette then shows a disabled 1, while a value such as
  // 4 enables the field and appears in it.
  int32_t startAt = -1;
  // The four level and start-at calls share one log, so a test can check their order as well as
  // their number.
  std::vector<std::string> calls;
  // Bare pointers compared by identity. The test's own Ref variables keep the styles alive until
  // the comparison.
  std::vector<LWListStyle*> models;
  std::vector<LWListStyle*> applied;

  // The out parameter is optional. When given, it receives a new empty array, so only the returned
  // array carries a selection.
  pf::Ref<pf::Array> getSelectedListStyles(pf::Ref<pf::Array>* o) override {
    if (o) *o = pf::make<pf::Array>();
    return selected;
  }
  pf::String getSaveListStyleChangesStyleName() override { return {}; }
  pf::Ref<pf::Array> getPrivateListStyles() override { return privateStyles; }
  void saveListStyleChanges() override {}
  // Records the model and creates nothing, so the palette has to accept a null result from New.
  pf::Ref<LWListStyle> createNewListStyle(LWListStyle* model) override {
    models.push_back(model);
    return nullptr;
  }
  LWStyleSet* styleSet() override { return set.get(); }
  void setCurrentListStyle(LWListStyle* style) override { applied.push_back(style); }
  bool editingEnabled() override { return true; }
  bool getIsRTL() override { return rtl; }
  int32_t getStartAtIndex() override { return startAt; }
  void incrementListLevel() override { calls.push_back("increment"); }
  void decrementListLevel() override { calls.push_back("decrement"); }
  void resetListLevelToLevelZero() override { calls.push_back("reset"); }
  void setCurrentListStartAtIndex(int32_t n) override { calls.push_back("start " + std::to_string(n)); }
};

// The section counterpart. Its create call takes no model, so a plain count is enough to show that
// New reached the client.
class FakeSectionClient final : public LWSectionStyleUIClient {
 public:
  pf::Ref<LWStyleSet> set;
  pf::Ref<pf::Array> privateStyles = pf::make<pf::Array>();
  pf::Ref<pf::Array> selected = pf::make<pf::Array>();
  std::vector<LWSectionStyle*> applied;
  int creates = 0;
  pf::Ref<pf::Array> getSelectedSectionStyles(pf::Ref<pf::Array>* o) override {
    if (o) *o = pf::make<pf::Array>();
    return selected;
  }
  pf::String getSaveSectionStyleChangesStyleName() override { return {}; }
  pf::Ref<pf::Array> getPrivateSectionStyles() override { return privateStyles; }
  void saveSectionStyleChanges() override {}
  pf::Ref<LWSectionStyle> createNewSectionStyle() override {
    ++creates;
    return nullptr;
  }
  LWStyleSet* styleSet() override { return set.get(); }
  bool editingEnabled() override { return true; }
  void setCurrentSectionStyle(LWSectionStyle* style) override { applied.push_back(style); }
};

// The page counterpart, with a fixed empty selection and no private styles, so its rows come from
// the set alone.
class FakePageClient final : public LWPageStyleUIClient {
 public:
  pf::Ref<LWStyleSet> set;
  std::vector<LWPageStyle*> applied;
  pf::Ref<pf::Array> getSelectedPageStyles(pf::Ref<pf::Array>* o) override {
    if (o) *o = pf::make<pf::Array>();
    return pf::make<pf::Array>();
  }
  pf::String getSavePageStyleChangesStyleName() override { return {}; }
  pf::Ref<pf::Array> getPrivatePageStyles() override { return pf::make<pf::Array>(); }
  void savePageStyleChanges() override {}
  pf::Ref<LWPageStyle> createNewPageStyle() override { return nullptr; }
  LWStyleSet* styleSet() override { return set.get(); }
  bool editingEnabled() override { return true; }
  void setCurrentPageStyle(LWPageStyle* style) override { applied.push_back(style); }
};

// Derives from pf::Object as well as the interface because Delegate::attributesUI() returns a
// pf::Object pointer. It only stores the client. The change notifications do nothing, so after
// altering a client a test must tell the palette itself, by rebuildStyleList() or adjust().
class FakeListManager final : public pf::Object, public LWListStyleUI {
 public:
  LWListStyleUIClient* client = nullptr;
  void registerFrontClient(LWListStyleUIClient* c) override { client = c; }
  void resignFrontClient(LWListStyleUIClient*) override { client = nullptr; }
  void privateStylesChanged(LWListStyleUIClient*) override {}
  void selectedStylesChanged(LWListStyleUIClient*) override {}
  LWListStyleUIClient* frontClient() const override { return client; }
};

class FakeSectionManager final : public pf::Object, public LWSectionStyleUI {
 public:
  LWSectionStyleUIClient* client = nullptr;
  void registerFrontClient(LWSectionStyleUIClient* c) override { client = c; }
  void resignFrontClient(LWSectionStyleUIClient*) override { client = nullptr; }
  void privateStylesChanged(LWSectionStyleUIClient*) override {}
  void selectedStylesChanged(LWSectionStyleUIClient*) override {}
  LWSectionStyleUIClient* frontClient() const override { return client; }
};

class FakePageManager final : public pf::Object, public LWPageStyleUI {
 public:
  LWPageStyleUIClient* client = nullptr;
  std::vector<LWPageStyle*> edited;
  void registerFrontClient(LWPageStyleUIClient* c) override { client = c; }
  void resignFrontClient(LWPageStyleUIClient*) override { client = nullptr; }
  void privateStylesChanged(LWPageStyleUIClient*) override {}
  void selectedStylesChanged(LWPageStyleUIClient*) override {}
  LWPageStyleUIClient* frontClient() const override { return client; }
  // Records the style and opens no editor. Edits land here and not in the client, which lets a
  // test tell editing from applying.
  bool editPageStyle(LWPageStyle* style) override {
    edited.push_back(style);
    return false;
  }
};

// Gives the palettes their managers by kind and null for every other kind. It holds the references
// itself, so the bare pointers it returns stay valid as long as the test object lives.
class Delegate final : public LWEditGlobalDelegate {
 public:
  pf::Ref<FakeListManager> lists = pf::make<FakeListManager>();
  pf::Ref<FakeSectionManager> sections = pf::make<FakeSectionManager>();
  pf::Ref<FakePageManager> pages = pf::make<FakePageManager>();
  pf::Object* attributesUI(UI which) override {
    if (which == UI::listStyles) return lists.get();
    if (which == UI::sectionStyles) return sections.get();
    if (which == UI::pageStyles) return pages.get();
    return nullptr;
  }
};

// Reads the text through the table's data source, the way the table asks for it, so blank rows
// come back as empty strings and keep their place in the numbering.
QStringList rowsOf(LWStylePalette& palette) {
  QStringList out;
  LWTableView* list = palette.styleList();
  for (int i = 0; i < list->numberOfRows(); ++i) out << list->dataSource()->stringForRow(i, *list);
  return out;
}

// Brings a shared palette into the state the tests start from. The client must already be set on
// the fake manager, since the fake announces nothing when it changes. The rebuild comes before
// frontClientChanged(), so the controls are adjusted to the new rows.
void show(LWStylePalette& palette) {
  QVERIFY(palette.palette_surface());
  palette.setPaletteEnabled(true);
  palette.setActivated(true);
  palette.rebuildStyleList();
  palette.frontClientChanged();
}

}  // namespace

class ListSectionPageStylePalettesTest : public QObject {
  Q_OBJECT

  Delegate delegate_;

 private slots:
  // QtTest runs this before every test function, so the delegate is in place before a test touches
  // a shared palette.
  void init() { LWEditGlobalDelegateManager::setDelegate(&delegate_); }

  void cleanup() {
    // The palettes are shared by all tests, so the activation done by show() is undone here. The
    // element type is spelled out because three pointers to different classes would not deduce to
    // one.
    for (LWStylePalette* p : std::initializer_list<LWStylePalette*>{&LWListStylePalette::sharedPalette(),
                                                                    &LWSectionStylePalette::sharedPalette(),
                                                                    &LWPageStylePalette::sharedPalette()})
      p->setActivated(false);
    // The clients are local variables of the tests, while the managers live on in delegate_, so no
    // pointer may carry over into the next test.
    delegate_.lists->client = nullptr;
    delegate_.sections->client = nullptr;
    delegate_.pages->client = nullptr;
    LWEditGlobalDelegateManager::setDelegate(nullptr);
  }

  // A text using a section style its set does not hold: the set's styles, a blank row and that style with a
  // diamond, which cannot be deleted; a "-" style is a blank row; New works without a selected row.
  void sectionRowsPrivateStyleAndButtons() {
    FakeSectionClient client;
    client.set = LWStyleSet::styleSetWithName(pf::String("Report"));
    pf::Ref<LWSectionStyle> one = LWSectionStyle::styleWithSectionStyleName(pf::String("One Column"));
    pf::Ref<LWSectionStyle> dash = LWSectionStyle::styleWithSectionStyleName(pf::String("-"));
    pf::Ref<LWSectionStyle> two = LWSectionStyle::styleWithSectionStyleName(pf::String("Two Columns"));
    pf::Ref<LWSectionStyle> pasted = LWSectionStyle::styleWithSectionStyleName(pf::String("Pasted"));
    // The order of adding is the order of the rows checked below.
    for (auto* s : {one.get(), dash.get(), two.get()}) client.set->addStyle(s);
    client.privateStyles = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::Ref<pf::Object>(pasted)});
    client.selected = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::Ref<pf::Object>(two)});
    delegate_.sections->client = &client;
    LWSectionStylePalette& palette = LWSectionStylePalette::sharedPalette();
    show(palette);

    // Rows 0 to 2 are the set's styles, with the "-" style blank at 1. Row 3 is the separator and
    // row 4 the private style, marked with U+25C6.
    QCOMPARE(rowsOf(palette), (QStringList{"One Column", "", "Two Columns", "", QString(QChar(0x25C6)) + " Pasted"}));
    QCOMPARE(palette.rowForStyle(pasted.get()), 4);
    // Row 1 is a real style of the set and row 3 has no style behind it, yet neither can be
    // selected.
    QVERIFY(!palette.canSelectRow(1));
    QVERIFY(!palette.canSelectRow(3));
    // The state marks the style used by the selected text, here Two Columns. It is not a selected
    // row, which is why Apply is still disabled two lines on.
    QCOMPARE(palette.cellStateForRow(2), 1);
    QVERIFY(palette.createNewStyleButtonView()->isEnabled());
    QVERIFY(!palette.applyStyleButtonView()->isEnabled());
    QVERIFY(!palette.editStyleButtonView()->isEnabled());

    palette.selectRow(4);
    QVERIFY(!palette.deleteStyleButtonView()->isEnabled());
    QVERIFY(palette.applyStyleButtonView()->isEnabled());
    palette.selectRow(0);
    QVERIFY(palette.deleteStyleButtonView()->isEnabled());
    // Row 0 is still selected, so this shows that a double click applies the row it hits. The
    // false means without Option.
    palette.doubleClickRow(2, false);
    QCOMPARE(client.applied, (std::vector<LWSectionStyle*>{two.get()}));
    palette.createNewStyleButton();
    QCOMPARE(client.creates, 1);

    // No front client: everything disabled.
    delegate_.sections->client = nullptr;
    palette.rebuildStyleList();
    QVERIFY(!palette.styleList()->isListEnabled());
    QVERIFY(!palette.createNewStyleButtonView()->isEnabled());
  }

  // The list palette's New needs a selected row and hands its style to the client as the model.
  void listNewTakesTheSelectedRowAsModel() {
    FakeListClient client;
    client.set = LWStyleSet::styleSetWithName(pf::String("Report"));
    pf::Ref<LWListStyle> numbered = LWListStyle::styleWithListStyleName(pf::String("Numbered"), nullptr);
    pf::Ref<LWListStyle> bullets = LWListStyle::styleWithListStyleName(pf::String("Bullets"), nullptr);
    for (auto* s : {numbered.get(), bullets.get()}) client.set->addStyle(s);
    delegate_.lists->client = &client;
    LWListStylePalette& palette = LWListStylePalette::sharedPalette();
    show(palette);

    QCOMPARE(rowsOf(palette), (QStringList{"Numbered", "Bullets"}));
    // No row is selected yet, and unlike in the section palette that is enough to disable New.
    QVERIFY(!palette.createNewStyleButtonView()->isEnabled());
    palette.selectRow(1);
    QVERIFY(palette.createNewStyleButtonView()->isEnabled());
    palette.createNewStyleButton();
    QCOMPARE(client.models, (std::vector<LWListStyle*>{bullets.get()}));
    // Row 1 is selected, but the style applied is that of row 0, the row clicked.
    palette.doubleClickRow(0, false);
    QCOMPARE(client.applied, (std::vector<LWListStyle*>{numbered.get()}));
  }

  // In right-to-left text the right button decreases the level; in left-to-right text it increases it. Outside a
  // list the start-at field shows a disabled 1.
  void listLevelButtonsFollowTheDirection() {
    FakeListClient client;
    client.set = LWStyleSet::styleSetWithName(pf::String("Report"));
    client.set->addStyle(LWListStyle::styleWithListStyleName(pf::String("Numbered"), nullptr).get());
    delegate_.lists->client = &client;
    LWListStylePalette& palette = LWListStylePalette::sharedPalette();
    show(palette);

    QCOMPARE(palette.levelRightButton()->toolTip(), QString("Increase"));
    QCOMPARE(palette.levelRightButton()->property("imageName").toString(), QString("list_up_ltr_N"));
    QVERIFY(!palette.startAtField()->isEnabled());
    QCOMPARE(palette.startAtField()->value(), 1);
    palette.levelRightButton()->click();
    palette.levelLeftButton()->click();
    QCOMPARE(client.calls, (std::vector<std::string>{"increment", "decrement"}));

    // Emptied so that the second comparison holds only the right-to-left calls.
    client.calls.clear();
    client.rtl = true;
    client.startAt = 4;
    // The fields were changed behind the palette's back, so it must be asked to read direction and
    // start index again.
    palette.adjust();
    QCOMPARE(palette.levelRightButton()->toolTip(), QString("Decrease"));
    QCOMPARE(palette.levelRightButton()->property("imageName").toString(), QString("list_down_rtl_N"));
    QCOMPARE(palette.levelLeftButton()->toolTip(), QString("Increase"));
    QVERIFY(palette.startAtField()->isEnabled());
    QCOMPARE(palette.startAtField()->value(), 4);
    palette.levelRightButton()->click();
    palette.levelLeftButton()->click();
    palette.levelResetButton()->click();
    palette.startAtField()->setValue(7);
    // Qt sends editingFinished for user input, not for setValue(), so the test emits it. The log
    // must then hold "start 7" exactly once.
    emit palette.startAtField()->editingFinished();
    QCOMPARE(client.calls, (std::vector<std::string>{"decrement", "increment", "reset", "start 7"}));

    // Without a client the level controls are disabled.
    delegate_.lists->client = nullptr;
    palette.rebuildStyleList();
    QVERIFY(!palette.levelRightButton()->isEnabled());
    QVERIFY(!palette.startAtField()->isEnabled());
  }

  // The page palette edits the selected row's style through its manager (Edit, and a double click with Option).
  void pagePaletteEditsThroughItsManager() {
    FakePageClient client;
    client.set = LWStyleSet::styleSetWithName(pf::String("Report"));
    pf::Ref<LWPageStyle> a4 = LWPageStyle::styleWithPageStyle(LWPageStyle::defaultPageStyle(), true);
    a4->setName(pf::String("A4"));
    client.set->addStyle(a4.get());
    delegate_.pages->client = &client;
    LWPageStylePalette& palette = LWPageStylePalette::sharedPalette();
    show(palette);

    QCOMPARE(rowsOf(palette), (QStringList{"A4"}));
    QVERIFY(!palette.editStyleButtonView()->isEnabled());
    // A disabled button ignores click(), so the row has to be selected before Edit can do
    // anything.
    palette.selectRow(0);
    QVERIFY(palette.editStyleButtonView()->isEnabled());
    palette.editStyleButtonView()->click();
    palette.doubleClickRow(0, true);
    // One entry from the button and one from the Option double click, both for the same style.
    QCOMPARE(delegate_.pages->edited, (std::vector<LWPageStyle*>{a4.get(), a4.get()}));
    // The Option double click must edit instead of applying, not do both.
    QVERIFY(client.applied.empty());
    palette.applyStyleButtonView()->click();
    QCOMPARE(client.applied, (std::vector<LWPageStyle*>{a4.get()}));
  }

  // A set without styles of the kind (no rows): a selection change still costs one client call and no reload.
  void anEmptyListIsNotReloadedOnASelectionChange() {
    FakeListClient client;
    client.set = LWStyleSet::styleSetWithName(pf::String("Bare"));
    delegate_.lists->client = &client;
    LWListStylePalette& palette = LWListStylePalette::sharedPalette();
    show(palette);
    QCOMPARE(palette.styleList()->numberOfRows(), 0);
    // The palette is shared and its counters may already have run on, so only the differences are
    // compared.
    const uint64_t fetches = palette.selectionFetchCount(), reloads = palette.reloadCount();
    // Three passes give three fetches and no reload. If zero rows were taken for a list not yet
    // loaded, the reload count would rise with the passes.
    for (int i = 0; i < 3; ++i) palette.adjustStyleList(false);
    QCOMPARE(palette.selectionFetchCount() - fetches, uint64_t(3));
    QCOMPARE(palette.reloadCount() - reloads, uint64_t(0));
  }
};

// QTEST_MAIN sets up a QApplication, which the palettes' widgets need. The moc include follows
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(ListSectionPageStylePalettesTest)
#include "ListSectionPageStylePalettesTest.moc"
