// Writes the large mixed Hebrew/Arabic/English document of the layout benchmarks as a main.xml.
//   generate_mixed_document OUT.xml [PARAGRAPHS [SEED]]
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include "tools/layout/MixedDocumentGenerator.h"

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: %s OUT.xml [PARAGRAPHS [SEED]]\n", argv[0]);
    return 2;
  }
  uint32_t count = argc > 2 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 4000;
  uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 24;
  if (count == 0 || count > 1000000) {
    std::fprintf(stderr, "paragraph count must be 1 to 1000000\n");
    return 2;
  }
  auto doc = mixeddoc::generate(count, seed);
  std::ofstream out(argv[1], std::ios::binary);
  out << mixeddoc::toXML(doc);
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  size_t chars = 0, notes = 0;
  for (const auto& p : doc) {
    chars += p.text.size() + 1;
    notes += !p.footnote.empty();
  }
  std::printf("%u paragraphs, %zu characters, %zu footnotes\n", count, chars, notes);
  return 0;
}
