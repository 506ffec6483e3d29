// The list style editor and its sample view offscreen: a typed position reaches the selected level of the working
// copy in points while the stored style stays as it was, Save enables on the first change, replicating to all
// levels copies positions and symbol style but keeps each level's numbering and format, the levels are selected by
// keys and clicks within their bounds and each sample shows its number, the direction flips the samples without
// counting as a change and is kept only on Save, and a style of a locked set changes nothing. While the session
// runs the editor is the list palette's and the style menus' front client (the palette edits the selected level,
// the menus choose the samples' styles), and gives each back to the client it displaced. A picture of the window is
// written when TAVREN_SCREENSHOT_DIR is set.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "editing/LWEditGlobalDelegate.h"
#include "editors/text/LWCharacterAttributesUI.h"
#include "editors/text/LWParagraphAttributesUI.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWListSymbolFormatType.h"
#include "model/values/LWMeasureUnit.h"
#include "model/values/LWNumericNotationType.h"
#include "model/values/LWStyleSetLockingState.h"
#include "platform/foundation/Alert.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWListPalette.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/styles/LWListStyleEditor.h"

namespace {

void choose(LWValuePopup* popup, int index) {
  popup->setCurrentIndex(index);
  emit popup->activated(index);
}

void type(LWNumberField* field, const char* text) {
  field->setFocus();
  field->selectAll();
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Return);
}

struct Styles {
  pf::Ref<LWStyleSet> set;
  pf::Ref<LWCharacterStyle> numbers = LWCharacterStyle::styleWithCharacterStyleName("Numbers");
  pf::Ref<LWCharacterStyle> other = LWCharacterStyle::styleWithCharacterStyleName("Other");
  pf::Ref<LWListStyle> list;
  explicit Styles(bool locked = false) {
    const pf::Array* lists[LWStyleKindCount] = {};
    const pf::String ids[LWStyleKindCount];
    set = pf::make<LWStyleSet>("Lists", LWStyleSet::generateUniqueStyleSetID(),
                               LWStyleSetLockingState::lockingStateWithValue(locked ? 1 : 0), lists, ids);
    set->addStyle(numbers.get());
    set->addStyle(other.get());
    list = LWListStyle::styleWithListStyleName("Numbered", numbers.get());
    set->addStyle(list.get());
  }
};

// A document's list client that the editor displaces for its session.
class DocumentListClient final : public LWListAttributesUIClient {
 public:
  void startContinuesChanges() override {}
  void finishContinuesChanges() override {}
  void incrementListLevel() override {}
  void decrementListLevel() override {}
  void resetListLevelToLevelZero() override {}
  pf::Ref<LWListLevelAttributes> getCurrentListLevelAttributesAndStartAtIndex(int32_t*, bool*) override {
    return nullptr;
  }
  void setCurrentListLevelOverride(LWListLevelAttributesOverride*) override {}
  void setCurrentListStartAtIndex(int32_t) override {}
  bool isStyleEditorWindow() override { return false; }
  LWStyleSet* styleSet() override { return nullptr; }
};

// The paragraph style manager as far as the editor uses it: one front client and the one it displaced.
class ParagraphStyles final : public pf::Object, public LWParagraphStyleUI {
 public:
  LWParagraphStyleUIClient* front = nullptr;
  LWParagraphStyleUIClient* displaced = nullptr;
  int changes = 0;
  void registerFrontClient(LWParagraphStyleUIClient* client) override {
    if (client == front) return;
    displaced = front;
    front = client;
  }
  void resignFrontClient(LWParagraphStyleUIClient* client) override {
    if (client == displaced) displaced = nullptr;
    if (client == front) front = nullptr;
  }
  void privateStylesChanged(LWParagraphStyleUIClient*) override {}
  void selectedStylesChanged(LWParagraphStyleUIClient*) override { ++changes; }
  LWParagraphStyleUIClient* frontClient() const override { return front; }
  LWParagraphStyleUIClient* displacedClient() const override { return displaced; }
};

class Delegate final : public LWEditGlobalDelegate {
 public:
  pf::Ref<ParagraphStyles> paragraphStyles = pf::make<ParagraphStyles>();
  pf::Object* attributesUI(UI which) override {
    if (which == UI::listAttributes) return &LWListPalette::sharedPalette();
    if (which == UI::paragraphStyles) return paragraphStyles.get();
    return nullptr;
  }
};

}  // namespace

class ListStyleEditorTest : public QObject {
  Q_OBJECT

  QTemporaryDir account_;
  std::vector<pf::String> alerts_;

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
    pf::UserDefaults::standardUserDefaults()->setInteger(0, "lwdefaultUnits");
    LWTavrenLayoutStartup();
    pf::setAlertHandler([this](const pf::Alert& alert) { alerts_.push_back(alert.title); });
  }
  void cleanupTestCase() {
    pf::setAlertHandler(nullptr);
    pf::UserDefaults::resetStandardUserDefaults();
  }

  void theFrontClientOfTheListPaletteAndTheStyleMenus() {
    Delegate delegate;
    LWEditGlobalDelegateManager::setDelegate(&delegate);
    LWListPalette& palette = LWListPalette::sharedPalette();
    DocumentListClient document;
    palette.registerFrontClient(&document);
    Styles s;
    auto quote = LWParagraphStyle::styleWithParagraphStyleName("Quote");
    quote->setCharacterStyle(s.other.get());
    {
      LWListStyleEditor editor(s.list.get(), s.set.get());
      editor.beginSession(false);
      QCOMPARE(palette.frontClient(), static_cast<LWListAttributesUIClient*>(&editor));
      QCOMPARE(delegate.paragraphStyles->front, static_cast<LWParagraphStyleUIClient*>(&editor));
      // The palette's level buttons move the selection, its overrides change the selected level only.
      editor.incrementListLevel();
      QCOMPARE(editor.selectedListLevel(), 2);
      int32_t startAt = -1;
      bool rtl = true;
      QCOMPARE(editor.getCurrentListLevelAttributesAndStartAtIndex(&startAt, &rtl).get(),
               editor.editedListStyle()->listLevelAttributesForLevel(2));
      QVERIFY(startAt == 0 && !rtl && editor.isStyleEditorWindow());
      const float indentBefore = editor.editedListStyle()->listLevelAttributesForLevel(2)->indentPosition();
      editor.setCurrentListLevelOverride(
          LWListLevelAttributesOverride::emptyOverride()->listLevelAttributesOverrideByAddingMarginPosition(70).get());
      const LWListLevelAttributes* two = editor.editedListStyle()->listLevelAttributesForLevel(2);
      QCOMPARE(two->marginPosition(), 70.f);
      QCOMPARE(two->indentPosition(), indentBefore);
      QVERIFY(editor.editedListStyle()->listLevelAttributesForLevel(1)->marginPosition() != 70.f);
      QVERIFY(editor.saveButton->isEnabled());
      QCOMPARE(editor.marginPosition->floatValue(), 70.f);
      // The paragraph style menu sets the samples' paragraph style and, with it, its character style.
      editor.setCurrentParagraphStyle(quote, true);
      QCOMPARE(editor.attributesEditor->paragraphStyle(), quote.get());
      QCOMPARE(editor.attributesEditor->characterStyle(), s.other.get());
      QCOMPARE(delegate.paragraphStyles->changes, 1);
      pf::Ref<pf::Array> overridden;
      const pf::Ref<pf::Array> selected = editor.getSelectedParagraphStyles(&overridden);
      QVERIFY(selected->count() == 1 && overridden->count() == 0);
      QVERIFY(!editor.canEditParagraphStyles() && !editor.createNewParagraphStyle());
      editor.cancelButton->click();
      // Back to the document's clients.
      QCOMPARE(palette.frontClient(), static_cast<LWListAttributesUIClient*>(&document));
      QCOMPARE(delegate.paragraphStyles->front, nullptr);
    }
    QCOMPARE(s.list->listLevelAttributesForLevel(2)->marginPosition() == 70.f, false);
    palette.resignFrontClient(&document);
    LWEditGlobalDelegateManager::setDelegate(nullptr);
  }

  void aTypedPositionReachesTheSelectedLevel() {
    Styles s;
    LWMeasureUnit::measureUnitWithValue(1)->makeDefault();
    LWListStyleEditor editor(s.list.get(), s.set.get());
    editor.beginSession(false);
    QVERIFY(!editor.saveButton->isEnabled());
    QCOMPARE(editor.windowTitle(), QString("List style: Numbered"));
    editor.attributesEditor->setSelectedLevel(2);
    QCOMPARE(editor.levelLabel->text(), QString("Selected: Level three"));
    // Two centimetres typed: the level in points, the stored style untouched.
    type(editor.indentPosition, "2");
    QVERIFY(editor.saveButton->isEnabled());
    QCOMPARE(editor.editedListStyle()->listLevelAttributesForLevel(3)->indentPosition(), 2 * 28.346457f);
    QCOMPARE(editor.editedListStyle()->listLevelAttributesForLevel(2)->indentPosition(), 42.f);
    QCOMPARE(s.list->listLevelAttributesForLevel(3)->indentPosition(), 42.f);
    // Roman numbers in parentheses for that level.
    choose(editor.symbolType, editor.symbolType->indexOfObject(LWNumericNotationType::numericNotationTypeWithValue(2)));
    QCOMPARE(editor.editedListStyle()->listLevelAttributesForLevel(3)->symbolType(), 2);
    QCOMPARE(editor.editedListStyle()->listLevelAttributesForLevel(3)->indentPosition(), 2 * 28.346457f);
    // A change of unit while a centimetre is being typed: the typing is taken, every length shown in points.
    editor.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&editor));
    editor.marginPosition->setFocus();
    editor.marginPosition->selectAll();
    QTest::keyClicks(editor.marginPosition, "1 cm");
    LWMeasureUnit::measureUnitWithValue(0)->makeDefault();
    QCOMPARE(editor.editedListStyle()->listLevelAttributesForLevel(3)->marginPosition(), 28.346457f);
    for (LWNumberField* field : {editor.marginPosition.data(), editor.indentPosition.data()})
      QVERIFY2(field->text().endsWith("pt"), qPrintable(field->text()));
    editor.saveButton->click();
    QVERIFY(editor.finishedOK());
  }

  void replicatingKeepsEachLevelsNumbering() {
    Styles s;
    LWListStyleEditor editor(s.list.get(), s.set.get());
    editor.beginSession(false);
    // Level two: other numbers; level one: other positions and symbol style, then copied to all.
    editor.attributesEditor->setSelectedLevel(1);
    choose(editor.symbolType, editor.symbolType->indexOfObject(LWNumericNotationType::numericNotationTypeWithValue(4)));
    editor.attributesEditor->setSelectedLevel(0);
    type(editor.marginPosition, "60");
    choose(editor.symbolCharacterStyle, editor.symbolCharacterStyle->indexOfObject(s.other.get()));
    editor.replicateToAll->click();
    for (int32_t level = 1; level <= 9; ++level) {
      const LWListLevelAttributes* l = editor.editedListStyle()->listLevelAttributesForLevel(level);
      QCOMPARE(l->marginPosition(), 60.f);
      QCOMPARE(l->symbolCharacterStyle(), s.other.get());
      QCOMPARE(l->symbolType(), level == 2 ? 4 : 0);
    }
  }

  void levelsAreSelectedWithinTheirBounds() {
    Styles s;
    LWListStyleEditor editor(s.list.get(), s.set.get());
    editor.beginSession(false);
    editor.resize(560, 900);
    QApplication::processEvents();
    LWListAttributesEditorView& view = *editor.attributesEditor;
    // Level one at the top, level nine at the bottom.
    QVERIFY(view.sampleRect(0).minY() > view.sampleRect(8).minY());
    QVERIFY(view.sampleRect(0).height() > 4);
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_Up);
    QCOMPARE(view.selectedLevel(), 0);
    for (int i = 0; i < 12; ++i) QTest::keyClick(&view, Qt::Key_Down);
    QCOMPARE(view.selectedLevel(), 8);
    QCOMPARE(editor.levelLabel->text(), QString("Selected: Level nine"));
    // A click on level four selects it; a click below level nine, nothing.
    const pf::Rect four = view.sampleRect(3);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(40, int(view.height() - four.midY())));
    QCOMPARE(view.selectedLevel(), 3);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(40, view.height() - 1));
    QCOMPARE(view.selectedLevel(), 3);
    // The selected sample is highlighted; the area below the samples is white.
    const QImage picture = view.renderPicture();
    QVERIFY(picture.pixelColor(4, int(view.height() - four.midY())) != QColor(Qt::white));
    QCOMPARE(picture.pixelColor(4, view.height() - 1), QColor(Qt::white));
    // Level one's number stands before its text, between the inset and the indent.
    const pf::Rect one = view.sampleRect(0);
    bool numberDrawn = false;
    for (int x = 20; x < 52; ++x)
      for (int y = int(view.height() - one.maxY()); y < int(view.height() - one.minY()); ++y)
        if (picture.pixelColor(x, y).lightness() < 100) numberDrawn = true;
    QVERIFY(numberDrawn);
    if (const char* out = std::getenv("TAVREN_SCREENSHOT_DIR")) editor.grab().save(QString(out) + "/list-style-editor.png");
    editor.cancelButton->click();
  }

  void theDirectionIsKeptOnlyOnSave() {
    Styles s;
    pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
    defaults->setBool(false, "LWListStylePreviewDirection");
    {
      LWListStyleEditor editor(s.list.get(), s.set.get());
      editor.beginSession(false);
      editor.directionButton->click();
      QVERIFY(editor.isRTL() && !editor.madeChanges() && !editor.saveButton->isEnabled());
      editor.cancelButton->click();
    }
    QVERIFY(!defaults->boolForKey("LWListStylePreviewDirection"));
    LWListStyleEditor editor(s.list.get(), s.set.get());
    editor.beginSession(true);
    QCOMPARE(editor.saveButton->text(), QString("Create"));
    QVERIFY(editor.saveButton->isEnabled());
    editor.directionButton->click();
    editor.saveButton->click();
    QVERIFY(defaults->boolForKey("LWListStylePreviewDirection"));
    defaults->setBool(false, "LWListStylePreviewDirection");
  }

  void aLockedSetChangesNothing() {
    Styles s(true);
    LWListStyleEditor editor(s.list.get(), s.set.get());
    editor.beginSession(false);
    alerts_.clear();
    type(editor.marginPosition, "90");
    QCOMPARE(alerts_, std::vector<pf::String>{"Locked style set"});
    QCOMPARE(editor.editedListStyle()->listLevelAttributesForLevel(1)->marginPosition(), 42.f);
    QCOMPARE(editor.marginPosition->floatValue(), 42.f);
    QVERIFY(!editor.saveButton->isEnabled());
    editor.cancelButton->click();
  }
};

QTEST_MAIN(ListStyleEditorTest)
#include "ListStyleEditorTest.moc"
