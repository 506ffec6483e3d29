#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/foundation/Error.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

using namespace pf;
using tavren_test::TempDir;
using tavren_test::writeFile;
namespace fs = std::filesystem;

static std::string slurp(const fs::path& p) { return tavren_test::readFile(p); }

namespace {

// Makes every write past `limit` bytes of one file fail (EFBIG) while alive: a real write failure part-way through,
// which works even for root, who ignores read-only folders.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t limit) {
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &old_);
    rlimit lim = old_;
    lim.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_;
  sighandler_t oldHandler_;
};

std::vector<std::string> entriesOf(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

Ref<Data> dataOf(const std::string& s) { return Data::withBytes(s.data(), s.size()); }

}  // namespace

TEST(FileUtilities, AtomicWriteReplacesAndKeepsPermissions) {
  TempDir dir;
  fs::path p = dir / "settings.txt";
  ASSERT_TRUE(writeFileAtomically(p, std::string_view("first")));
  EXPECT_EQ(slurp(p), "first");
  fs::permissions(p, fs::perms(0640));
  ASSERT_TRUE(writeFileAtomically(p, std::string_view("second")));
  EXPECT_EQ(slurp(p), "second");
  EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"settings.txt"});  // no temporary left behind
}

TEST(FileUtilities, FailedAtomicWriteLeavesTheOldFile) {
  TempDir dir;
  fs::path p = dir / "doc.txt";
  writeFile(p, "old contents");
  {
    FileSizeLimit limit(1000);
    Ref<Error> error;
    EXPECT_FALSE(writeFileAtomically(p, std::string(5000, 'x'), &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), CocoaErrorDomain);
  }
  EXPECT_EQ(slurp(p), "old contents");
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"doc.txt"});

  // A folder standing at the path is not replaced by a file.
  fs::create_directory(dir / "folder");
  writeFile(dir / "folder" / "inside", "kept");
  EXPECT_FALSE(writeFileAtomically(dir / "folder", std::string_view("x")));
  EXPECT_EQ(slurp(dir / "folder" / "inside"), "kept");

  // No folder to write into.
  Ref<Error> error;
  EXPECT_FALSE(writeFileAtomically(dir / "missing" / "f", std::string_view("x"), &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), FileNoSuchFileError);

  if (geteuid() != 0) {
    fs::permissions(dir.path(), fs::perms(0500));
    EXPECT_FALSE(writeFileAtomically(p, std::string_view("new")));
    fs::permissions(dir.path(), fs::perms(0700));
    EXPECT_EQ(slurp(p), "old contents");
  }
}

TEST(FileUtilities, ReadFileBoundsAndErrors) {
  TempDir dir;
  writeFile(dir / "f", std::string(100, 'a'));
  Ref<Error> error;
  EXPECT_FALSE(pf::readFile(dir / "f", &error, 99));
  EXPECT_EQ(error->code(), FileReadTooLargeError);
  ASSERT_TRUE(pf::readFile(dir / "f", nullptr, 100));
  EXPECT_EQ(pf::readFile(dir / "f")->length(), 100u);
  EXPECT_FALSE(pf::readFile(dir / "nothing", &error));
  EXPECT_EQ(error->code(), FileReadNoSuchFileError);
  EXPECT_FALSE(pf::readFile(dir.path(), &error));  // a folder is not a file
}

TEST(FileUtilities, ReadFileRefusesPipesDevicesAndUnwantedLinksWithoutWaiting) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  writeFile(dir / "f", "contents");
  fs::create_symlink(dir / "f", dir / "link");
  Ref<Error> error;
  // A pipe without a writer would block an ordinary open for ever.
  EXPECT_FALSE(pf::readFile(dir / "pipe", &error));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), FileReadUnknownError);
  EXPECT_FALSE(pf::readFile("/dev/zero", &error));
  // A link is followed unless told otherwise.
  ASSERT_TRUE(pf::readFile(dir / "link"));
  EXPECT_FALSE(pf::readFile(dir / "link", &error, DefaultMaximumFileSize, false));
  ASSERT_TRUE(pf::readFile(dir / "f", &error, DefaultMaximumFileSize, false));
  // Readers built on it stop too.
  EXPECT_FALSE(PropertyList::readFromFile(dir / "pipe", nullptr, &error));
}

TEST(FileUtilities, SavesRemoveWhatKilledSavesOfTheSameTargetLeft) {
  TempDir dir;
  // What killed saves of doc.xml and of the package Doc.tavren left: files, folders, and an old item moved aside.
  const std::vector<std::string> stale = {".doc.xml.tmp-AbC123", ".doc.xml.tmp-zzzzzz", ".Doc.tavren.tmp-Q1w2E3",
                                          ".Doc.tavren.tmp-Q1w2E3-old"};
  // What must stay: other targets' items, names that only look alike, and an item a running save holds.
  const std::vector<std::string> kept = {".other.xml.tmp-AbC123", ".doc.xml.tmp-AbC12", ".doc.xml.tmp-AbC123.bak",
                                         "doc.xml.tmp-AbC123", ".doc.xml.tmp-Live01"};
  writeFile(dir / stale[0], "partial");
  writeFile(dir / stale[1], "partial");
  fs::create_directories(dir / stale[2] / "Images");
  writeFile(dir / stale[2] / "main.xml", "partial");
  fs::create_directories(dir / stale[3]);
  for (const std::string& name : kept) writeFile(dir / name, "keep");
  int live = ::open((dir / kept.back()).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_TRUE(lockTemporaryItem(live));

  ASSERT_TRUE(writeFileAtomically(dir / "doc.xml", std::string_view("saved")));
  auto package = FileWrapper::directoryWithFileWrappers();
  package->addRegularFile(dataOf("<archive/>"), "main.xml");
  ASSERT_TRUE(package->writeToPath(dir / "Doc.tavren", true, false));
  ::close(live);

  std::vector<std::string> expected = kept;
  expected.push_back("Doc.tavren");
  expected.push_back("doc.xml");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entriesOf(dir.path()), expected);

  // An old item moved aside stays while the target is missing: it may be the only copy.
  fs::create_directories(dir / ".gone.tmp-abcdef-old");
  removeStaleTemporaryItems(dir / "gone");
  EXPECT_TRUE(fs::exists(dir / ".gone.tmp-abcdef-old"));
}

TEST(FileUtilities, FileNameChecks) {
  struct Case {
    const char* name;
    bool safe;
  } cases[] = {{"main.xml", true}, {".brisko", true}, {"a b", true}, {"", false}, {".", false}, {"..", false},
               {"a/b", false},     {"/", false},       {"..a", true}};
  for (const auto& c : cases) EXPECT_EQ(isSafeFileName(String(c.name)), c.safe) << c.name;
  EXPECT_FALSE(isSafeFileName(String()));
  EXPECT_FALSE(isSafeFileName(String(std::u16string(u"a\0b", 3))));
  EXPECT_FALSE(isSafeFileName(String(std::u16string(1, char16_t(0xD800)))));
  EXPECT_FALSE(isSafeFileName(String(std::string(256, 'a').c_str())));
}

TEST(FileUtilities, TemporaryFilesAndFolders) {
  TempDir dir;
  fs::path kept;
  {
    TemporaryFile t = TemporaryFile::create(dir.path(), "pre-", ".zip");
    ASSERT_TRUE(t);
    EXPECT_EQ(t.path().parent_path(), dir.path());
    EXPECT_EQ(t.path().extension(), ".zip");
    EXPECT_TRUE(t.write("abc", 3));
    TemporaryFile moved = std::move(t);
    EXPECT_FALSE(t);
    kept = moved.path();
  }
  EXPECT_FALSE(fs::exists(kept));  // removed unless kept
  {
    TemporaryFile t = TemporaryFile::create();
    ASSERT_TRUE(t);
    EXPECT_EQ(t.path().parent_path(), temporaryDirectory());
    t.keep();
    kept = t.path();
  }
  EXPECT_TRUE(fs::exists(kept));
  fs::remove(kept);

  EXPECT_FALSE(TemporaryFile::create(dir.path(), "../escape-"));
  fs::path d = makeTemporaryDirectory(dir.path(), "work-");
  ASSERT_FALSE(d.empty());
  EXPECT_TRUE(fs::is_directory(d));
  EXPECT_TRUE(makeTemporaryDirectory(dir / "missing").empty());
}

TEST(FileUtilities, ApplicationFolders) {
  EXPECT_EQ(settingsDirectory(), fs::path(getenv("XDG_CONFIG_HOME")) / "tavren");
  EXPECT_EQ(applicationSupportDirectory(), fs::path(getenv("XDG_DATA_HOME")) / "Tavren");
  EXPECT_EQ(resourcesDirectory(), fs::path(getenv("TAVREN_RESOURCES")));
}

TEST(FileWrapper, FolderRoundTripWithNestedChildren) {
  auto images = FileWrapper::directoryWithFileWrappers();
  images->addRegularFile(dataOf("png bytes"), "1.png");
  images->addRegularFile(dataOf(""), "empty");
  images->setPreferredFilename(String("Images"));
  auto package = FileWrapper::directoryWithFileWrappers({images});
  EXPECT_EQ(package->addRegularFile(dataOf("<archive/>"), "main.xml"), String("main.xml"));
  auto deeper = FileWrapper::directoryWithFileWrappers();
  deeper->setPreferredFilename("a");
  auto deepest = FileWrapper::directoryWithFileWrappers();
  deepest->setPreferredFilename("b");
  deepest->addRegularFile(dataOf("leaf"), "c.txt");
  deeper->addFileWrapper(deepest);
  package->addFileWrapper(deeper);

  TempDir dir;
  fs::path p = dir / "Doc.tavren";
  ASSERT_TRUE(package->writeToPath(p, true, true));
  EXPECT_EQ(package->filename(), String("Doc.tavren"));
  EXPECT_EQ(images->filename(), String("Images"));
  EXPECT_EQ(slurp(p / "Images" / "1.png"), "png bytes");
  EXPECT_EQ(slurp(p / "a" / "b" / "c.txt"), "leaf");

  Ref<Error> error;
  auto back = FileWrapper::withPath(p, &error);
  ASSERT_TRUE(back) << (error ? error->description().utf8() : "");
  EXPECT_TRUE(back->isDirectory());
  EXPECT_EQ(back->filename(), String("Doc.tavren"));
  EXPECT_TRUE(back->hasSameContents(*package));
  EXPECT_EQ(back->fileWrapperForKey("main.xml")->preferredFilename(), String("main.xml"));
  EXPECT_EQ(back->fileWrappers()->count(), 3u);

  // Writing again over the existing package replaces it whole: a child dropped from the wrapper is gone from disk.
  package->removeFileWrapper(deeper.get());
  ASSERT_TRUE(package->writeToPath(p, false, false));
  EXPECT_EQ(entriesOf(p), (std::vector<std::string>{"Images", "main.xml"}));
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"Doc.tavren"});

  // A single file wrapper.
  auto single = FileWrapper::regularFileWithContents(dataOf("xml"));
  ASSERT_TRUE(single->writeToPath(dir / "one.xml", true, true));
  auto singleBack = FileWrapper::withPath(dir / "one.xml");
  ASSERT_TRUE(singleBack && singleBack->isRegularFile());
  EXPECT_TRUE(singleBack->hasSameContents(*single));
}

TEST(FileWrapper, ChildNamesAreCheckedAndMadeUnique) {
  auto folder = FileWrapper::directoryWithFileWrappers();
  for (const char* bad : {"", ".", "..", "../x", "a/b"}) {
    EXPECT_TRUE(folder->addRegularFile(dataOf("x"), bad).isNull()) << bad;
  }
  EXPECT_TRUE(folder->addRegularFile(dataOf("x"), String()).isNull());
  EXPECT_EQ(folder->children().size(), 0u);

  EXPECT_EQ(folder->addRegularFile(dataOf("1"), "pic.png"), String("pic.png"));
  EXPECT_EQ(folder->addRegularFile(dataOf("2"), "pic.png"), String("pic 2.png"));
  EXPECT_EQ(folder->addRegularFile(dataOf("3"), "pic.png"), String("pic 3.png"));
  EXPECT_EQ(folder->addRegularFile(dataOf("4"), ".hidden"), String(".hidden"));
  EXPECT_EQ(folder->addRegularFile(dataOf("5"), ".hidden"), String(".hidden 2"));
  EXPECT_EQ(folder->keyForFileWrapper(folder->fileWrapperForKey("pic 2.png")), String("pic 2.png"));

  // A folder cannot hold itself or one of its holders, and a file holds no children.
  folder->setPreferredFilename("self");
  EXPECT_TRUE(folder->addFileWrapper(folder).isNull());
  auto inner = FileWrapper::directoryWithFileWrappers();
  inner->setPreferredFilename("inner");
  folder->addFileWrapper(inner);
  EXPECT_TRUE(inner->addFileWrapper(folder).isNull());
  auto file = FileWrapper::regularFileWithContents(nullptr);
  EXPECT_TRUE(file->addRegularFile(dataOf("x"), "y").isNull());

  // The target's own name is checked too.
  TempDir dir;
  EXPECT_FALSE(folder->writeToPath(dir / "..", true, false));
  EXPECT_FALSE(folder->writeToPath(fs::path(), true, false));
}

TEST(FileWrapper, UniqueKeysForLongNamesFitAndTheSearchEnds) {
  // Names at or near the length limit are shortened to make room for the number, on a character boundary, keeping
  // the extension when it fits.
  struct Case {
    std::string name;
    std::string second;  // the key the second child of that name gets
  };
  const std::string a253(253, 'a'), a255(255, 'a'), ext(".png");
  std::string alef;
  for (int i = 0; i < 127; ++i) alef += "\xD7\x90";  // 254 bytes of two-byte characters
  const Case cases[] = {
      {a253, a253 + " 2"},
      {std::string(254, 'a'), a253 + " 2"},
      {a255, a253 + " 2"},
      {std::string(251, 'a') + ext, std::string(249, 'a') + " 2" + ext},
      {"a." + std::string(253, 'x'), "a." + std::string(251, 'x') + " 2"},  // no room for the extension
      {alef, alef.substr(0, 252) + " 2"},
  };
  for (const Case& c : cases) {
    auto folder = FileWrapper::directoryWithFileWrappers();
    ASSERT_EQ(folder->addRegularFile(dataOf("1"), String::fromUTF8(c.name)), String::fromUTF8(c.name));
    String second = folder->addRegularFile(dataOf("2"), String::fromUTF8(c.name));
    EXPECT_EQ(second.utf8(), c.second) << c.name.size();
    EXPECT_TRUE(isSafeFileName(second));
    // Many more of the same name each get a key of their own that fits.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(folder->addRegularFile(dataOf("n"), String::fromUTF8(c.name)).isNull());
    EXPECT_EQ(folder->children().size(), 22u);
    EXPECT_EQ(folder->fileWrappers()->count(), 22u);
  }
}

TEST(FileWrapper, ChildrenAreFoundByKeyAfterRemoval) {
  auto folder = FileWrapper::directoryWithFileWrappers();
  folder->addRegularFile(dataOf("a"), "a");
  folder->addRegularFile(dataOf("b"), "b");
  FileWrapper* a = folder->fileWrapperForKey("a");
  ASSERT_TRUE(a);
  folder->removeFileWrapper(a);
  EXPECT_FALSE(folder->fileWrapperForKey("a"));
  EXPECT_TRUE(folder->fileWrapperForKey("b"));
  // The freed name is taken again as it stands.
  EXPECT_EQ(folder->addRegularFile(dataOf("a2"), "a"), String("a"));
  EXPECT_EQ(folder->addRegularFile(dataOf("b2"), "b"), String("b 2"));
}

TEST(FileWrapper, FailedFolderWriteLeavesTheOldPackage) {
  TempDir dir;
  fs::path p = dir / "Doc.tavren";
  auto old = FileWrapper::directoryWithFileWrappers();
  old->addRegularFile(dataOf("old"), "main.xml");
  ASSERT_TRUE(old->writeToPath(p, true, false));

  auto replacement = FileWrapper::directoryWithFileWrappers();
  replacement->addRegularFile(dataOf("new"), "main.xml");
  replacement->addRegularFile(dataOf(std::string(5000, 'x')), "big.bin");
  {
    FileSizeLimit limit(1000);
    Ref<Error> error;
    EXPECT_FALSE(replacement->writeToPath(p, true, true, &error));
    ASSERT_TRUE(error);
    // The error names the document, never the hidden folder the save was building.
    const std::string said = error->localizedDescription().utf8();
    EXPECT_NE(said.find(p.string()), std::string::npos) << said;
    EXPECT_EQ(said.find(p.string() + "/"), std::string::npos) << said;
    EXPECT_EQ(error->userInfo()->stringForKey(pf::FilePathErrorKey).utf8(), p.string());
  }
  EXPECT_EQ(slurp(p / "main.xml"), "old");
  EXPECT_EQ(entriesOf(p), std::vector<std::string>{"main.xml"});
  EXPECT_EQ(entriesOf(dir.path()), std::vector<std::string>{"Doc.tavren"});  // the temporary folder is gone
  EXPECT_TRUE(replacement->filename().isNull());                           // names not updated on failure

  // No folder to save into: the error names the package, not the hidden folder the save would have made.
  {
    Ref<Error> error;
    EXPECT_FALSE(replacement->writeToPath(dir / "missing" / "Doc.tavren", true, false, &error));
    ASSERT_TRUE(error);
    const std::string said = error->localizedDescription().utf8();
    EXPECT_NE(said.find((dir / "missing" / "Doc.tavren").string()), std::string::npos) << said;
    EXPECT_EQ(said.find("XXXXXX"), std::string::npos) << said;
    EXPECT_EQ(said.find(".tmp-"), std::string::npos) << said;
  }

  // A folder wrapper replaces a plain file standing at the path (a single-file document saved as a package).
  writeFile(dir / "flat", "flat");
  ASSERT_TRUE(replacement->writeToPath(dir / "flat", false, false));
  EXPECT_EQ(slurp(dir / "flat" / "main.xml"), "new");
}

TEST(FileWrapper, ReadingRefusesEscapingLinksAndBreachedLimits) {
  TempDir dir;
  fs::path pkg = dir / "pkg";
  fs::create_directories(pkg / "sub");
  writeFile(pkg / "main.xml", "main");
  writeFile(dir / "secret", "secret");

  // A link to a file inside the folder is read as that file.
  fs::create_symlink("../main.xml", pkg / "sub" / "alias");
  auto w = FileWrapper::withPath(pkg);
  ASSERT_TRUE(w);
  auto* alias = w->fileWrapperForKey("sub")->fileWrapperForKey("alias");
  ASSERT_TRUE(alias && alias->isRegularFile());
  EXPECT_EQ(alias->regularFileContents()->length(), 4u);

  struct Case {
    const char* what;
    std::function<void()> make;
    std::function<void()> undo;
  } cases[] = {
      {"link leaving the folder", [&] { fs::create_symlink("../../secret", pkg / "sub" / "out"); },
       [&] { fs::remove(pkg / "sub" / "out"); }},
      {"absolute link", [&] { fs::create_symlink(dir / "secret", pkg / "abs"); }, [&] { fs::remove(pkg / "abs"); }},
      {"link to a folder", [&] { fs::create_directory_symlink("sub", pkg / "loop"); },
       [&] { fs::remove(pkg / "loop"); }},
      {"dangling link", [&] { fs::create_symlink("nowhere", pkg / "dangling"); },
       [&] { fs::remove(pkg / "dangling"); }},
      {"pipe", [&] { mkfifo((pkg / "fifo").c_str(), 0600); }, [&] { fs::remove(pkg / "fifo"); }},
  };
  for (const auto& c : cases) {
    c.make();
    Ref<Error> error;
    EXPECT_FALSE(FileWrapper::withPath(pkg, &error)) << c.what;
    EXPECT_TRUE(error) << c.what;
    c.undo();
  }

  FileWrapperReadLimits shallow;
  shallow.maxDepth = 0;
  EXPECT_FALSE(FileWrapper::withPath(pkg, nullptr, shallow));
  FileWrapperReadLimits few;
  few.maxEntries = 2;
  EXPECT_FALSE(FileWrapper::withPath(pkg, nullptr, few));
  FileWrapperReadLimits small;
  small.maxTotalBytes = 7;  // main.xml and the alias: 8 bytes
  Ref<Error> error;
  EXPECT_FALSE(FileWrapper::withPath(pkg, &error, small));
  EXPECT_EQ(error->code(), FileReadTooLargeError);
  EXPECT_FALSE(FileWrapper::withPath(dir / "none", &error));
  EXPECT_EQ(error->code(), FileReadNoSuchFileError);
}

namespace {

// The hidden temporary items saves of target left beside it.
std::vector<std::string> temporariesOf(const fs::path& target) {
  const std::string prefix = temporaryNamePrefixFor(target);
  std::vector<std::string> found;
  for (const auto& e : fs::directory_iterator(target.parent_path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) found.push_back(e.path().filename().string());
  return found;
}

// What saves left in the user's folder of saves in progress.
std::vector<std::string> stagedItems() {
  std::vector<std::string> found;
  const fs::path staging = saveStagingFolderFor(fs::temp_directory_path());
  if (staging == fs::temp_directory_path()) return found;
  for (const auto& e : fs::directory_iterator(staging)) found.push_back(e.path().filename().string());
  return found;
}

// Saves of the wrapper to target, one after the other in a child process, killed (SIGKILL) at a random moment of a
// save, `rounds` times: how many kills left a hidden temporary beside the target, how many left something in the
// folder of saves in progress, and how many of those the next save did not remove. The target stays there through
// every kill.
struct KilledSaves {
  int left = 0;
  int staged = 0;
  int notRemovedByTheNextSave = 0;
};
KilledSaves temporariesLeftByKilledSaves(FileWrapper& wrapper, const fs::path& target, int rounds) {
  KilledSaves result;
  if (!wrapper.writeToPath(target, true, false)) return {-1, -1, -1};
  unsigned seed = 12345;
  for (int round = 0; round < rounds; round++) {
    const pid_t child = fork();
    if (child == 0) {
      for (;;) wrapper.writeToPath(target, true, false);
    }
    usleep(2000 + rand_r(&seed) % 20000);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(fs::exists(target));
    const bool beside = !temporariesOf(target).empty(), staged = !stagedItems().empty();
    result.left += beside;
    result.staged += staged;
    if (!beside && !staged) continue;
    EXPECT_TRUE(wrapper.writeToPath(target, true, false));
    const std::vector<std::string> found = temporariesOf(target);
    if (!found.empty() || !stagedItems().empty()) result.notRemovedByTheNextSave++;
    for (const std::string& name : found) removeItem(target.parent_path() / name);
  }
  return result;
}

}  // namespace

// A save killed at any moment leaves the old or the new document, and nothing a person sees beside it. A file is
// written without a name and named only just before it is renamed into place (a few system calls of a save of
// several milliseconds), so a kill nearly never leaves anything. A package is built in the user's folder of saves
// in progress (on the same file system), its files written without names first, or one by one for a package of
// very many; the folder is swapped into place in one step and the old one removed there, so a kill leaves nothing
// beside the document, and what it left in the folder of saves in progress goes with the next save. Before, about
// two kills in three of a file's saves and nineteen in twenty of a folder's left a hidden temporary beside it.
TEST(FileWrapper, KilledSavesLeaveNoTemporaryAfterTheNextSave) {
  TempDir dir;
  std::string big(4 << 20, 'x');
  auto zipped = FileWrapper::regularFileWithContents(dataOf(big));
  auto package = FileWrapper::directoryWithFileWrappers();
  package->addRegularFile(dataOf(big), "main.xml");
  auto images = FileWrapper::directoryWithFileWrappers();
  for (int i = 0; i < 20; i++)
    images->addRegularFile(dataOf(std::string(20000, char('a' + i))), String::fromUTF8("IMG-" + std::to_string(i) + ".png"));
  images->setPreferredFilename(String("Images"));
  package->addFileWrapper(images);
  // A package of many pictures: past the files held open at once they are written one by one.
  auto pictures = FileWrapper::directoryWithFileWrappers();
  pictures->addRegularFile(dataOf(big), "main.xml");
  auto many = FileWrapper::directoryWithFileWrappers();
  for (int i = 0; i < 260; i++)
    many->addRegularFile(dataOf(std::string(2000, char('a' + i % 26))), String::fromUTF8("IMG-" + std::to_string(i) + ".png"));
  many->setPreferredFilename(String("Images"));
  pictures->addFileWrapper(many);
  ASSERT_NE(saveStagingFolderFor(dir.path()), dir.path()) << "the folder of saves in progress is on another file system";
  const KilledSaves file = temporariesLeftByKilledSaves(*zipped, dir / "Doc.tavren", 100);
  const KilledSaves folder = temporariesLeftByKilledSaves(*package, dir / "Package.tavren", 100);
  const KilledSaves large = temporariesLeftByKilledSaves(*pictures, dir / "Pictures.tavren", 10);
  EXPECT_LE(file.left, 5);
  EXPECT_EQ(folder.left, 0);
  EXPECT_EQ(large.left, 0);
  // The kills did stop saves midway (something was left where no one looks), and the next save removed it.
  EXPECT_GT(folder.staged + large.staged, 0);
  EXPECT_EQ(file.notRemovedByTheNextSave, 0);
  EXPECT_EQ(folder.notRemovedByTheNextSave, 0);
  EXPECT_EQ(large.notRemovedByTheNextSave, 0);
  // A package saved over a folder-form one as a file swaps with it there too.
  ASSERT_TRUE(zipped->writeToPath(dir / "Package.tavren", true, false));
  EXPECT_TRUE(fs::is_regular_file(dir / "Package.tavren"));
  EXPECT_TRUE(temporariesOf(dir / "Package.tavren").empty());
  EXPECT_TRUE(stagedItems().empty());
}

// What a killed save left in the folder of saves in progress goes when the application starts; what a running save
// holds locked stays.
TEST(FileWrapper, StaleStagedItemsAreSwept) {
  const fs::path staging = saveStagingFolderFor(fs::temp_directory_path());
  ASSERT_NE(staging, fs::temp_directory_path());
  fs::create_directories(staging / ".Doc.tavren.tmp-abc123" / "Images");
  tavren_test::writeFile(staging / ".Doc.tavren.tmp-abc123" / "main.xml", "x");
  fs::create_directories(staging / ".Held.tavren.tmp-xyz789");
  const int held = ::open((staging / ".Held.tavren.tmp-xyz789").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_TRUE(lockTemporaryItem(held));
  tavren_test::writeFile(staging / "not-ours", "x");
  removeStaleStagedItems();
  EXPECT_FALSE(fs::exists(staging / ".Doc.tavren.tmp-abc123"));
  EXPECT_TRUE(fs::exists(staging / ".Held.tavren.tmp-xyz789"));
  EXPECT_TRUE(fs::exists(staging / "not-ours"));
  ::close(held);
  removeStaleStagedItems();
  EXPECT_FALSE(fs::exists(staging / ".Held.tavren.tmp-xyz789"));
  fs::remove(staging / "not-ours");
}
