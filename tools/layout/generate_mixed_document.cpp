// Writes the large mixed Hebrew/Arabic/English document of the layout benchmarks as a document the previewer, the
// indexer and storage open: a package folder, or the zipped package when OUT ends in ".zip" or "--zipped" is given.
// With "--table-and-image PICTURE.png" the document also holds a table (after its tenth paragraph) and the picture
// placed on its first page: the sample document the application ships is made so. PARAGRAPHS 0 writes a document
// of one empty paragraph. With "--one-paragraph MIB" the document is instead one paragraph of MIB mebi-characters (a
// phrase over and over: the zipped package stays small), the thumbnailer's long-paragraph case.
//   generate_mixed_document OUT [PARAGRAPHS [SEED]] [--zipped] [--table-and-image PICTURE.png] [--one-paragraph MIB]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/plugins/preview/PreviewTestSupport.h"
#include "model/objects/LWImageData.h"
#include "tools/layout/MixedDocumentGenerator.h"

// fontconfig loses a block while it reads its configuration, once per process; the test build's leak checker
// passes over fontconfig's own allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  std::vector<std::string> args;
  bool zipped = false;
  std::string picture;
  long oneParagraphMiB = 0;
  for (int i = 1; i < argc; i++) {
    if (std::string(argv[i]) == "--zipped")
      zipped = true;
    else if (std::string(argv[i]) == "--one-paragraph" && i + 1 < argc)
      oneParagraphMiB = std::strtol(argv[++i], nullptr, 10);
    else if (std::string(argv[i]) == "--table-and-image" && i + 1 < argc)
      picture = argv[++i];
    else
      args.push_back(argv[i]);
  }
  if (args.empty() || args.size() > 3) {
    std::fprintf(stderr,
                 "usage: %s OUT [PARAGRAPHS [SEED]] [--zipped] [--table-and-image PICTURE.png] [--one-paragraph MIB]\n",
                 argv[0]);
    return 2;
  }
  if (oneParagraphMiB < 0 || oneParagraphMiB > 512) {
    std::fprintf(stderr, "the one paragraph must be 0 to 512 MiB\n");
    return 2;
  }
  const std::string& out = args[0];
  if (out.size() > 4 && out.compare(out.size() - 4, 4, ".zip") == 0) zipped = true;
  uint32_t count = args.size() > 1 ? static_cast<uint32_t>(std::strtoul(args[1].c_str(), nullptr, 10)) : 4000;
  uint64_t seed = args.size() > 2 ? std::strtoull(args[2].c_str(), nullptr, 10) : 24;
  if (count > 1000000) {
    std::fprintf(stderr, "paragraph count must be 0 to 1000000\n");
    return 2;
  }
  const std::vector<mixeddoc::Paragraph> doc = mixeddoc::generate(oneParagraphMiB ? 0 : count, seed);
  preview_test::Document document;
  size_t chars = 0, notes = 0;
  // No paragraphs: one empty paragraph with the document's styles (the factory default template is made so).
  if (oneParagraphMiB) {
    const std::u16string phrase = u"The long paragraph goes on and on past every page the thumbnail shows. ";
    std::u16string text;
    const size_t length = size_t(oneParagraphMiB) << 20;
    text.reserve(length);
    while (text.size() < length) text += phrase;
    text.resize(length);
    document.addParagraph(text);
    chars = text.size() + 1;
    count = 1;
  } else if (count == 0) {
    document.addParagraph(u"");
  }
  size_t index = 0;
  for (const mixeddoc::Paragraph& p : doc) {
    if (!picture.empty() && index++ == 10) document.addTable(4);
    document.addParagraph(p.text, p.rightToLeft);
    if (!p.footnote.empty()) document.addFootnote(p.footnote);
    chars += p.text.size() + 1;
    notes += !p.footnote.empty();
  }
  if (!picture.empty()) {
    pf::Ref<pf::Error> error;
    pf::Ref<LWImageData> image = LWImageData::initWithFilePath(pf::String::fromUTF8(picture), &error);
    if (!image) {
      std::fprintf(stderr, "cannot read %s\n", picture.c_str());
      return 1;
    }
    // Top right of the first page, the text running around it.
    document.addFloatingImage(image, 0, pf::Point{400, 640}, pf::Size{120, 52}, 1, 6);
  }
  if (!(zipped ? document.writeZippedPackage(out) : document.writePackage(out))) {
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  std::printf("%u paragraphs, %zu characters, %zu footnotes\n", count, chars, notes);
  return 0;
}
