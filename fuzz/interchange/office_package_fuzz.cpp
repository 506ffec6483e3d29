// The file a Word, ODT or HTML import reads itself before the office suite converts it: the first byte picks what
// the rest is (a Word file's document.xml, an ODT file's content.xml, each zipped here; a flat ODT file; an HTML
// file; a zip as it stands, taken for a Word file). It is prepared for the suite (budget, counts, bookmarks as
// marker text), then RTF made of the markers and the bytes is given back: every bookmark carried comes back once.

#include <minizip/zip.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "interchange/LWOfficePackage.h"

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "office_package_fuzz: %s\n", what);
  std::abort();
}

const std::filesystem::path& folder() {
  static const std::filesystem::path made = [] {
    char name[] = "/tmp/office-package-fuzz-XXXXXX";
    check(mkdtemp(name) != nullptr, "no temporary folder");
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(folder(), ec);
    });
    return std::filesystem::path(name);
  }();
  return made;
}

void zipOne(const std::filesystem::path& path, const char* name, const uint8_t* bytes, size_t size) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  check(zip != nullptr, "no zip");
  zip_fileinfo info{};
  zipOpenNewFileInZip64(zip, name, &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 1, 0);
  zipWriteInFileInZip(zip, bytes, unsigned(size));
  zipCloseFileInZip(zip);
  zipClose(zip, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t* rest = data + 1;
  const size_t length = size - 1;
  const std::filesystem::path file = folder() / "source";
  std::error_code ec;
  for (const char* made : {"input.docx", "input.odt", "input.fodt"}) std::filesystem::remove(folder() / made, ec);
  LWOfficeSourceKind kind = LWOfficeSourceKind::Word;
  switch (data[0] % 5) {
    case 0: zipOne(file, "word/document.xml", rest, length); break;
    case 1: zipOne(file, "content.xml", rest, length), kind = LWOfficeSourceKind::ODT; break;
    default: {
      std::ofstream out(file, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(rest), std::streamsize(length));
      kind = data[0] % 5 == 2 ? LWOfficeSourceKind::FlatODT : data[0] % 5 == 3 ? LWOfficeSourceKind::HTML
                                                                              : LWOfficeSourceKind::Word;
    }
  }
  LWOfficeInput input;
  std::string message;
  if (!LWPrepareOfficeInput(file, kind, folder(), &input, &message)) {
    check(!message.empty(), "a file refused without a reason");
    return 0;
  }
  check(input.marker.empty() == input.bookmarks.empty(), "markers without bookmarks or bookmarks without markers");
  std::string rtf = "{\\rtf1 ";
  for (size_t i = 0; i < input.bookmarks.size(); ++i) rtf += input.marker + std::to_string(i) + "z ";
  rtf.append(reinterpret_cast<const char*>(rest), length);
  LWOfficeCounts found;
  const std::string restored = LWRestoreOfficeBookmarks(rtf, input, &found);
  // The marker's letters are new for each conversion: no input holds them.
  if (!input.marker.empty()) check(restored.find(input.marker) == std::string::npos, "a marker was left");
  size_t groups = 0;
  for (size_t at = restored.find("{\\*\\bkmkstart "); at != std::string::npos;
       at = restored.find("{\\*\\bkmkstart ", at + 1))
    ++groups;
  check(groups >= input.bookmarks.size(), "a bookmark carried as text did not come back");
  LWOfficeShortfall(input, found);
  return 0;
}
