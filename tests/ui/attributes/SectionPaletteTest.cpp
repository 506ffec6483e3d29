// The section palette over a fake client: the column count (from one column the client's default order goes with
// it; the current count and counts outside 1 to 1023 beep and send nothing), the controls a single column turns off,
// what the other controls send, the gutter line and background controls, line numbering from the popup and the
// line-numbering panel, the disabled state without a client, and pictures of the surface and the panel.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/text/LWEffectiveSectionAttributes.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundColor.h"
#include "model/values/LWBool.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineNumbering.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWLineNumberingAttributesPanel.h"
#include "ui/attributes/LWSectionPalette.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWStrokePopups.h"
#include "ui/attributes/LWTextControls.h"

namespace {

struct FakeClient final : LWSectionAttributesUIClient {
  FakeClient() : attributes(pf::make<pf::MutableDictionary>()) {
    attributes->setObject(LWSectionStyle::styleWithSectionStyleName(pf::String("Main")), kSectionStyleKey);
  }
  ~FakeClient() override { LWSectionPalette::sharedPalette().resignFrontClient(this); }
  pf::Ref<LWEffectiveSectionAttributes> getCurrentSectionAttributes() override {
    return pf::make<LWEffectiveSectionAttributes>(attributes.get());
  }
  void setCurrentSectionAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override {
    sent.emplace_back(key, value);
    attributes->setObject(value, key);
  }
  void setSectionTag(const pf::Ref<pf::Object>&) override {}
  pf::Object* getSectionTag() override { return nullptr; }
  bool canModifyStartAt() override { return modifiesStartAt; }
  LWColumnOrder* defaultColumnOrder() override { return rtl ? LWColumnOrder::rightToLeft() : LWColumnOrder::leftToRight(); }

  std::vector<pf::String> keys() const {
    std::vector<pf::String> k;
    for (const auto& [key, value] : sent) k.push_back(key);
    return k;
  }
  pf::Ref<pf::MutableDictionary> attributes;
  bool rtl = true;
  bool modifiesStartAt = true;
  std::vector<std::pair<pf::String, pf::Ref<pf::Object>>> sent;
};

void type(LWNumberField* field, const QString& text) {
  field->setText(text);
  QVERIFY(field->commitText());
  emit field->committed();
}

// The person picks the item carrying the value (or, with null, the item at index).
void choose(LWValuePopup* popup, const pf::Object* value, int index = -1) {
  if (value) index = popup->indexOfObject(value);
  QVERIFY(index >= 0);
  popup->setCurrentIndex(index);
  emit popup->activated(index);
}

LWLineNumberingAttributes* numberingSent(const FakeClient& client) {
  auto* numbering = pf::cast<LWLineNumbering>(client.attributes->objectForKey(kLineNumberingKey));
  return numbering ? numbering->attributes() : nullptr;
}

}  // namespace

class SectionPaletteTest : public QObject {
  Q_OBJECT

  QTemporaryDir account_;
  LWSectionPalette& palette() {
    LWSectionPalette& p = LWSectionPalette::sharedPalette();
    p.palette_surface();
    return p;
  }

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
    pf::UserDefaults::standardUserDefaults()->setInteger(0, "lwdefaultUnits");
    LWTavrenLayoutStartup();
  }
  void cleanupTestCase() { pf::UserDefaults::resetStandardUserDefaults(); }
  void cleanup() { QVERIFY(!LWSectionPalette::sharedPalette().frontClient()); }

  void columnCountsAndTheirOrder() {
    LWSectionPalette& p = palette();
    FakeClient client;
    p.registerFrontClient(&client);
    // One column: the order, gutter and balance are off, balance shown on.
    QVERIFY(p.columnCountField->isEnabled());
    QVERIFY(!p.columnOrder->isEnabled() && !p.gutterWidthField->isEnabled() && !p.balanceColumnsCheckbox->isEnabled());
    QVERIFY(p.balanceColumnsCheckbox->isChecked());
    // From one column to two: the count, then the client's default order.
    type(p.columnCountField, "2");
    QCOMPARE(client.keys(), (std::vector<pf::String>{kColumnCountOverride, kColumnOrderKey}));
    QCOMPARE(client.sent[1].second.get(), static_cast<pf::Object*>(LWColumnOrder::rightToLeft()));
    p.adjust();
    QVERIFY(p.columnOrder->isEnabled() && p.gutterWidthField->isEnabled());
    QCOMPARE(p.columnOrder->columnOrder(), LWColumnOrder::rightToLeft());
    // Two to three: the count alone; the stepper too.
    client.sent.clear();
    p.columnCountStepper->setValue(3);
    QCOMPARE(client.keys(), std::vector<pf::String>{kColumnCountOverride});
    QCOMPARE(pf::cast<pf::Number>(client.sent[0].second.get())->intValue(), 3);
    p.adjust();
    // The current count, 0 and 1024 send nothing and show the current count again.
    client.sent.clear();
    for (const char* count : {"3", "0"}) type(p.columnCountField, count);
    p.columnCountStepper->setValue(1024);
    QVERIFY(client.sent.empty());
    QCOMPARE(p.columnCountField->floatValue(), 3.0f);
    QCOMPARE(p.columnCountStepper->value(), 3);
    p.resignFrontClient(&client);
  }

  void theOtherControlsSendTheirKeys() {
    LWSectionPalette& p = palette();
    FakeClient client;
    client.attributes->setObject(pf::box(2), kColumnCountOverride);
    p.registerFrontClient(&client);
    type(p.gutterWidthField, "20");
    QCOMPARE(pf::cast<LWFloat>(client.attributes->objectForKey(kColumnGutterWidthOverride))->number(), 20.0f);
    // A negative gutter is refused and sends nothing.
    const size_t sent = client.sent.size();
    p.gutterWidthField->setText("-4");
    QVERIFY(!p.gutterWidthField->commitText());
    QCOMPARE(client.sent.size(), sent);
    p.balanceColumnsCheckbox->click();
    QCOMPARE(client.attributes->objectForKey(kBalanceColumnOverride), static_cast<pf::Object*>(LWBool::no()));
    type(p.spaceAboveColumn, "6");
    QCOMPARE(pf::cast<LWFloat>(client.attributes->objectForKey(kSpaceAboveColumnsKey))->number(), 6.0f);
    p.columnOrder->setCurrentIndex(0);
    emit p.columnOrder->activated(0);
    QCOMPARE(client.attributes->objectForKey(kColumnOrderKey), static_cast<pf::Object*>(LWColumnOrder::leftToRight()));
    // No client: everything off.
    p.resignFrontClient(&client);
    QVERIFY(!p.columnCountField->isEnabled() && !p.sectionStartOnPopup->isEnabled());
    QCOMPARE(p.columnCountField->floatValue(), 1.0f);
  }

  void gutterLineAndBackground() {
    LWSectionPalette& p = palette();
    FakeClient client;
    client.attributes->setObject(pf::box(2), kColumnCountOverride);
    p.registerFrontClient(&client);
    // Two columns without a gutter line: its width, colour and distances are off.
    QVERIFY(p.gutterLineTypePopup->isEnabled());
    for (QWidget* w : std::initializer_list<QWidget*>{p.gutterLineWidthPopup, p.gutterLineColor,
                                                      p.gutterLineTopDistance, p.gutterLineBottomDistance})
      QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    choose(p.gutterLineTypePopup, LWStrokeType::strokeTypeWithValue(1));
    QCOMPARE(client.attributes->objectForKey(kColumnGutterLineTypeOverride),
             static_cast<pf::Object*>(LWStrokeType::strokeTypeWithValue(1)));
    p.adjust();
    QVERIFY(p.gutterLineWidthPopup->isEnabled() && p.gutterLineColor->isEnabled());
    choose(p.gutterLineWidthPopup, nullptr, p.gutterLineWidthPopup->findText("2 pt"));
    QCOMPARE(pf::cast<LWFloat>(client.attributes->objectForKey(kColumnGutterLineWidthOverride))->number(), 2.0f);
    type(p.gutterLineTopDistance, "3");
    type(p.gutterLineBottomDistance, "4");
    QCOMPARE(pf::cast<LWFloat>(client.attributes->objectForKey(kColumnGutterLineTopDistanceOverride))->number(), 3.0f);
    QCOMPARE(pf::cast<LWFloat>(client.attributes->objectForKey(kColumnGutterLineBottomDistanceOverride))->number(),
             4.0f);
    p.gutterLineColor->chooseColor(QColor(200, 0, 0));
    QCOMPARE(LWColorWell::toQColor(pf::cast<LWXMLColor>(client.attributes->objectForKey(
                 kColumnGutterLineColorOverride))),
             QColor(200, 0, 0));
    p.adjust();
    QCOMPARE(p.gutterLineWidthPopup->lineThickness(), 2.0f);
    QCOMPARE(p.gutterLineBottomDistance->floatValue(), 4.0f);

    // The background: off shows white and disables the well; on keeps the colour it had.
    QCOMPARE(p.backgroundColorPopup->currentIndex(), 0);
    QVERIFY(p.backgroundColorPopup->isEnabled() && !p.backgroundColor->isEnabled());
    p.backgroundColorPopup->setCurrentIndex(1);
    emit p.backgroundColorPopup->activated(1);
    auto* background = pf::cast<LWBackgroundColor>(client.attributes->objectForKey(kColumnBackColorOverride));
    QVERIFY(background && background->isDrawn());
    p.adjust();
    QVERIFY(p.backgroundColor->isEnabled());
    p.backgroundColor->chooseColor(QColor(0, 0, 255));
    background = pf::cast<LWBackgroundColor>(client.attributes->objectForKey(kColumnBackColorOverride));
    QVERIFY(background->isDrawn());
    QCOMPARE(LWColorWell::toQColor(background->color()), QColor(0, 0, 255));
    p.adjust();
    p.backgroundColorPopup->setCurrentIndex(0);
    emit p.backgroundColorPopup->activated(0);
    background = pf::cast<LWBackgroundColor>(client.attributes->objectForKey(kColumnBackColorOverride));
    QVERIFY(!background->isDrawn());
    QCOMPARE(LWColorWell::toQColor(background->color()), QColor(0, 0, 255));
    p.adjust();
    QVERIFY(!p.backgroundColor->isEnabled());
    QCOMPARE(LWColorWell::toQColor(p.backgroundColor->color()), QColor(Qt::white));
    p.resignFrontClient(&client);
    QVERIFY(!p.backgroundColorPopup->isEnabled() && !p.gutterLineColor->isEnabled());
  }

  void lineNumberingFromThePopup() {
    LWSectionPalette& p = palette();
    FakeClient client;
    p.registerFrontClient(&client);
    QCOMPARE(p.lineNumberingPopup->currentIndex(), 0);  // "None"
    // A restart mode on a section without numbering: the default attributes with that mode.
    choose(p.lineNumberingPopup, LWLineNumberingRestartMode::lineNumberingRestartModeWithValue(1));
    LWLineNumberingAttributes* sent = numberingSent(client);
    QVERIFY(sent);
    QCOMPARE(sent->restartMode(), LWLineNumberingRestartMode::lineNumberingRestartModeWithValue(1));
    QVERIFY(sent->lineNumberingAttributesBySettingRestartMode(
                    LWLineNumberingAttributes::defaultLineNumberingAttributes()->restartMode())
                ->isEqual(LWLineNumberingAttributes::defaultLineNumberingAttributes().get()));
    p.adjust();
    QCOMPARE(p.lineNumberingPopup->enumValue(),
             static_cast<pf::Object*>(LWLineNumberingRestartMode::lineNumberingRestartModeWithValue(1)));
    // The edit item puts the popup back on the current mode and opens the panel; nothing is sent.
    const size_t count = client.sent.size();
    choose(p.lineNumberingPopup, nullptr, p.lineNumberingPopup->itemCount() - 1);
    QCOMPARE(client.sent.size(), count);
    QCOMPARE(p.lineNumberingPopup->enumValue(),
             static_cast<pf::Object*>(LWLineNumberingRestartMode::lineNumberingRestartModeWithValue(1)));
    QVERIFY(p.lineNumberingAttributesPanel() && p.lineNumberingAttributesPanel()->panel()->isVisible());
    // "None": no numbering.
    choose(p.lineNumberingPopup, nullptr, 0);
    QVERIFY(pf::cast<LWLineNumbering>(client.attributes->objectForKey(kLineNumberingKey)));
    QVERIFY(!numberingSent(client));
    p.lineNumberingAttributesPanel()->panel()->hide();
    // Without a client the popup stays enabled and its choice changes nothing.
    p.resignFrontClient(&client);
    QVERIFY(p.lineNumberingPopup->isEnabled());
    client.sent.clear();
    choose(p.lineNumberingPopup, LWLineNumberingRestartMode::lineNumberingRestartModeWithValue(2));
    QVERIFY(client.sent.empty());
  }

  void theLineNumberingPanel() {
    LWSectionPalette& p = palette();
    FakeClient client;
    client.attributes->setObject(
        LWLineNumbering::lineNumberingWithAttributes(LWLineNumberingAttributes::defaultLineNumberingAttributes()),
        kLineNumberingKey);
    client.attributes->setObject(pf::box(5), kLineNumberingStartAtKey);
    p.registerFrontClient(&client);
    p.showEditLineNumberingAttributesWindow();
    LWLineNumberingAttributesPanel& panel = *p.lineNumberingAttributesPanel();
    QVERIFY(QTest::qWaitForWindowExposed(panel.panel()));
    QCOMPARE(panel.startAtStepper->value(), 5);
    // Every number displayed: first, last and only-numbered are off and disabled.
    for (QCheckBox* box : {panel.alwaysDisplayFirstCheckbox.data(), panel.alwaysDisplayLastCheckbox.data(),
                           panel.onlyCountNumberedCheckbox.data()})
      QVERIFY(!box->isEnabled() && !box->isChecked());
    panel.displayEveryStepper->setValue(5);
    QCOMPARE(pf::cast<pf::Number>(numberingSent(client)->displayEvery())->intValue(), 5);
    p.adjust();
    QVERIFY(panel.alwaysDisplayFirstCheckbox->isEnabled());
    panel.alwaysDisplayFirstCheckbox->click();
    QCOMPARE(numberingSent(client)->alwaysDisplayFirst(), LWBool::yes());
    QCOMPARE(pf::cast<pf::Number>(numberingSent(client)->displayEvery())->intValue(), 5);  // the rest kept
    // Counting paragraphs names the counted unit.
    QCOMPARE(panel.displayEveryCaption->text(), QString("Lines"));
    choose(panel.numberWhatPopup, LWLineNumberingWhat::lineNumberingWhatWithValue(1));
    p.adjust();
    QCOMPARE(panel.displayEveryCaption->text(), QString("Paragraphs"));
    // No separator line: its width, colour and distance are off; a line turns them on.
    QVERIFY(!panel.seperatorWeightPopup->isEnabled() && !panel.seperatorColorWell->isEnabled() &&
            !panel.seperatorDistanceFromLineField->isEnabled());
    choose(panel.seperatorLineTypePopup, LWStrokeType::strokeTypeWithValue(1));
    p.adjust();
    QVERIFY(panel.seperatorWeightPopup->isEnabled() && panel.seperatorDistanceFromLineField->isEnabled());
    type(panel.seperatorDistanceFromLineField, "9");
    QCOMPARE(numberingSent(client)->seperatorDistanceFromLine()->number(), 9.0f);
    // The sample in capital Roman numerals; the summary ends in "..." only with attributes beyond font, size, colour.
    choose(panel.numberingTypePopup, LWNumericNotationType::numericNotationTypeWithValue(1));
    p.adjust();
    QCOMPARE(panel.characterAttributesWell->previewText(), pf::String("I II III"));
    QVERIFY(!panel.characterAtttibutesField->text().endsWith("..."));
    // What the well reports holds its style; only the numbers' own change is stored.
    pf::Ref<pf::MutableDictionary> own = panel.characterAttributesWell->attributes().mutableCopy();
    own->setObject(LWFloat::floatWithNumber(2), kCharacterBaselineShiftKey);
    panel.characterWellDidChangeAttributes(panel.characterAttributesWell, *own);
    pf::Dictionary* stored = numberingSent(client)->numberingCharacterAttributes();
    QVERIFY(stored && !stored->containsKey(kCharacterStyleKey) && stored->containsKey(kCharacterBaselineShiftKey));
    p.adjust();
    QVERIFY(panel.characterAtttibutesField->text().endsWith("..."));
    // The start value goes to the section; a style (which cannot hold one) hides it.
    panel.startAtStepper->setValue(7);
    QCOMPARE(pf::cast<pf::Number>(client.attributes->objectForKey(kLineNumberingStartAtKey))->intValue(), 7);
    client.modifiesStartAt = false;
    p.adjust();
    QVERIFY(panel.startAtStepper->isHidden() && panel.startAtCaption->isHidden());
    QWidget* window = panel.panel();
    const QString folder = qEnvironmentVariable("TAVREN_BINARY_DIR") + "/ui-attributes-screenshots";
    QDir().mkpath(folder);
    QVERIFY(window->grab().toImage().save(folder + "/line-numbering-panel.png"));
    for (QWidget* w : window->findChildren<QWidget*>())
      if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    // Numbering switched off: only the restart popup acts.
    choose(panel.restartModePopup, nullptr, 0);
    QVERIFY(!numberingSent(client));
    p.adjust();
    QVERIFY(panel.restartModePopup->isEnabled() && !panel.incrementStepper->isEnabled() &&
            !panel.characterAttributesWell->isWellEnabled());
    window->hide();
    p.resignFrontClient(&client);
  }

  void surfacePicture() {
    LWSectionPalette& p = palette();
    FakeClient client;
    client.attributes->setObject(pf::box(2), kColumnCountOverride);
    p.registerFrontClient(&client);
    QWidget* surface = p.palette_surface();
    surface->show();
    QVERIFY(QTest::qWaitForWindowExposed(surface));
    for (QWidget* w : surface->findChildren<QWidget*>())
      if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    const QImage picture = surface->grab().toImage();
    const QString folder = qEnvironmentVariable("TAVREN_BINARY_DIR") + "/ui-attributes-screenshots";
    QDir().mkpath(folder);
    QVERIFY(picture.save(folder + "/section-palette.png"));
    surface->hide();
    p.resignFrontClient(&client);
  }
};

QTEST_MAIN(SectionPaletteTest)
#include "SectionPaletteTest.moc"
