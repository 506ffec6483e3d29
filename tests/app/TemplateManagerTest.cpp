// The template manager: identifiers and the files they name (never outside their folders), names, descriptions and
// pictures, the folder lists, the identifier of a saved template, and the migration of an older installation.
#include <QPainter>
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "app/LWTavrenDocumentController.h"
#include "app/templates/LWTemplateManager.h"
#include "document/LWTavrenDocument.h"
#include "layout/LWTavrenLayoutStartup.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

namespace fs = std::filesystem;

namespace {

// Creates the missing parent folders first, because an ofstream does not make them. The stream is
// a temporary, so the file is flushed and closed before the path is returned.
fs::path write(const fs::path& p, const std::string& content = "template") {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << content;
  return p;
}

// A package template (a folder with a main.xml), with a description and a picture when given.
fs::path package(const fs::path& p, const std::string& description = {}, bool picture = false) {
  // The package folder itself is made here, as the parent folder of main.xml.
  write(p / "main.xml", "<archive/>");
  if (!description.empty()) write(p / "Template info" / "template-description.txt", description);
  if (picture) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    // Repeated here because a package with a picture but no description has no "Template info"
    // folder yet, and QImage::save does not create folders.
    fs::create_directories(p / "Template info");
    image.save(QString::fromStdString((p / "Template info" / "template-image.png").string()));
  }
  return p;
}

// Each entry covers one case: "formal" is complete, "escape" has a file name that climbs out of
// the factory folder, "empty" lists no templates, and the last folder has a template but no
// localized name.
const char* const TwoFolderInfo = R"(<?xml version="1.0"?>
<factory>
  <folder><identifier>letters</identifier><localized-name>Letters</localized-name>
    <templates>
      <template><identifier>formal</identifier><localized-name>Formal Letter</localized-name>
        <localized-description>A letter with a letterhead.</localized-description>
        <file-name>letters/formal.tavtem</file-name></template>
      <template><identifier>escape</identifier><localized-name>Escape</localized-name>
        <file-name>../outside.tavtem</file-name></template>
    </templates></folder>
  <folder><identifier>empty</identifier><localized-name>Empty</localized-name><templates/></folder>
  <folder><identifier>nameless</identifier>
    <templates><template><identifier>x</identifier><file-name>x.tavtem</file-name></template></templates></folder>
</factory>)";

// Keeps the order of the items, so comparing the result with a list checks the sorting as well as
// the contents.
QStringList ids(const std::vector<pf::Ref<LWFileBrowserItem>>& items) {
  QStringList list;
  for (const auto& item : items) list << QString::fromStdString(item->itemID().utf8());
  return list;
}

}  // namespace

// Qt Test calls init() and cleanup() around every test function, and around every row of a
// data-driven one, so each starts with a new account and a new manager.
class TemplateManagerTest : public QObject {
  Q_OBJECT
  std::unique_ptr<apptest::FreshAccount> account;
  pf::Ref<LWTemplateManager> manager;

  // Only computes the path. A test that needs the folder to exist creates it, directly or through
  // write().
  fs::path templates() const { return account->supportFolder() / "Templates"; }
  fs::path factory() const { return account->root() / "resources" / "factory_templates"; }

 private slots:
  void initTestCase() { LWTavrenLayoutStartup(); }
  void init() {
    account = std::make_unique<apptest::FreshAccount>();
    // Set before the manager is made, so that factory templates are looked up inside the account.
    // The last argument overwrites the value left by an earlier test, which
    // everyShippedFactoryTemplateOpens() relies on.
    setenv("TAVREN_RESOURCES", (account->root() / "resources").c_str(), 1);
    manager = pf::make<LWTemplateManager>();
  }
  // Releases the manager while its account still exists; the account is replaced in the next
  // init(). Qt Test also calls this after a failed check has returned early from the test.
  void cleanup() { manager = nullptr; }

  void aRecentDocumentShowsItsFirstPage() {
    // The previewer's thumbnail of the document, not the generic picture of a template.
    const char* source = std::getenv("TAVREN_SOURCE_DIR");
    // Must come before the path is built below, since constructing a path from a null pointer is
    // undefined.
    QVERIFY(source);
    bool custom = false;
    const QImage image = LWFileBrowserItem::imageWithPreviewOfFileAtPath(
        fs::path(source) / "resources" / "sample" / "Sample.tavren", &custom);
    QVERIFY(custom);
    QVERIFY(!image.isNull());
    QVERIFY(image != LWTemplateManager::genericTemplateIcon());
    // A path that is no document gets the generic picture.
    QVERIFY(!LWFileBrowserItem::imageWithPreviewOfFileAtPath(account->root() / "none.tavren", &custom).isNull());
    // The flag was still true from the first call, so this shows that the fallback writes false
    // and does not merely leave the flag alone.
    QVERIFY(!custom);
  }

  void userIdentifiersNameTheirFiles() {
    const fs::path letter = package(templates() / "My Templates" / "Letter.tavtem", "Dear friend", true);
    write(templates() / "My Templates" / "Old.ttem");
    // A user identifier is "user:" followed by the path relative to "Templates", with the
    // extension kept. The displayed name is the last component without its extension.
    const pf::String id = "user:My Templates/Letter.tavtem";
    QCOMPARE(manager->templatePathForTemplateID(id), letter);
    QCOMPARE(manager->localizedTemplateNameForID(id), pf::String("Letter"));
    QCOMPARE(manager->localizedTemplateDescriptionForID(id), pf::String("Dear friend"));
    bool custom = false;
    // 40 by 20 is the size package() draws, so the picture comes from the package and is not
    // rescaled.
    QCOMPARE(manager->templatePreviewForTemplateID(id, &custom).size(), QSize(40, 20));
    QVERIFY(custom);
    // The older single-file form carries neither description nor picture.
    const pf::String old = "user:My Templates/Old.ttem";
    QCOMPARE(manager->localizedTemplateNameForID(old), pf::String("Old"));
    QCOMPARE(manager->localizedTemplateDescriptionForID(old), pf::String("No description for this template"));
    // Set to true beforehand, so that the false checked below can only come from the call.
    custom = true;
    manager->templatePreviewForTemplateID(old, &custom);
    QVERIFY(!custom);
    // A package without a picture, and a description that is not UTF-8, fall back too.
    package(templates() / "My Templates" / "Plain.tavtem", "\xff\xfe bad");
    // The bytes 0xFF and 0xFE never occur in UTF-8. The description file does exist here, so the
    // fallback text is caused by its content and not by its absence.
    auto item = pf::make<LWFileBrowserItem>("user:My Templates/Plain.tavtem");
    QVERIFY(!item->imageIsCustom());
    QCOMPARE(item->itemDescription(), pf::String("No description for this template"));
    QCOMPARE(item->itemName(), pf::String("Plain"));
    // A file that is gone still has its path and name.
    QCOMPARE(manager->templatePathForTemplateID("user:Gone/Memo.tavtem"), templates() / "Gone" / "Memo.tavtem");
    QCOMPARE(manager->localizedTemplateNameForID("user:Gone/Memo.tavtem"), pf::String("Memo"));
  }

  void identifiersNeverLeaveTheirFolder_data() {
    // The column name must match the variable given to QFETCH in the test function, which finds
    // the value by that name.
    QTest::addColumn<QString>("identifier");
    QTest::newRow("parent") << "user:../Memo.tavtem";
    // The first ".." only cancels "Letters"; the second one leaves "Templates". A check of the
    // first component alone would miss this.
    QTest::newRow("nested parent") << "user:Letters/../../x.tavtem";
    QTest::newRow("absolute") << "user:/etc/passwd";
    QTest::newRow("empty component") << "user:Letters//x.tavtem";
    QTest::newRow("dot") << "user:./x.tavtem";
    QTest::newRow("no kind") << "Letters/Memo.tavtem";
    QTest::newRow("other kind") << "recent:/tmp/x.tavtem";
    QTest::newRow("factory without slash") << "factory:letters";
    // The identifier itself is well formed and listed in info.xml. It must be refused because of
    // the file name stored there, "../outside.tavtem".
    QTest::newRow("factory file outside") << "factory:letters/escape";
    // Nothing in the text of this identifier is suspicious; only resolving the symbolic link shows
    // that the file lies elsewhere.
    QTest::newRow("link out") << "user:Linked/x.tavtem";
  }
  void identifiersNeverLeaveTheirFolder() {
    QFETCH(QString, identifier);
    write(factory() / "info.xml", TwoFolderInfo);
    fs::create_directories(templates());
    fs::create_directories(account->root() / "elsewhere");
    // The link can only be created once "Templates" exists, hence the order of these lines.
    fs::create_directory_symlink(account->root() / "elsewhere", templates() / "Linked");
    // Refusal is reported as an empty path. This differs from a missing file, whose identifier
    // still gives a path.
    QVERIFY(manager->templatePathForTemplateID(pf::String::fromUTF8(identifier.toStdString())).empty());
  }

  void templateNamesAreSingleNames() {
    QVERIFY(LWTemplateManager::isAcceptableTemplateName("Letter"));
    for (const char* name : {"", ".", "..", "a/b", "../x", "x:y", ".hidden"})
      QVERIFY2(!LWTemplateManager::isAcceptableTemplateName(pf::String::fromUTF8(name)), name);
  }

  void factoryFoldersFollowInfoXML() {
    // init() made the manager before this file existed, so the test depends on info.xml being read
    // on first use and not in the constructor.
    write(factory() / "info.xml", TwoFolderInfo);
    const auto& folders = manager->builtInSubfolders();
    // The empty folder and the folder without a name are left out.
    QCOMPARE(folders.size(), size_t(1));
    QCOMPARE(folders[0]->subfolderID(), pf::String("letters"));
    // "escape" is still listed, although asking for its path gives an empty one: listing does not
    // check where the file lies.
    QCOMPARE(ids(folders[0]->templateItems()), QStringList({"factory:letters/formal", "factory:letters/escape"}));
    const pf::String formal = "factory:letters/formal";
    QCOMPARE(manager->templatePathForTemplateID(formal), factory() / "letters" / "formal.tavtem");
    QCOMPARE(manager->localizedTemplateNameForID(formal), pf::String("Formal Letter"));
    QCOMPARE(manager->localizedTemplateDescriptionForID(formal), pf::String("A letter with a letterhead."));
    QVERIFY(!manager->factoryTemplateForID("factory:letters/none"));
  }

  // The shipped factory templates: every one listed opens as a new document holding its text, in its direction.
  void everyShippedFactoryTemplateOpens() {
    setenv("TAVREN_RESOURCES", (fs::path(std::getenv("TAVREN_SOURCE_DIR")) / "resources").c_str(), 1);
    // A new manager is made after the variable has changed, so that it reads the shipped resources
    // and not those of the account.
    auto shipped = pf::make<LWTemplateManager>();
    QStringList opened;
    for (const auto& folder : shipped->builtInSubfolders())
      for (const auto& item : folder->templateItems()) {
        const fs::path path = shipped->templatePathForTemplateID(item->itemID());
        const QString id = QString::fromStdString(item->itemID().utf8());
        pf::Ref<pf::Error> error;
        pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(
            path, LWTavrenDocumentController::PackageTemplateType, &error);
        QVERIFY2(document, qPrintable(id));
        const std::string text = document->textModel()->text()->string().utf8();
        // The size counts UTF-8 bytes, not characters: 40 bytes are only 20 Hebrew letters. The
        // default template is exempt from the minimum.
        if (id != "factory:default/default") QVERIFY2(text.size() > 40, qPrintable(id));
        // 0xD7 is the first byte of the Hebrew letters in UTF-8, for example D7 90 for alef. 0xD8
        // below likewise starts many Arabic letters, such as D8 A7 for alef.
        if (id.endsWith("-he")) QVERIFY2(text.find("\xd7") != std::string::npos, qPrintable(id));   // Hebrew letters
        if (id.endsWith("-ar")) QVERIFY2(text.find("\xd8") != std::string::npos, qPrintable(id));   // Arabic letters
        opened << id;
      }
    // Adding or removing a shipped template means changing this number. It also keeps the test
    // from passing when the loops find nothing.
    QCOMPARE(opened.size(), 10);
    QVERIFY(opened.contains("factory:books/book-he"));
  }

  void brokenOrMissingInfoGivesNoFactoryTemplates() {
    // The capture has to exist before the first lookup, which is what logs the message.
    pf::LogCapture log;
    QVERIFY(manager->builtInSubfolders().empty());
    QVERIFY(log.contains("LWTemplateManager unable to find factory templates info file"));
    write(factory() / "info.xml", "<factory><folder>");
    auto other = pf::make<LWTemplateManager>();
    QVERIFY(other->builtInSubfolders().empty());
    // rfind with position 0 tests for a prefix, so the parser's own wording after the bracket does
    // not matter.
    QVERIFY(log.lines().back().utf8().rfind("LWTemplateManager error parsing info dictionary (", 0) == 0);
    QVERIFY(other->templatePathForTemplateID("factory:default/default").empty());
    QVERIFY(other->localizedTemplateNameForID("factory:default/default").isNull());
    QCOMPARE(other->localizedTemplateDescriptionForID("factory:default/default"),
             pf::String("No description for this template"));
    // Nothing anywhere: one folder, "all", with no items.
    auto folders = other->templateSubfolders();
    QCOMPARE(folders.size(), size_t(1));
    QCOMPARE(folders[0]->subfolderID(), pf::String("all"));
    QVERIFY(folders[0]->templateItems().empty());
  }

  void userFoldersListOnlyWhatHoldsTemplates() {
    write(factory() / "info.xml", TwoFolderInfo);
    package(templates() / "Work" / "Report.tavtem");
    // A template in a nested folder is listed under its top category, "Work", while its identifier
    // keeps the whole path.
    write(templates() / "Work" / "Deeper" / "Memo.ttem");
    write(templates() / "Notes" / "readme.txt");
    package(templates() / "Loose.tavtem");
    const auto names = manager->userTemplateSubfolderNames();
    // "Loose.tavtem" is also a directory on disk but counts as a template, not as a category.
    // "Notes" is named here although it holds no template, and is left out of userSubfolders()
    // below.
    QCOMPARE(names.size(), size_t(2));
    QCOMPARE(names[0], pf::String("Notes"));
    QCOMPARE(names[1], pf::String("Work"));
    const auto& user = manager->userSubfolders();
    QCOMPARE(user.size(), size_t(1));
    QCOMPARE(ids(user[0]->templateItems()), QStringList({"user:Work/Deeper/Memo.ttem", "user:Work/Report.tavtem"}));
    // The all-templates folder holds the same items, factory first.
    auto all = manager->templateSubfolders();
    // Three folders: "all", the factory's "letters" and the user's "Work". The first holds two
    // factory and two user items, so index 2 is the first user item. Comparing pointers shows that
    // the item objects are shared, not made twice.
    QCOMPARE(all.size(), size_t(3));
    QCOMPARE(all[0]->templateItems().size(), size_t(4));
    QCOMPARE(all[0]->templateItems()[2].get(), user[0]->templateItems()[0].get());
    // A template at the top of "Templates" has no identifier, one in a category folder has.
    QVERIFY(manager->templateIDForTemplatePath(templates() / "Loose.tavtem").isNull());
    QCOMPARE(manager->templateIDForTemplatePath(templates() / "Work" / "Report.tavtem"),
             pf::String("user:Work/Report.tavtem"));
    // The cache holds until the folder is said to have changed, which is announced.
    package(templates() / "Notes" / "New.tavtem");
    QCOMPARE(manager->userSubfolders().size(), size_t(1));
    int posted = 0;
    pf::NotificationCenter::defaultCenter().addObserver(this, LWTemplateManager::DidChangeTemplateFolderNotification,
                                                        nullptr, [&](const pf::Notification&) { posted++; });
    manager->didModifyTemplates();
    // The observer captures a local variable by reference, so it must be removed before the
    // function ends.
    pf::NotificationCenter::defaultCenter().removeObserver(this);
    QCOMPARE(posted, 1);
    QCOMPARE(manager->userSubfolders().size(), size_t(2));
  }

  void migrationGathersOldTemplates() {
    // Two categories hold a file of the same name, so gathering them in one folder forces a
    // rename: one stays "x.ttem", the other becomes "x 1.ttem".
    const fs::path a = write(templates() / "A" / "x.ttem", "a");
    write(templates() / "B" / "x.ttem", "b");
    write(templates() / "C" / "keep.txt");
    // The older setting holds a full path. Migration has to turn it into an identifier that points
    // to the file's new place.
    pf::UserDefaults::standardUserDefaults()->setString(pf::String::fromUTF8(a.string()), "DefaultTemplatePath");
    LWTemplateManager::migrateTemplatesIfNeeded();
    const fs::path old = templates() / "Old Templates";
    QVERIFY(fs::exists(old / "x.ttem") && fs::exists(old / "x 1.ttem"));
    // Categories emptied by the move are removed, while "C" stays because it still holds another
    // file.
    QVERIFY(!fs::exists(templates() / "A") && !fs::exists(templates() / "B"));
    QVERIFY(fs::exists(templates() / "C" / "keep.txt"));
    QVERIFY(pf::UserDefaults::standardUserDefaults()->boolForKey("LWDidMigrateTemplates"));
    QCOMPARE(LWTavrenDocumentController::defaultTemplateID(), pf::String("user:Old Templates/x.ttem"));
    // The next start changes nothing.
    write(templates() / "D" / "y.ttem");
    LWTemplateManager::migrateTemplatesIfNeeded();
    QVERIFY(fs::exists(templates() / "D" / "y.ttem"));
  }

  void migrationOfAnInstallationWithoutTemplatesWritesABlankOne() {
    // Gives the account a support folder with content but no "Templates" folder.
    fs::create_directories(account->supportFolder() / "Style Sets");
    // "Templates" is made, with "My Templates" and the blank template in it, which becomes the default.
    LWTemplateManager::migrateTemplatesIfNeeded();
    QVERIFY(fs::exists(templates() / "My Templates" / "blank-migrated.tavtem" / "main.xml"));
    QCOMPARE(LWTavrenDocumentController::defaultTemplateID(), pf::String("user:My Templates/blank-migrated.tavtem"));
    QVERIFY(!LWTavrenDocumentController::defaultTemplatePath().empty());
  }
};

// Supplies main() with the application object. The .moc file has to be included after it because
// the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TemplateManagerTest)
#include "TemplateManagerTest.moc"
