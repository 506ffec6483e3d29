/*
 * Checks a learned-words list against its file on disk. Words go in through one list object and
 * come back through a second one loaded from the same path, so a pass depends on what was saved
 * and not on memory. Contents that cannot be read must survive under a side name while a new file
 * takes their place. The last test uses the application's own support folder instead of a
 * temporary one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "editing/LWEditGlobalDelegate.h"
#include "editing/LWLearnedWordsList.h"
#include "foundation/resources/LWApplicationSupportResourceManager.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/String.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
  fs::path path;
  TempDir() {
    // mkdtemp rewrites the six X characters in place, so this must be a writable array and not a
    // pointer to a literal.
    char tmpl[] = "/tmp/learned-words-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// A missing file gives an empty string, so a caller that expects empty contents has to check that
// the file exists first.
std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(LearnedWords, RoundTripThroughTheFile) {
  TempDir dir;
  // Neither "sub" nor the file exists yet: loading must accept that, and saving must create the
  // folder.
  fs::path file = dir.path / "sub" / "Learned Spellings.xml";
  auto list = LWLearnedWordsList::loadFromPath(file);
  list->appenadWord("Tavren", "en_US");
  // Differs from the first word only in case, so the count below stays at 1.
  list->appenadWord("tavren", "en_US");
  list->appenadWord(pf::String(u"שלום"), "he");
  ASSERT_TRUE(fs::exists(file));
  EXPECT_EQ(list->wordCount("en_US"), 1u);

  auto back = LWLearnedWordsList::loadFromPath(file);
  EXPECT_TRUE(back->wordExists("TAVREN", "en_US"));
  EXPECT_TRUE(back->wordExists("tavren", "en_US"));
  EXPECT_FALSE(back->wordExists("tavren", "he"));
  EXPECT_TRUE(back->wordExists(pf::String(u"שלום"), "he"));
  EXPECT_FALSE(back->wordExists("other", "de"));
}

TEST(LearnedWords, UnreadableFileIsKeptAsideAndNeverOverwritten) {
  const char* cases[] = {"this is not an archive", "<?xml version=\"1.0\"?><broken", ""};
  for (const char* contents : cases) {
    TempDir dir;
    fs::path file = dir.path / "Learned Spellings.xml";
    { std::ofstream(file, std::ios::binary) << contents; }
    auto list = LWLearnedWordsList::loadFromPath(file);
    EXPECT_EQ(list->wordCount("en_US"), 0u);
    // The first save happens at the latest here; the old contents must be out of the way before
    // it.
    list->appenadWord("word", "en_US");
    fs::path aside = file;
    aside += ".unreadable-1";
    ASSERT_TRUE(fs::exists(aside)) << contents;
    EXPECT_EQ(readAll(aside), contents);
    EXPECT_TRUE(LWLearnedWordsList::loadFromPath(file)->wordExists("word", "en_US")) << contents;
  }
}

TEST(LearnedWords, FileFromANewerFormatIsKeptAside) {
  TempDir dir;
  fs::path file = dir.path / "Learned Spellings.xml";
  LWLearnedWordsList::loadFromPath(file)->appenadWord("kept", "en_US");
  std::string xml = readAll(file);
  size_t at = xml.find("compatibility-version='");
  ASSERT_NE(at, std::string::npos);
  at += std::string("compatibility-version='").size();
  // Replaces everything up to the closing quote, so a version number of any length is swapped
  // whole and the rest stays a valid archive.
  xml.replace(at, xml.find('\'', at) - at, "999999");
  { std::ofstream(file, std::ios::binary) << xml; }
  auto list = LWLearnedWordsList::loadFromPath(file);
  EXPECT_FALSE(list->wordExists("kept", "en_US"));
  list->appenadWord("fresh", "en_US");
  fs::path aside = file;
  aside += ".unreadable-1";
  EXPECT_EQ(readAll(aside), xml);
}

// Without the application delegate the shared list is the application-support file, the one the application
// names: a program that never set a delegate learns words where the application reads them.
TEST(LearnedWords, WithoutADelegateTheSharedListIsTheApplicationSupportFile) {
  LWEditGlobalDelegateManager::setDelegate(nullptr);
  const fs::path path = LWLearnedWordsList::defaultFilePath();
  EXPECT_EQ(path.filename(), fs::path("Learned Spellings.xml"));
  EXPECT_EQ(path.parent_path().filename(), fs::path("Learned Spellings"));
  EXPECT_EQ(path.parent_path().parent_path(),
            fs::path(LWApplicationSupportResourceManager::sharedManager()->applicationSupportPath().utf8()) / "Tavren");
  LWLearnedWordsList* shared = LWLearnedWordsList::sharedLearnedWordList();
  ASSERT_NE(shared, nullptr);
  // Writes to the real file. A repeated run still passes, because the word only has to be present.
  shared->appenadWord("tavrenish", "en_US");
  EXPECT_TRUE(LWLearnedWordsList::loadFromPath(path)->wordExists("tavrenish", "en_US"));
}

}  // namespace
