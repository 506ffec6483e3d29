#pragma once
// Test environment: private XDG folders, temporary folders, fixture paths.

#include <filesystem>
#include <string>

namespace tavren_test {

// Creates a private temporary root and points XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME and TMPDIR into it.
void installPrivateEnvironment();
void removePrivateEnvironment();

// A fresh empty folder under the private root, removed when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// The project's source folder (for fixtures) and tests/fixtures.
std::filesystem::path sourceDir();
std::filesystem::path fixturesDir();

std::string readFile(const std::filesystem::path& p);
// What a shell command prints on standard output and standard error; status (when given) receives its exit status
// (-1 when it did not exit normally).
std::string commandOutput(const std::string& command, int* status = nullptr);
// The path as one shell word.
std::string shellQuoted(const std::filesystem::path& p);
void writeFile(const std::filesystem::path& p, const std::string& bytes);

}  // namespace tavren_test
