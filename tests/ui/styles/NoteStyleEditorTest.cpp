// The note style editor offscreen: the working copy takes every change while the stored style stays as it was,
// Save enables on the first change, the separation box and the splitting popup follow the position and the
// numbering, an unplaced separator shows its line greyed at the neutral values without losing the stored ones, the
// reference superscript keeps the rest of the symbol, the note symbol format carries the tab flag, and a style of a
// locked set changes nothing. A picture of the window is written when TAVREN_SCREENSHOT_DIR is set.
#include <QtTest>
#include <QApplication>
#include <QTemporaryDir>

#include <cstdlib>

#include "foundation/xml/LWXMLColor.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWNoteStyle.h"
#include "model/styles/LWNoteSymbolAttributes.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWBool.h"
#include "model/values/LWFloat.h"
#include "model/values/LWNoteSymbolFormat.h"
#include "model/values/LWNoteSymbolType.h"
#include "model/values/LWStyleSetLockingState.h"
#include "platform/foundation/Alert.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWColorWell.h"
#include "ui/attributes/LWStrokePopups.h"
#include "ui/attributes/LWTextControls.h"
#include "ui/attributes/LWValuePopup.h"
#include "ui/styles/LWNoteStyleEditor.h"

namespace {

void choose(LWValuePopup* popup, int index) {
  popup->setCurrentIndex(index);
  emit popup->activated(index);
}

int32_t enumValue(const pf::Object* o) { return dynamic_cast<const LWEnum*>(o)->value(); }

struct Styles {
  pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName("Notes");
  pf::Ref<LWCharacterStyle> symbols = LWCharacterStyle::styleWithCharacterStyleName("Symbols");
  pf::Ref<LWNoteStyle> note;
  Styles() {
    set->addStyle(symbols.get());
    note = LWNoteStyle::styleWithNoteStyleName("Footnotes", symbols.get(), nullptr);
    set->addStyle(note.get());
  }
};

}  // namespace

class NoteStyleEditorTest : public QObject {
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

  void separationAndSplittingFollowThePositionAndNumbering() {
    Styles s;
    LWNoteStyleEditor editor(s.note.get(), s.set.get());
    editor.beginSession(false);
    LWNoteAttributesForm& f = *editor.form;
    QVERIFY(!editor.saveButton->isEnabled());
    QCOMPARE(editor.windowTitle(), QString("Note style: Footnotes"));
    // Bottom of the column, restarting on every page (the new style's values): kept off and disabled.
    QVERIFY(!f.maySeparateCheckbox->isEnabled() && !f.maySeparateCheckbox->isChecked());
    // Serial numbering: the stored value shows and can be changed.
    choose(f.numberingPopup, 0);
    QVERIFY(editor.saveButton->isEnabled());
    QVERIFY(f.maySeparateCheckbox->isEnabled() && !f.maySeparateCheckbox->isChecked());
    f.maySeparateCheckbox->click();
    QCOMPARE(editor.editedNoteStyle()->attributeForOverrideKey(kMaySeperateOverride), LWBool::yes());
    // Nowhere to split, then the end of the document: on and disabled, split anywhere, whatever the style holds.
    choose(f.maySplitPopup, 0);
    choose(f.positionPopup, 2);
    QVERIFY(f.maySeparateCheckbox->isChecked() && !f.maySeparateCheckbox->isEnabled());
    QVERIFY(f.maySplitPopup->isEnabled());
    QCOMPARE(enumValue(f.maySplitPopup->selectedObject()), 2);
    QCOMPARE(enumValue(editor.editedNoteStyle()->attributeForOverrideKey(kNoteSplittingPermissionKey)), 0);
    // The stored style is untouched until the caller applies the result.
    QCOMPARE(enumValue(s.note->attributeForOverrideKey(kNotePositionOverride)), 0);
    editor.saveButton->click();
    QVERIFY(editor.finishedOK());
  }

  void anUnplacedSeparatorKeepsItsStoredLine() {
    Styles s;
    LWNoteStyleEditor editor(s.note.get(), s.set.get());
    editor.beginSession(false);
    LWNoteAttributesForm& f = *editor.form;
    f.separatorWidth->selectAll();
    QTest::keyClicks(f.separatorWidth, "40");
    QTest::keyClick(f.separatorWidth, Qt::Key_Return);
    QCOMPARE(static_cast<LWFloat*>(editor.editedNoteStyle()->attributeForOverrideKey(kSeperatorCoverageOverride))->floatValue(), 40.f);
    choose(f.separatorAlignment, 0);
    for (QWidget* w : std::initializer_list<QWidget*>{f.separatorLineType, f.separatorWeight, f.separatorWidth, f.separatorColor})
      QVERIFY(!w->isEnabled());
    QCOMPARE(f.separatorWidth->floatValue(), 50.f);
    QCOMPARE(f.separatorWeight->lineThickness(), 1.f);
    QCOMPARE(enumValue(f.separatorLineType->strokeType()), 1);
    QCOMPARE(LWColorWell::toQColor(f.separatorColor->color()), QColor(Qt::black));
    QCOMPARE(static_cast<LWFloat*>(editor.editedNoteStyle()->attributeForOverrideKey(kSeperatorCoverageOverride))->floatValue(), 40.f);
    // Placed again: the stored length shows.
    choose(f.separatorAlignment, 3);
    QVERIFY(f.separatorWidth->isEnabled());
    QCOMPARE(f.separatorWidth->floatValue(), 40.f);
    editor.cancelButton->click();
  }

  void symbolsKeepWhatTheChangeDoesNotTouch() {
    Styles s;
    LWNoteStyleEditor editor(s.note.get(), s.set.get());
    editor.beginSession(false);
    LWNoteAttributesForm& f = *editor.form;
    auto reference = [&] { return editor.editedNoteStyle()->referenceSymbolAttributes(); };
    choose(f.referenceNumberingType, f.referenceNumberingType->indexOfObject(LWNoteSymbolType::hebrew()));
    choose(f.referenceNumberingFormat, f.referenceNumberingFormat->indexOfObject(LWNoteSymbolFormat::roundBrackets()));
    choose(f.referenceCharacterStyle, f.referenceCharacterStyle->indexOfObject(s.symbols.get()));
    QCOMPARE(reference()->characterAttributes()->objectForKey(kCharacterStyleKey), s.symbols.get());
    for (bool on : {true, false}) {
      f.referenceSuperScript->click();
      QCOMPARE(reference()->characterAttributes()->containsKey(kCharacterSupersubKey), on);
      QCOMPARE(reference()->symbolType(), LWNoteSymbolType::hebrew());
      QCOMPARE(reference()->symbolFormat(), LWNoteSymbolFormat::roundBrackets());
      QCOMPARE(reference()->characterAttributes()->objectForKey(kCharacterStyleKey), s.symbols.get());
    }
    // The note symbol's format item with the tab stores the tab flag; the one without clears it.
    const int dot = f.symbolNumberingFormat->indexOfObject(LWNoteSymbolFormat::dotAfter());
    choose(f.symbolNumberingFormat, dot);
    QCOMPARE(editor.editedNoteStyle()->noteSymbolAttributes()->symbolFormat(), LWNoteSymbolFormat::dotAfter());
    QCOMPARE(editor.editedNoteStyle()->attributeForOverrideKey(kNoteSymbolTabOverride), LWBool::no());
    choose(f.symbolNumberingFormat, dot + 1);
    QCOMPARE(editor.editedNoteStyle()->attributeForOverrideKey(kNoteSymbolTabOverride), LWBool::yes());
    QVERIFY(f.symbolFormatAddsTab());
    if (const char* out = std::getenv("TAVREN_SCREENSHOT_DIR")) editor.grab().save(QString(out) + "/note-style-editor.png");
    editor.cancelButton->click();
    QVERIFY(!editor.finishedOK());
    QCOMPARE(s.note->referenceSymbolAttributes()->symbolType(), LWNoteSymbolType::arabic());
  }

  void aLockedSetChangesNothing() {
    const pf::Array* lists[LWStyleKindCount] = {};
    const pf::String ids[LWStyleKindCount];
    auto set = pf::make<LWStyleSet>("Locked", LWStyleSet::generateUniqueStyleSetID(),
                                    LWStyleSetLockingState::lockingStateWithValue(1), lists, ids);
    const auto note = LWNoteStyle::styleWithNoteStyleName("Footnotes", nullptr, nullptr);
    set->addStyle(note.get());
    LWNoteStyleEditor editor(note.get(), set.get());
    editor.beginSession(false);
    alerts_.clear();
    choose(editor.form->positionPopup, 2);
    QCOMPARE(alerts_, std::vector<pf::String>{"Locked style set"});
    QCOMPARE(enumValue(editor.form->positionPopup->selectedObject()), 0);
    QCOMPARE(enumValue(editor.editedNoteStyle()->attributeForOverrideKey(kNotePositionOverride)), 0);
    QVERIFY(!editor.saveButton->isEnabled());
    editor.cancelButton->click();
  }
};

QTEST_MAIN(NoteStyleEditorTest)
#include "NoteStyleEditorTest.moc"
