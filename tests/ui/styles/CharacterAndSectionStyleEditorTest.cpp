// The character and section style editors offscreen. Character: the palette's variation choice selects the table's
// row and changes no value, a value equal to the base is kept out of a variation, bold rows and the reset buttons
// follow the variations, no selected row keeps the variation shown, a locked set changes nothing. Section: a key
// that is no section attribute changes nothing, columns are shown left to right without a numbering start, Save
// hands back every value. Pictures of the windows are written when TAVREN_SCREENSHOT_DIR is set.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/text/LWEffectiveSectionAttributes.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWSectionStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWStyleSetLockingState.h"
#include "platform/foundation/Alert.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/styles/LWCharacterStyleEditor.h"
#include "ui/styles/LWSectionStyleEditor.h"

namespace {

pf::Ref<LWStyleSet> setWith(LWStyle* style, int32_t locking) {
  const pf::Array* lists[LWStyleKindCount] = {};
  const pf::String ids[LWStyleKindCount];
  auto set = pf::make<LWStyleSet>("Set", LWStyleSet::generateUniqueStyleSetID(),
                                  LWStyleSetLockingState::lockingStateWithValue(locking), lists, ids);
  set->addStyle(style);
  return set;
}

pf::Ref<pf::Object> variation(int32_t value) {
  return pf::Ref<pf::Object>(LWCharacterStyleVariation::characterStyleVariationWithValue(value));
}

bool ligatures(const LWCharacterStyle* style, int32_t v) {
  return style->ligaturesInVariation(v) && style->ligaturesInVariation(v)->boolValue();
}

}  // namespace

class CharacterAndSectionStyleEditorTest : public QObject {
  Q_OBJECT

  QTemporaryDir account_;
  std::vector<pf::String> alerts_;

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
    LWTavrenLayoutStartup();
    pf::setAlertHandler([this](const pf::Alert& alert) { alerts_.push_back(alert.title); });
  }
  void cleanupTestCase() {
    pf::setAlertHandler(nullptr);
    pf::UserDefaults::resetStandardUserDefaults();
  }

  void variationsOfACharacterStyle() {
    const pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
    LWCharacterStyleEditor editor(style.get(), nullptr);
    editor.beginSession(false);
    QCOMPARE(editor.windowTitle(), QString("Character style: Emphasis"));
    QVERIFY(!editor.saveButton->isEnabled());
    // The palette's choice of variation d: row 3, no change of the style.
    editor.setCurrentCharacterAttribute(kCharacterStyleVariationKey, variation(3));
    QCOMPARE(editor.currentVariation(), 3);
    QCOMPARE(editor.variationTable->currentRow(), 3);
    QVERIFY(!editor.madeChanges());
    // In variation c, the base's own value is not kept.
    editor.variationTable->setCurrentRow(2);
    QCOMPARE(editor.currentVariation(), 2);
    const bool base = ligatures(style.get(), 0);
    editor.setCurrentCharacterAttribute(kCharacterLigaturesKey, pf::Ref<pf::Object>(LWBool::boolWithValue(base)));
    QVERIFY(!editor.editedCharacterStyle()->hasVariation(2));
    QVERIFY(!editor.rowIsBold(2) && editor.rowIsBold(0));
    QVERIFY(!editor.resetOneVariation->isEnabled());
    // Another value is kept, in c only.
    editor.setCurrentCharacterAttribute(kCharacterLigaturesKey, pf::Ref<pf::Object>(LWBool::boolWithValue(!base)));
    QVERIFY(editor.editedCharacterStyle()->hasVariation(2));
    QCOMPARE(ligatures(editor.editedCharacterStyle(), 2), !base);
    QCOMPARE(ligatures(editor.editedCharacterStyle(), 0), base);
    QVERIFY(editor.rowIsBold(2) && editor.variationTable->item(2)->font().bold());
    QVERIFY(editor.resetOneVariation->isEnabled() && editor.resetVariations->isEnabled());
    QVERIFY(editor.saveButton->isEnabled());
    // No selected row keeps the variation shown (never h).
    editor.variationTable->clearSelection();
    QCOMPARE(editor.currentVariation(), 2);
    if (const char* out = std::getenv("TAVREN_SCREENSHOT_DIR"))
      editor.grab().save(QString(out) + "/character-style-editor.png");
    // Resetting every variation leaves the base only.
    editor.resetVariations->click();
    QVERIFY(!editor.editedCharacterStyle()->hasVariations());
    for (int row = 1; row < 8; ++row) QVERIFY(!editor.variationTable->item(row)->font().bold());
    QVERIFY(!editor.resetVariations->isEnabled());
    QVERIFY(!style->hasVariations() && ligatures(style.get(), 0) == base);
    editor.saveButton->click();
    QVERIFY(editor.finishedOK());
  }

  void aLockedCharacterStyleChangesNothing() {
    const pf::Ref<LWCharacterStyle> style = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
    const pf::Ref<LWStyleSet> set = setWith(style.get(), 1);
    LWCharacterStyleEditor editor(style.get(), set.get());
    editor.beginSession(false);
    alerts_.clear();
    const bool base = ligatures(style.get(), 0);
    editor.setCurrentCharacterAttribute(kCharacterLigaturesKey, pf::Ref<pf::Object>(LWBool::boolWithValue(!base)));
    editor.resetVariations->setEnabled(true);
    editor.resetVariations->click();
    QCOMPARE(alerts_, (std::vector<pf::String>{"Locked style set", "Locked style set"}));
    QCOMPARE(ligatures(editor.editedCharacterStyle(), 0), base);
    QVERIFY(!editor.saveButton->isEnabled());
    // Choosing a variation is no change and asks nothing.
    editor.setCurrentCharacterAttribute(kCharacterStyleVariationKey, variation(5));
    QCOMPARE(alerts_.size(), size_t(2));
    editor.cancelButton->click();
    QVERIFY(!editor.finishedOK());
  }

  void aSectionStyle() {
    const pf::Ref<LWSectionStyle> style = LWSectionStyle::styleWithSectionStyleName("Two columns");
    LWSectionStyleEditor editor(style.get(), nullptr);
    editor.beginSession(false);
    QCOMPARE(editor.windowTitle(), QString("Section style: Two columns"));
    QVERIFY(!editor.canModifyStartAt());
    QCOMPARE(editor.getCurrentSectionAttributes()->columnOrder(), 0);
    // A key that is no section attribute: nothing.
    editor.setCurrentSectionAttribute(kPOK_SpaceBefore, pf::Number::withInt(3));
    QVERIFY(!editor.madeChanges() && !editor.saveButton->isEnabled());
    editor.setCurrentSectionAttribute(kColumnCountOverride, pf::Number::withInt(2));
    QCOMPARE(editor.getCurrentSectionAttributes()->columnCount(), 2);
    QCOMPARE(style->columnCount()->intValue(), 1);
    QVERIFY(editor.saveButton->isEnabled());
    editor.styleNameField->clear();
    QTest::keyClicks(editor.styleNameField, "Wide");
    if (const char* out = std::getenv("TAVREN_SCREENSHOT_DIR"))
      editor.grab().save(QString(out) + "/section-style-editor.png");
    editor.saveButton->click();
    QVERIFY(editor.finishedOK());
    const pf::String id = style->styleID();
    style->applyStyle(editor.editedStyle());
    QCOMPARE(style->columnCount()->intValue(), 2);
    QCOMPARE(style->styleName(), pf::String("Wide"));
    QCOMPARE(style->styleID(), id);
  }

  void aLockedSectionStyleChangesNothing() {
    const pf::Ref<LWSectionStyle> style = LWSectionStyle::styleWithSectionStyleName("Plain");
    const pf::Ref<LWStyleSet> set = setWith(style.get(), 1);
    LWSectionStyleEditor editor(style.get(), set.get());
    editor.beginSession(false);
    alerts_.clear();
    editor.setCurrentSectionAttribute(kColumnCountOverride, pf::Number::withInt(3));
    QCOMPARE(alerts_, std::vector<pf::String>{"Locked style set"});
    QCOMPARE(editor.getCurrentSectionAttributes()->columnCount(), 1);
    QVERIFY(!editor.saveButton->isEnabled());
    editor.cancelButton->click();
  }
};

QTEST_MAIN(CharacterAndSectionStyleEditorTest)
#include "CharacterAndSectionStyleEditorTest.moc"
