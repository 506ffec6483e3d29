/*
 * Checks a two-way object map and a generator of temporary file names. The map is built from two
 * parallel arrays, then changed and queried in both directions, while a log capture collects the
 * messages of refused calls. The name test creates files and folders under the names it gets,
 * because the next free number depends on what exists on disk.
 */
#include <gtest/gtest.h>

#include "foundation/packages/LWFileManageAdditions.h"
#include "foundation/packages/LWObjectMap.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

TEST(LWObjectMap, LooksUpBothWaysAndReplacesOrAppends) {
  auto sources = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::box("a"), pf::box("b")});
  auto mapped = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::box("A"), pf::box("B")});
  // Pairs by index: "a" with "A", "b" with "B".
  auto map = LWObjectMap::withSourceObjects(sources, mapped);
  ASSERT_TRUE(map);
  EXPECT_EQ(pf::stringValue(map->getMappedObjectForSource(pf::box("b").get())), "B");  // by equality, not identity
  EXPECT_EQ(pf::stringValue(map->getSourceObjectForMapped(pf::box("A").get())), "a");
  EXPECT_EQ(map->getMappedObjectForSource(pf::box("z").get()), nullptr);

  // The mapped object comes first, the source second. "b" is known, so its partner is replaced;
  // "c" is new and appended, giving 2 + 1 = 3 pairs.
  map->setMapping(pf::box("B2").get(), pf::box("b").get());
  map->setMapping(pf::box("C").get(), pf::box("c").get());
  EXPECT_EQ(map->count(), 3u);
  EXPECT_EQ(pf::stringValue(map->getMappedObjectForSource(pf::box("b").get())), "B2");
  EXPECT_EQ(pf::stringValue(map->getMappedObjectForSource(pf::box("c").get())), "C");

  pf::LogCapture log;
  map->addSource(nullptr, pf::box("x").get());
  EXPECT_EQ(map->count(), 3u);
  // One mapped object against two sources: the build returns null and logs instead of throwing.
  auto shorter = pf::make<pf::Array>(std::vector<pf::Ref<pf::Object>>{pf::box("A")});
  EXPECT_FALSE(LWObjectMap::withSourceObjects(sources, shorter));
  EXPECT_FALSE(LWObjectMap::withSourceObjects(nullptr, mapped));
  EXPECT_EQ(log.lines(), (std::vector<pf::String>{
                             "LWObjectMap:addSource:andMap nil argument",
                             "LWObjectMap:initWithSourceObjects:mappedObjects nil argument or non matching object counts",
                             "LWObjectMap:initWithSourceObjects:mappedObjects nil argument or non matching object counts"}));
}

TEST(TemporaryNames, LowestFreeNumberInAPrivateFolder) {
  auto first = generateUniqueTempFileNameWithExtension();
  ASSERT_FALSE(first.empty());
  const auto folder = first.parent_path();
  // A folder of this process only, inside the user's temporary folder, not readable by others.
  EXPECT_EQ(folder, LWPrivateTemporaryDirectory());
  EXPECT_EQ(folder.parent_path(), pf::temporaryDirectory());
  EXPECT_EQ(std::filesystem::status(folder).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);

  EXPECT_EQ(first.filename(), "tavren_temp_0");
  // Asking for a name creates nothing, so the test takes number 0 with a file and 1 with a folder;
  // both count as used.
  tavren_test::writeFile(folder / "tavren_temp_0", "");
  std::filesystem::create_directory(folder / "tavren_temp_1");
  EXPECT_EQ(generateUniqueTempFileNameWithExtension().filename(), "tavren_temp_2");
  // Numbers run separately for each extension: plain 0 is taken, yet "zip" starts at 0.
  EXPECT_EQ(generateUniqueTempFileNameWithExtension("zip").filename(), "tavren_temp_0.zip");
  tavren_test::writeFile(folder / "tavren_temp_0.zip", "");
  EXPECT_EQ(generateUniqueTempFileNameWithExtension("zip").filename(), "tavren_temp_1.zip");
  // An extension with path separators yields an empty path.
  EXPECT_TRUE(generateUniqueTempFileNameWithExtension("x/../y").empty());
  // Frees the numbers again, since the test expects to start at 0.
  std::filesystem::remove_all(folder / "tavren_temp_0");
  std::filesystem::remove_all(folder / "tavren_temp_1");
  std::filesystem::remove_all(folder / "tavren_temp_0.zip");
}
