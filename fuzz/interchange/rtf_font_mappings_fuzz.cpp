// The remembered RTF font mappings file ("RTF Font Mappings.plist" in the application-support folder), which the
// person or another program may have edited: the bytes are the file, read for the fonts of an RTF font table as an
// import resolves them (the matching panel never shown). Every entry comes out with a font; a mapping that changed
// is saved, and reading the saved file again gives the same mappings.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "interchange/rtf/LWRTFFontManager.h"
#include "platform/foundation/FileUtilities.h"

// The font catalogue's first use reads the font configuration, where fontconfig keeps a few blocks for the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

void check(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "rtf_font_mappings_fuzz: %s\n", what);
  std::abort();
}

// The application-support folder of this run: a fresh temporary folder, removed at exit.
const std::filesystem::path& mappingFile() {
  static const std::filesystem::path file = [] {
    char folder[] = "/tmp/rtf-font-mappings-fuzz-XXXXXX";
    check(mkdtemp(folder) != nullptr, "no temporary folder");
    setenv("XDG_DATA_HOME", folder, 1);
    static const std::filesystem::path made(folder);
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(made, ec);
    });
    return pf::applicationSupportDirectory() / "Font Mappings" / "RTF Font Mappings.plist";
  }();
  return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path& file = mappingFile();
  LWRTFFontManager* manager = LWRTFFontManager::sharedManager();
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  LWRTFFontTable table;
  const char* names[] = {"Times New Roman", "Arial", "Frank Ruehl", "David", "Symbol", ""};
  int32_t number = 0;
  for (const char* name : names) {
    LWRTFFontTableEntry entry;
    entry.name = pf::String::fromUTF8(name);
    entry.type = number % 8;
    table[number++] = entry;
  }
  check(manager->resolveFontTable(table, number % 2 == 0, true), "a resolution without a panel was cancelled");
  for (const auto& [n, entry] : table) check(entry.font != nullptr, "an entry has no font");
  // The table read again holds what it held before (the file is left as read, or as saved).
  manager->loadFontMappingTable();
  const size_t count = manager->mappingCount();
  manager->saveAndReleaseFontMappingTable();
  manager->loadFontMappingTable();
  check(manager->mappingCount() == count, "the mappings read twice differ");
  manager->saveAndReleaseFontMappingTable();
  return 0;
}
