/*
 * Starts a CUPS server through a shell script in a fresh folder and points CUPS_SERVER at its
 * socket. The constructor does not throw when the start fails but leaves the reason in problem_,
 * so a test asks started() first. The destructor stops the server and deletes the folder with the
 * printed files, which have to be read before then.
 */
#include "support/PrivatePrintServer.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/TestEnvironment.h"

namespace tavren_test {

PrivatePrintServer::PrivatePrintServer() {
  // A short folder of its own: the server's socket path must fit the system's limit.
  char pattern[] = "/tmp/tavren-cups-XXXXXX";
  if (!mkdtemp(pattern)) {
    problem_ = "no temporary folder";
    return;
  }
  // Set before the script runs, so that the destructor also cleans up after a failed start; an
  // empty folder_ means there is nothing to undo.
  folder_ = pattern;
  int status = -1;
  const std::string script = (sourceDir() / "tests/support/private-cups.sh").string();
  std::string out = commandOutput(shellQuoted(script) + " start " + shellQuoted(folder_), &status);
  if (status != 0) {
    problem_ = out;
    return;
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
  // The socket is the last line; "note\n/tmp/x/sock" gives "/tmp/x/sock".
  const size_t line = out.rfind('\n');
  const std::string socket = line == std::string::npos ? out : out.substr(line + 1);
  if (const char* previous = std::getenv("CUPS_SERVER")) {
    // The flag tells a variable that was unset from one that was set but empty.
    hadPreviousServer_ = true;
    previousServer_ = previous;
  }
  setenv("CUPS_SERVER", socket.c_str(), 1);
  started_ = true;
}

PrivatePrintServer::~PrivatePrintServer() {
  if (folder_.empty()) return;
  const std::string script = (sourceDir() / "tests/support/private-cups.sh").string();
  commandOutput(shellQuoted(script) + " stop " + shellQuoted(folder_));
  if (hadPreviousServer_)
    setenv("CUPS_SERVER", previousServer_.c_str(), 1);
  else
    unsetenv("CUPS_SERVER");
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

std::vector<std::filesystem::path> PrivatePrintServer::printedFiles() const {
  std::vector<std::filesystem::path> files;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(outFolder(), ec))
    if (entry.path().extension() == ".pdf") files.push_back(entry.path());
  std::sort(files.begin(), files.end(), [](const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code e;
    return std::filesystem::last_write_time(a, e) < std::filesystem::last_write_time(b, e);
  });
  return files;
}

bool PrivatePrintServer::waitForPrintedFiles(size_t count, double seconds) const {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < end) {
    if (printedFiles().size() >= count) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last look catches a file that came during the final sleep, and still checks once when
  // seconds is 0.
  return printedFiles().size() >= count;
}

}  // namespace tavren_test
