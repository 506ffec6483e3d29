// The element inspectors offscreen: the repeat types and the counts they leave open, a range's bounds as codes and
// characters, a group's name and its display box, and a double click in a pattern field that opens the panel and
// puts the edited element in place (or, cancelled, leaves the pattern as it was).
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "find/regex/LWRegexEditing.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexLiteral.h"
#include "ui/find/LWRegexEditor.h"
#include "ui/find/LWRegexElementEditor.h"

namespace {

// Types a value into a field and leaves it, as a person does.
void enter(QLineEdit* field, const QString& text) {
  field->setText(text);
  emit field->editingFinished();
}

void choose(QComboBox* popup, int type) {
  popup->setCurrentIndex(popup->findData(type));
  emit popup->activated(popup->currentIndex());
}

int64_t value(const LWRegexElementEditor& panel, const char* key) {
  return pf::cast<pf::Number>(panel.attributesDictionary()->objectForKey(key))->longLongValue();
}

}  // namespace

class ElementInspectorTests : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { LWRegexElementEditor::sessionHook() = nullptr; }

  void theRepeatTypesAndTheCountsTheyLeaveOpen() {
    // minimum, maximum → type
    const int table[][3] = {{1, 1, 0}, {0, 1, 1}, {0, 0, 2}, {1, 0, 3}, {5, 5, 4}, {2, 0, 5}, {2, 7, 6}, {0, 4, 6}};
    for (const auto& row : table)
      QCOMPARE(LWRegexRepeaterEditor::repeaterTypeWithMin(uint32_t(row[0]), uint32_t(row[1])), row[2]);

    LWRegexRepeaterEditor panel;
    panel.setAttributesDictionary(*LWRegexAnyCharacter::anyCharacter()->attributesDictionary());
    QVERIFY(!panel.minRepeatsField()->isEnabled() && !panel.maxRepeatsField()->isEnabled());
    // Range on an element that was Once: 2 and 3, both fields open, and 1 is then a minimum.
    choose(panel.typePopupControl(), 6);
    QCOMPARE(value(panel, "min-repeats"), 2);
    QCOMPARE(value(panel, "max-repeats"), 3);
    QVERIFY(panel.minRepeatsField()->isEnabled() && panel.maxRepeatsField()->isEnabled());
    enter(panel.minRepeatsField(), "1");
    QCOMPARE(value(panel, "min-repeats"), 1);
    // A maximum not above the minimum is refused and shown as it was.
    enter(panel.minRepeatsField(), "3");
    enter(panel.maxRepeatsField(), "3");
    QCOMPARE(value(panel, "max-repeats"), 3);
    enter(panel.maxRepeatsField(), "2");
    QCOMPARE(panel.maxRepeatsField()->text(), QString("3"));
    // Exactly: the minimum is both counts; below 2 is refused outside a range.
    choose(panel.typePopupControl(), 4);
    QVERIFY(panel.minRepeatsField()->isEnabled() && !panel.maxRepeatsField()->isEnabled());
    enter(panel.minRepeatsField(), "5");
    QCOMPARE(value(panel, "min-repeats"), 5);
    QCOMPARE(value(panel, "max-repeats"), 5);
    enter(panel.minRepeatsField(), "1");
    QCOMPARE(panel.minRepeatsField()->text(), QString("5"));
  }

  void aRangeIsEnteredAsCodesOrCharactersAndSavedInOrder() {
    // The code field's reading: digits after anything else, nothing without a digit.
    struct Row {
      const char* text;
      bool ok;
      uint32_t codePoint;
    };
    const Row rows[] = {{"u+5d0", true, 0x5D0}, {"U+05EA", true, 0x5EA}, {"xyz", false, 0xFFFD},
                        {"1F600", true, 0x1F600}, {"U+110000", false, 0xFFFD}, {"", false, 0xFFFD}};
    for (const Row& row : rows) {
      uint32_t codePoint = 0;
      QString error;
      QCOMPARE(LWRegexCharacterRangeEditor::codePointForString(row.text, &codePoint, &error), row.ok);
      QCOMPARE(codePoint, row.codePoint);
      if (!row.ok) QCOMPARE(error, QString("Bad formatting of unicode number"));
    }
    QCOMPARE(LWRegexCharacterRangeEditor::stringForCodePoint(0x5D0), QString("U+05D0"));
    QCOMPARE(LWRegexCharacterRangeEditor::stringForCodePoint(0x1F600), QString("U+0001F600"));

    // Through the panel: the start as a code, the end as a character; OK puts them in order.
    pf::Ref<LWRegex> range = LWRegexCharacterRange::characterRangeWithStart('a', 'z');
    LWRegexElementEditor::sessionHook() = [](LWRegexElementEditor& panel) {
      auto& rangePanel = dynamic_cast<LWRegexCharacterRangeEditor&>(panel);
      enter(rangePanel.unicodeField(false), "u+5ea");
      QCOMPARE(rangePanel.stringField(false)->text(), QString(QChar(0x5EA)));
      QVERIFY(!rangePanel.rangeUnicode(true, "xyz"));
      enter(rangePanel.stringField(true), QString(QChar(0x5D0)));
      QCOMPARE(rangePanel.unicodeField(true)->text(), QString("U+05D0"));
      panel.findChild<QPushButton*>("ok")->click();
    };
    pf::Ref<LWRegex> edited = LWRegexElementEditor::editRegex(*range, nullptr);
    QVERIFY(edited);
    QCOMPARE(pf::cast<pf::Number>(edited->attributesDictionary()->objectForKey("range-start"))->longLongValue(), 0x5D0);
    QCOMPARE(pf::cast<pf::Number>(edited->attributesDictionary()->objectForKey("range-end"))->longLongValue(), 0x5EA);
  }

  void clearingAGroupsNameTurnsItsDisplayBoxOffWhileTyping() {
    LWRegexGroupEditor panel;
    panel.setAttributesDictionary(*LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("x")}, "Pair",
                                                                    true, true, false, 1, 1, true)
                                       ->attributesDictionary());
    QVERIFY(panel.displayNameControl()->isEnabled() && panel.displayNameControl()->isChecked());
    QTest::keyClick(panel.nameFieldControl(), Qt::Key_End);
    for (int i = 0; i < 4; ++i) QTest::keyClick(panel.nameFieldControl(), Qt::Key_Backspace);
    QVERIFY(!panel.displayNameControl()->isEnabled() && !panel.displayNameControl()->isChecked());
    QCOMPARE(value(panel, "display-name"), 0);
    QTest::keyClicks(panel.nameFieldControl(), "W");
    QVERIFY(panel.displayNameControl()->isEnabled());
  }

  void aDoubleClickInTheFieldEditsTheElementInPlace() {
    LWRegexEditor field;
    field.resize(400, 30);
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.setRegex(LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString("ab"), LWRegexDigit::digit()}, "",
                                                   false, true, false, 1, 1, true));
    const QString before = QString::fromStdString(field.plainTextRepresentation().utf8());
    // Cancelled: the pattern stays; the digit is selected again.
    int opened = 0;
    LWRegexElementEditor::sessionHook() = [&](LWRegexElementEditor& panel) {
      ++opened;
      QCOMPARE(panel.windowTitle(), QString("Digit"));
      panel.cancel();
    };
    field.setSelectedRange(pf::Range{2, 1});
    field.editElementAtSelection();
    QCOMPARE(opened, 1);
    QCOMPARE(QString::fromStdString(field.plainTextRepresentation().utf8()), before);
    QCOMPARE(field.selectedRange().length, 1u);
    // Negated and made optional by a double click on its badge.
    LWRegexElementEditor::sessionHook() = [&](LWRegexElementEditor& panel) {
      ++opened;
      panel.findChild<QCheckBox*>("negate")->click();
      choose(panel.findChild<QComboBox*>("typePopup"), 1);
      panel.ok();
    };
    // The digit's picture: the first column of its tile's light fill.
    const QImage shown = field.grab().toImage();
    int tileX = -1;
    for (int x = 0; x < shown.width() && tileX < 0; ++x)
      for (int y = 0; y < shown.height() && tileX < 0; ++y)
        if (shown.pixelColor(x, y) == QColor(228, 235, 250)) tileX = x;
    QVERIFY(tileX > 0);
    QTest::mouseDClick(&field, Qt::LeftButton, {}, QPoint(tileX + 4, field.height() / 2));
    QCOMPARE(opened, 2);
    QCOMPARE(QString::fromStdString(field.plainTextRepresentation().utf8()), QString("ab\\D??"));  // the digit was not greedy
    // The badge's marks are drawn with the pixel font after its sign: the repeat badge, and the negation box in red
    // (its twenty cells at full strength).
    auto redCells = [&] {
      const QImage shot = field.grab().toImage();
      int n = 0;
      for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) n += shot.pixelColor(x, y) == QColor(204, 0, 0);
      return n;
    };
    QCOMPARE(redCells(), 20);
    field.undo();
    QCOMPARE(QString::fromStdString(field.plainTextRepresentation().utf8()), before);
    QCOMPARE(redCells(), 0);
    // Literal text has no panel: the double click only selects.
    field.setSelectedRange(pf::Range{0, 1});
    field.editElementAtSelection();
    QCOMPARE(opened, 2);
  }
};

QTEST_MAIN(ElementInspectorTests)
#include "ElementInspectorTests.moc"
