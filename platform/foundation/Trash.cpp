/*
 * Moves an item into the trash with a single rename, after writing the info entry that claims its
 * name there. moveItemToTrash() tries one candidate name after another until both the info file
 * and the target are free; a failure gives the claim back by unlinking the info file. Errors go
 * out through an optional pointer, next to an empty path.
 */
#include "platform/foundation/Trash.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <string>

#include "platform/foundation/FileUtilities.h"

namespace pf {

namespace {

// Percent-encodes a path for the "Path=" line (an URI path: unreserved characters and "/" stay).
std::string encodePath(const std::string& path) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because isalnum() is undefined for negative values and the shift below must index
  // hex from 0 to 15. A space (0x20) becomes "%20".
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool setError(Ref<Error>* error, Ref<Error> value) {
  if (error) *error = std::move(value);
  return false;
}

}  // namespace

std::filesystem::path trashDirectory() { return dataHomeDirectory() / "Trash"; }

std::filesystem::path moveItemToTrash(const std::filesystem::path& path, Ref<Error>* error) {
  std::error_code ec;
  const std::filesystem::path original = std::filesystem::absolute(path, ec);
  // symlink_status() does not follow links, so a link whose target is gone still counts as an item
  // and can be trashed.
  if (ec || !std::filesystem::exists(std::filesystem::symlink_status(original, ec))) {
    setError(error, fileError(FileNoSuchFileError, path, ENOENT));
    return {};
  }
  const std::filesystem::path files = trashDirectory() / "files", info = trashDirectory() / "info";
  std::filesystem::create_directories(files, ec);
  std::filesystem::create_directories(info, ec);
  if (!std::filesystem::is_directory(files) || !std::filesystem::is_directory(info)) {
    setError(error, fileError(FileWriteUnknownError, files, ec.value()));
    return {};
  }
  const std::string name = original.filename().string();
  char date[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  const std::string entry =
      "[Trash Info]\nPath=" + encodePath(original.string()) + "\nDeletionDate=" + date + "\n";
  // The info file is made first, exclusively: it reserves the name.
  for (int n = 1; n < 10000; n++) {
    // For "a.txt" the candidates are "a.txt", "a.txt.2", "a.txt.3" and so on up to 9999.
    const std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
    const std::filesystem::path infoPath = info / (candidate + ".trashinfo");
    const int fd = ::open(infoPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      // O_EXCL makes a taken name fail with EEXIST, which only means trying the next one; any
      // other failure ends the move.
      if (errno == EEXIST) continue;
      setError(error, fileErrorForErrno(errno, infoPath, true));
      return {};
    }
    const bool written = ::write(fd, entry.data(), entry.size()) == ssize_t(entry.size());
    ::close(fd);
    const std::filesystem::path target = files / candidate;
    // An item can sit in files without an info entry. rename() would replace an existing file, so
    // the name is given up and the next tried.
    if (!written || std::filesystem::exists(std::filesystem::symlink_status(target, ec))) {
      ::unlink(infoPath.c_str());
      if (!written) {
        setError(error, fileError(FileWriteUnknownError, infoPath));
        return {};
      }
      continue;
    }
    if (::rename(original.c_str(), target.c_str()) != 0) {
      // unlink() may overwrite errno, so the cause of the failed rename is kept first.
      const int saved = errno;
      ::unlink(infoPath.c_str());
      setError(error, fileErrorForErrno(saved, original, true));
      return {};
    }
    syncDirectory(files);
    return target;
  }
  setError(error, fileError(FileWriteFileExistsError, path, EEXIST));
  return {};
}

}  // namespace pf
