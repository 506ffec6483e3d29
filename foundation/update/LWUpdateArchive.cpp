/*
 * Streams an archive entry by entry into a folder, judging each header before anything is made on
 * disk for it. The path check comes first, because the later steps join the path to the folder as
 * plain text and rely on it having no ".." or empty component. Parent folders are then made one
 * level at a time, and file data is copied through one 64 KiB buffer. The first failure ends the
 * run, and the two small owner structs release the reader and the open file on each return.
 */
#include "foundation/update/LWUpdateArchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string_view>

namespace {

struct ReadArchive {
  archive* a = archive_read_new();
  ~ReadArchive() {
    if (a) archive_read_free(a);
  }
};

struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

LWUnpackResult failure(std::string why) { return {false, std::move(why)}; }

// The reader's failure with its reason; the library may have none to give.
LWUnpackResult failure(const char* what, archive* a) {
  const char* why = archive_error_string(a);
  return failure(std::string(what) + (why ? why : "unknown error"));
}

// Makes each missing folder on the way to (and including) the relative path, below root. A component that exists
// and is not a folder (lstat: a link never counts as one) fails.
bool makeFolders(const std::string& root, std::string_view relative) {
  // For "a/b" this tries root/a, then root/a/b; an empty path makes nothing and succeeds. The root
  // itself is never made here.
  size_t at = 0;
  while (at < relative.size()) {
    size_t slash = relative.find('/', at);
    if (slash == std::string_view::npos) slash = relative.size();
    const std::string path = root + "/" + std::string(relative.substr(0, slash));
    if (::mkdir(path.c_str(), 0755) != 0) {
      // EEXIST is the normal case when several entries share a parent, so it passes if the thing
      // found is a real folder.
      struct stat info {};
      if (errno != EEXIST || ::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    }
    at = slash + 1;
  }
  return true;
}

}  // namespace

bool LWIsSafeArchivePath(const std::string& path) {
  std::string_view rest(path);
  if (rest.empty() || rest.front() == '/' || rest.find('\\') != std::string_view::npos ||
      rest.find('\0') != std::string_view::npos)
    return false;
  // Just one trailing slash is dropped: "a/b/" passes as "a/b", while "a//" leaves "a/", whose
  // last component is empty and is refused.
  if (rest.back() == '/') rest.remove_suffix(1);
  if (rest.empty()) return false;
  while (true) {
    const size_t slash = rest.find('/');
    const std::string_view component = rest.substr(0, slash);
    if (component.empty() || component == "." || component == "..") return false;
    if (slash == std::string_view::npos) return true;
    rest.remove_prefix(slash + 1);
  }
}

LWUnpackResult LWUnpackUpdateArchive(const std::string& archivePath, const std::string& folder,
                                     const LWUnpackBudget& budget, const std::atomic<bool>* cancelled) {
  ReadArchive reader;
  if (!reader.a) return failure("no archive reader");
  archive_read_support_format_zip(reader.a);
  archive_read_support_format_tar(reader.a);
  archive_read_support_filter_gzip(reader.a);
  archive_read_support_filter_xz(reader.a);
  if (archive_read_open_filename(reader.a, archivePath.c_str(), 64 * 1024) != ARCHIVE_OK)
    return failure("the archive cannot be read: ", reader.a);
  uint64_t written = 0;
  uint32_t entries = 0;
  std::unique_ptr<char[]> buffer(new char[64 * 1024]);
  for (;;) {
    archive_entry* entry = nullptr;
    const int status = archive_read_next_header(reader.a, &entry);
    if (status == ARCHIVE_EOF) break;
    // Warnings from the library count as damage too, since anything but ARCHIVE_OK stops here.
    if (status != ARCHIVE_OK) return failure("the archive is damaged: ", reader.a);
    if (cancelled && cancelled->load()) return failure("cancelled");
    if (++entries > budget.maximumEntries) return failure("the archive holds too many entries");
    const char* name = archive_entry_pathname(entry);
    const std::string path = name ? name : "";
    if (!LWIsSafeArchivePath(path)) return failure("the archive holds an unsafe path: " + path);
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry))
      return failure("the archive holds a link: " + path);
    const mode_t type = archive_entry_filetype(entry);
    std::string_view relative(path);
    // The path check has refused empty paths, so back() has a character to read.
    if (relative.back() == '/') relative.remove_suffix(1);
    if (type == AE_IFDIR) {
      if (!makeFolders(folder, relative)) return failure("a folder cannot be made: " + path);
      continue;
    }
    if (type != AE_IFREG) return failure("the archive holds an entry that is no file or folder: " + path);
    // An archive may list "a/b.txt" without an entry for "a", so the parents are made here as
    // well.
    const size_t slash = relative.rfind('/');
    if (slash != std::string_view::npos && !makeFolders(folder, relative.substr(0, slash)))
      return failure("a folder cannot be made: " + path);
    const mode_t mode = (archive_entry_perm(entry) & 0100) ? 0755 : 0644;
    FileDescriptor out;
    // O_EXCL makes a second entry with the same path fail instead of overwriting the first.
    out.fd = ::open((folder + "/" + std::string(relative)).c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (out.fd < 0) return failure("a file cannot be made: " + path);
    for (;;) {
      const la_ssize_t n = archive_read_data(reader.a, buffer.get(), 64 * 1024);
      if (n == 0) break;
      if (n < 0) return failure("the archive is damaged: ", reader.a);
      // Counts unpacked bytes over all entries, before the block is written, so the disk never
      // receives more than the budget.
      written += uint64_t(n);
      if (written > budget.maximumBytes) return failure("the archive unpacks to more than allowed");
      if (cancelled && cancelled->load()) return failure("cancelled");
      // write may take only part of a block, so the loop goes on from where it stopped.
      for (la_ssize_t done = 0; done < n;) {
        const ssize_t w = ::write(out.fd, buffer.get() + done, size_t(n - done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return failure("a file cannot be written: " + path);
        done += w;
      }
    }
    // Closed by hand because a late write error may show only here. The descriptor is then set to
    // -1 on both paths, or the destructor would close a number that may already belong to another
    // file.
    if (::close(out.fd) != 0) {
      out.fd = -1;
      return failure("a file cannot be written: " + path);
    }
    out.fd = -1;
  }
  return {true, {}};
}
