// Stored autotitle setups: save and load through asup files, older versioned entries (the package and the legacy
// sequential form), the move from the older folder and the factory setups on first use, the name order, unsafe
// names and the factory default setup.

#include <gtest/gtest.h>

#include <filesystem>

#include "features/autotitles/LWAutotitleSetupList.h"
#include "model/storage/LWSequentialTextObjectClasses.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/SequentialArchiver.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// Works on the real setup folders of the application support directory, which outlast a test. They
// are cleared before as well as after, so that remains of an interrupted run do not disturb the
// next one.
class LWAutotitleSetupListTest : public testing::Test {
 protected:
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  // Removes the current and the older folder together, because the installation decides by what it
  // finds in either of them.
  static void clear() {
    pf::removeItem(LWAutotitleSetupList::setupsFolder());
    pf::removeItem(pf::applicationSupportDirectory() / "Autonumbering Setups");
  }
  // Puts the given name on the first flow of the first level. The tests recognise by it whose
  // content was loaded, independently of the setup's own name, which follows the file.
  static pf::Ref<LWAutotitleSetup> sample(const char* firstFlowName) {
    pf::Ref<LWAutotitleSetup> setup = LWAutotitleSetup::setupWithStyleSet(nullptr);
    setup->levels()[0].front()->setName(pf::String(firstFlowName));
    return setup;
  }
  // Writes a file with a single version entry, so a test can decide which stored form is found.
  // The directories are created first because clear() removes them. A failing ASSERT leaves this
  // helper but not the test that called it.
  static void writeEntry(const fs::path& path, const pf::String& key, const pf::Ref<pf::Data>& data) {
    auto dictionary = pf::make<pf::MutableDictionary>();
    dictionary->setObject(data, key);
    fs::create_directories(path.parent_path());
    ASSERT_TRUE(pf::PropertyList::writeToFile(dictionary.get(), path, pf::PropertyList::Format::XML));
  }
  LWAutotitleSetupList list;
};

TEST_F(LWAutotitleSetupListTest, SavedSetupLoadsUnderItsFileName) {
  int notifications = 0;
  auto token = pf::NotificationCenter::defaultCenter().addObserver(
      nullptr, pf::String(LWAutotitleSetupListChangedNotification), nullptr,
      [&](const pf::Notification&) { ++notifications; });
  pf::Ref<LWAutotitleSetup> setup = sample("Chapter");
  // A name that differs from the file's, to prove that the loaded setup is named after the file
  // and not after what was stored.
  setup->setName(pf::String("Something else"));
  ASSERT_TRUE(list.saveSetup(setup.get(), pf::String("Thesis")));
  EXPECT_TRUE(list.setupExists(pf::String("Thesis")));
  pf::Ref<LWAutotitleSetup> back = list.setupWithName(pf::String("Thesis"), nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->name(), "Thesis");
  EXPECT_EQ(back->levels()[0].front()->name(), "Chapter");
  // Sets the names equal before the comparison, so that it tests the rest of the content.
  setup->setName(back->name());
  EXPECT_TRUE(back->isDeeplyEqual(setup.get(), false));

  list.deleteSetup(pf::String("Thesis"));
  list.deleteSetup(pf::String("Thesis"));  // missing: only the notification
  EXPECT_FALSE(list.setupExists(pf::String("Thesis")));
  EXPECT_EQ(list.setupWithName(pf::String("Thesis"), nullptr), nullptr);
  // One notification for saving and one for each of the two deletions, the second of which found
  // no file.
  EXPECT_EQ(notifications, 3);
  // The observer refers to the local counter, so it must be gone before the counter is.
  pf::NotificationCenter::defaultCenter().removeObserverToken(token);
}

TEST_F(LWAutotitleSetupListTest, OlderEntriesLoadAndAreKeptBesideVersionFive) {
  // Version 3 holding the package form; saving adds version 5 and keeps it.
  fs::path path = LWAutotitleSetupList::pathForName(pf::String("Old"));
  pf::Ref<pf::Dictionary> packaged = LWAutotitleSetupList::fileDictionaryBySettingSetup(nullptr, sample("Three").get());
  // Takes the data made for version 5 and files it under the key of version 3, which is how an
  // older file with the package form is imitated.
  writeEntry(path, pf::String("LWAutonumberingSetupData:3"),
             pf::Ref<pf::Data>(packaged->objectForKeyOfClass<pf::Data>(pf::String("LWAutonumberingSetupData:5"))));
  ASSERT_EQ(list.setupWithName(pf::String("Old"), nullptr)->levels()[0].front()->name(), "Three");
  ASSERT_TRUE(list.saveSetup(sample("Five").get(), pf::String("Old")));
  // Reads the file directly, because the list hands back a single setup and does not show which
  // entries lie beside each other.
  pf::Ref<pf::Object> file = pf::PropertyList::readFromFile(path);
  auto* dictionary = dynamic_cast<pf::Dictionary*>(file.get());
  ASSERT_TRUE(dictionary);
  EXPECT_TRUE(dictionary->containsKey(pf::String("LWAutonumberingSetupData:3")));
  EXPECT_TRUE(dictionary->containsKey(pf::String("LWAutonumberingSetupData:5")));
  // With versions 3 and 5 in the same file, the newer entry wins.
  EXPECT_EQ(list.setupWithName(pf::String("Old"), nullptr)->levels()[0].front()->name(), "Five");

  // Version 0 holding the setup itself in the sequential form.
  pf::Ref<pf::Data> legacy =
      pf::SequentialArchiver::archivedDataWithRootObject(sample("Legacy").get(), LWSequentialTextObjectClasses::registry());
  ASSERT_TRUE(legacy);
  writeEntry(LWAutotitleSetupList::pathForName(pf::String("Legacy")), pf::String("LWAutonumberingSetupData:0"), legacy);
  pf::Ref<LWAutotitleSetup> read = list.setupWithName(pf::String("Legacy"), nullptr);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->levels()[0].front()->name(), "Legacy");
  EXPECT_EQ(read->name(), "Legacy");

  // No known version, a damaged entry, or no property list at all: no setup.
  writeEntry(LWAutotitleSetupList::pathForName(pf::String("Future")), pf::String("LWAutonumberingSetupData:6"), legacy);
  EXPECT_EQ(list.setupWithName(pf::String("Future"), nullptr), nullptr);
  // The 13 bytes are two leading bytes and the 11 letters of the word, with no object behind them:
  // a start that looks right and then breaks off.
  writeEntry(LWAutotitleSetupList::pathForName(pf::String("Damaged")), pf::String("LWAutonumberingSetupData:5"),
             pf::Data::withBytes("\x04\x0bstreamtyped", 13));
  EXPECT_EQ(list.setupWithName(pf::String("Damaged"), nullptr), nullptr);
  tavren_test::writeFile(LWAutotitleSetupList::pathForName(pf::String("Text")), "not a property list");
  EXPECT_EQ(list.setupWithName(pf::String("Text"), nullptr), nullptr);
}

TEST_F(LWAutotitleSetupListTest, FirstUseMovesOlderSetupsOrInstallsTheFactorySet) {
  const fs::path older = pf::applicationSupportDirectory() / "Autonumbering Setups";
  // The nested folder shows that the whole tree is taken over, not just the files at the top.
  fs::create_directories(older / "Nested");
  pf::Ref<pf::Data> mine = pf::PropertyList::write(
      LWAutotitleSetupList::fileDictionaryBySettingSetup(nullptr, sample("Mine").get()).get(), pf::PropertyList::Format::XML);
  pf::writeFileAtomically(older / "Mine.asup", *mine);
  tavren_test::writeFile(older / "Nested" / "Deep.asup", "x");

  LWAutotitleSetupList::installSetups();
  // The list shows the setups directly in the folder; Deep.asup has been brought along but does
  // not appear.
  EXPECT_EQ(list.setupNamesArray(), (std::vector<pf::String>{pf::String("Mine")}));
  EXPECT_TRUE(fs::exists(LWAutotitleSetupList::setupsFolder() / "Nested" / "Deep.asup"));
  // The older folder keeps its file: the setups are copied, so it can still be used as before.
  EXPECT_TRUE(fs::exists(older / "Mine.asup"));
  ASSERT_TRUE(list.setupWithName(pf::String("Mine"), nullptr));

  // Both folders present: nothing is copied again.
  tavren_test::writeFile(older / "Later.asup", "x");
  LWAutotitleSetupList::installSetups();
  EXPECT_FALSE(list.setupExists(pf::String("Later")));

  // An empty folder receives the factory setups, which load.
  clear();
  // The folder exists but is empty, and there is no older one to copy from, which leaves the
  // factory setups.
  fs::create_directories(LWAutotitleSetupList::setupsFolder());
  LWAutotitleSetupList::installSetups();
  std::vector<pf::String> names = list.setupNamesArray();
  EXPECT_EQ(names, (std::vector<pf::String>{pf::String("Chapters"), pf::String("Standard")}));
  // Loading each one matters, because a damaged factory file would still be listed by its name.
  for (const pf::String& name : names) EXPECT_TRUE(list.setupWithName(name, nullptr)) << name.utf8();
}

TEST_F(LWAutotitleSetupListTest, NamesSortWithNumbersAndUnsafeNamesAreRefused) {
  // The names are saved out of order and mix cases and numbers. Plain character order would put
  // "B" before "a" and "b10" before "b9"; the expected order has neither.
  for (const char* name : {"b10", "a", "B", "b9"}) ASSERT_TRUE(list.saveSetup(sample("x").get(), pf::String(name)));
  // A file with another extension in the same folder must not be listed as a setup.
  tavren_test::writeFile(LWAutotitleSetupList::setupsFolder() / "notes.txt", "x");
  EXPECT_EQ(list.setupNamesArray(),
            (std::vector<pf::String>{pf::String("a"), pf::String("B"), pf::String("b9"), pf::String("b10")}));

  // Saving, loading and asking for existence must each refuse these names, since each turns a name
  // into a path. A name such as "../escape" would lead out of the setups folder, and the last
  // check makes sure that nothing was written there.
  for (const char* name : {"../escape", "a/b", "", ".hidden", ".."}) {
    EXPECT_FALSE(list.saveSetup(sample("x").get(), pf::String(name))) << name;
    EXPECT_EQ(list.setupWithName(pf::String(name), nullptr), nullptr) << name;
    EXPECT_FALSE(list.setupExists(pf::String(name))) << name;
  }
  EXPECT_FALSE(fs::exists(pf::applicationSupportDirectory() / "escape.asup"));
}

TEST_F(LWAutotitleSetupListTest, FactoryDefaultSetupIsNamedUntitled) {
  pf::Ref<LWAutotitleSetup> setup = list.getDefaultSetup(nullptr);
  ASSERT_TRUE(setup);
  EXPECT_EQ(setup->name(), "untitled setup");
  // The default is compared with a freshly made setup. The name is copied over first, since it is
  // the one intended difference.
  pf::Ref<LWAutotitleSetup> expected = LWAutotitleSetup::setupWithStyleSet(nullptr);
  expected->setName(setup->name());
  EXPECT_TRUE(setup->isDeeplyEqual(expected.get(), true));
}

}  // namespace
