// The application-support resources: what creates folders and what never does, keyed resources side by side,
// listings (nil against empty, case-sensitive extensions, packages, links never followed) and refused names.
#include <QtTest>
#include <filesystem>
#include <fstream>

#include "AppTestSupport.h"
#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Values.h"

namespace fs = std::filesystem;

namespace {

// Missing parent folders are created too, so one call can set up a nested tree. The content is a
// single "x", which a later test relies on as a file that is not a dictionary.
void touch(const fs::path& p) {
  fs::create_directories(p.parent_path());
  std::ofstream(p) << "x";
}

// A null list and an empty one both give an empty result, so tests that care about the difference
// check the pointer or the count directly.
QStringList names(const pf::Array* list) {
  QStringList out;
  for (uint32_t i = 0; list && i < list->count(); i++) out << QString::fromStdString(pf::stringValue((*list)[i]).utf8());
  return out;
}

}  // namespace

// Each test works in its own FreshAccount, while the manager is one shared object for the whole
// run. Results are checked twice where it matters: through the manager's answer and directly on
// disk under the account's folders.
class ResourceManagerTest : public QObject {
  Q_OBJECT
  LWApplicationSupportResourceManager* manager() { return LWApplicationSupportResourceManager::sharedManager(); }

 private slots:
  // The order matters: the existence questions come first, while nothing has been made, and even
  // the support folder itself must still be absent after them. Only then does the composing call
  // create the folder, which turns the same question's answer to true.
  void existenceTestsCreateNothing() {
    apptest::FreshAccount account;
    QVERIFY(!manager()->resourceFolderExistsWithFolder("Style Sets"));
    QVERIFY(!manager()->resourceFileExistsWithFolder("Style Sets", "Mine", "sset"));
    QVERIFY(!fs::exists(account.supportFolder()));
    const pf::String path = manager()->composeReasourceFolderPathWhileCreatingFolders("Style Sets");
    QCOMPARE(QString::fromStdString(path.utf8()),
             QString::fromStdString((account.supportFolder() / "Style Sets").string()));
    QVERIFY(manager()->resourceFolderExistsWithFolder("Style Sets"));
    // The full path makes the folders, never the file.
    const pf::String file = manager()->composeFullResourceFilePathWithFolder("Learned Spellings", "Learned Spellings", "xml");
    QVERIFY(fs::is_directory(account.supportFolder() / "Learned Spellings"));
    QVERIFY(!fs::exists(file.utf8()));
  }

  void keyedResourcesKeepEveryVersion() {
    apptest::FreshAccount account;
    // A key is the resource name, a colon and the version, which lets several versions sit in one
    // file.
    QCOMPARE(LWApplicationSupportResourceManager::composeKey("RTFFontMappingTable", 1),
             pf::String("RTFFontMappingTable:1"));
    // Loading with createFile from a missing file makes an empty dictionary file and answers nothing.
    QVERIFY(!manager()->loadResourceWithKey("Table", 1, "Font Mappings", "RTF Font Mappings", "plist", true));
    const fs::path file = account.supportFolder() / "Font Mappings" / "RTF Font Mappings.plist";
    QVERIFY(fs::exists(file));
    QVERIFY(manager()->saveResource(pf::make<pf::StringObject>(pf::String("one")).get(), "Table", 1, "Font Mappings",
                                    "RTF Font Mappings", "plist"));
    // Same name and same file as the save before, only the version differs. This save has to add
    // to the dictionary already on disk rather than replace it.
    QVERIFY(manager()->saveResource(pf::make<pf::StringObject>(pf::String("two")).get(), "Table", 2, "Font Mappings",
                                    "RTF Font Mappings", "plist"));
    // Reading version 1 after version 2 was saved is what proves that the older entry survived.
    QCOMPARE(pf::stringValue(manager()->loadResourceWithKey("Table", 1, "Font Mappings", "RTF Font Mappings", "plist", false).get()),
             pf::String("one"));
    QCOMPARE(pf::stringValue(manager()->loadResourceWithKey("Table", 2, "Font Mappings", "RTF Font Mappings", "plist", false).get()),
             pf::String("two"));
  }

  void aFileThatIsNotADictionaryIsNeverOverwritten() {
    apptest::FreshAccount account;
    const fs::path file = account.supportFolder() / "Font Mappings" / "Broken.plist";
    touch(file);
    pf::LogCapture log;
    // A number is a value the file could hold, so the refusal comes from the existing content and
    // not from what is being saved.
    QVERIFY(!manager()->saveResource(pf::Number::withInt(3).get(), "Table", 1, "Font Mappings", "Broken", "plist"));
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    QCOMPARE(content, std::string("x"));
    // The refusal is reported exactly once.
    QCOMPARE(log.lines().size(), size_t(1));
  }

  void aNewFileAppearsOnlyWhole() {
    apptest::FreshAccount account;
    // A value the file cannot hold is refused and leaves no file behind (no empty one for a reader to find).
    struct NotAPropertyList : pf::Object {};
    pf::LogCapture log;
    QVERIFY(!manager()->saveResource(pf::make<NotAPropertyList>().get(), "Set", 4, "Style Sets", "Mine", "sset"));
    QVERIFY(!fs::exists(account.supportFolder() / "Style Sets" / "Mine.sset"));
    // The same key and file name succeed with a storable value, so the refused save left nothing
    // behind that blocks a later one.
    QVERIFY(manager()->saveResource(pf::make<pf::StringObject>(pf::String("one")).get(), "Set", 4, "Style Sets",
                                    "Mine", "sset"));
    QCOMPARE(pf::stringValue(manager()->loadResourceWithKey("Set", 4, "Style Sets", "Mine", "sset", false).get()),
             pf::String("one"));
  }

  void listingsMatchExtensionsExactly() {
    apptest::FreshAccount account;
    const fs::path sets = account.supportFolder() / "Style Sets";
    // No file of the extension: nil from the flat listing, an empty array from the item listing.
    manager()->composeReasourceFolderPathWhileCreatingFolders("Style Sets");
    QVERIFY(!manager()->enumerateFilesInFolder("Style Sets", "sset"));
    QCOMPARE(manager()->enumerateApplicationSupportItemsInFolder("Style Sets", "sset")->count(), 0u);
    touch(sets / "Book.sset");
    touch(sets / "Upper.SSET");
    touch(sets / "notes.txt");
    touch(sets / "Old" / "Letter.sset");
    touch(sets / "Old" / "Deeper" / "Memo.sset");
    fs::create_directories(sets / "Package.sset");
    // Names come back without their extension. Upper.SSET fails on case, notes.txt on its
    // extension, the files under Old because the flat listing does not descend, and Package.sset
    // because it is a directory.
    QCOMPARE(names(manager()->enumerateFilesInFolder("Style Sets", "sset").get()), QStringList({"Book"}));
    pf::Ref<pf::Array> items = manager()->enumerateApplicationSupportItemsInFolder("Style Sets", "sset");
    // Book, Old and Package, in that order; the casts below rely on these positions. Upper.SSET
    // and notes.txt are left out here as well.
    QCOMPARE(items->count(), 3u);
    auto* book = dynamic_cast<pf::Dictionary*>((*items)[0]);
    auto* old = dynamic_cast<pf::Dictionary*>((*items)[1]);
    auto* package = dynamic_cast<pf::Dictionary*>((*items)[2]);
    QCOMPARE(book->stringForKey("name"), pf::String("Book"));
    QCOMPARE(old->stringForKey("name"), pf::String("Old"));
    QVERIFY(dynamic_cast<pf::Number*>(old->objectForKey("is-folder"))->boolValue());
    auto* contents = dynamic_cast<pf::Array*>(old->objectForKey("contents"));
    QCOMPARE(contents->count(), 2u);
    // Deeper levels are flattened into the subfolder's contents: Old/Deeper/Memo.sset is listed as
    // "Deeper/Memo", a path relative to Old, and Deeper gets no entry of its own.
    QCOMPARE(dynamic_cast<pf::Dictionary*>((*contents)[0])->stringForKey("name"), pf::String("Deeper/Memo"));
    QCOMPARE(dynamic_cast<pf::Dictionary*>((*contents)[1])->stringForKey("name"), pf::String("Letter"));
    // A folder carrying the extension is a resource, not a subfolder.
    QCOMPARE(package->stringForKey("name"), pf::String("Package"));
    QVERIFY(!dynamic_cast<pf::Number*>(package->objectForKey("is-folder"))->boolValue());
  }

  // Sets up three kinds of link: to a folder outside, to an ancestor folder, which would recurse
  // if followed, and to a single file. A real file buried deep in plain folders then tests the
  // depth limit separately.
  void linksAreNeverFollowedAndDepthIsBounded() {
    apptest::FreshAccount account;
    const fs::path exprs = account.supportFolder() / "Find Expressions";
    const fs::path outside = account.root() / "outside";
    touch(outside / "Secret.findex");
    touch(exprs / "Own.findex");
    fs::create_directories(exprs / "Group");
    fs::create_directory_symlink(outside, exprs / "Linked");
    fs::create_directory_symlink(exprs, exprs / "Group" / "Loop");
    fs::create_symlink(outside / "Secret.findex", exprs / "Alias.findex");
    fs::path deep = exprs / "Group";
    // Puts the file 20 folders below Group, with no link on the way, so only the depth limit can
    // keep it out of the listing.
    for (int i = 0; i < 20; i++) deep /= "d";
    touch(deep / "TooDeep.findex");
    pf::Ref<pf::Array> items = manager()->enumerateApplicationSupportItemsInFolder("Find Expressions", "findex");
    QStringList top;
    for (uint32_t i = 0; i < items->count(); i++)
      top << QString::fromStdString(dynamic_cast<pf::Dictionary*>((*items)[i])->stringForKey("name").utf8());
    // Linked and Alias are missing although their targets hold matching files.
    QCOMPARE(top, QStringList({"Group", "Own"}));
    auto* group = dynamic_cast<pf::Dictionary*>((*items)[0]);
    // Group is still listed, but empty. Following Loop would have added Own, and a listing without
    // a depth limit would have added TooDeep.
    QCOMPARE(dynamic_cast<pf::Array*>(group->objectForKey("contents"))->count(), 0u);
    QCOMPARE(names(manager()->enumerateFilesInFolder("Find Expressions", "findex").get()), QStringList({"Own"}));
  }

  // Qt Test calls the slot of the same name without the suffix once per row, and QFETCH there
  // picks the values up by column name.
  void namesThatLeaveTheirFolderAreRefused_data() {
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("file");
    QTest::newRow("parent folder") << ".." << "x";
    // This folder name begins with an ordinary component, so checking only the start of a name
    // would let it through.
    QTest::newRow("slash in folder") << "Templates/../.." << "x";
    QTest::newRow("slash in file") << "Templates" << "../../escape";
    QTest::newRow("dot file") << "Templates" << "..";
    QTest::newRow("empty folder") << "" << "x";
  }
  void namesThatLeaveTheirFolderAreRefused() {
    QFETCH(QString, folder);
    QFETCH(QString, file);
    apptest::FreshAccount account;
    pf::LogCapture log;
    const pf::String f = pf::String::fromUTF8(folder.toStdString()), n = pf::String::fromUTF8(file.toStdString());
    // The final true asks for the file to be created as well, and a refused name must still give a
    // null path.
    QVERIFY(manager()->composeResourceFilePathWhileCreatingFoldersAndFilesWithFolder(f, n, "plist", true).isNull());
    QVERIFY(!manager()->saveResource(pf::Number::withInt(1).get(), "k", 0, f, n, "plist"));
    // The arguments run file, extension, folder here, unlike the folder-first order of the other
    // calls. Nothing is returned, so the disk scan below is the check.
    manager()->deleteResourceFile(n, "plist", f);
    QVERIFY(!manager()->resourceFileExistsWithFolder(f, n, "plist"));
    // Nothing was written anywhere but the product folder.
    for (const auto& e : fs::recursive_directory_iterator(account.root()))
      QVERIFY2(!e.is_regular_file(), e.path().c_str());
  }

  // Both files share folder and extension, so only the name decides which one goes.
  void deletingRemovesOnlyTheNamedFile() {
    apptest::FreshAccount account;
    touch(account.supportFolder() / "Find Actions" / "Mine.findact");
    touch(account.supportFolder() / "Find Actions" / "Other.findact");
    manager()->deleteResourceFile("Mine", "findact", "Find Actions");
    QVERIFY(!fs::exists(account.supportFolder() / "Find Actions" / "Mine.findact"));
    QVERIFY(fs::exists(account.supportFolder() / "Find Actions" / "Other.findact"));
  }
};

// The test class is declared in this source file, so the moc output has to be included after it
// for the Q_OBJECT code to be built.
QTEST_MAIN(ResourceManagerTest)
#include "ResourceManagerTest.moc"
