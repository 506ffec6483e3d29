// The update manifest is trusted only with its signature; the archive it vouches for unpacks only into its own
// folder, and an entry that could reach outside (an absolute path, "..", a link, a device) refuses the archive.
#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <sys/sysmacros.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/update/LWUpdateArchive.h"
#include "foundation/update/LWUpdateManifest.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

// Each instance makes a fresh random key pair, so two instances never vouch for each other's
// manifests.
struct KeyPair {
  LWUpdatePublicKey publicKey{};
  std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secretKey{};
  KeyPair() {
    // sodium_init must come before any other libsodium call. It gives 0 the first time and 1 when
    // already initialised, as for every later KeyPair, so only a negative result is a failure.
    EXPECT_GE(sodium_init(), 0);
    crypto_sign_keypair(publicKey.data(), secretKey.data());
  }
  std::string sign(const std::string& body) const {
    std::array<unsigned char, crypto_sign_BYTES> signature{};
    // The signature covers exactly the bytes of body, including its last newline, and not the
    // signature line added below.
    crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(body.data()), body.size(),
                         secretKey.data());
    // sodium_bin2hex writes a terminating NUL and needs room for it: 64 signature bytes take 129
    // characters. pop_back then drops the NUL and leaves 128 hex digits.
    std::string hex(2 * signature.size() + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), signature.data(), signature.size());
    hex.pop_back();
    return body + "signature " + hex + "\n";
  }
};

// 64 hex digits make 32 bytes, each 0xaa, which is what the test of a good manifest looks for in
// sha256[0].
const std::string kDigest(64, 'a');

// The defaults give a well-formed, unsigned manifest, so a case can spoil one field and leave the
// others right. The size is text rather than a number so that values such as "12k" can be passed.
std::string body(const std::string& version = "1.0.1.0", const std::string& size = "4096",
                 const std::string& digest = kDigest) {
  return "tavren-update-manifest 1\nversion " + version + "\nsize " + size + "\nsha256 " + digest + "\n";
}

// The defaults describe a regular file holding "x", so a case about names alone needs only a path,
// as in {"top//x"}.
struct Entry {
  Entry(std::string p, mode_t t = AE_IFREG, std::string c = "x", std::string l = std::string())
      : path(std::move(p)), type(t), contents(std::move(c)), link(std::move(l)) {}
  std::string path;
  mode_t type;
  std::string contents;
  std::string link;  // symbolic link target, or hard link target with type 0
};

// Writes a tar (or zip) archive of the entries.
void writeArchive(const fs::path& file, const std::vector<Entry>& entries, bool zip = false) {
  archive* a = archive_write_new();
  zip ? archive_write_set_format_zip(a) : archive_write_set_format_pax_restricted(a);
  // ASSERT_EQ needs a function returning void, and on failure it leaves only this function: the
  // calling test carries on.
  ASSERT_EQ(archive_write_open_filename(a, file.c_str()), ARCHIVE_OK);
  for (const Entry& e : entries) {
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, e.path.c_str());
    // A hard link has no file type of its own, so 0 marks it here. It is written as a regular file
    // entry with a link name and no contents.
    if (e.type == 0) {
      archive_entry_set_filetype(entry, AE_IFREG);
      archive_entry_set_hardlink(entry, e.link.c_str());
    } else {
      archive_entry_set_filetype(entry, e.type);
    }
    if (e.type == AE_IFLNK) archive_entry_set_symlink(entry, e.link.c_str());
    if (e.type == AE_IFCHR) archive_entry_set_rdev(entry, makedev(1, 3));
    // Everything but a folder gets the set-user-ID bit as well as the execute bits, so the
    // unpacking test can check that the first is dropped and the owner's execute bit kept.
    archive_entry_set_perm(entry, e.type == AE_IFDIR ? 0755 : 04755);
    const bool data = e.type == AE_IFREG;
    archive_entry_set_size(entry, data ? la_int64_t(e.contents.size()) : 0);
    archive_write_header(a, entry);
    if (data) archive_write_data(a, e.contents.data(), e.contents.size());
    archive_entry_free(entry);
  }
  archive_write_close(a);
  archive_write_free(a);
}

// Every file below the folder, relative to it.
std::vector<std::string> filesBelow(const fs::path& folder) {
  // Folders are listed as well as files, so an empty result means that nothing at all was created.
  // Sorting is needed because the directory iterator promises no order.
  std::vector<std::string> names;
  for (const auto& item : fs::recursive_directory_iterator(folder))
    names.push_back(fs::relative(item.path(), folder).string());
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

TEST(UpdateManifest, IsReadOnlyWhenWellFormedAndSigned) {
  const KeyPair keys, other;
  std::string error;
  const auto manifest = LWReadUpdateManifest(keys.sign(body()), keys.publicKey, &error);
  ASSERT_TRUE(manifest) << error;
  EXPECT_EQ(manifest->version, "1.0.1.0");
  EXPECT_EQ(manifest->size, 4096u);
  EXPECT_EQ(manifest->sha256[0], 0xaa);

  std::string tampered = keys.sign(body());
  // The new version has the same form and length, so the manifest still reads well and only the
  // signature can give the change away.
  tampered.replace(tampered.find("1.0.1.0"), 7, "1.0.2.0");
  // Cases with a malformed field are signed with the right key, after the field is spoiled. Their
  // signatures are therefore valid, and the refusal has to come from the format checks.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"another key", other.sign(body())},
      {"a signed field changed", tampered},
      {"unsigned", body()},
      {"a three-field version", keys.sign(body("1.0.1"))},
      {"a version with a sign", keys.sign(body("1.0.-1.0"))},
      {"size zero", keys.sign(body("1.0.1.0", "0"))},
      {"size over the cap", keys.sign(body("1.0.1.0", "99999999999"))},
      {"size not a number", keys.sign(body("1.0.1.0", "12k"))},
      {"short digest", keys.sign(body("1.0.1.0", "4096", std::string(62, 'a')))},
      {"upper-case digest", keys.sign(body("1.0.1.0", "4096", std::string(64, 'A')))},
      {"fields out of order",
       keys.sign("tavren-update-manifest 1\nsize 4096\nversion 1.0.1.0\nsha256 " + kDigest + "\n")},
      {"another format", keys.sign("tavren-update-manifest 2\nversion 1.0.1.0\nsize 4096\nsha256 " + kDigest + "\n")},
      {"text after the signature", keys.sign(body()) + "version 9.0.0.0\n"},
      {"no final newline", keys.sign(body()).substr(0, keys.sign(body()).size() - 1)},
      {"empty", ""},
      {"too long", keys.sign(body()) + std::string(kLWMaximumManifestBytes, '\n')},
  };
  for (const Case& c : cases) EXPECT_FALSE(LWReadUpdateManifest(c.bytes, keys.publicKey)) << c.what;
}

TEST(UpdateManifest, SHA256OfPiecesIsTheWhole) {
  LWSHA256 digest;
  digest.update("ab", 2);
  digest.update("c", 1);
  const auto got = digest.final();
  // SHA-256("abc")
  EXPECT_EQ(got[0], 0xba);
  EXPECT_EQ(got[31], 0xad);
}

TEST(UpdateArchive, UnpacksFilesAndFoldersKeepingTheExecuteBit) {
  tavren_test::TempDir dir;
  const fs::path archive = dir / "a.tar", into = dir / "into";
  fs::create_directory(into);
  // No entry names "top/bin", yet it is expected below: the unpacker has to create missing parent
  // folders itself.
  writeArchive(archive, {{"top/", AE_IFDIR}, {"top/bin/run", AE_IFREG, "#!/bin/sh\n"}, {"top/readme", AE_IFREG, "r"}});
  const LWUnpackResult result = LWUnpackUpdateArchive(archive.string(), into.string());
  ASSERT_TRUE(result.ok) << result.error;
  EXPECT_EQ(filesBelow(into), (std::vector<std::string>{"top", "top/bin", "top/bin/run", "top/readme"}));
  EXPECT_EQ(tavren_test::readFile(into / "top/bin/run"), "#!/bin/sh\n");
  const fs::perms perms = fs::status(into / "top/bin/run").permissions();
  EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(perms & fs::perms::set_uid, fs::perms::none);
  // The same in a zip archive.
  const fs::path zip = dir / "a.zip", zipInto = dir / "zipInto";
  fs::create_directory(zipInto);
  writeArchive(zip, {{"top/bin/run", AE_IFREG, "z"}}, true);
  ASSERT_TRUE(LWUnpackUpdateArchive(zip.string(), zipInto.string()).ok);
  EXPECT_EQ(tavren_test::readFile(zipInto / "top/bin/run"), "z");
}

TEST(UpdateArchive, RefusesEntriesThatReachOutsideItsFolder) {
  tavren_test::TempDir dir;
  // The victim lies beside the unpack folders, so from into0 the path "top/../../victim" climbs
  // out of top, then out of into0, and lands on it. The link case gets there by pointing "top" at
  // the shared parent.
  const fs::path outside = dir / "victim";
  tavren_test::writeFile(outside, "keep");
  struct Case {
    const char* what;
    std::vector<Entry> entries;
    bool zip = false;
  } cases[] = {
      {"zip-slip", {{"top/../../victim", AE_IFREG, "evil"}}, true},
      {"dot-dot in tar", {{"../victim", AE_IFREG, "evil"}}},
      {"absolute path", {{(dir / "victim").string(), AE_IFREG, "evil"}}},
      {"symbolic link, then a file through it", {{"top", AE_IFLNK, "", dir.path().string()}, {"top/victim"}}},
      {"hard link", {{"top/hard", 0, "", (dir / "victim").string()}}},
      {"device", {{"top/null", AE_IFCHR}}},
      {"pipe", {{"top/fifo", AE_IFIFO}}},
      {"dot component", {{"top/./x"}}},
      {"backslash", {{"top\\..\\x"}}},
      {"empty component", {{"top//x"}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    const fs::path archive = dir / ("evil" + std::to_string(n) + (c.zip ? ".zip" : ".tar"));
    // n is raised only here, after the archive's name has used it, so archive and folder share a
    // number, such as evil0.zip and into0.
    const fs::path into = dir / ("into" + std::to_string(n++));
    fs::create_directory(into);
    writeArchive(archive, c.entries, c.zip);
    const LWUnpackResult result = LWUnpackUpdateArchive(archive.string(), into.string());
    EXPECT_FALSE(result.ok) << c.what;
    // In the two-entry case this also means that the symbolic link itself must not be left behind.
    EXPECT_TRUE(filesBelow(into).empty()) << c.what;
    EXPECT_EQ(tavren_test::readFile(outside), "keep") << c.what;
  }
  // With ten cases this is 21. It catches a stray file written next to the folders under a new
  // name, which the checks in the loop would miss.
  EXPECT_EQ(filesBelow(dir.path()).size(), 1 + 2 * std::size(cases));  // the victim, each archive and its folder
}

TEST(UpdateArchive, BudgetsAndDamage) {
  tavren_test::TempDir dir;
  const fs::path archive = dir / "big.tar", into = dir / "into";
  fs::create_directory(into);
  // The contents come to 5002 bytes in three entries, so the archive exceeds both the 4000-byte
  // and the two-entry budget, each tried separately.
  writeArchive(archive, {{"a", AE_IFREG, std::string(5000, 'a')}, {"b"}, {"c"}});
  LWUnpackBudget small;
  small.maximumBytes = 4000;
  EXPECT_FALSE(LWUnpackUpdateArchive(archive.string(), into.string(), small).ok);
  LWUnpackBudget few;
  few.maximumEntries = 2;
  // Starting from an empty folder keeps anything left by the first attempt from causing this
  // refusal, since an existing "a" could be refused for its own sake.
  fs::remove_all(into);
  fs::create_directory(into);
  EXPECT_FALSE(LWUnpackUpdateArchive(archive.string(), into.string(), few).ok);
  // A file written twice is refused, never overwritten.
  const fs::path twice = dir / "twice.tar", twiceInto = dir / "twiceInto";
  fs::create_directory(twiceInto);
  writeArchive(twice, {{"a", AE_IFREG, "one"}, {"a", AE_IFREG, "two"}});
  EXPECT_FALSE(LWUnpackUpdateArchive(twice.string(), twiceInto.string()).ok);
  // The first "a" stays after the refusal, so files in the folder do not show that unpacking
  // succeeded; only ok does.
  EXPECT_EQ(tavren_test::readFile(twiceInto / "a"), "one");
  // Not an archive, cut short, cancelled.
  tavren_test::writeFile(dir / "junk", "this is not an archive at all");
  EXPECT_FALSE(LWUnpackUpdateArchive((dir / "junk").string(), into.string()).ok);
  const std::string whole = tavren_test::readFile(archive);
  // The cut falls inside the first entry, whose contents alone take 5000 bytes.
  tavren_test::writeFile(dir / "cut.tar", whole.substr(0, 1000));
  EXPECT_FALSE(LWUnpackUpdateArchive((dir / "cut.tar").string(), (dir / "into").string()).ok);
  const std::atomic<bool> cancelled{true};
  // The flag is set before the call, and the exact error text is compared, so changing that word
  // breaks this test.
  EXPECT_EQ(LWUnpackUpdateArchive(archive.string(), into.string(), {}, &cancelled).error, "cancelled");
}
