// The previewer's whole road from outside files: loading, layout and drawing. The input is written into a private
// temporary folder as the file a file manager hands over: a zipped package when it starts as a zip archive does, an
// older binary document when it starts as a typed stream does, else the main.xml of a package folder. Whatever the
// input, loading either leaves a text model or a failure reason; a loaded document is laid out and its first page
// drawn as a small thumbnail and its first pages into a PDF (a page limit keeps each run short; the run's memory
// limit is the fuzzer's); nothing crashes, hangs, leaks or is written outside the folder. The folder is removed when
// the process ends.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/graphics/GraphicsContext.h"
#include "platform/graphics/PDFDocument.h"
#include "plugins/common/TavrenPluginSupport.h"
#include "plugins/preview/LWTavrenDocumentLoaderAndRenderer.h"

// fontconfig loses a block while it parses its configuration, once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// The folder's path lives as long as the process, so that the exit handler can still read it.
const std::filesystem::path& scratch() {
  static const std::filesystem::path* const folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "preview-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    auto* path = new std::filesystem::path(pattern);
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(scratch(), ignored);
    });
    return path;
  }();
  return *folder;
}

void write(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool startsWith(const uint8_t* data, size_t size, const char* prefix, size_t length) {
  return size >= length && std::memcmp(data, prefix, length) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pf::LogCapture quiet;
  const std::filesystem::path& folder = scratch();
  std::error_code ignored;
  std::filesystem::remove_all(folder / "input", ignored);
  std::filesystem::path path = folder / "input";
  const char* type = TAVREN_PACKAGE_DOCUMENT_TYPE;
  if (startsWith(data, size, "PK", 2)) {
    type = TAVREN_ZPACKAGE_DOCUMENT_TYPE;
    write(path, data, size);
  } else if (startsWith(data, size, "\x04\x0bstreamtyped", 13) || startsWith(data, size, "\x04\x0btypedstream", 13)) {
    type = TAVREN_BINARY_DOCUMENT_TYPE;
    write(path, data, size);
  } else {
    std::filesystem::create_directory(path, ignored);
    write(path / "main.xml", data, size);
  }
  try {
    pf::Ref<LWTavrenDocumentLoaderAndRenderer> loader =
        LWTavrenDocumentLoaderAndRenderer::initWithFilePath(path, pf::String(type));
    if (!loader->textModel() && loader->failureReason().utf8().empty()) __builtin_trap();
    (void)loader->paperSize();
    if (loader->textModel()) {
      // The PDF first: drawn as it is laid out (the thumbnail then lays the document out whole).
      auto pdf = pf::make<pf::PDFDocument>(folder / "out.pdf");
      if (loader->renderToPDFContext(*pdf, 2) > 0) pdf->close();
      if (pf::Ref<pf::GraphicsContext> context = pf::GraphicsContext::imageContext(64, 64)) {
        context->scale(0.1f, 0.1f);
        loader->renderToThumbnailContext(*context);
      }
    }
  } catch (const pf::Exception&) {
  }
  std::filesystem::remove(folder / "out.pdf", ignored);
  // Nothing but the input is ever in the folder.
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().filename() != "input") __builtin_trap();
  return 0;
}
