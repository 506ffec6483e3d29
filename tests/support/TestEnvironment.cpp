/*
 * Gives each test program a temporary root of its own and offers helpers for files, folders and
 * shell commands. installPrivateEnvironment() should run before any TempDir is made, since gRoot
 * decides where those folders go.
 */
#include "support/TestEnvironment.h"

#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace tavren_test {

namespace {
std::filesystem::path gRoot;
}

void installPrivateEnvironment() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "tavren-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  gRoot = tmpl;
  for (const char* name : {"config", "data", "cache", "tmp"}) std::filesystem::create_directories(gRoot / name);
  setenv("XDG_CONFIG_HOME", (gRoot / "config").c_str(), 1);
  setenv("XDG_DATA_HOME", (gRoot / "data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (gRoot / "cache").c_str(), 1);
  setenv("TMPDIR", (gRoot / "tmp").c_str(), 1);
  // A value already set by the caller wins over the source tree's resources.
  if (!getenv("TAVREN_RESOURCES")) setenv("TAVREN_RESOURCES", (sourceDir() / "resources").c_str(), 1);
}

void removePrivateEnvironment() {
  std::error_code ec;
  if (!gRoot.empty()) std::filesystem::remove_all(gRoot, ec);
}

TempDir::TempDir() {
  // Without an installed root the system's temporary folder serves instead.
  std::filesystem::path base = gRoot.empty() ? std::filesystem::temp_directory_path() : gRoot / "tmp";
  std::string tmpl = (base / "dir-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
}

TempDir::~TempDir() {
  // With an error code remove_all reports failure instead of throwing, which a destructor must not
  // do.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::filesystem::path sourceDir() {
  if (const char* s = getenv("TAVREN_SOURCE_DIR")) return s;
  return TAVREN_SOURCE_DIR_DEFAULT;
}

std::filesystem::path fixturesDir() { return sourceDir() / "tests" / "fixtures"; }

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void writeFile(const std::filesystem::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << bytes;
}

std::string commandOutput(const std::string& command, int* status) {
  std::string result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) {
    if (status) *status = -1;
    return result;
  }
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.append(buffer, n);
  // The output is read to its end first, so the command cannot block on a full pipe while pclose
  // waits for it.
  const int s = pclose(pipe);
  if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return result;
}

std::string shellQuoted(const std::filesystem::path& p) {
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so it closes them, adds an escaped quote and
  // opens them again: it's becomes 'it'\''s'.
  for (char c : p.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace tavren_test
