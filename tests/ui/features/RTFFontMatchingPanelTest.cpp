// The RTF font-matching panel: rows drawn as the person must see them (unmatched in red, remembered in bold), the
// popups and checkbox following the selection, a family, a face and "remember" chosen with the mouse, OK handing
// the edited rows back and Cancel none, the explanation naming the kind of file opened; and the panel run by the font manager while a file's font table is read,
// remembering the choice for the next file.
#include <QtTest>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <cstdlib>

#include "interchange/rtf/LWRTFFontManager.h"
#include "interchange/rtf/LWRTFIDocumentBuilder.h"
#include "interchange/rtf/LWRTFParser.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/styles/LWStyleSet.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWCharacterFont.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/UserDefaults.h"
#include "ui/features/LWRTFFontMatchingDialog.h"

class RTFFontMatchingPanelTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir account_;

  static std::vector<LWRTFFontMatchingRow> rows() {
    LWRTFFontMatchingRow missing;
    missing.rtfName = pf::String("Times New Roman");
    missing.font = LWCharacterFont::characterFontWithFamily("Lucida Grande", "Regular", true);
    missing.unmatched = true;
    LWRTFFontMatchingRow found;
    found.rtfName = pf::String("Liberation Sans");
    found.font = LWCharacterFont::characterFontWithFamily("Liberation Sans", "Regular");
    found.fontNumber = 1;
    found.changesMapping = true;
    found.rememberedFont = found.font;
    return {found, missing};
  }
  // On the box itself, where a person clicks.
  static void clickBox(QCheckBox* box) { QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2)); }
  static void clickCell(QTableWidget* table, int row) {
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(row, 0)).center());
  }

 private slots:
  void initTestCase() {
    setenv("XDG_DATA_HOME", (account_.path() + "/data").toUtf8().constData(), 1);
    setenv("XDG_CONFIG_HOME", (account_.path() + "/config").toUtf8().constData(), 1);
    QDir(account_.path()).mkpath("data");
    QDir(account_.path()).mkpath("config");
    pf::UserDefaults::resetStandardUserDefaults();
    LWTavrenLayoutStartup();
  }
  // The defaults write what they hold while the private folder is there, not at exit after it went.
  void cleanupTestCase() { pf::UserDefaults::resetStandardUserDefaults(); }

  void rowsAndControls() {
    LWRTFFontMatchingDialog panel;
    panel.setRows(rows());
    panel.show();
    QVERIFY(QTest::qWaitForWindowExposed(&panel));
    QTableWidget* table = panel.tableView();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(table->item(1, 0)->text(), QString("Times New Roman"));
    QCOMPARE(table->item(1, 1)->text(), QString("Lucida Grande Regular"));
    QCOMPARE(table->item(1, 0)->foreground().color(), QColor(Qt::red));
    QVERIFY(table->item(0, 0)->font().bold());
    QVERIFY(!table->item(1, 0)->font().bold());
    // Nothing selected: the controls are off.
    QVERIFY(!panel.familyPopup()->isEnabled());
    QVERIFY(!panel.makeDefaultCheckbox()->isEnabled());

    clickCell(table, 0);
    QVERIFY(panel.familyPopup()->isEnabled());
    QCOMPARE(panel.familyPopup()->currentText(), QString("Liberation Sans"));
    QVERIFY(panel.facePopup()->findText("Bold") >= 0);
    QVERIFY(panel.makeDefaultCheckbox()->isChecked());

    // The unmatched row gets another family, then another face, then is remembered.
    clickCell(table, 1);
    QVERIFY(!panel.makeDefaultCheckbox()->isChecked());
    const int serif = panel.familyPopup()->findText("Liberation Serif");
    QVERIFY(serif >= 0);
    panel.familyPopup()->setCurrentIndex(serif);
    emit panel.familyPopup()->activated(serif);
    QCOMPARE(table->item(1, 1)->text(), QString("Liberation Serif Regular"));
    QVERIFY(table->item(1, 0)->foreground().color() != QColor(Qt::red));
    const int bold = panel.facePopup()->findText("Bold");
    QVERIFY(bold >= 0);
    panel.facePopup()->setCurrentIndex(bold);
    emit panel.facePopup()->activated(bold);
    QCOMPARE(table->item(1, 1)->text(), QString("Liberation Serif Bold"));
    clickBox(panel.makeDefaultCheckbox());
    QVERIFY(panel.makeDefaultCheckbox()->isChecked());
    QVERIFY(table->item(1, 0)->font().bold());
    QVERIFY(panel.rows()[1].remembers());
    if (const char* shot = std::getenv("TAVREN_SCREENSHOT_DIR"))
      panel.grab().save(QString(shot) + "/rtf-font-matching-panel.png");

    // Unchecking a remembered row forgets it.
    clickCell(table, 0);
    clickBox(panel.makeDefaultCheckbox());
    QVERIFY(!panel.rows()[0].remembers());
    QVERIFY(panel.rows()[0].changesMapping && !panel.rows()[0].rememberedFont);
  }

  void okAndCancel() {
    for (bool ok : {true, false}) {
      LWRTFFontMatchingDialog panel;
      std::vector<LWRTFFontMatchingRow> edited = rows();
      // The panel names the file as the person opened it: a Word document converted to RTF, or an RTF file.
      if (ok) panel.setSourceKind("Word document");
      QTimer::singleShot(0, &panel, [&panel, ok] {
        QVERIFY(panel.explanation()->text().contains(ok ? "used in this Word document" : "used in this RTF file"));
        QTest::mouseClick(panel.tableView()->viewport(), Qt::LeftButton, {},
                          panel.tableView()->visualItemRect(panel.tableView()->item(1, 0)).center());
        clickBox(panel.makeDefaultCheckbox());
        QTest::mouseClick(ok ? panel.okButton() : panel.cancelButton(), Qt::LeftButton);
      });
      QCOMPARE(panel.runFontMatchingPanel(edited), ok);
      QCOMPARE(edited[1].remembers(), ok);
    }
  }

  // Reading a file whose font is not installed brings the panel; the choice made there is the file's font and is
  // remembered, so the next file with that font reads without the panel.
  void readingAFileAsksAndRemembers() {
    LWRTFFontManager* manager = LWRTFFontManager::sharedManager();
    LWRTFFontMatchingDialog panel;
    manager->setPanel(&panel);
    manager->setImportHandling(LWRTFFontManager::kShowPanelWhenUnmatched);
    int shown = 0;
    auto read = [&](bool answer, bool cancel) {
      if (answer)
      QTimer::singleShot(0, &panel, [&panel, &shown, cancel] {
        ++shown;
        QTableWidget* table = panel.tableView();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualItemRect(table->item(0, 0)).center());
        const int serif = panel.familyPopup()->findText("Liberation Serif");
        panel.familyPopup()->setCurrentIndex(serif);
        emit panel.familyPopup()->activated(serif);
        clickBox(panel.makeDefaultCheckbox());
        QTest::mouseClick(cancel ? panel.cancelButton() : panel.okButton(), Qt::LeftButton);
      });
      auto builder = pf::make<LWRTFIDocumentBuilder>(LWStyleSet::styleSetWithName("Panel").get());
      LWRTFParser("{\\rtf1{\\fonttbl{\\f0\\froman Gentium Imaginary;}}\\f0 Text.}", builder.get(), nullptr).parseRTF();
      return builder;
    };
    bool cancelled = false;
    try {
      read(true, true);
    } catch (const pf::Exception& e) {
      cancelled = e.name() == pf::String("LWRTFUserCaneled");
    }
    QVERIFY(cancelled);
    QCOMPARE(shown, 1);
    auto builder = read(true, false);
    QCOMPARE(shown, 2);
    auto* font = builder->text()->attributesAtIndex(0)->objectForKeyOfClass<LWCharacterFont>(
        kCharacterMainFontKey);
    QVERIFY(font);
    QCOMPARE(QString::fromStdString(font->family().utf8()), QString("Liberation Serif"));
    read(false, false);
    QCOMPARE(shown, 2);
    QVERIFY(!panel.isVisible());
    manager->setPanel(nullptr);
  }
};

QTEST_MAIN(RTFFontMatchingPanelTest)
#include "RTFFontMatchingPanelTest.moc"
