// Reference format files: the factory formats on the first run only, save and load under the file's name, the
// notification, the default format name, unsafe names and unreadable files.

#include <gtest/gtest.h>

#include <filesystem>

#include "features/references/LWXrefFormatManager.h"
#include "platform/foundation/Alert.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestEnvironment.h"

namespace {

namespace fs = std::filesystem;

// The manager member is constructed before SetUp runs and before a test creates files, so its
// answers have to come from the folder as it is at each call.
class LWXrefFormatManagerTest : public testing::Test {
 protected:
  void SetUp() override { pf::removeItem(LWXrefFormatManager::formatsFolder()); }
  void TearDown() override { pf::removeItem(LWXrefFormatManager::formatsFolder()); }
  // Builds a new object at each call, so a comparison with a loaded format is one of content. The
  // Hebrew text, with a space at both ends, takes text outside ASCII through the save and load.
  static pf::Ref<LWReferenceFormat> titleAndPage(const char* name) {
    return pf::make<LWReferenceFormat>(
        std::vector<pf::Ref<LWReferenceFormatElement>>{
            LWReferenceFormatElement::elementOfType(LWReferenceFormatElement::kAutotitleTitle),
            LWReferenceFormatElement::freeTextElementWithText(pf::String::fromUTF8(" בעמוד ")),
            LWReferenceFormatElement::pageNumberElement()},
        pf::String(name));
  }
  LWXrefFormatManager manager;
};

TEST_F(LWXrefFormatManagerTest, FactoryFormatsAreCopiedOnTheFirstRunOnly) {
  LWXrefFormatManager::initialize();
  std::vector<pf::String> names = manager.referenceFormatNames();
  EXPECT_EQ(names, (std::vector<pf::String>{pf::String("Image title"), pf::String("Number"), pf::String("Page#"),
                                            pf::String("Title on page")}));
  for (const pf::String& name : names) {
    pf::Ref<LWReferenceFormat> format = manager.referenceFormatNamed(name, nullptr);
    ASSERT_TRUE(format) << name.utf8();
    EXPECT_EQ(format->formatName(), name);
    EXPECT_FALSE(format->elements().empty());
  }
  // Only the files are removed, not the folder. The empty list after the second initialize shows
  // that deleted formats do not come back.
  for (const pf::String& name : names) pf::removeItem(LWXrefFormatManager::pathForName(name));
  LWXrefFormatManager::initialize();
  EXPECT_TRUE(manager.referenceFormatNames().empty());
}

TEST_F(LWXrefFormatManagerTest, SavedFormatLoadsUnderItsFileNameAndPostsOnce) {
  int posted = 0;
  auto token = pf::NotificationCenter::defaultCenter().addObserver(
      nullptr, pf::String(LWreferenceFormatNotificationReferenceFormatAddedOrChanged), nullptr,
      [&](const pf::Notification&) { ++posted; });
  // The format calls itself "Old name" but is saved as X. The second argument decides both the
  // file and the name seen on reading back.
  ASSERT_TRUE(manager.saveReferenceFormat(titleAndPage("Old name").get(), pf::String("X")));
  EXPECT_EQ(posted, 1);
  EXPECT_TRUE(manager.referenceFormatWithNameExists(pf::String("X")));
  pf::Ref<LWReferenceFormat> back = manager.referenceFormatNamed(pf::String("X"), nullptr);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->formatName(), "X");
  EXPECT_TRUE(back->isDeeplyEqual(titleAndPage("X").get(), false));

  // Replacing keeps one file and posts once more; the name inside the file is not trusted.
  auto pageOnly = pf::make<LWReferenceFormat>(
      std::vector<pf::Ref<LWReferenceFormatElement>>{LWReferenceFormatElement::pageNumberElement()}, pf::String("Y"));
  ASSERT_TRUE(manager.saveReferenceFormat(pageOnly.get(), pf::String("X")));
  EXPECT_EQ(posted, 2);
  EXPECT_EQ(manager.referenceFormatNames(), (std::vector<pf::String>{pf::String("X")}));
  // The archive comes from a format named Y, was saved as X and is now read as Z; the name of the
  // file wins over both.
  fs::copy_file(LWXrefFormatManager::pathForName(pf::String("X")), LWXrefFormatManager::pathForName(pf::String("Z")));
  EXPECT_EQ(manager.referenceFormatNamed(pf::String("Z"), nullptr)->formatName(), "Z");
  // One element, the page number, and not the three of the first save: the content was replaced as
  // well.
  EXPECT_EQ(manager.referenceFormatNamed(pf::String("Z"), nullptr)->elements().size(), 1u);
  // The callback refers to the local posted, so it has to go before this function returns.
  pf::NotificationCenter::defaultCenter().removeObserverToken(token);
}

TEST_F(LWXrefFormatManagerTest, UnsafeNamesAndUnreadableFilesGiveNothing) {
  // Saving and loading must refuse the same names: those with a path separator, the empty one, the
  // parent folder entry and one with a leading dot.
  for (const char* name : {"../escape", "a/b", "", "..", ".hidden"}) {
    EXPECT_FALSE(manager.saveReferenceFormat(titleAndPage("x").get(), pf::String(name))) << name;
    EXPECT_EQ(manager.referenceFormatNamed(pf::String(name), nullptr), nullptr) << name;
  }
  EXPECT_FALSE(fs::exists(pf::applicationSupportDirectory() / "escape.refformat"));
  // The saves above were refused, so the folder may not exist yet when the file is written by
  // hand.
  fs::create_directories(LWXrefFormatManager::formatsFolder());
  // The text breaks off inside an element and closes none, so it can't be parsed as XML. The
  // answer is null, the same as for a missing file.
  tavren_test::writeFile(LWXrefFormatManager::pathForName(pf::String("Broken")), "<archive><root><format>rf-9");
  EXPECT_EQ(manager.referenceFormatNamed(pf::String("Broken"), nullptr), nullptr);
  EXPECT_EQ(manager.referenceFormatNamed(pf::String("Missing"), nullptr), nullptr);
}

TEST_F(LWXrefFormatManagerTest, DefaultFormatNameIsPageNumberUntilSet) {
  LWXrefFormatManager::initialize();
  // The fixture clears only the folder, and user defaults outlast it. The key is removed here so
  // that a stored choice can't hide the fallback, and again at the end so that this one doesn't
  // reach other tests.
  pf::UserDefaults::standardUserDefaults()->removeObjectForKey(pf::String(LWDefaultReferenceFormatPreferenceKey));
  EXPECT_EQ(manager.defaultReferenceFormatName(), "Page#");
  manager.setDefaultReferenceFormatName(pf::String("Title on page"));
  EXPECT_EQ(manager.defaultReferenceFormatName(), "Title on page");
  pf::UserDefaults::standardUserDefaults()->removeObjectForKey(pf::String(LWDefaultReferenceFormatPreferenceKey));
}

// A save that fails shows the alert, posts nothing and leaves what was at the file's place as it was.
TEST_F(LWXrefFormatManagerTest, FailedSaveShowsTheAlertAndLosesNothing) {
  std::vector<pf::Alert> alerts;
  // The alerts are collected instead of shown. The handler it replaces is kept, to be put back
  // below.
  auto previous = pf::setAlertHandler([&](const pf::Alert& a) { alerts.push_back(a); });
  int posted = 0;
  auto token = pf::NotificationCenter::defaultCenter().addObserver(
      nullptr, pf::String(LWreferenceFormatNotificationReferenceFormatAddedOrChanged), nullptr,
      [&](const pf::Notification&) { ++posted; });
  // The place of "Held" is taken by a folder holding a file: the atomic replace cannot go through.
  const fs::path held = LWXrefFormatManager::pathForName(pf::String("Held"));
  fs::create_directories(held);
  tavren_test::writeFile(held / "keep.txt", "kept");
  // Counted after Held is made and before the saves, so a temporary file left by either of them
  // would raise the later count.
  const size_t before = std::distance(fs::directory_iterator(LWXrefFormatManager::formatsFolder()), {});
  EXPECT_FALSE(manager.saveReferenceFormat(titleAndPage("x").get(), pf::String("Held")));
  // This save fails for another reason, a refused name, but must raise the same alert, which makes
  // two in all.
  EXPECT_FALSE(manager.saveReferenceFormat(titleAndPage("x").get(), pf::String("../escape")));
  // Handler and observer refer to locals of this test. Both are undone before the ASSERT_EQ below,
  // which returns at once on failure and would leave them behind.
  pf::setAlertHandler(previous);
  pf::NotificationCenter::defaultCenter().removeObserverToken(token);
  ASSERT_EQ(alerts.size(), 2u);
  for (const pf::Alert& a : alerts) {
    EXPECT_EQ(a.title.utf8(), "Can't save Reference Format");
    EXPECT_EQ(a.informativeText.utf8(), "Could not save the Reference Format.");
    EXPECT_EQ(a.button.utf8(), "OK");
  }
  EXPECT_EQ(posted, 0);
  EXPECT_EQ(tavren_test::readFile(held / "keep.txt"), "kept");
  EXPECT_EQ(size_t(std::distance(fs::directory_iterator(LWXrefFormatManager::formatsFolder()), {})), before)
      << "no temporary file left behind";
}

}  // namespace
