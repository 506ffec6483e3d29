#pragma once
// The names a zip file's directory lists, read from the directory alone (no entry is expanded), for deciding what
// kind of file a zip is before it is read, and the first bytes of one entry (its marker).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The first names of the archive's directory, at most maxNames of them; false when the file is not a readable zip
// archive.
bool LWZipEntryNames(const std::filesystem::path& path, uint32_t maxNames, std::vector<std::string>* names);
// The first bytes (at most maxBytes) of the archive's entry of that name; false when the file is not a readable zip
// archive, holds no such entry or the entry cannot be read.
bool LWZipEntryPrefix(const std::filesystem::path& path, const std::string& name, uint32_t maxBytes,
                      std::string* prefix);
