// File › Import Plain Text through the application: a Hebrew file in Windows code page 1255 previewed as the chosen
// encoding reads it (a large file shown in slices, its first stretch at once), imported with that encoding and the
// paragraph direction its script writes in, the text as iconv decodes it, kept when saved and opened again; a
// cancelled panel keeps the last choice.
#include <QComboBox>
#include <QFileDialog>
#include <QProcess>
#include <QtTest>

#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/LWImportPanels.h"
#include "app/LWTavrenAppController.h"
#include "app/LWTavrenDocumentController.h"
#include "app/LWTavrenDocumentMaker.h"
#include "document/LWTavrenDocument.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "model/text/LWModelAttributeKeys.h"
#include "model/values/LWParagraphDirection.h"
#include "platform/foundation/UserDefaults.h"
#include "views/LWExportPanels.h"

namespace fs = std::filesystem;

namespace {

// The text in another encoding, as iconv converts it.
QByteArray iconv(const QByteArray& bytes, const char* from, const char* to) {
  QProcess process;
  process.start("iconv", {"-f", from, "-t", to});
  process.write(bytes);
  process.closeWriteChannel();
  process.waitForFinished(30000);
  return process.readAllStandardOutput();
}

const char* const kHebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D\n"
                            "\xD7\x91\xD7\x95\xD7\xA7\xD7\xA8 \xD7\x98\xD7\x95\xD7\x91 2026\n";

}  // namespace

class ImportPanelsTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;
  std::unique_ptr<LWTavrenAppController> menus;
  LWTavrenDocumentMaker maker;
  LWTavrenDocumentController* controller = LWTavrenDocumentController::sharedDocumentController();

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    account = std::make_unique<apptest::FreshAccount>();
    menus = std::make_unique<LWTavrenAppController>();
    menus->awakeFromNib();
    controller->setDocumentMaker(&maker);
  }
  void cleanup() {
    LWPlainTextImportPanel::setDialogRunner(nullptr);
    LWPlainTextImportPanel::setOptionsRunner(nullptr);
    std::vector<pf::Ref<LWAppDocument>> open = controller->documents();
    for (const auto& d : open) {
      controller->removeDocument(d.get());
      d->close();
    }
    controller->setDocumentMaker(nullptr);
    menus.reset();
  }

  void aCodePage1255FileIsPreviewedAndImportedInTheChosenEncoding() {
    const QByteArray cp1255 = iconv(kHebrew, "UTF-8", "CP1255");
    QVERIFY(!cp1255.isEmpty());
    const fs::path file = account->root() / "hebrew.txt";
    std::ofstream(file, std::ios::binary).write(cp1255.constData(), cp1255.size());
    // What the file says, as iconv reads it back.
    const QString expected = QString::fromUtf8(iconv(cp1255, "CP1255", "UTF-8")).trimmed();
    QVERIFY(expected.startsWith(QString::fromUtf8("\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D")));

    QString previewBefore, previewAfter;
    int directionAfter = -1, firstEncoding = -1;
    LWPlainTextImportPanel::setDialogRunner([&](QFileDialog& dialog) {
      dialog.selectFile(QString::fromStdString(file.string()));
      emit dialog.currentChanged(QString::fromStdString(file.string()));
      LWPlainTextImportPanel* panel = menus->plainTextImportPanel();
      previewBefore = panel->preview()->toPlainText();
      LWEncodingChoice* encodings = panel->encodingPopup();
      firstEncoding = encodings->encoding();
      encodings->setEncoding(6);
      emit encodings->activated(encodings->currentIndex());
      if (!QTest::qWaitFor([&] { return panel->preview()->complete(); })) return int(QDialog::Rejected);
      previewAfter = panel->preview()->toPlainText();
      directionAfter = panel->directionPopup()->currentIndex();
      return int(QDialog::Accepted);
    });
    menus->itemForAction("importPlainText:")->trigger();
    // The first time, Roman-Mac.
    QCOMPARE(firstEncoding, 1);
    QVERIFY(!previewBefore.isEmpty() && previewBefore != expected);
    QCOMPARE(previewAfter.trimmed(), expected);
    QCOMPARE(directionAfter, 1);
    QCOMPARE(pf::UserDefaults::standardUserDefaults()->integerForKey("LWDefaultImportEncoding"), int64_t(6));

    QCOMPARE(controller->documents().size(), size_t(1));
    LWTavrenDocument* imported = controller->documents().front()->tavrenDocument();
    QVERIFY(imported);
    QString text = QString::fromStdString(imported->textModel()->text()->string().utf8());
    text.replace('\r', '\n');
    QCOMPARE(text.trimmed().remove(QChar(3)).trimmed(), expected);
    auto* direction = dynamic_cast<LWParagraphDirection*>(
        imported->textModel()->text()->attributesAtIndex(0)->objectForKey(kParagraphDirectionKey));
    QVERIFY(direction && direction->isRTL());

    // Saved and opened again, the text and its direction stay.
    const fs::path saved = account->root() / "hebrew.tavren";
    pf::Ref<pf::Error> error;
    QVERIFY(imported->saveDocumentAs(saved, &error));
    pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(saved, pf::String(), &error);
    QVERIFY(reopened);
    QCOMPARE(QString::fromStdString(reopened->textModel()->text()->string().utf8()),
             QString::fromStdString(imported->textModel()->text()->string().utf8()));
    direction = dynamic_cast<LWParagraphDirection*>(
        reopened->textModel()->text()->attributesAtIndex(0)->objectForKey(kParagraphDirectionKey));
    QVERIFY(direction && direction->isRTL());

    // Cancelled, the panel opens nothing and keeps the last choice.
    LWPlainTextImportPanel::setDialogRunner([&](QFileDialog&) { return int(QDialog::Rejected); });
    menus->itemForAction("importPlainText:")->trigger();
    QCOMPARE(controller->documents().size(), size_t(1));
    QCOMPARE(menus->plainTextImportPanel()->encoding(), 6);
  }

  // A text file chosen in File › Open asks for the same options, for that file.
  void openingATextFileAsksForItsOptions() {
    const QByteArray cp1255 = iconv(kHebrew, "UTF-8", "CP1255");
    const fs::path file = account->root() / "opened.txt";
    std::ofstream(file, std::ios::binary).write(cp1255.constData(), cp1255.size());
    const QString expected = QString::fromUtf8(iconv(cp1255, "CP1255", "UTF-8")).trimmed();
    QString previewed;
    LWPlainTextImportPanel::setOptionsRunner([&](QDialog&) {
      LWPlainTextImportPanel* panel = menus->plainTextImportPanel();
      panel->encodingPopup()->setEncoding(6);
      emit panel->encodingPopup()->activated(panel->encodingPopup()->currentIndex());
      previewed = panel->preview()->toPlainText();
      return int(QDialog::Accepted);
    });
    QVERIFY(menus->importWithOptions(QString::fromStdString(file.string())));
    QCOMPARE(previewed.trimmed(), expected);
    QCOMPARE(controller->documents().size(), size_t(1));
    QString text = QString::fromStdString(controller->documents().front()->tavrenDocument()->textModel()->text()->string().utf8());
    text.replace('\r', '\n');
    QCOMPARE(text.remove(QChar(3)).trimmed(), expected);
    // Cancelled, nothing opens; a document of the system's own is no import.
    LWPlainTextImportPanel::setOptionsRunner([](QDialog&) { return int(QDialog::Rejected); });
    QVERIFY(menus->importWithOptions(QString::fromStdString(file.string())));
    QCOMPARE(controller->documents().size(), size_t(1));
    QVERIFY(!menus->importWithOptions(QString::fromStdString((account->root() / "some.tavren").string())));
  }

  void aLargeFileIsShownInSlices() {
    // Some 6 MB of lines: the first stretch at once, the rest while the loop is idle.
    const fs::path file = account->root() / "large.txt";
    {
      std::ofstream out(file, std::ios::binary);
      for (int i = 0; i < 120000; ++i) out << "line " << i << " of a large plain text file\n";
    }
    LWPlainTextPreview preview;
    preview.showFile(QString::fromStdString(file.string()), 20);
    QVERIFY(!preview.complete());
    QVERIFY(preview.toPlainText().startsWith("line 0 of"));
    QVERIFY(preview.document()->blockCount() < 5000);
    QTRY_VERIFY_WITH_TIMEOUT(preview.complete(), 60000);
    QCOMPARE(preview.document()->blockCount(), 120000);
    QVERIFY(preview.toPlainText().endsWith("line 119999 of a large plain text file"));
    // A line longer than a slice, in two-byte letters, is cut between letters; line ends of two bytes stay one.
    const fs::path wide = account->root() / "wide.txt";
    const std::string letter = "\xD7\x90";  // alef
    {
      std::ofstream out(wide, std::ios::binary);
      for (uint32_t i = 0; i < LWPlainTextPreview::kFirstSliceBytes + 1; ++i) out << letter;
      out << "\r\nend";
    }
    preview.showFile(QString::fromStdString(wide.string()), 20);
    QTRY_VERIFY_WITH_TIMEOUT(preview.complete(), 60000);
    const QString shown = preview.toPlainText();
    QCOMPARE(shown.count(QChar(0x05D0)), qsizetype(LWPlainTextPreview::kFirstSliceBytes + 1));
    QVERIFY(!shown.contains(QChar(0xFFFD)));
    QCOMPARE(preview.document()->blockCount(), 2);
    // A folder or a missing file shows nothing.
    preview.showFile(QString::fromStdString(account->root().string()), 20);
    QVERIFY(preview.toPlainText().isEmpty() && preview.complete());
  }
};

QTEST_MAIN(ImportPanelsTest)
#include "ImportPanelsTest.moc"
