/*
 * Runs one update attempt from mirror choice to unpacked folder, as a blocking sequence that other
 * threads can watch and cancel. Each mirror gets a fresh private folder, and its signed manifest
 * sets the version, size and digest that the archive must match before anything is unpacked.
 * Progress numbers and status are atomics, while the strings sit behind a mutex that is held only
 * for short copies. Failures leave a reason in the last error and remove the folder; success
 * leaves the folder in place for the updater. Deletion at a later launch goes through the same
 * ownership test as deletion here.
 */
#include "app/update/LWUpdateDownloader.h"

#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <random>
#include <vector>

#include "foundation/update/LWUpdateArchive.h"
#include "platform/foundation/Collections.h"
#include "platform/foundation/FileUtilities.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"

namespace fs = std::filesystem;

namespace {

// The folder test below expects exactly six characters after this prefix, so a change here or in
// how the folders are named must keep the two in step.
constexpr const char* kWorkFolderPrefix = "tavren_update.";

// The temporary folder (the platform's unless given) as an absolute path without a trailing separator, so that the
// folders made in it compare with it as written.
std::string temporaryFolderOr(const std::string& given) {
  std::error_code error;
  fs::path folder = given.empty() ? pf::temporaryDirectory() : fs::path(given);
  folder = fs::absolute(folder, error).lexically_normal();
  // "/tmp/" has an empty last component and becomes "/tmp"; the root folder is left as it is.
  // Without this, parent_path() of a work folder would not equal the stored temporary folder.
  if (!folder.has_filename() && folder.has_parent_path() && folder != folder.root_path()) folder = folder.parent_path();
  return folder.string();
}

// Whether the path is one of our private folders: directly in the temporary folder, named like one, a folder
// itself (not a link to one) and owned by this user.
bool isOurWorkFolder(const fs::path& path, const fs::path& temporary) {
  // A path containing ".." or a doubled separator differs from its normal form and is refused, so
  // the parent compared next is the real textual parent.
  if (!path.is_absolute() || path.lexically_normal() != path) return false;
  if (path.parent_path() != temporary.lexically_normal()) return false;
  const std::string name = path.filename().string();
  // The prefix has 14 characters, so only names of exactly 20 pass: "tavren_update.Ab12Cd" does,
  // "tavren_update.old" does not.
  if (name.size() != std::string(kWorkFolderPrefix).size() + 6 || name.rfind(kWorkFolderPrefix, 0) != 0) return false;
  struct stat info {};
  // lstat looks at the entry itself, so a symbolic link to a folder fails the directory test
  // instead of being followed.
  return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::getuid();
}

}  // namespace

LWUpdateDownloader::LWUpdateDownloader() : LWUpdateDownloader(Options()) {}

LWUpdateDownloader::LWUpdateDownloader(Options options) : options_(std::move(options)) {
  // Normalised once here, because removeWorkFolder later compares the work folder's parent with
  // this text; a differing spelling would leave the folder undeleted.
  options_.temporaryFolder = temporaryFolderOr(options_.temporaryFolder);
  if (options_.ownVersion.isNull()) options_.ownVersion = LWTavrenUpdateInfo::applicationFullVersion();
}

std::string LWUpdateDownloader::lastError() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lastError_;
}

pf::String LWUpdateDownloader::currentMirrorName() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return mirrorName_;
}

double LWUpdateDownloader::secondsSinceResponse() const {
  const double start = responseTime_.load();
  // Zero means that no response has come yet. The lower bound covers a system clock set back
  // during the download, which would otherwise give a negative time.
  return start > 0 ? std::max(0.0, pf::Date::currentTimeInterval() - start) : 0;
}

std::string LWUpdateDownloader::workFolder() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return workFolder_;
}

std::string LWUpdateDownloader::downloadFilePath() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return workFolder_.empty() ? std::string() : archivePath_;
}

// This and the two paths below are only composed from the work folder's name; that the entries
// exist is established by unpackAndVerify.
std::string LWUpdateDownloader::expandedArchiveFolderPath() const {
  const std::string folder = workFolder();
  return folder.empty() ? folder : folder + "/tavren_update";
}

std::string LWUpdateDownloader::updaterApplicationPath() const {
  const std::string folder = expandedArchiveFolderPath();
  return folder.empty() ? folder : folder + "/TavrenUpdater";
}

std::string LWUpdateDownloader::pathOfNewTavrenApplication() const {
  const std::string folder = expandedArchiveFolderPath();
  return folder.empty() ? folder : folder + "/Tavren";
}

// Records the reason but leaves the status alone, so unpackAndVerify can report a failure while
// its caller still decides between failed and cancelled.
void LWUpdateDownloader::fail(const std::string& why) {
  std::lock_guard<std::mutex> lock(mutex_);
  lastError_ = why;
}

void LWUpdateDownloader::clearError() {
  std::lock_guard<std::mutex> lock(mutex_);
  lastError_.clear();
}

bool LWUpdateDownloader::refuse(const std::string& why) {
  setStatus(Status::failed);
  fail(why);
  return false;
}

void LWUpdateDownloader::removeWorkFolder() {
  std::string folder;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taking the name out under the lock makes a second call find nothing to do, and the slow
    // deletion then runs without blocking threads that read the strings.
    folder.swap(workFolder_);
    archivePath_.clear();
  }
  // Our own folder, made by mkdtemp: it holds only the files and folders written into it, never a link.
  if (!folder.empty() && isOurWorkFolder(folder, options_.temporaryFolder)) pf::removeItem(folder);
}

// Tries mirrors until one delivers a verified archive, then unpacks it. Nothing resets the cancel
// flag, so a cancel made before this call also counts, and a cancelled downloader cannot serve for
// another attempt.
bool LWUpdateDownloader::downloadUpdateWithInfo(const LWTavrenUpdateInfo& info) {
  setStatus(Status::idle);
  clearError();
  std::vector<LWUpdateURL> mirrors = info.downloadURLs();
  std::mt19937 generator{std::random_device{}()};
  if (mirrors.empty()) fail("the update names no mirror");
  while (!mirrors.empty()) {
    if (cancelled_.load()) break;
    // The distribution includes both ends: with three mirrors left it draws 0 to 2. Erasing the
    // drawn entry means that no entry is tried twice and the loop ends.
    const size_t index = options_.randomOrder ? std::uniform_int_distribution<size_t>(0, mirrors.size() - 1)(generator) : 0;
    const LWUpdateURL mirror = mirrors[index];
    mirrors.erase(mirrors.begin() + long(index));
    if (downloadFromURL(mirror, info)) {
      // A mirror that failed before this one is no failure of the download.
      clearError();
      break;
    }
    if (cancelled_.load()) break;
  }
  // Tested before the status, so a cancel wins over both a mirror's failure and an archive that
  // was completed just before it.
  if (cancelled_.load()) {
    setStatus(Status::cancelled);
    removeWorkFolder();
    return false;
  }
  if (status() != Status::downloaded) {
    // With an empty mirror list the status is still idle here; after a refused mirror it is
    // already failed.
    if (status() != Status::failed) setStatus(Status::failed);
    removeWorkFolder();
    return false;
  }
  if (!unpackAndVerify()) {
    removeWorkFolder();
    // A cancelled unpack also comes back as a plain failure, so the flag tells the two apart. The
    // folder is gone before the final status appears.
    setStatus(cancelled_.load() ? Status::cancelled : Status::failed);
    return false;
  }
  setStatus(Status::ready);
  return true;
}

// One attempt at one mirror. Counters, response time and folder start afresh, so nothing from an
// earlier mirror enters the progress shown or the files checked.
bool LWUpdateDownloader::downloadFromURL(const LWUpdateURL& mirror, const LWTavrenUpdateInfo& info) {
  setStatus(Status::preparing);
  received_.store(0);
  expected_.store(0);
  responseTime_.store(0);
  removeWorkFolder();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    mirrorName_ = mirror.urlName;
  }
  const fs::path made = pf::makeTemporaryDirectory(options_.temporaryFolder, kWorkFolderPrefix);
  if (made.empty()) {
    return refuse(pf::localizedString("Couldn't clear the temporary folder").utf8());
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    workFolder_ = made.string();
  }
  setStatus(Status::waiting);

  // The manifest first: nothing of the archive is taken before it is known to be the signed one.
  LWFetchOptions fetch = options_.fetch;
  // Both fetches watch the same flag, so a single cancel() reaches whichever is running.
  fetch.cancelled = &cancelled_;
  fetch.maximumBytes = kLWMaximumManifestBytes;
  const LWFetchResult manifestAnswer = LWFetchOverHTTPS(mirror.url + ".manifest", fetch);
  if (!manifestAnswer.ok) {
    return refuse("the manifest could not be fetched: " + manifestAnswer.error);
  }
  std::string why;
  const std::optional<LWUpdateManifest> manifest = LWReadUpdateManifest(manifestAnswer.body, options_.publicKey, &why);
  if (!manifest) {
    return refuse(why);
  }
  const auto offered = LWTavrenUpdateInfo::parseVersion(pf::String::fromUTF8(manifest->version));
  const auto described = LWTavrenUpdateInfo::parseVersion(info.fullVersion());
  const auto own = LWTavrenUpdateInfo::parseVersion(options_.ownVersion);
  // A valid signature alone is not enough: the manifest must also name the version that the
  // description announced. A version that cannot be parsed on either side is refused too.
  if (!offered || !described || *offered != *described) {
    return refuse("the manifest is for another version than the one offered");
  }
  // Strictly newer is required, so an offer equal to the running version is refused as well as an
  // older one.
  if (!own || !(*own < *offered)) {
    return refuse("the update is not newer than the running version");
  }

  // A new file of our own in the private folder; it stays there (the folder goes as a whole).
  pf::TemporaryFile file = pf::TemporaryFile::create(workFolder(), "tavren_update.archive.");
  if (!file) {
    return refuse(pf::localizedString("Couldn't init download").utf8());
  }
  file.keep();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    archivePath_ = file.path().string();
  }
  LWSHA256 digest;
  uint64_t written = 0;
  // From here on the limit is the signed size, replacing the manifest's own limit set above.
  fetch.maximumBytes = size_t(manifest->size);
  if (fetch.stallSeconds == 0) fetch.stallSeconds = 30;
  // The overall limit is raised to at least 6 × 3600 = 21600 seconds so that a large archive on a
  // slow line can finish; a longer configured limit is kept.
  fetch.timeoutSeconds = std::max(fetch.timeoutSeconds, 6L * 3600);
  // The digest is computed as the bytes pass, so the file need not be read again. A failed write
  // returns false, and only stored bytes are counted.
  fetch.write = [&](const char* bytes, size_t count) {
    digest.update(bytes, count);
    if (!file.write(bytes, count)) return false;
    written += count;
    return true;
  };
  fetch.progress = [this](uint64_t received, uint64_t expected) {
    // A call with both numbers at zero says nothing about the server, so the status stays waiting
    // until one of them is set.
    if (received > 0 || expected > 0) {
      if (status() == Status::waiting) {
        // Set once per attempt, and before the status changes, so a reader that sees downloading
        // already finds a start time for the rate.
        responseTime_.store(pf::Date::currentTimeInterval());
        setStatus(Status::downloading);
      }
      received_.store(received);
      expected_.store(expected);
    }
  };
  const LWFetchResult archiveAnswer = LWFetchOverHTTPS(mirror.url, fetch);
  // Closed before the result is judged, since a write error may show up only at closing; such a
  // file counts as not stored.
  const bool closed = file.close();
  if (!archiveAnswer.ok || !closed) {
    return refuse(archiveAnswer.ok ? std::string("the archive could not be stored") : archiveAnswer.error);
  }
  // The fetch limit bounds only the upper side; this also catches an archive that ended early.
  if (written != manifest->size) {
    return refuse("the archive's size is not the one signed");
  }
  const std::array<uint8_t, 32> got = digest.final();
  if (sodium_memcmp(got.data(), manifest->sha256.data(), got.size()) != 0) {
    return refuse("the archive's digest is not the one signed");
  }
  // Kept for the unpacking budget, which is derived from the signed size.
  manifestSize_ = manifest->size;
  setStatus(Status::downloaded);
  return true;
}

bool LWUpdateDownloader::unpackAndVerify() {
  setStatus(Status::expanding);
  LWUnpackBudget budget;
  // Allows 64 times the archive's size, but at least 64 MiB and at most 8 GiB. An archive of 50
  // MiB may unpack to 3200 MiB; one of 200 MiB would reach 12800 MiB and is held to 8 GiB.
  budget.maximumBytes = std::max<uint64_t>(uint64_t(64) << 20, std::min<uint64_t>(manifestSize_ * 64, uint64_t(8) << 30));
  const LWUnpackResult unpacked = LWUnpackUpdateArchive(downloadFilePath(), workFolder(), budget, &cancelled_);
  if (!unpacked.ok) {
    fail(pf::String::format(pf::localizedString("Couldn't unarchive the downloaded file (%@)"),
                            pf::String::fromUTF8(unpacked.error)).utf8());
    return false;
  }
  // The updater must be a file this process may run where it lies: the kernel's own check, which also finds a
  // temporary folder mounted without execution, before any document is closed for it.
  struct stat info {};
  // A symbolic link in the updater's place is refused, because lstat reports the link and not its
  // target.
  if (::lstat(updaterApplicationPath().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
    fail("the update holds no updater program");
    return false;
  }
  if (::access(updaterApplicationPath().c_str(), X_OK) != 0) {
    fail("the updater program cannot be run from the temporary folder");
    return false;
  }
  if (::lstat(pathOfNewTavrenApplication().c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
    fail("the update holds no new version");
    return false;
  }
  return true;
}

// Replaces the stored list rather than adding to it; without a work folder an empty list is
// stored.
void LWUpdateDownloader::markPathsForDelete() const {
  auto list = pf::make<pf::MutableArray>();
  const std::string folder = workFolder();
  if (!folder.empty()) list->addObject(pf::make<pf::StringObject>(pf::String::fromUTF8(folder)));
  pf::UserDefaults::standardUserDefaults()->setObject(list, pf::String(kPathsForDeletionKey));
}

std::vector<std::string> LWUpdateDownloader::takeMarkedPaths(const std::string& temporaryFolder) {
  pf::UserDefaults* defaults = pf::UserDefaults::standardUserDefaults();
  const fs::path temporary = fs::path(temporaryFolderOr(temporaryFolder)).lexically_normal();
  std::vector<std::string> ours;
  if (pf::Ref<pf::Array> paths = defaults->stringArrayForKey(pf::String(kPathsForDeletionKey))) {
    for (uint32_t i = 0; i < paths->count(); ++i) {
      const pf::String path = pf::stringValue(paths->objectAtIndex(i));
      // The stored paths are plain text from the user defaults, so each must pass the folder test
      // before it is handed on for deletion.
      if (!path.isNull() && isOurWorkFolder(path.utf8(), temporary)) ours.push_back(path.utf8());
    }
  }
  defaults->setObject(pf::make<pf::MutableArray>(), pf::String(kPathsForDeletionKey));
  return ours;
}

void LWUpdateDownloader::removeWorkFolders(const std::vector<std::string>& folders, const std::string& temporaryFolder) {
  const fs::path temporary = fs::path(temporaryFolderOr(temporaryFolder)).lexically_normal();
  for (const std::string& folder : folders) {
    // Looked at again just before: what stands there now must still be one of ours.
    if (!isOurWorkFolder(folder, temporary)) continue;
    pf::log("Removing update file at: %@", pf::String::fromUTF8(folder));
    pf::removeItem(folder);
  }
}

// A negative time stands for unknown, as remainingDownloadTime returns it. 90 seconds reads "one
// minute remaining", 600 gives 10 minutes, and 7500 gives 2 hours and (7500 - 7200) / 60 = 5
// minutes.
pf::String LWUpdateDownloader::downloadTimeEstimationString(double x) {
  if (x < 0) return pf::localizedString("Estimating remaining time");
  if (x < 60) return pf::String::format(pf::localizedString("%.0f seconds remaining"), x);
  const double m = x / 60;
  if (m < 2) return pf::localizedString("one minute remaining");
  if (m < 60) return pf::String::format(pf::localizedString("%.0f minutes remaining"), m);
  const float h = std::floor(float(x / 3600));
  const float n = float((x - 3600 * double(h)) / 60);
  if (h == 1) return pf::String::format(pf::localizedString("one hour and %.0f minutes remaining "), double(n));
  return pf::String::format(pf::localizedString("%.0f hours and %.0f minutes remaining "), double(h), double(n));
}

double LWUpdateDownloader::remainingDownloadTime() const {
  const uint64_t received = received_.load(), expected = expected_.load();
  const double elapsed = secondsSinceResponse();
  if (received == 0 || elapsed <= 0 || expected == 0) return -1;
  // Assumes that the average pace so far continues: 20 MB of 60 MB in 10 seconds leaves 10 / 20 ×
  // 40 = 20 seconds. More bytes than announced give 0 and not a wrapped unsigned difference.
  return elapsed / double(received) * double(expected > received ? expected - received : 0);
}

pf::String LWUpdateDownloader::downloadProgressString() const {
  const uint64_t received = received_.load(), expected = expected_.load();
  if (expected == 0) return pf::String("?");
  const double elapsed = secondsSinceResponse();
  // The rate is an average since the response, in units of 1024 bytes: 3 MB of 12 MB after 6
  // seconds reads "3.0 of 12.0 MB (512 KB/sec)".
  const double rate = elapsed > 0 ? double(received) / elapsed / 1024 : 0;
  return pf::String::format(pf::localizedString("%.1f of %.1f MB (%.0f KB/sec)"), double(float(received / 1048576.0)),
                            double(float(expected / 1048576.0)), rate);
}

pf::String LWUpdateDownloader::statusMessage() const {
  switch (status()) {
    case Status::waiting:
      return pf::String::format(pf::localizedString("Waiting for server response (%@)"), currentMirrorName());
    case Status::downloading:
      return pf::String::format(pf::localizedString("Downloading update from \"%@\", %@ - %@."), currentMirrorName(),
                                downloadProgressString(), downloadTimeEstimationString(remainingDownloadTime()));
    case Status::expanding:
      return pf::localizedString("Expanding archive");
    // The remaining states, finished and failed ones included, leave the line blank; the reason
    // for a failure is read through lastError.
    default:
      return pf::String("");
  }
}
