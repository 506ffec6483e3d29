// The global styles of older versions: the newest version in a kind's file wins, the user default under the last
// old key is read only without a file, a character manager of class version 0 has no trailing number, and damaged
// or foreign data yields nothing.

#include <gtest/gtest.h>

#include "features/styles/LWLegacyStyleManagers.h"
#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "model/styles/LWCharacterStyle.h"
#include "model/styles/LWPageStyle.h"
#include "model/styles/LWParagraphStyle.h"
#include "model/styles/LWSequentialStyleClasses.h"
#include "model/styles/StylesTestSupport.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/SequentialArchiver.h"
#include "platform/foundation/UserDefaults.h"

namespace {

// A manager as an old version archived it: the class name and version, the styles, the trailing number or not.
class OldManager final : public pf::Object {
 public:
  // The flag is fixed at construction because the encoder registered in archive() sees the
  // finished object alone and takes from it whether to write the number after the styles.
  OldManager(pf::Ref<pf::Array> styles, bool trailingNumber) : styles(std::move(styles)), trailing(trailingNumber) {}
  pf::Ref<pf::Array> styles;
  bool trailing;
};

pf::Ref<pf::Data> archive(const char* className, int32_t version, std::initializer_list<pf::Ref<pf::Object>> styles) {
  // A registry local to this call, so the same OldManager type can be registered under another
  // class name and version in the next call without the two entries meeting.
  pf::SequentialClassRegistry registry = LWSequentialStyleClasses::registry();
  // The chain is written from the class itself up to NSObject. The given version belongs to the
  // first entry, while the superclasses stay at version 0, and the name OldManager never reaches
  // the archive.
  registry.addEncodable(typeid(OldManager), {{className, version}, {"LWStyleManager", 0}, {"LWStyleList", 0}, {"NSObject", 0}},
                        [](const pf::Object& object, pf::SequentialArchiver& coder) {
                          const auto& manager = static_cast<const OldManager&>(object);
                          coder.encodeObject(manager.styles.get());
                          // The number comes after the array, so a reader that expects it where it
                          // is absent, or the reverse, loses its place in the stream.
                          if (manager.trailing) {
                            const double zero = 0.0;
                            coder.encodeValueOfObjCType("d", &zero);
                          }
                        });
  // The number depends on both name and version: "LWCharacterStyleManager" with 1 gives true, with
  // 0 false, and "LWPageStyleManager" gives false for any version. The std::string makes this a
  // comparison of text, not of pointers.
  const bool trailing = std::string(className) == "LWCharacterStyleManager" && version != 0;
  auto manager = pf::make<OldManager>(pf::make<pf::Array>(styles), trailing);
  return pf::SequentialArchiver::archivedDataWithRootObject(manager.get(), registry);
}

pf::Ref<LWPageStyle> page(const char* name) {
  return LWPageStyle::styleWithPageStyleName(pf::String(name), nullptr, nullptr);
}

// The cast to LWStyle is unchecked, so the array must hold nothing but styles. A null array gives
// an empty list, the same as an array without styles.
std::vector<pf::String> namesOf(const pf::Array* styles) {
  std::vector<pf::String> names;
  if (styles)
    for (const pf::Ref<pf::Object>& object : *styles) names.push_back(static_cast<LWStyle*>(object.get())->name());
  return names;
}

class LWLegacyStyleManagersTest : public testing::Test {
 protected:
  // Files and user defaults outlive a test, so they are cleared before as well as after: a run
  // that was broken off must not feed its data to the next one.
  void SetUp() override { clear(); }
  void TearDown() override { clear(); }
  void clear() {
    // These are the folders and keys the tests below write to. A test that stores under another
    // folder or key has to add it here, or its data stays behind for later tests.
    for (const char* folder : {"Page Styles", "Character Styles"})
      pf::removeItem(pf::pathFromString(resources().composeReasourceFolderPathWhileCreatingFolders(folder)));
    pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
    for (const char* key : {"GlobalStyles_Character_16A", "lwGlobalCharacterStyles_E", "GlobalStyles_Page_16A"})
      defaults->removeObjectForKey(pf::String(key));
  }
  LWApplicationSupportResourceManager& resources() { return *LWApplicationSupportResourceManager::sharedManager(); }
  // As a member it is constructed before SetUp runs and destroyed after TearDown, so it spans the
  // whole test body.
  styles_test::FontRegistration fonts;
};

TEST_F(LWLegacyStyleManagersTest, TheNewestVersionInTheKindsFileWins) {
  // With nothing stored the result is null, not an empty array, which also shows that no earlier
  // data is in the way.
  EXPECT_FALSE(LWLegacyStyleManager::loadStylesFromOldFolder(LWStyleKind::page));
  ASSERT_TRUE(resources().saveResource(archive("LWPageStyleManager", 0, {page("Old Page")}).get(), "GlobalPageStyles",
                                       1, "Page Styles", "Page Styles", "plist"));
  EXPECT_EQ(namesOf(LWLegacyStyleManager::loadStylesFromOldFolder(LWStyleKind::page).get()),
            (std::vector<pf::String>{"Old Page"}));
  // Same resource name and folder as before, with number 3 in place of 1. The names expected next
  // come from this save alone: "Old Page" is not merged in.
  ASSERT_TRUE(resources().saveResource(archive("LWPageStyleManager", 0, {page("New Page"), page("Wide")}).get(),
                                       "GlobalPageStyles", 3, "Page Styles", "Page Styles", "plist"));
  EXPECT_EQ(namesOf(LWLegacyStyleManager::loadStylesFromOldFolder(LWStyleKind::page).get()),
            (std::vector<pf::String>{"New Page", "Wide"}));
  // The kind's own styles only: a manager of another kind in the file is not taken for this one.
  ASSERT_TRUE(resources().saveResource(archive("LWCharacterStyleManager", 1, {page("Stray")}).get(),
                                       "GlobalCharacterStyles", 2, "Character Styles", "Character Styles", "plist"));
  // namesOf turns null into an empty list, so this accepts a null result as well as an empty
  // array; what matters is that "Stray" does not appear.
  EXPECT_EQ(namesOf(LWLegacyStyleManager::loadStylesFromOldFolder(LWStyleKind::character).get()),
            std::vector<pf::String>{});
}

TEST_F(LWLegacyStyleManagersTest, WithoutAFileOnlyTheLastOldUserDefaultIsRead) {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  const auto old = LWLegacyStyleManager::oldPreferencesKeys(LWStyleKind::character);
  ASSERT_EQ(old.size(), 6u);
  EXPECT_EQ(old.back(), pf::String("GlobalStyles_Character_16A"));
  EXPECT_TRUE(LWLegacyStyleManager::oldPreferencesKeys(LWStyleKind::list).empty());
  // Stored under a key other than old.back(), with well-formed data, so the null result below is
  // due to the key and not to the contents.
  defaults->setObject(archive("LWCharacterStyleManager", 1, {pf::Ref<pf::Object>(LWCharacterStyle::styleWithCharacterStyleName("Older"))}),
                      "lwGlobalCharacterStyles_E");
  EXPECT_FALSE(LWLegacyStyleManager::loadStylesFromOldFolder(LWStyleKind::character));
  // Class version 0 has no trailing number; version 1 has one; both read.
  for (int32_t version : {0, 1}) {
    // The second pass overwrites the value of the first. "Older" is still stored under its own
    // key, so the exact list {"Body"} also shows that the two keys are not combined.
    defaults->setObject(archive("LWCharacterStyleManager", version, {pf::Ref<pf::Object>(LWCharacterStyle::styleWithCharacterStyleName("Body"))}),
                        "GlobalStyles_Character_16A");
    EXPECT_EQ(namesOf(LWLegacyStyleManager::loadStylesFromOldFolder(LWStyleKind::character).get()),
              (std::vector<pf::String>{"Body"}))
        << version;
  }
}

TEST_F(LWLegacyStyleManagersTest, DamagedOrForeignDataYieldsNothing) {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  pf::Ref<pf::Data> good = archive("LWPageStyleManager", 0, {page("Page")});
  // The first half of a good archive: it starts correctly and breaks off inside the data, so the
  // failure comes while decoding.
  std::vector<uint8_t> cut(good->vector().begin(), good->vector().begin() + static_cast<long>(good->length() / 2));
  // Four ways to be wrong: an archive cut short, 11 bytes of text with nothing after them, an
  // intact archive whose root is an array instead of a manager, and a string where data is
  // expected.
  const pf::Ref<pf::Object> values[] = {pf::make<pf::Data>(cut), pf::Data::withBytes("streamtyped", 11),
                                        pf::SequentialArchiver::archivedDataWithRootObject(pf::make<pf::Array>().get()),
                                        pf::make<pf::StringObject>(pf::String("text"))};
  for (const pf::Ref<pf::Object>& value : values) {
    defaults->setObject(value, "GlobalStyles_Page_16A");
    EXPECT_FALSE(LWLegacyStyleManager::loadStylesFromOldFolder(LWStyleKind::page));
  }
  // Nothing is stored for sections in this test, and the kind yields null like the others.
  EXPECT_FALSE(LWLegacyStyleManager::loadStylesFromOldFolder(LWStyleKind::section));
}

}  // namespace
