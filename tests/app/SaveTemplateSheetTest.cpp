// Save as Template: what the sheet proposes, the template written into its category (found by the template
// manager afterwards), names that would leave the folder refused, clashes asked about, and the older file of the
// same name removed only when it is the one the document came from.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/LWTavrenDocumentController.h"
#include "app/templates/LWSaveTemplateSheet.h"
#include "app/templates/LWTemplateManager.h"
#include "document/LWTavrenDocument.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

// Makes the missing parent folders too, so one call can create a template that is itself a folder,
// such as Letter.tavtem/main.xml. The temporary stream closes at the end of its statement, so the
// content is written out before the path is returned.
fs::path write(const fs::path& p, const std::string& content) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << content;
  return p;
}

// A missing file reads as an empty string, so comparing the result with a non-empty text also
// proves that the file exists.
std::string read(const fs::path& p) {
  std::ifstream in(p);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

// QtTest calls init() before and cleanup() after each test function, and for each row of a
// data-driven one, so no test sees the account, document or questions of another.
class SaveTemplateSheetTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;
  pf::Ref<LWTavrenDocument> document;
  // Titles of the questions asked, in order, gathered from all sheets of one test; a count
  // therefore spans several saves.
  QStringList questions;

  fs::path templates() const { return account->supportFolder() / "Templates"; }
  // Every question gets the same scripted answer and is recorded instead of waiting for a person.
  // The answerer captures this, so a sheet must not ask once the test object is gone.
  pf::Ref<LWSaveTemplateSheet> sheet(bool answer) {
    auto s = pf::make<LWSaveTemplateSheet>(document.get(), nullptr);
    s->setQuestionAnswerer([this, answer](const QString& title, const QString&) {
      questions << title;
      return answer;
    });
    return s;
  }

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    account = std::make_unique<apptest::FreshAccount>();
    pf::UserDefaults::standardUserDefaults()->setBool(true, LWTemplateManager::DidMigrateTemplatesKey);
    LWTavrenDocumentController::registerDefaults();
    // The manager is shared by all tests while the account is new for each, so it has to be told
    // that the templates changed.
    LWTemplateManager::sharedManager()->didModifyTemplates();
    document = pf::make<LWTavrenDocument>();
    questions.clear();
  }
  // Releases the test's reference while the account still exists; the account itself stays until
  // the next init() or the end of the test object.
  void cleanup() { document = nullptr; }

  void aNewCategoryIsProposedAndTheTemplateIsFoundAfterwards() {
    auto s = sheet(true);
    // No category yet: "My Templates", made when the template is written.
    QCOMPARE(s->templateFolderPopup()->currentText(), QString("My Templates"));
    QCOMPARE(s->newFolderName(), pf::String("My Templates"));
    s->templateNameField()->setText("Memo");
    s->templateDescriptionField()->setText("A short note to colleagues");
    QImage picture(30, 20, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    s->setPicture(picture);
    s->makeDefaultCheckbox()->setChecked(true);
    QVERIFY(s->saveButton());
    // Neither making the new category nor taking over the default may ask anything, although the
    // answerer would have agreed.
    QVERIFY(questions.isEmpty());
    const fs::path memo = templates() / "My Templates" / "Memo.tavtem";
    QCOMPARE(s->writtenPath(), memo);
    // A written template is a folder with main.xml inside, not a single file.
    QVERIFY(fs::exists(memo / "main.xml"));
    // Found by the manager with its description and picture, and the default for File > New from now on.
    const pf::String id = "user:My Templates/Memo.tavtem";
    const auto& folders = LWTemplateManager::sharedManager()->userSubfolders();
    QCOMPARE(folders.size(), size_t(1));
    QCOMPARE(folders[0]->templateItems()[0]->itemID(), id);
    QCOMPARE(LWTemplateManager::sharedManager()->localizedTemplateDescriptionForID(id),
             pf::String("A short note to colleagues"));
    bool custom = false;
    // The unusual size shows that this is the picture given to the sheet, and custom starts out
    // false so that only the call can set it.
    QCOMPARE(LWTemplateManager::sharedManager()->templatePreviewForTemplateID(id, &custom).size(), QSize(30, 20));
    QVERIFY(custom);
    QCOMPARE(LWTavrenDocumentController::defaultTemplateID(), id);
    QCOMPARE(LWTavrenDocumentController::newDocumentBehavior(), int64_t(1));
    // The next sheet proposes the folder used last.
    QCOMPARE(sheet(true)->templateFolderPopup()->currentText(), QString("My Templates"));
  }

  void namesThatWouldLeaveTheFolderAreRefused_data() {
    QTest::addColumn<QString>("name");
    QTest::newRow("parent") << "../../escape";
    QTest::newRow("slash") << "a/b";
    QTest::newRow("hidden") << ".hidden";
    QTest::newRow("colon") << "x:y";
  }
  void namesThatWouldLeaveTheFolderAreRefused() {
    QFETCH(QString, name);
    auto s = sheet(true);
    s->templateNameField()->setText(name);
    QVERIFY(!s->saveButton());
    QVERIFY(s->writtenPath().empty());
    // The proposed category exists only as a name until a save succeeds, so a refusal must not
    // leave its folder behind.
    QVERIFY(!fs::exists(templates() / "My Templates"));
    // Where the "parent" row would land: from Templates/My Templates, "../../escape" climbs two
    // levels to the support folder.
    QVERIFY(!fs::exists(account->supportFolder() / "escape.tavtem"));
    // A new category's name is checked the same way.
    s->setNameAsker([name] { return name; });
    s->newCategory();
    QCOMPARE(s->newFolderName(), pf::String("My Templates"));
  }

  void aClashIsAskedAboutAndCancelKeepsTheFile() {
    const fs::path letter = write(templates() / "Work" / "Letter.tavtem" / "main.xml", "old letter").parent_path();
    auto s = sheet(false);
    // An existing category is proposed in place of "My Templates".
    QCOMPARE(s->templateFolderPopup()->currentText(), QString("Work"));
    s->templateNameField()->setText("Letter");
    QVERIFY(!s->saveButton());
    QCOMPARE(questions.size(), 1);
    QCOMPARE(read(letter / "main.xml"), std::string("old letter"));
    auto replacing = sheet(true);
    replacing->templateNameField()->setText("Letter");
    QVERIFY(replacing->saveButton());
    QVERIFY(read(letter / "main.xml") != "old letter");
  }

  void theOlderFileGoesOnlyWhenItIsTheDocumentsOwn() {
    const fs::path work = write(templates() / "Work" / "Letter.ttem", "work");
    const fs::path home = write(templates() / "Home" / "Letter.ttem", "home");
    document->setOriginalFilePath(pf::String::fromUTF8(work.string()));
    // Saved into another category holding a file of that name: that file and the original both stay.
    auto elsewhere = sheet(true);
    // Name and category both come from the document's path: Work/Letter.ttem gives "Letter" and
    // "Work".
    QCOMPARE(elsewhere->templateNameField()->text(), QString("Letter"));
    QCOMPARE(elsewhere->templateFolderPopup()->currentText(), QString("Work"));
    elsewhere->templateFolderPopup()->setCurrentIndex(elsewhere->templateFolderPopup()->findText("Home"));
    QVERIFY(elsewhere->saveButton());
    QCOMPARE(elsewhere->result(), LWSaveTemplateSheet::Save);
    QVERIFY(fs::exists(templates() / "Home" / "Letter.tavtem"));
    QCOMPARE(read(home), std::string("home"));
    QCOMPARE(read(work), std::string("work"));
    // Saved over its own older file: the new form replaces it.
    auto own = sheet(true);
    QVERIFY(own->saveButton());
    QCOMPARE(own->result(), LWSaveTemplateSheet::SaveReplacingOriginal);
    QVERIFY(fs::exists(templates() / "Work" / "Letter.tavtem" / "main.xml"));
    QVERIFY(!fs::exists(work));
    // Two saves, two questions. Neither folder held a Letter.tavtem before its save, so a
    // Letter.ttem of the same base name already counts as a clash.
    QCOMPARE(questions.size(), 2);
  }

  void theDefaultTemplateIsNotReplacedUnlessItStaysTheDefault() {
    write(templates() / "Work" / "Base.tavtem" / "main.xml", "base");
    LWTavrenDocumentController::setDefaultTemplateID("user:Work/Base.tavtem");
    auto s = sheet(true);
    s->templateNameField()->setText("Base");
    // The box starts unchecked even though the name typed is that of the current default.
    QVERIFY(!s->makeDefaultCheckbox()->isChecked());
    // Refused although the answerer says yes: agreeing does not override this rule, only keeping
    // the template as the default could.
    QVERIFY(!s->saveButton());
    // Comparing the whole list also proves that no question about replacing the file was asked as
    // well.
    QCOMPARE(questions, QStringList({"Can't override default template"}));
    QCOMPARE(read(templates() / "Work" / "Base.tavtem" / "main.xml"), std::string("base"));
  }
};

// Supplies main() with the application object that the sheet's widgets need.
QTEST_MAIN(SaveTemplateSheetTest)
#include "SaveTemplateSheetTest.moc"
