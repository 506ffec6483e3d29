#pragma once
// Downloads and prepares a new version for a self-managed install. For each mirror of the update description (in
// random order; one that fails passes to the next): the signed manifest beside the archive ("<archive>.manifest")
// is fetched and verified with the built-in key; its version must be the description's and newer than the running
// one; the archive is fetched over HTTPS into a private folder made anew in the temporary folder
// ("tavren_update.XXXXXX"), at most the manifest's size, and its size and SHA-256 must be the manifest's. Only
// then is it unpacked (foundation/update/LWUpdateArchive.h), and the result must hold the top folder
// "tavren_update" with the updater program "TavrenUpdater" and the new install folder "Tavren".
//
// downloadUpdateWithInfo blocks and runs off the main thread; status, progress, cancel and the error may be read
// or called from any thread meanwhile. A failed or cancelled attempt removes its private folder. Deletions are
// only ever of such a folder: the folders marked for deletion at the next launch are removed only when they are
// one of ours directly in the temporary folder. Removing a folder walks its whole tree: the callers do it off the
// main thread (LWUpdateWorker.h).

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "app/update/LWTavrenUpdateInfo.h"
#include "app/update/LWUpdateFetcher.h"
#include "foundation/update/LWUpdateManifest.h"

class LWUpdateDownloader {
 public:
  enum class Status { idle, preparing, waiting, downloading, expanding, downloaded, failed, cancelled, ready };

  struct Options {
    LWFetchOptions fetch;                                // certificate authorities (tests), time-outs
    LWUpdatePublicKey publicKey = LWBuiltInUpdatePublicKey();
    pf::String ownVersion;                               // the running version; null: the application's
    std::string temporaryFolder;                         // empty: the platform's (pf::temporaryDirectory)
    bool randomOrder = true;                             // mirrors drawn at random (tests take them in order)
  };

  LWUpdateDownloader();
  explicit LWUpdateDownloader(Options options);
  ~LWUpdateDownloader() = default;
  LWUpdateDownloader(const LWUpdateDownloader&) = delete;
  LWUpdateDownloader& operator=(const LWUpdateDownloader&) = delete;

  // True when the archive of the offered version is downloaded, verified and unpacked (status ready).
  bool downloadUpdateWithInfo(const LWTavrenUpdateInfo& info);
  void cancel() { cancelled_.store(true); }
  bool wasCanceled() const { return status() == Status::cancelled; }
  Status status() const { return status_.load(); }
  std::string lastError() const;
  // The mirror being fetched (its name), the bytes received and announced (0 while unknown), the seconds since
  // the server answered.
  pf::String currentMirrorName() const;
  uint64_t bytesReceived() const { return received_.load(); }
  uint64_t bytesExpected() const { return expected_.load(); }
  double secondsSinceResponse() const;

  // The private folder and what it holds (empty before an attempt made one, and after a failed one).
  std::string workFolder() const;
  std::string downloadFilePath() const;
  std::string expandedArchiveFolderPath() const;
  std::string updaterApplicationPath() const;
  std::string pathOfNewTavrenApplication() const;
  // Removes the private folder now (an update given up after it was prepared).
  void removeWorkFolder();

  // The private folder, kept for the updater, is recorded so the next launch removes it.
  static constexpr const char* kPathsForDeletionKey = "LWAutoUpdatePathsForDeletion";
  void markPathsForDelete() const;
  // The recorded folders that are ours (directly in the temporary folder, named "tavren_update.*", a folder and
  // not a link, owned by this user); the others are left alone. The record is emptied. Main thread.
  static std::vector<std::string> takeMarkedPaths(const std::string& temporaryFolder = std::string());
  // Removes those of the folders that are still ours, logging "Removing update file at: %@" for each. Any thread.
  static void removeWorkFolders(const std::vector<std::string>& folders,
                                const std::string& temporaryFolder = std::string());

  // The texts of the progress panel.
  static pf::String downloadTimeEstimationString(double remainingSeconds);
  pf::String downloadProgressString() const;
  double remainingDownloadTime() const;
  pf::String statusMessage() const;

 private:
  bool downloadFromURL(const LWUpdateURL& mirror, const LWTavrenUpdateInfo& info);
  bool unpackAndVerify();
  void fail(const std::string& why);
  void clearError();
  // A mirror failed: the status says so and the error why; answers false.
  bool refuse(const std::string& why);
  void setStatus(Status status) { status_.store(status); }

  Options options_;
  std::atomic<Status> status_{Status::idle};
  std::atomic<bool> cancelled_{false};
  std::atomic<uint64_t> received_{0}, expected_{0};
  std::atomic<double> responseTime_{0};
  mutable std::mutex mutex_;  // guards the strings below
  std::string lastError_;
  pf::String mirrorName_;
  std::string workFolder_;
  std::string archivePath_;
  uint64_t manifestSize_ = 0;
};
