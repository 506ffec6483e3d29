// The paragraph style editor offscreen: the working copy takes the attribute controls' changes while the stored
// style stays as it was until the caller applies the result; the direction is the sample's, never the style's; the
// next-style menu; the keep and hyphenation fields held to their ranges with a beep; a locked set changes nothing.
// A picture of the window is written when TAVREN_SCREENSHOT_DIR is set.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWKeepLinesType.h"
#include "model/values/LWParagraphDirection.h"
#include "model/values/LWStyleSetLockingState.h"
#include "platform/foundation/Alert.h"
#include "platform/foundation/Beep.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWParagraphAttributesUIController.h"
#include "ui/styles/LWParagraphStyleEditor.h"

namespace {

// The name becomes the style's name, which the set, the next-style menu and the window title then
// show.
pf::Ref<LWParagraphStyle> paragraphStyle(const char* name) {
  return LWParagraphStyle::styleWithParagraphStyleName(pf::String(name));
}

// Builds a set from the styles in the order given, and theNextStyleMenu relies on that order for
// its item positions. The set receives its locking state at construction, before any style is
// added. The list holds bare pointers, so each test keeps its own references alive beside the set.
pf::Ref<LWStyleSet> setWith(std::initializer_list<LWStyle*> styles, int32_t locking = 0) {
  // The empty braces make each list pointer null, so the set begins without styles and gets them
  // only through addStyle below.
  const pf::Array* lists[LWStyleKindCount] = {};
  const pf::String ids[LWStyleKindCount];
  auto set = pf::make<LWStyleSet>("Set", LWStyleSet::generateUniqueStyleSetID(),
                                  LWStyleSetLockingState::lockingStateWithValue(locking), lists, ids);
  for (LWStyle* style : styles) set->addStyle(style);
  return set;
}

// Stands in for a user who types into a plain field and leaves it. The order matters: QLineEdit
// clears its modified flag in setText, so the flag is set afterwards, and editingFinished has to
// be emitted by hand because setText does not send it.
void type(QLineEdit* field, const QString& text) {
  field->setText(text);
  field->setModified(true);
  emit field->editingFinished();
}

// A style without the attribute reads as 0, so a comparison with 0 holds both for an unset space
// and for a stored zero.
float spaceBefore(const LWParagraphStyle* style) { return style->spaceBefore() ? style->spaceBefore()->floatValue() : 0; }

}  // namespace

// Qt Test runs the private slots in the order they are declared, between initTestCase and
// cleanupTestCase. The alert list, the beep count and the user defaults are shared by all of them,
// so a slot that counts resets its counter first, and one that changes a default puts it back.
class ParagraphStyleEditorTest : public QObject {
  Q_OBJECT

  QTemporaryDir account_;
  // Holds only the titles, in the order the alerts arrive.
  std::vector<pf::String> alerts_;
  int beeps_ = 0;

 private slots:
  void initTestCase() {
    // Both directories are redirected before the defaults are reset and written, so that what
    // follows the XDG paths lands in the temporary directory and not in the user's own home.
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    pf::UserDefaults::resetStandardUserDefaults();
    // The length fields depend on this: "18" typed later must read back as 18.f, which holds only
    // while typed numbers count as points.
    pf::UserDefaults::standardUserDefaults()->setInteger(0, "lwdefaultUnits");
    LWTavrenLayoutStartup();
    // The handler records the alert, so a test can compare titles without a person having to
    // answer.
    pf::setAlertHandler([this](const pf::Alert& alert) { alerts_.push_back(alert.title); });
    pf::setBeepHandler([this] { ++beeps_; });
  }
  void cleanupTestCase() {
    // Both handlers capture this, so they are removed before the test object goes away.
    pf::setAlertHandler(nullptr);
    pf::setBeepHandler(nullptr);
    pf::UserDefaults::resetStandardUserDefaults();
  }

  void theCopyTakesTheChangesUntilSave() {
    const pf::Ref<LWParagraphStyle> body = paragraphStyle("Body");
    const pf::Ref<LWStyleSet> set = setWith({body.get()});
    LWParagraphStyleEditor editor(body.get(), set.get());
    editor.beginSession(false);
    QCOMPARE(editor.saveButton->text(), QString("Save"));
    QCOMPARE(editor.windowTitle(), QString("Paragraph style: Body"));
    // Opened for an existing style, Save waits for a first change. A session begun with true
    // starts with it enabled, as cancelAndCreate shows.
    QVERIFY(!editor.saveButton->isEnabled());
    // The direction button flips the sample's direction only: no change of the style.
    editor.attributeWidgets().align_direction->click();
    QCOMPARE(editor.previewDirection(), static_cast<pf::Object*>(LWParagraphDirection::rightToLeft()));
    QVERIFY(!editor.madeChanges() && !editor.saveButton->isEnabled());
    // The space before typed into the attribute controls reaches the copy, not the stored style.
    LWNumberField* above = editor.attributeWidgets().space_aboveNumber;
    // Text set from code passes through no key or focus event, so the commit and its signal are
    // given by hand, in that order.
    above->setText("18");
    QVERIFY(above->commitText());
    emit above->committed();
    QCOMPARE(spaceBefore(editor.editedParagraphStyle()), 18.f);
    QCOMPARE(spaceBefore(body.get()), 0.f);
    QVERIFY(editor.saveButton->isEnabled());
    // The field shows the copy again after the refresh.
    QCOMPARE(above->floatValue(), 18.f);
    // Tab from the name field reaches the space before in 13 steps (the Xvfb scenario presses them).
    int tabs = 0;
    // Counts the tab stops strictly between the two fields: widgets that are disabled, hidden
    // within the editor or without tab focus are stepped over. The focus chain is a ring, so the
    // bound of 100 ends the walk if the target is not met. With 12 stops in between, the step onto
    // the target itself makes 13.
    for (QWidget* w = editor.styleNameField->nextInFocusChain(); w && w != above && tabs < 100;
         w = w->nextInFocusChain())
      if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(&editor)) ++tabs;
    QCOMPARE(tabs + 1, 13);
    if (const char* out = std::getenv("TAVREN_SCREENSHOT_DIR"))
      editor.grab().save(QString(out) + "/paragraph-style-editor.png");
    editor.saveButton->click();
    QVERIFY(editor.finishedOK() && !editor.isVisible());
    // The sample was turned to right to left above, and by the time the editor has closed that
    // choice is in the defaults as 1.
    QCOMPARE(pf::UserDefaults::standardUserDefaults()->integerForKey("ParagraphStylePreviewDirection"), 1);
    // Saving only ends the session with finishedOK; carrying the copy over to the stored style is
    // the caller's step.
    body->applyStyle(editor.editedStyle());
    QCOMPARE(spaceBefore(body.get()), 18.f);
    // The defaults outlive this slot, so the direction goes back to 0 for the editors opened
    // later.
    pf::UserDefaults::standardUserDefaults()->setInteger(0, "ParagraphStylePreviewDirection");
  }

  void cancelAndCreate() {
    const pf::Ref<LWParagraphStyle> body = paragraphStyle("Body");
    {
      // The editor also works without a style set. The inner block destroys it before the stored
      // name is checked, so the check covers its destruction as well as Cancel.
      LWParagraphStyleEditor editor(body.get(), nullptr);
      editor.beginSession(true);
      QCOMPARE(editor.saveButton->text(), QString("Create"));
      QVERIFY(editor.saveButton->isEnabled());
      editor.styleNameField->clear();
      // Real key events are used here, with no Return and no change of focus: the name and the
      // window title have to follow the typing itself.
      QTest::keyClicks(editor.styleNameField, "Quote");
      QCOMPARE(editor.editedStyle()->styleName(), pf::String("Quote"));
      QCOMPARE(editor.windowTitle(), QString("Paragraph style: Quote"));
      editor.cancelButton->click();
      QVERIFY(!editor.finishedOK());
    }
    QCOMPARE(body->styleName(), pf::String("Body"));
  }

  void theNextStyleMenu() {
    const pf::Ref<LWParagraphStyle> heading = paragraphStyle("Heading");
    const pf::Ref<LWParagraphStyle> body = paragraphStyle("Body");
    const pf::Ref<LWParagraphStyle> rule = paragraphStyle("-");
    const pf::Ref<LWParagraphStyle> note = paragraphStyle("Note");
    heading->setNextStyleName("Gone");
    const pf::Ref<LWStyleSet> set = setWith({heading.get(), body.get(), rule.get(), note.get()});
    LWParagraphStyleEditor editor(heading.get(), set.get());
    editor.beginSession(false);
    QComboBox* next = editor.nextParagraphStyle;
    // "Same style", a separator, Body, a separator for "-", Note: never the style itself.
    QCOMPARE(next->count(), 5);
    QCOMPARE(next->itemText(0), QString("Same style"));
    QCOMPARE(next->itemText(2), QString("Body"));
    QVERIFY(next->itemText(3).isEmpty() && next->itemText(4) == "Note");
    QVERIFY(next->findText("Heading") < 0);
    QCOMPARE(next->currentIndex(), 0);  // a name the set no longer has shows "Same style"
    // QComboBox sends activated only for a user's choice, so setting the index from code needs the
    // signal emitted after it.
    next->setCurrentIndex(4);
    emit next->activated(4);
    QCOMPARE(editor.editedParagraphStyle()->nextStyleName(), pf::String("Note"));
    next->setCurrentIndex(0);
    emit next->activated(0);
    // "Same style" is stored as an empty name, not as the menu's text.
    QVERIFY(editor.editedParagraphStyle()->nextStyleName().isEmpty());
    QVERIFY(editor.saveButton->isEnabled());
    editor.cancelButton->click();
  }

  // Qt Test calls the function below once per row, and the values in a row must keep the order and
  // types of the columns. The rows go just past a limit, such as 60 for a start count that ends at
  // 50, or stay within the range, where no beep is expected.
  void fieldsAreHeldToTheirRanges_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("beeps");
    QTest::newRow("start 0 is 1") << "start" << "0" << 1 << 1;
    QTest::newRow("start 60 is 50") << "start" << "60" << 50 << 1;
    QTest::newRow("end 7") << "end" << "7" << 7 << 0;
    QTest::newRow("keep with 11 is 10") << "with" << "11" << 10 << 1;
    // The 2 is the count the test gives the style beforehand, so the old value survives and one
    // beep reports the refusal.
    QTest::newRow("unreadable changes nothing") << "start" << "many" << 2 << 1;
    QTest::newRow("word length 16 is 15") << "word" << "16" << 15 << 1;
    QTest::newRow("limit 0 is 1") << "limit" << "0" << 1 << 1;
    QTest::newRow("limit 25") << "limit" << "25" << 25 << 0;
  }
  void fieldsAreHeldToTheirRanges() {
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(int, beeps);
    const pf::Ref<LWParagraphStyle> body = paragraphStyle("Body");
    // The switches are set before the session begins because the loop requires the field to be
    // enabled. Type 1 matters too: with all lines kept together the counts cannot be typed.
    body->setKeepLinesTogether(LWBool::yes());
    body->setKeepLinesType(LWKeepLinesType::keepLinesTypeWithValue(1));
    body->setKeepFirstCount(2);
    body->setHyphenOn(LWBool::yes());
    body->setHyphenCustomizeMinimums(LWBool::yes());
    LWParagraphStyleEditor editor(body.get(), nullptr);
    editor.beginSession(false);
    struct Row {
      const char* name;
      QLineEdit* edit;
      // A pointer to the getter lets one loop read a different attribute of the working copy for
      // each field.
      int32_t (LWParagraphStyle::*read)() const;
    };
    const Row rows[] = {{"start", editor.keepLinesAtStartField, &LWParagraphStyle::keepFirstCount},
                        {"end", editor.keepLinesAtEndField, &LWParagraphStyle::keepLastCount},
                        {"with", editor.keepWithNumber, &LWParagraphStyle::keepWithNumber},
                        {"word", editor.hyphenMinWordLength, &LWParagraphStyle::hyphenMinWordLength},
                        {"limit", editor.hyphenLimit, &LWParagraphStyle::hyphenLimit}};
    for (const Row& row : rows) {
      // The checks run only for a matching name, so a new data row needs its field listed in this
      // table.
      if (field != row.name) continue;
      QVERIFY(row.edit->isEnabled());
      // Reset after the session has begun, so that only beeps from this edit count.
      beeps_ = 0;
      type(row.edit, typed);
      QCOMPARE((editor.editedParagraphStyle()->*row.read)(), stored);
      QCOMPARE(beeps_, beeps);
      // The field is rewritten from the copy: "60" turns into "50", and "many" goes back to "2".
      QCOMPARE(row.edit->text(), QString::number(stored));
    }
    editor.cancelButton->click();
  }

  void keepAndHyphenationControlsFollowTheirSwitches() {
    const pf::Ref<LWParagraphStyle> body = paragraphStyle("Body");
    // Stored while both switches are off, so the test can tell a value that is merely not shown
    // from one that is lost.
    body->setKeepFirstCount(4);
    body->setHyphenMinWordLength(9);
    LWParagraphStyleEditor editor(body.get(), nullptr);
    editor.setHyphenationDictionaryNames({pf::String("English"), pf::String("Hebrew")});
    editor.beginSession(false);
    // Keep lines off, then all lines: the counts cannot be typed and show 1.
    QVERIFY(!editor.keepLinesTogetherType->isEnabled() && !editor.keepLinesAtStartField->isEnabled());
    editor.keepLinesTogetherCheckbox->click();
    QVERIFY(editor.keepLinesTogetherType->isEnabled());
    QCOMPARE(editor.keepLinesAtStartField->text(), QString("1"));
    QVERIFY(!editor.keepLinesAtStartField->isEnabled());
    editor.keepLinesTogetherType->setCurrentIndex(1);
    emit editor.keepLinesTogetherType->activated(1);
    QCOMPARE(editor.editedParagraphStyle()->keepLinesType()->value(), 1);
    QVERIFY(editor.keepLinesAtStartField->isEnabled());
    // The 1 shown for all lines was display only; the stored 4 comes back once the counts apply.
    QCOMPARE(editor.keepLinesAtStartField->text(), QString("4"));
    // Hyphenation turned on with no dictionary takes the first one; the minimums wait for customizing.
    QVERIFY(!editor.hyphenDictionary->isEnabled());
    editor.hyphenOn->click();
    QCOMPARE(editor.editedParagraphStyle()->hyphenDictionaryName(), pf::String("English"));
    QCOMPARE(editor.hyphenDictionary->currentText(), QString("English"));
    // The switches are nested: hyphenation enables the customizing box, and only that box enables
    // the minimums.
    QVERIFY(editor.hyphenCustomizeOn->isEnabled() && !editor.hyphenMinWordLength->isEnabled());
    editor.hyphenCustomizeOn->click();
    QVERIFY(editor.hyphenMinWordLength->isEnabled());
    QCOMPARE(editor.hyphenMinWordLength->text(), QString("9"));
    editor.hyphenDictionary->setCurrentIndex(1);
    emit editor.hyphenDictionary->activated(1);
    QCOMPARE(editor.editedParagraphStyle()->hyphenDictionaryName(), pf::String("Hebrew"));
    // The zone is a length held to 0 to 3000 points.
    beeps_ = 0;
    editor.hyphenZone->setText("4000");
    // 4000 is readable, so the commit succeeds; going over the range costs one beep and leaves
    // 3000, not a refusal.
    QVERIFY(editor.hyphenZone->commitText());
    emit editor.hyphenZone->committed();
    QCOMPARE(editor.editedParagraphStyle()->hyphenZone()->floatValue(), 3000.f);
    QCOMPARE(beeps_, 1);
    editor.cancelButton->click();
  }

  void theAssociatedCharacterStyle() {
    const pf::Ref<LWCharacterStyle> emphasis = LWCharacterStyle::styleWithCharacterStyleName("Emphasis");
    const pf::Ref<LWParagraphStyle> body = paragraphStyle("Body");
    body->setCharacterStyle(nullptr);
    const pf::Ref<LWStyleSet> set = setWith({body.get(), emphasis.get()});
    LWParagraphStyleEditor editor(body.get(), set.get());
    editor.beginSession(false);
    // Without one the style is shown in a default style of its own.
    QCOMPARE(editor.associatedCharacterStyle()->styleName(), pf::String("Dummy"));
    QVERIFY(editor.getAverageTextHeight() > 0);
    LWCharacterStylePopup* popup = editor.associatedCharacterStylePopup;
    popup->selectObject(emphasis.get());
    emit popup->chosen();
    // Pointers are compared: the working copy refers to the set's own character style, not to a
    // duplicate.
    QCOMPARE(editor.editedParagraphStyle()->characterStyle(), emphasis.get());
    QCOMPARE(editor.associatedCharacterStyle(), emphasis.get());
    popup->setCurrentIndex(0);  // the none item
    emit popup->chosen();
    QVERIFY(!editor.editedParagraphStyle()->characterStyle());
    editor.cancelButton->click();
  }

  void aLockedSetChangesNothing() {
    const pf::Ref<LWParagraphStyle> body = paragraphStyle("Body");
    const pf::Ref<LWStyleSet> set = setWith({body.get()}, 1);
    QVERIFY(set->isLocked());
    LWParagraphStyleEditor editor(body.get(), set.get());
    editor.beginSession(false);
    // Cleared after opening, so the list holds just the refusals of the two attempts that follow.
    alerts_.clear();
    editor.setCurrentParagraphAttribute(kPOK_SpaceBefore, LWFloat::floatWithNumber(12));
    // One key makes one refused change and so one alert; afterwards the field shows the old name
    // again.
    QTest::keyClicks(editor.styleNameField, "x");
    QCOMPARE(alerts_, (std::vector<pf::String>{"Locked style set", "Locked style set"}));
    QCOMPARE(spaceBefore(editor.editedParagraphStyle()), 0.f);
    QCOMPARE(editor.editedStyle()->styleName(), pf::String("Body"));
    QCOMPARE(editor.styleNameField->text(), QString("Body"));
    // The sample's direction still turns.
    editor.setCurrentParagraphAttribute(kParagraphDirectionKey, pf::Ref<pf::Object>(LWParagraphDirection::rightToLeft()));
    QCOMPARE(alerts_.size(), size_t(2));
    QVERIFY(!editor.saveButton->isEnabled());
    editor.cancelButton->click();
  }
};

// The macro supplies main with the application object the widgets need. The moc output is included
// after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(ParagraphStyleEditorTest)
#include "ParagraphStyleEditorTest.moc"
