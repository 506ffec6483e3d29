// The paragraph palette over a fake client: registration, what the controls show for a paragraph (physical
// alignment in either direction), what each control sends (alignment, direction, margins clamped against tabs and
// the container, line spacing converted between lines and points, spacing clamped, the selected tab's position and
// character), the disabled state without attributes, and a picture of the surface.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/render/LWStrikeBox.h"
#include "layout/text/LWEffectiveParagraphAttributes.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWFloat.h"
#include "model/values/LWLineSpacing.h"
#include "model/values/LWMutableTabGroup.h"
#include "model/values/LWParagraphAlignment.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWParagraphMargins.h"
#include "model/values/LWTab.h"
#include "model/values/LWTabLeaderType.h"
#include "model/values/LWTabType.h"
#include "model/values/LWTabGroup.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/attributes/LWParagraphPalette.h"
#include "ui/attributes/LWParagraphToolbarController.h"

namespace {

// A client with paragraph attributes of its own, 400 points wide, that records what the palette sends.
struct FakeClient final : LWParagraphAttributesUIClient {
  // The 400-point box width is the number the margin and tab limits below are worked out from. The
  // paragraph starts out left to right, with no alignment, margins, tabs or line spacing set, so a
  // test adds just the entries it needs.
  FakeClient() : attributes(pf::make<pf::MutableDictionary>()), box(pf::make<LWStrikeBox>(pf::Rect{{0, 0}, {400, 600}},
                                                                                       std::vector<pf::Ref<LWLayoutLine>>{}, 0)) {
    attributes->setObject(LWParagraphStyle::styleWithParagraphStyleName("Normal"), kParagraphStyleKey);
    attributes->setObject(pf::Ref<pf::Object>(LWParagraphDirection::leftToRight()), kParagraphDirectionKey);
  }
  // The palette is shared and keeps the client by address, so a client must resign before its
  // memory goes. Tests that return early on a failed check, or never resign, rely on this.
  ~FakeClient() override { LWParagraphPalette::sharedPalette().resignFrontClient(this); }
  void startContinuesChanges() override {}
  void finishContinuesChanges() override {}
  const LWStrikeBox* getParagraphContainer() override { return withContainer ? box.get() : nullptr; }
  float getViewZoomPercent() override { return 100; }
  pf::Ref<LWEffectiveParagraphAttributes> getCurrentParagraphAttributes() override {
    // A new effective-attributes object is built from the dictionary on each call, so a value
    // stored since the last call shows up at the palette's next adjust.
    return empty ? nullptr : pf::make<LWEffectiveParagraphAttributes>(attributes.get());
  }
  // Records the change, stores it and only then adjusts the palette, so that the adjust reads the
  // new value. This is why a test can check the controls straight after a click, without calling
  // adjust() itself.
  void setCurrentParagraphAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override {
    sent.emplace_back(key, value);
    attributes->setObject(value, key);
    LWParagraphPalette::sharedPalette().adjustForClient(this);
  }
  // One line counts as 12 points, the factor behind the line spacing rows further down.
  float getAverageTextHeight() override { return 12; }
  uint32_t getSelectedTab() override { return selectedTab; }
  void setSelectedTab(uint32_t identification) override { selectedTab = identification; }

  // Searches from the newest change back, so repeated sends of one key give the latest. Null means
  // that the key was never sent or that its newest value is not a T. The pointer is borrowed from
  // sent and must not outlive the client.
  template <class T>
  T* last(const pf::String& key) const {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it)
      if (it->first == key) return dynamic_cast<T*>(it->second.get());
    return nullptr;
  }
  // Changes the paragraph behind the palette's back: nothing is recorded and no control is
  // refreshed. On a client that is already registered, follow it with adjust().
  void set(const pf::String& key, pf::Ref<pf::Object> value) { attributes->setObject(std::move(value), key); }

  pf::Ref<pf::MutableDictionary> attributes;
  pf::Ref<LWStrikeBox> box;
  bool withContainer = true;
  bool empty = false;
  uint32_t selectedTab = 0;
  std::vector<std::pair<pf::String, pf::Ref<pf::Object>>> sent;
};

struct FakeOwner {
  LWParagraphAttributesUIClient* client;
};

// Stands in for typing and confirming a number. If the field refuses the text, QVERIFY leaves only
// this helper: the signal is not sent and the test is marked as failed, but the calling test runs
// on.
void type(LWNumberField* field, const QString& text) {
  field->setText(text);
  QVERIFY(field->commitText());
  emit field->committed();
}

// Qt emits activated() only when a person picks an item, not for setCurrentIndex(), so the signal
// is sent by hand.
void choose(QComboBox* popup, int index) {
  popup->setCurrentIndex(index);
  emit popup->activated(index);
}

}  // namespace

// Qt Test runs the private slots in the order they are declared, all on the one shared palette.
// State such as the adjust count therefore carries over from test to test, while each test brings
// its own client.
class ParagraphPaletteTest : public QObject {
  Q_OBJECT

  QTemporaryDir account_;
  // The surface is asked for before the palette is handed out, as the tests go straight to its
  // control members.
  LWParagraphPalette& palette() {
    LWParagraphPalette& p = LWParagraphPalette::sharedPalette();
    p.palette_surface();
    return p;
  }

 private slots:
  void initTestCase() {
    // Both folders must point into the temporary directory before the defaults are reset below, so
    // that settings looked up through these variables come from there and not from the account
    // running the test. The last argument, 1, replaces a value that is already set.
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
  // Runs after each test and each data row, when the test's local clients are already destroyed. A
  // front client still set here would be a dangling pointer.
  void cleanup() { QVERIFY(!LWParagraphPalette::sharedPalette().frontClient()); }

  void registrationAdjustsOnceAndIgnoresOthers() {
    LWParagraphPalette& p = palette();
    FakeClient a, b;
    // Taken as a starting value because earlier tests have already moved the shared count. Two
    // registrations of the same client may add only one to it.
    const uint64_t before = p.adjustCount();
    p.registerFrontClient(&a);
    p.registerFrontClient(&a);
    QCOMPARE(p.adjustCount(), before + 1);
    QVERIFY(p.align_left->isEnabled());
    // Another client's adjust and resignation change nothing.
    p.adjustForClient(&b);
    p.resignFrontClient(&b);
    QCOMPARE(p.frontClient(), &a);
    QCOMPARE(p.adjustCount(), before + 1);
    // No client (a blocker registers none): every control is off and zeroed.
    p.registerFrontClient(nullptr);
    QVERIFY(!p.align_left->isEnabled() && !p.margin_start->isEnabled() && !p.align_direction->isEnabled());
    QCOMPARE(p.margin_start->floatValue(), 0.0f);
  }

  // A client in front of another (a style editor over a document's editor) knows the one it displaced until that
  // one goes: a client freed behind the front one is never handed the palette back.
  void theDisplacedClientIsForgottenWhenItGoes() {
    LWParagraphPalette& p = palette();
    FakeClient editor;
    {
      // The destructor at the closing brace resigns this client while editor is in front. That
      // must clear the displaced client and leave the front one alone.
      FakeClient document;
      p.registerFrontClient(&document);
      p.registerFrontClient(&editor);
      QCOMPARE(p.displacedClient(), &document);
    }
    QCOMPARE(p.frontClient(), &editor);
    QVERIFY(!p.displacedClient());
    p.resignFrontClient(&editor);
    QVERIFY(!p.frontClient());
  }

  void alignmentIsShownAndSentAsPhysicalSides() {
    LWParagraphPalette& p = palette();
    FakeClient client;
    client.set(kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::rightToLeft()));
    client.set(kPOK_Alignment, pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(0)));
    p.registerFrontClient(&client);
    // Start of a right-to-left paragraph is its right side.
    QVERIFY(p.align_right->isChecked() && !p.align_left->isChecked());
    QCOMPARE(p.align_justify->property("image").toString(), QString("Para_align_block_rtl_N"));
    // Alignment is stored relative to the reading direction: 0 is the start, 1 the centre, 2 the
    // end. The left side of right-to-left text is its end, so the left button sends 2.
    p.align_left->click();
    QCOMPARE(client.last<LWParagraphAlignment>(kPOK_Alignment)->value(), 2);
    QVERIFY(p.align_left->isChecked() && !p.align_right->isChecked());
    p.align_center->click();
    QCOMPARE(client.last<LWParagraphAlignment>(kPOK_Alignment)->value(), 1);

    // The direction button of a left-to-right paragraph aligned at its start: right to left, shown on the right.
    client.set(kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::leftToRight()));
    client.set(kPOK_Alignment, pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(0)));
    p.adjust();
    QVERIFY(p.align_left->isChecked());
    QCOMPARE(p.align_direction->property("image").toString(), QString("Para_dir_LTR_N"));
    // Alignment 0 follows the start of the text, so turning the direction moves the checked button
    // from left to right.
    p.align_direction->click();
    // This compares addresses, so it passes only if the palette sends the shared direction object
    // and not an equal copy.
    QCOMPARE(client.last<LWParagraphDirection>(kParagraphDirectionKey), LWParagraphDirection::rightToLeft());
    QVERIFY(p.align_right->isChecked() && !p.align_left->isChecked());
    QCOMPARE(p.align_direction->property("image").toString(), QString("Para_dir_RTL_N"));
  }

  void marginsAreClampedAgainstTabsAndTheContainer() {
    LWParagraphPalette& p = palette();
    FakeClient client;
    // The arguments are start, end and indent. The indent is measured from the same edge as the
    // start, so its field shows 30 and not the 20 by which it exceeds the start.
    client.set(kPOK_Margins, LWParagraphMargins::marginsWithStart(10, 20, 30));
    p.registerFrontClient(&client);
    QCOMPARE(p.margin_indent->floatValue(), 30.0f);
    // No tabs: the start stops 0.01 before the end margin's edge (400 - 20).
    type(p.margin_start, "900");
    QCOMPARE(client.last<LWParagraphMargins>(kPOK_Margins)->start(), 400 - 20 - 0.01f);
    // An end margin larger than the room left by the larger of start and indent stays inside it.
    client.set(kPOK_Margins, LWParagraphMargins::marginsWithStart(10, 20, 30));
    // The margins had to be put back first: the client stored the clamped start of 379.99, which
    // would have left the end margin only about 20 points. With 10 and 30 the larger, the indent,
    // sets the limit: 400 - 30 - 0.01 = 369.99.
    p.adjust();
    type(p.margin_end, "390");
    QCOMPARE(client.last<LWParagraphMargins>(kPOK_Margins)->end(), 400 - 30 - 0.01f);
    // A first tab at 100: start and indent stop before it.
    auto tabs = pf::make<LWMutableTabGroup>();
    tabs->addTab(*LWTab::tabWithType(LWTabType::regularTab(), 100, u'.', LWTabLeaderType::tabLeaderTypeWithValue(0), 0));
    client.set(kPOK_Tabs, tabs->immutableTabGroup());
    client.set(kPOK_Margins, LWParagraphMargins::marginsWithStart(10, 20, 30));
    p.adjust();
    // Against the container alone 150 would pass, as that limit is 379.99. The tab at 100 is
    // nearer and brings it down to 99.99.
    type(p.margin_indent, "150");
    QCOMPARE(client.last<LWParagraphMargins>(kPOK_Margins)->indent(), 100 - 0.01f);
    // Without a container the margin fields send nothing.
    client.withContainer = false;
    const size_t sent = client.sent.size();
    // The field itself still accepts the text, which type() checks; only the sending is dropped.
    type(p.margin_start, "5");
    QCOMPARE(client.sent.size(), sent);
    p.resignFrontClient(&client);
  }

  void lineSpacingConvertsBetweenLinesAndPoints_data() {
    // Method 0 counts lines and method 1 points. At 12 points a line, 1.5 lines give 1.5 * 12 = 18
    // and 30 points give 30 / 12 = 2.5. 120 points would be 10 lines, over the limit of 7. The
    // column names and types must match the QFETCH lines of the test.
    QTest::addColumn<int>("method");
    QTest::addColumn<float>("number");
    QTest::addColumn<int>("toMethod");
    QTest::addColumn<float>("expected");
    QTest::newRow("1.5 lines are 18 pt") << 0 << 1.5f << 1 << 18.0f;
    QTest::newRow("30 pt are 2.5 lines") << 1 << 30.0f << 0 << 2.5f;
    QTest::newRow("120 pt clamp to 7 lines") << 1 << 120.0f << 0 << 7.0f;
    QTest::newRow("7 lines are 84 pt") << 0 << 7.0f << 1 << 84.0f;
  }
  void lineSpacingConvertsBetweenLinesAndPoints() {
    QFETCH(int, method);
    QFETCH(float, number);
    QFETCH(int, toMethod);
    QFETCH(float, expected);
    LWParagraphPalette& p = palette();
    FakeClient client;
    client.set(kPOK_LineSpacing, pf::make<LWLineSpacing>(method, number));
    p.registerFrontClient(&client);
    // The popup's index doubles as the method number, so toMethod serves for both the choice and
    // the check.
    choose(p.space_lineMethod, toMethod);
    LWLineSpacing* spacing = client.last<LWLineSpacing>(kPOK_LineSpacing);
    // Stops the test if nothing was sent, before the null pointer is used below.
    QVERIFY(spacing);
    QCOMPARE(spacing->method(), toMethod);
    QCOMPARE(spacing->number(), expected);
  }

  void spacingIsClampedAndTheColumnTopSent() {
    LWParagraphPalette& p = palette();
    FakeClient client;
    p.registerFrontClient(&client);
    type(p.space_aboveNumber, "600");
    QCOMPARE(client.last<LWFloat>(kPOK_SpaceBefore)->number(), 500.0f);
    type(p.space_belowNumber, "12");
    QCOMPARE(client.last<LWFloat>(kPOK_SpaceAfter)->number(), 12.0f);
    // The stepper was not touched: it follows the field through the adjust that the client runs on
    // each change.
    QCOMPARE(p.space_belowStepper->value(), 12.0);
    p.space_aboveAtColumnTop->click();
    // Asking for pf::Object accepts a value of any type, so this checks only that something was
    // sent under the key.
    QVERIFY(client.last<pf::Object>(kPOK_SpaceBeforeAtTop));
    QVERIFY(p.space_aboveAtColumnTop->isChecked());
  }

  void theSelectedTabIsMovedWithinItsLimits() {
    LWParagraphPalette& p = palette();
    FakeClient client;
    auto tabs = pf::make<LWMutableTabGroup>();
    // The tab is followed by its identification, since a move sends a whole new tab group and the
    // tab has to be found again in that one.
    const uint32_t decimal = tabs->addTab(
        *LWTab::tabWithType(LWTabType::tabTypeWithValue(6), 150, u',', LWTabLeaderType::tabLeaderTypeWithValue(0), 0));
    client.set(kPOK_Tabs, tabs->immutableTabGroup());
    client.set(kPOK_Margins, LWParagraphMargins::marginsWithStart(40, 50, 20));
    p.registerFrontClient(&client);
    // selectedTab is still 0 here, which stands for no selection, so the group's one tab does not
    // turn the field on.
    QVERIFY(!p.margin_tabPosition->isEnabled());
    client.selectedTab = decimal;
    p.adjust();
    QVERIFY(p.margin_tabPosition->isEnabled() && p.margin_tabAlignmentCharacter->isEnabled());
    QCOMPARE(p.margin_tabAlignmentCharacter->text(), QString(","));
    // Before the start margin: at the start margin plus 0.01; beyond the end: at the container less the end margin.
    type(p.margin_tabPosition, "10");
    LWTabGroup* moved = client.last<LWTabGroup>(kPOK_Tabs);
    QCOMPARE(moved->tabWithIdentification(decimal)->position(), 40.01f);
    // The upper limit is 400 - 50 = 350 exactly, without the 0.01 kept at the lower one. That
    // small gap matches the margins, which stop 0.01 short of the first tab, so neither ends up on
    // the other.
    type(p.margin_tabPosition, "390");
    QCOMPARE(client.last<LWTabGroup>(kPOK_Tabs)->tabWithIdentification(decimal)->position(), 350.0f);
    p.margin_tabAlignmentCharacter->setText(":");
    p.margin_tabAlignmentCharacterAction();
    QCOMPARE(client.last<LWTabGroup>(kPOK_Tabs)->tabWithIdentification(decimal)->alignmentCharacter(), u':');
    // Emptied: nothing is sent and the stored character comes back.
    const size_t sent = client.sent.size();
    p.margin_tabAlignmentCharacter->setText(QString());
    p.margin_tabAlignmentCharacterAction();
    QCOMPARE(client.sent.size(), sent);
    // With nothing sent, the client ran no adjust, so the action itself has to put the character
    // back.
    QCOMPARE(p.margin_tabAlignmentCharacter->text(), QString(":"));
  }

  void toolbarShowsPhysicalSidesAndSendsLogicalValues() {
    FakeClient client;
    client.set(kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::rightToLeft()));
    client.set(kPOK_Alignment, pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(0)));
    // The toolbar reaches its client through this owner at each use, not by registration. The
    // client is never registered with the palette, which therefore ignores the adjusts it asks
    // for.
    FakeOwner owner{&client};
    LWParagraphToolbarController toolbar([&owner] { return owner.client; });
    // The test owns the returned bar. Declared after the controller, it is destroyed before it.
    std::unique_ptr<QToolBar> bar(toolbar.toolbar());
    QVERIFY(toolbar.alignRight->isChecked() && !toolbar.alignLeft->isChecked());
    QCOMPARE(toolbar.direction->property("image").toString(), QString("doc_toolbar_direction_rtl_n"));
    QCOMPARE(toolbar.alignJustify->property("image").toString(), QString("doc_toolbar_align_block_rtl_n"));
    toolbar.alignLeft->click();
    QCOMPARE(client.last<LWParagraphAlignment>(kPOK_Alignment)->value(), 2);
    toolbar.direction->click();
    QCOMPARE(client.last<LWParagraphDirection>(kParagraphDirectionKey), LWParagraphDirection::leftToRight());
    // Editing switched off: the buttons go off at the next adjust, and come back.
    toolbar.setEnabled(false);
    QVERIFY(!toolbar.alignCenter->isEnabled() && !toolbar.direction->isEnabled());
    toolbar.setEnabled(true);
    QVERIFY(toolbar.alignCenter->isEnabled());
    // No editor: all five off, the left-to-right images.
    owner.client = nullptr;
    // The toolbar is not told that the owner's client has gone, so it needs an explicit adjust.
    // The client's last state was alignment 2 in left-to-right text, which is the right side, so
    // an unchecked alignRight shows that the old state was cleared.
    toolbar.adjust();
    QVERIFY(!toolbar.direction->isEnabled() && !toolbar.alignJustify->isEnabled() && !toolbar.alignRight->isChecked());
    QCOMPARE(toolbar.direction->property("image").toString(), QString("doc_toolbar_direction_ltr_n"));
  }

  void surfacePicture() {
    LWParagraphPalette& p = palette();
    FakeClient client;
    client.set(kPOK_Alignment, pf::Ref<pf::Object>(LWParagraphAlignment::alignmentWithValue(1)));
    client.set(kPOK_Margins, LWParagraphMargins::marginsWithStart(28.35f, 0, 14));
    p.registerFrontClient(&client);
    QWidget* surface = p.palette_surface();
    surface->show();
    QVERIFY(QTest::qWaitForWindowExposed(surface));
    QVERIFY(p.align_center->isChecked());
    // findChildren() goes through all levels and also returns the inner widgets Qt makes for its
    // own controls. The name prefixes limit the check to the palette's controls, and the message
    // names the one that fails.
    for (QWidget* w : surface->findChildren<QWidget*>())
      if (w->objectName().startsWith("align_") || w->objectName().startsWith("margin_") ||
          w->objectName().startsWith("space_"))
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    const QImage picture = surface->grab().toImage();
    QVERIFY(picture.width() > 150 && picture.height() > 150);
    // TAVREN_BINARY_DIR has to be set for the run, as the path is built on it. The result of
    // mkpath() is not checked, so a folder that cannot be made shows up as a failed save.
    const QString folder = qEnvironmentVariable("TAVREN_BINARY_DIR") + "/ui-attributes-screenshots";
    QDir().mkpath(folder);
    QVERIFY(picture.save(folder + "/paragraph-palette.png"));
    // The surface belongs to the shared palette, so it is hidden and not deleted.
    surface->hide();
    p.resignFrontClient(&client);
  }
};

// Supplies main() with an application object, which widgets need. The .moc include below is
// required because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(ParagraphPaletteTest)
#include "ParagraphPaletteTest.moc"
