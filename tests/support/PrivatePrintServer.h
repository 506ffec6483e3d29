#pragma once
// A CUPS server of the test's own (tests/support/private-cups.sh) with one PDF printer, "TavrenPDF", whose printed
// files land in outFolder(); CUPS_SERVER points at it while the object lives, so the printing system the code asks
// is this one and never a server of the machine.

#include <filesystem>
#include <string>
#include <vector>

namespace tavren_test {

class PrivatePrintServer {
 public:
  PrivatePrintServer();
  ~PrivatePrintServer();
  PrivatePrintServer(const PrivatePrintServer&) = delete;
  PrivatePrintServer& operator=(const PrivatePrintServer&) = delete;

  // Whether it started (what went wrong otherwise).
  bool started() const { return started_; }
  const std::string& problem() const { return problem_; }
  std::filesystem::path outFolder() const { return folder_ / "out"; }
  // The PDF files the printer wrote, oldest first.
  std::vector<std::filesystem::path> printedFiles() const;
  // Waits (up to the seconds) until the printer has written that many files.
  bool waitForPrintedFiles(size_t count, double seconds) const;

 private:
  std::filesystem::path folder_;
  bool started_ = false;
  std::string problem_;
  std::string previousServer_;
  bool hadPreviousServer_ = false;
};

}  // namespace tavren_test
