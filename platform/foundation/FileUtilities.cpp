/*
 * Reads files within a size bound, replaces them in one step and works out the program's folders.
 * A save runs begin, write and commit in that order: the bytes go to a locked temporary file in
 * the target's folder, are synced, then renamed over the target, so a failure before the rename
 * leaves the old file as it was. Failed system calls report through errno, which has to be turned
 * into an Error before another call overwrites it. Leftovers of killed saves are found by their
 * name pattern, and a lock tells them from saves still running.
 */
#include "platform/foundation/FileUtilities.h"

#include <errno.h>
#include <fcntl.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/random.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>
#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

#ifndef TAVREN_INSTALL_PREFIX
#define TAVREN_INSTALL_PREFIX "/usr/local"
#endif
#ifndef TAVREN_BUILD_RESOURCES_DIR
#define TAVREN_BUILD_RESOURCES_DIR ""
#endif

namespace fs = std::filesystem;

namespace pf {

std::filesystem::path pathFromString(const String& s) { return fs::path(s.utf8()); }

String stringFromPath(const std::filesystem::path& p) {
  String s = String::fromUTF8(p.native());
  // A name that is not UTF-8 still gets a readable (lossy) form rather than the null string.
  if (s.isNull()) {
    std::u16string out;
    // Works byte by byte: 63 61 66 E9 becomes "caf" and one U+FFFD. The result is for display, as
    // it no longer leads back to the same path.
    for (unsigned char c : p.native()) out.push_back(c < 0x80 ? char16_t(c) : char16_t(0xFFFD));
    s = String(std::move(out));
  }
  return s;
}

Ref<Error> fileError(int64_t code, const std::filesystem::path& path, int posixError, const String& description) {
  auto info = pf::make<MutableDictionary>();
  if (!path.empty()) info->setObject(box(stringFromPath(path)), FilePathErrorKey);
  // The caller's description wins, then one made from the path and errno. With neither, the key is
  // left out and the error composes its own text from domain and code.
  String text = description;
  if (text.isNull() && posixError != 0) {
    text = String::format("%s: %s", path.c_str(), std::strerror(posixError));
  }
  if (!text.isNull()) info->setObject(box(text), LocalizedDescriptionKey);
  if (posixError != 0) {
    // The errno travels as a nested error, which underlyingErrno() reads back.
    info->setObject(pf::make<Error>(POSIXErrorDomain, posixError), UnderlyingErrorKey);
  }
  return pf::make<Error>(CocoaErrorDomain, code, info);
}

// The direction matters as well as the errno: EFBIG means out of space for a write but too large
// for a read, and ENOSPC has a code for writes while a read gets the unknown error. Grouping loses
// nothing, because fileError() keeps the exact errno beneath.
Ref<Error> fileErrorForErrno(int posixError, const std::filesystem::path& path, bool writing) {
  int64_t code;
  switch (posixError) {
    case ENOENT:
    case ENOTDIR:
      code = writing ? FileNoSuchFileError : FileReadNoSuchFileError;
      break;
    case EACCES:
    case EPERM:
    case EROFS:
      code = writing ? FileWriteNoPermissionError : FileReadNoPermissionError;
      break;
    case ENAMETOOLONG:
      code = writing ? FileWriteInvalidFileNameError : FileReadInvalidFileNameError;
      break;
    case ENOSPC:
    case EDQUOT:
      code = writing ? FileWriteOutOfSpaceError : FileReadUnknownError;
      break;
    case EFBIG:
      code = writing ? FileWriteOutOfSpaceError : FileReadTooLargeError;
      break;
    case EEXIST:
      code = writing ? FileWriteFileExistsError : FileReadUnknownError;
      break;
    default:
      code = writing ? FileWriteUnknownError : FileReadUnknownError;
      break;
  }
  return fileError(code, path, posixError);
}

bool isSafeFileName(std::string_view utf8) {
  // The limit counts bytes, not characters: 128 two-byte letters make 256 bytes and are refused.
  if (utf8.empty() || utf8.size() > 255) return false;
  if (utf8 == "." || utf8 == "..") return false;
  return utf8.find('/') == std::string_view::npos && utf8.find('\0') == std::string_view::npos;
}

bool isSafeFileName(const String& name) {
  if (name.isNull()) return false;
  // A lone surrogate has no UTF-8 form; such a name would change on its way to disk.
  for (uint32_t i = 0; i < name.length(); ++i) {
    char16_t c = name[i];
    // A high surrogate needs a low one right after it, and the pair is stepped over together: D83D
    // DE00 passes, D83D alone does not. A low surrogate reached by the other branch therefore has
    // no partner.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= name.length() || name[i + 1] < 0xDC00 || name[i + 1] > 0xDFFF) return false;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return false;
    }
  }
  return isSafeFileName(std::string_view(name.utf8()));
}

namespace {

// Callers that do not want the error pass null, and it is dropped here.
void setError(Ref<Error>* out, Ref<Error> e) {
  if (out) *out = std::move(e);
}

fs::path parentOf(const fs::path& path) {
  fs::path parent = path.parent_path();
  // A bare name such as "notes.txt" has an empty parent, which could not be opened or listed; "."
  // stands for the same folder.
  return parent.empty() ? fs::path(".") : parent;
}

fs::path homeDirectory() {
  // An empty HOME counts as unset, and the account database is asked next. The "/" at the end is
  // recognised by userStagingFolder() as having no home.
  if (const char* home = getenv("HOME"); home && *home) return home;
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
  return "/";
}

// An XDG folder variable: used only when set to an absolute path.
fs::path xdgFolder(const char* variable, const char* fallbackUnderHome) {
  // A relative value is ignored: XDG_CONFIG_HOME set to "conf" gives the .config folder under
  // home, as if it were unset.
  if (const char* v = getenv(variable); v && v[0] == '/') return v;
  return homeDirectory() / fallbackUnderHome;
}

// The POSIX error beneath a file error, or EIO.
int underlyingErrno(const Error* e) {
  if (!e) return EIO;
  auto* under = dynamic_cast<const Error*>(e->userInfo()->objectForKey(UnderlyingErrorKey));
  return under ? static_cast<int>(under->code()) : EIO;
}

}  // namespace

std::string temporaryNamePrefixFor(const std::filesystem::path& target) {
  // Short enough that the whole name fits.
  std::string name = target.filename().native();
  // The longest name is then 1 + 200 + 5 bytes of prefix, 6 unique characters and perhaps "-old":
  // 216, within the 255 that isSafeFileName() accepts.
  if (name.size() > 200) name.resize(200);
  return "." + name + ".tmp-";
}

// Takes the lock without waiting; false means it is held elsewhere or cannot be had. An flock
// belongs to the open file, not the process, so two saves within one process exclude each other
// too. It lasts until the descriptor is closed.
bool lockTemporaryItem(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

void removeStaleTemporaryItems(const std::filesystem::path& target) {
  const std::string prefix = temporaryNamePrefixFor(target);
  const fs::path parent = parentOf(target);
  std::error_code ec;
  const bool targetExists = fs::exists(fs::symlink_status(target, ec));
  // Gathered first and removed afterwards, because deleting from a folder while listing it leaves
  // unspecified what the listing still returns.
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().native();
    // The length test also guarantees the six characters read below.
    if (name.size() < prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    std::string_view rest = std::string_view(name).substr(prefix.size());
    bool unique = std::all_of(rest.begin(), rest.begin() + 6, [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
    std::string_view tail = rest.substr(6);
    // For "notes.txt", ".notes.txt.tmp-a1B2c3" matches, and so does the same name with "-old"
    // added, but the latter only while the target exists. Other endings are left alone.
    if (!unique || !(tail.empty() || (tail == "-old" && targetExists))) continue;
    stale.push_back(it->path());
  }
  for (const fs::path& item : stale) {
    // A save still running holds its lock; the lock is held while the item goes.
    int fd = ::open(item.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    // O_NOFOLLOW makes a link fail here, so links stay, as do items this user may not read.
    if (fd < 0) continue;
    if (lockTemporaryItem(fd)) removeItem(item);
    ::close(fd);
  }
}

namespace {

// The user's folder of saves in progress, made (private) when missing; empty when it cannot be had as a folder of
// this user's (a link, another owner, no home).
fs::path userStagingFolder() {
  const fs::path cache = xdgFolder("XDG_CACHE_HOME", ".cache");
  // A relative HOME gives a relative cache path, and a home of "/" gives "/.cache"; neither is
  // used.
  if (!cache.is_absolute() || cache == "/.cache") return {};
  const fs::path folder = cache / "tavren" / "Saving";
  std::error_code ec;
  // A failure here is not checked, since the mkdir below then fails as well.
  fs::create_directories(folder.parent_path(), ec);
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st;
  // An existing folder passes the mkdir through EEXIST, so what stands there is checked now. lstat
  // looks at the entry itself, where stat would see through a link to its target.
  if (::lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid()) return {};
  return folder;
}

}  // namespace

std::filesystem::path saveStagingFolderFor(const std::filesystem::path& folder) {
  const fs::path parent = folder.empty() ? fs::path(".") : folder;
  const fs::path staging = userStagingFolder();
  struct stat into, at;
  // A rename works only within one file system, so the staging folder is used just when its device
  // matches the destination's. In all other cases, a failed stat included, the destination folder
  // itself is returned.
  if (staging.empty() || ::stat(parent.c_str(), &into) != 0 || ::stat(staging.c_str(), &at) != 0 ||
      into.st_dev != at.st_dev)
    return parent;
  return staging;
}

void removeStaleStagedItems() {
  const fs::path staging = userStagingFolder();
  if (staging.empty()) return;
  std::error_code ec;
  std::vector<fs::path> items;
  for (fs::directory_iterator it(staging, ec), end; !ec && it != end; it.increment(ec)) {
    // Only the items saves make: a hidden name ending in ".tmp-" and six letters or digits.
    const std::string name = it->path().filename().native();
    const size_t tmp = name.rfind(".tmp-");
    // The 11 is ".tmp-" (5) plus the six unique characters. In ".a.txt.tmp-Ab3xY9" the marker
    // starts at 6 and the length is 17, which fits. Searching from the end copes with a file whose
    // own name contains ".tmp-".
    if (name.empty() || name[0] != '.' || tmp == std::string::npos || name.size() != tmp + 11) continue;
    if (!std::all_of(name.begin() + long(tmp) + 5, name.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
      continue;
    items.push_back(it->path());
  }
  for (const fs::path& item : items) {
    int fd = ::open(item.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
      // A link a killed save cannot have made is left alone; an item that went meanwhile is nothing to do.
      continue;
    }
    // Failing to get the lock means a save is still using the item, so it stays.
    if (lockTemporaryItem(fd)) removeItem(item);
    ::close(fd);
  }
}

// Returns the whole content, or null with the error set. Only regular files are read; a folder is
// reported as EISDIR and other kinds as EINVAL.
Ref<Data> readFile(const std::filesystem::path& path, Ref<Error>* error, uint64_t maxBytes, bool followLinks) {
  // Opened without blocking, so that a pipe without a writer or a device cannot hang the open; the type is checked
  // on the open descriptor, so it cannot change between the check and the read.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLinks ? 0 : O_NOFOLLOW));
  if (fd < 0) {
    int e = errno;
    setError(error, e == ELOOP && !followLinks ? fileError(FileReadUnknownError, path, e) : fileErrorForErrno(e, path, false));
    return nullptr;
  }
  struct stat st;
  if (fstat(fd, &st) != 0) {
    // Saved first, because close() may change errno.
    int e = errno;
    ::close(fd);
    setError(error, fileErrorForErrno(e, path, false));
    return nullptr;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    setError(error, fileError(FileReadUnknownError, path, S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
    return nullptr;
  }
  if (static_cast<uint64_t>(st.st_size) > maxBytes) {
    ::close(fd);
    setError(error, fileError(FileReadTooLargeError, path, EFBIG));
    return nullptr;
  }
  // Reads of a regular file never block, so the descriptor is read as it was opened.
  std::vector<uint8_t> bytes;
  // The size has passed the check against maxBytes, so this reserves no more than the caller
  // allows.
  bytes.reserve(static_cast<size_t>(st.st_size));
  uint8_t buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      setError(error, fileErrorForErrno(e, path, false));
      return nullptr;
    }
    if (n == 0) break;
    // The file may grow while it is read; the bound holds whatever its size said.
    if (bytes.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      setError(error, fileError(FileReadTooLargeError, path, EFBIG));
      return nullptr;
    }
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  ::close(fd);
  return pf::make<Data>(std::move(bytes));
}

// The mask is read once, on the first call, and kept; a later umask() in this process is not
// noticed. With 022, begin() gives a new file 0666 & ~022 = 0644.
unsigned fileCreationMask() {
  // Read without changing it: umask() would race with threads creating files.
  static const mode_t mask = [] {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line)) {
      // Skips the six characters of "Umask:"; strtoul passes over the blank that follows and reads
      // the digits as octal.
      if (line.rfind("Umask:", 0) == 0) return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8));
    }
    return static_cast<mode_t>(022);
  }();
  return mask;
}

bool writeFileAtomically(const std::filesystem::path& path, const void* bytes, size_t length, Ref<Error>* error) {
  // The single piece lives on this stack frame, which outlasts the call that uses it.
  const std::string_view piece(static_cast<const char*>(bytes), length);
  return writeFileAtomically(path, std::span<const std::string_view>(&piece, 1), error);
}

FileReplacement FileReplacement::begin(const std::filesystem::path& path, Ref<Error>* error) {
  FileReplacement replacement;
  // A path ending in "/" has an empty file name and is refused here too.
  if (path.empty() || !isSafeFileName(std::string_view(path.filename().native()))) {
    setError(error, fileError(FileWriteInvalidFileNameError, path, 0, "The file name is not valid."));
    return replacement;
  }
  fs::path parent = parentOf(path);
  // Written without a name and named only just before it is renamed into place, so that a save killed while it
  // writes leaves nothing beside the file; where the file system cannot, a named temporary file is written.
  TemporaryFile temp = TemporaryFile::createUnnamed(parent);
  if (!temp) {
    Ref<Error> tempError;
    temp = TemporaryFile::create(parent, temporaryNamePrefixFor(path), "", &tempError);
    if (!temp) {
      // The error from create() names the temporary file, so only its errno is taken and reported
      // against the path the caller knows.
      setError(error, fileErrorForErrno(underlyingErrno(tempError.get()), path, true));
      return replacement;
    }
  }
  // Locked until it is renamed into place, so that another save of the same file does not take it for one left by a
  // killed save.
  lockTemporaryItem(temp.fd());
  // The replacement keeps the old file's permissions; a new file gets the usual ones.
  struct stat st;
  mode_t mode = (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ? (st.st_mode & 07777)
                                                                          : (0666 & ~fileCreationMask());
  // Both kinds of temporary file start out private to the user, so the mode has to be set. fchmod
  // ignores the umask, which is why the mask was applied by hand above.
  if (::fchmod(temp.fd(), mode) != 0) {
    setError(error, fileErrorForErrno(errno, path, true));
    return replacement;  // temp removes its file as it goes away
  }
  replacement.path_ = path;
  replacement.temp_ = std::move(temp);
  return replacement;
}

// On failure the target is untouched, and the temporary file goes away with this object.
bool FileReplacement::write(std::span<const std::string_view> pieces, Ref<Error>* error) {
  for (std::string_view piece : pieces) {
    if (!temp_.write(piece.data(), piece.size())) {
      setError(error, fileErrorForErrno(errno, path_, true));
      return false;
    }
  }
  // The data must reach the disk before the rename; otherwise a crash could leave the target's
  // name on a file with missing content.
  if (temp_.sync()) return true;
  setError(error, fileErrorForErrno(errno, path_, true));
  return false;
}

bool FileReplacement::commit(Ref<Error>* error) {
  const fs::path parent = parentOf(path_);
  // An unnamed file has nothing to rename, so it is linked under a temporary name first. Linking
  // straight to the target would fail whenever the old file exists, while rename replaces it in
  // one step.
  if ((temp_.isUnnamed() && !temp_.linkWithUniqueName(parent, temporaryNamePrefixFor(path_))) ||
      ::rename(temp_.path().c_str(), path_.c_str()) != 0) {
    setError(error, fileErrorForErrno(errno, path_, true));
    temp_ = TemporaryFile();  // a named one is removed
    return false;
  }
  // The temporary name is gone after the rename, so the destructor must not unlink it.
  temp_.keep();
  temp_.close();
  temp_ = TemporaryFile();
  // Makes the rename itself last through a crash. The result is ignored because the new file is
  // already in place.
  syncDirectory(parent);
  // Runs last, when the target exists, so that "-old" leftovers qualify for removal as well.
  removeStaleTemporaryItems(path_);
  return true;
}

bool writeFileAtomically(const std::filesystem::path& path, std::span<const std::string_view> pieces,
                         Ref<Error>* error) {
  FileReplacement replacement = FileReplacement::begin(path, error);
  // Stops at the first step that fails, and that step has set the error.
  return replacement && replacement.write(pieces, error) && replacement.commit(error);
}

bool writeFileAtomically(const std::filesystem::path& path, const Data& data, Ref<Error>* error) {
  return writeFileAtomically(path, data.bytes(), data.length(), error);
}

bool writeFileAtomically(const std::filesystem::path& path, std::string_view bytes, Ref<Error>* error) {
  return writeFileAtomically(path, bytes.data(), bytes.size(), error);
}

std::filesystem::path temporaryDirectory() {
  if (const char* t = getenv("TMPDIR"); t && *t) return t;
  return "/tmp";
}

TemporaryFile::~TemporaryFile() {
  if (fd_ >= 0) ::close(fd_);
  // An unnamed file has an empty path and needs no unlink; the system frees it once the descriptor
  // is closed.
  if (!keep_ && !path_.empty()) ::unlink(path_.c_str());
}

TemporaryFile::TemporaryFile(TemporaryFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), keep_(other.keep_), path_(std::move(other.path_)) {
  // A moved-from path may still hold its text, and the other object's destructor would then delete
  // the file that now belongs here.
  other.path_.clear();
}

TemporaryFile& TemporaryFile::operator=(TemporaryFile&& other) noexcept {
  if (this != &other) {
    // Takes over the file held so far, which is closed, and removed unless kept, when this block
    // ends.
    TemporaryFile old(std::move(*this));
    fd_ = std::exchange(other.fd_, -1);
    keep_ = other.keep_;
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

TemporaryFile TemporaryFile::create(const std::filesystem::path& folder, std::string_view prefix,
                                    std::string_view suffix, Ref<Error>* error) {
  TemporaryFile t;
  fs::path dir = folder.empty() ? temporaryDirectory() : folder;
  std::string name = std::string(prefix) + "XXXXXX" + std::string(suffix);
  // Checking the finished name keeps a prefix or suffix containing "/" from placing the file in
  // another folder.
  if (!isSafeFileName(std::string_view(name))) {
    setError(error, fileError(FileWriteInvalidFileNameError, dir / "?", EINVAL));
    return t;
  }
  std::string tmpl = (dir / name).native();
  // Replaces the XXXXXX inside tmpl with the unique characters, so tmpl holds the real path
  // afterwards. The suffix length tells it where those characters end.
  int fd = ::mkostemps(tmpl.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
  if (fd < 0) {
    setError(error, fileErrorForErrno(errno, dir / name, true));
    return t;
  }
  t.fd_ = fd;
  t.path_ = tmpl;
  return t;
}

TemporaryFile TemporaryFile::createUnnamed(const std::filesystem::path& folder) {
  TemporaryFile t;
  // O_EXCL is left out on purpose: with O_TMPFILE it would forbid linking the file later. A failed
  // open leaves -1 in fd_, and begin() then turns to create().
  t.fd_ = ::open((folder.empty() ? temporaryDirectory() : folder).c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  return t;
}

bool TemporaryFile::linkAs(const std::filesystem::path& path) {
  if (!isUnnamed()) {
    // Callers report failures from errno, so a refusal made here has to set one.
    errno = EINVAL;
    return false;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  // The /proc entry is a link to the open file, and AT_SYMLINK_FOLLOW makes linkat name the file
  // rather than that entry. The second form works from the descriptor alone, without /proc, but
  // may need a privilege.
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
      ::linkat(fd_, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) != 0)
    return false;
  // From here on the file counts as named, and the destructor removes it unless keep() is called.
  path_ = path;
  return true;
}

bool TemporaryFile::linkWithUniqueName(const std::filesystem::path& folder, std::string_view prefix) {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; attempt++) {
    unsigned char random[6];
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
      for (unsigned char& r : random) r = static_cast<unsigned char>(std::rand());
    std::string name(prefix);
    // Six letters or digits, the very pattern that the removal of stale items looks for; the two
    // must change together.
    for (unsigned char r : random) name.push_back(kLetters[r % (sizeof kLetters - 1)]);
    if (linkAs((folder.empty() ? temporaryDirectory() : folder) / name)) return true;
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

bool TemporaryFile::write(const void* bytes, size_t length) {
  const auto* p = static_cast<const uint8_t*>(bytes);
  while (length > 0) {
    // A write may take only part: if 4 of 10 bytes are taken, the next round starts 4 bytes on
    // with 6 left. On failure errno is left for the caller.
    ssize_t n = ::write(fd_, p, length);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

bool TemporaryFile::sync() {
  while (::fsync(fd_) != 0) {
    if (errno != EINTR) return false;
  }
  return true;
}

bool TemporaryFile::close() {
  if (fd_ < 0) return true;
  // fd_ is cleared before the result is known. Linux frees the descriptor even when close reports
  // EINTR, so a second close could hit one that another thread has just opened.
  int rc = ::close(std::exchange(fd_, -1));
  return rc == 0 || errno == EINTR;
}

std::filesystem::path makeTemporaryDirectory(const std::filesystem::path& parent, std::string_view prefix,
                                             Ref<Error>* error) {
  fs::path dir = parent.empty() ? temporaryDirectory() : parent;
  std::string name = std::string(prefix) + "XXXXXX";
  if (!isSafeFileName(std::string_view(name))) {
    setError(error, fileError(FileWriteInvalidFileNameError, dir / "?", EINVAL));
    return {};
  }
  std::string tmpl = (dir / name).native();
  // Fills in the XXXXXX within tmpl, which is then the path returned. Nothing here removes the
  // folder later; that falls to the caller.
  if (!::mkdtemp(tmpl.data())) {
    setError(error, fileErrorForErrno(errno, dir / name, true));
    return {};
  }
  return tmpl;
}

bool syncDirectory(const std::filesystem::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool removeItem(const std::filesystem::path& path, Ref<Error>* error) {
  std::error_code ec;
  // Removes a folder with all its content, and a link without touching what it points to. A path
  // that does not exist is no error and gives true.
  fs::remove_all(path, ec);
  if (ec) {
    setError(error, fileErrorForErrno(ec.value(), path, true));
    return false;
  }
  return true;
}

// This and the next two only compose a path; they do not create the folder.
std::filesystem::path settingsDirectory() { return xdgFolder("XDG_CONFIG_HOME", ".config") / "tavren"; }

std::filesystem::path dataHomeDirectory() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

std::filesystem::path applicationSupportDirectory() {
  return dataHomeDirectory() / "Tavren";
}

std::filesystem::path resourcesDirectory() {
  // The environment variable wins without a check that the folder exists. The installed folder is
  // used only if present, and the build's folder is the last resort, again unchecked.
  if (const char* r = getenv("TAVREN_RESOURCES"); r && *r) return r;
  std::error_code ec;
  fs::path installed = fs::path(TAVREN_INSTALL_PREFIX) / "share" / "tavren";
  if (fs::is_directory(installed, ec)) return installed;
  return fs::path(TAVREN_BUILD_RESOURCES_DIR);
}

}  // namespace pf
