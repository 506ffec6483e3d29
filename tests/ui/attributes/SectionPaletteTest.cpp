// The section palette over a fake client: the column count (from one column the client's default order goes with
// it; the current count and counts outside 1 to 1023 beep and send nothing), the controls a single column turns off,
// what the other controls send, the disabled state without a client, and a picture of the surface.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/text/LWEffectiveSectionAttributes.h"
#include "model/styles/LWSectionStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWColumnOrder.h"
#include "model/values/LWFloat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "ui/attributes/LWSectionPalette.h"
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
  bool canModifyStartAt() override { return true; }
  LWColumnOrder* defaultColumnOrder() override { return rtl ? LWColumnOrder::rightToLeft() : LWColumnOrder::leftToRight(); }

  std::vector<pf::String> keys() const {
    std::vector<pf::String> k;
    for (const auto& [key, value] : sent) k.push_back(key);
    return k;
  }
  pf::Ref<pf::MutableDictionary> attributes;
  bool rtl = true;
  std::vector<std::pair<pf::String, pf::Ref<pf::Object>>> sent;
};

void type(LWNumberField* field, const QString& text) {
  field->setText(text);
  QVERIFY(field->commitText());
  emit field->committed();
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
