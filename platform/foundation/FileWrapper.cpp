#include "platform/foundation/FileWrapper.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/foundation/Collections.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Range.h"
#include "platform/foundation/String.h"
#include "platform/foundation/Values.h"

namespace fs = std::filesystem;

namespace pf {

namespace {

void setError(Ref<Error>* out, Ref<Error> e) {
  if (out) *out = std::move(e);
}

// Whether path lies inside root (both canonical).
bool isInside(const fs::path& path, const fs::path& root) {
  auto [r, p] = std::mismatch(root.begin(), root.end(), path.begin(), path.end());
  return r == root.end() && p != path.end();
}

// What one read of a folder tree has used of its limits.
struct ReadState {
  const FileWrapperReadLimits& limits;
  fs::path root;  // canonical
  uint32_t entries = 0;
  uint64_t bytes = 0;
  Ref<Error> error;
};

Ref<FileWrapper> readRegular(const fs::path& path, const fs::path& reported, ReadState& state, bool followLinks) {
  uint64_t budget = state.limits.maxTotalBytes - state.bytes;
  Ref<Error> err;
  // Inside a folder, links were resolved and checked by the caller; one that appears since is not followed.
  Ref<Data> data = readFile(path, &err, budget, followLinks);
  if (!data) {
    state.error = (err && err->code() == FileReadTooLargeError)
                      ? fileError(FileReadTooLargeError, reported, 0, "The folder is larger than allowed.")
                      : err;
    return nullptr;
  }
  state.bytes += data->length();
  return FileWrapper::regularFileWithContents(data);
}

Ref<FileWrapper> readDirectory(const fs::path& path, uint32_t depth, ReadState& state) {
  std::error_code ec;
  // Each name with the type the folder listing gives (when it gives one), which spares a status call per file: a
  // file is read without following links and its type checked again on the open descriptor anyway.
  std::vector<std::pair<fs::path, fs::file_type>> names;
  for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
    if (++state.entries > state.limits.maxEntries) {
      state.error = fileError(FileReadTooLargeError, path, 0, "The folder holds more files than allowed.");
      return nullptr;
    }
    std::error_code typeError;
    fs::file_type type = it->symlink_status(typeError).type();
    names.emplace_back(it->path().filename(), typeError ? fs::file_type::none : type);
  }
  if (ec) {
    state.error = fileErrorForErrno(ec.value(), path, false);
    return nullptr;
  }
  std::sort(names.begin(), names.end());

  auto folder = FileWrapper::directoryWithFileWrappers();
  for (const auto& [name, listedType] : names) {
    fs::path child = path / name;
    fs::file_status st(listedType);
    if (listedType == fs::file_type::none || listedType == fs::file_type::unknown) {
      st = fs::symlink_status(child, ec);
      if (ec) {
        state.error = fileErrorForErrno(ec.value(), child, false);
        return nullptr;
      }
    }
    Ref<FileWrapper> wrapper;
    if (fs::is_symlink(st)) {
      // A link is read as the file it leads to, and only when that file is inside the folder being read.
      fs::path target = fs::canonical(child, ec);
      if (ec || !isInside(target, state.root) || !fs::is_regular_file(fs::status(target, ec)) || ec) {
        state.error = fileError(FileReadCorruptFileError, child, 0,
                                "The folder holds a link that leads outside it or to something other than a file.");
        return nullptr;
      }
      wrapper = readRegular(target, child, state, false);
    } else if (fs::is_directory(st)) {
      if (depth + 1 > state.limits.maxDepth) {
        state.error = fileError(FileReadTooLargeError, child, 0, "The folder is nested deeper than allowed.");
        return nullptr;
      }
      wrapper = readDirectory(child, depth + 1, state);
    } else if (fs::is_regular_file(st)) {
      wrapper = readRegular(child, child, state, false);
    } else {
      state.error = fileError(FileReadCorruptFileError, child, 0, "The folder holds something that is not a file.");
      return nullptr;
    }
    if (!wrapper) return nullptr;
    String key = stringFromPath(name);
    wrapper->setPreferredFilename(key);
    wrapper->setFilename(key);
    if (folder->addFileWrapper(wrapper).isNull()) {
      state.error = fileError(FileReadInvalidFileNameError, child, 0);
      return nullptr;
    }
  }
  return folder;
}

// The POSIX error beneath a file error, or EIO.
int underlyingErrno(const Error* e) {
  if (!e || !e->userInfo()) return EIO;
  auto* under = dynamic_cast<const Error*>(e->userInfo()->objectForKey(UnderlyingErrorKey));
  return under ? static_cast<int>(under->code()) : EIO;
}

// The files and folders of a folder being saved, in tree order: each file written without a name (O_TMPFILE) beside
// the folder, to be linked into the new folder once all of them are written; a folder has no file.
using UnnamedEntries = std::vector<std::pair<fs::path, TemporaryFile>>;
// At most this many files are held open; a folder of more is written into its new folder file by file.
constexpr size_t kMaxUnnamedFiles = 256;

size_t countFiles(const FileWrapper& folder) {
  size_t n = 0;
  for (const auto& [key, child] : folder.children()) n += child->isDirectory() ? countFiles(*child) : 1;
  return n;
}

// Writes the files of folder without names in `beside`; false when the file system makes no unnamed files (nothing
// has failed then: errno is 0) or a write failed (errno set).
bool writeUnnamedFiles(const FileWrapper& folder, const fs::path& beside, const fs::path& relative, bool sync,
                       UnnamedEntries& entries) {
  const mode_t mode = 0666 & ~fileCreationMask();
  for (const auto& [key, child] : folder.children()) {
    if (!isSafeFileName(key)) {
      errno = 0;  // written file by file, which reports the name
      return false;
    }
    const fs::path name = relative / pathFromString(key);
    if (child->isDirectory()) {
      entries.emplace_back(name, TemporaryFile());
      if (!writeUnnamedFiles(*child, beside, name, sync, entries)) return false;
      continue;
    }
    TemporaryFile file = TemporaryFile::createUnnamed(beside);
    if (!file) {
      errno = 0;
      return false;
    }
    const Data* data = child->regularFileContents();
    if (::fchmod(file.fd(), mode) != 0 || (data && !file.write(data->bytes(), data->length())) ||
        (sync && !file.sync()))
      return false;
    entries.emplace_back(name, std::move(file));
  }
  return true;
}

// Makes the folders and links the files into the new folder `into`.
bool linkUnnamedFiles(UnnamedEntries& entries, const fs::path& into, bool sync, Ref<Error>* error) {
  for (auto& [name, file] : entries) {
    const fs::path target = into / name;
    if (file ? !file.linkAs(target) : ::mkdir(target.c_str(), 0777) != 0) {
      setError(error, fileErrorForErrno(errno, target, true));
      return false;
    }
    // Named now inside the new folder, which is removed whole on failure.
    if (file) file.keep();
  }
  if (sync)
    for (auto& [name, file] : entries)
      if (!file) syncDirectory(into / name);
  return true;
}

// Holds a save's temporary folder locked while it lives, so that another save or a sweep does not take it for one
// a killed save left.
class TemporaryItemLock {
 public:
  explicit TemporaryItemLock(const fs::path& item) : fd_(::open(item.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ >= 0) lockTemporaryItem(fd_);
  }
  ~TemporaryItemLock() {
    if (fd_ >= 0) ::close(fd_);
  }
  TemporaryItemLock(const TemporaryItemLock&) = delete;
  TemporaryItemLock& operator=(const TemporaryItemLock&) = delete;

 private:
  int fd_;
};

// Writes one regular file into a folder being built; the file must not exist yet.
bool writeNewFile(const fs::path& path, const Data* data, bool sync, Ref<Error>* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    setError(error, fileErrorForErrno(errno, path, true));
    return false;
  }
  const uint8_t* p = data ? data->bytes() : nullptr;
  size_t left = data ? data->length() : 0;
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      setError(error, fileErrorForErrno(e, path, true));
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  if (sync && ::fsync(fd) != 0) {
    int e = errno;
    ::close(fd);
    setError(error, fileErrorForErrno(e, path, true));
    return false;
  }
  if (::close(fd) != 0 && errno != EINTR) {
    setError(error, fileErrorForErrno(errno, path, true));
    return false;
  }
  return true;
}

}  // namespace

Ref<FileWrapper> FileWrapper::directoryWithFileWrappers(const std::vector<Ref<FileWrapper>>& children) {
  auto w = Ref<FileWrapper>::adopt(new FileWrapper(Kind::Directory));
  for (const auto& child : children) {
    if (w->addFileWrapper(child).isNull()) {
      log("FileWrapper: child without a usable file name left out: %@", child ? child->preferredFilename() : String());
    }
  }
  return w;
}

Ref<FileWrapper> FileWrapper::regularFileWithContents(Ref<Data> contents) {
  auto w = Ref<FileWrapper>::adopt(new FileWrapper(Kind::RegularFile));
  w->contents_ = contents ? std::move(contents) : pf::make<Data>();
  return w;
}

Ref<FileWrapper> FileWrapper::withPath(const std::filesystem::path& path, Ref<Error>* error,
                                       const FileWrapperReadLimits& limits) {
  std::error_code ec;
  fs::file_status st = fs::status(path, ec);
  if (ec) {
    setError(error, fileErrorForErrno(ec.value(), path, false));
    return nullptr;
  }
  ReadState state{limits, {}, 0, 0, nullptr};
  Ref<FileWrapper> w;
  if (fs::is_directory(st)) {
    state.root = fs::canonical(path, ec);
    if (ec) {
      setError(error, fileErrorForErrno(ec.value(), path, false));
      return nullptr;
    }
    w = readDirectory(state.root, 0, state);
  } else if (fs::is_regular_file(st)) {
    w = readRegular(path, path, state, true);
  } else {
    state.error = fileError(FileReadCorruptFileError, path, 0, "The item is neither a file nor a folder.");
  }
  if (!w) {
    setError(error, state.error ? state.error : fileError(FileReadUnknownError, path));
    return nullptr;
  }
  String name = stringFromPath(path.filename());
  w->setFilename(name);
  w->setPreferredFilename(name);
  return w;
}

Ref<Dictionary> FileWrapper::fileWrappers() const {
  auto d = pf::make<MutableDictionary>();
  for (const auto& [key, child] : children_) d->setObject(child, key);
  return d;
}

FileWrapper* FileWrapper::fileWrapperForKey(const String& key) const {
  auto it = childrenByKey_.find(key);
  return it == childrenByKey_.end() ? nullptr : it->second;
}

String FileWrapper::keyForFileWrapper(const FileWrapper* child) const {
  for (const auto& [k, c] : children_) {
    if (c.get() == child) return k;
  }
  return String();
}

bool FileWrapper::holds(const FileWrapper* other) const {
  if (this == other) return true;
  for (const auto& [k, c] : children_) {
    if (c->holds(other)) return true;
  }
  return false;
}

String FileWrapper::uniqueKeyFor(const String& name) const {
  if (!fileWrapperForKey(name)) return name;
  // "name.ext" becomes "name 2.ext"; a leading dot is part of the name, not an extension.
  Range dot = name.rangeOfString(".", BackwardsSearch);
  bool hasExtension = !dot.isNotFound() && dot.location > 0;
  String stem = hasExtension ? name.substringToIndex(dot.location) : name;
  String ext = hasExtension ? name.substringFromIndex(dot.location) : String(u"");
  constexpr size_t MaxNameBytes = 255;
  size_t extBytes = ext.utf8().size();
  if (extBytes + 12 > MaxNameBytes) {
    // An extension too long to keep beside a number is treated as part of the name.
    stem = name;
    ext = String(u"");
    extBytes = 0;
  }
  std::string stemBytes = stem.utf8();
  // Candidates differ in their number alone, so one of the first count + 1 is free.
  for (uint64_t n = 2; n <= children_.size() + 2; ++n) {
    std::string suffix(1, ' ');
    suffix += std::to_string(n);
    size_t room = MaxNameBytes - extBytes - suffix.size();
    std::string head = stemBytes;
    if (head.size() > room) {
      // Shortened on a character boundary.
      head.resize(room);
      while (!head.empty() && (static_cast<unsigned char>(head.back()) & 0xC0) == 0x80) head.pop_back();
      if (!head.empty() && static_cast<unsigned char>(head.back()) >= 0xC0) head.pop_back();
    }
    String candidate = String::fromUTF8(head + suffix) + ext;
    if (!fileWrapperForKey(candidate) && isSafeFileName(candidate)) return candidate;
  }
  return String();
}

String FileWrapper::addFileWrapper(Ref<FileWrapper> child) {
  if (!isDirectory() || !child || !isSafeFileName(child->preferredFilename()) || child->holds(this)) return String();
  String key = uniqueKeyFor(child->preferredFilename());
  if (key.isNull()) return key;
  childrenByKey_.emplace(key, child.get());
  children_.emplace_back(key, std::move(child));
  return key;
}

String FileWrapper::addRegularFile(Ref<Data> contents, const String& preferredFilename) {
  auto child = regularFileWithContents(std::move(contents));
  child->setPreferredFilename(preferredFilename);
  return addFileWrapper(child);
}

void FileWrapper::removeFileWrapper(const FileWrapper* child) {
  for (const auto& [key, c] : children_) {
    if (c.get() == child) childrenByKey_.erase(key);
  }
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [child](const Child& c) { return c.second.get() == child; }),
                  children_.end());
}

bool FileWrapper::writeChildrenInto(const std::filesystem::path& folder, bool sync, Ref<Error>* error) const {
  for (const auto& [key, child] : children_) {
    if (!isSafeFileName(key)) {
      setError(error, fileError(FileWriteInvalidFileNameError, folder, 0, "A file name in the folder is not valid."));
      return false;
    }
    fs::path target = folder / pathFromString(key);
    if (child->isDirectory()) {
      if (::mkdir(target.c_str(), 0777) != 0) {
        setError(error, fileErrorForErrno(errno, target, true));
        return false;
      }
      if (!child->writeChildrenInto(target, sync, error)) return false;
      if (sync) syncDirectory(target);
    } else if (!writeNewFile(target, child->contents_.get(), sync, error)) {
      return false;
    }
  }
  return true;
}

void FileWrapper::updateFilenames(const String& name) {
  filename_ = name;
  for (auto& [key, child] : children_) child->updateFilenames(key);
}

bool FileWrapper::writeToPath(const std::filesystem::path& path, bool atomically, bool updateNames,
                              Ref<Error>* error) {
  fs::path name = path.filename();
  if (path.empty() || !isSafeFileName(std::string_view(name.native()))) {
    setError(error, fileError(FileWriteInvalidFileNameError, path, 0, "The file name is not valid."));
    return false;
  }
  fs::path parent = path.parent_path().empty() ? fs::path(".") : path.parent_path();
  // A folder is built (or replaced) where a person does not look, or hidden beside the document where that is on
  // another file system; what a killed save left there is removed first.
  auto stagingFolder = [&parent] {
    const fs::path staging = saveStagingFolderFor(parent);
    if (staging != parent) removeStaleStagedItems();
    return staging;
  };
  if (isRegularFile()) {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(path, ec))) {
      const fs::path staging = stagingFolder();
      // A folder of that name (a document package saved before in its folder form) is replaced whole: the file is
      // written in a temporary folder, the two are swapped in one step, and only then is the old folder removed.
      Ref<Error> tempError;
      const fs::path holder = makeTemporaryDirectory(staging, temporaryNamePrefixFor(path), &tempError);
      if (holder.empty()) {
        setError(error, fileErrorForErrno(underlyingErrno(tempError.get()), path, true));
        return false;
      }
      const TemporaryItemLock lock(holder);
      const fs::path file = holder / "file";
      if (!writeFileAtomically(file, *contents_, error)) {
        removeItem(holder);
        return false;
      }
      if (::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) != 0) {
        const int e = errno;
        removeItem(holder);
        setError(error, fileErrorForErrno(e, path, true));
        return false;
      }
      removeItem(holder);
      syncDirectory(parent);
    } else if (!writeFileAtomically(path, *contents_, error)) {
      return false;
    }
    if (updateNames) updateFilenames(stringFromPath(name));
    return true;
  }

  // The folder is built whole beside the old one and swapped in, so a failure leaves the old folder untouched. Its
  // files are written first without names, so that a save killed while it writes leaves nothing beside the folder;
  // the new folder is made and they are linked into it only once all of them are written (where the file system
  // makes no unnamed files, or the folder holds very many, they are written into the new folder one by one).
  const fs::path staging = stagingFolder();
  UnnamedEntries unnamed;
  bool linked = false;
  if (countFiles(*this) <= kMaxUnnamedFiles) {
    linked = writeUnnamedFiles(*this, staging, fs::path(), atomically, unnamed);
    if (!linked && errno != 0) {
      setError(error, fileErrorForErrno(errno, path, true));
      return false;
    }
  }
  Ref<Error> tempError;
  fs::path temp = makeTemporaryDirectory(staging, temporaryNamePrefixFor(path), &tempError);
  if (temp.empty()) {
    // The hidden folder's name means nothing to a person: the error names the document being saved.
    setError(error, fileErrorForErrno(underlyingErrno(tempError.get()), path, true));
    return false;
  }
  // Locked while the save runs, so that another save of the same package does not take it for one left by a killed
  // save.
  const TemporaryItemLock lock(temp);
  auto fail = [&]() {
    removeItem(temp);
    return false;
  };
  Ref<Error> childError;
  if (linked ? !linkUnnamedFiles(unnamed, temp, atomically, &childError)
             : !writeChildrenInto(temp, atomically, &childError)) {
    // The hidden folder being built means nothing to a person: the error names the document being saved.
    int posix = 0;
    if (childError && childError->userInfo())
      if (auto* underlying = cast<Error>(childError->userInfo()->objectForKey(UnderlyingErrorKey)))
        posix = static_cast<int>(underlying->code());
    setError(error, childError ? fileError(childError->code(), path, posix) : fileError(FileWriteUnknownError, path));
    return fail();
  }
  struct stat st;
  mode_t mode = (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) ? (st.st_mode & 07777) : (0777 & ~fileCreationMask());
  if (::chmod(temp.c_str(), mode) != 0) {
    setError(error, fileErrorForErrno(errno, path, true));
    return fail();
  }
  if (atomically) syncDirectory(temp);

  std::error_code ec;
  bool exists = fs::exists(fs::symlink_status(path, ec));
  if (!exists) {
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      setError(error, fileErrorForErrno(errno, path, true));
      return fail();
    }
  } else if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
    // temp now holds the old item.
    removeItem(temp);
  } else {
    // No exchange on this file system: move the old item aside (beside it: for a moment it is the only copy, which
    // the next save keeps while the document is missing), move the new one in, and put the old one back when that
    // fails.
    const fs::path aside = parent / (temp.filename().native() + "-old");
    if (::rename(path.c_str(), aside.c_str()) != 0) {
      setError(error, fileErrorForErrno(errno, path, true));
      return fail();
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
      int e = errno;
      ::rename(aside.c_str(), path.c_str());
      setError(error, fileErrorForErrno(e, path, true));
      return fail();
    }
    removeItem(aside);
  }
  syncDirectory(parent);
  removeStaleTemporaryItems(path);
  if (updateNames) updateFilenames(stringFromPath(name));
  return true;
}

bool FileWrapper::hasSameContents(const FileWrapper& other) const {
  if (kind_ != other.kind_) return false;
  if (isRegularFile()) return contents_->isEqual(other.contents_.get());
  if (children_.size() != other.children_.size()) return false;
  for (const auto& [key, child] : children_) {
    FileWrapper* match = other.fileWrapperForKey(key);
    if (!match || !child->hasSameContents(*match)) return false;
  }
  return true;
}

String FileWrapper::description() const {
  if (isRegularFile()) {
    return String::format("<FileWrapper file %@, %llu bytes>", filename_.isNull() ? preferredFilename_ : filename_,
                          static_cast<unsigned long long>(contents_->length()));
  }
  return String::format("<FileWrapper folder %@, %u children>", filename_.isNull() ? preferredFilename_ : filename_,
                        static_cast<unsigned>(children_.size()));
}

}  // namespace pf
