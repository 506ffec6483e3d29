// The list palette over a fake client: the level buttons (which deepen and which raise in either direction, and
// their tool tips), the values shown for a level and the neutral disabled state outside a list, the one-attribute
// overrides each control sends, the start number (off in a style editor), the symbol format popup's menu, and a
// picture of the surface.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWListLevelAttributes.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWListSymbolFormatType.h"
#include "model/values/LWNumericNotationType.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWListPalette.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWTextControls.h"

namespace {

// A client at a list level of its own that records what the palette sends.
struct FakeClient final : LWListAttributesUIClient {
  // Member initialisers run before this body, so the set already exists when the symbol style is
  // added to it. The level then names a style that is also in the set styleSet() hands out.
  FakeClient() {
    symbolStyle = LWCharacterStyle::styleWithCharacterStyleName(pf::String("Symbol"));
    set->addStyle(symbolStyle.get());
    // In argument order: margin 40, indent 20, symbol position 10, symbol type 3, symbol format 2,
    // the symbol style and style variation 1.
    // aLevelIsShownAndOutsideAListOnlyTheLevelButtonsWork() compares the controls with these
    // numbers, so change both together.
    level = pf::make<LWListLevelAttributes>(40, 20, 10, 3, 2, symbolStyle.get(), 1);
  }
  // A failed QVERIFY or QCOMPARE returns from the test before its own resignFrontClient() call.
  // Resigning here as well keeps the shared palette from holding a pointer to a destroyed client.
  // On the normal path this is a second resignation, which the palette has to tolerate.
  ~FakeClient() override { LWListPalette::sharedPalette().resignFrontClient(this); }
  void startContinuesChanges() override {}
  void finishContinuesChanges() override {}
  void incrementListLevel() override { calls.push_back("increment"); }
  void decrementListLevel() override { calls.push_back("decrement"); }
  void resetListLevelToLevelZero() override { calls.push_back("reset"); }
  // Null is how the client says that the selection is outside a list. In that case startAt and
  // isRTL are left unwritten, so the caller needs its own values for them. Either pointer may be
  // null.
  pf::Ref<LWListLevelAttributes> getCurrentListLevelAttributesAndStartAtIndex(int32_t* startAt, bool* isRTL) override {
    if (!inList) return nullptr;
    if (startAt) *startAt = start;
    if (isRTL) *isRTL = rtl;
    return level;
  }
  // Kept in a Ref so the test can read the override after the palette's call is over. The level
  // itself is not changed: after an override the palette still reads the original values from this
  // client.
  void setCurrentListLevelOverride(LWListLevelAttributesOverride* override) override {
    overrides.push_back(pf::Ref<LWListLevelAttributesOverride>(override));
  }
  void setCurrentListStartAtIndex(int32_t startAt) override { starts.push_back(startAt); }
  bool isStyleEditorWindow() override { return styleEditor; }
  LWStyleSet* styleSet() override { return set.get(); }

  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName(pf::String("set"));
  pf::Ref<LWCharacterStyle> symbolStyle;
  pf::Ref<LWListLevelAttributes> level;
  // Tests flip these directly and the palette is not told, so a change shows up after the next
  // adjust() or registration.
  bool inList = true, rtl = false, styleEditor = false;
  int32_t start = 3;
  std::vector<std::string> calls;
  std::vector<pf::Ref<LWListLevelAttributesOverride>> overrides;
  std::vector<int32_t> starts;
};

// Stands in for a user typing and leaving the field. The signal is emitted by hand after the text
// has been parsed. A failing QVERIFY leaves just this helper, so the signal is then not sent and
// the calling test runs on to its own checks.
void type(LWNumberField* field, const QString& text) {
  field->setText(text);
  QVERIFY(field->commitText());
  emit field->committed();
}

// QComboBox emits activated for user interaction but not for setCurrentIndex(), so the helper
// emits it itself. The index is set first, so that a slot reading the current item finds the new
// one.
void choose(QComboBox* popup, int index) {
  popup->setCurrentIndex(index);
  emit popup->activated(index);
}

}  // namespace

class ListPaletteTest : public QObject {
  Q_OBJECT

  QTemporaryDir account_;
  // The surface is requested for its effect and the result dropped, because the tests go straight
  // to the palette's control members. The palette is one shared object, so whatever state a test
  // leaves on it reaches the next.
  LWListPalette& palette() {
    LWListPalette& p = LWListPalette::sharedPalette();
    p.palette_surface();
    return p;
  }

 private slots:
  void initTestCase() {
    // The environment is changed before the user defaults are reset, so defaults looked up through
    // the XDG variables come from the temporary directory and not from the account running the
    // test.
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    QDir(account_.path()).mkpath("data");
    QDir(account_.path()).mkpath("config");
    pf::UserDefaults::resetStandardUserDefaults();
    // Lengths in points, so that typed numbers are points.
    pf::UserDefaults::standardUserDefaults()->setInteger(0, "lwdefaultUnits");
    LWTavrenLayoutStartup();
  }
  void cleanupTestCase() { pf::UserDefaults::resetStandardUserDefaults(); }
  // Qt Test runs this after every test function and data row. The local FakeClient is gone by
  // then, and its destructor has resigned it even after a failure.
  void cleanup() { QVERIFY(!LWListPalette::sharedPalette().frontClient()); }

  // Each row gives the direction, then what the right button sends, its tool tip, what the left
  // button sends, and the right button's image. In right-to-left text the right button points out
  // of the text, so it sends "decrement".
  void levelButtonsPointIntoTheText_data() {
    QTest::addColumn<bool>("rtl");
    QTest::addColumn<QString>("rightSends");
    QTest::addColumn<QString>("rightTip");
    QTest::addColumn<QString>("leftSends");
    QTest::addColumn<QString>("rightImage");
    QTest::newRow("left to right") << false << "increment" << "Increase" << "decrement" << "list_up_ltr_N";
    QTest::newRow("right to left") << true << "decrement" << "Decrease" << "increment" << "list_down_rtl_N";
  }
  void levelButtonsPointIntoTheText() {
    QFETCH(bool, rtl);
    QFETCH(QString, rightSends);
    QFETCH(QString, rightTip);
    QFETCH(QString, leftSends);
    QFETCH(QString, rightImage);
    LWListPalette& p = palette();
    FakeClient client;
    client.rtl = rtl;
    // The direction is set on the client beforehand, since registering is what makes the palette
    // read it; no adjust() follows. The clicks below then record, for right to left, "decrement",
    // "increment", "reset".
    p.registerFrontClient(&client);
    QCOMPARE(p.isRTL(), rtl);
    p.levelRight->click();
    p.levelLeft->click();
    p.levelReset->click();
    QCOMPARE(client.calls, (std::vector<std::string>{rightSends.toStdString(), leftSends.toStdString(), "reset"}));
    QCOMPARE(p.levelRight->toolTip(), rightTip);
    QCOMPARE(p.levelRight->property("image").toString(), rightImage);
    QCOMPARE(p.levelReset->property("image").toString(), QString(rtl ? "list_reset_rtl_N" : "list_reset_ltr_N"));
    // The same direction again leaves the buttons as they are.
    p.levelRight->setProperty("image", "touched");
    // The marker would be overwritten if the buttons were dressed again, so its survival shows
    // that an unchanged direction is skipped.
    p.adjustToDirection(rtl);
    QCOMPARE(p.levelRight->property("image").toString(), QString("touched"));
    // A real change of direction dresses the buttons again, so the marker does not stay on the
    // shared palette for later tests.
    p.adjustToDirection(!rtl);
    p.resignFrontClient(&client);
  }

  void aLevelIsShownAndOutsideAListOnlyTheLevelButtonsWork() {
    LWListPalette& p = palette();
    FakeClient client;
    p.registerFrontClient(&client);
    QCOMPARE(p.marginPosition->floatValue(), 40.0f);
    QCOMPARE(p.indentPosition->floatValue(), 20.0f);
    QCOMPARE(p.symbolPosition->floatValue(), 10.0f);
    QCOMPARE(p.symbolType->numbericNotationType(), LWNumericNotationType::numericNotationTypeWithValue(3));
    QCOMPARE(p.symbolFormat->listSymbolFormatType(), LWListSymbolFormatType::listSymbolFormatTypeWithValue(2));
    // This compares pointers: the popup has to answer with the client's own style object, not an
    // equal one.
    QCOMPARE(p.symbolCharacterStyle->characterStyle(), client.symbolStyle.get());
    QCOMPARE(p.symbolCharacterVariation->characterStyleVariation(),
             LWCharacterStyleVariation::characterStyleVariationWithValue(1));
    QCOMPARE(p.startAt->floatValue(), 3.0f);
    QVERIFY(p.startAt->isEnabled() && p.marginPosition->isEnabled() && p.symbolFormat->isEnabled());

    // A style editor has no start number.
    client.styleEditor = true;
    p.adjust();
    QVERIFY(!p.startAt->isEnabled());
    // The client still reports 3 here. The field shows 1 because a style editor's number is
    // ignored, not because the client's value changed.
    QCOMPARE(p.startAt->floatValue(), 1.0f);

    // styleEditor stays true from here to the end of the test, which is why the start number is
    // not among the controls checked after registering again.
    client.inList = false;
    p.adjust();
    // The message carries the object name, so a failure tells which of the eight controls stayed
    // enabled.
    for (QWidget* w : std::initializer_list<QWidget*>{p.marginPosition, p.indentPosition, p.symbolPosition, p.symbolType,
                                                      p.symbolFormat, p.symbolCharacterStyle,
                                                      p.symbolCharacterVariation, p.startAt})
      QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // The level buttons depend on there being a client and an enabled palette, not on a list
    // level.
    QVERIFY(p.levelRight->isEnabled() && p.levelLeft->isEnabled() && p.levelReset->isEnabled());
    // The neutral values replace those of the level shown before: the margin goes from 40 to 0,
    // and type and format go to value 0.
    QCOMPARE(p.marginPosition->floatValue(), 0.0f);
    QCOMPARE(p.startAt->floatValue(), 1.0f);
    QCOMPARE(p.symbolType->numbericNotationType(), LWNumericNotationType::numericNotationTypeWithValue(0));
    QCOMPARE(p.symbolFormat->listSymbolFormatType(), LWListSymbolFormatType::listSymbolFormatTypeWithValue(0));

    // No client, or a disabled palette: the level buttons too.
    p.resignFrontClient(&client);
    QVERIFY(!p.levelRight->isEnabled());
    client.inList = true;
    p.registerFrontClient(&client);
    p.setPaletteEnabled(false);
    QVERIFY(!p.levelRight->isEnabled() && !p.marginPosition->isEnabled());
    // Enabling takes effect without an adjust(). It also has to be undone here because the palette
    // is shared with the tests that follow.
    p.setPaletteEnabled(true);
    QVERIFY(p.levelRight->isEnabled() && p.marginPosition->isEnabled());
    p.resignFrontClient(&client);
  }

  void eachControlSendsAnOverrideOfOneAttribute() {
    LWListPalette& p = palette();
    FakeClient client;
    p.registerFrontClient(&client);
    type(p.indentPosition, "33");
    type(p.marginPosition, "50");
    type(p.symbolPosition, "12");
    choose(p.symbolType, p.symbolType->indexOfObject(LWNumericNotationType::numericNotationTypeWithValue(1)));
    choose(p.symbolFormat, p.symbolFormat->indexOfObject(LWListSymbolFormatType::listSymbolFormatTypeWithValue(5)));
    choose(p.symbolCharacterVariation,
           p.symbolCharacterVariation->indexOfObject(LWCharacterStyleVariation::characterStyleVariationWithValue(4)));
    // Six actions give exactly six overrides, so neither registering the client nor setting a
    // popup's index sends one of its own.
    QCOMPARE(client.overrides.size(), size_t(6));
    // The bits stand in the order of the actions above. Comparing the whole mask with a single bit
    // proves that no other attribute travels along: typing 33 gives an override with just
    // kIndentPosition set.
    const uint32_t bits[] = {LWListLevelAttributes::kIndentPosition, LWListLevelAttributes::kMarginPosition,
                             LWListLevelAttributes::kSymbolPosition, LWListLevelAttributes::kSymbolType,
                             LWListLevelAttributes::kSymbolFormat, LWListLevelAttributes::kSymbolCharacterStyleVariation};
    for (size_t i = 0; i < 6; ++i) QCOMPARE(client.overrides[i]->activeAttributes(), bits[i]);
    QCOMPARE(client.overrides[0]->indentPosition(), 33.0f);
    QCOMPARE(client.overrides[1]->marginPosition(), 50.0f);
    QCOMPARE(client.overrides[2]->symbolPosition(), 12.0f);
    QCOMPARE(client.overrides[3]->symbolType(), 1);
    QCOMPARE(client.overrides[4]->symbolFormat(), 5);
    QCOMPARE(client.overrides[5]->symbolCharacterStyleVariation(), 4);
    // The start number is not part of a level override but goes through its own client call.
    // Finding exactly one entry also shows that displaying the client's 3 earlier sent nothing
    // back.
    type(p.startAt, "7");
    QCOMPARE(client.starts, std::vector<int32_t>{7});
    p.resignFrontClient(&client);
  }

  void theSymbolFormatPopupListsEveryDecorationInOrder() {
    LWListSymbolFormatTypePopup popup;
    pf::Ref<pf::Array> all = LWListSymbolFormatType::allInstances();
    QCOMPARE(uint32_t(popup.count()), all->count());
    QCOMPARE(all->count(), 8u);
    for (int i = 0; i < popup.count(); ++i) QCOMPARE(popup.objectAtIndex(i), all->objectAtIndex(uint32_t(i)));
    // Value 6 is at index 6 because the menu follows allInstances(). Null clears the selection,
    // which QComboBox reports as index -1.
    popup.setListSymbolFormatType(LWListSymbolFormatType::listSymbolFormatTypeWithValue(6));
    QCOMPARE(popup.currentIndex(), 6);
    popup.setListSymbolFormatType(nullptr);
    QCOMPARE(popup.currentIndex(), -1);
  }

  void surfacePicture() {
    LWListPalette& p = palette();
    FakeClient client;
    p.registerFrontClient(&client);
    QWidget* surface = p.palette_surface();
    surface->show();
    QVERIFY(QTest::qWaitForWindowExposed(surface));
    // Names beginning with "qt_" belong to children Qt creates inside its own widgets, so they are
    // left out. Every other named widget needs an accessible name.
    for (QWidget* w : surface->findChildren<QWidget*>())
      if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    const QImage picture = surface->grab().toImage();
    QVERIFY(picture.width() > 150 && picture.height() > 150);
    // TAVREN_BINARY_DIR must be set for this test; when it is empty the path begins at the file
    // system root.
    const QString folder = qEnvironmentVariable("TAVREN_BINARY_DIR") + "/ui-attributes-screenshots";
    QDir().mkpath(folder);
    QVERIFY(picture.save(folder + "/list-palette.png"));
    surface->hide();
    p.resignFrontClient(&client);
  }
};

// The .moc include after this line is needed because the Q_OBJECT class is defined in a source
// file and not in a header.
QTEST_MAIN(ListPaletteTest)
#include "ListPaletteTest.moc"
