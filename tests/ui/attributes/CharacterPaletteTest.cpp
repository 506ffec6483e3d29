// The character palette over fake clients: the front-client stack and the order clients resign in, the
// nil-attributes mode, what every control shows and sends (OpenType groups, size steps, the secondary font's real
// size, percent and points, values that cannot be read), the key toggles, the fill and stroke widget's parts and
// strokes, the well as a client, and a picture of the surface.
#include <QtTest>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <cstdlib>

#include "foundation/xml/LWXMLColor.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWAppliedCharacterAttributes.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWFillType.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineType.h"
#include "model/values/LWOpenTypeFeatures.h"
#include "model/values/LWScript.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/graphics/GraphicsRecorder.h"
#include "ui/attributes/LWCharacterAttributesWell.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWFontPopups.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWStrokePopups.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/attributes/LWValuePopup.h"

namespace {

// A client with attributes of its own that records what the palette sends it.
struct FakeClient final : LWCharacterAttributesUIClient {
  explicit FakeClient(pf::Ref<pf::MutableDictionary> a, bool nil = false) : attributes(std::move(a)), nilMode(nil) {}
  // Clients resign before they go, as every client of the palette does.
  ~FakeClient() override { LWCharacterPalette::sharedPalette().resignFrontClient(this); }
  bool supportsNilCharacterAttributes() override { return nilMode; }
  pf::Ref<LWAppliedCharacterAttributes> getCurrentCharacterAttributes() override {
    ++reads;
    return LWAppliedCharacterAttributes::appliedAttributesWithAttributes(attributes.get(), nilMode);
  }
  void setCurrentCharacterAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override {
    sent.emplace_back(key, value);
    attributes->setObject(value, key);
  }
  void setMainFontFamily(const pf::String& family) override { families.push_back(family); }
  void setSecondaryFontFamily(const pf::String& family) override { families.push_back(family); }
  void convertCurrentFontFaceToBold(bool bold) override { bolds.push_back(bold); }
  void convertCurrentFontFaceToItalic(bool italic) override { italics.push_back(italic); }
  void setOpentypeFeatureBits(uint32_t bits, uint32_t mask) override { features.emplace_back(bits, mask); }
  pf::Object* lastSent(const pf::String& key) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->first == key) return it->second.get();
    return nullptr;
  }

  pf::Ref<pf::MutableDictionary> attributes;
  bool nilMode;
  int reads = 0;
  std::vector<std::pair<pf::String, pf::Ref<pf::Object>>> sent;
  std::vector<pf::String> families;
  std::vector<bool> bolds, italics;
  std::vector<std::pair<uint32_t, uint32_t>> features;
};

pf::Ref<LWCharacterStyle> dejaVu() {
  static pf::Ref<LWCharacterStyle> style =
      LWCharacterStyle::styleWithMainFontFamily(pf::String("DejaVu Sans"), pf::String("Book"), 12, nullptr);
  return style;
}

pf::Ref<pf::MutableDictionary> attributesWith(std::initializer_list<pf::Dictionary::Entry> entries) {
  auto a = pf::make<pf::MutableDictionary>();
  a->setObject(dejaVu(), kCharacterStyleKey);
  for (const auto& [key, value] : entries) a->setObject(value, key);
  return a;
}

// Answers the modal panel that opens next: it is handed to answer, which accepts or rejects it.
void answerNextPanel(std::function<void(QDialog&)> answer) {
  QTimer::singleShot(0, [answer] {
    if (auto* panel = qobject_cast<QDialog*>(QApplication::activeModalWidget())) answer(*panel);
  });
}

// Chooses an item of a popup as a person does (the popup's action follows).
void choose(LWValuePopup* popup, int index) {
  popup->setCurrentIndex(index);
  emit popup->activated(index);
}

}  // namespace

class CharacterPaletteTest : public QObject {
  Q_OBJECT

  QTemporaryDir account_;
  LWCharacterPalette& palette() {
    LWCharacterPalette& p = LWCharacterPalette::sharedPalette();
    p.palette_surface();
    return p;
  }

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    QDir(account_.path()).mkpath("data");
    QDir(account_.path()).mkpath("config");
    pf::UserDefaults::resetStandardUserDefaults();
    LWTavrenLayoutStartup();
  }
  void cleanupTestCase() { pf::UserDefaults::resetStandardUserDefaults(); }
  // Every test leaves the palette without clients (they resign as they go).
  void cleanup() { QVERIFY(LWCharacterPalette::sharedPalette().clients().empty()); }

  void clientsResignInOrder() {
    LWCharacterPalette& p = palette();
    int notifications = 0;
    const auto token = pf::NotificationCenter::defaultCenter().addObserver(
        this, pf::String(LWCharacterPaletteDidChangeFrontClientNotification), &p,
        [&](const pf::Notification&) { ++notifications; });
    FakeClient a(attributesWith({{kCharacterMainSizeKey, pf::Number::withFloat(10)}}));
    FakeClient b(attributesWith({{kCharacterMainSizeKey, pf::Number::withFloat(20)}}));
    p.registerFrontClient(&a);
    p.registerFrontClient(&b);
    QCOMPARE(p.frontClient(), &b);
    QCOMPARE(p.main_size->currentText(), QString("20"));
    QCOMPARE(notifications, 2);
    // Registering the front client again: no notification, no adjust.
    const uint64_t adjusts = p.adjustCount();
    p.registerFrontClient(&b);
    QCOMPARE(notifications, 2);
    QCOMPARE(p.adjustCount(), adjusts);
    // An adjust from a client behind does nothing; from the front with unchanged attributes it does not touch the
    // controls.
    p.adjustForClient(&a);
    p.adjustForClient(&b);
    QCOMPARE(p.adjustCount(), adjusts);
    // Resigning the front hands the palette back to the client before it.
    p.resignFrontClient(&b);
    QCOMPARE(p.frontClient(), &a);
    QCOMPARE(p.main_size->currentText(), QString("10"));
    QCOMPARE(notifications, 3);
    // Registering again moves a client to the front (the list holds it once); one behind leaves silently.
    p.registerFrontClient(&b);
    p.registerFrontClient(&a);
    QCOMPARE(p.clients().size(), size_t(2));
    QCOMPARE(p.frontClient(), &a);
    const int before = notifications;
    p.resignFrontClient(&b);
    QCOMPARE(notifications, before);
    QCOMPARE(p.frontClient(), &a);
    // The last client gone: no target, every control disabled.
    p.resignFrontClient(&a);
    QCOMPARE(p.characterAttributesEditor(), nullptr);
    QVERIFY(!p.main_font->isEnabled());
    QVERIFY(!p.appear_line->isEnabled());
    QVERIFY(!p.appear_fillAndStroke->isWidgetEnabled());
    pf::NotificationCenter::defaultCenter().removeObserverToken(token);
  }

  void nilAttributesMode() {
    LWCharacterPalette& p = palette();
    FakeClient plain(attributesWith({}));
    auto open = pf::make<pf::MutableDictionary>();
    open->setObject(pf::Ref<pf::Object>(pf::Null::shared()), kCharacterMainSizeKey);
    open->setObject(pf::Ref<pf::Object>(pf::Null::shared()), kCharacterBaselineShiftKey);
    FakeClient find(open, true);
    p.registerFrontClient(&plain);
    p.registerFrontClient(&find);
    QVERIFY(p.allowNilAttributes());
    QCOMPARE(p.main_font->itemText(0), QString("<any family>"));
    QCOMPARE(p.appear_line->itemText(0), QString("<any line>"));
    QVERIFY(!p.second_size_any->isHidden());
    QVERIFY(!p.appear_baseline_any->isHidden());
    QVERIFY(p.second_realSize->isHidden());
    QVERIFY(p.appear_baseline_any->isChecked());
    QVERIFY(!p.appear_ligatures->isEnabled());
    QVERIFY(!p.opentype_popup->isEnabled());
    // Any size shown, and chosen back from a size it sends the null object.
    QCOMPARE(p.main_size->currentText(), QString("<any size>"));
    choose(p.main_size, p.main_size->findText("14"));
    QCOMPARE(pf::cast<pf::Number>(find.lastSent(kCharacterMainSizeKey))->floatValue(), 14.0f);
    // Shown again (as the client has the palette adjusted), the size is the last one: any size is a change.
    p.adjust();
    QCOMPARE(p.lastSize(), 14.0f);
    choose(p.main_size, 0);
    QCOMPARE(find.lastSent(kCharacterMainSizeKey), pf::Null::shared());
    // Back to a normal client: the any items and boxes go.
    p.resignFrontClient(&find);
    QVERIFY(!p.allowNilAttributes());
    QCOMPARE(p.main_font->itemText(0).startsWith('<'), false);
    QVERIFY(p.second_size_any->isHidden());
    QVERIFY(p.appear_ligatures->isEnabled());
  }

  void adjustingToNothingDisablesTheControls() {
    LWCharacterPalette& p = palette();
    FakeClient client(attributesWith({{kCharacterLigaturesKey, pf::Ref<pf::Object>(LWBool::yes())}}));
    p.registerFrontClient(&client);
    QVERIFY(p.appear_ligatures->isChecked());
    p.adjustToAppliedAttributes(nullptr);
    for (QWidget* w : std::initializer_list<QWidget*>{p.main_font, p.main_face, p.main_size, p.second_script,
                                                       p.appear_line, p.appear_caseType, p.opentype_popup,
                                                       p.appear_baselineField})
      QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // The two boxes are only unchecked.
    QVERIFY(!p.appear_ligatures->isChecked());
    QVERIFY(p.appear_ligatures->isEnabled());
    QCOMPARE(p.appear_baselineField->floatValue(), 0.0f);
  }

  void openTypeGroups() {
    LWCharacterPalette& p = palette();
    FakeClient client(attributesWith({}));
    p.registerFrontClient(&client);
    auto indexOf = [](const char* name) {
      for (size_t i = 0; i < LWOpenTypeItems.size(); ++i)
        if (std::string_view(LWOpenTypeItems[i].name) == name) return i;
      return size_t(0);
    };
    // The numerator on: chosen again it clears all four positions.
    p.opentypeItemAction(indexOf("opentype_numerator"), true);
    QCOMPARE(client.features.back(), std::make_pair(0u, 0xF00u));
    // Tabular oldstyle off: it sets 0x8000 and clears the other figure styles.
    p.opentypeItemAction(indexOf("opentype_tabularOldstyle"), false);
    QCOMPARE(client.features.back(), std::make_pair(0x8000u, 0xF000u));
    // The menu item itself, as a person picks it.
    QAction* swash = p.opentype_items[indexOf("opentype_swash")];
    swash->trigger();
    QCOMPARE(client.features.back(), std::make_pair(0x10u, 0x10u));
    p.clearAllFeatures();
    QCOMPARE(client.features.back(), std::make_pair(0u, 0xFFFFFFFFu));
    // The check marks follow the bits.
    p.adjustOpenTypeFeatures(0x8000 | 0x2);
    QVERIFY(p.opentype_items[indexOf("opentype_tabularOldstyle")]->isChecked());
    QVERIFY(p.opentype_items[indexOf("opentype_discretionaryLigatures")]->isChecked());
    QVERIFY(!p.opentype_items[indexOf("opentype_swash")]->isChecked());
  }

  void keyToggles() {
    LWCharacterPalette& p = palette();
    // Without a client nothing happens.
    p.toggleBold();
    p.toggleUnderline();
    FakeClient client(attributesWith({{kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(17))}}));
    p.registerFrontClient(&client);
    p.toggleUnderline();
    QCOMPARE(client.lastSent(kCharacterLineTypeKey), LWLineType::lineTypeWithValue(1));
    p.toggleUnderline();
    QCOMPARE(client.lastSent(kCharacterLineTypeKey), LWLineType::lineTypeWithValue(0));
    // Book is not bold: bold is asked for; on a bold face, plain.
    p.toggleBold();
    QCOMPARE(client.bolds.back(), true);
    client.attributes->setObject(LWCharacterFont::characterFontWithFamily("DejaVu Sans", "Bold"), kCharacterMainFontKey);
    p.toggleBold();
    QCOMPARE(client.bolds.back(), false);
    p.toggleItalic();
    QCOMPARE(client.italics.back(), true);
  }

  void sizeSteps() {
    LWSizePopup popup;
    popup.adjustToSize(12);
    QCOMPARE(popup.currentText(), QString("12"));
    popup.adjustToSize(17);
    QCOMPARE(popup.currentText(), QString("17"));
    QCOMPARE(popup.sizes().back(), 17.0f);
    popup.adjustToSize(15);
    QCOMPARE(popup.currentText(), QString("15"));
    popup.adjustToSize(12.5f);
    QCOMPARE(popup.currentText(), QString("12.5"));
    // Without an item for any size, 0 selects nothing.
    popup.adjustToSize(0);
    QCOMPARE(popup.currentIndex(), -1);
    // "Other..." cancelled keeps the current size, selected again.
    popup.setCurrentIndex(popup.count() - 1);
    answerNextPanel([](QDialog& panel) { panel.reject(); });
    QCOMPARE(popup.getSizeWithCurrentSize(11), 11.0f);
    QCOMPARE(popup.currentText(), QString("11"));
    // Confirmed with a typed size: it takes the custom slot.
    popup.setCurrentIndex(popup.count() - 1);
    answerNextPanel([](QDialog& panel) {
      panel.findChild<QLineEdit*>("otherSizeField")->setText("23.5");
      panel.accept();
    });
    QCOMPARE(popup.getSizeWithCurrentSize(11), 23.5f);
    QCOMPARE(popup.currentText(), QString("23.5"));

    // Through the palette: the size shown again sends nothing, another size sends it.
    LWCharacterPalette& p = palette();
    FakeClient client(attributesWith({}));
    p.registerFrontClient(&client);
    QCOMPARE(p.lastSize(), 12.0f);
    choose(p.main_size, p.main_size->findText("12"));
    QCOMPARE(client.lastSent(kCharacterMainSizeKey), nullptr);
    choose(p.main_size, p.main_size->findText("18"));
    QCOMPARE(pf::cast<pf::Number>(client.lastSent(kCharacterMainSizeKey))->floatValue(), 18.0f);
  }

  void secondaryFont() {
    LWCharacterPalette& p = palette();
    FakeClient client(attributesWith({{kCharacterSecondaryFontScaleKey, pf::Number::withFloat(50)},
                                      {kCharacterSecondaryFontScriptKey, pf::Ref<pf::Object>(LWScript::scriptWithValue(0))}}));
    p.registerFrontClient(&client);
    QCOMPARE(p.second_realSize->text(), QString("6 pt"));
    // No secondary script: its font controls are off, the script popup is not.
    QVERIFY(!p.second_font->isEnabled());
    QVERIFY(!p.second_sizeField->isEnabled());
    QVERIFY(p.second_script->isEnabled());
    choose(p.second_script, p.second_script->findText("Hebrew"));
    QCOMPARE(client.lastSent(kCharacterSecondaryFontScriptKey), LWScript::scriptWithValue(1));
    p.adjust();
    QVERIFY(p.second_font->isEnabled());
    // The family is sent through the client's family operation, only with attributes shown.
    choose(p.second_font, p.second_font->findText("DejaVu Serif"));
    QCOMPARE(client.families.back(), pf::String("DejaVu Serif"));
  }

  void percentAndPoints() {
    // 50% of a line stroke at 12 points is 0.3 points; switching back gives 50% again.
    LWAbsorelativeGetterPanel panel;
    answerNextPanel([](QDialog& dialog) {
      auto& getter = static_cast<LWAbsorelativeGetterPanel&>(dialog);
      QCOMPARE(getter.field()->text(), QString("50"));
      getter.kindPopup()->setCurrentIndex(0);
      getter.absoluteRelativePopupChanged();
      QCOMPARE(getter.field()->text(), QString("0.3"));
      getter.absoluteRelativePopupChanged();  // the same kind again: unchanged
      QCOMPARE(getter.field()->text(), QString("0.3"));
      getter.kindPopup()->setCurrentIndex(1);
      getter.absoluteRelativePopupChanged();
      QCOMPARE(getter.field()->text(), QString("50"));
      getter.kindPopup()->setCurrentIndex(0);
      getter.absoluteRelativePopupChanged();
      dialog.accept();
    });
    pf::Ref<LWAbsorelativeFloat> answer =
        panel.getAbsorelativeFloat(*LWAbsorelativeFloat::absorelativeFloatWithValue(50, false), "t", "c", "Points",
                                   "Percent", 12, 0.05f);
    QVERIFY(answer);
    QVERIFY(answer->isAbsolute());
    QCOMPARE(answer->value(), 0.3f);

    // The weight popup: a weight not in the list becomes the other value.
    LWStrokeWeightAbsorelativePopup weights;
    weights.setStrokeWeight(LWAbsorelativeFloat::absorelativeFloatWithValue(0.75f, true).get());
    QCOMPARE(weights.currentText(), QString("0.75 pt"));
    weights.setStrokeWeight(LWAbsorelativeFloat::absorelativeFloatWithValue(112, false).get());
    QCOMPARE(weights.currentText(), QString("112.0%"));
    // "Other..." cancelled: nothing, and the current weight selected again.
    weights.setCurrentIndex(weights.count() - 1);
    answerNextPanel([](QDialog& dialog) { dialog.reject(); });
    pf::Ref<LWAbsorelativeFloat> current = LWAbsorelativeFloat::absorelativeFloatWithValue(2, true);
    QCOMPARE(weights.getStrokeWeightWithCurrentValue(current.get(), 12, 0.05f), nullptr);
    QCOMPARE(weights.currentText(), QString("2 pt"));
    weights.setAllowNilValue(true);
    QCOMPARE(weights.itemText(0), QString("<any stroke weight>"));
  }

  void unreadableValuesChangeNothing() {
    LWCharacterPalette& p = palette();
    FakeClient client(attributesWith({{kCharacterBaselineShiftKey, LWFloat::floatWithNumber(3)}}));
    p.registerFrontClient(&client);
    QCOMPARE(p.appear_baselineField->floatValue(), 3.0f);
    p.appear_baselineField->setText("abc");
    QVERIFY(!p.appear_baselineField->commitText());
    QCOMPARE(p.appear_baselineField->lastError(), QString("Couldn't convert to float"));
    QCOMPARE(p.appear_baselineField->floatValue(), 3.0f);
    QCOMPARE(p.appear_baselineField->text(), QString("3 pt"));
    QCOMPARE(client.lastSent(kCharacterBaselineShiftKey), nullptr);
    // A readable value is sent as a value of its key.
    p.appear_baselineField->setText("-4");
    emit p.appear_baselineField->editingFinished();
    QCOMPARE(pf::cast<LWFloat>(client.lastSent(kCharacterBaselineShiftKey))->floatValue(), -4.0f);
    QCOMPARE(p.appear_baselineStepper->value(), -4);
    // The secondary scale field refuses negative numbers.
    p.second_sizeField->setText("-20");
    QVERIFY(!p.second_sizeField->commitText());
    QCOMPARE(client.lastSent(kCharacterSecondaryFontScaleKey), nullptr);
  }

  void fillAndStrokeParts() {
    LWCharacterPalette& p = palette();
    FakeClient client(attributesWith({{kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(0))}}));
    p.registerFrontClient(&client);
    LWCharacterFillAndStrokeWidget& w = *p.appear_fillAndStroke;
    QCOMPARE(w.selectionState(), int(LWCharacterFillAndStrokeWidget::kLetter));
    const pf::Point hole = w.letterHole()[0];
    // The hole of the A is the background's.
    w.clickAt({hole.x + 7, hole.y + 5});
    QCOMPARE(w.selectionState(), int(LWCharacterFillAndStrokeWidget::kBackground));
    // Without a line the line area is the background too.
    const pf::Point line = w.underlineHitTestingShape()[0];
    w.clickAt({line.x + 20, line.y + 2});
    QCOMPARE(w.selectionState(), int(LWCharacterFillAndStrokeWidget::kBackground));
    // With a line it selects the line; removing the line moves the selection to the letter.
    client.attributes->setObject(pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(1)), kCharacterLineTypeKey);
    p.adjust();
    w.clickAt({line.x + 20, line.y + 2});
    QCOMPARE(w.selectionState(), int(LWCharacterFillAndStrokeWidget::kLine));
    client.attributes->setObject(pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(0)), kCharacterLineTypeKey);
    p.adjust();
    QCOMPARE(w.selectionState(), int(LWCharacterFillAndStrokeWidget::kLetter));
    // The letter's colour: a colour chosen in its well is its fill colour.
    auto* fillWell = p.palette_surface()->findChild<LWColorWell*>("fillColorWell");
    fillWell->chooseColor(QColor(255, 0, 0));
    auto* red = pf::cast<LWXMLColor>(client.lastSent(kCharacterColorKey));
    QVERIFY(red);
    QCOMPARE(LWColorWell::toQColor(red), QColor(255, 0, 0));
    // In the normal mode a fill of none disables the colour controls.
    client.attributes->setObject(pf::Ref<pf::Object>(LWFillType::fillTypeWithValue(0)), kCharacterFillTypeKey);
    p.adjust();
    QVERIFY(!fillWell->isEnabled());

    // Strokes drawn in sample units: 1 point at 12 points is 7.5 wide, 100% of a letter 1.25, 100% of a line 4.5.
    auto widthsOf = [&](pf::Ref<pf::MutableDictionary> attributes) {
      LWCharacterFillAndStrokeWidget sample;
      sample.resize(90, 95);
      sample.setEnabled(true);
      sample.setAppliedAttributes(LWAppliedCharacterAttributes::appliedAttributesWithAttributes(attributes.get()).get());
      pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::recordingContext();
      sample.drawInto(*context);
      std::vector<float> widths;
      for (const pf::DrawingRecord& r : context->recorder()->records())
        if (r.kind == pf::DrawingKind::Stroke && r.color.alpha == 1) widths.push_back(r.lineWidth);
      return widths;
    };
    auto solid = pf::Ref<pf::Object>(LWStrokeType::strokeTypeWithValue(1));
    std::vector<float> absolute = widthsOf(attributesWith(
        {{kCharacterStrokeTypeKey, solid}, {kCharacterStrokeWeightKey, LWAbsorelativeFloat::absorelativeFloatWithValue(1, true)}}));
    QVERIFY(std::find(absolute.begin(), absolute.end(), 7.5f) != absolute.end());
    std::vector<float> relative = widthsOf(attributesWith(
        {{kCharacterStrokeTypeKey, solid},
         {kCharacterStrokeWeightKey, LWAbsorelativeFloat::absorelativeFloatWithValue(100, false)},
         {kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(1))},
         {kCharacterLineStrokeTypeKey, solid},
         {kCharacterLineStrokeWeightKey, LWAbsorelativeFloat::absorelativeFloatWithValue(100, false)}}));
    QVERIFY(std::find(relative.begin(), relative.end(), 1.25f) != relative.end());
    QVERIFY(std::find(relative.begin(), relative.end(), 4.5f) != relative.end());
  }

  void checkBoxesForAnyColour() {
    LWCharacterPalette& p = palette();
    FakeClient find(pf::make<pf::MutableDictionary>(), true);
    p.registerFrontClient(&find);
    auto* any = p.palette_surface()->findChild<QCheckBox*>("fillColorAnyCheckbox");
    QVERIFY(!any->isHidden());
    // Off, the letter's colour is white; the background's black; a stroke's black.
    any->setChecked(false);
    p.appear_fillAndStroke->fillColorAnyCheckboxAction();
    QCOMPARE(LWColorWell::toQColor(pf::cast<LWXMLColor>(find.lastSent(kCharacterColorKey))), QColor(255, 255, 255));
    any->setChecked(true);
    p.appear_fillAndStroke->fillColorAnyCheckboxAction();
    QCOMPARE(find.lastSent(kCharacterColorKey), pf::Null::shared());
  }

  void wellAsClient() {
    struct Owner : LWCharacterAttributesWellOwner {
      int changes = 0;
      void characterWellDidChangeAttributes(LWCharacterAttributesWell*, const pf::Dictionary&) override { ++changes; }
    } owner;
    LWCharacterPalette& p = palette();
    FakeClient editor(attributesWith({}));
    p.registerFrontClient(&editor);
    LWCharacterAttributesWell well;
    well.setOwner(&owner);
    well.setAttributes(*attributesWith({}));
    well.setIsFocused(true);
    QCOMPARE(p.frontClient(), &well);
    // Bold replaces both fonts in one change, told once.
    p.toggleBold();
    QCOMPARE(owner.changes, 1);
    QVERIFY(well.attributes().containsKey(kCharacterMainFontKey));
    QVERIFY(well.attributes().containsKey(kCharacterSecondaryFontKey));
    // The family the font already has sends nothing.
    well.setMainFontFamily(pf::String("DejaVu Sans"));
    QCOMPARE(owner.changes, 1);
    // Another client in front unfocuses the well; disabling a focused well resigns it first.
    FakeClient other(attributesWith({}));
    p.registerFrontClient(&other);
    QVERIFY(!well.isFocused());
    well.setIsFocused(true);
    well.setWellEnabled(false);
    QVERIFY(!well.isFocused());
    QCOMPARE(p.frontClient(), &other);
    // An empty preview text is the end-of-text character alone, and the sample fits the well's box.
    well.setPreviewText(pf::String(u""));
    well.resize(68, 32);
    QVERIFY(!well.renderPicture().isNull());
  }

  void surfacePicture() {
    LWCharacterPalette& p = palette();
    FakeClient client(attributesWith({{kCharacterColorKey, LWXMLColor::colorWithCalibratedRed(0.8f, 0.1f, 0.1f, 1)},
                                      {kCharacterLineTypeKey, pf::Ref<pf::Object>(LWLineType::lineTypeWithValue(1))}}));
    p.registerFrontClient(&client);
    QWidget* surface = p.palette_surface();
    surface->adjustSize();
    surface->show();
    QVERIFY(QTest::qWaitForWindowExposed(surface));
    const QImage picture = surface->grab().toImage();
    QVERIFY(picture.width() > 200 && picture.height() > 300);
    const QString folder = qEnvironmentVariable("TAVREN_BINARY_DIR") + "/ui-attributes-screenshots";
    QDir().mkpath(folder);
    QVERIFY(picture.save(folder + "/character-palette.png"));
    // The sample A is drawn in the text's red.
    const QImage sample = p.appear_fillAndStroke->renderPicture();
    bool reddish = false;
    for (int y = 0; y < sample.height() && !reddish; ++y)
      for (int x = 0; x < sample.width() && !reddish; ++x) {
        const QColor c = sample.pixelColor(x, y);
        reddish = c.red() > 150 && c.green() < 80 && c.blue() < 80;
      }
    QVERIFY(reddish);
    surface->hide();
  }
};

QTEST_MAIN(CharacterPaletteTest)
#include "CharacterPaletteTest.moc"
