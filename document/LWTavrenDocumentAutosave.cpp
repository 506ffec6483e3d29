// Autosave, backups and the recovery of documents not closed cleanly. Autosaves and backups are written in the
// background from a snapshot of the document (a child process made by fork, pf::ForkedJob), so typing never waits
// for them; the document takes their outcome on a later pass of the run loop. A document's backup stays beside a
// lock file the document holds while it lives, until the document closes cleanly: a backup whose lock nobody holds
// belongs to a document of a process that was killed or crashed, and is offered when the application starts again.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <system_error>

#include "document/LWTavrenDocument.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/FileWrapper.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UUID.h"

namespace {

namespace fs = std::filesystem;

// A short key of a text: 64-bit FNV-1a in hexadecimal.
std::string keyOf(const std::string& text) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  char buffer[17];
  std::snprintf(buffer, sizeof buffer, "%016llx", static_cast<unsigned long long>(h));
  return buffer;
}

// The lock file beside a backup.
fs::path lockPathOf(const fs::path& backup) {
  fs::path lock = backup;
  lock += ".lock";
  return lock;
}

// Takes the lock of a lock file without waiting; the open descriptor, or -1 when it cannot be opened or another
// holds the lock.
int lockFile(const fs::path& lock) {
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    ::close(fd);
    return -1;
  }
  return fd;
}

// What a lock file says of its backup: the file the document was saved to (empty while untitled), then its name.
void writeLockContents(int fd, const fs::path& original, const pf::String& name) {
  const std::string text = original.string() + "\n" + name.utf8() + "\n";
  if (::ftruncate(fd, 0) != 0) return;
  if (::pwrite(fd, text.data(), text.size(), 0) < 0) pf::log("performAutoBackup: the lock file cannot be written");
}

}  // namespace

// --- Autosave.

void LWTavrenDocument::scheduleAutosaveInPlace() {
  if (!autosavesInPlace() || autosaveInPlaceTimer_) return;
  // A document with a file is saved in place; an untitled one has no place of its own and is kept in its backup,
  // which a crash leaves to be recovered.
  autosaveInPlaceTimer_ = pf::RunLoop::current()->performAfterDelay(this, kAutosaveInPlaceDelay, [this] {
    autosaveInPlaceTimer_ = nullptr;
    if (fileURL().empty())
      performAutoBackup();
    else
      performAutosave();
  });
}

void LWTavrenDocument::performAutosave() {
  if (fileURL().empty() || !isDocumentEdited()) return;
  // One autosave at a time: the one under way schedules the next when changes came meanwhile.
  for (const BackgroundWrite& w : backgroundWrites_)
    if (!w.backup) return;
  pf::String type = fileType();
  if (type != kPackageDocumentType && type != kZipPackageDocumentType) type = writableType();
  // A header or footer being edited is written back without an undo step.
  automaticWrite_ = true;
  flushHooterEditing();
  automaticWrite_ = false;
  // Typing that goes on from here is a new undo step, so it leaves the document edited after the write.
  lwUndoManager()->closeAllOpenGroups();
  if (startBackgroundWrite({nullptr, false, changeCount_, type, fileURL(), false})) return;
  autosaving_ = true;
  automaticWrite_ = true;
  pf::Ref<pf::Error> error;
  if (!saveDocument(&error))
    pf::log("performAutosave: %s: %s", fileURL().filename().c_str(),
            error ? error->localizedDescription().utf8().c_str() : "not saved");
  autosaving_ = false;
  automaticWrite_ = false;
}

// --- Backups.

std::filesystem::path LWTavrenDocument::backupFolder() { return pf::applicationSupportDirectory() / "Backup"; }

std::filesystem::path LWTavrenDocument::backupPath() const {
  // A document recovered from a backup keeps that backup up to date until it is saved somewhere.
  if (fileURL().empty() && !adoptedBackup_.empty()) return adoptedBackup_;
  std::string name;
  std::string key;
  if (!fileURL().empty()) {
    std::error_code ec;
    std::filesystem::path full = std::filesystem::absolute(fileURL(), ec);
    if (ec) full = fileURL();
    name = fileURL().stem().string();
    key = keyOf(full.lexically_normal().string());
  } else {
    name = "untitled";
    if (untitledKey_.isNull()) const_cast<LWTavrenDocument*>(this)->untitledKey_ = pf::makeUUIDString();
    key = keyOf(untitledKey_.utf8());
  }
  return backupFolder() / (name + "~" + key + ".tavren");
}

bool LWTavrenDocument::writeBackup(const std::filesystem::path& path) {
  // The document's own file, type and template state stay as they are: a backup is a copy.
  pf::Ref<pf::FileWrapper> wrapper = fileWrapperOfType(kPackageDocumentType, nullptr, true, nullptr);
  if (!wrapper) return false;
  pf::Ref<pf::Error> error;
  if (!wrapper->writeToPath(path, true, false, &error)) {
    pf::log("performAutoBackup: %s: %s", path.filename().c_str(),
            error ? error->localizedDescription().utf8().c_str() : "not written");
    return false;
  }
  return true;
}

void LWTavrenDocument::performAutoBackup() {
  if (!changesSinceLastBackup_) return;
  for (const BackgroundWrite& w : backgroundWrites_)
    if (w.backup) return;  // the mark stays: the next beat of the backup timer writes the later changes
  automaticWrite_ = true;
  flushHooterEditing();
  automaticWrite_ = false;
  const std::filesystem::path path = backupPath();
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) {
    pf::log("performAutoBackup: cannot make %s: %s", path.parent_path().c_str(), ec.message().c_str());
    return;
  }
  holdBackupLock(path);
  // The mark is set again when the write fails, so the next beat of the backup timer tries again.
  changesSinceLastBackup_ = false;
  if (startBackgroundWrite({nullptr, true, changeCount_, pf::String(kPackageDocumentType), path, false})) return;
  if (!writeBackup(path)) changesSinceLastBackup_ = true;
}

// --- Writes of snapshots in the background.

bool LWTavrenDocument::startBackgroundWrite(BackgroundWrite write) {
  const bool backup = write.backup;
  const std::filesystem::path path = write.path;
  const pf::String type = write.type;
  write.job = pf::ForkedJob::start([this, backup, path, type](std::string* message) {
    if (backup) return writeBackup(path);
    pf::Ref<pf::Error> error;
    if (writeToPath(path, type, &error)) return true;
    *message = error ? error->localizedDescription().utf8() : "not saved";
    return false;
  });
  if (!write.job) return false;
  backgroundWrites_.push_back(std::move(write));
  if (!backgroundWritePoll_) {
    // A few times a frame: the outcome is taken on the first pass of the loop after the write ended.
    backgroundWritePoll_ = pf::Timer::make(kBackgroundWritePollInterval, true, [this](pf::Timer&) {
      takeEndedBackgroundWrites();
    });
    pf::RunLoop::current()->addTimer(backgroundWritePoll_, pf::DefaultRunLoopMode);
  }
  return true;
}

void LWTavrenDocument::takeEndedBackgroundWrites() {
  // The writes that ended leave the list before they are taken, which may start others.
  std::vector<BackgroundWrite> ended;
  for (auto it = backgroundWrites_.begin(); it != backgroundWrites_.end();) {
    if (it->job->poll()) {
      ended.push_back(std::move(*it));
      it = backgroundWrites_.erase(it);
    } else {
      ++it;
    }
  }
  if (backgroundWrites_.empty() && backgroundWritePoll_) {
    backgroundWritePoll_->invalidate();
    backgroundWritePoll_ = nullptr;
  }
  for (const BackgroundWrite& w : ended) backgroundWriteEnded(w);
}

void LWTavrenDocument::backgroundWriteEnded(const BackgroundWrite& write) {
  if (write.backup) {
    if (!write.job->succeeded()) {
      changesSinceLastBackup_ = true;
      pf::log("performAutoBackup: %s: %s", write.path.filename().c_str(), write.job->message().c_str());
    }
    return;
  }
  if (!write.job->succeeded()) {
    if (!write.cancelled)
      pf::log("performAutosave: %s: %s", write.path.filename().c_str(), write.job->message().c_str());
    return;
  }
  // The file holds the document as it stood when the write began (it may have been saved elsewhere since).
  if (write.path != fileURL()) return;
  setFileType(write.type);
  savedAtChangeCount(write.changeCount);
}

void LWTavrenDocument::savedAtChangeCount(int64_t changeCount) {
  const bool wasEdited = isDocumentEdited();
  savedChangeCount_ = changeCount;
  wasLoadedFromDictionary = false;
  if (isDocumentEdited())
    scheduleAutosaveInPlace();  // changes made while it was written
  if (wasEdited != isDocumentEdited()) tell(&LWTavrenDocumentClient::documentEditedChanged);
}

bool LWTavrenDocument::finishBackgroundWrites(double timeoutSeconds) {
  bool allEnded = true;
  for (BackgroundWrite& w : backgroundWrites_)
    if (!w.job->wait(timeoutSeconds)) {
      w.job->cancel();
      allEnded = false;
    }
  takeEndedBackgroundWrites();
  return allEnded;
}

void LWTavrenDocument::cancelBackgroundAutosave() {
  for (BackgroundWrite& w : backgroundWrites_)
    if (!w.backup) {
      w.cancelled = true;
      w.job->cancel();
    }
  takeEndedBackgroundWrites();
}


void LWTavrenDocument::holdBackupLock(const std::filesystem::path& backup) {
  const fs::path lock = lockPathOf(backup);
  if (backupLock_ < 0 || backupLockPath_ != lock) {
    // The document's backup moved (it was saved under a name of its own): the copy under the old name goes.
    dropBackup();
    backupLock_ = lockFile(lock);
    if (backupLock_ < 0) {
      pf::log("performAutoBackup: %s is locked", lock.filename().c_str());
      return;
    }
    backupLockPath_ = lock;
  }
  writeLockContents(backupLock_, fileURL(), displayName());
}

void LWTavrenDocument::dropBackup() {
  if (backupLock_ < 0) return;
  // A write of it still under way ends first.
  for (BackgroundWrite& w : backgroundWrites_)
    if (w.backup) w.job->wait(kBackgroundWriteTimeout);
  takeEndedBackgroundWrites();
  fs::path backup = backupLockPath_;
  backup.replace_extension();
  pf::removeItem(backup);
  pf::removeStaleTemporaryItems(backup);
  std::error_code ec;
  fs::remove(backupLockPath_, ec);
  ::close(backupLock_);
  backupLock_ = -1;
  backupLockPath_.clear();
}

void LWTavrenDocument::discardBackup() {
  dropBackup();
  adoptedBackup_.clear();
  if (autosaveInPlaceTimer_ && fileURL().empty()) {
    autosaveInPlaceTimer_->invalidate();
    autosaveInPlaceTimer_ = nullptr;
  }
}

// --- Recovery.

std::vector<LWTavrenDocument::RecoverableBackup> LWTavrenDocument::recoverableBackups() {
  std::vector<RecoverableBackup> found;
  std::error_code ec;
  std::vector<fs::path> locks;
  for (fs::directory_iterator it(backupFolder(), ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == ".lock" && locks.size() < kMaxRecoverableBackups) locks.push_back(it->path());
  for (const fs::path& lock : locks) {
    fs::path backup = lock;
    backup.replace_extension();
    // Held: the document is open in a process that runs.
    const int fd = lockFile(lock);
    if (fd < 0) continue;
    char buffer[8192];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    const std::string text(buffer, n > 0 ? size_t(n) : 0);
    const size_t newline = text.find('\n');
    const size_t nameEnd = newline == std::string::npos ? newline : text.find('\n', newline + 1);
    RecoverableBackup entry;
    entry.backup = backup;
    entry.originalFile = fs::path(text.substr(0, newline));
    entry.name = pf::String::fromUTF8(newline == std::string::npos ? std::string()
                                                                   : text.substr(newline + 1, nameEnd - newline - 1));
    if (entry.name.length() == 0) entry.name = pf::String::fromUTF8(backup.stem().string());
    std::error_code e1, e2;
    const auto written = fs::last_write_time(backup, e1);
    const bool isPackage = fs::is_directory(fs::symlink_status(backup, e2));
    struct stat info;
    entry.modified = ::stat(backup.c_str(), &info) == 0 ? double(info.st_mtim.tv_sec) : 0;
    // A backup that was never written, or one older than the file it copies (which then holds all of it), is of no
    // use: it goes.
    std::error_code e3;
    const auto saved = entry.originalFile.empty() ? fs::file_time_type() : fs::last_write_time(entry.originalFile, e3);
    const bool stale = !isPackage || e1 || (!entry.originalFile.empty() && !e3 && saved >= written);
    if (stale) {
      pf::removeItem(backup);
      fs::remove(lock, e3);
    } else {
      found.push_back(std::move(entry));
    }
    ::close(fd);
  }
  std::sort(found.begin(), found.end(),
            [](const RecoverableBackup& a, const RecoverableBackup& b) { return a.modified > b.modified; });
  return found;
}

pf::Ref<LWTavrenDocument> LWTavrenDocument::documentFromBackup(const RecoverableBackup& backup,
                                                               pf::Ref<pf::Error>* error) {
  pf::Ref<LWTavrenDocument> document =
      documentWithContentsOfFile(backup.backup, pf::String(kPackageDocumentType), error);
  if (!document) return nullptr;
  // An untitled copy named after the original: saving it asks where, and never writes over the backup or the
  // original's file. It keeps the backup up to date as its own until then.
  document->setFileURL(std::filesystem::path());
  document->setFileType(pf::String(kPackageDocumentType));
  // Its name is the original's, not the backup's.
  document->setOriginalFilePath(pf::String());
  document->importedFileName_ = backup.name;
  document->adoptedBackup_ = backup.backup;
  document->holdBackupLock(backup.backup);
  // Nothing of it is saved anywhere: it is edited.
  document->changeCount_ = 1;
  document->savedChangeCount_ = 0;
  return document;
}

void LWTavrenDocument::discardRecoverableBackup(const RecoverableBackup& backup) {
  const int fd = lockFile(lockPathOf(backup.backup));
  if (fd < 0) return;  // taken meanwhile by a document that recovered it
  pf::removeItem(backup.backup);
  std::error_code ec;
  fs::remove(lockPathOf(backup.backup), ec);
  ::close(fd);
}
