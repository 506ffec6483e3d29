// The pattern fields of the find panel offscreen: parts of a pattern copied and pasted between the fields (the group
// count before them renumbering backreferences, plain text for other programs and pasted back as literal text),
// copied document formatting taken without what a pattern cannot match, drops inside a field, and the formatting a
// field carries with its summary and undo.
#include <QPushButton>
#include <QtTest>

#include "app/AppTestSupport.h"
#include "document/LWTavrenDocument.h"
#include "find/regex/LWRegexEditing.h"
#include "find/regex/LWRegexElements.h"
#include "find/regex/LWRegexLiteral.h"
#include "find/regex/LWRegexRepresentation.h"
#include "foundation/xml/LWXMLArchiver.h"
#include "model/storage/LWTavrenXMLArchiver.h"
#include "model/storage/LWXMLMappings.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWAbsorelativeFloat.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWMarkerType.h"
#include "platform/foundation/Pasteboard.h"
#include "ui/attributes/LWCharacterPalette.h"
#include "ui/attributes/LWFontPopups.h"
#include "ui/attributes/LWMarkingsPalette.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/find/LWNewFindPanel.h"
#include "ui/find/LWRegexEditor.h"

namespace {

pf::Ref<LWRegexGroup> capturing(const char* text) {
  return LWRegexGroup::groupWithElements({LWRegexLiteral::literalWithString(text)});
}

pf::Ref<LWRegexGroup> root(std::vector<pf::Ref<LWRegex>> elements) {
  return LWRegexGroup::groupWithElements(std::move(elements), "", false, true, false, 1, 1, true);
}

pf::Object* attribute(LWRegexEditor& field, const pf::String& key) {
  return field.characterAttributes()->objectForKey(key);
}

}  // namespace

class PatternFieldTests : public QObject {
  Q_OBJECT

  std::unique_ptr<apptest::FreshAccount> account_;
  LWNewFindPanel* panel_ = nullptr;
  pf::Ref<pf::MemoryPasteboard> pasteboard_;

 private slots:
  void init() {
    account_ = std::make_unique<apptest::FreshAccount>();
    panel_ = new LWNewFindPanel;
    pasteboard_ = pf::make<pf::MemoryPasteboard>();
  }
  void cleanup() {
    delete panel_;
    panel_ = nullptr;
    account_.reset();
  }

  void aCopiedPartCarriesItsGroupCountAndPlainFormIntoTheReplaceField() {
    LWRegexEditor* find = panel_->searchField();
    // (a)(b) then a group (c) and a digit: the last two copied follow two capturing groups.
    find->setRegex(root({capturing("a"), capturing("b"), capturing("c"), LWRegexDigit::digit()}));
    const uint32_t length = find->representation().length();
    const uint32_t twoGroups = LWRegexStringRepresentationLength(*find->regex()->elements()[0], false) +
                               LWRegexStringRepresentationLength(*find->regex()->elements()[1], false);
    find->setSelectedRange(pf::Range{twoGroups, length - twoGroups});
    QVERIFY(find->copySelectionToPasteboard(*pasteboard_));
    QCOMPARE(pasteboard_->types(), LWRegexEditor::draggingTypes());
    QCOMPARE(QString::fromStdString(pasteboard_->stringForType("LWRegexGroupOffsetType").utf8()), QString("2"));
    QCOMPARE(QString::fromStdString(pasteboard_->stringForType(pf::PasteboardTypeString).utf8()), QString("(c)\\d"));
    // In the replace field the group becomes a backreference to its number where it came from: 3.
    panel_->replaceField()->pasteFromPasteboard(*pasteboard_, false);
    QCOMPARE(QString::fromStdString(panel_->replaceField()->plainTextRepresentation().utf8()), QString("\\3"));
    // Pasted back into the find field the part is the same pattern again.
    find->selectAll();
    find->pasteFromPasteboard(*pasteboard_, false);
    QCOMPARE(QString::fromStdString(find->plainTextRepresentation().utf8()), QString("(c)\\d"));

    // Nothing selected: nothing copied, the pasteboard kept.
    find->setSelectedRange(pf::Range{0, 0});
    QVERIFY(!find->copySelectionToPasteboard(*pasteboard_));
    QCOMPARE(QString::fromStdString(pasteboard_->stringForType("LWRegexGroupOffsetType").utf8()), QString("2"));
  }

  void pastedTextIsLiteralAndDamagedPatternDataIsRefused() {
    LWRegexEditor* find = panel_->searchField();
    pasteboard_->declareTypes({pf::PasteboardTypeString});
    pasteboard_->setString("a.b", pf::PasteboardTypeString);
    find->pasteFromPasteboard(*pasteboard_, true);
    // One literal: the full stop is a full stop, not any character; and it is selected.
    QCOMPARE(find->regex()->elements().size(), size_t(1));
    QVERIFY(pf::cast<LWRegexLiteral>(find->regex()->elements()[0]));
    QCOMPARE(find->selectedRange().length, 3u);
    // Pattern data that is no archive, or a group count that is no number: nothing inserted, nothing breaks.
    for (const char* bytes : {"", "<archive><root><regex>", "\xff\xfe garbage"}) {
      pasteboard_->declareTypes({"LWRegexXMLType", "LWRegexGroupOffsetType"});
      pasteboard_->setData(*pf::Data::withBytes(bytes, strlen(bytes)), "LWRegexXMLType");
      pasteboard_->setString("-99999999999999", "LWRegexGroupOffsetType");
      find->pasteFromPasteboard(*pasteboard_, false);
      QCOMPARE(QString::fromStdString(find->plainTextRepresentation().utf8()), QString("a\\.b"));
    }
    // Only a group count: nothing happens.
    pasteboard_->declareTypes({"LWRegexGroupOffsetType"});
    pasteboard_->setString("1", "LWRegexGroupOffsetType");
    find->pasteFromPasteboard(*pasteboard_, false);
    QCOMPARE(QString::fromStdString(find->plainTextRepresentation().utf8()), QString("a\\.b"));
  }

  void aDropInsideTheFieldMovesTheDraggedPart() {
    LWRegexEditor* find = panel_->searchField();
    find->setRegex(root({LWRegexDigit::digit(), LWRegexLetter::letter(), LWRegexWhitespace::whitespace()}));
    QCOMPARE(QString::fromStdString(find->plainTextRepresentation().utf8()), QString("\\d\\p{L}\\s"));
    // The first element dragged: onto itself (either end) nothing, elsewhere a move, from elsewhere a copy.
    find->setSelectedRange(pf::Range{0, 1});
    const auto both = Qt::CopyAction | Qt::MoveAction;
    QCOMPARE(find->dropActionAt(0, true, both), Qt::IgnoreAction);
    QCOMPARE(find->dropActionAt(1, true, both), Qt::IgnoreAction);
    QCOMPARE(find->dropActionAt(3, true, both), Qt::MoveAction);
    QCOMPARE(find->dropActionAt(3, true, Qt::CopyAction), Qt::CopyAction);
    QCOMPARE(find->dropActionAt(1, false, both), Qt::CopyAction);
    QVERIFY(find->copySelectionToPasteboard(*pasteboard_));
    // Behind the third: the drop offset is corrected by the dragged length.
    find->dropAt(*pasteboard_, 3, true);
    QCOMPARE(QString::fromStdString(find->plainTextRepresentation().utf8()), QString("\\p{L}\\s\\d"));
    QCOMPARE(find->selectedRange().location, 2u);
    // A drag that may only copy leaves the original where it was.
    find->setSelectedRange(pf::Range{0, 1});
    QVERIFY(find->copySelectionToPasteboard(*pasteboard_));
    find->dropAt(*pasteboard_, 3, false);
    QCOMPARE(QString::fromStdString(find->plainTextRepresentation().utf8()), QString("\\p{L}\\s\\d\\p{L}"));
    // The move was two steps of the field's history: the insertion, then the deletion, undone.
    find->undo();
    find->undo();
    find->undo();
    QCOMPARE(QString::fromStdString(find->plainTextRepresentation().utf8()), QString("\\d\\p{L}\\s"));
  }

  void copiedDocumentFormattingIsTakenWithoutWhatPatternsCannotMatch() {
    LWRegexEditor* find = panel_->searchField();
    pf::Ref<LWStyleSet> styles = LWTavrenDocument::defaultStyleSet();
    find->setTheStyleSet(styles);
    LWCharacterStyle* body = styles->getDefaultCharacterStyle(true);
    QVERIFY(body);
    auto copied = pf::make<pf::MutableDictionary>();
    copied->setObject(pf::Ref<pf::Object>(body), kCharacterStyleKey);
    copied->setObject(pf::Number::withFloat(14), kCharacterMainSizeKey);
    copied->setObject(pf::Number::withBool(false), kCharacterLigaturesKey);
    pf::Ref<pf::Dictionary> xmlKeys = translatedDictionaryWithMapping(*copied, *character_internalToXMLMapping());
    pasteboard_->declareTypes({"LWTavrenCharacterAttributesXML"});
    pasteboard_->setData(*LWXMLArchiver::archivedFileWrapperDataWithRootObject<LWTavrenXMLArchiver>(xmlKeys.get()),
                         "LWTavrenCharacterAttributesXML");
    find->pasteFromPasteboard(*pasteboard_, false);
    // The style and the size are taken (the style first, so the size survives it); the ligature setting is not.
    auto* style = dynamic_cast<LWCharacterStyle*>(attribute(*find, kCharacterStyleKey));
    QVERIFY(style);
    QCOMPARE(style->styleName().utf8(), body->styleName().utf8());
    QCOMPARE(pf::cast<pf::Number>(attribute(*find, kCharacterMainSizeKey))->doubleValue(), 14.0);
    QCOMPARE(attribute(*find, kCharacterLigaturesKey), static_cast<pf::Object*>(pf::Null::shared()));
    QVERIFY(!find->activeCharacterOverrides()->containsKey(kCharacterStyleKey));
    QVERIFY(find->activeCharacterOverrides()->containsKey(kCharacterMainSizeKey));
    QVERIFY(panel_->findChild<QPushButton*>("search_clearFormatting")->isEnabled());
    // The paste is one step: one undo takes all of it back.
    find->undo();
    QVERIFY(!find->hasFormatting());
  }

  // The element boxes are measured once for what the field shows, not at every paint: again when the text, the
  // direction or the size changes, and then they stand where the new state puts them.
  void theBoxesAreMeasuredWhenTheFieldChanges() {
    LWRegexEditor field;
    field.resize(300, 30);
    field.insertText("abc");
    field.show();
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    field.repaint();
    const uint32_t measured = field.boxLayoutCount();
    field.repaint();
    field.repaint();
    QCOMPARE(field.boxLayoutCount(), measured);
    // Mutate, then ask: a click right of the text puts the caret after the new letter.
    field.insertText("d");
    field.repaint();
    QCOMPARE(field.boxLayoutCount(), measured + 1);
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(250, 15));
    QCOMPARE(field.selectedRange(), (pf::Range{4, 0}));
    // Right to left in a wider field: the Latin text stands at the right edge in its own reading order, so a click
    // right of it is after its last letter and one near the left before its first.
    field.setRightToLeft(true);
    field.resize(400, 30);
    field.repaint();
    QCOMPARE(field.boxLayoutCount(), measured + 2);
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(398, 15));
    QCOMPARE(field.selectedRange(), (pf::Range{4, 0}));
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(20, 15));
    QCOMPARE(field.selectedRange(), (pf::Range{0, 0}));
  }

  // A document variable's element shows its number on the variable picture: variables 1, 9 and 10 look different
  // (one picture without the number made them alike); a special character without a picture of its own shows the set separator's.
  void aVariablesElementShowsItsNumber() {
    auto shot = [](uint32_t code) {
      LWRegexEditor field;
      field.resize(120, 30);
      field.setRegex(root({LWRegexSpecialCharacter::specialCharacterWithUnilong(code)}));
      field.show();
      if (!QTest::qWaitForWindowExposed(&field)) return QImage();
      return field.grab().toImage();
    };
    const QImage one = shot(0xF7FF), nine = shot(0xF7F7), ten = shot(0xF7F6);
    QVERIFY(!one.isNull() && !nine.isNull() && !ten.isNull());
    QVERIFY(one != nine && nine != ten && one != ten);
    QCOMPARE(LWRegexGlyphPictureName(LWRegexInlineGlyph(LWRegexInlineGlyph::kSpecialCharacter, 1, 1, false, false,
                                                        0, 0x00A0), false),
             "regex_set_separator");
  }

  // Mixed text stands in the order of its direction runs: a Latin run keeps its order in a right-to-left field and a
  // Hebrew run reads from the right in a left-to-right one. The selection's highlight, the hit test and the caret
  // agree on where each character is: a click on a character's left part puts the caret at its left edge, with the
  // offset that edge stands for (where two runs meet, the one whose caret is drawn there).
  void mixedTextStandsInTheOrderOfItsDirectionRuns() {
    struct Case {
      const char16_t* text;
      bool rightToLeft;
      std::vector<uint32_t> leftToRight;  // the offsets of the characters as they stand from the left
      std::vector<uint32_t> clicks;       // the caret after a click on each one's left part, in the same order
    };
    const Case cases[] = {
        {u"ab", true, {0, 1}, {0, 1}},
        {u"\u05D0\u05D1cd", true, {2, 3, 1, 0}, {2, 3, 4, 1}},
        {u"ab\u05D0\u05D1", false, {0, 1, 3, 2}, {0, 1, 4, 3}},
        {u"\u05D0\u05D1", false, {1, 0}, {2, 1}},
    };
    for (const Case& c : cases) {
      const QString name = QString::fromStdU16String(c.text);
      LWRegexEditor field;
      field.resize(300, 30);
      field.setRightToLeft(c.rightToLeft);
      field.insertText(pf::String(std::u16string(c.text)));
      field.show();
      QVERIFY(QTest::qWaitForWindowExposed(&field));
      field.activateWindow();
      field.setFocus();
      QTRY_VERIFY(field.hasFocus());
      const QColor highlight = field.palette().highlight().color();
      // Each character's span: the columns its highlight fills when it alone is selected (in the row above the
      // letters, inside the focus frame, which is drawn in the same colour).
      auto span = [&](uint32_t offset) {
        field.setSelectedRange(pf::Range{offset, 1});
        const QImage shot = field.grab().toImage();
        int left = -1, right = -1;
        for (int x = 3; x < shot.width() - 3; ++x)
          if (shot.pixelColor(x, 5) == highlight) {
            if (left < 0) left = x;
            right = x;
          }
        return std::pair{left, right};
      };
      const uint32_t count = uint32_t(c.leftToRight.size());
      std::vector<std::pair<int, int>> spans;
      for (uint32_t offset : c.leftToRight) spans.push_back(span(offset));
      for (uint32_t k = 0; k < count; ++k) {
        QVERIFY2(spans[k].first >= 0, qPrintable(QString("%1: no highlight for #%2").arg(name).arg(k)));
        if (k) QVERIFY2(spans[k].first >= spans[k - 1].second, qPrintable(QString("%1: #%2").arg(name).arg(k)));
      }
      // Right to left the text ends at the right margin, left to right it starts at the left one.
      if (c.rightToLeft) QVERIFY(spans.back().second > field.width() - 10);
      else QVERIFY(spans.front().first < 10);
      for (uint32_t k = 0; k < count; ++k) {
        QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(spans[k].first + 1, 15));
        QCOMPARE(field.selectedRange(), (pf::Range{c.clicks[k], 0}));
        const QImage shot = field.grab().toImage();
        int caret = -1;
        for (int x = 3; x < shot.width() - 3 && caret < 0; ++x)
          if (qGray(shot.pixel(x, 5)) < 128) caret = x;
        QVERIFY2(std::abs(caret - spans[k].first) <= 1,
                 qPrintable(QString("%1 #%2: caret at %3, character at %4").arg(name).arg(k).arg(caret)
                                .arg(spans[k].first)));
      }
    }
  }

  // The field is the character palette's front client while it has the keyboard, in the nil-attributes mode:
  // what the palette chooses is the field's formatting, any value included; hidden, the field gives the palette back.
  void theCharacterPaletteEditsTheFieldsFormatting() {
    LWCharacterPalette& palette = LWCharacterPalette::sharedPalette();
    palette.palette_surface();
    panel_->show();
    LWRegexEditor* field = panel_->searchField();
    field->setFocus();
    QTRY_VERIFY(palette.frontClient() == field);
    QVERIFY(palette.allowNilAttributes());
    QCOMPARE(palette.main_size->currentText(), QString("<any size>"));
    palette.main_size->setCurrentIndex(palette.main_size->findText("14"));
    emit palette.main_size->activated(palette.main_size->currentIndex());
    QCOMPARE(pf::cast<pf::Number>(attribute(*field, kCharacterMainSizeKey))->floatValue(), 14.0f);
    QCOMPARE(field->attributesSummery(), QString("Main Font Size: 14.000"));
    // A family for any face; back to any family.
    field->setMainFontFamily(pf::String("DejaVu Sans"));
    auto* font = pf::cast<LWCharacterFont>(attribute(*field, kCharacterMainFontKey));
    QVERIFY(font && font->family() == pf::String("DejaVu Sans") && font->face().isNull());
    QCOMPARE(palette.main_font->currentText(), QString("DejaVu Sans"));
    palette.main_font->setCurrentIndex(0);
    emit palette.main_font->activated(0);
    QVERIFY(pf::cast<LWCharacterFont>(attribute(*field, kCharacterMainFontKey))->family().isNull());
    palette.main_size->setCurrentIndex(0);
    emit palette.main_size->activated(0);
    QCOMPARE(attribute(*field, kCharacterMainSizeKey), static_cast<pf::Object*>(pf::Null::shared()));
    panel_->hide();
    QVERIFY(palette.frontClient() != field);
  }

  // The markings palette on the focused field: "any or no marker" first and checked while the pattern asks for no
  // marker; "no marker" and the eight markers set what the pattern matches; hiding the field gives the palette up.
  void theMarkingsPaletteSetsTheFieldsMarker() {
    LWMarkingsPalette& palette = LWMarkingsPalette::sharedPalette();
    palette.palette_surface();
    panel_->show();
    LWRegexEditor* field = panel_->searchField();
    field->setFocus();
    QTRY_VERIFY(palette.frontClient() == field);
    QCOMPARE(palette.numberOfRows(), 11);
    QCOMPARE(palette.cellStateForRow(0), 1);
    palette.doubleClickRow(2, Qt::NoModifier);  // "no marker"
    QCOMPARE(attribute(*field, kMarkerKey), static_cast<pf::Object*>(LWMarkerType::markerTypeWithValue(0)));
    QCOMPARE(palette.cellStateForRow(2), 1);
    QCOMPARE(palette.cellStateForRow(0), 0);
    palette.doubleClickRow(5, Qt::NoModifier);  // marker 3
    QCOMPARE(attribute(*field, kMarkerKey), static_cast<pf::Object*>(LWMarkerType::markerTypeWithValue(3)));
    QCOMPARE(palette.cellStateForRow(5), 1);
    palette.doubleClickRow(0, Qt::NoModifier);
    QCOMPARE(attribute(*field, kMarkerKey), static_cast<pf::Object*>(pf::Null::shared()));
    QCOMPARE(palette.cellStateForRow(0), 1);
    panel_->hide();
    QVERIFY(palette.frontClient() != field);
  }

  void theFormattingSummaryAndItsUndo() {
    LWRegexEditor* field = panel_->searchField();
    QVERIFY(!field->hasFormatting());
    QCOMPARE(field->attributesSummery(), QString("no formatting"));
    QVERIFY(field->activeCharacterOverrides()->isEmpty());
    // Each row: the entries set on a cleared field, the summary shown.
    struct Case {
      std::vector<std::pair<pf::String, pf::Ref<pf::Object>>> entries;
      QString summary;
    };
    const Case cases[] = {
        {{{kCharacterMainSizeKey, pf::Number::withFloat(12)}}, "Main Font Size: 12.000"},
        {{{kCharacterMainSizeKey, pf::Number::withFloat(12)},
          {kCharacterMainFontKey, LWCharacterFont::characterFontWithFamily("Times", "Bold")}},
         "Main Font: Times Bold, Size: 12.000"},
        {{{kCharacterMainFontKey, LWCharacterFont::characterFontWithFamily("Times", pf::String())}},
         "Main Font Family: Times"},
        {{{kCharacterStrokeWeightKey, LWAbsorelativeFloat::absorelativeFloatWithValue(0.05f, true)}},
         "Stroke Weight: Hairline"},
        {{{kCharacterStrokeWeightKey, LWAbsorelativeFloat::absorelativeFloatWithValue(150, false)}},
         "Stroke Weight: 150.00%"},
        {{{kMarkerKey, pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(1))}},
         "Marker: \"" + QString::fromStdString(LWMarkerType::markerTypeWithValue(1)->defaultMarkerName().utf8()) +
             "\""},
        {{{kCharacterBaselineShiftKey, pf::Number::withFloat(3)}}, "Baseline Shift: 3 pt"},
    };
    for (const Case& c : cases) {
      field->clearAllAttributes(true);
      for (const auto& [key, value] : c.entries) field->setCharacterAttribute(value, key);
      QCOMPARE(field->attributesSummery(), c.summary);
      QCOMPARE(field->toolTip(), c.summary);
    }

    // Choosing a style clears a colour and a marker set before; one undo gives them back with the old style.
    field->clearAllAttributes(true);
    field->setCharacterAttribute(pf::Ref<pf::Object>(LWMarkerType::markerTypeWithValue(2)), kMarkerKey);
    field->setCharacterAttribute(pf::Number::withFloat(9), kCharacterMainSizeKey);
    pf::Ref<LWStyleSet> styles = LWTavrenDocument::defaultStyleSet();
    field->setCharacterAttribute(pf::Ref<pf::Object>(styles->getDefaultCharacterStyle(true)), kCharacterStyleKey);
    QCOMPARE(attribute(*field, kMarkerKey), static_cast<pf::Object*>(pf::Null::shared()));
    QCOMPARE(attribute(*field, kCharacterMainSizeKey), static_cast<pf::Object*>(pf::Null::shared()));
    QVERIFY(field->activeCharacterOverrides()->isEmpty());
    QVERIFY(field->hasFormatting());
    field->undo();
    QCOMPARE(attribute(*field, kMarkerKey), static_cast<pf::Object*>(LWMarkerType::markerTypeWithValue(2)));
    QCOMPARE(attribute(*field, kCharacterStyleKey), static_cast<pf::Object*>(pf::Null::shared()));
    // A null marker is stored as the null object.
    field->setCharacterAttribute(nullptr, kMarkerKey);
    QCOMPARE(attribute(*field, kMarkerKey), static_cast<pf::Object*>(pf::Null::shared()));
  }
};

QTEST_MAIN(PatternFieldTests)
#include "PatternFieldTests.moc"
