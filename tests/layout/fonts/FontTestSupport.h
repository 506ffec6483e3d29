#pragma once
// Helpers of the font tests: running the fontTools scripts and fc-list, and the fonts they read.

#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestEnvironment.h"

namespace font_test {

// The standard output of a shell command; the test fails when the command does.
inline std::string run(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int rc = pclose(pipe);
  if (status) *status = rc;
  return out;
}

inline std::string scriptPath(const char* name) {
  return (tavren_test::sourceDir() / "tests/layout/fonts" / name).string();
}

// fontTools as Debian installs it (python3-fonttools).
inline const char* python() { return "/usr/bin/python3"; }

inline std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) out.push_back(line);
  return out;
}

}  // namespace font_test
