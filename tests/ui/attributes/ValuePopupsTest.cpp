// The value popups: the generic enumeration popup with its nil and edit items, the fixed tables (their order, exact
// number matches, identity of shared values, items for any value), encodings, scripts, notations, shortcuts, the
// character style and variation popups with their notifications and keys, stroke types, and the font popups over
// the installed families and the ones documents use that the machine lacks.
#include <QtTest>
#include <QTemporaryDir>

#include <cstdlib>

#include "layout/LWTavrenLayoutStartup.h"
#include "layout/fonts/LWFontManager.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWStyleSet.h"
#include "model/values/LWCharacterFont.h"
#include "model/values/LWCharacterStyleVariation.h"
#include "model/values/LWLineNumberingRestartMode.h"
#include "model/values/LWLineType.h"
#include "model/values/LWMeasureUnit.h"
#include "model/values/LWStrokeType.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "ui/attributes/LWCharacterStylePopups.h"
#include "ui/attributes/LWFontPopups.h"
#include "ui/attributes/LWPageStylePopup.h"
#include "ui/attributes/LWSmallValuePopups.h"
#include "ui/attributes/LWStrokePopups.h"
#include "ui/attributes/LWValuePopup.h"

namespace {

QStringList titles(const QComboBox& popup) {
  QStringList out;
  for (int i = 0; i < popup.count(); ++i) out << popup.itemText(i);
  return out;
}

}  // namespace

class ValuePopupsTest : public QObject {
  Q_OBJECT
  QTemporaryDir account_;

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    QDir(account_.path()).mkpath("config");
    pf::UserDefaults::resetStandardUserDefaults();
    LWTavrenLayoutStartup();
  }
  void cleanupTestCase() { pf::UserDefaults::resetStandardUserDefaults(); }

  void enumerationPopup() {
    LWEnumPopup popup;
    popup.setupWithEnumClass(LWLineNumberingRestartMode::allInstances(), "None", true, "Edit Attributes...");
    QCOMPARE(titles(popup), (QStringList{"None", "", "Restart with page", "Restart with section", "Continuous", "",
                                         "Edit Attributes..."}));
    // The nil item and the edit item are both no value; only editItemSelected tells them apart.
    popup.setCurrentIndex(0);
    QCOMPARE(popup.enumValue(), nullptr);
    QVERIFY(!popup.editItemSelected());
    popup.setCurrentIndex(6);
    QCOMPARE(popup.enumValue(), nullptr);
    QVERIFY(popup.editItemSelected());
    popup.setEnumValue(LWLineNumberingRestartMode::allInstances()->objectAtIndex(2));
    QCOMPARE(popup.currentText(), QString("Continuous"));
    // Without a nil item, nil logs and selects the first value.
    LWEnumPopup plain;
    plain.setupWithEnumClass(LWLineNumberingRestartMode::allInstances(), QString(), false, QString());
    pf::LogCapture capture;
    plain.setEnumValue(nullptr);
    QCOMPARE(plain.currentIndex(), 0);
    QVERIFY(!capture.lines().empty() &&
            capture.lines().back().hasPrefix(pf::String("LWEnumPopup: called with nil with no nil item enaled")));
  }

  void fixedTables() {
    LWLineTypePopup lines;
    QCOMPARE(titles(lines), (QStringList{"None", "", "Underline", "Overline", "Strikethrough", "", "Double Underline",
                                         "Double Strikethrough", "Underline and Overline"}));
    // A value no item carries leaves no item selected.
    lines.setLineType(LWLineType::lineTypeWithValue(16));
    QCOMPARE(lines.currentIndex(), -1);
    lines.setAllowNilValue(true);
    QCOMPARE(titles(lines).mid(0, 3), (QStringList{"<any line>", "", "None"}));
    lines.setAllowNilValue(false);
    QCOMPARE(lines.itemText(0), QString("None"));
    // Numbers: exactly or not at all.
    LWLineThicknessPopup thickness;
    thickness.setCurrentIndex(2);
    thickness.setLineThickness(0.25f);
    QCOMPARE(thickness.currentIndex(), 2);
    thickness.setLineThickness(0.05f);
    QCOMPARE(thickness.currentText(), QString("Hairline"));
    LWCellPaddingPopup padding;
    padding.setCurrentIndex(3);
    padding.setCellPadding(2.5f);
    QCOMPARE(padding.currentIndex(), 3);
    padding.setCellPadding(0);
    QCOMPARE(padding.currentText(), QString("None"));
    // The measure unit popup answers the shared instance.
    LWMeasureUnitPopup units;
    units.setCurrentIndex(1);
    QCOMPARE(units.measureUnit(), LWMeasureUnit::measureUnitWithValue(1));
    LWLineSpacingMethodPopup spacing;
    spacing.setLineSpacingMethod(1);
    QCOMPARE(spacing.lineSpacingMethod(), 1);
  }

  void smallPopups() {
    LWEncodingPopup encodings;
    QCOMPARE(encodings.itemText(0), QString("Arabic (Mac)"));
    const int builds = encodings.buildCount();
    encodings.setShowUnicode(false, false, false);
    QCOMPARE(encodings.buildCount(), builds);
    encodings.setShowUnicode(false, false, true);
    QCOMPARE(encodings.itemText(0), QString("Auto detect"));
    QVERIFY(encodings.findText("ASCII") < 0);
    LWScriptPopup scripts;
    QCOMPARE(titles(scripts), (QStringList{"None", "Arabic", "CJK", "Cyrillic", "Ethiopic", "Georgian", "Greek", "Hebrew",
                                           "Roman", "Syriac", "Thaana"}));
    LWNumericNotationTypePopupFull notations;
    QVERIFY(notations.count() > 20);
    QCOMPARE(notations.itemText(1), QString());
    LWShortcutPopupCell shortcuts(pf::String(u"\u2318"), {pf::String("1"), pf::String("2")});
    QCOMPARE(titles(shortcuts), (QStringList{"-", QString::fromUtf8("\u23181"), QString::fromUtf8("\u23182")}));
    shortcuts.setCurrentIndex(0);
    QCOMPARE(shortcuts.objectValue(), pf::String(u""));
    shortcuts.setObjectValue(pf::String("2"));
    QCOMPARE(shortcuts.currentIndex(), 2);
    shortcuts.setObjectValue(pf::String("9"));
    QCOMPARE(shortcuts.currentIndex(), 2);
  }

  void characterStyles() {
    pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName(pf::String("set"));
    pf::Ref<LWCharacterStyle> body = LWCharacterStyle::styleWithCharacterStyleName(pf::String("Body"));
    pf::Ref<LWCharacterStyle> dash = LWCharacterStyle::styleWithCharacterStyleName(pf::String("-"));
    pf::Ref<LWCharacterStyle> emphasis = LWCharacterStyle::styleWithCharacterStyleName(pf::String("Emphasis"));
    for (LWCharacterStyle* s : {body.get(), dash.get(), emphasis.get()}) set->addStyle(s);
    LWCharacterStylePopup popup;
    popup.setStyleSet(set.get());
    QCOMPARE(titles(popup), (QStringList{"Body", "", "Emphasis"}));
    // A style foreign to the set is appended after a separator, marked; choosing a set style drops it again.
    pf::Ref<LWCharacterStyle> foreign = LWCharacterStyle::styleWithCharacterStyleName(pf::String("Foreign"));
    popup.setCharacterStyle(foreign.get());
    QCOMPARE(popup.count(), 5);
    QCOMPARE(popup.currentText(), QString::fromUtf8("\u25C6 Foreign"));
    QCOMPARE(popup.characterStyle(), foreign.get());
    popup.setCharacterStyle(emphasis.get());
    QCOMPARE(popup.count(), 3);
    // Nil: the first style without a no-style item, the no-style item with one; an object that is no style changes
    // nothing.
    popup.setCharacterStyle(nullptr);
    QCOMPARE(popup.currentText(), QString("Body"));
    popup.setShowsNoneItem(true, QString());
    popup.setCharacterStyle(nullptr);
    QCOMPARE(popup.currentText(), QString("None"));
    QCOMPARE(popup.characterStyle(), nullptr);
    popup.setCharacterStyle(pf::Number::withInt(3).get());
    QCOMPARE(popup.currentText(), QString("None"));
    // A copied cell shows the same set and no-style item.
    LWCharacterStylePopup copy;
    copy.copyConfigurationFrom(popup);
    QCOMPARE(titles(copy), titles(popup));

    LWCharacterStyleVariationPopup variations;
    QCOMPARE(variations.count(), 8);
    variations.setFocus();
    QTest::keyClick(&variations, Qt::Key_F8);
    QCOMPARE(variations.characterStyleVariation(), LWCharacterStyleVariation::characterStyleVariationWithValue(7));
    QTest::keyClick(&variations, Qt::Key_F1);
    QCOMPARE(variations.characterStyleVariation(), LWCharacterStyleVariation::characterStyleVariationWithValue(0));
    // A renamed variation is retitled at once.
    LWCharacterStyleVariation* third = LWCharacterStyleVariation::characterStyleVariationWithValue(2);
    const pf::String old = third->variationName();
    third->setVariationName(pf::String("Renamed"));
    QCOMPARE(variations.itemText(2), QString("Renamed"));
    third->setVariationName(old);
    variations.setAllowNilValue(true);
    QCOMPARE(variations.itemText(0), QString("<any variation>"));
  }

  void pageStyles() {
    LWPageStylePopup popup;
    {
      // Without a style set the lack is logged and only the no-style item and the style given are listed.
      pf::LogCapture capture;
      popup.setShowsNoneItem(true, QString("No style"));
      popup.setPageStyle(LWPageStyle::defaultPageStyle());
      QVERIFY(capture.contains(pf::String("LWPageStylePopup: no style set set")));
      QCOMPARE(popup.count(), 4);
      QCOMPARE(popup.itemText(0), QString("No style"));
      QCOMPARE(popup.pageStyle(), LWPageStyle::defaultPageStyle());
    }
    pf::Ref<LWStyleSet> set = LWStyleSet::styleSetWithName(pf::String("set"));
    auto page = [](const char* name) { return LWPageStyle::styleWithPageStyleName(pf::String(name), nullptr, nullptr); };
    pf::Ref<LWPageStyle> plain = page("Plain"), dash = page("-"), title = page("Title");
    for (LWPageStyle* s : {plain.get(), dash.get(), title.get()}) set->addStyle(s);
    popup.setShowsNoneItem(false, QString());
    popup.setPageStyle(nullptr);
    popup.setStyleSet(set.get());
    QCOMPARE(titles(popup), (QStringList{"Plain", "", "Title"}));
    popup.setPageStyle(title.get());
    QCOMPARE(popup.pageStyle(), title.get());
    // A style the set lacks comes last after a separator and is selected.
    pf::Ref<LWPageStyle> foreign = page("Foreign");
    popup.setPageStyle(foreign.get());
    QCOMPARE(popup.count(), 5);
    QCOMPARE(popup.currentIndex(), 4);
    QCOMPARE(popup.pageStyle(), foreign.get());
    // The none item comes first with its separator and stands for no style; null selects it.
    popup.setShowsNoneItem(true, QString());
    popup.setPageStyle(nullptr);
    QCOMPARE(popup.itemText(0), QString("None"));
    QCOMPARE(popup.count(), 5);
    QCOMPARE(popup.pageStyle(), nullptr);
    // A style added to the set shows up once the set announces it, the selection kept.
    popup.setPageStyle(plain.get());
    pf::Ref<LWPageStyle> added = page("Added");
    set->addStyle(added.get());
    pf::NotificationCenter::defaultCenter().postNotification(pf::String(LWStyleSetChangedPageStyleContainment),
                                                                 set.get());
    QCOMPARE(titles(popup), (QStringList{"None", "", "Plain", "", "Title", "Added"}));
    QCOMPARE(popup.pageStyle(), plain.get());
  }

  void wrapAroundTypes() {
    LWWrapAroundTypePopup popup;
    QVERIFY(!popup.isFloating());
    QCOMPARE(titles(popup), (QStringList{"Don't wrap text around", "Wrap around left side", "Wrap around right side",
                                         "Wrap on both sides", "Wrap above and below and center",
                                         "Wrap above and below and align left",
                                         "Wrap above and below and align right"}));
    popup.setWrapAroundType(6);
    QCOMPARE(popup.wrapAroundType(), 6);
    {
      // A type only floating objects have is refused and the selection kept.
      pf::LogCapture capture;
      popup.setWrapAroundType(4);
      QVERIFY(capture.contains(pf::String("LWWrapAroundTypePopup: setWrapAroundType: unsuitable wrap around type")));
      QCOMPARE(popup.wrapAroundType(), 6);
    }
    popup.setWrapAroundType(3);
    popup.setIsFloating(true);
    // The floating menu keeps the type shown when it has it.
    QCOMPARE(titles(popup), (QStringList{"Don't wrap text around", "Wrap around left side", "Wrap around right side",
                                         "Wrap on both sides", "Wrap on bigger side", "Wrap above and below"}));
    QCOMPARE(popup.wrapAroundType(), 3);
    pf::LogCapture capture;
    popup.setWrapAroundType(7);
    QVERIFY(capture.contains(pf::String("LWWrapAroundTypePopup: setWrapAroundType: unsuitable wrap around type")));
    QCOMPARE(popup.wrapAroundType(), 3);
    popup.setWrapAroundType(5);
    QCOMPARE(popup.currentText(), QString("Wrap above and below"));
  }

  void strokeTypes() {
    LWStrokeTypePopup popup;
    QCOMPARE(popup.count(), 10);
    QCOMPARE(popup.itemText(0), QString("None"));
    QVERIFY(!popup.itemIcon(1).isNull());
    popup.setShowsDefaultItem(true);
    QCOMPARE(popup.itemText(0), QString("Default"));
    popup.setAllowNilValue(true);
    QCOMPARE(popup.itemText(0), QString("<any stroke type>"));
    popup.setStrokeType(LWStrokeType::strokeTypeWithValue(3));
    QCOMPARE(popup.strokeType(), LWStrokeType::strokeTypeWithValue(3));
    QVERIFY(LWMenuImageForStrokeType(0).isNull());
    QCOMPARE(LWMenuImageForStrokeType(2).size(), QSize(180, 24));
  }

  void fontPopups() {
    LWFamilyPopup families;
    QVERIFY(families.findText("DejaVu Sans") >= 0);
    QVERIFY(families.count() > 10);
    pf::Ref<LWCharacterFont> bold = LWCharacterFont::characterFontWithFamily("DejaVu Sans", "Bold");
    std::optional<LWFontFaceEntry> face = families.adjustToCharacterFont(bold.get());
    QCOMPARE(families.currentText(), QString("DejaVu Sans"));
    QVERIFY(face && face->faceName == pf::String("Bold"));
    LWFacePopup faces;
    faces.configureForFamily(families.selectedFamilyDict());
    faces.selectFace(face);
    QCOMPARE(faces.currentText(), QString("Bold"));
    QCOMPARE(faces.selectedFace(), pf::String("Bold"));
    // A family a document uses that the machine lacks joins every family popup, in parentheses, the selection kept.
    pf::Ref<LWCharacterFont> missing = LWCharacterFont::characterFontWithFamily("Nowhere Sans", "Regular", true);
    QVERIFY(families.findText("(Nowhere Sans)") >= 0);
    QCOMPARE(families.currentText(), QString("DejaVu Sans"));
    families.adjustToCharacterFont(missing.get());
    faces.configureForFamily(families.selectedFamilyDict());
    QVERIFY(faces.findText("(Regular)") >= 0);
    // The any family in the nil-attributes mode.
    families.setAllowNilValue(true);
    QCOMPARE(families.itemText(0), QString("<any family>"));
    pf::Ref<LWCharacterFont> anyFont = LWCharacterFont::characterFontWithFamily(pf::String(), pf::String());
    families.adjustToCharacterFont(anyFont.get());
    QCOMPARE(families.currentIndex(), 0);
    QVERIFY(families.selectedFamily().isNull());
  }
};

QTEST_MAIN(ValuePopupsTest)
#include "ValuePopupsTest.moc"
