// The preferences window driven offscreen: its toolbar's geometry and tracking, the quote presets, the interface
// colours, and each pane's controls writing their settings through the owners (refused values beep and show the
// stored value again), the settings read back into the controls, and the notifications posted once per change.
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

#include "AppTestSupport.h"
#include "app/LWPreferencesToolbar.h"
#include "app/LWHyphenationManager.h"
#include "app/LWLanguagePopups.h"
#include "app/LWPreferencesWindowController.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTextLanguageManager.h"
#include "document/LWTavrenDocument.h"
#include "editors/text/LWTextEditor.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/trackchanges/LWTrackChangesEnumerations.h"
#include "model/values/LWTab.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/LWQtStrings.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/attributes/LWTrackChangesPopups.h"
#include "ui/attributes/LWTypographerQuotesTypePopup.h"
#include "views/LWTavrenUIColorManager.h"

namespace {

// Asks for the shared store at each call rather than caching a pointer. Code that has just put
// another account in place, as the older-quotes test does, reads and writes through the same
// helper.
pf::UserDefaults& defaults() { return *pf::UserDefaults::standardUserDefaults(); }

// Types into a field as a person would and leaves it (its action is sent).
void typeInto(QLineEdit* field, const QString& text) {
  // The old text is selected first, so the first typed character replaces it. An empty text sends
  // no characters, so Backspace has to delete the selection; without it Return would commit the
  // old value unchanged.
  field->setFocus();
  field->selectAll();
  if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
  // One press event per UTF-16 unit. Qt numbers letter keys by their capitals, so 'a' goes out as
  // key code 0x41 (Qt::Key_A) with the text "a", and the line edit inserts the text, not the code.
  for (QChar c : text) {
    // Characters beyond ASCII come as the text of a key without a key code, as an input method sends them.
    QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? int(c.toUpper().unicode()) : 0, Qt::NoModifier, QString(c));
    // sendEvent delivers at once and does not take ownership, which is why the event can live on
    // the stack and the field already holds the character when the next one is sent.
    QApplication::sendEvent(field, &press);
  }
  // Return makes the line edit report that editing is finished. The pane's checks run on that, so
  // callers can compare the stored value and the beep count straight after typeInto.
  QTest::keyClick(field, Qt::Key_Return);
}

// A QImage made from a size starts with undefined pixels, so it is filled before use.
QImage square(int side) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(Qt::red);
  return image;
}

}  // namespace

// Qt Test calls initTestCase once, then init and cleanup around each test slot. Each slot
// therefore gets a new account and a new preferences window, while the shared managers and the
// beep handler stay for the whole run. A test works the real controls by their accessible names
// and then checks the value through the class that owns the setting, not just through the control.
class PreferencesWindowTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;
  // Released in cleanup, before the next init replaces the account, so a window does not outlive
  // the account it was built on. It is also declared after the account, which gives the same order
  // on destruction.
  std::unique_ptr<LWPreferencesWindowController> prefs;
  // Raised by the handler set in initTestCase and zeroed at the end of init. Tests compare it with
  // absolute counts, so a further beep anywhere earlier in a test changes the expected number.
  int beeps = 0;

  // Searches the whole widget tree by type and accessible name, hidden panes included, so a test
  // can reach a control without selecting its pane. If several match, the first in child order
  // wins. The window owns the result; it is valid until prefs is reset.
  template <class W>
  W* control(const QString& name) {
    for (W* w : prefs->window()->findChildren<W*>())
      if (w->accessibleName() == name) return w;
    // qFatal ends the run and does not return, so callers use the result without a null check, and
    // a renamed control shows up by its name.
    qFatal("no control named %s", qPrintable(name));
  }
  // setCurrentIndex does not emit activated, which Qt keeps for a choice made by the user, so the
  // signal is sent by hand. The index is set first so that slots reading the popup see the new
  // choice.
  void choose(QComboBox* popup, int index) {
    popup->setCurrentIndex(index);
    emit popup->activated(index);
  }

 private slots:
  void initTestCase() {
    LWTavrenLayoutStartup();
    // The handler captures this and is installed once; the one test object lives through all the
    // slots, so the pointer stays valid.
    pf::setBeepHandler([this] { beeps++; });
  }
  // The order matters: the account comes first, the defaults are then registered for it, and the
  // window is built last, when its controls have values to read. Registration is repeated here
  // because each test starts with another account.
  void init() {
    account = std::make_unique<apptest::FreshAccount>();
    LWTavrenDocument::reregisterDefaultsForTesting();
    LWTavrenDocumentController::registerDefaults();
    LWTavrenAppController::registerDefaults();
    LWTavrenUIColorManager::registerDefaults();
    prefs = std::make_unique<LWPreferencesWindowController>();
    prefs->window()->show();
    // Zeroed last, so that a beep during the set-up is not counted against the test.
    beeps = 0;
  }
  void cleanup() { prefs.reset(); }

  // --- The toolbar ---

  void buttonsAreCentredInEqualSlots() {
    // Stands apart from the preferences window: a bare 600-pixel parent with its own toolbar, so
    // the numbers below depend on these six items and not on the real panes.
    QWidget window;
    window.setFixedWidth(600);
    LWPreferencesToolbar toolbar(&window);
    toolbar.setGeometry(0, 0, 600, LWPreferencesToolbar::Height);
    std::vector<LWPreferencesToolbarItem> items;
    // The panes are children of the local window, which deletes them at the end of the test.
    for (int i = 0; i < 6; i++) items.emplace_back(new QWidget(&window), square(48), "A", QString::number(i));
    toolbar.setItems(std::move(items));
    QCOMPARE(toolbar.itemAt(2).width(), 60.0);
    // Item 2 covers x from 221 to 281. The hit at x = 225 is 4 pixels inside it, while x = 2 lies
    // left of the first button and gives -1.
    QCOMPARE(toolbar.getItemRect(2), QRectF(221, 0, 60, LWPreferencesToolbar::Height));
    QCOMPARE(toolbar.hitTestItem(QPointF(225, 10)), 2);
    QCOMPARE(toolbar.hitTestItem(QPointF(2, 10)), -1);
    // Nothing has been clicked yet, so setting the items leaves the first one selected.
    QCOMPARE(toolbar.selectedItem(), 0);
  }

  void aPressSwitchesPanesOnlyWhenReleasedInside() {
    QWidget* w = prefs->window();
    LWPreferencesToolbar* toolbar = prefs->toolbar();
    // Taken before the pane changes, to be compared once the window has taken the new pane's
    // height.
    const int width = w->width(), top = w->geometry().top();
    const QPoint typography = toolbar->getItemRect(3).center().toPoint();
    // Keeps the button's x and goes 40 pixels below the toolbar, so the pointer leaves through the
    // bottom edge only.
    const QPoint outside(typography.x(), LWPreferencesToolbar::Height + 40);
    QTest::mousePress(toolbar, Qt::LeftButton, {}, typography);
    QCOMPARE(toolbar->trackedItem(), 3);
    // A move is not caused by a button, hence NoButton, but the held-buttons argument must still
    // carry the left button for this to be a drag. The position is given both in toolbar and in
    // screen coordinates.
    QMouseEvent drag(QEvent::MouseMove, outside, toolbar->mapToGlobal(outside), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(toolbar, &drag);
    // Off the button nothing is tracked, so the release that follows has no item to select and
    // pane 0 stays.
    QCOMPARE(toolbar->trackedItem(), -1);
    QTest::mouseRelease(toolbar, Qt::LeftButton, {}, outside);
    QCOMPARE(toolbar->selectedItem(), 0);
    QTest::mouseClick(toolbar, Qt::LeftButton, {}, typography);
    QCOMPARE(toolbar->selectedItem(), 3);
    QWidget* pane = prefs->paneView("typography");
    QVERIFY(pane->isVisible());
    QVERIFY(!prefs->paneView("apperance")->isVisible());
    // The window is the toolbar and the pane; its width and top edge stay.
    QCOMPARE(w->height(), LWPreferencesToolbar::Height + pane->height());
    QCOMPARE(w->width(), width);
    QCOMPARE(w->geometry().top(), top);
    // QRect::center and width / 2 both round to whole pixels, so an exactly centred pane may
    // differ by one.
    QVERIFY(qAbs(pane->geometry().center().x() - width / 2) <= 1);
  }

  // --- Quote presets ---

  void presetsAreChosenByTheirIdentifierOnly() {
    const auto& presets = LWTypographerQuotesTypePopup::factoryTypographerQuoteOptions();
    QCOMPARE(presets.size(), size_t(36));
    for (const auto& preset : presets) {
      // Rebuilt from the four quote strings alone. Equality with the preset shows that isEqual
      // compares the contents and not the object, which a match between stored quotes and a preset
      // needs.
      const LWTypographerQuotesOptions fresh(preset.options->singleOpeningQuotes(), preset.options->singleClosingQuotes(),
                                             preset.options->doubleOpeningQuotes(), preset.options->doubleClosingQuotes());
      QVERIFY(fresh.isEqual(preset.options.get()));
    }
    auto french = LWTypographerQuotesTypePopup::optionsForOptionsID("french_id");
    // The French opening quote is two characters, a guillemet and a narrow no-break space
    // (U+202F), so a quote must not be handled as a single character.
    QCOMPARE(toQString(french->doubleOpeningQuotes()), QString::fromUtf16(u"\u00AB\u202F"));
    QCOMPARE(toQString(french->singleOpeningQuotes()), QString("'"));
    LWTypographerQuotesTypePopup popup;
    auto us = LWTypographerQuotesTypePopup::optionsForOptionsID("englishUS_id");
    // The same US quotes go in with each identifier. The identifier decides between English-UK and
    // English-US; an unknown one gives Custom, and so does french_id, because its quotes differ
    // from those passed in.
    struct Case {
      const char* id;
      QString shown;
      bool customEnabled;
    } cases[] = {{"englishUK_id", "English-UK", false},
                 {"englishUS_id", "English-US", false},
                 {"noSuchPreset_id", "Custom", true},
                 {"french_id", "Custom", true}};
    for (const Case& c : cases) {
      popup.setOptions(us.get(), c.id);
      QCOMPARE(popup.currentText(), c.shown);
      QCOMPARE(popup.customItemEnabled(), c.customEnabled);
    }
    // The last case left Custom showing, and Custom has no preset identifier to return.
    QVERIFY(popup.selectedOptionsID().isNull());
  }

  void theFirstStartStoresAPresetOrCarriesOlderQuotesOver() {
    // Written by the registerDefaults call in init, which found no quotes in the new account.
    QCOMPARE(defaults().stringForKey(LWTypographerQuotesTypePopup::OptionsIDKey), pf::String("englishUS_id"));
    QVERIFY(!LWTextEditor::typographerQuotesEnabled());
    QCOMPARE(toQString(LWTextEditor::defaultTypographeQuotesOptions()->doubleOpeningQuotes()), QString::fromUtf16(u"\u201C"));
    // A second account takes over until the end of this test. It is filled with quote settings
    // before registerDefaults runs, where init ran it on an empty one.
    apptest::FreshAccount older;
    defaults().setString("dutchStandard_id", "TypographerQuotes_SetID");
    defaults().setBool(true, "LWTypographersQuotes_Enabled");
    // The key spellings are part of the stored format and have to match exactly. The first pair
    // spells out the type, from which the braces after it are converted.
    for (auto [key, quote] : {std::pair{"TypographerQuotes_Secondary_Open", "<"}, {"TypographerQuotes_Secondary_Close", ">"},
                              {"TypographerQuotes_Primery_Open", "<<"}, {"TypographerQuotes_Primery_Close", ">>"}})
      defaults().setString(quote, key);
    LWTavrenAppController::registerDefaults();
    QCOMPARE(defaults().stringForKey(LWTypographerQuotesTypePopup::OptionsIDKey), pf::String("dutchStandard_id"));
    QVERIFY(LWTextEditor::typographerQuotesEnabled());
    pf::Ref<LWTypographerQuotesOptions> quotes = LWTextEditor::defaultTypographeQuotesOptions();
    // One opening and one closing quote are joined to check both sets at once: "<" comes from the
    // Secondary keys, which hold the single quotes, and ">>" from the Primery keys, which hold the
    // double ones.
    QCOMPARE(toQString(quotes->singleOpeningQuotes()) + toQString(quotes->doubleClosingQuotes()), QString("<>>"));
  }

  // --- Interface colours ---

  void coloursAreStoredAndAnnouncedPerType() {
    auto* colors = LWTavrenUIColorManager::sharedManager();
    const QString doc = LWTavrenUIColorManager::DocumentBackgroundColorType;
    const QString link = LWTavrenUIColorManager::HyperlinkColorType;
    QCOMPARE(colors->colorIdentifiersForType(doc).size(), 23);
    QCOMPARE(colors->colorIdentifiersForType(doc)[14], QString("On the wall"));
    QVERIFY(colors->colorIdentifiersForType("nothing").isEmpty());
    QCOMPARE(colors->defaultColorIdentifierForType(doc), QString("default"));
    QCOMPARE(colors->defaultColorForType(link).color(), QColor(0, 0, 255));
    // Every pattern is shipped and tiles its image.
    for (const QString& identifier : colors->colorIdentifiersForType(doc))
      QVERIFY2(!colors->colorWithIdentifier(identifier, doc).textureImage().isNull(), qPrintable(identifier));
    // An unknown identifier falls back to grey. So does "custom" here, since no custom colour has
    // been stored for the document background.
    QCOMPARE(colors->colorWithIdentifier("no-such", doc).color(), LWTavrenUIColorManager::greyColor());
    QCOMPARE(colors->colorWithIdentifier("custom", doc).color(), LWTavrenUIColorManager::greyColor());
    int announced = 0;
    // The observer is bound to the hyperlink type's object, so changes to other types do not reach
    // it. It writes to a local variable and is therefore removed before the test ends.
    pf::NotificationCenter::defaultCenter().addObserver(this, LWTavrenUIColorManager::ColorChangedNotification,
                                                        LWTavrenUIColorManager::typeObject(link),
                                                        [&](const pf::Notification&) { announced++; });
    colors->setCustomColor(QColor(200, 10, 20), link);
    // The custom colour is painted only while it is chosen.
    QCOMPARE(colors->defaultColorForType(link).color(), QColor(0, 0, 255));
    colors->setDefaultColor("custom", link);
    colors->setDefaultColor("notebook", doc);
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    // One for the new custom colour, though it was not chosen yet, and one for choosing it. The
    // change to "notebook" belongs to the document background and is not counted.
    QCOMPARE(announced, 2);
    QCOMPARE(colors->defaultColorForType(link).color(), QColor(200, 10, 20));
    // Each key is the type's name followed by a suffix, so every type keeps its own choice and its
    // own custom colour.
    QVERIFY(defaults().dataForKey("LWTavrenHyperlinkColorType-custom-color-def"));
    QCOMPARE(defaults().stringForKey("LWTavrenDocumentBackgroundColorType-default-color"), pf::String("notebook"));
  }

  void theColourPopupEnablesTheWellOnlyForTheCustomColour() {
    auto* popup = control<LWValuePopup>("Document background:");
    auto* well = control<LWColorWell>("Custom colour");  // the first well is the document background's
    QCOMPARE(popup->count(), 25);  // 23 choices, a separator, custom
    QVERIFY(!well->isEnabled());
    // Indexes 0 to 22 are the shipped choices, 23 is the separator and 24 is custom.
    choose(popup, 24);
    QCOMPARE(LWTavrenUIColorManager::sharedManager()->defaultColorIdentifierForType(
                 LWTavrenUIColorManager::DocumentBackgroundColorType),
             QString("custom"));
    QVERIFY(well->isEnabled());
    // Compared by name, the #rrggbb form. QColor's own comparison also looks at the colour spec
    // and the 16-bit components, which a conversion to and from the well's colour may change
    // slightly.
    QCOMPARE(LWColorWell::toQColor(well->color()).name(), LWTavrenUIColorManager::greyColor().name());
    well->chooseColor(QColor(10, 120, 30));
    QCOMPARE(LWTavrenUIColorManager::sharedManager()
                 ->defaultColorForType(LWTavrenUIColorManager::DocumentBackgroundColorType)
                 .color()
                 .name(),
             QColor(10, 120, 30).name());
    // The rebuilt custom item shows the new colour.
    const QImage icon = popup->itemIcon(24).pixmap(20, 16).toImage();
    // The middle of the 20 by 16 icon, away from any border.
    QCOMPARE(QColor(icon.pixel(10, 8)).name(), QColor(10, 120, 30).name());
    // Any index below the separator is a shipped choice; with one chosen the custom colour is not
    // in use and the well goes off again.
    choose(popup, 13);
    QVERIFY(!well->isEnabled());
  }

  void storedValuesThatMeanNothingAreReplacedByTheirDefaults() {
    // For each key one value of the right type that has no meaning and one of the wrong type. -7
    // is replaced by 10 although a negative number can be valid: -1 is what the General pane
    // stores for no limit.
    struct Case {
      const char* key;
      pf::Ref<pf::Object> stored;
    } cases[] = {{"LWTavrenDocumentBackgroundColorType-default-color", pf::box("no-such-pattern")},
                 {"LWTavrenDocumentBackgroundColorType-default-color", pf::Number::withInt(3)},
                 {"LWQuickViewPreviewLimit", pf::Number::withInt(-7)},
                 {"LWQuickViewPreviewLimit", pf::box("many")}};
    for (const Case& c : cases) {
      defaults().setObject(c.stored, c.key);
      QCOMPARE(LWTavrenUIColorManager::sharedManager()->defaultColorIdentifierForType(
                   LWTavrenUIColorManager::DocumentBackgroundColorType),
               QString("default"));
      QCOMPARE(LWTavrenAppController::quickViewPreviewLimit(), int64_t(10));
      // Removing the value brings the registered default back, so each case is tried alone and the
      // other getter can be checked in the same pass.
      defaults().removeObjectForKey(c.key);
    }
  }

  // --- General ---

  void typedLimitsAreKeptWithinTheirBounds() {
    auto* limit = control<LWTextField>("Preview page limit");
    auto* limitBox = control<QCheckBox>("Limit the preview to");
    auto* steps = control<LWTextField>("Undo steps kept");
    // The steps field takes input only while this choice is on, and a disabled field would ignore
    // the keys typed below.
    control<QRadioButton>("Keep the last")->click();
    QVERIFY(!LWTavrenDocument::clearUndoWhenSaving());
    QVERIFY(steps->isEnabled());
    // beeps is the count expected for this one entry, and read fetches the value from its owner
    // after the typing.
    struct Case {
      LWTextField* field;
      const char* typed;
      int64_t stored;
      int beeps;
      std::function<int64_t()> read;
    } cases[] = {
        {limit, "0", 10, 1, [] { return LWTavrenAppController::quickViewPreviewLimit(); }},
        {limit, "25", 25, 0, [] { return LWTavrenAppController::quickViewPreviewLimit(); }},
        {steps, "0", 1, 1, [] { return int64_t(LWTavrenDocument::undoCacheStepsLimit()); }},
        {steps, "500", 200, 1, [] { return int64_t(LWTavrenDocument::undoCacheStepsLimit()); }},
        {steps, "50", 50, 0, [] { return int64_t(LWTavrenDocument::undoCacheStepsLimit()); }},
    };
    // The two fields treat a bad number differently. A preview limit of 0 leaves the 10 that was
    // stored, while undo steps move to the nearest bound: 0 becomes 1 and 500 becomes 200. Both
    // beep, and the field then shows what was stored.
    for (const Case& c : cases) {
      beeps = 0;
      typeInto(c.field, c.typed);
      QCOMPARE(c.read(), c.stored);
      QCOMPARE(beeps, c.beeps);
      QCOMPARE(c.field->text(), QString::number(c.stored));
    }
    // Unticking stores -1 for no limit. The 25 typed above is not remembered: the disabled field
    // shows the default 10, and ticking the box again stores 10.
    limitBox->click();
    QCOMPARE(LWTavrenAppController::quickViewPreviewLimit(), int64_t(-1));
    QVERIFY(!limit->isEnabled());
    QCOMPARE(limit->text(), QString("10"));
    limitBox->click();
    QCOMPARE(LWTavrenAppController::quickViewPreviewLimit(), int64_t(10));
    control<QRadioButton>("Clear when saving")->click();
    QVERIFY(LWTavrenDocument::clearUndoWhenSaving());
    QVERIFY(!steps->isEnabled());
  }

  // --- Open & Save ---

  void openAndSaveControlsWriteTheirOwners() {
    prefs->selectPane("openandsave");
    auto* interval = control<LWTextField>("Minutes between backups");
    // The interval is held between 1 and 60 minutes: 0 becomes 1 and 90 becomes 60. Unlike the
    // undo steps this happens without a beep, which the count after the loop checks.
    for (auto [typed, stored] : {std::pair{"0", 1.0}, {"90", 60.0}, {"12", 12.0}}) {
      typeInto(interval, typed);
      QCOMPARE(defaults().doubleForKey("lwAutoBackupInterval"), stored);
      QCOMPARE(interval->text(), QString::number(int(stored)));
    }
    QCOMPARE(beeps, 0);
    // A click toggles the box, so the false that follows also shows that backups start out
    // enabled.
    control<QCheckBox>("Back up every")->click();
    QVERIFY(!defaults().boolForKey("lwAutoBackupEnabled"));
    QVERIFY(!interval->isEnabled());
    auto* templateField = control<QLineEdit>("Default template");
    auto* browse = control<QPushButton>("Choose the default template");
    QCOMPARE(LWTavrenDocumentController::newDocumentBehavior(), int64_t(0));
    QCOMPARE(templateField->text(), QString("<none selected>"));
    QVERIFY(!browse->isEnabled());
    // The import template has its own setting, so its button works even while new documents use no
    // template.
    QVERIFY(control<QPushButton>("Choose the import template")->isEnabled());
    control<QRadioButton>("Use the template")->click();
    QCOMPARE(LWTavrenDocumentController::newDocumentBehavior(), int64_t(1));
    QVERIFY(browse->isEnabled());
    // Choosing the option is enough to name a template; nothing has been picked with the browse
    // button.
    QVERIFY(templateField->text() != "<none selected>");
    control<QCheckBox>("Save documents as package folders")->click();
    QVERIFY(defaults().boolForKey("LWSaveDocumentsAsPackages"));
    control<QRadioButton>("Add the incoming style as a copy")->click();
    QCOMPARE(LWTavrenDocument::changedStylesMatchingMethod(), 1);
  }

  // --- Document setup ---

  void namesAreEditedInPlaceAndEmptyOnesRefused() {
    auto* variables = control<QTableWidget>("Document variables:");
    QCOMPARE(variables->rowCount(), 20);
    const QString fourth = variables->item(3, 0)->text();
    // setText on a table item reports the change at once, so the refused empty name has already
    // been put back when the next line reads it.
    variables->item(3, 0)->setText("");
    QCOMPARE(variables->item(3, 0)->text(), fourth);
    variables->item(3, 0)->setText("Edition");
    pf::Ref<pf::Array> names = defaults().stringArrayForKey("CustomVariableNames");
    // An edit writes the whole list, not just the changed row, so the other 19 names have to
    // survive in their places.
    QCOMPARE(names->count(), 20u);
    QCOMPARE(toQString(pf::stringValue((*names)[3])), QString("Edition"));
    QCOMPARE(toQString(pf::stringValue((*names)[0])), variables->item(0, 0)->text());
    auto* author = control<LWTextField>("Author name:");
    typeInto(author, "Dana Levi");
    QCOMPARE(toQString(LWTavrenDocument::defaultAuthorName()), QString("Dana Levi"));
    typeInto(author, "");
    // The count covers the whole test so far. The author field accounts for the one beep, so the
    // empty variable name above was put back silently.
    QCOMPARE(beeps, 1);
    QCOMPARE(author->text(), QString("Dana Levi"));
    QCOMPARE(toQString(LWTavrenDocument::defaultAuthorName()), QString("Dana Levi"));
    auto* colour = control<LWAuthorColorPopup>("Author colour:");
    QCOMPARE(colour->itemCount(), 6);
    // value(0) gives an invalid size when the icon is empty, so the comparison fails instead of
    // reading past the list.
    QCOMPARE(colour->itemIcon(0).availableSizes().value(0), QSize(25, 13));
    choose(colour, 2);
    // Compares identity: the stored colour is the very object the menu holds. The cast gives both
    // sides of QCOMPARE the same type.
    QCOMPARE(static_cast<pf::Object*>(LWTavrenDocument::defaultAuthorColor()), colour->objectAtIndex(2));
    colour->setAuthorColor(nullptr);  // not in the menu: the choice stays
    QCOMPARE(colour->authorColor(), LWTavrenDocument::defaultAuthorColor());
  }

  // --- Hyphenation and Language ---

  void exceptionsAreTypedInPlaceAndKeptInLowerCase() {
    prefs->selectPane("hyphenation");
    auto* table = control<QTableWidget>("Hyphenation exceptions:");
    auto* add = control<QPushButton>("Add");
    auto* remove = control<QPushButton>("Delete");
    // This dictionary belongs to the shared manager and not to the window, so it is emptied first;
    // the row numbers and counts below assume it starts with no entries.
    LWUserHyphenationDictionary* exceptions = LWHyphenationManager::sharedManager()->userDictionary();
    while (exceptions->numberOfEntries()) exceptions->deleteEntryAtIndex(0);
    // Selected again because the dictionary was emptied directly, without the table taking part.
    prefs->selectPane("hyphenation");
    // An added exception is an empty row, selected and open for typing; what is typed is stored in lower case.
    for (const char* word : {"Hy-phen-ation", "ta-ble", "man-u-script"}) {
      add->click();
      const int row = table->rowCount() - 1;
      QCOMPARE(table->currentRow(), row);
      // indexWidget returns the open cell editor, or null when the cell is not being edited, so a
      // row that was added but not opened fails here.
      auto* editor = qobject_cast<QLineEdit*>(table->indexWidget(table->currentIndex()));
      QVERIFY2(editor, "the new row is open for typing");
      QTest::keyClicks(editor, word);
      // Qt's item delegate commits on Return through a queued call, so the cell changes only when
      // the event loop runs; the next check has to wait for it.
      QTest::keyClick(editor, Qt::Key_Return);
      QTRY_COMPARE(table->item(row, 0)->text(), QString(word).toLower());
    }
    QCOMPARE(exceptions->numberOfEntries(), 3u);
    QCOMPARE(toQString(exceptions->entryAtIndex(0)), QString("hy-phen-ation"));
    // Deleting the last row selects the new last one; deleting the only one leaves nothing selected.
    table->setCurrentCell(2, 0);
    remove->click();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->currentRow(), 1);
    table->setCurrentCell(0, 0);
    remove->click();
    // Works without selecting a row again, because deleting the first of the two leaves the other
    // one selected.
    remove->click();
    QCOMPARE(exceptions->numberOfEntries(), 0u);
    QVERIFY(!remove->isEnabled());
    // The dictionary list shows the selected dictionary's credit, and nothing without a selection.
    auto* dictionaries = control<QListWidget>("Hyphenation dictionaries:");
    auto* credit = control<QPlainTextEdit>("Credit:");
    const auto& installed = LWHyphenationManager::sharedManager()->hyphenatationDictionaries();
    QCOMPARE(dictionaries->count(), int(installed.size()));
    QVERIFY2(!installed.empty(), "the shipped dictionaries are installed");
    dictionaries->setCurrentRow(0);
    QCOMPARE(credit->toPlainText(), toQString(installed[0]->credit()));
    // Clearing the selection does not reset the current row, so the credit must follow the
    // selection and not the current item.
    dictionaries->clearSelection();
    QVERIFY(credit->toPlainText().isEmpty());
  }

  void userLanguagesAreAddedRenamedAndDeleted() {
    prefs->selectPane("language");
    auto* manager = LWTextLanguageManager::sharedManager();
    auto* list = control<QTableWidget>("Text languages:");
    auto* add = control<QPushButton>("Add Language");
    auto* remove = control<QPushButton>("Delete Language");
    auto* isDefault = control<QCheckBox>("Default language for new text");
    // Later counts are relative to this one, so the test does not depend on how many custom
    // languages there are at the start.
    const size_t before = manager->customLanguages().size();
    // A new language is selected with its name open for editing; the typed name is the language's.
    add->click();
    QCOMPARE(manager->customLanguages().size(), before + 1);
    // A plain pointer to a language the manager holds. It is used only up to the deletion further
    // down.
    LWTextLanguage* added = manager->customLanguages().back().get();
    QCOMPARE(list->currentItem()->text(), QString("untitled language"));
    auto* editor = qobject_cast<QLineEdit*>(list->indexWidget(list->currentIndex()));
    QVERIFY2(editor, "the new language's name is open for typing");
    // The editor opens with "untitled language" in it, so that text must be selected for the
    // typing to replace it. A new hyphenation exception starts empty and needs no such step.
    editor->selectAll();
    QTest::keyClicks(editor, "Ladino");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(toQString(added->name()), QString("Ladino"));
    QTRY_COMPARE(list->currentItem()->text(), QString("Ladino"));
    QVERIFY(remove->isEnabled());
    // The bindings: the OpenType table ("None", a separator, 378 languages by name), the chosen tag set on the
    // language; a spelling language the checker does not offer shows as an extra item that goes with a listed one.
    auto* openType = control<LWOpenTypeLanguagePopup>("OpenType language:");
    QCOMPARE(openType->count(), 380);
    QCOMPARE(openType->itemText(0), QString("None"));
    QVERIFY(openType->isSeparatorItem(1));
    QCOMPARE(openType->currentText(), QString("None"));
    // Tags are four characters long and filled up with a space, so "ARA" without it would be
    // another tag. Setting a tag here changes what the popup shows; choosing an item, as below,
    // also writes to the language.
    for (auto [tag, name] : {std::pair{"ARA ", "Arabic"}, {"IWR ", "Hebrew"}, {"ZHH ", "Chinese, Hong Kong SAR"}}) {
      openType->setOpenTypeLanguage(LWOpenTypeLanguagePopup::tagOf(tag));
      QCOMPARE(openType->currentText(), QString(name));
    }
    const int hebrew = openType->findText("Hebrew");
    choose(openType, hebrew);
    QCOMPARE(added->openTypeLanguage(), LWOpenTypeLanguagePopup::tagOf("IWR "));
    auto* spelling = control<LWSpellingDictionaryPopup>("Spelling dictionary:");
    const int listed = spelling->count();
    spelling->setSpellingDictionaryIdentifier("xx_NOWHERE");
    // The unlisted identifier adds two entries. Setting a listed value, here the empty identifier,
    // takes both away again, so such extras do not pile up.
    QCOMPARE(spelling->count(), listed + 2);
    QCOMPARE(spelling->currentText(), QString("xx_NOWHERE"));
    spelling->setSpellingDictionaryIdentifier("");
    QCOMPARE(spelling->count(), listed);
    QCOMPARE(spelling->spellingDictionaryIdentifier(), pf::String(""));
    QVERIFY(control<LWInputMethodPopup>("Keyboard:")->inputMethod().isNull());
    // Made the default, then not: the None language is the default.
    isDefault->click();
    QCOMPARE(manager->defaultLanguage(), added);
    isDefault->click();
    // Having no default at all and having the None language as the default are both accepted.
    QVERIFY(!manager->defaultLanguage() || manager->defaultLanguage()->isNone());
    // Deleted: the row above (or, after a separator, the last row) is selected.
    remove->click();
    QCOMPARE(manager->customLanguages().size(), before);
    QVERIFY(list->currentItem());
    // A built-in language cannot be deleted or renamed; separators cannot be selected.
    for (int r = 0; r < list->rowCount(); r++) {
      QTableWidgetItem* item = list->item(r, 0);
      // A separator row is recognised by its empty user data. The loop checks separators until it
      // meets the first real language, tests that one and stops.
      if (item->data(Qt::UserRole).toString().isEmpty()) {
        QVERIFY(!(item->flags() & Qt::ItemIsSelectable));
        continue;
      }
      list->setCurrentCell(r, 0);
      QVERIFY(!remove->isEnabled());
      QVERIFY(!(item->flags() & Qt::ItemIsEditable));
      break;
    }
  }

  // --- Typography ---

  void quotesFollowThePresetUntilOneIsTyped() {
    prefs->selectPane("typography");
    auto* enable = control<QCheckBox>("Use typographer quotes");
    auto* popup = control<LWTypographerQuotesTypePopup>("Quotes:");
    auto* opening = control<LWTextFieldWithInsert>("Primary opening:");
    // Brings the box to off whatever its stored state, so that the next click is sure to turn it
    // on and both states are seen.
    if (enable->isChecked()) enable->click();
    QVERIFY(!popup->isEnabled() && !opening->isEnabled());
    enable->click();
    QVERIFY(LWTextEditor::typographerQuotesEnabled());
    QVERIFY(popup->isEnabled() && opening->isEnabled());
    const int german = popup->findText("German-Standard");
    choose(popup, german);
    QCOMPARE(defaults().stringForKey(LWTypographerQuotesTypePopup::OptionsIDKey), pf::String("germanStandard_id"));
    QCOMPARE(toQString(LWTextEditor::defaultTypographeQuotesOptions()->doubleOpeningQuotes()), QString::fromUtf16(u"\u201E"));
    QCOMPARE(opening->text(), QString::fromUtf16(u"\u201E"));
    QVERIFY(!popup->customItemEnabled());
    // Two characters beyond ASCII, sent by typeInto without key codes. The field has to keep both
    // as one quote.
    typeInto(opening, QString::fromUtf16(u"\u00AB\u202F"));
    QCOMPARE(toQString(LWTextEditor::defaultTypographeQuotesOptions()->doubleOpeningQuotes()),
             QString::fromUtf16(u"\u00AB\u202F"));
    // The quotes no longer equal those of the stored preset, so the popup falls back to Custom by
    // the same rule as in the preset test.
    QCOMPARE(popup->currentText(), QString("Custom"));
    QVERIFY(popup->customItemEnabled());
    // The stored preset stays; choosing it again brings its quotes back.
    QCOMPARE(defaults().stringForKey(LWTypographerQuotesTypePopup::OptionsIDKey), pf::String("germanStandard_id"));
    choose(popup, german);
    QCOMPARE(opening->text(), QString::fromUtf16(u"\u201E"));
    typeInto(opening, "");
    QCOMPARE(beeps, 1);
    QCOMPARE(opening->text(), QString::fromUtf16(u"\u201E"));
    enable->click();
    QVERIFY(!opening->isEnabled());
    // Turning the quotes off disables the field but does not clear it, so the quotes are still
    // there when they are turned on again.
    QCOMPARE(opening->text(), QString::fromUtf16(u"\u201E"));
    auto* decimal = control<LWTextFieldWithInsert>("Decimal tab character:");
    // One character is all the setting holds: of ",;" the comma is kept and the semicolon dropped,
    // in the field as well as in the stored value.
    typeInto(decimal, ",;");
    QCOMPARE(LWTab::defaultAlignmentCharacter(), u',');
    QCOMPARE(decimal->text(), QString(","));
  }
};

// Creates the QApplication that the widgets need and runs the slots in the order they are
// declared.
QTEST_MAIN(PreferencesWindowTest)
#include "PreferencesWindowTest.moc"
