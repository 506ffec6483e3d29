#pragma once
// Unpacks an update archive (zip, or tar plain, gzip- or xz-compressed) into a folder of its own. Only regular
// files and folders are made; an entry with an absolute path, a "." or ".." component, an empty component or a
// backslash, a symbolic or hard link, a device, a pipe or a socket refuses the whole archive, and so do more
// entries or more bytes than the budget. Nothing is ever written outside the folder: no link is made, every file
// is created anew (never opened through a link), and the folder is expected to be one this process just made.
// Files keep their owner's execute permission; set-id bits are dropped.

#include <atomic>
#include <cstdint>
#include <string>

struct LWUnpackBudget {
  uint64_t maximumBytes = uint64_t(4) << 30;
  uint32_t maximumEntries = 100000;
};

struct LWUnpackResult {
  bool ok = false;
  std::string error;  // why it failed
};

// Blocking; safe off the main thread. Stops when cancelled is set (an error "cancelled"). On failure what was
// written stays in the folder for the caller to remove with the folder.
LWUnpackResult LWUnpackUpdateArchive(const std::string& archivePath, const std::string& folder,
                                     const LWUnpackBudget& budget = {},
                                     const std::atomic<bool>* cancelled = nullptr);

// Whether an archive entry's path is one that may be unpacked (relative, no "." or ".." or empty component, no
// backslash); a trailing "/" is allowed.
bool LWIsSafeArchivePath(const std::string& path);
