// A file opened from the desktop: the first byte picks its extension (RTF, plain text, OPML, a zipped document, an
// old document, none), the rest is the file. It is opened as the window opens files (its type found from its
// contents and extension, an import's kinds read into a new document); files the office suite would convert are
// left out. A document opened is saved as a package and that package opens again.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "document/LWTavrenDocument.h"
#include "interchange/LWDocumentImport.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Log.h"

// The font catalogue's first use reads the font configuration, where fontconfig keeps a few blocks for the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "import_dispatch_fuzz: %s\n", what);
  std::abort();
}

// This run's folder for the files: a fresh temporary folder, removed at exit; in memory where the system has a
// memory file system, so that the saves' flushes to disk do not set the pace of the run.
const std::filesystem::path& folder() {
  static const std::filesystem::path made = [] {
    std::error_code ec;
    const bool memory = std::filesystem::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0;
    std::string name = std::string(memory ? "/dev/shm" : "/tmp") + "/import-dispatch-fuzz-XXXXXX";
    check(mkdtemp(name.data()) != nullptr, "no temporary folder");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder(), ec);
    });
    return std::filesystem::path(name);
  }();
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  pf::LogCapture quiet;
  static const char* const kExtensions[] = {".rtf", ".txt", ".opml", ".tavren", ".tvd", ""};
  const std::filesystem::path file = folder() / (std::string("opened") + kExtensions[data[0] % 6]);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data + 1), std::streamsize(size - 1));
  }
  // Word, ODT and HTML files go to the office suite, which is no part of this run.
  if (LWImportKindOfType(LWImportTypeOfFile(file)) == LWImportKind::Converted) return 0;
  pf::Ref<pf::Error> error;
  pf::Ref<LWTavrenDocument> document = LWTavrenDocument::documentWithContentsOfFile(file, pf::String(), &error);
  if (!document) {
    check(error != nullptr, "a file refused without a reason");
    return 0;
  }
  const std::filesystem::path saved = folder() / "saved.tavren";
  std::error_code ec;
  std::filesystem::remove_all(saved, ec);
  check(document->writeToPath(saved, pf::String(LWTavrenDocumentStorage::kPackageDocumentType), &error),
        "an opened document could not be saved");
  pf::Ref<LWTavrenDocument> reopened = LWTavrenDocument::documentWithContentsOfFile(saved, pf::String(), &error);
  check(reopened != nullptr, "a saved document does not open again");
  return 0;
}
