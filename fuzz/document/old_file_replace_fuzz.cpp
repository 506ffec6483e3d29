// An old document from outside, opened with the answer "Replace Existing File": it is converted into a package
// beside it, the old file goes to the trash and the package becomes the document's file. The first byte picks the
// case (bit 0: the old file already has the document extension, so the package replaces it under its own name;
// bit 1: a file already holds the package's name); the rest is the old file.
//
// Whatever the input: a conversion that fails leaves the old file (and the file in the way) as they were, with no
// scratch file beside them; one that succeeds leaves the package under the new name, the old bytes in the trash,
// and a document whose file is the package.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "layout/LWTavrenLayoutStartup.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Trash.h"
#include "storage/LWTavrenDocumentStorage.h"

// fontconfig loses a block while it parses its configuration, once per process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace fs = std::filesystem;

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "old_file_replace_fuzz: %s\n", what);
  std::abort();
}

// This run's folder: a fresh temporary folder holding the documents' folder and the trash, removed at exit.
const fs::path& root() {
  static const fs::path made = [] {
    char name[] = "/tmp/old-file-replace-fuzz-XXXXXX";
    check(mkdtemp(name) != nullptr, "no temporary folder");
    setenv("XDG_DATA_HOME", (std::string(name) + "/data").c_str(), 1);
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(root(), ec);
    });
    return fs::path(name);
  }();
  return made;
}

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
}

size_t entriesIn(const fs::path& folder) {
  std::error_code ec;
  size_t n = 0;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) n++;
  return n;
}

class ReplacingPresenter final : public LWTavrenDocumentAlertPresenter {
 public:
  int cantConvert = 0;
  OldFormatChoice runOldFormatAlert() override { return OldFormatChoice::ReplaceExistingFile; }
  void runForwardCompatibilityAlert() override {}
  void runSaveTemplateFailedAlert(const pf::String&) override {}
  void runCantConvertFileAlert(const pf::String&) override { cantConvert++; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  LWTavrenLayoutStartup();
  pf::LogCapture quiet;
  const fs::path folder = root() / "documents";
  std::error_code ec;
  fs::remove_all(folder, ec);
  fs::remove_all(pf::trashDirectory(), ec);
  fs::create_directories(folder);

  const bool sameName = data[0] & 1, nameTaken = !sameName && (data[0] & 2);
  const std::string old(reinterpret_cast<const char*>(data + 1), size - 1);
  const fs::path oldPath = folder / (sameName ? "Report.tavren" : "Report.tvd");
  const fs::path newPath = folder / "Report.tavren";
  const std::string inTheWay = "a file already named as the package";
  write(oldPath, old);
  if (nameTaken) write(newPath, inTheWay);

  ReplacingPresenter presenter;
  auto document = pf::make<LWTavrenDocumentStorage>(nullptr);
  document->setAlertPresenter(&presenter);
  pf::Ref<pf::Error> error;
  const bool opened = document->readFromPath(oldPath, LWTavrenDocumentStorage::kBinaryDocumentType, &error);

  if (!opened) {
    check(error != nullptr, "a file refused without a reason");
    check(contentsOf(oldPath) == old, "a failed conversion changed the old file");
    if (nameTaken) check(contentsOf(newPath) == inTheWay, "a failed conversion changed the file in the way");
    check(entriesIn(folder) == (nameTaken ? 2u : 1u), "a failed conversion left a file beside the old one");
    return 0;
  }
  check(!nameTaken, "a conversion replaced a file already holding the package's name");
  check(presenter.cantConvert == 0, "a conversion that succeeded said it could not convert");
  check(fs::is_directory(newPath, ec) || fs::is_regular_file(newPath, ec), "no package under the new name");
  check(document->fileURL() == newPath, "the document's file is not the package");
  check(entriesIn(folder) == 1u, "a conversion left a file beside the package");
  check(contentsOf(pf::trashDirectory() / "files" / oldPath.filename()) == old, "the old bytes are not in the trash");
  // The package opens again as a document of its own.
  auto reopened = pf::make<LWTavrenDocumentStorage>(nullptr);
  check(reopened->readFromPath(newPath, document->fileType(), &error), "the package does not open again");
  return 0;
}
