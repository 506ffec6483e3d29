#pragma once
// What the document and window benchmarks share: a generated mixed document written as a zipped package, and the
// process's resident memory.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tools/layout/MixedDocumentGenerator.h"

// Writes the generated mixed document of `paragraphs` paragraphs (with their footnotes) as a zipped package.
inline void writeMixedDocumentPackage(const std::filesystem::path& out, uint32_t paragraphs = 4000) {
  preview_test::Document document;
  for (const mixeddoc::Paragraph& p : mixeddoc::generate(paragraphs)) {
    document.addParagraph(p.text, p.rightToLeft);
    if (!p.footnote.empty()) document.addFootnote(p.footnote);
  }
  document.writeZippedPackage(out);
}

// The resident set of this process in megabytes, 0 when it cannot be read.
inline double residentMegabytes() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0;
}
