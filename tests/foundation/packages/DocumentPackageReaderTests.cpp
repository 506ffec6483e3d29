/*
 * Builds document packages as folders and zip archives in a temporary folder, reads them back, and
 * compares either the XML or the exact refusal message. Package cases go mainly through one
 * helper, which opens the package, extracts its main XML and turns both outcomes into a string, so
 * success and failure fit the same table. Small limits keep the oversized inputs cheap to make.
 * The last test calls the gzip functions directly to check how the output cap is applied.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/packages/LWDocumentPackageReader.h"
#include "foundation/packages/LWFileWrapperAdditions.h"
#include "foundation/xml/LWNSDataZip.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;
using tavren_test::TempDir;
using tavren_test::writeFile;

namespace {

const std::string kXML = "<?xml version=\"1.0\"?>\n<archive><root/></archive>";

// Takes the length from the data instead of looking for a terminator, because gzip and zip bytes
// can contain zeros.
std::string text(const pf::Data& d) { return std::string(reinterpret_cast<const char*>(d.bytes()), d.length()); }

pf::Ref<pf::Data> bytes(const std::string& s) { return pf::make<pf::Data>(s.data(), s.size()); }

// Reads the package at path in both ways every reader reads one; answers the XML, or "error: " and the failure.
// Both ways must agree.
std::string xmlOrFailure(const fs::path& path, const LWPackageLimits& limits = {}) {
  std::string answers[2];
  int i = 0;
  for (LWPackageContents contents : {LWPackageContents::Everything, LWPackageContents::XMLOnly}) {
    // Fresh for each way of reading, so a message from the first cannot pass for one from the
    // second.
    std::string failure;
    pf::Ref<pf::FileWrapper> package = LWReadDocumentPackage(path, limits, contents, &failure);
    // When the package itself was refused, the second step is skipped and the message from the
    // first one stands.
    pf::Ref<pf::Data> xml = package ? LWPackageMainXML(*package, limits, &failure) : nullptr;
    answers[i++] = xml ? text(*xml) : "error: " + failure;
  }
  // Does not stop the test: on a mismatch the first answer is still returned and compared by the
  // caller, whose label then names the case.
  EXPECT_EQ(answers[0], answers[1]) << path;
  return answers[0];
}

std::string zipOf(std::initializer_list<std::pair<const char*, std::string>> files) {
  auto folder = pf::FileWrapper::directoryWithFileWrappers();
  for (const auto& [name, contents] : files) folder->addRegularFile(bytes(contents), name);
  // Zipping answers a regular file wrapper whose contents are the bytes of the archive, so nothing
  // touches the disk until the caller writes them.
  return text(*fileWrapperByZipping(*folder)->regularFileContents());
}

}  // namespace

// One rule for every reader: main.xml when the package holds that name, else main.xml.gz, in a folder and in a zip.
TEST(DocumentPackageReader, OneRuleForTheXML) {
  TempDir dir;
  const std::string other = "<archive><root><x/></root></archive>";
  const std::string gz = text(*gzip_compress(*bytes(kXML)));
  struct Case {
    const char* label;
    std::vector<std::pair<const char*, std::string>> files;
    std::string expected;
  } cases[] = {
      {"plain", {{"main.xml", kXML}}, kXML},
      {"gzip", {{"main.xml.gz", gz}}, kXML},
      {"both: main.xml wins", {{"main.xml", other}, {"main.xml.gz", gz}}, other},
      {"damaged gzip beside main.xml is not read", {{"main.xml", other}, {"main.xml.gz", "junk"}}, other},
  };
  int n = 0;
  for (const Case& c : cases) {
    fs::path folder = dir / ("folder-" + std::to_string(n));
    fs::create_directory(folder);
    auto wrapper = pf::FileWrapper::directoryWithFileWrappers();
    // The same entries go to the folder on disk and to the wrapper that gets zipped, so both forms
    // of a case hold identical content.
    for (const auto& [name, contents] : c.files) {
      writeFile(folder / name, contents);
      wrapper->addRegularFile(bytes(contents), name);
    }
    EXPECT_EQ(xmlOrFailure(folder), c.expected) << c.label;
    // The counter moves on only here, which gives the folder and the zip of one case the same
    // number.
    fs::path zip = dir / ("zip-" + std::to_string(n++) + ".tavren");
    writeFile(zip, text(*fileWrapperByZipping(*wrapper)->regularFileContents()));
    EXPECT_EQ(xmlOrFailure(zip), c.expected) << c.label;
  }
}

// Each hostile or broken package is refused with a message that says what is wrong.
TEST(DocumentPackageReader, RefusalsSayWhatIsWrong) {
  TempDir dir;
  LWPackageLimits limits;
  // 1 << 20 is 1 MiB, the figure that the messages below spell out; the package as a whole may
  // reach 4 MiB.
  limits.maxXMLBytes = 1 << 20;
  limits.maxFileBytes = 1 << 20;
  limits.maxPackageBytes = 4 << 20;
  // 3 MiB of spaces shrink to a few kilobytes, far below the file limit, so only the expanded size
  // can cause the refusal.
  const std::string bomb = text(*gzip_compress(pf::Data(std::vector<uint8_t>(3 << 20, ' '))));
  struct Case {
    const char* label;
    // Creates the package at a path where nothing exists yet, as a folder or as a file. Cases that
    // need the shared folder or the bomb capture them by reference, which is fine because the
    // table is used up within this test.
    std::function<void(const fs::path&)> make;
    const char* message;
  } cases[] = {
      {"empty folder", [](const fs::path& p) { fs::create_directory(p); },
       "the package holds neither main.xml nor main.xml.gz"},
      {"empty main.xml",
       [](const fs::path& p) {
         fs::create_directory(p);
         writeFile(p / "main.xml", "");
       },
       "main.xml is empty"},
      {"main.xml a pipe",
       [](const fs::path& p) {
         fs::create_directory(p);
         // Opening a pipe for reading normally blocks until something writes to it, so a reader
         // that opened the entry before checking its type would hang here.
         ASSERT_EQ(mkfifo((p / "main.xml").c_str(), 0600), 0);
       },
       "main.xml is not a regular file"},
      {"main.xml a folder",
       [](const fs::path& p) { fs::create_directories(p / "main.xml"); },
       "main.xml is not a regular file"},
      {"main.xml links out",
       [&](const fs::path& p) {
         fs::create_directory(p);
         // The target holds valid XML, which leaves the link itself as the only reason to refuse.
         writeFile(dir / "outside.xml", kXML);
         fs::create_symlink(dir / "outside.xml", p / "main.xml");
       },
       "main.xml is not a regular file"},
      {"main.xml too large",
       [](const fs::path& p) {
         fs::create_directory(p);
         // Well-formed XML padded with 2 MiB of spaces, so that its size is what gets it refused.
         writeFile(p / "main.xml", kXML + std::string(2 << 20, ' '));
       },
       "main.xml is too large: more than 1 MiB"},
      {"gzip bomb in a folder",
       [&](const fs::path& p) {
         fs::create_directory(p);
         writeFile(p / "main.xml.gz", bomb);
       },
       "main.xml.gz is too large: expands past 1 MiB"},
      {"damaged gzip",
       [](const fs::path& p) {
         fs::create_directory(p);
         writeFile(p / "main.xml.gz", "\x1f\x8b\x08\x00junk that is no deflate stream at all");
       },
       "main.xml.gz is damaged"},
      {"not a zip", [](const fs::path& p) { writeFile(p, "plain text, not a package"); }, "not a zip archive"},
      {"empty file", [](const fs::path& p) { writeFile(p, ""); }, "the file is empty"},
      {"zip too large on disk",
       [](const fs::path& p) { writeFile(p, "PK\x03\x04" + std::string(2 << 20, 'x')); },
       "too large: the file is more than 1 MiB"},
      {"zip without XML", [](const fs::path& p) { writeFile(p, zipOf({{"other.xml", kXML}, {"b", ""}})); },
       "the package holds neither main.xml nor main.xml.gz"},
      {"zip with an empty main.xml", [](const fs::path& p) { writeFile(p, zipOf({{"main.xml", ""}, {"b", ""}})); },
       "main.xml is empty"},
      {"gzip bomb in a zip", [&](const fs::path& p) { writeFile(p, zipOf({{"main.xml.gz", bomb}, {"b", ""}})); },
       "main.xml.gz is too large: expands past 1 MiB"},
  };
  int n = 0;
  for (const Case& c : cases) {
    // Every case gets a new path, so nothing left by an earlier one can affect it.
    fs::path path = dir / ("case-" + std::to_string(n++));
    c.make(path);
    EXPECT_EQ(xmlOrFailure(path, limits), std::string("error: ") + c.message) << c.label;
  }

  // Side files count against the package's size when they are read, and only then.
  writeFile(dir / "large.tavren", zipOf({{"main.xml", kXML}, {"a", std::string(5 << 20, ' ')}}));
  std::string failure;
  // The side file expands to 5 MiB, past the 4 MiB for the package. Its spaces compress well, so
  // the archive stays under the 1 MiB file limit and the message speaks of expansion. Reading only
  // the XML leaves the side file out and succeeds.
  EXPECT_FALSE(LWReadDocumentPackage(dir / "large.tavren", limits, LWPackageContents::Everything, &failure));
  EXPECT_EQ(failure, "too large: expands past 4 MiB");
  EXPECT_TRUE(LWReadDocumentPackage(dir / "large.tavren", limits, LWPackageContents::XMLOnly, &failure));
}

// The trailer's claimed length refuses a bomb before anything is inflated; within the cap the output is one block.
TEST(DocumentPackageReader, GzipTrailerDecidesBeforeInflating) {
  pf::Ref<pf::Data> gz = gzip_compress(pf::Data(std::vector<uint8_t>(8 << 20, 'a')));
  bool tooLarge = false;
  EXPECT_FALSE(gzip_expand(*gz, 1 << 20, &tooLarge));
  EXPECT_TRUE(tooLarge);
  // A cap equal to the length is enough. The flag is still true from the call before, so the check
  // below also shows that a successful call clears it.
  pf::Ref<pf::Data> whole = gzip_expand(*gz, 8 << 20, &tooLarge);
  ASSERT_TRUE(whole);
  EXPECT_FALSE(tooLarge);
  EXPECT_EQ(whole->length(), size_t(8) << 20);
  // A trailer that understates the length (two members, the last one short) still stops at the cap.
  std::string two = text(*gz) + text(*gzip_compress(*bytes("x")));
  // The last four bytes of a gzip stream give the length of its last member only, here 1 for "x",
  // although the first member expands to 8 MiB. The claimed length passes the check, so the cap
  // has to hold during inflation too.
  EXPECT_FALSE(gzip_expand(*bytes(two), 1 << 20, &tooLarge));
  EXPECT_TRUE(tooLarge);
}
