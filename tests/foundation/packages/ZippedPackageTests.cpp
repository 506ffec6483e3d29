/*
 * Tests zipping a file wrapper tree into a wrapper that holds zip bytes, and unzipping it back.
 * Good packages make the round trip and are also read by the unzip and zipinfo commands, so that
 * both directions cannot share the same mistake unnoticed. Bad archives are built with minizip,
 * partly patched in memory, and must end in an exception whose reason carries the expected code.
 * Limits on entries, size and depth are passed in where a case needs them.
 */
#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>

#include "foundation/packages/LWFileWrapperAdditions.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using pf::Ref;

namespace {

// The length is passed along, so contents with zero bytes, such as the bombs below, are kept
// whole.
Ref<pf::Data> data(const std::string& s) { return pf::make<pf::Data>(s.data(), s.size()); }

Ref<pf::FileWrapper> package(std::initializer_list<std::pair<const char*, const char*>> files) {
  auto root = pf::FileWrapper::directoryWithFileWrappers();
  for (auto [name, text] : files) root->addRegularFile(data(text), name);
  return root;
}

// Returns what the command prints on standard output, or an empty string if it cannot be started.
// The exit status is dropped, so callers must check the text or the files produced.
std::string run(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    pclose(p);
  }
  return out;
}

struct Entry {
  std::string name;
  std::string contents;
  // File type and permission bits together, as in st_mode. Cases override it to make folders,
  // links and pipes.
  unsigned mode = S_IFREG | 0644;
};

// A zip written by the zip library as it is, whatever the names and modes: how hostile archives look.
std::string craftZip(const fs::path& path, const std::vector<Entry>& entries) {
  zipFile zf = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  EXPECT_TRUE(zf);
  for (const auto& e : entries) {
    zip_fileinfo info{};
    // The Unix mode sits in the upper 16 bits of the external attributes: 0100644 octal is 0x81A4
    // and becomes 0x81A40000.
    info.external_fa = uLong(e.mode) << 16;
    // The 3 in the high byte of the "made by" version marks a Unix host, which is what gives the
    // mode above its meaning. Negative window bits ask for raw deflate data without a zlib header,
    // as zip entries need.
    EXPECT_EQ(zipOpenNewFileInZip4_64(zf, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0,
                                      -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 20, 0, 0),
              ZIP_OK);
    if (!e.contents.empty()) zipWriteInFileInZip(zf, e.contents.data(), unsigned(e.contents.size()));
    zipCloseFileInZip(zf);
  }
  // Closing writes the central directory, so the file can be read back only after this.
  zipClose(zf, nullptr);
  return tavren_test::readFile(path);
}

// Changes the CRC that the local header and the central directory give for the first entry.
void claimCRC(std::string& zip, uint32_t crc) {
  // The signatures find the first header of each kind. ASSERT leaves only this helper, so the
  // calling test goes on after a failure here.
  size_t local = zip.find("PK\x03\x04"), central = zip.find("PK\x01\x02");
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(central, std::string::npos);
  // The CRC lies 14 bytes into a local header and 16 into a central one. Both copies are changed
  // alike, so the false value is tested and not a disagreement between headers.
  std::memcpy(&zip[local + 14], &crc, 4);
  std::memcpy(&zip[central + 16], &crc, 4);
}

// Changes the uncompressed size that the local header and the central directory claim for the first entry.
void claimUncompressedSize(std::string& zip, uint32_t size) {
  size_t local = zip.find("PK\x03\x04"), central = zip.find("PK\x01\x02");
  ASSERT_NE(local, std::string::npos);
  ASSERT_NE(central, std::string::npos);
  // The uncompressed size lies 22 bytes into a local header and 24 into a central one.
  std::memcpy(&zip[local + 22], &size, 4);
  std::memcpy(&zip[central + 24], &size, 4);
}

Ref<pf::FileWrapper> zipWrapper(const std::string& bytes) {
  auto w = pf::FileWrapper::regularFileWithContents(data(bytes));
  // The name turns up in the expected exception reasons as "(file doc.zip)".
  w->setFilename("doc.zip");
  return w;
}

// Everything under folder, as relative paths.
std::vector<std::string> listing(const fs::path& folder) {
  std::vector<std::string> out;
  for (auto& e : fs::recursive_directory_iterator(folder)) out.push_back(fs::relative(e.path(), folder).string());
  // Directory iteration has no fixed order; sorting makes the result comparable.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

TEST(ZippedPackages, OneItemPackageGetsTheDummyAndReadsBackWithTheZipTools) {
  ASSERT_TRUE(fs::exists("/usr/bin/unzip")) << "unzip must be installed";
  tavren_test::TempDir dir;
  auto pkg = package({{"main.xml", "<archive/>"}});
  auto zipped = fileWrapperByZipping(*pkg);
  ASSERT_TRUE(zipped->isRegularFile());
  // The dummy is added to the caller's own package, not just to the archive. This is why the
  // comparison at the end, against the same package, still holds.
  ASSERT_TRUE(pkg->fileWrapperForKey(".brisko"));
  EXPECT_EQ(pkg->fileWrapperForKey(".brisko")->regularFileContents()->length(), 0u);

  fs::path zipPath = dir / "doc.zip";
  tavren_test::writeFile(zipPath, std::string(reinterpret_cast<const char*>(zipped->regularFileContents()->bytes()),
                                              zipped->regularFileContents()->length()));
  std::string list = run("unzip -l '" + zipPath.string() + "'");
  EXPECT_NE(list.find("main.xml"), std::string::npos) << list;
  EXPECT_NE(list.find(".brisko"), std::string::npos) << list;
  // This makes unzip expand the entries and compare their CRCs, which listing them does not do.
  EXPECT_NE(run("unzip -t '" + zipPath.string() + "'").find("No errors detected"), std::string::npos);
  std::string info = run("zipinfo '" + zipPath.string() + "'");
  // Confirms that the entries carry mode 0644 and are marked as made on Unix.
  EXPECT_NE(info.find("-rw-r--r--"), std::string::npos) << info;
  EXPECT_NE(info.find("unx"), std::string::npos) << info;

  auto back = fileWrapperByUnzipping(*zipped);
  EXPECT_TRUE(back->hasSameContents(*pkg));
}

TEST(ZippedPackages, FoldersRoundTripAndLargerPackagesAreZippedUnchanged) {
  ASSERT_TRUE(fs::exists("/usr/bin/unzip")) << "unzip must be installed";
  tavren_test::TempDir dir;
  auto pkg = package({{"main.xml", "<archive>text</archive>"}});
  auto images = pf::FileWrapper::directoryWithFileWrappers();
  // The folder's name in the package comes from this, and it becomes the "Images/" prefix in the
  // archive.
  images->setPreferredFilename("Images");
  // The name has a space, and the size is 100000 + 3 = 100003 bytes, the number looked for in the
  // listing below.
  images->addRegularFile(data(std::string(100000, 'x') + "end"), "a b.png");
  images->addRegularFile(data(""), "empty");
  pkg->addFileWrapper(images);
  auto zipped = fileWrapperByZipping(*pkg);
  // With two items at the top level, main.xml and Images, no dummy is added.
  EXPECT_FALSE(pkg->fileWrapperForKey(".brisko"));

  fs::path zipPath = dir / "doc.zip";
  const auto& z = *zipped->regularFileContents();
  tavren_test::writeFile(zipPath, std::string(reinterpret_cast<const char*>(z.bytes()), z.length()));
  std::string list = run("unzip -l '" + zipPath.string() + "'");
  EXPECT_NE(list.find("Images/a b.png"), std::string::npos) << list;
  EXPECT_NE(list.find("100003"), std::string::npos) << list;
  fs::create_directory(dir / "out");
  run("unzip -q '" + zipPath.string() + "' -d '" + (dir / "out").string() + "'");
  EXPECT_EQ(tavren_test::readFile(dir / "out" / "main.xml"), "<archive>text</archive>");

  auto back = fileWrapperByUnzipping(*zipped);
  EXPECT_TRUE(back->hasSameContents(*pkg));
}

TEST(ZippedPackages, PackagesOf65535EntriesOrMoreReadBack) {
  // The entry count of the end record holds 65,534 at the most; past that the zip64 end record counts.
  for (int count : {65534, 65535}) {
    auto pkg = pf::FileWrapper::directoryWithFileWrappers();
    auto folder = pf::FileWrapper::directoryWithFileWrappers();
    folder->setPreferredFilename("Images");
    auto empty = pf::make<pf::Data>();
    // Makes count - 1 files. With the folder and the dummy the archive holds count + 1 entries:
    // 65535 in the first round and 65536 in the second. All files share one empty data object.
    for (int i = 1; i < count; ++i) folder->addRegularFile(empty, pf::String::format("%d", i));
    pkg->addFileWrapper(folder);
    auto zipped = fileWrapperByZipping(*pkg);  // the folder and its files, and the dummy beside the folder
    LWZipLimits limits;
    // Set well above both counts, so that the entry limit does not decide the outcome.
    limits.maxEntries = 100000;
    auto back = fileWrapperByUnzipping(*zipped, limits);
    ASSERT_TRUE(back) << count;
    EXPECT_TRUE(back->hasSameContents(*pkg)) << count;
    ASSERT_TRUE(back->fileWrapperForKey("Images"));
    EXPECT_EQ(back->fileWrapperForKey("Images")->children().size(), static_cast<size_t>(count - 1));
  }
}

TEST(ZippedPackages, MacExtrasAreSkipped) {
  tavren_test::TempDir dir;
  // Four of the seven entries must vanish: the __MACOSX folder, the file in it, and the "._" files
  // both at the top and inside Images.
  std::string zip = craftZip(dir / "mac.zip", {{"__MACOSX/", "", S_IFDIR | 0755},
                                               {"__MACOSX/._main.xml", "fork"},
                                               {"main.xml", "<archive/>"},
                                               {"._main.xml", "fork"},
                                               {"Images/", "", S_IFDIR | 0755},
                                               {"Images/._a.png", "fork"},
                                               {"Images/a.png", "png"}});
  auto back = fileWrapperByUnzipping(*zipWrapper(zip));
  auto expected = package({{"main.xml", "<archive/>"}});
  auto images = pf::FileWrapper::directoryWithFileWrappers();
  images->setPreferredFilename("Images");
  images->addRegularFile(data("png"), "a.png");
  expected->addFileWrapper(images);
  EXPECT_TRUE(back->hasSameContents(*expected)) << back->description().utf8();
}

TEST(ZippedPackages, HostileArchivesAreRefusedAndNothingIsWritten) {
  tavren_test::TempDir dir;
  // 4 << 20 is 4194304 zero bytes, which deflate to very little but exceed the 1 << 20 (1048576)
  // byte cap of the bomb case.
  const std::string bomb(4 << 20, '\0');
  // Each case gives the entries, the expected code and the limits: entry count, bytes, then folder
  // depth. For example, "a/b/c/d" has four parts against a depth of 3. A claimed size or CRC of
  // zero leaves the headers alone, so zero itself cannot be claimed.
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    int code;
    LWZipLimits limits;
    uint32_t claimedSize;  // 0: as written
    uint32_t claimedCRC = 0;
  } cases[] = {
      {"parent folder", {{"main.xml", "ok"}, {"../evil", "x"}}, LWUnzipUnsafePath, {}, 0},
      {"parent inside", {{"Images/../../evil", "x"}}, LWUnzipUnsafePath, {}, 0},
      {"absolute", {{"/tmp/evil", "x"}}, LWUnzipUnsafePath, {}, 0},
      {"backslashes", {{"..\\evil", "x"}}, LWUnzipUnsafePath, {}, 0},
      {"empty part", {{"Images//a", "x"}}, LWUnzipUnsafePath, {}, 0},
      {"link", {{"main.xml", "/etc/passwd", S_IFLNK | 0777}}, LWUnzipLink, {}, 0},
      {"fifo", {{"pipe", "", S_IFIFO | 0644}}, LWUnzipUnsupportedEntry, {}, 0},
      {"bomb over the cap", {{"main.xml", bomb}}, LWUnzipTooLarge, {100000, 1 << 20, 32}, 0},
      {"size claimed beyond the cap", {{"main.xml", bomb}}, LWUnzipTooLarge, {}, 0xFFFFFFF0u},
      {"size claimed too small", {{"main.xml", bomb}}, LWUnzipCorruptEntry, {}, 16},
      {"wrong CRC", {{"main.xml", "<archive/>"}}, LWUnzipCorruptEntry, {}, 0, 0x12345678},
      {"too many entries", {{"a", "1"}, {"b", "2"}, {"c", "3"}}, LWUnzipTooManyEntries, {2, 1 << 20, 32}, 0},
      {"too deep", {{"a/b/c/d", "1"}}, LWUnzipTooLarge, {10, 1 << 20, 3}, 0},
      {"stored twice", {{"main.xml", "1"}, {"main.xml", "2"}}, LWUnzipConflictingEntry, {}, 0},
      {"file and folder", {{"Images", "1"}, {"Images/a", "2"}}, LWUnzipConflictingEntry, {}, 0},
  };
  // The target sits one level down, so "../evil" would land in "work" and show up in the listing
  // of the temporary folder.
  const fs::path target = dir / "work" / "target";
  fs::create_directories(target.parent_path());
  for (auto& c : cases) {
    std::string zip = craftZip(dir / "work" / "hostile.zip", c.entries);
    if (c.claimedSize) claimUncompressedSize(zip, c.claimedSize);
    if (c.claimedCRC) claimCRC(zip, c.claimedCRC);
    // Must go before the check below, which expects "work" to be empty.
    fs::remove(dir / "work" / "hostile.zip");
    pf::LogCapture log;
    try {
      auto folder = fileWrapperByUnzipping(*zipWrapper(zip), c.limits);
      // Reached only if unzipping did not throw; an accepted archive is written out so that the
      // listing shows where its entries went.
      folder->writeToPath(target, false, false);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const pf::Exception& e) {
      EXPECT_EQ(e.name(), pf::GenericException);
      // The exception name is the same for all cases; only the code in the reason tells whether
      // the archive was refused on the intended ground.
      EXPECT_EQ(e.reason(), pf::String::format("unzipping failed %d (file doc.zip)", c.code)) << c.what;
    }
    // The capture is new for each case, so this means exactly one log line per refusal.
    EXPECT_EQ(log.lines().size(), 1u) << c.what;
    EXPECT_TRUE(listing(dir.path()) == std::vector<std::string>{"work"}) << c.what;
  }
  EXPECT_FALSE(fs::exists(dir.path().parent_path() / "evil"));
}

TEST(ZippedPackages, WhatIsNotAZipOrNotAPackage) {
  pf::LogCapture log;
  try {
    fileWrapperByUnzipping(*zipWrapper("this is no zip file"));
    ADD_FAILURE();
  } catch (const pf::Exception& e) {
    // Errors of the zip library pass through the same reason format, with minizip's own code as
    // the number.
    EXPECT_EQ(e.reason(), pf::String::format("unzipping failed %d (file doc.zip)", UNZ_BADZIPFILE));
  }
  try {
    // Unzipping wants a regular file and zipping wants a folder; each gets the other kind here and
    // has its own reason.
    fileWrapperByUnzipping(*pf::FileWrapper::directoryWithFileWrappers());
    ADD_FAILURE();
  } catch (const pf::Exception& e) {
    EXPECT_EQ(e.reason(), "could not write zip file");
  }
  try {
    fileWrapperByZipping(*zipWrapper("bytes"));
    ADD_FAILURE();
  } catch (const pf::Exception& e) {
    EXPECT_EQ(e.reason(), "could not write original package");
  }
  // An empty package zips and unzips to an empty folder.
  auto empty = pf::FileWrapper::directoryWithFileWrappers();
  // No dummy appears here: one top-level item brings it in, none or two do not.
  auto back = fileWrapperByUnzipping(*fileWrapperByZipping(*empty));
  EXPECT_TRUE(back->isDirectory());
  EXPECT_TRUE(back->children().empty());
}

TEST(ZippedPackages, UnzippingOnlySomeFilesChecksEveryEntry) {
  tavren_test::TempDir dir;
  // 3 << 20 is 3145728 bytes, three times the limit of 1 << 20 set on the next line.
  const std::string image(3 << 20, '\0');
  LWZipLimits limits{100, 1 << 20, 8};
  std::string zip = craftZip(dir / "a.zip", {{"main.xml", "<archive/>"}, {"Images/IMG-0.png", image}});
  // Names are full paths inside the archive, as "Images/IMG-0.png" further down shows.
  const std::vector<std::string> wanted = {"main.xml"};
  // The image is past the limit but never expanded; it stands as an empty file.
  auto folder = fileWrapperByUnzippingOnly(*zipWrapper(zip), &wanted, limits);
  // "<archive/>" is 10 bytes long, so the wanted file was really read.
  EXPECT_EQ(folder->fileWrapperForKey("main.xml")->regularFileContents()->length(), 10u);
  EXPECT_EQ(folder->fileWrapperForKey("Images")->fileWrapperForKey("IMG-0.png")->regularFileContents()->length(), 0u);
  // Asking for it reads it, against the limit.
  const std::vector<std::string> both = {"main.xml", "Images/IMG-0.png"};
  pf::LogCapture log;
  EXPECT_THROW(fileWrapperByUnzippingOnly(*zipWrapper(zip), &both, limits), pf::Exception);
  // Entries not read are refused all the same.
  std::string hostile = craftZip(dir / "b.zip", {{"main.xml", "<archive/>"}, {"../evil", "x"}});
  // "../evil" is not among the wanted names, yet its path alone makes the whole call throw.
  EXPECT_THROW(fileWrapperByUnzippingOnly(*zipWrapper(hostile), &wanted, limits), pf::Exception);
}
