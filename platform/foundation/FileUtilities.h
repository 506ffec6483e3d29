#pragma once
// File helpers over std::filesystem: whole-file reads with a size bound, atomic writes (a temporary file in the same
// folder, flushed and renamed over the old one, so that a failed write always leaves the old file), temporary files
// and folders, checks of names that come from users or documents, and the folders the application uses.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

#include "platform/foundation/Error.h"
#include "platform/foundation/Values.h"

namespace pf {

// The error domain and codes of file operations; POSIX failures ride along under UnderlyingErrorKey in the POSIX
// domain with errno as code.
inline const char* const CocoaErrorDomain = "NSCocoaErrorDomain";
inline const char* const POSIXErrorDomain = "NSPOSIXErrorDomain";

enum FileErrorCode : int64_t {
  FileNoSuchFileError = 4,
  FileReadUnknownError = 256,
  FileReadNoPermissionError = 257,
  FileReadInvalidFileNameError = 258,
  FileReadCorruptFileError = 259,
  FileReadNoSuchFileError = 260,
  FileReadTooLargeError = 263,
  FileWriteUnknownError = 512,
  FileWriteNoPermissionError = 513,
  FileWriteInvalidFileNameError = 514,
  FileWriteFileExistsError = 516,
  FileWriteOutOfSpaceError = 640,
  PropertyListReadCorruptError = 3840,
  PropertyListWriteInvalidError = 3852,
};

// The largest file readFile takes unless told otherwise.
inline constexpr uint64_t DefaultMaximumFileSize = uint64_t(1) << 31;

// Paths and strings: paths are UTF-8 bytes on Linux.
std::filesystem::path pathFromString(const String& s);
String stringFromPath(const std::filesystem::path& p);

// An error in CocoaErrorDomain with code, the path under FilePathErrorKey, a description, and, when posixError is
// not 0, the POSIX error beneath it.
Ref<Error> fileError(int64_t code, const std::filesystem::path& path, int posixError = 0,
                     const String& description = String());
// The read or write code that fits errno (ENOENT, EACCES, ENOSPC …).
Ref<Error> fileErrorForErrno(int posixError, const std::filesystem::path& path, bool writing);

// Whether name can stand as one path component: not empty, not "." or "..", no "/" and no NUL, and at most 255 bytes
// of UTF-8. Names from users, documents and archives are checked with it before they become paths.
bool isSafeFileName(const String& name);
bool isSafeFileName(std::string_view utf8);

// The whole file, or null and an error. Refuses anything but a regular file (after following links, unless
// followLinks is false, when a link is refused too) and files larger than maxBytes (FileReadTooLargeError). A pipe,
// device or socket is refused without waiting on it.
Ref<Data> readFile(const std::filesystem::path& path, Ref<Error>* error = nullptr,
                   uint64_t maxBytes = DefaultMaximumFileSize, bool followLinks = true);

// Writes bytes to path through a temporary file in the same folder, flushed to disk and renamed over the old file,
// then flushes the folder. The old file keeps its permissions; a new file gets 0666 less the umask. On any failure
// the temporary file is removed and whatever stood at path is left as it was.
bool writeFileAtomically(const std::filesystem::path& path, const void* bytes, size_t length,
                         Ref<Error>* error = nullptr);
bool writeFileAtomically(const std::filesystem::path& path, const Data& data, Ref<Error>* error = nullptr);
bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, Ref<Error>* error = nullptr);
// The same for a file made of pieces, written one after the other.
bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::string_view> pieces,
                         Ref<Error>* error = nullptr);

// Temporary items of a save sit beside its target, named "." + the target's name (its first 200 bytes) + ".tmp-" and six
// characters ("-old" added for the old item moved aside during a swap), and are locked (flock) while the save runs.
// The prefix of those names for target:
std::string temporaryNamePrefixFor(const std::filesystem::path& target);
// Locks a temporary item made for a save (a file or folder descriptor); false when it is locked already.
bool lockTemporaryItem(int fd);
// Removes the temporary items that saves of target killed before they ended left beside it: those not locked by a
// save still running. An old item moved aside is removed only when target exists, as it may be the only copy.
void removeStaleTemporaryItems(const std::filesystem::path& target);

// Where a save into `folder` builds its temporary items and puts the old item it replaces while that is removed, so
// that a save killed at any step leaves nothing a person sees beside the document: the user's folder of saves in
// progress ($XDG_CACHE_HOME/tavren/Saving, else ~/.cache/tavren/Saving, made private) when it lies on the same file
// system as folder (items are renamed from it into place); else folder itself, the items hidden by their names.
std::filesystem::path saveStagingFolderFor(const std::filesystem::path& folder);
// Removes what saves that were killed left in the user's folder of saves in progress: the items no running save
// holds locked. Every save of a folder does it first, and the application when it starts.
void removeStaleStagedItems();

// The process's file-creation mask (umask), for giving new files and folders the usual permissions.
unsigned fileCreationMask();

// The user's temporary folder: $TMPDIR when set, else /tmp.
std::filesystem::path temporaryDirectory();

// An open temporary file made with mkstemps. Closes the descriptor when it goes away; removes the file as well unless
// keep() was called.
class TemporaryFile {
 public:
  TemporaryFile() = default;
  ~TemporaryFile();
  TemporaryFile(TemporaryFile&& other) noexcept;
  TemporaryFile& operator=(TemporaryFile&& other) noexcept;
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  // A new file "<prefix>XXXXXX<suffix>" in folder (the temporary folder when empty), open for reading and writing,
  // mode 0600. prefix and suffix must be safe file-name parts. Answers an invalid object and an error on failure.
  static TemporaryFile create(const std::filesystem::path& folder = {}, std::string_view prefix = "tavren-",
                              std::string_view suffix = "", Ref<Error>* error = nullptr);

  bool isValid() const { return fd_ >= 0; }
  explicit operator bool() const { return isValid(); }
  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }
  // Writes all of the bytes; false on failure with errno kept.
  bool write(const void* bytes, size_t length);
  // Flushes the contents to disk.
  bool sync();
  // Closes the descriptor now; the file stays until the object goes away unless kept.
  bool close();
  // Keeps the file on disk when the object goes away.
  void keep() { keep_ = true; }

  // A new file in folder that has no name yet (O_TMPFILE), open for reading and writing, mode 0600: nothing of it
  // is seen in the folder until it is linked, so a process killed while it writes leaves nothing behind. An invalid
  // object where the folder's file system cannot make one (the caller then makes a named one).
  static TemporaryFile createUnnamed(const std::filesystem::path& folder);
  bool isUnnamed() const { return fd_ >= 0 && path_.empty(); }
  // Gives an unnamed file the name path (nothing may stand there); from then on it is a named temporary file.
  // False with errno set.
  bool linkAs(const std::filesystem::path& path);
  // Gives an unnamed file the name "<prefix>" and six letters or digits in folder, one not taken yet.
  bool linkWithUniqueName(const std::filesystem::path& folder, std::string_view prefix);

 private:
  int fd_ = -1;
  bool keep_ = false;
  std::filesystem::path path_;
};

// writeFileAtomically in its steps, for a file whose bytes are written elsewhere (a forked child writing into the
// shared descriptor): begin() makes the temporary file beside path (invalid, with the error, when it cannot), write()
// puts the pieces into it and flushes them, commit() renames it over the old file. Gone uncommitted, it leaves
// nothing behind and path as it was.
class FileReplacement {
 public:
  static FileReplacement begin(const std::filesystem::path& path, Ref<Error>* error = nullptr);
  explicit operator bool() const { return temp_.isValid(); }
  bool write(std::span<const std::string_view> pieces, Ref<Error>* error = nullptr);
  bool commit(Ref<Error>* error = nullptr);

 private:
  std::filesystem::path path_;
  TemporaryFile temp_;
};

// A new empty folder "<prefix>XXXXXX" in parent (the temporary folder when empty), made with mkdtemp, mode 0700.
// Answers the empty path and an error on failure.
std::filesystem::path makeTemporaryDirectory(const std::filesystem::path& parent = {},
                                             std::string_view prefix = "tavren-", Ref<Error>* error = nullptr);

// Flushes a folder's entries to disk (after a rename into it).
bool syncDirectory(const std::filesystem::path& folder);

// Removes a file or a whole folder; a missing item counts as removed. Links are removed, never followed.
bool removeItem(const std::filesystem::path& path, Ref<Error>* error = nullptr);

// The folders the application uses:
//   settings            $XDG_CONFIG_HOME/tavren/        (~/.config/tavren/ when unset)
//   application support $XDG_DATA_HOME/Tavren/         (~/.local/share/Tavren/ when unset)
//   resources           $TAVREN_RESOURCES when set, else <prefix>/share/tavren/ when it exists, else the build
//                       tree's resources/ folder.
// None of them is created here.
std::filesystem::path settingsDirectory();
// $XDG_DATA_HOME when it is an absolute path, else ~/.local/share.
std::filesystem::path dataHomeDirectory();
std::filesystem::path applicationSupportDirectory();
std::filesystem::path resourcesDirectory();

}  // namespace pf
