/*
 * Looks into a zip archive through minizip, either walking its directory for names or expanding
 * the start of one entry. Each function clears its output first, so a failed open leaves it empty,
 * and closes the handle it opened before returning.
 */
#include "foundation/packages/LWZipEntryNames.h"

#include <minizip/unzip.h>

#include <algorithm>

bool LWZipEntryNames(const std::filesystem::path& path, uint32_t maxNames, std::vector<std::string>* names) {
  names->clear();
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) return false;
  int r = unzGoToFirstFile(zip);
  while (r == UNZ_OK && names->size() < maxNames) {
    char name[512];
    unz_file_info64 info;
    if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) break;
    // A name longer than the buffer is cut; the kinds looked for have short names.
    names->emplace_back(name, std::min<size_t>(info.size_filename, sizeof name - 1));
    r = unzGoToNextFile(zip);
  }
  unzClose(zip);
  return true;
}

bool LWZipEntryPrefix(const std::filesystem::path& path, const std::string& name, uint32_t maxBytes,
                      std::string* prefix) {
  prefix->clear();
  unzFile zip = unzOpen64(path.c_str());
  if (!zip) return false;
  // The 1 asks for a case-sensitive match.
  bool ok = unzLocateFile(zip, name.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK;
  if (ok) {
    prefix->resize(maxBytes);
    const int n = unzReadCurrentFile(zip, prefix->data(), maxBytes);
    ok = n >= 0;
    // Trims to what was read: a 40-byte entry with maxBytes 64 leaves 40 bytes.
    prefix->resize(ok ? size_t(n) : 0);
    unzCloseCurrentFile(zip);
  }
  unzClose(zip);
  return ok;
}
