#pragma once
// Word, HTML and ODT files converted by the office suite (LibreOffice, headless) in a sandbox: the suite sees no
// network, no file of the machine but the programs it runs on, its input (read only) and a private work folder, has
// a limited address space and file size, and dies with the process that started it (and with it everything it
// started). A conversion works in a private folder of its own under the temporary folder, locked while its owner
// lives; folders left by owners that were killed are removed by the next conversion.
//
// One conversion is an LWOfficeSuiteJob: prepare() checks the input against the import's budget, writes the copy
// the suite converts and makes the command; the caller runs that command in a child process that calls
// prepareChild() between fork and exec, with the child's output going to outputPath(); finish() reads what the
// suite wrote. The command-line converter waits for it (LWConvertWithOfficeSuite); the application follows the
// same job without waiting (app/LWOfficeConversion).

#include <sys/types.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "interchange/LWOfficePackage.h"

struct LWOfficeSuiteLimits {
  // How long the suite may take.
  int32_t timeLimitSeconds = 120;
  // The suite's address space; past it the suite fails to allocate and stops.
  uint64_t addressSpaceBytes = uint64_t(3) << 30;
};

// The format the office suite converts imports to: RTF through the filter named (LibreOffice's web writer needs
// the name for HTML).
inline const char* const kOfficeSuiteRTFFormat = "rtf:Rich Text Format";
// The messages of a conversion that failed or ran out of time.
inline const char* const kOfficeSuiteConversionFailed = "LibreOffice could not convert the file";
inline const char* const kOfficeSuiteConversionTooLong = "LibreOffice took too long to convert the file";

class LWOfficeSuiteJob {
 public:
  // A conversion of input to the format ("rtf:Rich Text Format", "txt"): the input checked, the private folder made
  // (stale ones of killed conversions removed first), the copy the suite reads written, the sandboxed command made.
  // Null with a message when the suite or the sandbox is not installed, the input is refused or no folder can be made.
  static std::unique_ptr<LWOfficeSuiteJob> prepare(const std::filesystem::path& input, const char* format,
                                                   const LWOfficeSuiteLimits& limits, std::string* message);
  // Removes the private folder with everything in it.
  ~LWOfficeSuiteJob();
  LWOfficeSuiteJob(const LWOfficeSuiteJob&) = delete;
  LWOfficeSuiteJob& operator=(const LWOfficeSuiteJob&) = delete;

  // The program and its arguments, to be run without a shell.
  const std::vector<std::string>& command() const { return command_; }
  // Where the child's standard output and error go (a file in the private folder).
  const std::filesystem::path& outputPath() const { return outputPath_; }
  // The private folder.
  const std::filesystem::path& folder() const { return folder_; }
  const std::filesystem::path& input() const { return input_; }
  const LWOfficeSuiteLimits& limits() const { return limits_; }

  // Runs in the child between fork and exec, so it makes only async-signal-safe calls: a process group of its own
  // (so that a time limit or Cancel ends every process of it), death with the thread that started it, and the
  // limits. A child whose parent is already gone ends at once.
  void prepareChild() const noexcept;

  // Once the suite has ended (exited with code, or killed by a signal when signalled): the file it wrote, named
  // after the input ("<stem>.rtf"), with the bookmarks put back; empty with the message (what the suite reported,
  // when it said why) when it failed.
  std::filesystem::path finish(bool signalled, int codeOrSignal, std::string* message);
  // What finish answered.
  const std::filesystem::path& result() const { return result_; }
  // After finish: what the converted file holds less of than the input (table rows, paragraphs), said in a
  // sentence; empty when nothing is missing.
  const std::string& shortfall() const { return shortfall_; }

 private:
  LWOfficeSuiteJob() = default;

  std::filesystem::path input_;
  std::filesystem::path folder_;
  std::filesystem::path outputPath_;
  std::filesystem::path written_;  // what the suite writes, seen from outside the sandbox
  std::string format_;
  LWOfficeSuiteLimits limits_;
  LWOfficeInput prepared_;
  std::vector<std::string> command_;
  std::filesystem::path result_;
  std::string shortfall_;
  int lock_ = -1;
  pid_t parent_ = 0;
};

// Removes the conversion folders under the temporary folder that no living conversion holds.
void LWRemoveStaleOfficeSuiteFolders();

// Runs the job's command and waits for it: the time limit, or stop becoming non-zero (a signal the caller caught),
// ends the suite's whole process group. The finished job (its file in its folder) or null with a message.
std::unique_ptr<LWOfficeSuiteJob> LWConvertWithOfficeSuite(const std::filesystem::path& input, const char* format,
                                                           const LWOfficeSuiteLimits& limits, std::string* message,
                                                           const volatile std::sig_atomic_t* stop = nullptr);
