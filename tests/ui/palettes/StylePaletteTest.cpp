// The character and paragraph style palettes offscreen, with a fake style manager and fake front clients: row
// mapping and texts, marks, the button rules, the cheap selection update (one client call, no reload when nothing
// shown changed), apply by double click, create, and delete (asked first, never on a locked set, never the last
// style of its kind, the selection walking up past a blank row).

#include <QPushButton>
#include <QtTest>

#include <vector>

#include "editing/LWEditGlobalDelegate.h"
#include "editors/text/LWCharacterAttributesUI.h"
#include "editors/text/LWParagraphAttributesUI.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWStyleSetLockingState.h"
#include "model/values/LWTextLanguage.h"
#include "platform/foundation/Alert.h"
#include "ui/palettes/LWStylePalettes.h"

namespace {

pf::Ref<LWCharacterStyle> charStyle(const char* name) {
  return LWCharacterStyle::styleWithName(pf::String(name), pf::String(""), LWStyleSet::generateUniqueStyleSetID(),
                                         nullptr);
}

class FakeCharacterClient final : public LWCharacterStyleUIClient {
 public:
  pf::Ref<LWStyleSet> set;
  pf::Ref<pf::Array> privateStyles = pf::make<pf::Array>();
  pf::Ref<pf::Array> selected = pf::make<pf::Array>();
  pf::Ref<pf::Array> overridden = pf::make<pf::Array>();
  bool nullStyle = false;
  bool blocker = false;
  int selectionCalls = 0;
  std::vector<std::pair<pf::Object*, bool>> applied;
  pf::Ref<LWCharacterStyle> toCreate;
  int saves = 0;

  pf::Ref<pf::Array> getPrivateCharacterStyles() override { return privateStyles; }
  pf::Ref<pf::Array> getSelectedCharacterStyles(pf::Ref<pf::Array>* o, pf::Ref<pf::Array>* v) override {
    ++selectionCalls;
    if (o) *o = overridden;
    if (v) *v = pf::make<pf::Array>();
    return selected;
  }
  pf::String getSaveCharacterStyleChangesStyleName() override { return {}; }
  void saveCharacterStyleChanges() override { ++saves; }
  pf::Ref<LWCharacterStyle> createNewCharacterStyle() override {
    if (toCreate) {
      LWBracketless add(*set);
      set->addStyle(toCreate.get());
    }
    return toCreate;
  }
  LWStyleSet* styleSet() override { return blocker ? nullptr : set.get(); }
  bool canEditCharacterStyles() override { return true; }
  bool canHaveNullCharacterStyle() override { return nullStyle; }
  bool nullStyleMeansNoVariation() override { return false; }
  pf::String nullCharacterStyleName() override { return pf::String("Paragraph's style"); }
  void setCurrentCharacterStyle(const pf::Ref<pf::Object>& style, bool smart) override {
    applied.emplace_back(style.get(), smart);
  }
  void setCurrentCharacterStyleVariation(const pf::Ref<pf::Object>&) override {}
  bool isBlocker() override { return blocker; }
  bool editingEnabled() override { return true; }
  bool canEditTextLanguage() override { return editsLanguage; }
  void setCurrentTextLanguage(LWTextLanguage* l) override { languageSet = l; }
  LWTextLanguage* currentTextLanugage() override { return language; }
  bool editsLanguage = false;
  LWTextLanguage* language = nullptr;
  LWTextLanguage* languageSet = nullptr;

 private:
  struct LWBracketless {
    explicit LWBracketless(LWStyleSet& s) : s_(s) { s_.startModification(); }
    ~LWBracketless() { s_.endModification(); }
    LWStyleSet& s_;
  };
};

class FakeParagraphClient final : public LWParagraphStyleUIClient {
 public:
  pf::Ref<LWStyleSet> set;
  std::vector<pf::Object*> applied;
  bool canHaveNullParagraphStyle() override { return false; }
  pf::String nullParagraphStyleName() override { return {}; }
  pf::Ref<pf::Array> getSelectedParagraphStyles(pf::Ref<pf::Array>* o) override {
    if (o) *o = pf::make<pf::Array>();
    return pf::make<pf::Array>();
  }
  pf::String getSaveParagraphStyleChangesStyleName() override { return {}; }
  pf::Ref<pf::Array> getPrivateParagraphStyles() override { return pf::make<pf::Array>(); }
  void saveParagraphStyleChanges() override {}
  pf::Ref<LWParagraphStyle> createNewParagraphStyle() override { return nullptr; }
  LWStyleSet* styleSet() override { return set.get(); }
  bool canEditParagraphStyles() override { return true; }
  void setCurrentParagraphStyle(const pf::Ref<pf::Object>& style, bool) override { applied.push_back(style.get()); }
  bool editingEnabled() override { return true; }
  bool isUsingIgnoredStyle() override { return false; }
};

// The style managers as the palettes see them: a front client each.
class FakeCharacterManager final : public pf::Object, public LWCharacterStyleUI {
 public:
  LWCharacterStyleUIClient* client = nullptr;
  void registerFrontClient(LWCharacterStyleUIClient* c) override { client = c; }
  void resignFrontClient(LWCharacterStyleUIClient*) override { client = nullptr; }
  void privateStylesChanged(LWCharacterStyleUIClient*) override {}
  void selectedStylesChanged(LWCharacterStyleUIClient*) override {}
  LWCharacterStyleUIClient* frontClient() const override { return client; }
};

class FakeParagraphManager final : public pf::Object, public LWParagraphStyleUI {
 public:
  LWParagraphStyleUIClient* client = nullptr;
  void registerFrontClient(LWParagraphStyleUIClient* c) override { client = c; }
  void resignFrontClient(LWParagraphStyleUIClient*) override { client = nullptr; }
  void privateStylesChanged(LWParagraphStyleUIClient*) override {}
  void selectedStylesChanged(LWParagraphStyleUIClient*) override {}
  LWParagraphStyleUIClient* frontClient() const override { return client; }
};

// The application's languages: None, Hebrew, a separator, English; the keyboard's input language.
class FakeLanguages final : public pf::Object, public LWTextLanguageUI {
 public:
  pf::Ref<LWTextLanguage> hebrew = LWTextLanguage::languageWithName("Hebrew", "he-test", 0, "", "");
  pf::Ref<LWTextLanguage> english = LWTextLanguage::languageWithName("English", "en-test", 0, "", "");
  std::vector<LWTextLanguage*> list{LWTextLanguage::noneLanguage(), hebrew.get(), nullptr, english.get()};
  LWTextLanguage* input = nullptr;
  void setCurrentInputLanguage(LWTextLanguage* l) override { input = l; }
  LWTextLanguage* currentInputLanguage(bool) override { return input; }
  void toggleInputLanguage() override {}
  void cycleInputLanguage() override {}
  const std::vector<LWTextLanguage*>& fullLanguageList() override { return list; }
};

class Delegate final : public LWEditGlobalDelegate {
 public:
  pf::Ref<FakeLanguages> languages = pf::make<FakeLanguages>();
  pf::Ref<FakeCharacterManager> characters = pf::make<FakeCharacterManager>();
  pf::Ref<FakeParagraphManager> paragraphs = pf::make<FakeParagraphManager>();
  pf::Object* attributesUI(UI which) override {
    if (which == UI::characterStyle) return characters.get();
    if (which == UI::paragraphStyles) return paragraphs.get();
    if (which == UI::textLanguage) return languages.get();
    return nullptr;
  }
};

}  // namespace

class StylePaletteTest : public QObject {
  Q_OBJECT

  Delegate delegate_;
  FakeCharacterClient client_;
  pf::Ref<LWCharacterStyle> body_, emphasis_, dash_, strong_, local1_, local2_;

  LWCharacterStylePalette& palette() { return LWCharacterStylePalette::sharedPalette(); }
  QStringList rows() {
    QStringList out;
    LWTableView* list = palette().styleList();
    for (int i = 0; i < list->numberOfRows(); ++i) out << list->dataSource()->stringForRow(i, *list);
    return out;
  }
  // The client's state changed: the manager's rebuild, as it sends it.
  void rebuild() {
    palette().rebuildStyleList();
    palette().frontClientChanged();
  }

 private slots:
  void init() {
    LWEditGlobalDelegateManager::setDelegate(&delegate_);
    body_ = charStyle("Body");
    emphasis_ = charStyle("Emphasis");
    dash_ = charStyle("-");
    strong_ = charStyle("Strong");
    local1_ = charStyle("Pasted");
    local2_ = charStyle("Imported");
    client_ = FakeCharacterClient();
    client_.set = LWStyleSet::styleSetWithName(pf::String("Report"));
    for (auto* s : {body_.get(), emphasis_.get(), dash_.get(), strong_.get()}) client_.set->addStyle(s);
    delegate_.characters->client = &client_;
    palette().confirmDelete = nullptr;
    QVERIFY(palette().palette_surface());
    palette().setPaletteEnabled(true);
    palette().setActivated(true);
    rebuild();
  }

  void cleanup() {
    palette().setActivated(false);
    delegate_.characters->client = nullptr;
    delegate_.paragraphs->client = nullptr;
    LWEditGlobalDelegateManager::setDelegate(nullptr);
  }

  void rowsTextsAndMapping() {
    // Null style, no private styles: the client's null entry, a blank row, the set; no second separator.
    client_.nullStyle = true;
    rebuild();
    QCOMPARE(rows(), (QStringList{"Paragraph's style", "", "Body", "Emphasis", "", "Strong"}));
    QCOMPARE(palette().styleForRow(0), pf::Null::shared());
    QCOMPARE(palette().styleForRow(1), nullptr);
    QCOMPARE(palette().rowForStyle(strong_.get()), 5);
    QVERIFY(!palette().canSelectRow(1));
    QVERIFY(!palette().canSelectRow(4));  // the "-" style is a blank row

    // No null style, two private styles (one overridden and selected): the set, a blank row, the private styles.
    client_.nullStyle = false;
    client_.privateStyles = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{local1_, local2_});
    client_.selected = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{local2_});
    client_.overridden = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{local2_});
    rebuild();
    const QString d = QString(QChar(0x25C6));
    QCOMPARE(rows(), (QStringList{"Body", "Emphasis", "", "Strong", "", d + " Pasted", d + " Imported+"}));
    bool isPrivate = false;
    QCOMPARE(palette().styleForRow(6, &isPrivate), local2_.get());
    QVERIFY(isPrivate);
    QCOMPARE(palette().rowForStyle(local1_.get()), 5);
    QCOMPARE(palette().rowForStyle(charStyle("Elsewhere").get()), -1);
    QCOMPARE(palette().cellStateForRow(6), 1);
    QCOMPARE(palette().cellStateForRow(0), 0);
  }

  void marksAndButtons() {
    auto* apply = palette().applyStyleButtonView();
    auto* del = palette().deleteStyleButtonView();
    auto* save = palette().saveChangesToStyleButtonView();
    auto* create = palette().createNewStyleButtonView();
    // No row selected: only New.
    QVERIFY(create->isEnabled() && !apply->isEnabled() && !del->isEnabled() && !save->isEnabled());
    QVERIFY(!palette().editStyleButtonView()->isEnabled());  // the fake manager opens no editor

    // One overridden style selected in the text: a trailing "+", a check, and Save once its row is selected.
    client_.selected = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{emphasis_});
    client_.overridden = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{emphasis_});
    palette().adjustStyleList(false);
    QCOMPARE(rows().at(1), QString("Emphasis+"));
    QCOMPARE(palette().cellStateForRow(1), 1);
    palette().selectRow(1);
    QVERIFY(apply->isEnabled() && del->isEnabled() && save->isEnabled());
    palette().saveChangesToStyleButton();
    QCOMPARE(client_.saves, 1);

    // Two styles in the selection: a minus beside each, Save off.
    client_.selected = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{body_, emphasis_});
    palette().adjustStyleList(false);
    QCOMPARE(palette().cellStateForRow(0), -1);
    QCOMPARE(palette().cellStateForRow(1), -1);
    QVERIFY(!save->isEnabled());
    palette().saveChangesToStyleButton();
    QCOMPARE(client_.saves, 1);

    // A client with a null style: apply only.
    client_.nullStyle = true;
    rebuild();
    palette().selectRow(2);
    QVERIFY(apply->isEnabled() && !del->isEnabled() && !save->isEnabled());

    // Palettes disabled (a modal panel): everything off; a blocking client: an empty, disabled list.
    palette().setPaletteEnabled(false);
    QVERIFY(!apply->isEnabled() && !create->isEnabled() && !palette().styleList()->isListEnabled());
    palette().setPaletteEnabled(true);
    client_.blocker = true;
    rebuild();
    QVERIFY(!create->isEnabled() && !palette().styleList()->isListEnabled());
  }

  void selectionChangeCostsOneCallAndNoReload() {
    const int calls = client_.selectionCalls;
    const uint64_t reloads = palette().reloadCount();
    for (int i = 0; i < 100; ++i) palette().adjustStyleList(false);
    QCOMPARE(client_.selectionCalls, calls + 100);
    QCOMPARE(palette().reloadCount(), reloads);
    client_.selected = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{strong_});
    palette().adjustStyleList(false);
    QCOMPARE(palette().reloadCount(), reloads + 1);
    QCOMPARE(palette().cellStateForRow(3), 1);

    // Not activated: the client is not asked at all, and the list holds nothing.
    palette().setActivated(false);
    const int before = client_.selectionCalls;
    palette().adjustStyleList(false);
    palette().adjustStyleList(true);
    QCOMPARE(client_.selectionCalls, before);
    QCOMPARE(palette().styleList()->numberOfRows(), 0);
  }

  void applyCreate() {
    LWTableView* list = palette().styleList();
    QWidget* surface = palette().palette_surface();
    surface->resize(240, 360);
    surface->show();
    QVERIFY(QTest::qWaitForWindowExposed(surface));
    QTRY_VERIFY(list->itemRectForRowIndex(3).isValid());
    const QRect strong = list->itemRectForRowIndex(3);
    // A double click as the window system delivers it: a press, then the double-click press.
    auto doubleClick = [&](const QPoint& at, Qt::KeyboardModifiers modifiers) {
      QTest::mousePress(list, Qt::LeftButton, modifiers, at);
      QTest::mouseRelease(list, Qt::LeftButton, modifiers, at);
      QTest::mouseDClick(list, Qt::LeftButton, modifiers, at);
    };
    doubleClick(strong.center(), {});
    QCOMPARE(client_.applied.size(), size_t(1));
    QCOMPARE(client_.applied[0].first, strong_.get());
    QVERIFY(client_.applied[0].second);
    // Alt-double-click would edit: no editor, so nothing is applied.
    doubleClick(strong.center(), Qt::AltModifier);
    QCOMPARE(client_.applied.size(), size_t(1));
    // A double click on a blank row applies nothing.
    doubleClick(list->itemRectForRowIndex(2).center(), {});
    QCOMPARE(client_.applied.size(), size_t(1));
    surface->hide();

    client_.toCreate = charStyle("Emphasis copy");
    palette().createNewStyleButton();
    QCOMPARE(rows().last(), QString("Emphasis copy"));
    QCOMPARE(palette().selectedRow(), 4);
  }

  void deleteRules() {
    int asked = 0;
    bool answer = false;
    palette().confirmDelete = [&](const QString& title, const QString& message) {
      ++asked;
      [&] {
        QCOMPARE(title, QString("Are you sure you want to delete the style \"Body\" from the Style set \"Report\"?"));
        QVERIFY(message.startsWith("You will not be able to undo this operation."));
      }();
      return answer;
    };
    palette().selectRow(0);
    palette().deleteStyleButton();  // cancelled
    QCOMPARE(asked, 1);
    QCOMPARE(client_.set->styles(LWStyleKind::character)->count(), 4u);

    answer = true;
    palette().deleteStyleButton();
    QCOMPARE(client_.set->styles(LWStyleKind::character)->count(), 3u);
    QCOMPARE(rows(), (QStringList{"Emphasis", "", "Strong"}));
    QCOMPARE(palette().selectedRow(), 0);

    // Deleting Emphasis leaves row 0 on the blank "-" row: no row above it can be selected, so none is.
    palette().confirmDelete = [](const QString&, const QString&) { return true; };
    palette().deleteStyleButton();
    QCOMPARE(rows(), (QStringList{"", "Strong"}));
    QCOMPARE(palette().selectedRow(), -1);

    // A locked set: an alert, nothing asked, nothing deleted.
    std::vector<pf::String> alerts;
    auto old = pf::setAlertHandler([&](const pf::Alert& alert) { alerts.push_back(alert.title); });
    client_.set->setLockingState(LWStyleSetLockingState::lockingStateWithValue(1));
    palette().selectRow(1);
    palette().deleteStyleButton();
    QCOMPARE(client_.set->styles(LWStyleKind::character)->count(), 2u);
    QCOMPARE(alerts.size(), size_t(1));
    client_.set->setLockingState(LWStyleSetLockingState::lockingStateWithValue(0));
    palette().deleteStyleButton();
    QCOMPARE(client_.set->styles(LWStyleKind::character)->count(), 1u);
    // The last style of the kind stays.
    client_.set = LWStyleSet::styleSetWithName(pf::String("Report"));
    client_.set->addStyle(body_.get());
    rebuild();
    palette().selectRow(0);
    palette().deleteStyleButton();
    QCOMPARE(client_.set->styles(LWStyleKind::character)->count(), 1u);
    QCOMPARE(alerts.size(), size_t(2));
    pf::setAlertHandler(old);
  }

  void languagePopup() {
    FakeLanguages& languages = *delegate_.languages;
    LWTextLanuagePopup popup;
    QCOMPARE(popup.count(), 4);  // None, Hebrew, a separator, English
    // A language the list does not hold: one extra item after a separator, gone when a listed one is shown.
    pf::Ref<LWTextLanguage> syriac = LWTextLanguage::languageWithName("Syriac", "syr-test", 0, "", "");
    popup.setTextLanguage(syriac.get());
    QCOMPARE(popup.count(), 6);
    QCOMPARE(popup.currentText(), QString("Syriac"));
    popup.setTextLanguage(languages.english.get());
    QCOMPARE(popup.count(), 4);
    QCOMPARE(popup.textLanguage(), languages.english.get());
    popup.setTextLanguage(nullptr);
    QCOMPARE(popup.textLanguage(), LWTextLanguage::noneLanguage());

    // In the palette: a client that cannot set a language shows None, disabled.
    LWTextLanuagePopup* inPalette = palette().languagePopup();
    QVERIFY(inPalette);
    QVERIFY(!inPalette->isEnabled());
    QCOMPARE(inPalette->textLanguage(), LWTextLanguage::noneLanguage());
    // Ordinary text shows the keyboard's input language, and follows it while shown.
    client_.editsLanguage = true;
    languages.input = languages.hebrew.get();
    rebuild();
    QVERIFY(inPalette->isEnabled());
    QCOMPARE(inPalette->textLanguage(), languages.hebrew.get());
    languages.input = languages.english.get();
    pf::NotificationCenter::defaultCenter().postNotification(
        pf::String("LWTextLanguageManagerCurrentInputLanguageChanged"), nullptr);
    QCOMPARE(inPalette->textLanguage(), languages.english.get());
    // Choosing a language sets it on the client.
    inPalette->setCurrentIndex(inPalette->indexOfObject(languages.hebrew.get()));
    emit inPalette->chosen();
    QCOMPARE(client_.languageSet, languages.hebrew.get());
    // A client with a null style (a style editor's text): the selection's own language, or "<any language>".
    client_.nullStyle = true;
    client_.language = nullptr;
    rebuild();
    QCOMPARE(inPalette->textLanguage(), pf::Null::shared());
    client_.language = languages.hebrew.get();
    palette().adjustStyleList(false);
    QCOMPARE(inPalette->textLanguage(), languages.hebrew.get());
  }

  void paragraphPaletteAppliesByDoubleClick() {
    LWParagraphStylePalette& paragraphs = LWParagraphStylePalette::sharedPalette();
    FakeParagraphClient client;
    client.set = LWStyleSet::styleSetWithName(pf::String("Report"));
    pf::Ref<LWParagraphStyle> heading = LWParagraphStyle::styleWithParagraphStyleName(pf::String("Heading 1"));
    client.set->addStyle(heading.get());
    delegate_.paragraphs->client = &client;
    QVERIFY(paragraphs.palette_surface());
    paragraphs.setActivated(true);
    paragraphs.rebuildStyleList();
    QCOMPARE(paragraphs.styleList()->numberOfRows(), 1);
    QCOMPARE(paragraphs.stringForRow(0), QString("Heading 1"));
    paragraphs.doubleClickRow(0, false);
    QCOMPARE(client.applied, (std::vector<pf::Object*>{heading.get()}));
    // No front client: nothing to act on, the list disabled.
    delegate_.paragraphs->client = nullptr;
    paragraphs.rebuildStyleList();
    QVERIFY(!paragraphs.styleList()->isListEnabled());
    QVERIFY(!paragraphs.createNewStyleButtonView()->isEnabled());
    paragraphs.setActivated(false);
  }
};

QTEST_MAIN(StylePaletteTest)
#include "StylePaletteTest.moc"
