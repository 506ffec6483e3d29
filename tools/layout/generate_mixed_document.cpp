// Writes the large mixed Hebrew/Arabic/English document of the layout benchmarks as a document the previewer, the
// indexer and storage open: a package folder, or the zipped package when OUT ends in ".zip" or "--zipped" is given.
//   generate_mixed_document OUT [PARAGRAPHS [SEED]] [--zipped]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/plugins/preview/PreviewTestSupport.h"
#include "tools/layout/MixedDocumentGenerator.h"

// fontconfig loses a block while it reads its configuration, once per process; the test build's leak checker
// passes over fontconfig's own allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  std::vector<std::string> args;
  bool zipped = false;
  for (int i = 1; i < argc; i++) {
    if (std::string(argv[i]) == "--zipped")
      zipped = true;
    else
      args.push_back(argv[i]);
  }
  if (args.empty() || args.size() > 3) {
    std::fprintf(stderr, "usage: %s OUT [PARAGRAPHS [SEED]] [--zipped]\n", argv[0]);
    return 2;
  }
  const std::string& out = args[0];
  if (out.size() > 4 && out.compare(out.size() - 4, 4, ".zip") == 0) zipped = true;
  uint32_t count = args.size() > 1 ? static_cast<uint32_t>(std::strtoul(args[1].c_str(), nullptr, 10)) : 4000;
  uint64_t seed = args.size() > 2 ? std::strtoull(args[2].c_str(), nullptr, 10) : 24;
  if (count == 0 || count > 1000000) {
    std::fprintf(stderr, "paragraph count must be 1 to 1000000\n");
    return 2;
  }
  const std::vector<mixeddoc::Paragraph> doc = mixeddoc::generate(count, seed);
  preview_test::Document document;
  size_t chars = 0, notes = 0;
  for (const mixeddoc::Paragraph& p : doc) {
    document.addParagraph(p.text, p.rightToLeft);
    if (!p.footnote.empty()) document.addFootnote(p.footnote);
    chars += p.text.size() + 1;
    notes += !p.footnote.empty();
  }
  if (!(zipped ? document.writeZippedPackage(out) : document.writePackage(out))) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%u paragraphs, %zu characters, %zu footnotes\n", count, chars, notes);
  return 0;
}
