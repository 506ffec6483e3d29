// The page palette over a fake client: the page-type tabs follow the page kinds, each form's keys reach the client
// as the keys of its page type, the restart number waits for its checkbox, the notation menu's order, the margins
// and orientation panel changes one member at a time, the background image (chosen, cancelled, unreadable, placed,
// faded, removed), the disabled state without a client, and a picture.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/text/LWEffectivePageAttributes.h"
#include "model/styles/LWPageStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBackgroundImagePositioning.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWPageMarginsAndOrientation.h"
#include "model/values/LWPageBackgroundImage.h"
#include "model/values/LWPageNumberType.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWPagePalette.h"
#include "ui/attributes/LWTextControls.h"

namespace {

// Unlike a pure recorder, this client stores what it is sent, so the next adjust() shows the
// result of an edit. It does not call the palette back, which is why the tests call adjust()
// themselves after a change.
struct FakeClient final : LWPageAttributesUIClient {
  // The dictionary starts with nothing but the default page style. Until an override is stored,
  // the effective attributes come from that style.
  FakeClient() : attributes(pf::make<pf::MutableDictionary>()) {
    attributes->setObject(pf::Ref<pf::Object>(LWPageStyle::defaultPageStyle()), kPageStyleKey);
  }
  ~FakeClient() override { LWPagePalette::sharedPalette().resignFrontClient(this); }
  // Built anew on each call over the present dictionary, so overrides that a test writes directly
  // into it are seen too.
  pf::Ref<LWEffectivePageAttributes> getCurrentPageAttributes() override {
    return pf::make<LWEffectivePageAttributes>(attributes.get());
  }
  // The log keeps every send in order, while the dictionary keeps the last value for a key. Tests
  // clear the log between steps without losing the client's state.
  void setCurrentPageAttribute(const pf::String& key, const pf::Ref<pf::Object>& value) override {
    sent.emplace_back(key, value);
    attributes->setObject(value, key);
  }
  // The page types used here are 0 for the first page, 1 for odd pages (or all pages when they are
  // alike) and 2 for even pages.
  int32_t selectedPageType() override { return pageType; }
  void setSelectedPageType(int32_t type) override { pageType = type; }

  // Duplicates are kept, so comparing with a one-element vector checks both the key and that
  // nothing else was sent.
  std::vector<pf::String> keys() const {
    std::vector<pf::String> k;
    for (const auto& [key, value] : sent) k.push_back(key);
    return k;
  }
  // The margins the client holds now (the page style's until one was sent).
  pf::Ref<LWPageMarginsAndOrientation> margins() const {
    // The effective attributes are a temporary that ends with this statement, so the margins are
    // returned in a Ref of their own.
    return pf::Ref<LWPageMarginsAndOrientation>(LWEffectivePageAttributes(attributes.get()).marginsAndOrientation());
  }
  pf::Ref<pf::MutableDictionary> attributes;
  int32_t pageType = 1;
  std::vector<std::pair<pf::String, pf::Ref<pf::Object>>> sent;
};

// Parsing the text and announcing it are separate steps: commitText() has to accept the text
// before the signal is emitted by hand. A failure here ends the helper but not the calling test.
void type(LWNumberField* field, const QString& text) {
  field->setText(text);
  QVERIFY(field->commitText());
  emit field->committed();
}

// The item found is dereferenced at once, so the identifier must be one the tab view has:
// "firstTab", "oddTab" or "evenTab".
bool visible(LWTabView* tabs, const char* identifier) { return tabs->itemWithIdentifier(identifier)->visible(); }

}  // namespace

class PagePaletteTest : public QObject {
  Q_OBJECT

  QTemporaryDir account_;
  // Asking for the surface comes before any use of the tab view, the forms or the page controls,
  // which the tests reach as members of the shared palette.
  LWPagePalette& palette() {
    LWPagePalette& p = LWPagePalette::sharedPalette();
    p.palette_surface();
    return p;
  }

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
    // With this unit setting typed numbers are points: "30" in a height field arrives at the
    // client as 30.0.
    pf::UserDefaults::standardUserDefaults()->setInteger(0, "lwdefaultUnits");
    LWTavrenLayoutStartup();
  }
  void cleanupTestCase() { pf::UserDefaults::resetStandardUserDefaults(); }
  // Runs after every test, once its local client has been destroyed, and catches a client left
  // registered on the shared palette.
  void cleanup() { QVERIFY(!LWPagePalette::sharedPalette().frontClient()); }

  void theTabsFollowThePageKinds() {
    LWPagePalette& p = palette();
    FakeClient client;
    p.registerFrontClient(&client);
    // Pages all alike: one tab, the all-pages one, captioned so.
    QVERIFY(!visible(p.tabView, "firstTab") && visible(p.tabView, "oddTab") && !visible(p.tabView, "evenTab"));
    QCOMPARE(p.tabView->selectedItem()->identifier(), QString("oddTab"));
    QCOMPARE(p.oddAttributesUIController->editingCaption->text(), QString("Editing: All Pages"));
    // The click sends the override and the client stores it, but the tabs are compared after the
    // adjust() below, which reads the client again.
    p.page_differentOddAndEven->click();
    QCOMPARE(client.keys(), std::vector<pf::String>{kDifferentOddAndEvenPagesOverride});
    p.adjust();
    QVERIFY(visible(p.tabView, "evenTab") && !visible(p.tabView, "firstTab"));
    // The same form serves both cases: "oddTab" edits all pages while they are alike and becomes
    // the odd page's once even pages differ.
    QCOMPARE(p.oddAttributesUIController->editingCaption->text(), QString("Editing: Odd Page"));
    p.page_differentFirstPage->click();
    p.adjust();
    QVERIFY(visible(p.tabView, "firstTab"));
    // Choosing a tab names its page type to the client; the client's type selects the tab.
    for (const auto& [tab, pageType] : {std::pair{"evenTab", 2}, {"firstTab", 0}, {"oddTab", 1}}) {
      // The delegate method is called directly, as the tab view would on a user's choice. This
      // tests the path from tab to client apart from the opposite one, from client to tab, which
      // follows.
      p.tabViewDidSelectTabViewItem(p.tabView, p.tabView->itemWithIdentifier(tab));
      QCOMPARE(client.pageType, pageType);
    }
    client.pageType = 2;
    p.adjust();
    QCOMPARE(p.tabView->selectedItem()->identifier(), QString("evenTab"));
    p.resignFrontClient(&client);
  }

  void eachFormSendsTheKeysOfItsPageType() {
    LWPagePalette& p = palette();
    FakeClient client;
    // Written straight into the dictionary, so these settings do not appear in the log. They are
    // in place before registration, so all three forms have a page kind to edit and a visible
    // header whose height can be changed.
    client.attributes->setObject(pf::Ref<pf::Object>(LWBool::yes()), kDifferentFirstPageOverride);
    client.attributes->setObject(pf::Ref<pf::Object>(LWBool::yes()), kDifferentOddAndEvenPagesOverride);
    for (const pf::String& key : {kFirstPageHeaderVisibleOverride, kOddHeaderVisibleOverride, kEvenHeaderVisibleOverride})
      client.attributes->setObject(pf::Ref<pf::Object>(LWBool::yes()), key);
    p.registerFrontClient(&client);
    const std::pair<LWSpreadPartAttributesUIController*, pf::String> forms[] = {
        {p.firstAttributesUIController.get(), kFirstPageHeaderHeightOverride},
        {p.oddAttributesUIController.get(), kOddHeaderHeightOverride},
        {p.evenAttributesUIController.get(), kEvenHeaderHeightOverride}};
    for (const auto& [form, key] : forms) {
      // Clearing per round makes the comparison below strict: the form has to send its own key and
      // no other form's. For the first form that is kFirstPageHeaderHeightOverride alone, with the
      // value 30.
      client.sent.clear();
      QVERIFY(form->headerHeight->isEnabled());
      type(form->headerHeight, "30");
      QCOMPARE(client.keys(), std::vector<pf::String>{key});
      QCOMPARE(pf::cast<LWFloat>(client.sent[0].second.get())->floatValue(), 30.0f);
    }
    // Turning the even header off disables its height and shows 0.
    client.sent.clear();
    // The even header was switched on at the start of the test, so this click switches it off.
    p.evenAttributesUIController->headerCheckbox->click();
    QCOMPARE(client.keys(), std::vector<pf::String>{kEvenHeaderVisibleOverride});
    p.adjust();
    QVERIFY(!p.evenAttributesUIController->headerHeight->isEnabled());
    QCOMPARE(p.evenAttributesUIController->headerHeight->floatValue(), 0.0f);
    QCOMPARE(p.evenAttributesUIController->headerHeightStepper->value(), 0);
    // The restart number waits for its checkbox.
    QVERIFY(p.page_restartCountingCheckbox->isEnabled() && !p.page_countingOriginField->isEnabled());
    // Checking the box makes the client hold a restart setting, and adjust() then enables the
    // number field.
    p.page_restartCountingCheckbox->click();
    p.adjust();
    QVERIFY(p.page_countingOriginField->isEnabled());
    type(p.page_countingOriginField, "5");
    // Read from the dictionary and not from the log, which by now holds the earlier sends as well.
    QCOMPARE(pf::cast<pf::Number>(client.attributes->objectForKey(kPageNumberingRestartOriginKey))->intValue(), 5);
    p.resignFrontClient(&client);
    // No client: the default page style, everything off.
    QVERIFY(!p.page_differentFirstPage->isEnabled() && !p.page_numberType->isEnabled() &&
            !p.page_marginsAndOrientation->isEnabled() && !p.tabView->tabViewEnabled());
    // The client had this override set to yes, so an unchecked box shows that the palette went
    // back to the default style and did not keep the last client's values.
    QVERIFY(!p.page_differentFirstPage->isChecked());
  }

  void theBackgroundImageOfAForm() {
    LWPagePalette& p = palette();
    FakeClient client;
    // Even pages must differ for the even form to have pages of its own to edit.
    client.attributes->setObject(pf::Ref<pf::Object>(LWBool::yes()), kDifferentOddAndEvenPagesOverride);
    p.registerFrontClient(&client);
    LWSpreadPartAttributesUIController* form = p.evenAttributesUIController.get();
    const QString picture = account_.path() + "/Sky.png", notAPicture = account_.path() + "/Notes.png";
    QImage blue(16, 8, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    QVERIFY(blue.save(picture));
    QFile text(notAPicture);
    QVERIFY(text.open(QIODevice::WriteOnly) && text.write("not a picture") > 0);
    text.close();
    // No image: its controls are off, showing the placement and opacity a new one gets.
    QVERIFY(!form->imageCheckbox->isChecked() && form->imageCheckbox->isEnabled());
    QVERIFY(!form->imageSelectButton->isEnabled() && !form->imagePositioningPopup->isEnabled() &&
            !form->imageAlphaField->isEnabled() && !form->imageAlphaSlider->isEnabled());
    QCOMPARE(form->imageNameCaption->text(), QString("<no image selected>"));
    // Placement 4 is the centred one, and 100 % is fully opaque. A newly chosen image gets both
    // below.
    QCOMPARE(form->imagePositioningPopup->backgroundImagePositioning()->value(), 4);
    QCOMPARE(form->imageAlphaField->value(), 100);
    // Cancelling the file panel, or a file that is no picture, changes nothing and leaves the box off.
    for (const QString& answer : {QString(), notAPicture}) {
      // The form asks this replaceable function for a file, so no file dialog opens. An empty
      // string stands for a cancelled dialog.
      form->chooseImageFile = [answer] { return answer; };
      // The click itself ticks the box, so finding it unticked afterwards shows that the form took
      // the tick back.
      form->imageCheckbox->click();
      QVERIFY(client.sent.empty());
      QVERIFY(!form->imageCheckbox->isChecked());
    }
    // A picture: named after its file, centred, opaque, under the even pages' key.
    form->chooseImageFile = [picture] { return picture; };
    form->imageCheckbox->click();
    QCOMPARE(client.keys(), std::vector<pf::String>{kEvenBackgroundImageKey});
    // Looks the image up on every call, so each check sees what the client holds at that moment.
    auto image = [&] { return pf::cast<LWPageBackgroundImage>(client.attributes->objectForKey(kEvenBackgroundImageKey)); };
    QCOMPARE(toQString(image()->imageName()), QString("Sky"));
    // The image data itself is stored along with the name; the name is the file name without its
    // extension, "Sky" for Sky.png.
    QVERIFY(image()->imageData());
    QCOMPARE(image()->positioning()->value(), 4);
    QCOMPARE(image()->alpha(), 1.0f);
    p.adjust();
    QVERIFY(form->imageCheckbox->isChecked() && form->imageSelectButton->isEnabled() &&
            form->imagePositioningPopup->isEnabled() && form->imageAlphaSlider->isEnabled());
    QCOMPARE(form->imageNameCaption->text(), QString("Sky"));
    // Tiled, then 40 % opaque: each keeps the other.
    form->imagePositioningPopup->setCurrentIndex(form->imagePositioningPopup->indexOfObject(
        LWBackgroundImagePositioning::backgroundImagePositioningWithValue(9)));
    // Setting the index in code does not emit activated, so it is emitted here to make the form
    // send the new placement.
    emit form->imagePositioningPopup->activated(form->imagePositioningPopup->currentIndex());
    p.adjust();
    // Setting the value is enough for this field; no signal has to be emitted by hand.
    form->imageAlphaField->setValue(40);
    p.adjust();
    QCOMPARE(image()->positioning()->value(), 9);
    // 40 % in the field is stored as the fraction 0.4, and the slider shows 40 again. The
    // placement stays 9 because a new image value is made from the present one with one member
    // changed.
    QCOMPARE(image()->alpha(), 0.4f);
    QCOMPARE(form->imageAlphaSlider->value(), 40);
    // Another file keeps the placement and opacity.
    QImage green(4, 4, QImage::Format_RGB32);
    green.fill(Qt::green);
    const QString other = account_.path() + "/Meadow.jpg";
    QVERIFY(green.save(other));
    form->chooseImageFile = [other] { return other; };
    // Replacing the file goes through the select button, as clicking the ticked box would remove
    // the image. Name and data change, while placement 9 and opacity 0.4 carry over.
    form->imageSelectButton->click();
    QCOMPARE(toQString(image()->imageName()), QString("Meadow"));
    QCOMPARE(image()->positioning()->value(), 9);
    QCOMPARE(image()->alpha(), 0.4f);
    // Off: the null image.
    p.adjust();
    form->imageCheckbox->click();
    // Removing stores the shared null image under the key instead of dropping the key, so the
    // client still holds a value there.
    QCOMPARE(image(), LWPageBackgroundImage::nullImage());
    p.adjust();
    QVERIFY(!form->imageCheckbox->isChecked() && !form->imageAlphaField->isEnabled());
    // Every placement has its picture in the menu.
    QCOMPARE(form->imagePositioningPopup->itemCount(), 11);
    for (int i = 0; i < 11; ++i) QVERIFY(!form->imagePositioningPopup->itemIcon(i).isNull());
    p.resignFrontClient(&client);
    QVERIFY(!p.oddAttributesUIController->imageCheckbox->isEnabled());  // no client: off
  }

  void theNotationMenuListsSmallBeforeCapitals() {
    LWPageNumberTypePopup popup;
    QCOMPARE(popup.itemCount(), 10);
    // The values by menu position. Position 1 holds value 2 and position 2 value 1, positions 3 to
    // 5 hold 5, 4 and 3, and from 6 on position and value agree. Code must therefore not use a
    // menu index as a value.
    const int32_t values[] = {0, 2, 1, 5, 4, 3, 6, 7, 8, 9};
    for (int i = 0; i < 10; ++i)
      QCOMPARE(dynamic_cast<LWPageNumberType*>(popup.objectAtIndex(i))->value(), values[i]);
    // Position 5 is value 3 in the table above. The escapes keep the expected text independent of
    // the source file's encoding.
    QCOMPARE(popup.itemText(5), QString::fromUtf16(u"Hebrew (\u05D0, \u05D1, \u05D2)"));
    QCOMPARE(popup.itemText(8), QString::fromUtf16(u"Greek (\u03B1\u0374, \u03B2\u0374, \u03B3\u0374)"));
  }

  void theMarginsPanelChangesOneMemberAtATime() {
    LWPagePalette& p = palette();
    FakeClient client;
    p.registerFrontClient(&client);
    // Taken before any edit, while the margins still come from the page style, to show later that
    // changing the top margin left the bottom one alone.
    const float bottom = client.margins()->bottomMargin();
    p.page_marginsAndOrientation->click();
    LWMarginsAndOrientationPanel* panel = p.marginsAndOrientationPanel();
    QVERIFY(panel && panel->panel()->isVisible());
    type(panel->topMarginField, "36");
    // All margins, the orientation and the facing-pages setting travel as one value under one key.
    // A change to one member therefore has to carry the present values of the others.
    QCOMPARE(client.keys(), std::vector<pf::String>{kMarginsAndOrientationOverride});
    QCOMPARE(client.margins()->topMargin(), 36.0f);
    QCOMPARE(client.margins()->bottomMargin(), bottom);
    // The portrait button on a portrait page sends nothing; the landscape one turns it.
    client.sent.clear();
    panel->portraitOrientationButton->click();
    // The page is already portrait, so there is no change to send.
    QVERIFY(client.sent.empty());
    panel->landscapeOrientationButton->click();
    QVERIFY(client.margins()->landscapeOrientation());
    // Turning the page keeps the top margin of 36 typed before; it is not exchanged with a side
    // margin.
    QCOMPARE(client.margins()->topMargin(), 36.0f);
    // Facing pages name the side margins inside and outside.
    QCOMPARE(panel->innerMarginCaption->text(), QString("Left:"));
    panel->facingPagesCheckbox->click();
    p.adjust();
    QVERIFY(client.margins()->facingPages());
    QCOMPARE(panel->innerMarginCaption->text(), QString("Inside:"));
    QCOMPARE(panel->outerMarginCaption->text(), QString("Outside:"));
    // Without a client the panel is off.
    p.resignFrontClient(&client);
    // The panel follows the palette's client even while it is open: resigning disables its fields
    // but does not close it, so the test hides it itself.
    QVERIFY(!panel->topMarginField->isEnabled());
    panel->panel()->hide();
  }

  void surfacePicture() {
    LWPagePalette& p = palette();
    FakeClient client;
    // Gives the picture two tabs, odd and even, and a form whose header is switched on.
    client.attributes->setObject(pf::Ref<pf::Object>(LWBool::yes()), kDifferentOddAndEvenPagesOverride);
    client.attributes->setObject(pf::Ref<pf::Object>(LWBool::yes()), kOddHeaderVisibleOverride);
    p.registerFrontClient(&client);
    QWidget* surface = p.palette_surface();
    surface->show();
    QVERIFY(QTest::qWaitForWindowExposed(surface));
    for (QWidget* w : surface->findChildren<QWidget*>())
      if (!w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
        QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    const QImage picture = surface->grab().toImage();
    // TAVREN_BINARY_DIR has to be set, since the folder is made below it. Saving is checked, so a
    // folder that cannot be written fails the test.
    const QString folder = qEnvironmentVariable("TAVREN_BINARY_DIR") + "/ui-attributes-screenshots";
    QDir().mkpath(folder);
    QVERIFY(picture.save(folder + "/page-palette.png"));
    // The surface belongs to the shared palette and outlives this test, so it is hidden again.
    surface->hide();
    p.resignFrontClient(&client);
  }
};

QTEST_MAIN(PagePaletteTest)
#include "PagePaletteTest.moc"
